// SPDX-License-Identifier: GPL-3.0-or-later
// The SENT pulse decoder: nibble and calibration classes, both CRC variants against bit-serial
// references, pause pulses, broken frames, serial messages and the settings auto-detection.

#include "decoders/sent/length_to_sent_worker.h"
#include "decoders/sent/sent_checksums.h"
#include "sent_test_line.h"

#include "arrays/bus_flags.h"
#include "data/array_services.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The two lists run in parallel: section i is the stretch of the record that message i covers.
struct TSENTDecoded {
  std::vector<TSENTMessage> Messages;
  std::vector<TSection64> Sections;
};

TSENTDecoded DecodedOf(const TKXDataPtr& result) {
  TSENTDecoded out;
  if (!result) return out;
  const ComPtr<IArrayNew> array = result->GetArray();
  const int64_t n = data_arrays::ArrayCount(array.get());
  // An empty array is not opened for reading; the message list then simply stays empty.
  if (n > 0) {
    const data_arrays::TArrayData items(array.get());
    out.Messages.assign(items.As<TSENTMessage>(), items.As<TSENTMessage>() + n);
  }
  out.Sections = Sections(result->GetBase());
  return out;
}

std::vector<uint8_t> DataOf(const TSENTMessage& m) {
  // The reported length can exceed the bytes read here, as with the 10 nibbles of an overlong
  // frame, so the copy stops at 8.
  return std::vector<uint8_t>(m.byarData, m.byarData + std::min<int>(m.byDataLength, 8));
}

// A worker with fixed settings (auto-detection off).
ComPtr<TWorkerLengthToSENT> FixedSENTWorker(bool pause, bool legacy) {
  const auto worker = NewData<TWorkerLengthToSENT>();
  // Giving a value is enough: both setters turn off the detection that belongs to them.
  worker->SetHasPausePulse(pause);
  worker->SetLegacyCRC(legacy);
  return worker;
}

const std::vector<uint8_t> kSixNibbles = {1, 2, 3, 4, 5, 6};

}  // namespace

TEST(SENTChecksums, MatchTheBitSerialDivisionByTheirPolynomials) {
  // The two variants differ by one step: the recommended one runs a further zero nibble through
  // the division, which turns the legacy result 13 into 2. The frame comparisons below rely on
  // both numbers.
  EXPECT_EQ(SENTCRC4(kSixNibbles.data(), 6, false), 2);
  EXPECT_EQ(SENTCRC4(kSixNibbles.data(), 6, true), 13);
  // The fixed seed gives the same sequence in every run, so a failure can be repeated.
  std::mt19937 random(90);
  for (int round = 0; round < 200; ++round) {
    // Between 0 and 8 nibbles, so the empty message, where only the start value counts, is covered
    // too.
    std::vector<uint8_t> nibbles(size_t(random() % 9));
    for (uint8_t& n : nibbles) n = uint8_t(random() & 0xF);
    for (bool legacy : {false, true})
      EXPECT_EQ(SENTCRC4(nibbles.data(), int32_t(nibbles.size()), legacy), SerialCRC4(nibbles, legacy));
    std::vector<int> bits(24);
    uint8_t groups[4] = {};
    for (int i = 0; i < 24; ++i) {
      bits[size_t(i)] = int(random() & 1);
      // Packs the bits six to a group, the first one highest: 1, 0, 1, 0, 0, 1 becomes 41.
      groups[i / 6] = uint8_t((groups[i / 6] << 1) | bits[size_t(i)]);
    }
    EXPECT_EQ(SENTCRC6(groups, 4), SerialCRC6(bits));
  }
}

TEST(SENTPulseDecoder, DecodesAFrameClosedByTheNextCalibrationPulse) {
  for (bool legacy : {false, true}) {
    TSENTTestLine line;
    const TSection64 frame = line.Frame(9, kSixNibbles, legacy);
    line.Frame(0, kSixNibbles, legacy);
    // Reading with the wrong variant must not lose the frame. Status, data and the received
    // checksum arrive unchanged, and only the checksum flag tells the two cases apart.
    for (bool decodeLegacy : {false, true}) {
      const TSENTDecoded out = DecodedOf(FixedSENTWorker(false, decodeLegacy)->Process(line.Data()));
      // The second frame has no successor and is closed by the end of the record, hence two
      // messages.
      ASSERT_EQ(out.Messages.size(), 2u);
      const TSENTMessage& m = out.Messages[0];
      EXPECT_EQ(m.byStatus, 9);
      EXPECT_EQ(m.byDataLength, 6);
      EXPECT_EQ(DataOf(m), kSixNibbles);
      EXPECT_EQ(m.byChecksum, legacy ? 13 : 2);
      EXPECT_EQ(m.dwFlags, legacy == decodeLegacy ? 0u : uint32_t(SENT_ERR_CHECKSUM_INVALID)) << legacy << decodeLegacy;
      EXPECT_EQ(out.Sections[0], frame);
    }
  }
}

// The last frame of a record has no calibration pulse after it; a frame cut short fails its CRC.
TEST(SENTPulseDecoder, EndsTheFrameUnderWayAtTheEndOfTheRecord) {
  TSENTTestLine line;
  line.Frame(1, kSixNibbles);
  line.Frame(2, {7, 7, 7, 7, 7, 7});
  const TSection64 last = line.Frame(3, {9, 8, 7, 6, 5, 4});
  TSENTDecoded out = DecodedOf(FixedSENTWorker(false, false)->Process(line.Data()));
  ASSERT_EQ(out.Messages.size(), 3u);
  EXPECT_EQ(out.Messages[2].byStatus, 3);
  EXPECT_EQ(DataOf(out.Messages[2]), (std::vector<uint8_t>{9, 8, 7, 6, 5, 4}));
  EXPECT_EQ(out.Messages[2].dwFlags, 0u);
  EXPECT_EQ(out.Sections[2], last);

  line.Lengths.resize(line.Lengths.size() - 3);  // the last frame loses its last data nibbles and CRC
  // Lengths and end positions are parallel arrays and have to be cut together.
  line.Ends.resize(line.Lengths.size());
  out = DecodedOf(FixedSENTWorker(false, false)->Process(line.Data()));
  ASSERT_EQ(out.Messages.size(), 3u);
  EXPECT_EQ(out.Messages[2].dwFlags, uint32_t(SENT_ERR_CHECKSUM_INVALID));
  // The last pulse present is taken as the CRC. Of 9, 8, 7, 6 the 6 becomes the checksum and three
  // nibbles remain as data; their CRC would be 5, so the frame is flagged.
  EXPECT_EQ(out.Messages[2].byDataLength, 3);
}

TEST(SENTPulseDecoder, ClassifiesDataPulsesAtTheBorders) {
  struct TCase {
    double Ticks;
    uint32_t Flags;   // of the first message
    int FirstNibble;  // -1: the frame has no data
  };
  // A nibble pulse lasts 12 to 27 ticks for 0 to 15. Below that the pulse is too short. Above it
  // the pulse cannot be data, so the frame ends with too few nibbles. Half ticks show the
  // rounding: 26.5 still reads as 26, nibble 14, while 27.5 is already out of range.
  const std::vector<TCase> cases = {
      {8, SENT_ERR_PULSETOOSHORT, -1}, {11, SENT_ERR_PULSETOOSHORT, -1}, {12, 0, 0}, {26.5, 0, 14}, {27, 0, 15},
      {27.5, SENT_ERR_TOOFEW, -1},     {28, SENT_ERR_TOOFEW, -1},
  };
  for (const TCase& c : cases) {
    TSENTTestLine line;
    line.Pulse(56);
    line.Pulse(12);
    // Written pulse by pulse, because the length in question need not correspond to a nibble.
    line.Pulse(c.Ticks);
    // The first entry only feeds the CRC and the comparison, its pulse being on the line already;
    // the loop below therefore starts at 1. Where no nibble is expected, 0 stands in for -1.
    std::vector<uint8_t> data = {uint8_t(std::max(c.FirstNibble, 0)), 4, 5, 6, 7, 8};
    for (size_t i = 1; i < data.size(); ++i) line.Pulse(12 + data[i]);
    line.Pulse(12 + SerialCRC4(data, false));
    line.Frame(0, kSixNibbles);
    const TSENTDecoded out = DecodedOf(FixedSENTWorker(false, false)->Process(line.Data()));
    ASSERT_FALSE(out.Messages.empty()) << c.Ticks;
    EXPECT_EQ(out.Messages[0].dwFlags, c.Flags) << c.Ticks;
    if (c.FirstNibble >= 0) {
      EXPECT_EQ(DataOf(out.Messages[0]), data) << c.Ticks;
    }
    EXPECT_EQ(out.Messages.back().dwFlags, 0u) << c.Ticks;  // the next frame decodes again
  }
}

TEST(SENTPulseDecoder, AcceptsCalibrationPulsesWithinAQuarterOfTheNominalTick) {
  // A quarter of 56 is 14, which gives 42 to 70 ticks. Half a tick more is still accepted, a whole
  // one is not.
  const std::vector<std::pair<double, bool>> cases = {{41, false}, {42, true},   {56, true},
                                                      {70, true},  {70.5, true}, {71, false}};
  for (const auto& [ticks, accepted] : cases) {
    TSENTTestLine line;
    // The whole frame is stretched, not just its first pulse, so the nibbles decode only with the
    // tick taken from the calibration pulse. At 42 ticks the scale is 0.75 and nibble 1 lasts 9.75
    // nominal ticks, too short by the nominal tick.
    const double scale = ticks / 56;
    line.Frame(5, kSixNibbles, false, 0, scale);
    line.Frame(6, kSixNibbles, false, 0, scale);
    const TSENTDecoded out = DecodedOf(FixedSENTWorker(false, false)->Process(line.Data()));
    if (!accepted) {
      // Without an accepted calibration pulse no frame begins, so there is not even a message with
      // an error flag.
      EXPECT_TRUE(out.Messages.empty()) << ticks;
      continue;
    }
    ASSERT_EQ(out.Messages.size(), 2u) << ticks;
    for (const TSENTMessage& m : out.Messages) {
      EXPECT_EQ(m.dwFlags, 0u) << ticks;
      EXPECT_EQ(DataOf(m), kSixNibbles) << ticks;
    }
  }
}

TEST(SENTPulseDecoder, FlagsFramesWithTooManyNibbles) {
  TSENTTestLine line;
  line.Pulse(56);
  line.Pulse(12);
  // Eleven pulses of nibble 1 after the status. The message counts ten of them as data and carries
  // the error flag.
  for (int i = 0; i < 11; ++i) line.Pulse(13);
  line.Frame(0, kSixNibbles);
  const auto worker = FixedSENTWorker(false, false);
  const TSENTDecoded out = DecodedOf(worker->Process(line.Data()));
  // How many messages the surplus pulses lead to is left open; what matters is the flagged first
  // one and a good last one.
  ASSERT_GE(out.Messages.size(), 2u);
  EXPECT_EQ(out.Messages[0].dwFlags, uint32_t(SENT_ERR_TOOMANY));
  EXPECT_EQ(out.Messages[0].byDataLength, 10);
  EXPECT_EQ(out.Messages.back().dwFlags, 0u);
}

TEST(SENTPulseDecoder, RecognisesPausePulsesOfAnyLength) {
  // The first length equals a calibration pulse, the second equals nibble 8 and the third is
  // longer than both, so length alone cannot tell a pause from the other pulses.
  for (double pause : {56.0, 20.0, 100.0}) {
    TSENTTestLine line;
    std::vector<TSection64> frames;
    for (uint8_t s = 0; s < 3; ++s) frames.push_back(line.Frame(s, {uint8_t(s + 1), 2, 3, 4, 5, 6}, false, pause));
    const TSENTDecoded out = DecodedOf(FixedSENTWorker(true, false)->Process(line.Data()));
    ASSERT_EQ(out.Messages.size(), 3u) << pause;
    for (uint8_t s = 0; s < 3; ++s) {
      EXPECT_EQ(out.Messages[s].dwFlags, 0u) << pause;
      EXPECT_EQ(out.Messages[s].byStatus, s) << pause;
      EXPECT_EQ(DataOf(out.Messages[s]), (std::vector<uint8_t>{uint8_t(s + 1), 2, 3, 4, 5, 6})) << pause;
      EXPECT_EQ(out.Sections[s], frames[s]) << pause;
    }
  }
}

namespace {

// Frames whose status bits 3 and 2 carry the given serial bit streams, the oldest first.
TSENTTestLine SerialFrames(const std::vector<int>& bits3, const std::vector<int>& bits2, int brokenFrame = -1) {
  TSENTTestLine line;
  for (size_t i = 0; i < bits3.size(); ++i) {
    // Bits 1 and 0 give status 8, a pulse of 20 ticks. Status bits 0 and 1 stay clear.
    const uint8_t status = uint8_t((bits3[i] << 3) | (bits2[i] << 2));
    if (int(i) == brokenFrame) {
      line.Pulse(56);
      line.Pulse(12 + status);
      for (uint8_t d : kSixNibbles) line.Pulse(12 + d);
      // One more than the right CRC, wrapped to four bits, is certain to be wrong: 2 becomes 3.
      // The data nibbles stay intact, so only the checksum can reject the frame.
      line.Pulse(12 + ((SerialCRC4(kSixNibbles, false) + 1) & 0xF));
    } else {
      line.Frame(status, kSixNibbles);
    }
  }
  return line;
}

// The highest bit comes first, the order in which the frames send them: BitsOf(6, 4) gives 0, 1,
// 1, 0.
std::vector<int> BitsOf(uint32_t value, int count) {
  std::vector<int> bits;
  for (int b = count - 1; b >= 0; --b) bits.push_back(int((value >> b) & 1));
  return bits;
}

std::vector<TSENTMessage> SerialMessagesOf(const TSENTDecoded& out, std::vector<TSection64>* sections = nullptr) {
  std::vector<TSENTMessage> serial;
  for (size_t i = 0; i < out.Messages.size(); ++i)
    if (out.Messages[i].dwFlags & (SENT_FLAG_IS_SHORT_SERIAL_MESSAGE | SENT_FLAG_IS_ENHANCED_SERIAL_MESSAGE)) {
      serial.push_back(out.Messages[i]);
      // The index is that of the full message list, which keeps each section with its own message
      // after the filtering.
      if (sections) sections->push_back(out.Sections[i]);
    }
  return serial;
}

}  // namespace

TEST(SENTPulseDecoder, AssemblesShortSerialMessagesOverSixteenFrames) {
  const uint8_t id = 0xA, data = 0x5C;
  const uint8_t crc = SerialCRC4({id, uint8_t(data >> 4), uint8_t(data & 0xF)}, false);
  // Sixteen bits, one per frame: identifier, data byte and CRC. With 0xA, 0x5C and the CRC 0 that
  // they give, the stream is 0xA5C0.
  const std::vector<int> bits2 = BitsOf(uint32_t(id) << 12 | uint32_t(data) << 4 | crc, 16);
  std::vector<int> bits3(16, 0);
  // Bit 3 is set in the first frame only, which marks the start of the message.
  bits3[0] = 1;
  // Frame 9 lies in the middle of the message. A bad fast-channel CRC there makes its serial bits
  // unusable, and the whole serial message is dropped.
  for (int broken : {-1, 9}) {
    TSENTTestLine line = SerialFrames(bits3, bits2, broken);
    const TSection64 first{100, 0};
    std::vector<TSection64> sections;
    const std::vector<TSENTMessage> serial =
        SerialMessagesOf(DecodedOf(FixedSENTWorker(false, false)->Process(line.Data())), &sections);
    if (broken >= 0) {
      EXPECT_TRUE(serial.empty());
      continue;
    }
    ASSERT_EQ(serial.size(), 1u);
    EXPECT_EQ(serial[0].dwFlags, uint32_t(SENT_FLAG_IS_SHORT_SERIAL_MESSAGE));
    EXPECT_EQ(serial[0].byID, id);
    EXPECT_EQ(serial[0].byDataLength, 1);
    EXPECT_EQ(serial[0].byarData[0], data);
    EXPECT_EQ(serial[0].byChecksum, crc);
    // The serial message is placed from its first frame on, not from the one that completes it;
    // the line's first pulse begins at sample 100.
    EXPECT_EQ(sections[0].nBegin, first.nBegin);
  }
}

TEST(SENTPulseDecoder, AssemblesEnhancedSerialMessagesInBothConfigurations) {
  struct TCase {
    int Config;
    uint8_t Id;
    uint32_t Value;
  };
  // Configuration 0 has an 8-bit identifier and a 12-bit value, configuration 1 a 4-bit identifier
  // and a 16-bit value.
  for (const TCase& c : {TCase{0, 0xB7, 0x9A5}, TCase{1, 0x6, 0xC3A5}}) {
    // Bit 3: six start bits, 0, configuration, four identifier or value bits, 0, four more, 0.
    const uint32_t high = c.Config ? (c.Id & 0xF) : uint32_t(c.Id >> 4);
    // For 0xB7 bit 3 carries B and then 7. In configuration 1 it carries the identifier 6 and then
    // C, the top four bits of 0xC3A5; the other twelve, 3A5, go through bit 2.
    const uint32_t low = c.Config ? (c.Value >> 12) : uint32_t(c.Id & 0xF);
    std::vector<int> bits3 = {1, 1, 1, 1, 1, 1, 0, c.Config};
    for (int b : BitsOf(high, 4)) bits3.push_back(b);
    bits3.push_back(0);
    for (int b : BitsOf(low, 4)) bits3.push_back(b);
    bits3.push_back(0);
    const std::vector<int> value2 = BitsOf(c.Value & 0xFFF, 12);
    std::vector<int> crcBits;
    // The CRC covers the last 12 of the 18 frames, taking bit 2 before bit 3 of each. The first
    // six are left out: there bit 2 holds the CRC itself and bit 3 the start pattern.
    for (size_t i = 0; i < 12; ++i) {
      crcBits.push_back(value2[i]);
      crcBits.push_back(bits3[6 + i]);
    }
    const uint8_t crc = SerialCRC6(crcBits);
    std::vector<int> bits2 = BitsOf(crc, 6);
    bits2.insert(bits2.end(), value2.begin(), value2.end());
    TSENTTestLine line = SerialFrames(bits3, bits2);
    std::vector<TSection64> sections;
    const std::vector<TSENTMessage> serial =
        SerialMessagesOf(DecodedOf(FixedSENTWorker(false, false)->Process(line.Data())), &sections);
    ASSERT_EQ(serial.size(), 1u) << c.Config;
    const uint32_t flags =
        SENT_FLAG_IS_ENHANCED_SERIAL_MESSAGE | (c.Config ? uint32_t(SENT_FLAG_SERIAL_ENHANCED_CONFIG1) : 0u);
    EXPECT_EQ(serial[0].dwFlags, flags);
    EXPECT_EQ(serial[0].byID, c.Id);
    EXPECT_EQ(serial[0].byDataLength, 2);
    // The value lies low byte first: 0x9A5 arrives as A5, 09.
    EXPECT_EQ(serial[0].byarData[0] | serial[0].byarData[1] << 8, int(c.Value));
    EXPECT_EQ(serial[0].byChecksum, crc);
    EXPECT_EQ(sections[0].nBegin, 100);
  }
}

TEST(SENTPulseDecoder, AutoDetectionFindsPausePulsesAndTheCRCVariant) {
  for (bool pause : {false, true})
    for (bool legacy : {false, true}) {
      TSENTTestLine line;
      for (uint8_t s = 0; s < 4; ++s) line.Frame(s, {s, 9, 3, 12, 5, 0}, legacy, pause ? 30 : 0);
      // A new worker has both detections on. After the call its settings hold the combination that
      // was found, which the checks below read back.
      const auto worker = NewData<TWorkerLengthToSENT>();
      const TSENTDecoded out = DecodedOf(worker->Process(line.Data()));
      EXPECT_EQ(worker->HasPausePulse(), pause) << pause << legacy;
      EXPECT_EQ(worker->LegacyCRC(), legacy) << pause << legacy;
      ASSERT_EQ(out.Messages.size(), 4u) << pause << legacy;
      for (const TSENTMessage& m : out.Messages) EXPECT_EQ(m.dwFlags, 0u) << pause << legacy;
    }
}

TEST(SENTPulseDecoder, AutoDetectionKeepsNoPauseAndTheRecommendedCRCWhenAllAreEquallyBad) {
  TSENTTestLine line;
  line.Pulse(56);
  // Pulses of 100 ticks are too long for nibbles and for calibration, so no combination of the
  // settings yields a good frame.
  for (int i = 0; i < 3; ++i) line.Pulse(100);
  const auto worker = NewData<TWorkerLengthToSENT>();
  // Both values start as true, so reading false afterwards shows that the detection chose it. The
  // detections are switched on last because the value setters turn them off.
  worker->SetHasPausePulse(true);
  worker->SetLegacyCRC(true);
  worker->SetAutoDetectPausePulse(true);
  worker->SetAutoDetectLegacyCRC(true);
  worker->Process(line.Data(kDataContinuous));  // not final: the errors stay readable
  EXPECT_FALSE(worker->HasPausePulse());
  EXPECT_FALSE(worker->LegacyCRC());
  // The count is that of one decoding of the record, one for each 100-tick pulse; the attempts
  // made by the detection must not add to it.
  EXPECT_EQ(worker->Errors().nInvalidValueCount, 3);
}

TEST(SENTPulseDecoder, IgnoresClockTicksThatAreNotPositiveAndFinite) {
  const auto worker = NewData<TWorkerLengthToSENT>();
  for (double bad : {0.0, -1e-6, std::nan(""), HUGE_VAL}) {
    worker->SetClockTickTime(bad);
    EXPECT_EQ(worker->ClockTickTime(), 3e-6) << bad;
  }
  // A valid tick is still taken after the refused ones.
  worker->SetClockTickTime(1.5e-6);
  EXPECT_EQ(worker->ClockTickTime(), 1.5e-6);
}

TEST(SENTPulseDecoder, GivesNothingForInputOfTheWrongKind) {
  const auto worker = NewData<TWorkerLengthToSENT>();
  TSENTTestLine line;
  line.Frame(0, kSixNibbles);
  const TKXDataPtr ends = CustomOf(ArrayOf(vtIndex64, line.Ends), LinearBase(0, 1e-7));
  // Here the pulse ends are right but the lengths have 32-bit elements; the next line has 64-bit
  // lengths on an evenly spaced base, which lacks the pulse ends. Either gives a null result.
  EXPECT_FALSE(worker->Process(CustomOf(ArrayOf(vtUInt32, std::vector<uint32_t>(line.Ends.size(), 30)), ends)));
  EXPECT_FALSE(worker->Process(CustomOf(ArrayOf(vtUInt64, line.Lengths), LinearBase(0, 1e-7))));
  // Unlike the null above, this is a real result: an array without items, already marked as final.
  const TKXDataPtr empty = worker->GetEmptyResult();
  EXPECT_EQ(data_arrays::ArrayCount(empty->GetArray().get()), 0);
  EXPECT_EQ(empty->GetFlags(), kDataFinal);
}
