/*
 * Checks CAN decoding at three depths: frames given as destuffed bits, sampled signals run through
 * the whole decoder worker, and the block that wraps that worker with settings, units and storage.
 * Expected values come from the frame specifications that also generate the bits or samples, so a
 * decoded message is compared with what was sent. Where a record is cut into parts, one worker
 * must receive them in order, because it carries unfinished runs and frames from one call to the
 * next. Random frames use fixed seeds, which keeps the runs repeatable.
 */
#include "decoders/can/can_crc.h"
#include "decoders/can/can_decoder_block.h"
#include "decoders/can/can_decoder_worker.h"
#include "decoders/can/can_frame_decoder.h"
#include "decoders/decoder_registration.h"
#include "decoders/levels/destuff_bits_worker.h"
#include "decoders/levels/detect_levels_worker.h"
#include "decoders/levels/section_to_bits_worker.h"
#include "decoders/levels/split_sections_worker.h"

#include "decoders/tests/decoder_test_data.h"
#include "processing/tests/chunk_round_trip.h"

#include "arrays/bus_flags.h"
#include "objectmodel/items/item_interfaces.h"
#include "objectmodel/items/item_names.h"
#include "objectmodel/items/property_attributes.h"
#include "processing/tests/worker_block_test_helpers.h"
#include "workers/bridges/source2.h"
#include "objectmodel/values/unit_constants.h"
#include "signals/signal_registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace {

// One bit lasts 2 microseconds at 500 kbit/s, which is 20 steps of the 1e-7 s time axis that the
// tests below give their signals. Bit rate, axis step and this constant have to change together.
constexpr double kCanTestSamplesPerBit = 20;  // 500 kbit/s at 10 MS/s

// Null data, the result of a part that completes no frame, gives an empty list. The loop runs from
// GetLow because the output of a stream's later part need not start at index 0.
std::vector<TCANMessage> MessagesOf(const TKXDataPtr& data) {
  std::vector<TCANMessage> messages;
  if (!data) return messages;
  const ComPtr<IArrayNew> a = data->GetArray();
  for (int64_t i = a->GetLow(); i <= a->GetHigh(); ++i) {
    TCANMessage m{};
    a->GetItemRaw(i, &m);
    messages.push_back(m);
  }
  return messages;
}

// A frame's bits as destuffing gives them: the wire bits without the bit after five equal ones.
std::vector<int16_t> DestuffedWireBits(const TCanFrameSpec& spec) {
  std::vector<int16_t> bits;
  // -1 equals neither bit value, so the first bit starts a run of one.
  int run = 0, last = -1;
  for (uint8_t b : CanWireBits(spec)) {
    // The dropped bit still counts as the first of the next run. In 00000 1 1111 0 the first 1 is
    // dropped, and with the four ones after it makes five again, so the last 0 is dropped as well.
    // The loop does not stop at the CRC field, where CAN's own stuffing ends, so a recessive tail
    // of more than five bits is shortened too.
    if (run == 5) {
      run = 1;
      last = b;
      continue;
    }
    run = b == last ? run + 1 : 1;
    last = b;
    bits.push_back(b ? -1 : 0);
  }
  return bits;
}

// Hands the bits straight to the frame decoder, so level detection, splitting and sampling cannot
// influence the result.
TCANMessage DecodeSpec(const TCanFrameSpec& spec) {
  const std::vector<int16_t> bits = DestuffedWireBits(spec);
  return DecodeCanFrame(bits.data(), int64_t(bits.size()));
}

// The 72 bits of the nine ASCII digits go in with each byte's most significant bit first, and
// 0x059E is the published check value of the CAN CRC-15 for them.
TEST(CanCrc, MatchesTheCatalogueCheckValue) {
  std::vector<int16_t> bits;
  for (char c : std::string("123456789"))
    for (int i = 7; i >= 0; --i) bits.push_back((c >> i) & 1 ? -1 : 0);
  EXPECT_EQ(CanCrc15(bits.data(), int64_t(bits.size())), 0x059E);
}

TEST(CanFrames, DecodeIdentifierDataCrcAndFlags) {
  struct Case {
    TCanFrameSpec spec;
    uint32_t flags;
  };
  const uint8_t data[8] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
  // A remote frame carries no data, so its Data stays zero. The copy is limited to 8 bytes while
  // Dlc keeps its value: with a code of 12 the message must report 12 and still hold exactly eight
  // bytes.
  const auto frame = [&](uint32_t id, bool ext, bool rtr, uint8_t dlc, TCanFault fault = TCanFault::None) {
    TCanFrameSpec f{id, ext, rtr, dlc, {}, fault};
    if (!rtr) std::memcpy(f.Data, data, std::min<int>(dlc, 8));
    return f;
  };
  const Case cases[] = {
      {frame(0x123, false, false, 2), 0},
      {frame(0x123, false, false, 2, TCanFault::RecessiveAck), CAN_ERR_ACK},
      {frame(0x123, false, false, 2, TCanFault::WrongCrcBit), CAN_ERR_CRC},
      {frame(0x7EF, false, true, 4), 0},
      {frame(0x1ABCDEF0, true, false, 8), 0},
      {frame(0x00000001, true, true, 0), 0},
      {frame(0x001, false, false, 0), 0},
      // A length code above 8 carries 8 data bytes: decoded, with the notice alone.
      {frame(0x345, false, false, 12), CAN_ERR_DLC},
  };
  // The flags are compared as a whole, so an extra error bit fails as surely as a missing one.
  for (const Case& c : cases) {
    const TCANMessage m = DecodeSpec(c.spec);
    EXPECT_EQ(m.dwFlags, c.flags) << std::hex << c.spec.Id;
    EXPECT_EQ(m.dwID, c.spec.Id);
    EXPECT_EQ(bool(m.bIDE), c.spec.Extended);
    EXPECT_EQ(bool(m.bRTR), c.spec.Remote);
    EXPECT_EQ(m.wDLC, c.spec.Dlc);
    // All eight bytes are compared whatever the length code, which requires the decoder to leave
    // the unused ones zero.
    EXPECT_EQ(std::memcmp(m.byarData, c.spec.Data, 8), 0) << std::hex << c.spec.Id;
    // Acknowledge and CRC are judged separately: the frame with a wrong CRC bit still counts as
    // acknowledged.
    EXPECT_EQ(bool(m.bAcknowledged), c.spec.Fault != TCanFault::RecessiveAck);
    EXPECT_TRUE(m.bCRCDelimiter);
    // With a damaged CRC bit the received value differs from the computed one by intent, so it is
    // not compared.
    if (c.spec.Fault != TCanFault::WrongCrcBit) {
      EXPECT_EQ(m.wCRC, CanFrameCrc(c.spec));
    }
  }
}

TEST(CanFrames, ShortAndCutFramesAreFlagged) {
  std::vector<int16_t> bits(33, 0);
  const TCANMessage tooShort = DecodeCanFrame(bits.data(), 33);
  EXPECT_EQ(tooShort.dwFlags, 0xC080u);
  EXPECT_EQ(tooShort.dwID, 0u);
  // A data frame of 8 bytes cut inside its data: the bits up to the last dominant one are kept.
  std::vector<int16_t> cut = DestuffedWireBits(TCanFrameSpec{0x55, false, false, 8, {}});
  // Start bit, identifier, RTR, IDE, reserved bit and length code take 1 + 11 + 1 + 1 + 1 + 4 = 19
  // bits. Fifty bits therefore leave 31 of the 64 data bits, and the cut falls inside the fourth
  // byte.
  cut.resize(50);
  EXPECT_EQ(DecodeCanFrame(cut.data(), 50).dwFlags & 0xC080u, 0xC080u);
}

// A damaged line can end an extended frame's bits inside its control field: what lies after its
// last bit is no part of it, whatever the memory there holds.
TEST(CanFrames, AnExtendedFrameEndingInItsControlFieldReadsNothingBeyondItsBits) {
  // In an extended frame bits 32 to 34 are RTR and the two reserved bits, and bits 35 to 38 the
  // length code. Lengths 34 and 35 end on the first and the second reserved bit, 38 on the third
  // bit of the length code.
  for (const int64_t length : {34, 35, 38}) {
    // Both buffers hold 40 elements, more than an extended frame's 39 bits up to the end of its
    // length code. A read past the given length thus stays within the vector and shows up as a
    // difference between the two results.
    std::vector<int16_t> dominantAfter(40, 0), recessiveAfter(40, 1);
    for (std::vector<int16_t>* bits : {&dominantAfter, &recessiveAfter}) {
      std::fill_n(bits->begin(), length, int16_t(1));
      (*bits)[0] = 0;           // start of frame
      (*bits)[length - 1] = 0;  // the frame's last dominant bit
    }
    const TCANMessage a = DecodeCanFrame(dominantAfter.data(), length);
    const TCANMessage b = DecodeCanFrame(recessiveAfter.data(), length);
    EXPECT_TRUE(a.bIDE) << length;
    EXPECT_EQ(a.dwFlags & 0xC080u, 0xC080u) << length;
    // The two messages are compared byte for byte, so a single field filled from beyond the end is
    // enough to fail.
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << length;
  }
}

// A CAN FD frame's bits after destuffing, most significant first: FDF recessive, no rate switch,
// the CRC field's stuff count and CRC-17 left at zero (no decoder that reads none checks them).
std::vector<int16_t> FdFrameBits(uint32_t id, bool extended, const std::vector<uint8_t>& data, uint8_t dlc) {
  std::vector<int16_t> bits;
  // Appends the low count bits of value, highest first; bits above count are ignored.
  const auto put = [&bits](uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) bits.push_back((value >> i) & 1 ? -1 : 0);
  };
  put(0, 1);  // start of frame
  // An extended identifier has 29 bits: the upper 11 go here, the lower 18 after the IDE bit.
  put(extended ? id >> 18 : id, 11);
  if (extended) {
    put(1, 1);  // SRR
    put(1, 1);  // IDE
    put(id & 0x3FFFF, 18);
  } else {
    put(0, 1);  // RRS
    put(0, 1);  // IDE
  }
  if (extended) put(0, 1);  // RRS
  put(1, 1);                // FDF
  // The first of these three bits, res, lands at index 15 of a standard frame and 34 of an
  // extended one. A later test overwrites it by that index, so a change to the bits before it must
  // be carried over there.
  put(0, 3);                // res, BRS, ESI
  put(dlc, 4);
  for (uint8_t byte : data) put(byte, 8);
  put(0, 4 + 17);  // stuff count and CRC
  put(1, 1);       // CRC delimiter
  put(0, 1);       // acknowledge slot
  put(0x7F, 1 + 7);
  return bits;
}

TEST(CanFrames, AnFdFrameIsNamedNotMisreadAsAClassicOne) {
  struct Case {
    uint32_t id;
    bool extended;
    std::vector<uint8_t> data;
    uint8_t dlc;
  };
  const Case cases[] = {
      {0x123, false, {0x11, 0x22, 0x33, 0x44}, 4},
      {0x1ABCDEF0, true, {0x11, 0x22, 0x33, 0x44}, 4},
      {0x7FF, false, {}, 0},
      // 64 bytes: far longer than any classic frame, still an FD frame and not a cut-off one.
      {0x055, false, std::vector<uint8_t>(64, 0xA5), 15},
  };
  for (const Case& c : cases) {
    const std::vector<int16_t> bits = FdFrameBits(c.id, c.extended, c.data, c.dlc);
    const TCANMessage m = DecodeCanFrame(bits.data(), int64_t(bits.size()));
    // Equality leaves no room for other flags: the zeroed CRC field must not raise a CRC error,
    // nor the 64-byte frame a length error.
    EXPECT_EQ(m.dwFlags, uint32_t(CAN_FLAG_FDFRAME)) << std::hex << c.id;
    EXPECT_EQ(m.dwID, c.id);
    EXPECT_EQ(bool(m.bIDE), c.extended);
    // The length is reported as 0 although the frame carries a code of 4 or 15, so a reader of the
    // message does not take the data for a classic payload.
    EXPECT_EQ(m.wDLC, 0) << std::hex << c.id;
  }
}

TEST(CanFrames, AFrameWithFdfAndResRecessiveIsADamagedClassicOne) {
  // Every FD frame sends res dominant: with it recessive the frame is no FD frame, and is read as
  // the classic frame it claims to be, with its errors.
  for (const bool extended : {false, true}) {
    std::vector<int16_t> bits = FdFrameBits(extended ? 0x1ABCDEF0 : 0x123, extended, {0x11, 0x22, 0x33, 0x44}, 4);
    // This is the res bit, the one after FDF, turned from dominant to recessive.
    bits[extended ? 34 : 15] = -1;
    const TCANMessage m = DecodeCanFrame(bits.data(), int64_t(bits.size()));
    EXPECT_FALSE(m.dwFlags & CAN_FLAG_FDFRAME) << extended;
    // FDF sits where a classic standard frame has r0, at bit 14, and an extended one has r1, at
    // bit 33. Read as classic, the recessive FDF therefore raises a different error in each
    // format.
    EXPECT_TRUE(m.dwFlags & (extended ? CAN_ERR_R1 : CAN_ERR_R0)) << extended;
    EXPECT_TRUE(m.dwFlags & CAN_ERR_CRC) << extended;
  }
}

// The same worker takes all the parts, and the messages are joined in the order in which they come
// out. With no cuts it gets the record in one piece, which serves as the reference for the
// streamed runs. When given, lows receives the first index of each output that is not null.
std::vector<TCANMessage> DecodeBus(const TKXDataPtr& signal, const std::vector<int64_t>& cuts,
                                   std::vector<int64_t>* lows = nullptr) {
  const ComPtr<TWorkerCANDecoder> worker = NewData<TWorkerCANDecoder>();
  worker->SetBitRate(500000);
  std::vector<TCANMessage> all;
  for (const TKXDataPtr& part : CutRecord(signal, cuts)) {
    const TKXDataPtr out = worker->Process(part);
    if (out && lows) lows->push_back(out->GetArray()->GetLow());
    for (const TCANMessage& m : MessagesOf(out)) all.push_back(m);
  }
  return all;
}

TEST(CanDecoder, AStreamDecodesTheFramesOfTheWholeRecord) {
  std::mt19937 random(7);
  std::vector<TCanFrameSpec> specs = RandomCanFrames(random, 6);
  // The two faults sit in the middle of the stream, so the frames after them also show that an
  // error does not disturb what follows.
  specs[2].Fault = TCanFault::WrongCrcBit;
  specs[4].Fault = TCanFault::RecessiveAck;
  const TCanCapture capture = GenerateCanCapture(specs, kCanTestSamplesPerBit, 9);
  const TKXDataPtr signal = CanBusSignal(capture);
  const std::vector<TCANMessage> whole = DecodeBus(signal, {});
  ASSERT_EQ(whole.size(), specs.size());  // the last frame ends 9 bits before the record's end
  for (size_t i = 0; i < specs.size(); ++i) {
    EXPECT_EQ(whole[i].dwID, specs[i].Id);
    EXPECT_EQ(whole[i].dwFlags, i == 2 ? CAN_ERR_CRC : i == 4 ? CAN_ERR_ACK : 0u) << i;
  }
  const int64_t frame1 = capture.Frames[1].FirstSample, end1 = capture.Frames[1].LastSample;
  // The second cut counts back seven end-of-frame bits and the acknowledge delimiter, 160 samples
  // at 20 a bit, to reach the acknowledge slot. The multiples of 997 shift by three samples
  // against the bit grid from one cut to the next, starting at 17, 14 and 11 samples into a bit,
  // so they fall at different phases.
  const std::vector<std::vector<int64_t>> cuts = {
      {frame1 + 37},                     // inside a dominant run
      {end1 - 7 * 20 - 20},              // at the acknowledge
      {end1 + 1},                        // in the idle gap
      {frame1, frame1 + 1, frame1 + 1},  // on a run's first sample and an empty part
      {997, 1994, 2991, 3988, 4985, 5982, 6979, 7976, 8973},
  };
  for (const auto& cut : cuts) {
    std::vector<int64_t> lows;
    const std::vector<TCANMessage> streamed = DecodeBus(signal, cut, &lows);
    // The sizes must agree before the loop below indexes both lists.
    ASSERT_EQ(streamed.size(), whole.size()) << cut.front();
    for (size_t i = 0; i < whole.size(); ++i)
      EXPECT_EQ(std::memcmp(&streamed[i], &whole[i], sizeof(TCANMessage)), 0) << cut.front() << " " << i;
  }
}

// The chain's stages as workers of their own, one after the other on the nested frames.
struct TCanStages {
  ComPtr<TWorkerDetectLevels> Levels = NewData<TWorkerDetectLevels>();
  ComPtr<TWorkerSplitSections> Split = NewData<TWorkerSplitSections>();
  ComPtr<TWorkerSectionToBitsReSync> Bits = NewData<TWorkerSectionToBitsReSync>();
  ComPtr<TWorkerDestuffBits> Destuff = NewData<TWorkerDestuffBits>();
  ComPtr<TWorkerDecodeBitsCAN> Decode = NewData<TWorkerDecodeBitsCAN>();
  TCanStages() {
    Levels->SetActiveLevel(0.5);
    // Equal thresholds mean no hysteresis: one level separates dominant from recessive.
    Levels->SetInactiveLevel(0.5);
    // The distance is 8 bit times, given in seconds. Stuffing keeps recessive runs inside a frame
    // at five bits, while delimiter, end of frame and intermission put at least 1 + 7 + 3 = 11
    // recessive bits between an acknowledge and the next start. Eight lies between the two, so
    // frames are separated but not broken up.
    Split->SetMinDistance(8 / 500000.0);
    Bits->SetBitDuration(1 / 500000.0);
    // The detected runs are the active, dominant stretches, and dominant is logical 0 on CAN;
    // without the inversion each bit would come out reversed.
    Bits->SetInvert(true);
    Destuff->SetMaxConsecutiveBitCount(5);
  }
  // Each stage takes the output of the one before it, so the order is fixed. A stage that has
  // nothing to give yet returns null, and the later stages are then not called for that part.
  TKXDataPtr Process(const TKXDataPtr& part) {
    TKXDataPtr x = Levels->Process(part);
    for (TKXDataWorkerSISO* stage :
         std::initializer_list<TKXDataWorkerSISO*>{Split.get(), Bits.get(), Destuff.get(), Decode.get()})
      if (x) x = stage->Process(x);
    return x;
  }
};

TEST(CanDecoder, TheChainGivesWhatItsStagesGiveOneAfterTheOther) {
  std::mt19937 random(5);
  const TKXDataPtr signal = CanBusSignal(GenerateCanCapture(RandomCanFrames(random, 5), kCanTestSamplesPerBit));
  // The cuts at 1500 and 1501 make a part of a single sample.
  for (const std::vector<int64_t>& cut : {std::vector<int64_t>{}, std::vector<int64_t>{1500, 1501, 4000, 7777}}) {
    const ComPtr<TWorkerCANDecoder> chain = NewData<TWorkerCANDecoder>();
    chain->SetBitRate(500000);
    // The stages work with fixed thresholds, so the chain must not search for its own. A level of
    // 0.5 with hysteresis 0 gives the same pair of thresholds as theirs.
    chain->SetAutoDetectLevels(false);
    chain->SetLevels(0.5, 0);
    TCanStages stages;
    for (const TKXDataPtr& part : CutRecord(signal, cut)) {
      const TKXDataPtr a = chain->Process(part), b = stages.Process(part);
      // Chain and stages must agree on when a frame is complete, not only on its content: a part
      // gives output from both or from neither.
      ASSERT_EQ(bool(a), bool(b));
      if (!a) continue;
      EXPECT_EQ(a->GetArray()->GetLow(), b->GetArray()->GetLow());
      const auto ma = MessagesOf(a), mb = MessagesOf(b);
      ASSERT_EQ(ma.size(), mb.size());
      for (size_t i = 0; i < ma.size(); ++i) EXPECT_EQ(std::memcmp(&ma[i], &mb[i], sizeof(TCANMessage)), 0) << i;
      // The base carries the frames' sections, so the positions on the time axis are compared as
      // well as the messages.
      ASSERT_EQ(bool(a->GetBase()), bool(b->GetBase()));
      if (a->GetBase()) {
        EXPECT_EQ(Sections(a->GetBase()), Sections(b->GetBase()));
      }
      // Packing hands a single frame at index 0 on as the frame's own set, with the flags of a
      // whole record; the chain keeps the stream's flags there too.
      if (mb.size() != 1 || b->GetArray()->GetLow() != 0) {
        EXPECT_EQ(a->GetFlags(), b->GetFlags());
      }
    }
  }
}

// A frame at two samples a bit (250 kbit/s at 500 kS/s) on an idle bus, 1 recessive: every edge
// lies on a sample, and a dominant run one sample longer or shorter is a whole number of bits and a
// half. AChange(samples, runs) moves edges; runs are the dominant runs' first and last samples.
template <class TChange>
TKXDataPtr TwoSamplesABit(const TCanFrameSpec& spec, TChange AChange) {
  // Forty idle samples are 20 bit times on each side, well above the gap that ends a frame.
  constexpr int kSamplesPerBit = 2, kIdleSamples = 40;
  std::vector<uint8_t> samples(kIdleSamples, 1);
  for (uint8_t bit : CanWireBits(spec)) samples.insert(samples.end(), kSamplesPerBit, bit);
  samples.insert(samples.end(), kIdleSamples, 1);
  std::vector<std::pair<size_t, size_t>> runs;
  // The record begins with recessive samples, so starting at 1 keeps samples[i - 1] in range, and
  // a run has been opened before runs.back() is used.
  for (size_t i = 1; i < samples.size(); ++i)
    if (!samples[i] && samples[i - 1])
      runs.push_back({i, i});
    else if (!samples[i])
      runs.back().second = i;
  // The runs are collected before any edge moves, so their indexes keep describing the frame as
  // sent while the callback alters the samples.
  AChange(samples, runs);
  std::vector<double> volts;
  for (uint8_t s : samples) volts.push_back(s ? 0.0 : 1.0);
  return SignalOf(vtFloat64, volts, 2e-6);
}

TEST(CanDecoder, AtTwoSamplesABitAnEdgeMovedByHalfABitIsReadWhereTheFrameChecks) {
  // The frame that a second sender in the arbitration made an FD frame of another identifier:
  // its first three dominant runs one sample longer.
  TCanFrameSpec arbitrated{
      .Id = 0x1DFF1601, .Extended = true, .Dlc = 8, .Data = {0x81, 0x7C, 0x7C, 0xF9, 0x63, 0xFF, 0xFF, 0xFF}};
  std::mt19937 random(11);
  std::vector<TCanFrameSpec> specs = RandomCanFrames(random, 12);
  specs.insert(specs.begin(), arbitrated);
  using TRuns = std::vector<std::pair<size_t, size_t>>;
  // The sample after the run's last one turns dominant: half a bit at two samples a bit. A run of
  // two bits grows from 4 to 5 samples, which is two and a half bits.
  const auto longer = [](std::vector<uint8_t>& s, size_t end) { s[end + 1] = 0; };
  // The run's last sample turns recessive, so a run of a single bit keeps one sample of its two.
  const auto shorter = [](std::vector<uint8_t>& s, size_t end) { s[end] = 1; };
  const struct {
    const char* name;
    std::function<void(std::vector<uint8_t>&, const TRuns&)> change;
  } changes[] = {
      {"as sent", [](std::vector<uint8_t>&, const TRuns&) {}},
      // The receivers' acknowledge reaches half a bit into its delimiter.
      {"acknowledge longer", [&](std::vector<uint8_t>& s, const TRuns& r) { longer(s, r.back().second); }},
      {"acknowledge later",
       [&](std::vector<uint8_t>& s, const TRuns& r) { s[r.back().first] = 1, longer(s, r.back().second); }},
      {"arbitration longer",
       [&](std::vector<uint8_t>& s, const TRuns& r) {
         // These are the first three dominant runs, at the beginning of the frame, where several
         // senders can still be driving the bus.
         for (size_t k = 0; k < 3; ++k) longer(s, r[k].second);
       }},
      {"arbitration and acknowledge longer",
       [&](std::vector<uint8_t>& s, const TRuns& r) {
         for (size_t k = 0; k < 3; ++k) longer(s, r[k].second);
         longer(s, r.back().second);
       }},
      {"sender's runs shorter",
       [&](std::vector<uint8_t>& s, const TRuns& r) {
         // The step of two shortens every other run, so changed and unchanged edges mix within a
         // frame. The bound keeps out the last run, the acknowledge, which the receivers send and
         // not the sender.
         for (size_t k = 0; k + 1 < r.size(); k += 2)
           if (r[k].second > r[k].first) shorter(s, r[k].second);
       }},
  };
  for (const auto& change : changes)
    for (const TCanFrameSpec& spec : specs) {
      const ComPtr<TWorkerCANDecoder> worker = NewData<TWorkerCANDecoder>();
      // A bit of 4 microseconds covers two steps of the 2e-6 s axis.
      worker->SetBitRate(250000);
      const std::vector<TCANMessage> frames = MessagesOf(worker->Process(TwoSamplesABit(spec, change.change)));
      ASSERT_EQ(frames.size(), 1u) << change.name << " " << std::hex << spec.Id;
      const TCANMessage& m = frames[0];
      // No flags at all means that the CRC matched and the fixed bits were in place, so the
      // reading chosen for the doubtful edges is the one the frame itself confirms.
      EXPECT_EQ(m.dwFlags, 0u) << change.name << " " << std::hex << spec.Id;
      EXPECT_EQ(m.dwID, spec.Id) << change.name << " " << std::hex << spec.Id;
      EXPECT_EQ(m.wDLC, spec.Dlc) << change.name << " " << std::hex << spec.Id;
      EXPECT_EQ(std::memcmp(m.byarData, spec.Data, 8), 0) << change.name << " " << std::hex << spec.Id;
    }
}

TEST(CanDecoder, AFrameCloseToTheEndOfASingleRecordIsNotLost) {
  std::mt19937 random(3);
  TCanCapture capture = GenerateCanCapture(RandomCanFrames(random, 2), kCanTestSamplesPerBit, 3);
  // The record ends inside the last frame's end-of-frame field, four bits after its acknowledge.
  capture.Samples.resize(size_t(capture.Frames.back().LastSample + 1 - 4 * int64_t(kCanTestSamplesPerBit)));
  // Only four recessive bits follow the last acknowledge, fewer than the 8 bit times that end a
  // frame by a gap. It is the end of the record that has to complete this frame.
  const std::vector<TCANMessage> frames = DecodeBus(CanBusSignal(capture), {});
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[1].dwFlags, 0u);
}

TEST(CanDecoder, FramesBeyondTwoToTheThirtyOneSamplesLieOnWideSections) {
  std::mt19937 random(17);
  const TCanCapture capture = GenerateCanCapture(RandomCanFrames(random, 3), kCanTestSamplesPerBit);
  std::vector<double> volts;
  for (uint8_t s : capture.Samples) volts.push_back(s ? 0.0 : 1.0);
  // The first sample lies 100 past 2^31, so no position in this record fits a signed 32-bit
  // section.
  const int64_t low = (int64_t(1) << 31) + 100;
  const TKXDataPtr late = SignalOf(vtFloat64, volts, 1e-7, low);
  const ComPtr<TWorkerCANDecoder> worker = NewData<TWorkerCANDecoder>();
  worker->SetBitRate(500000);
  const TKXDataPtr frames = worker->Process(late);
  ASSERT_EQ(MessagesOf(frames).size(), 3u);
  EXPECT_EQ(frames->GetBase()->GetArray()->GetElementType(), vtSection64);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(MessagesOf(frames)[i].dwID, capture.Frames[i].Frame.Id);
    // The sections keep the record's own positions: a frame begins at low plus its offset in the
    // capture, not at the offset alone.
    EXPECT_EQ(Sections(frames->GetBase())[i].nBegin, low + capture.Frames[i].FirstSample);
  }
}

TEST(CanDecoder, AutomaticLevelsFindTheThresholdOfTheSignal) {
  std::mt19937 random(11);
  const TCanCapture capture = GenerateCanCapture(RandomCanFrames(random, 3), kCanTestSamplesPerBit);
  std::vector<double> volts;
  // Dominant is 2.2 V and recessive 0.2 V, with the middle at 1.2 V.
  for (uint8_t s : capture.Samples) volts.push_back(s ? 0.2 : 2.2);
  const auto signal = NumericOf(vtFloat64, volts, 0, LinearBase(0, 1e-7), kDataFinal | kDataContinuous);
  // The declared range of -5 to 5 has its middle at 0, below both signal levels. A threshold taken
  // from the range would find no edge, so the level has to come from the samples.
  const TKXDataPtr ranged = SetDataMinMax(signal, -5, 5);
  const ComPtr<TWorkerCANDecoder> worker = NewData<TWorkerCANDecoder>();
  worker->SetBitRate(500000);
  EXPECT_EQ(MessagesOf(worker->Process(ranged)).size(), 3u);
  EXPECT_NEAR(worker->Level(), 1.2, 0.15);
  // Finding a level does not switch the search off, whereas writing one through SetLevel does.
  EXPECT_TRUE(worker->AutoDetectLevels());
}

TEST(CanDecoder, SettersKeepTheirRules) {
  const ComPtr<TWorkerCANDecoder> w = NewData<TWorkerCANDecoder>();
  EXPECT_EQ(w->Level(), 0.7);
  EXPECT_EQ(w->Hysteresis(), 0);
  EXPECT_EQ(w->BitRate(), 250000);
  std::vector<QString> reports;
  w->SetOnPropertyChanged([&](TKXDataWorker*, const QString& name) { reports.push_back(name); });
  // A negative hysteresis and a bit rate below the minimum are ignored without an exception or a
  // report. Automatic detection stays on too, as a refused value does not count as a level chosen
  // by the user.
  w->SetHysteresis(-1);
  w->SetBitRate(0.0001);
  EXPECT_TRUE(w->AutoDetectLevels());
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(w->BitRate(), 250000);
  // The level in force, written, is given all the same.
  w->SetLevel(0.7);
  EXPECT_FALSE(w->AutoDetectLevels());
  // The level already was 0.7, so only the end of automatic detection is reported.
  EXPECT_EQ(reports, (std::vector<QString>{"AutoDetectLevels"}));
  w->SetAutoDetectLevels(true);
  reports.clear();
  w->SetLevel(1.5);
  EXPECT_FALSE(w->AutoDetectLevels());
  // With a new level both properties change, and the switch of automatic detection is reported
  // before the level.
  EXPECT_EQ(reports, (std::vector<QString>{"AutoDetectLevels", "Level"}));
  // A refused level changes neither level.
  EXPECT_THROW(w->SetLevels(1, INFINITY), Exception);
  EXPECT_THROW(w->SetLevels(NAN, 0.2), Exception);
  // The lower threshold is level minus hysteresis: -1.5e308 - 1e308 = -2.5e308 is beyond the range
  // of a double, though both arguments are finite. Checking the arguments alone would let this
  // pair through.
  EXPECT_THROW(w->SetLevels(-1.5e308, 1e308), Exception);  // only the lower level overflows
  EXPECT_EQ(w->Level(), 1.5);
  EXPECT_EQ(w->Hysteresis(), 0);
}

ComPtr<TIOCANDecoder> CanBlock() { return MakeForThisTest<TIOCANDecoder>(nullptr); }

TEST(CanDecoderBlock, ANewBlockDecodesFiveHundredKilobitsWithAutomaticLevels) {
  const auto block = CanBlock();
  const TWorkerCANDecoder* w = block->CANWorker();
  // The block sets its own preset of 500 kbit/s; a bare worker starts with 250000.
  EXPECT_EQ(w->BitRate(), 500000);
  EXPECT_EQ(w->Level(), 0.7);
  EXPECT_EQ(w->Hysteresis(), 0);
  EXPECT_TRUE(w->AutoDetectLevels());
  EXPECT_EQ(block->LevelUnit(), UnitVolt);
  EXPECT_TRUE(QueryAs<IIOCANDecoder>(static_cast<ISignal*>(block.get())));
  auto* items = block->InterfaceItems();
  for (const char* name : {"Level", "Hysteresis", "AutoDetectLevels", "BitRate"})
    EXPECT_TRUE(items->InterfaceItemOf(name)) << name;
}

QVariant ItemAttribute(TIOCANDecoder* block, const char* item, const char* attribute) {
  QVariant value;
  TryGetItemAttributeValue(FindInterfaceItem(block->InterfaceItems(), QLatin1String(item)).get(),
                           QLatin1String(attribute), value);
  return value;
}

TEST(CanDecoderBlock, PublishesItsFourSettingsWithTheUnitOfItsSource) {
  const auto block = CanBlock();
  EXPECT_EQ(ItemAttribute(block.get(), "Hysteresis", "Min").toDouble(), 0);
  // This is consistent with the worker's setter, which refuses 0.0001.
  EXPECT_EQ(ItemAttribute(block.get(), "BitRate", "Min").toDouble(), 0.001);
  EXPECT_EQ(ItemAttribute(block.get(), "BitRate", "Unit").toString(), UnitBitPerSecond);
  EXPECT_EQ(ItemAttribute(block.get(), "BitRate", "ControlId").toInt(), 4);
  EXPECT_TRUE(ItemAttribute(block.get(), "AutoDetectLevels", "ControlIsSub").toBool());
  // Without a source the level is given in volts; the same attribute is read again after
  // connecting, when it must follow the source.
  EXPECT_EQ(ItemAttribute(block.get(), "Level", "Unit").toString(), UnitVolt);

  std::mt19937 random(13);
  const TCanCapture capture = GenerateCanCapture(RandomCanFrames(random, 4), kCanTestSamplesPerBit);
  std::vector<double> amperes;
  // The source is a current of 0 or 2 A, so the unit taken over can be told from the volts that
  // the block starts with.
  for (uint8_t s : capture.Samples) amperes.push_back(s ? 0.0 : 2.0);
  const auto factory =
      CreateDataFactory(NumericOf(vtFloat64, amperes, 0, LinearBase(0, 1e-7), kDataFinal | kDataContinuous));
  factory->SetUnit(QStringLiteral("A"));
  factory->SetRanged(true);
  factory->SetMin(-5);
  factory->SetMax(5);
  const auto feeder = Feeder(factory->Build());
  ASSERT_EQ(block->ConnectSource(feeder->Source()), connect_result::Done);
  EXPECT_EQ(ItemAttribute(block.get(), "Level", "Unit").toString(), QStringLiteral("A"));
  EXPECT_EQ(ItemAttribute(block.get(), "Hysteresis", "Unit").toString(), QStringLiteral("A"));
  // A new block finds the levels itself and decodes 500 kbit/s.
  const TKXDataPtr frames = QueryAs<ISource2>(block->GetOutput(0))->GetData();
  const std::vector<TCANMessage> messages = MessagesOf(frames);
  ASSERT_EQ(messages.size(), 4u);
  for (size_t i = 0; i < messages.size(); ++i) {
    EXPECT_EQ(messages[i].dwID, capture.Frames[i].Frame.Id);
    EXPECT_EQ(messages[i].dwFlags, 0u);
    EXPECT_EQ(Sections(frames->GetBase())[i].nBegin, capture.Frames[i].FirstSample);
  }
}

TEST(CanDecoderBlock, StoresItsSettingsInTheCandChunk) {
  const auto block = CanBlock();
  TWorkerCANDecoder* w = block->CANWorker();
  w->SetBitRate(125000);
  w->SetLevels(2.5, 0.5);
  w->SetAutoDetectLevels(false);
  std::vector<uint8_t> stored;
  // The callback works on the written chunks between saving and loading, so the same round trip
  // yields both the raw bytes and the loaded block.
  const auto loaded = RoundTrip(block.get(), [&](TIFFHelper& h) {
    stored.resize(h.GetSize("CAND"));
    h.Read("CAND", stored.data(), uint32_t(stored.size()));
  });
  // Four doubles take 32 bytes, and one byte for automatic detection follows at offset 32.
  ASSERT_EQ(stored.size(), 33u);
  double values[4];
  std::memcpy(values, stored.data(), 32);
  EXPECT_EQ(values[0], 125000);
  // The level fills both the second and the third field, and the hysteresis comes fourth. Stored
  // settings depend on this order.
  EXPECT_EQ(values[1], 2.5);
  EXPECT_EQ(values[2], 2.5);
  EXPECT_EQ(values[3], 0.5);
  EXPECT_EQ(stored[32], 0);
  EXPECT_EQ(loaded->CANWorker()->BitRate(), 125000);
  EXPECT_EQ(loaded->CANWorker()->Level(), 2.5);
  EXPECT_EQ(loaded->CANWorker()->Hysteresis(), 0.5);
  EXPECT_FALSE(loaded->CANWorker()->AutoDetectLevels());
}

TEST(CanDecoderBlock, MissingShortAndRefusedFieldsLoadThePreset) {
  const auto block = CanBlock();
  // Levels other than the preset are stored first, so a field that wrongly survived the replaced
  // chunk would show as 3 or 1.
  block->CANWorker()->SetLevels(3, 1);
  struct Case {
    std::vector<double> fields;  // as many as the chunk holds
    double bitRate, level, hysteresis;
  };
  // Each field is judged on its own. In the last case the bit rate and the level are refused and
  // take their presets, while the hysteresis of 0.5 is kept. The third field is 0 in the two
  // longest cases, yet the level loads as 0.7.
  const Case cases[] = {
      {{}, 500000, 0.7, 0},
      {{250000}, 250000, 0.7, 0},
      {{250000, 1.25}, 250000, 1.25, 0},
      {{NAN, NAN, 0, -3}, 500000, 0.7, 0},
      {{0.0001, INFINITY, 0, 0.5}, 500000, 0.7, 0.5},
  };
  for (const Case& c : cases) {
    const auto loaded = RoundTrip(block.get(), [&](TIFFHelper& h) {
      // The chunk is removed first and written again only with at least one field, so the first
      // case loads a file without it. The size is given in bytes, 8 for each double.
      h.Remove("CAND");
      if (!c.fields.empty()) h.Write("CAND", c.fields.data(), uint32_t(c.fields.size() * 8));
    });
    const TWorkerCANDecoder* w = loaded->CANWorker();
    EXPECT_EQ(w->BitRate(), c.bitRate) << c.fields.size();
    EXPECT_EQ(w->Level(), c.level) << c.fields.size();
    EXPECT_EQ(w->Hysteresis(), c.hysteresis) << c.fields.size();
    // Even the longest case ends after 32 bytes, before the byte for automatic detection. A
    // missing byte loads as off, although a new block starts with detection on.
    EXPECT_FALSE(w->AutoDetectLevels());
  }
}

TEST(CanDecoderBlock, TheRegistryCreatesItFromItsClassGuid) {
  // The classes have to be registered before the catalogue is asked for one by name.
  RegisterDecoderClasses();
  const TSignalClass* cls = FindCataloguedSignalClass(QStringLiteral("TIOCANDecoder"));
  ASSERT_TRUE(cls);
  EXPECT_EQ(cls->ClassGUID, class_guids::IOCANDecoder);
  // The object comes from the catalogue entry's factory and not from the test's own helper, so
  // this covers the creation by class as well as the lookup.
  const ComPtr<ISignal> created = ObjectsOfThisTest()(cls->Create());
  ASSERT_TRUE(created);
  EXPECT_TRUE(QueryAs<IIOCANDecoder>(created));
}

}  // namespace
