/*
 * Decodes SENT frames from pulse lengths. DoProcess reads lengths and end positions into TPulses,
 * and DecodingPass feeds them one at a time to the state machine in TakePulse. Finished frames go
 * through Emit, which also collects the slow serial message spread over the status nibbles of many
 * frames. The state in FCache, including the measured clock tick, lives on between blocks. Outside
 * a stream, DetectSettings may decode the same pulses up to four times to find the pause-pulse and
 * checksum settings.
 */
#include "decoders/sent/length_to_sent_worker.h"

#include "decoders/lin/uart_word_frames.h"
#include "decoders/sent/sent_checksums.h"

#include "arrays/bus_flags.h"
#include "arrays/host_types.h"
#include "arrays/kx_array.h"
#include "data/array_services.h"
#include "data/data_queries.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// A frame with one of these flags breaks off the serial message being collected.
constexpr uint32_t kSENTFrameErrors =
    SENT_ERR_CHECKSUM_INVALID | SENT_ERR_TOOFEW | SENT_ERR_TOOMANY | SENT_ERR_PULSETOOSHORT;

ComPtr<IArrayNew> NewSENTMessages(int64_t ACount, int64_t ALow) {
  return TKXArray::CreateEx(vtRecord, GetBusMessageRecordInfo(TypeInfoOf<TSENTMessage>()),
                            data_arrays::CheckedCount(ACount), ALow);
}

}  // namespace

// Lengths and Ends belong together by index. An end is the position of the edge that closes the
// pulse, so the pulse covers the samples from end - length to end - 1.
struct TWorkerLengthToSENT::TPulses {
  std::vector<uint64_t> Lengths;
  std::vector<int64_t> Ends;
  TKXDataPtr TimeBase;
  double Delta = 0;
  uint32_t Flags = 0;
};

// Messages and Sections grow in step: entry i of one belongs to entry i of the other.
struct TWorkerLengthToSENT::TDecoded {
  std::vector<TSENTMessage> Messages;
  std::vector<TSection64> Sections;
};

// Snapshot of one decoding attempt: the cache it left, its output, and whether the attempt was
// kept at all.
struct TWorkerLengthToSENT::TAutoDetectResult {
  TWorkerLengthToSENTCache Cache;
  TKXDataPtr Output;
  bool Stored = false;
};

namespace {

// False for input that is not pulse lengths over sample positions over a linear time base.
template <class TPulses>
bool ReadSENTPulses(const TKXDataPtr& AInput, TPulses& APulses) {
  const ComPtr<IArrayNew> lengths = AInput ? AInput->GetArray() : nullptr;
  if (!lengths || lengths->GetElementType() != vtUInt64) return false;
  const TKXDataPtr ends = AInput->GetBase();
  const ComPtr<IArrayNew> positions = ends ? ends->GetArray() : nullptr;
  const TKXVarType type = positions ? positions->GetElementType() : vtUndefined;
  if (type != vtIndex32 && type != vtIndex64) return false;
  const TKXDataPtr time = ends->GetBase();
  const auto linear = QueryAs<IKXDataLinear>(time);
  if (!linear || !(linear->GetDelta() > 0)) return false;
  const int64_t n = data_arrays::ArrayCount(lengths.get());
  // Lengths and ends are read pairwise later, so unequal counts are refused.
  if (data_arrays::ArrayCount(positions.get()) != n) return false;
  APulses.Lengths.resize(size_t(n));
  APulses.Ends.resize(size_t(n));
  // An empty block is still valid input: if it carries the final flag, DecodingPass has to finish
  // the open frame.
  if (n > 0) {
    const data_arrays::TArrayData from(lengths.get());
    std::memcpy(APulses.Lengths.data(), from.Pointer(), size_t(n) * sizeof(uint64_t));
    const data_arrays::TArrayData at(positions.get());
    if (type == vtIndex32)
      std::copy_n(at.As<int32_t>(), n, APulses.Ends.begin());
    else
      std::copy_n(at.As<int64_t>(), n, APulses.Ends.begin());
  }
  APulses.TimeBase = time;
  APulses.Delta = linear->GetDelta();
  APulses.Flags = AInput->GetFlags();
  return true;
}

}  // namespace

TWorkerLengthToSENT::TWorkerLengthToSENT() {
  FPackNested = true;
  FPackElementType = vtRecord;
  FPackRecordInfo = GetBusMessageRecordInfo(TypeInfoOf<TSENTMessage>());
}

const TPublishedClass* TWorkerLengthToSENT::PublishedClass() const {
  static const TPublishedClass cls = [] {
    using T = TWorkerLengthToSENT;
    TPublishedClass c(QStringLiteral("TWorkerLengthToSENT"));
    c.Publish<T>()
        .Property("ClockTickTime", &T::ClockTickTime, &T::SetClockTickTime)
        .Property("HasPausePulse", &T::HasPausePulse, &T::SetHasPausePulse)
        .Property("AutoDetectPausePulse", &T::AutoDetectPausePulse, &T::SetAutoDetectPausePulse)
        .Property("LegacyCRC", &T::LegacyCRC, &T::SetLegacyCRC)
        .Property("AutoDetectLegacyCRC", &T::AutoDetectLegacyCRC, &T::SetAutoDetectLegacyCRC);
    return c;
  }();
  return &cls;
}

void TWorkerLengthToSENT::SetClockTickTime(double value) {
  // Refuses zero, negative values, NaN and infinity, as pulse lengths are divided by the tick
  // derived from this value.
  if (!(value > 0) || !std::isfinite(value) || value == FClockTickTime) return;
  FClockTickTime = value;
  PropertyChanged(QStringLiteral("ClockTickTime"));
}

void TWorkerLengthToSENT::SetHasPausePulse(bool value) {
  // A value set by hand switches detection off first, so that a later pass does not overrule it.
  // DetectSettings writes the field directly for this reason: through this setter it would switch
  // itself off.
  SetAutoDetectPausePulse(false);
  if (value == FHasPausePulse) return;
  FHasPausePulse = value;
  PropertyChanged(QStringLiteral("HasPausePulse"));
}

void TWorkerLengthToSENT::SetAutoDetectPausePulse(bool value) {
  // Cleared before the comparison, so setting true again asks for a new detection even though the
  // property does not change.
  FPausePulseAutoDectected = false;
  if (value == FAutoDetectPausePulse) return;
  FAutoDetectPausePulse = value;
  PropertyChanged(QStringLiteral("AutoDetectPausePulse"));
}

void TWorkerLengthToSENT::SetLegacyCRC(bool value) {
  SetAutoDetectLegacyCRC(false);
  if (value == FLegacyCRC) return;
  FLegacyCRC = value;
  PropertyChanged(QStringLiteral("LegacyCRC"));
}

void TWorkerLengthToSENT::SetAutoDetectLegacyCRC(bool value) {
  FLegacyCRCAutoDectected = false;
  if (value == FAutoDetectLegacyCRC) return;
  FAutoDetectLegacyCRC = value;
  PropertyChanged(QStringLiteral("AutoDetectLegacyCRC"));
}

TKXDataPtr TWorkerLengthToSENT::GetEmptyResult() { return EmptyFramePart(NewSENTMessages(0, 0)); }

void TWorkerLengthToSENT::InvalidateCache() {
  TKXDataWorkerSISO::InvalidateCache();
  ResetDecoding();
  // Besides the decoding state, the detection results expire, so the next signal is examined
  // again.
  FPausePulseAutoDectected = false;
  FLegacyCRCAutoDectected = false;
}

void TWorkerLengthToSENT::ResetDecoding() { FCache = TWorkerLengthToSENTCache{}; }

// Clears what belongs to one frame. The tick length and the serial bits stay, since they span
// several frames.
void TWorkerLengthToSENT::ResetFrame() {
  FCache.MsgFast = TSENTMessage{};
  FCache.MsgFastSection = TSection64{};
  FCache.nDataNibbleCount = 0;
  FCache.nMsgFastSectionEndPrev = 0;
}

void TWorkerLengthToSENT::ResetSerial() {
  FCache.dwSerialBits3 = 0;
  FCache.dwSerialBits2 = 0;
  // SerialStep increments before it stores, so -1 puts the next frame in slot 0.
  FCache.nMsgFastSectionBeginLastIx = -1;
}

// T is the tick of the running pass and the cached value that of later ones. Both must fall back
// together; NaN in the cache makes the next pass start from the nominal tick.
void TWorkerLengthToSENT::LoseCalibration(double ANominalTick, double& T) {
  T = ANominalTick;
  FCache.rClockTickLength = NAN;
}

void TWorkerLengthToSENT::FullReset(double ANominalTick, double& T) {
  ResetFrame();
  ResetSerial();
  LoseCalibration(ANominalTick, T);
}

void TWorkerLengthToSENT::SplitOffChecksum() {
  TWorkerLengthToSENTCache& c = FCache;
  if (c.nDataNibbleCount == 0) return;
  // The last nibble collected is the checksum. Lowering the count takes it out of the data, so
  // this has to run before CheckChecksum and once per frame.
  c.MsgFast.byChecksum = c.aDataNibbles[size_t(--c.nDataNibbleCount)];
}

void TWorkerLengthToSENT::CheckChecksum(double ANominalTick, double& T) {
  TWorkerLengthToSENTCache& c = FCache;
  if (SENTCRC4(c.aDataNibbles.data(), c.nDataNibbleCount, FLegacyCRC) == c.MsgFast.byChecksum) return;
  c.MsgFast.dwFlags |= SENT_ERR_CHECKSUM_INVALID;
  ++c.Errors.nInvalidCheckSumCount;
  // A wrong checksum may come from a wrong tick, so the measured one is given up; the frame is
  // still emitted, with its error flag.
  LoseCalibration(ANominalTick, T);
}

void TWorkerLengthToSENT::Emit(TDecoded& AOut) {
  TWorkerLengthToSENTCache& c = FCache;
  c.MsgFast.byDataLength = uint8_t(c.nDataNibbleCount);
  // The record takes the first eight nibbles at most, while byDataLength reports the full count.
  std::copy_n(c.aDataNibbles.begin(), std::min(c.nDataNibbleCount, 8), c.MsgFast.byarData);
  AOut.Messages.push_back(c.MsgFast);
  AOut.Sections.push_back(c.MsgFastSection);
  // SerialStep reads status, flags and section of the frame just stored, so ResetFrame has to come
  // after it.
  SerialStep(AOut);
  ResetFrame();
}

// Adds bits 3 and 2 of the status nibble to two shift registers, with the newest frame in bit 0,
// and looks for a complete serial message after each frame.
void TWorkerLengthToSENT::SerialStep(TDecoded& AOut) {
  TWorkerLengthToSENTCache& c = FCache;
  if (c.MsgFast.dwFlags & kSENTFrameErrors) {
    ResetSerial();
    return;
  }
  const uint8_t status = c.MsgFast.byStatus;
  c.dwSerialBits3 = (c.dwSerialBits3 << 1) | ((status >> 3) & 1);
  c.dwSerialBits2 = (c.dwSerialBits2 << 1) | ((status >> 2) & 1);
  c.nMsgFastSectionBeginLastIx = (c.nMsgFastSectionBeginLastIx + 1) % 32;
  c.aMsgFastSectionBegin[size_t(c.nMsgFastSectionBeginLastIx)] = c.MsgFastSection.nBegin;
  TSENTMessage serial{};
  int32_t framesBack = 0;
  const uint32_t b3 = c.dwSerialBits3;
  // A short message spans 16 frames: bit 3 is 1 in the first and 0 in the next 15. Bit 2 of those
  // frames spells the content: 0x3A57 is ID 3, data 0xA5 and checksum 7.
  if ((b3 & 0xFFFF) == 0x8000) {
    const uint32_t b2 = c.dwSerialBits2 & 0xFFFF;
    const uint8_t nibbles[3] = {uint8_t(b2 >> 12), uint8_t((b2 >> 8) & 0xF), uint8_t((b2 >> 4) & 0xF)};
    serial.dwFlags = SENT_FLAG_IS_SHORT_SERIAL_MESSAGE;
    serial.byID = nibbles[0];
    serial.byDataLength = 1;
    serial.byarData[0] = uint8_t((b2 >> 4) & 0xFF);
    serial.byChecksum = uint8_t(b2 & 0xF);
    if (SENTCRC4(nibbles, 3, FLegacyCRC) != serial.byChecksum) serial.dwFlags |= SENT_ERR_CHECKSUM_INVALID;
    framesBack = 15;
  } else if (((b3 >> 11) & 0x7F) == 0x7E) {  // frames 1 to 6 start with 1, frame 7 with 0
    const uint32_t b2 = c.dwSerialBits2 & 0x3FFFF;
    uint32_t value = b2 & 0xFFF;
    serial.dwFlags = SENT_FLAG_IS_ENHANCED_SERIAL_MESSAGE;
    // Bit 3 of frame 8 selects the layout: set means a 4-bit ID and a 16-bit value, whose top four
    // bits come from frames 14 to 17; clear means an 8-bit ID and a 12-bit value. With 4 in frames
    // 9 to 12 and 2 in frames 14 to 17, the second layout gives ID 0x42.
    if ((b3 >> 10) & 1) {
      serial.dwFlags |= SENT_FLAG_SERIAL_ENHANCED_CONFIG1;
      serial.byID = uint8_t((b3 >> 6) & 0xF);
      value |= ((b3 >> 1) & 0xF) << 12;
    } else {
      serial.byID = uint8_t((((b3 >> 6) & 0xF) << 4) | ((b3 >> 1) & 0xF));
    }
    uint32_t bits = 0;  // bit 2 then bit 3 of frames 7 to 18
    // The checksum runs over both registers interleaved: 12 frames of two bits make 24 bits, cut
    // into four groups of six.
    for (int pos = 11; pos >= 0; --pos) bits = (bits << 2) | (((b2 >> pos) & 1) << 1) | ((b3 >> pos) & 1);
    const uint8_t groups[4] = {uint8_t(bits >> 18), uint8_t((bits >> 12) & 0x3F), uint8_t((bits >> 6) & 0x3F),
                               uint8_t(bits & 0x3F)};
    serial.byDataLength = 2;
    serial.byarData[0] = uint8_t(value & 0xFF);
    serial.byarData[1] = uint8_t(value >> 8);
    // The checksum itself stands in bit 2 of frames 1 to 6; the mask to 18 bits above leaves just
    // these six bits.
    serial.byChecksum = uint8_t(b2 >> 12);
    if (SENTCRC6(groups, 4) != serial.byChecksum) serial.dwFlags |= SENT_ERR_CHECKSUM_INVALID;
    framesBack = 17;
  } else {
    return;
  }
  // The begins of recent frames sit in a ring of 32. Adding 32 keeps the index from going
  // negative: with the newest frame in slot 3 and 17 frames back, the first is slot 18.
  const int32_t first = (c.nMsgFastSectionBeginLastIx - framesBack + 32) % 32;
  AOut.Messages.push_back(serial);
  AOut.Sections.push_back(TSection64{c.aMsgFastSectionBegin[size_t(first)], c.MsgFastSection.nEnd});
  // Starts afresh, so that no frame counts towards two messages.
  ResetSerial();
}

// Takes one pulse of length L ending at E. True means the pulse is used up; false means the state
// has changed and the same pulse must be offered again. Each false leads within a few steps to a
// state that returns true, which ends the caller's loop; a new state has to keep to this.
bool TWorkerLengthToSENT::TakePulse(uint64_t L, int64_t E, double ANominalTick, double& T, TDecoded& AOut) {
  TWorkerLengthToSENTCache& c = FCache;
  const double ticks = std::nearbyint(double(L) / T);  // halves go to the even neighbour
  // Nibbles last 12 to 27 ticks for the values 0 to 15; a calibration pulse has 56 ticks, accepted
  // within a quarter. With T = 3 samples, a pulse of 60 is 20 ticks and value 8, and one of 168 is
  // 56 ticks.
  const bool nibble = ticks >= 12 && ticks <= 27;
  const bool calibration = ticks >= 42 && ticks <= 70;
  const double t56 = double(L) / 56;
  const int64_t start = E - int64_t(L);
  const uint8_t value = nibble ? uint8_t(ticks - 12) : 0;
  const auto calibrate = [&](double tick) {
    T = tick;
    c.rClockTickLength = tick;
  };
  // Drops the frame without emitting it, together with the serial bits and the measured tick, and
  // searches for a new start.
  const auto reject = [&] {
    ++c.Errors.nInvalidValueCount;
    FullReset(ANominalTick, T);
    c.nLineairBaseEnd = E - 1;
    c.State = sdsStart;
  };
  switch (c.State) {
    case sdsStart: c.State = FHasPausePulse ? sdsWaitingOnSyncOrPause : sdsWaitingOnSync; return false;
    case sdsWaitingOnSync:
    case sdsWaitingOnSyncOrPause:
      if (calibration) {
        c.bSyncSeen = true;
        // Without a pause pulse this is the calibration and sets the tick. With one, a pulse of
        // this length may be the pause itself, so the decision waits for the next pulse.
        if (c.State == sdsWaitingOnSync) {
          calibrate(t56);
          c.MsgFastSection.nBegin = start;
          c.State = sdsWaitingOnStatus;
        } else {
          c.State = sdsWaitingOnStatusOrSync;
        }
      } else {
        // Pulses before the first calibration pulse are no errors, because a recording may begin
        // in the middle of a frame.
        if (c.bSyncSeen) ++c.Errors.nInvalidValueCount;
        c.nLineairBaseEnd = E - 1;
      }
      return true;
    case sdsWaitingOnStatusOrSync:
      // Two pulses of calibration length in a row: the earlier one was the pause, this one is the
      // calibration.
      if (calibration) {
        calibrate(t56);
        c.MsgFastSection.nBegin = start;
        c.State = sdsWaitingOnStatus;
        return true;
      }
      // A shorter pulse shows that the previous one was the calibration. Tick and frame begin are
      // taken from it afterwards, and the present pulse is offered again as the status nibble.
      if (ticks < 42) {
        calibrate(double(c.nPulseLengthPrev) / 56);
        c.MsgFastSection.nBegin = start - int64_t(c.nPulseLengthPrev);
        c.State = sdsWaitingOnStatus;
        return false;
      }
      reject();
      return true;
    case sdsWaitingOnStatus:
      if (!nibble) {
        reject();
        return true;
      }
      c.MsgFast.byStatus = value;
      c.MsgFastSection.nEnd = E - 1;
      c.State = sdsWaitingOnData;
      return true;
    case sdsWaitingOnData:
      if (nibble && c.nDataNibbleCount < int32_t(c.aDataNibbles.size())) {
        c.aDataNibbles[size_t(c.nDataNibbleCount++)] = value;
        // The end before this nibble is kept, in case the nibble turns out to be a short pause
        // pulse and has to be taken back.
        c.nMsgFastSectionEndPrev = c.MsgFastSection.nEnd;
        c.MsgFastSection.nEnd = E - 1;
        return true;
      }
      // A nibble gets here only when the buffer is full; otherwise the pulse is shorter than any
      // nibble. Both end the frame, which is emitted with the matching error flag.
      if (nibble || ticks < 12) {
        ++c.Errors.nInvalidValueCount;
        c.MsgFast.dwFlags |= nibble ? SENT_ERR_TOOMANY : SENT_ERR_PULSETOOSHORT;
        c.MsgFastSection.nEnd = E - 1;
        c.nLineairBaseEnd = c.MsgFastSection.nEnd;
        Emit(AOut);
        LoseCalibration(ANominalTick, T);
        c.State = sdsStart;
        return true;
      }
      // From here on the pulse is longer than a nibble and ends the frame. Fewer than two nibbles
      // cannot hold data and checksum; the pulse is offered again, as it may be the next
      // calibration.
      if (c.nDataNibbleCount < 2) {
        ++c.Errors.nInvalidValueCount;
        c.MsgFast.dwFlags |= SENT_ERR_TOOFEW;
        c.nLineairBaseEnd = c.MsgFastSection.nEnd;
        Emit(AOut);
        LoseCalibration(ANominalTick, T);
        c.State = sdsWaitingOnSync;
        return false;
      }
      if (FHasPausePulse) {
        // Exactly 56 ticks is ambiguous: either the pause pulse, or the next calibration after a
        // pause as short as a nibble. The following pulse decides, in sdsWaitingOnPauseResolve.
        if (ticks == 56 && c.nDataNibbleCount > 2) {
          calibrate(t56);
          c.State = sdsWaitingOnPauseResolve;
          return true;
        }
        SplitOffChecksum();
        c.nLineairBaseEnd = E - 1;
        CheckChecksum(ANominalTick, T);
        Emit(AOut);
        c.State = sdsWaitingOnSync;
        return true;
      }
      // Without pause pulses this long pulse is already the next calibration, so the frame is
      // closed and the pulse offered again.
      SplitOffChecksum();
      CheckChecksum(ANominalTick, T);
      c.nLineairBaseEnd = c.MsgFastSection.nEnd;
      Emit(AOut);
      c.State = sdsStart;
      return false;
    case sdsWaitingOnPauseResolve:
      // A nibble now means that the 56-tick pulse was the calibration and the last nibble stored
      // was the pause: it is removed and the section end moved back.
      if (nibble) {
        --c.nDataNibbleCount;
        c.MsgFastSection.nEnd = c.nMsgFastSectionEndPrev;
      }
      SplitOffChecksum();
      c.nLineairBaseEnd = c.MsgFastSection.nEnd;
      CheckChecksum(ANominalTick, T);
      Emit(AOut);
      if (nibble) {
        // Set after Emit, which clears the section. The new frame begins with the previous pulse,
        // and the present one is offered again as its status.
        c.MsgFastSection.nBegin = start - int64_t(c.nPulseLengthPrev);
        c.State = sdsWaitingOnStatus;
      } else {
        c.State = sdsWaitingOnSync;
      }
      return false;
  }
  return true;
}

// The stream ends: the frame under way ends as the next calibration pulse would end it, so a
// complete last frame is kept and a cut one fails its checksum.
void TWorkerLengthToSENT::FinishOpenFrame(TDecoded& AOut) {
  TWorkerLengthToSENTCache& c = FCache;
  // In the other states no data nibble has been collected, so there is no frame to finish.
  if (c.State != sdsWaitingOnData && c.State != sdsWaitingOnPauseResolve) return;
  // Only a place for CheckChecksum to write to; no further pulse is measured in this pass.
  double T = 0;
  if (c.State == sdsWaitingOnData && c.nDataNibbleCount < 2) {
    ++c.Errors.nInvalidValueCount;
    c.MsgFast.dwFlags |= SENT_ERR_TOOFEW;
  } else {
    // With pause pulses the last nibble-long pulse is the pause pulse, as a calibration pulse
    // followed by a status nibble would show.
    if (c.State == sdsWaitingOnData && FHasPausePulse && c.nDataNibbleCount > 2) {
      --c.nDataNibbleCount;
      c.MsgFastSection.nEnd = c.nMsgFastSectionEndPrev;
    }
    SplitOffChecksum();
    CheckChecksum(NAN, T);
  }
  c.nLineairBaseEnd = c.MsgFastSection.nEnd;
  Emit(AOut);
  c.rClockTickLength = NAN;
  c.State = sdsStart;
}

TKXDataPtr TWorkerLengthToSENT::DecodingPass(const TPulses& APulses) {
  TWorkerLengthToSENTCache& c = FCache;
  // The nominal tick in samples: 3 µs at 0.5 µs per sample gives 6. It applies until a calibration
  // pulse, in this block or an earlier one, has supplied a measured tick.
  const double nominal = FClockTickTime / APulses.Delta;
  double T = std::isnan(c.rClockTickLength) ? nominal : c.rClockTickLength;
  const size_t n = APulses.Lengths.size();
  TDecoded out;
  out.Messages.reserve(n / 2 + 16 * (n / 4) + 2);
  out.Sections.reserve(out.Messages.capacity());
  if (!InStream()) c.nLineairBaseEnd = -1;
  for (size_t i = 0; i < n; ++i) {
    const uint64_t L = APulses.Lengths[i];
    const int64_t E = APulses.Ends[i];
    while (!TakePulse(L, E, nominal, T, out)) {
    }
    // Updated only after the pulse is used up, so while it is offered repeatedly TakePulse still
    // sees the length of the pulse before it.
    c.nPulseLengthPrev = L;
  }
  if (APulses.Flags & kDataFinal) FinishOpenFrame(out);
  const ComPtr<IArrayNew> messages = NewSENTMessages(int64_t(out.Messages.size()), c.nNextLow);
  if (!out.Messages.empty()) {
    const data_arrays::TArrayData raw(messages.get());
    std::memcpy(raw.Pointer(), out.Messages.data(), out.Messages.size() * sizeof(TSENTMessage));
  }
  // The next block continues the numbering of the messages.
  c.nNextLow = messages->GetHigh() + 1;
  const uint32_t flags = (APulses.Flags & kDataFinal) | (InStream() ? kDataContinuation : 0);
  return BuildFramePart(messages, out.Sections, APulses.TimeBase, flags);
}

int32_t TWorkerLengthToSENT::PassErrors() const {
  return FCache.Errors.nInvalidCheckSumCount + FCache.Errors.nInvalidValueCount;
}

// Tries other settings when the present ones give errors and keeps those with the fewest. Expects
// at least one detection to be due, as the last branch takes the checksum setting for granted.
// Settings, cache and output of an attempt have to change together, or later blocks would be
// decoded with a state that does not fit.
void TWorkerLengthToSENT::DetectSettings(const TPulses& APulses) {
  const bool pauseDue = FAutoDetectPausePulse && !FPausePulseAutoDectected;
  const bool crcDue = FAutoDetectLegacyCRC && !FLegacyCRCAutoDectected;
  const TWorkerLengthToSENTCache start = FCache;
  TAutoDetectResult stored[2][2];
  const auto run = [&] {
    // Each attempt starts from the same cache, so the error counts can be compared.
    FCache = start;
    GetOutput(0) = DecodingPass(APulses);
    return PassErrors();
  };
  const auto store = [&] {
    TAutoDetectResult& r = stored[FHasPausePulse][FLegacyCRC];
    r = TAutoDetectResult{FCache, GetOutput(0), true};
    return PassErrors();
  };
  const auto restore = [&](bool pause, bool legacy) {
    FHasPausePulse = pause;
    FLegacyCRC = legacy;
    FCache = stored[pause][legacy].Cache;
    GetOutput(0) = stored[pause][legacy].Output;
  };
  // An error-free first pass proves nothing about the alternatives, so the settings stay and
  // detection remains due.
  if (run() == 0) return;
  const int32_t first = store();
  const bool firstPause = FHasPausePulse, firstLegacy = FLegacyCRC;
  if (pauseDue) {
    FHasPausePulse = !FHasPausePulse;
    const int32_t second = run();
    // With the checksum setting also open, both flipped and then the checksum alone are tried. The
    // first attempt without errors ends the search, and its settings, cache and output are already
    // in place.
    if (second != 0 && crcDue) {
      store();
      FLegacyCRC = !FLegacyCRC;
      if (run() != 0) {
        store();
        FHasPausePulse = !FHasPausePulse;
        if (run() != 0) {
          store();
          bool bestPause = false, bestLegacy = false;
          int32_t best = -1;
          for (bool pause : {false, true})
            for (bool legacy : {false, true}) {
              const TAutoDetectResult& r = stored[pause][legacy];
              const int32_t e = r.Cache.Errors.nInvalidCheckSumCount + r.Cache.Errors.nInvalidValueCount;
              // The strict comparison lets the earlier combination win a tie, starting with no
              // pause and no legacy checksum. Errors of 5, 3, 3 and 7 in loop order choose the
              // second.
              if (r.Stored && (best < 0 || e < best)) {
                best = e;
                bestPause = pause;
                bestLegacy = legacy;
              }
            }
          restore(bestPause, bestLegacy);
        }
      }
      FLegacyCRCAutoDectected = true;
    } else if (second > first) {
      restore(firstPause, firstLegacy);
    }
    FPausePulseAutoDectected = true;
  } else {
    FLegacyCRC = !FLegacyCRC;
    if (run() > first) restore(firstPause, firstLegacy);
    FLegacyCRCAutoDectected = true;
  }
}

void TWorkerLengthToSENT::DoProcess() {
  GetOutput(0) = nullptr;
  TPulses pulses;
  if (!ReadSENTPulses(GetInput(0), pulses)) return;
  const bool pauseBefore = FHasPausePulse, legacyBefore = FLegacyCRC;
  const bool due =
      (FAutoDetectPausePulse && !FPausePulseAutoDectected) || (FAutoDetectLegacyCRC && !FLegacyCRCAutoDectected);
  // A stream is decoded with the settings as they are; detection runs only on input that is
  // processed in one piece.
  if (InStream() || !due)
    GetOutput(0) = DecodingPass(pulses);
  else
    DetectSettings(pulses);
  // Detection changes the fields without their setters, so the change is announced here, once, by
  // comparing with the values from before.
  if (FHasPausePulse != pauseBefore) PropertyChanged(QStringLiteral("HasPausePulse"));
  if (FLegacyCRC != legacyBefore) PropertyChanged(QStringLiteral("LegacyCRC"));
}
