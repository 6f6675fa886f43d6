/*
 * Turns generated or hand-made bit patterns into volts and checks the log that a serial line
 * decoder writes for them. Most tests build a configuration, a capture and its volts, feed these
 * to one decoder in blocks and write its frames to the log after each block. The decoder carries
 * its synchronisation, bit rate search and mid level from block to block, so blocks must come in
 * order and only the first may be marked as not continuing. The remaining tests call frame
 * validation, text parsing and settings storage directly.
 */
#include "decoders/analyzers/serial_analyzer_line.h"

#include "uart_capture_generator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// One sample per microsecond: a bit takes 104.17 samples at 9600 baud and exactly 100 at 10000
// baud, the rate used where positions are counted by hand.
constexpr double kSerialTestRate = 1e6;

// Volts of a captured UART line: at mark -5 V on an RS-232 line, 3.3 V on a logic-level one.
std::vector<double> SerialVolts(const TUartCapture& capture, TSerialAnalyzerSignalType type) {
  // The two signal types have opposite polarity: mark is the lower voltage on a normal line and
  // the higher one on an inverted line.
  std::vector<double> volts;
  volts.reserve(capture.Samples.size());
  for (uint8_t mark : capture.Samples)
    volts.push_back(type == TSerialAnalyzerSignalType::stNormal ? (mark ? -5.0 : 5.0) : (mark ? 3.3 : 0.0));
  return volts;
}

std::vector<TUartEvent> SerialWords(const std::vector<uint16_t>& values, double gapBits = 1) {
  std::vector<TUartEvent> events;
  for (uint16_t value : values) events.push_back({.Value = value, .GapBitsBefore = gapBits});
  return events;
}

TSerialAnalyzerSettings1 SerialConfig(int32_t bitRate, uint8_t parity = 0, uint8_t stopBits = 1, uint8_t dataBits = 8,
                                      TSerialAnalyzerSignalType type = TSerialAnalyzerSignalType::stNormal) {
  TSerialAnalyzerSettings1 config;
  config.BitRate = bitRate;
  config.Parity = parity;
  config.StopBits = stopBits;
  config.DataBits = dataBits;
  config.SignalType = type;
  // Length is derived from the data, parity and stop bits, so it must be computed after they are
  // set, or it would describe the previous format.
  config.RecomputeLength();
  return config;
}

// Decodes the volts in blocks of blockSize samples, continuing, and logs the frames after each.
QStringList DecodeSerialLog(TSerialAnalyzerLine& line, const std::vector<double>& volts, size_t blockSize = 0) {
  QStringList log;
  // A size of 0 means one block holding the whole capture. With no volts it stays 0, but then the
  // loop below never runs.
  if (blockSize == 0) blockSize = volts.size();
  for (size_t from = 0; from < volts.size(); from += blockSize) {
    // The last block is shorter when the sample count is not a multiple of the block size.
    const auto n = static_cast<int64_t>(std::min(blockSize, volts.size() - from));
    // The continuing flag is false only for the first block. Passing false later would cut a frame
    // that lies across two blocks.
    line.DecodeBlock(volts.data() + from, n, kSerialTestRate, from > 0, QStringLiteral("RX"), log);
    WriteSerialFrames({&line}, {QStringLiteral("RX")}, log);
  }
  return log;
}

QStringList SerialLogOf(const TSerialAnalyzerSettings1& config, const TUartCapture& capture, size_t blockSize = 0) {
  // Each call decodes with a new line, so no synchronisation or bit rate carries over between the
  // cases of a test.
  TSerialAnalyzerLine line(config);
  return DecodeSerialLog(line, SerialVolts(capture, config.SignalType), blockSize);
}

TEST(SerialAnalyzerLineTest, SynchronisesOnTheFirstValidFrameAndLogsIt) {
  const TUartCapture capture = GenerateUartCapture(SerialWords({0x41}), {}, kSerialTestRate / 9600);
  for (auto type : {TSerialAnalyzerSignalType::stNormal, TSerialAnalyzerSignalType::stInverted}) {
    const QStringList log = SerialLogOf(SerialConfig(9600, 0, 1, 8, type), capture);
    // The assertion ends the test before the lines are indexed. Two entries are expected: the
    // synchronisation with its format, then the frame.
    ASSERT_EQ(log.size(), 2) << log.join('\n').toStdString();
    EXPECT_TRUE(log[0].endsWith(" @ 9600 8N1")) << log[0].toStdString();
    EXPECT_EQ(log[1], "RX 0x41 A");
  }
}

TEST(SerialAnalyzerLineTest, FramesSplitOverBlocksAreDecodedOnce) {
  const TUartCapture capture = GenerateUartCapture(SerialWords({0x41, 0x42, 0x43}), {}, kSerialTestRate / 9600);
  // At 104.17 samples per bit, 37 is less than a bit, 500 ends inside a frame, 1041 is about one
  // frame of ten bits, and the last size takes everything at once.
  for (size_t blockSize : {size_t{37}, size_t{500}, size_t{1041}, capture.Samples.size()}) {
    QStringList log = SerialLogOf(SerialConfig(9600), capture, blockSize);
    ASSERT_EQ(log.size(), 4) << blockSize << "\n" << log.join('\n').toStdString();
    // The synchronisation entry is dropped to leave the frames, each of which must appear once
    // although frames are written after every block.
    log.removeFirst();
    EXPECT_EQ(log, (QStringList{"RX 0x41 A", "RX 0x42 B", "RX 0x43 C"})) << blockSize;
  }
}

TEST(SerialAnalyzerLineTest, FindsTheBitRateFromMoreThan25Crossings) {
  const TUartFormat format;
  // 0x55 crosses the mid level ten times per frame: two frames are too few, four enough.
  const QStringList few = SerialLogOf(SerialConfig(-1), GenerateUartCapture(SerialWords({0x55, 0x55}), format, 104.17));
  EXPECT_TRUE(few.isEmpty()) << few.join('\n').toStdString();
  const TUartCapture capture = GenerateUartCapture(SerialWords({0x55, 0x55, 0x55, 0x55, 0x31, 0x32}), format, 104.17);
  // A block of 2000 samples is shorter than two frames, so it has at most 20 crossings and the
  // search has to add them up over several blocks.
  const QStringList log = SerialLogOf(SerialConfig(-1), capture, 2000);
  ASSERT_FALSE(log.isEmpty());
  EXPECT_EQ(log[0], "RX Bit rate found: 9600");
  // Only the presence of these frames is checked, as the number of 0x55 frames logged after the
  // search is left open.
  EXPECT_TRUE(log.contains("RX 0x31 1")) << log.join('\n').toStdString();
  EXPECT_TRUE(log.contains("RX 0x32 2")) << log.join('\n').toStdString();
}

TEST(SerialAnalyzerLineTest, SearchPositionsPass32Bits) {
  const TUartCapture capture = GenerateUartCapture(SerialWords({0x55, 0x55, 0x55, 0x55, 0x31}), {}, 104.17);
  const std::vector<double> volts = SerialVolts(capture, TSerialAnalyzerSignalType::stNormal);
  TSerialAnalyzerLine line(SerialConfig(-1));
  QStringList log;
  // The mid level is fixed because the first block, 10 samples or about a tenth of a bit, is too
  // short to show both voltages.
  line.Config.AutoMidLevel = false;
  // This short block starts the search. Its counters can then be moved without a new start
  // resetting them.
  line.DecodeBlock(volts.data(), 10, kSerialTestRate, false, "RX", log);
  // As after two seconds of a search at 1 GS/s.
  line.Init.Count = line.Init.Offset = (int64_t{1} << 31) - 2000;
  // Continuing keeps the moved counters, which pass 2^31 after 2000 more samples, while the
  // crossings are still being collected.
  line.DecodeBlock(volts.data() + 10, static_cast<int64_t>(volts.size() - 10), kSerialTestRate, true, "RX", log);
  ASSERT_FALSE(log.isEmpty());
  EXPECT_EQ(log[0], "RX Bit rate found: 9600");
}

TEST(SerialAnalyzerLineTest, ABitRateTooHighIsLoggedForEveryBlock) {
  // The capture has 10 samples per bit, but its content does not matter: 1000000 baud at 1 MS/s
  // leaves one sample per bit, which is refused.
  const TUartCapture capture = GenerateUartCapture(SerialWords({0x41}), {}, 10);
  const QStringList log = SerialLogOf(SerialConfig(1000000), capture, 100);
  // Rounds up to count a partial last block: 250 samples give (250 + 99) / 100 = 3 blocks.
  const auto blocks = static_cast<qsizetype>((capture.Samples.size() + 99) / 100);
  EXPECT_EQ(log, QStringList(blocks, "RX Bit rate too high for the sample rate"));
}

TEST(SerialAnalyzerLineTest, OnlyBitRatesOfOneOrMoreAreSet) {
  struct TBitRateText {
    const char* text;
    int32_t bitRate;
  };
  for (const TBitRateText& c : {TBitRateText{"9600", 9600}, TBitRateText{" 1 ", 1}, TBitRateText{"0", -1},
                                TBitRateText{"-5", -1}, TBitRateText{"Automatic", -1}, TBitRateText{"", -1}})
    EXPECT_EQ(SerialBitRateFromText(c.text), c.bitRate) << c.text;
  // A bit rate of 0 searches like an automatic one instead of sampling every bit at infinity.
  const TUartCapture capture = GenerateUartCapture(SerialWords({0x55, 0x55, 0x55, 0x55, 0x31}), {}, 104.17);
  // The 0 goes straight into the configuration, past the text conversion that would have made it
  // -1, so the decoder itself has to handle it.
  const QStringList log = SerialLogOf(SerialConfig(0), capture);
  ASSERT_FALSE(log.isEmpty());
  EXPECT_EQ(log[0], "RX Bit rate found: 9600");
}

TEST(SerialAnalyzerLineTest, LogsFrameErrorsOnceSynchronised) {
  struct TFrameErrorCase {
    const char* name;
    TUartFormat format;
    uint8_t parity;
    uint8_t stopBits;
    const char* expected;
  };
  // Each row pairs the generator's parity with the number the settings use for it: odd 1, even 2,
  // mark 3, space 4. If the two disagreed, the correct frames would fail as well.
  const TFrameErrorCase cases[] = {
      {"mark parity", {.Parity = TUartParity::Mark}, 3, 1, "RX 0x42 B Parity error"},
      {"space parity", {.Parity = TUartParity::Space}, 4, 1, "RX 0x42 B Parity error"},
      {"odd parity", {.Parity = TUartParity::Odd}, 1, 1, "RX 0x42 B Parity error"},
      {"even parity, two stop bits", {.Parity = TUartParity::Even, .StopBits = 2}, 2, 2, "RX 0x42 B Parity error"},
  };
  for (const TFrameErrorCase& c : cases) {
    // The faulty word stands in the middle: the first must be valid for the line to synchronise,
    // and the third shows that decoding goes on after an error. 0x42 has two set bits, so odd
    // parity sends 1 and the wrong bit is 0.
    std::vector<TUartEvent> events = SerialWords({0x41, 0x42, 0x43});
    events[1].WrongParity = true;
    const QStringList log = SerialLogOf(SerialConfig(9600, c.parity, c.stopBits),
                                        GenerateUartCapture(events, c.format, kSerialTestRate / 9600));
    EXPECT_EQ(log.mid(1), (QStringList{"RX 0x41 A", c.expected, "RX 0x43 C"})) << c.name;
  }
}

// Volts of hand-made frames of 100 samples per bit, bits listed from the start bit on.
std::vector<double> SerialBitVolts(const std::vector<std::vector<int>>& frames) {
  // Three bit times of mark come first, so that the first start bit begins with an edge.
  std::vector<double> volts(300, -5.0);
  for (const auto& bits : frames) {
    for (int bit : bits) volts.insert(volts.end(), 100, bit ? -5.0 : 5.0);
    // The line returns to mark after each frame. Without this, a frame ending in 0 would run into
    // the next start bit with no edge between them.
    volts.insert(volts.end(), 300, -5.0);
  }
  return volts;
}

TEST(SerialAnalyzerLineTest, ChecksStartAndStopBits) {
  // Five data bits, no parity and two stop bits make eight bits with the start bit, the length of
  // each row below.
  TSerialAnalyzerSettings1 config = SerialConfig(10000, 0, 2, 5);
  TSerialAnalyzerFrame frame;
  struct TStopBitsCase {
    std::vector<int> bits;
    TSerialFrameCheck check;
  };
  const TStopBitsCase cases[] = {
      {{0, 1, 0, 1, 0, 1, 1, 1}, TSerialFrameCheck::Valid},
      {{0, 1, 0, 1, 0, 1, 0, 1}, TSerialFrameCheck::Valid},  // only the second stop bit is set
      {{0, 1, 0, 1, 0, 1, 0, 0}, TSerialFrameCheck::StopBitError},
      {{1, 1, 0, 1, 0, 1, 1, 1}, TSerialFrameCheck::StartBitError},
  };
  for (const TStopBitsCase& c : cases) {
    // The frame object is shared by the cases, and AddBit appends to what it already holds.
    frame.Clear();
    for (int bit : c.bits) frame.AddBit(bit);
    EXPECT_EQ(ValidateSerialFrame(frame, config), c.check);
  }
  // A synchronised line logs a frame whose stop bits are both 0 with the stop-bit error.
  config.StopBits = 1;
  // One stop bit fewer changes the derived length, which has to be renewed before the line takes
  // the configuration.
  config.RecomputeLength();
  TSerialAnalyzerLine line(config);
  // Data bits come lowest first: 1,0,0,0,0 is 0x01 and 1,1,0,0,0 is 0x03. The first frame is valid
  // and synchronises the line; the second ends in a 0 where the stop bit belongs.
  const QStringList errors = DecodeSerialLog(line, SerialBitVolts({{0, 1, 0, 0, 0, 0, 1}, {0, 1, 1, 0, 0, 0, 0}}));
  EXPECT_EQ(errors.mid(1), (QStringList{"RX 0x01 \x01", "RX 0x03 \x03 Stop bit error"}));
}

TEST(SerialAnalyzerLineTest, FramesHoldAtMost16Bits) {
  TSerialAnalyzerFrame frame;
  // Four bits more than a frame can hold: the surplus is dropped, and reading past the end gives
  // 0.
  for (int i = 0; i < 20; ++i) frame.AddBit(true);
  EXPECT_EQ(frame.BitCount(), 16);
  EXPECT_EQ(frame.GetBit(16), 0);
  // Asking for more than 8 data bits yields 0, not a shortened value, even though 16 set bits are
  // stored.
  EXPECT_EQ(frame.GetData(9), 0);
  EXPECT_EQ(frame.GetData(8), 0xFF);
}

TEST(SerialAnalyzerLineTest, FollowsTheMidLevelOverContinuingBlocks) {
  // The line swings between 1 V and 3 V: the first block's mid level of 2 V holds on.
  const TUartCapture capture = GenerateUartCapture(SerialWords({0x41, 0x42}), {}, 100);
  std::vector<double> volts;
  // Both voltages are positive, so a mid level of 0 V would never be crossed and no frame could be
  // found.
  for (uint8_t mark : capture.Samples) volts.push_back(mark ? 1.0 : 3.0);
  TSerialAnalyzerLine line(SerialConfig(10000));
  // A block is 7 bits long, less than a frame, so the level found in the first block is needed to
  // finish frames in later ones.
  const QStringList log = DecodeSerialLog(line, volts, 700);
  EXPECT_DOUBLE_EQ(line.Config.MidLevel, 2.0);
  EXPECT_EQ(log.mid(1), (QStringList{"RX 0x41 A", "RX 0x42 B"}));
}

TEST(SerialAnalyzerLineTest, MergesTheFramesOfTwoLinesByTime) {
  const TUartCapture first = GenerateUartCapture(SerialWords({0x41, 0x43}, 10), {}, 100);
  const TUartCapture second = GenerateUartCapture(SerialWords({0x42, 0x44}, 10), {}, 100);
  std::vector<double> a = SerialVolts(first, TSerialAnalyzerSignalType::stNormal);
  std::vector<double> b = SerialVolts(second, TSerialAnalyzerSignalType::stNormal);
  // Words on one line start 2000 samples apart, 10 bits of gap and 10 of frame. The shift puts
  // 0x42 1100 samples after 0x41 and 900 before 0x43.
  b.insert(b.begin(), 1100, -5.0);  // 0x42 starts between 0x41 and 0x43
  // Idle volts are added at the end so that both lines cover the same time.
  a.resize(b.size(), -5.0);
  TSerialAnalyzerLine one(SerialConfig(10000)), two(SerialConfig(10000)), same(SerialConfig(10000));
  QStringList log;
  one.DecodeBlock(a.data(), static_cast<int64_t>(a.size()), kSerialTestRate, false, "A", log);
  two.DecodeBlock(b.data(), static_cast<int64_t>(b.size()), kSerialTestRate, false, "B", log);
  same.DecodeBlock(a.data(), static_cast<int64_t>(a.size()), kSerialTestRate, false, "C", log);
  // Removes what decoding itself logged, leaving only the merged frames to compare.
  log.clear();
  // The later line is passed first to show that time decides the order. Frames starting together
  // keep the order of the list, here A before C. Names belong to lines by position.
  WriteSerialFrames({&two, &one, &same}, {"B", "A", "C"}, log);
  EXPECT_EQ(log, (QStringList{"A 0x41 A", "C 0x41 A", "B 0x42 B", "A 0x43 C", "C 0x43 C", "B 0x44 D"}));
}

TEST(SerialAnalyzerLineTest, StoredSettingsTakeTheDefaultOfEveryBadField) {
  TSerialAnalyzerSettings1 set = SerialConfig(19200, 2, 2, 7, TSerialAnalyzerSignalType::stInverted);
  set.MidLevel = 1.65;
  set.AutoMidLevel = false;
  const TSerialAnalyzerSettings1 back = SerialAnalyzerSettingsFromBytes(SerialAnalyzerSettingsBytes(set));
  EXPECT_EQ(SerialAnalyzerSettingsBytes(back), SerialAnalyzerSettingsBytes(set));
  // Seven data bits, one parity bit and two stop bits; the start bit is not counted.
  EXPECT_EQ(back.Length, 7 + 1 + 2);

  const TSerialAnalyzerSettings1 defaults;
  struct TBadField {
    int offset;
    uint8_t value;
  };
  for (const TBadField& c : {TBadField{0, 0}, TBadField{4, 4}, TBadField{4, 9}, TBadField{5, 5}, TBadField{6, 0},
                             TBadField{6, 3}, TBadField{7, 100}, TBadField{8, 2}, TBadField{16, 0x7F}}) {
    // Every case starts from a fresh copy with one bad field, so a default can only come from that
    // field.
    QByteArray bytes = SerialAnalyzerSettingsBytes(set);
    if (c.offset == 16) bytes[15] = char(0xF0);  // with 0x7F at 16: a NaN
    // The bit rate takes four bytes, and the low byte of 19200 (0x4B00) is already 0, so the other
    // three must be cleared to store a rate of 0.
    if (c.offset == 0) bytes[1] = bytes[2] = bytes[3] = 0;
    bytes[c.offset] = static_cast<char>(c.value);
    const TSerialAnalyzerSettings1 field = SerialAnalyzerSettingsFromBytes(bytes);
    switch (c.offset) {
      case 0: EXPECT_EQ(field.BitRate, defaults.BitRate); break;
      case 4: EXPECT_EQ(field.DataBits, defaults.DataBits); break;
      case 5: EXPECT_EQ(field.Parity, defaults.Parity); break;
      case 6: EXPECT_EQ(field.StopBits, defaults.StopBits); break;
      // The stored length of 100 is not taken over but worked out again from the other fields.
      case 7: EXPECT_EQ(field.Length, 7 + 1 + 2); break;
      case 8: EXPECT_EQ(field.SignalType, defaults.SignalType); break;
      case 16: EXPECT_EQ(field.MidLevel, defaults.MidLevel); break;
      default: break;
    }
  }
  // Five bytes are too few for a record, so the defaults apply as a whole.
  EXPECT_EQ(SerialAnalyzerSettingsBytes(SerialAnalyzerSettingsFromBytes(QByteArray(5, 'x'))),
            SerialAnalyzerSettingsBytes(defaults));
}

}  // namespace
