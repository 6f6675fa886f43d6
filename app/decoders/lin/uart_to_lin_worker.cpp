/*
 * Assembles LIN frames from UART words with a state machine whose state and open frame live in
 * FCache. DoProcess unpacks one part and feeds its words in order to TakeWord, which fills
 * FCache.Msg and hands finished frames to Emit; the collected records then go out over their
 * sections. As FCache outlives a part, the parts of a stream must come in order, and
 * InvalidateCache must precede an unrelated one. The order of the decode states matters too, since
 * DoProcess compares them with >=.
 */
#include "decoders/lin/uart_to_lin_worker.h"

#include "decoders/lin/uart_word_frames.h"

#include "arrays/bus_flags.h"
#include "arrays/host_types.h"
#include "arrays/kx_array.h"
#include "data/array_services.h"

#include <cstring>

namespace {

constexpr int32_t kLINMaxDataBytes = 8;

ComPtr<IArrayNew> NewLINMessages(int64_t ACount, int64_t ALow) {
  return TKXArray::CreateEx(vtRecord, GetBusMessageRecordInfo(TypeInfoOf<TLINMessage>()),
                            data_arrays::CheckedCount(ACount), ALow);
}

// Adds with the carry out of bit 7 brought back in at the bottom: 0xF0 + 0x20 = 0x110 folds to
// 0x10 + 1 = 0x11. From a sum of at most 0xFF the result stays at most 0xFF, so one fold is
// enough.
uint16_t FoldedSum(uint16_t sum, uint8_t value) {
  sum = uint16_t(sum + value);
  return uint16_t((sum & 0xFF) + (sum >> 8));
}

uint16_t FoldedDataSum(const uint8_t* AData, int32_t ACount) {
  uint16_t sum = 0;
  for (int32_t i = 0; i < ACount; ++i) sum = FoldedSum(sum, AData[i]);
  return sum;
}

}  // namespace

// Bit 6 must be the XOR of bits 0, 1, 2 and 4, and bit 7 the inverted XOR of bits 1, 3, 4 and 5.
// So 0x80 passes for identifier 0, while 0x00 fails on bit 7.
bool LINParityValid(uint8_t APID) {
  const auto bit = [APID](int i) { return (APID >> i) & 1; };
  return (bit(0) ^ bit(1) ^ bit(2) ^ bit(4) ^ bit(6)) == 0 && (bit(1) ^ bit(3) ^ bit(4) ^ bit(5) ^ bit(7)) == 1;
}

uint8_t LINClassicChecksum(const uint8_t* AData, int32_t ACount) {
  return uint8_t(FoldedDataSum(AData, ACount) ^ 0xFF);
}

// Adding the identifier last gives the same sum as adding it first. For the data 0xF0, 0x20 the
// sum is 0x11, so the classic checksum is 0xEE; with APID 0x3C it becomes 0x4D, and the enhanced
// checksum 0xB2.
uint8_t LINEnhancedChecksum(uint8_t APID, const uint8_t* AData, int32_t ACount) {
  return uint8_t(FoldedSum(FoldedDataSum(AData, ACount), APID) ^ 0xFF);
}

TWorkerUARTToLIN::TWorkerUARTToLIN() {
  FPackNested = true;
  FPackElementType = vtRecord;
  FPackRecordInfo = GetBusMessageRecordInfo(TypeInfoOf<TLINMessage>());
}

TKXDataPtr TWorkerUARTToLIN::GetEmptyResult() { return EmptyFramePart(NewLINMessages(0, 0)); }

void TWorkerUARTToLIN::InvalidateCache() {
  // MsgSection needs no reset, as the break that opens the next frame overwrites it.
  TKXDataWorkerSISO::InvalidateCache();
  FCache.State = ldsWaitingOnBreak;
  FCache.nNextLow = 0;
  FCache.Msg = TLINMessage{};
}

void TWorkerUARTToLIN::Emit(std::vector<TLINMessage>& AFrames, std::vector<TSection64>& ASections) {
  // The record and its section are pushed together, which keeps both lists the same length; the
  // reset then keeps flags and data out of the next frame.
  AFrames.push_back(FCache.Msg);
  ASections.push_back(FCache.MsgSection);
  FCache.Msg = TLINMessage{};
  FCache.MsgSection = TSection64{};
  FCache.State = ldsWaitingOnBreak;
}

void TWorkerUARTToLIN::CheckChecksums() {
  // The words do not tell which kind of checksum the sender used, so both are tested. A good frame
  // usually carries the flag of the other kind; only both flags together mean that the checksum
  // fits neither.
  const TLINMessage& m = FCache.Msg;
  if (LINClassicChecksum(m.byarData, m.wDataLength) != m.byChecksum) FCache.Msg.dwFlags |= LIN_FLAG_CHECKSUM_V1_INVALID;
  if (LINEnhancedChecksum(m.byPID, m.byarData, m.wDataLength) != m.byChecksum)
    FCache.Msg.dwFlags |= LIN_FLAG_CHECKSUM_V2_INVALID;
}

// With up to eight bytes after the identifier, the checksum is known only once the frame ends, so
// it has been stored as data until then. The bytes 0x01, 0x02, 0xFC become two data bytes with
// checksum 0xFC, and the freed slot is zeroed. Without any byte, no checksum flag is set.
void TWorkerUARTToLIN::TakeChecksumOfLastByte() {
  TLINMessage& m = FCache.Msg;
  if (m.wDataLength == 0) return;
  --m.wDataLength;
  m.byChecksum = std::exchange(m.byarData[m.wDataLength], uint8_t(0));
  CheckChecksums();
}

bool TWorkerUARTToLIN::TakeWord(const TUARTMessage& AWord, const TSection64& ASection,
                                std::vector<TLINMessage>& AFrames, std::vector<TSection64>& ASections) {
  TWorkerUARTToLINCache& c = FCache;
  const uint16_t flags = AWord.flags;
  const uint8_t value = uint8_t(AWord.Data & 0xFF);
  const bool isBreak = (flags & kUARTWordBreak) != 0;
  const auto takeEnd = [&] { c.MsgSection.nEnd = ASection.nEnd; };
  const auto emitFlagged = [&] {  // a word with flags ends the frame as it stands
    c.Msg.dwFlags |= flags & kUARTWordLineErrors;
    takeEnd();
    Emit(AFrames, ASections);
  };
  switch (c.State) {
    case ldsWaitingOnBreak:
      // The test is for equality: a break word that carries any other flag opens no frame.
      if (flags == kUARTWordBreak) {
        c.MsgSection = ASection;
        c.State = ldsWaitingOnMarkAfterBreak;
      }
      return true;
    case ldsWaitingOnMarkAfterBreak:
      if (flags & kUARTWordMarkAfterBreak) {
        takeEnd();
        c.State = ldsWaitingOnSync;
      } else {
        c.State = ldsWaitingOnBreak;
      }
      return true;
    case ldsWaitingOnSync:
    case ldsWaitingOnPID:
      if (flags == 0) {
        takeEnd();
        if (c.State == ldsWaitingOnSync) {
          // A wrong sync byte, like a wrong parity below, is only flagged; decoding goes on.
          if (value != 0x55) c.Msg.dwFlags |= LIN_ERR_SYNC_INVALID;
          c.State = ldsWaitingOnPID;
        } else {
          c.Msg.byPID = value;
          if (!LINParityValid(value)) c.Msg.dwFlags |= LIN_ERR_PID_PARITY_INVALID;
          c.State = ldsWaitingOnData;
        }
        return true;
      }
      // The line broke off before the identifier. An idle word is used up here, but a break also
      // opens the next frame, so false asks the caller to pass it in again.
      if (UARTWordEndsFrame(flags)) {
        c.Msg.dwFlags |= LIN_ERR_TOOFEW;
        Emit(AFrames, ASections);
      } else {
        emitFlagged();
      }
      return !isBreak;
    case ldsWaitingOnData:
      if (UARTWordEndsFrame(flags)) {
        TakeChecksumOfLastByte();
        Emit(AFrames, ASections);
        return !isBreak;
      }
      if (flags != 0) {
        emitFlagged();
        return true;
      }
      takeEnd();
      // After eight data bytes, the ninth can only be the checksum and is checked at once, without
      // waiting for the frame's end.
      if (c.Msg.wDataLength < kLINMaxDataBytes) {
        c.Msg.byarData[c.Msg.wDataLength++] = value;
      } else {
        c.Msg.byChecksum = value;
        CheckChecksums();
        c.State = ldsWaitingOnFrameEnd;
      }
      return true;
    case ldsWaitingOnFrameEnd:
      if (UARTWordEndsFrame(flags)) {
        Emit(AFrames, ASections);
        return !isBreak;
      }
      // One clean word too many ends the frame, which then covers that word as well; further words
      // are skipped until the next break.
      if (flags == 0) c.Msg.dwFlags |= LIN_ERR_TOOMANY;
      emitFlagged();
      return true;
  }
  return true;
}

void TWorkerUARTToLIN::DoProcess() {
  TUARTWordPart part;
  // Unsuitable input leaves both the output and the cached frame untouched.
  if (!ReadUARTWordPart(GetInput(0), part)) return;
  std::vector<TLINMessage> frames;
  std::vector<TSection64> sections;
  // A frame can end after two words, and one carried from the last part with the first word.
  frames.reserve(part.Words.size() + 1);
  sections.reserve(part.Words.size() + 1);
  // TakeWord returns false only after Emit has gone back to waiting for a break, and that state
  // takes every word, so a single repeat is enough.
  for (size_t i = 0; i < part.Words.size(); ++i)
    if (!TakeWord(part.Words[i], part.Sections[i], frames, sections))
      TakeWord(part.Words[i], part.Sections[i], frames, sections);
  // The stream ends: the open frame ends as if the line went idle.
  if ((part.Flags & kDataFinal) && FCache.State >= ldsWaitingOnSync)
    TakeWord(TUARTMessage{0, kUARTWordIdle}, FCache.MsgSection, frames, sections);
  // Frame indexes run on through the stream: after a first part with frames 0 to 2, the next one
  // starts at 3.
  const ComPtr<IArrayNew> messages = NewLINMessages(int64_t(frames.size()), FCache.nNextLow);
  if (!frames.empty()) {
    const data_arrays::TArrayData raw(messages.get());
    std::memcpy(raw.Pointer(), frames.data(), frames.size() * sizeof(TLINMessage));
  }
  const uint32_t flags = (part.Flags & kDataFinal) | (InStream() ? kDataContinuation : 0);
  GetOutput(0) = BuildFramePart(messages, sections, part.TimeBase, flags);
  FCache.nNextLow = messages->GetHigh() + 1;
}
