// SPDX-License-Identifier: GPL-3.0-or-later
// The QV5 generator's waveform engine over a simulated QV5 board.
#include <gtest/gtest.h>

#include <cmath>
#include <atomic>
#include <chrono>
#include <limits>
#include <thread>

#include "drivers/qv5/qv5_waveform.h"
#include "drivers/tests/qv5_generator_fixture.h"

namespace korvex::hw::usb_testing {
namespace {

// These tests drive a QV5 generator object on a simulated board and judge it by what the board
// received. A test marks the command count, calls the generator, then looks at the register
// writes, I2C transfers or uploaded samples that came after the mark, so the mark has to be taken
// just before the call under test. Failures, queued register values and board options act on later
// commands and are therefore set up before the call that meets them. The waveform builder is also
// called directly, without a board, and the last two groups cover the burst event and locking
// between threads.
constexpr uint16_t kRegisterControl = 71;

// Three extra chunks lower the limits read at construction: 100 MHz for the sample clock, 20 MHz
// for the signal and 1000000 samples of memory.
TEST_F(Qv5GeneratorTest, ConstructionClearsRegistersAndLowersTheLimits) {
  // The mark precedes createGenerator because the writes to registers 87 and 89 come from the
  // construction itself.
  const uint64_t before = commandCount();
  std::vector<Bytes> chunks = qv5GeneratorChunks();
  chunks.push_back(riffChunk("ESFM", f64(100e6)));
  chunks.push_back(riffChunk("ESIF", f64(20e6)));
  chunks.push_back(riffChunk("EDLM", u32(1000000)));
  createGenerator(qv5GeneratorTree(chunks));
  EXPECT_EQ(lastRegister(before, 87), 0u);
  EXPECT_EQ(lastRegister(before, 89), 0u);
  const GeneratorInfo& info = generator->getInfo();
  EXPECT_DOUBLE_EQ(info.frequencyMax[kFrequencyModeSample][kSignalNoise], 100e6);
  EXPECT_DOUBLE_EQ(info.frequencyMax[kFrequencyModeSample][kSignalArbitrary], 100e6);
  EXPECT_DOUBLE_EQ(info.frequencyMax[kFrequencyModeSignal][kSignalSine], 20e6);
  // The pulse limit is 10 MHz although the chunk allows 20 MHz, so the chunk's value is not simply
  // copied to every signal type.
  EXPECT_DOUBLE_EQ(info.frequencyMax[kFrequencyModeSignal][kSignalPulse], 10e6);
  EXPECT_EQ(info.dataLengthMax, 1000000u);
  EXPECT_EQ(generator->getDeviceInfo().name, "Tavrin QV5");
}

// Each row is started twice, without and with a trigger input. An enabled input adds 0x20 to the
// control byte in modes 0, 1 and 8 to 11 (0x80 becomes 0xA0), while modes 2 to 7 keep 0x80 and
// differ by the gate code. Mode 1 with a burst count of 0 starts exactly like mode 0.
TEST_F(Qv5GeneratorTest, StartTableByModeAndInputs) {
  createGenerator();
  struct Case {
    int32_t mode;
    uint64_t burstCount;
    uint8_t gate;
    uint8_t control;
    uint8_t controlWithInput;
    std::optional<uint64_t> samplesRegister;
  };
  const Case cases[] = {
      {0, 0, 0, 0x80, 0xA0, {}},
      {1, 70000, 0, 0xC0, 0xE0, {}},
      {1, 0, 0, 0x80, 0xA0, {}},
      {2, 0, 5, 0x80, 0x80, {}},
      {3, 0, 1, 0x80, 0x80, {}},
      {4, 0, 4, 0x80, 0x80, {}},
      {5, 0, 6, 0x80, 0x80, {}},
      {6, 0, 2, 0x80, 0x80, {}},
      {7, 0, 3, 0x80, 0x80, {}},
      {8, 0, 0, 0x84, 0xA4, 998},
      {9, 0, 0, 0x8C, 0xAC, 998},
      // Nothing in the memory yet: the segment length saturates at 0.
      {10, 0, 0, 0x84, 0xA4, 0},
      {11, 0, 0, 0x8C, 0xAC, 0},
  };
  for (const Case& c : cases)
    for (bool input : {false, true}) {
      SCOPED_TRACE(::testing::Message() << c.mode << " " << input);
      GeneratorSettings settings = qv5Sine();
      settings.mode = c.mode;
      settings.burstCount = c.burstCount;
      // Modes 8 and 9 write this count less two to register 113: 1000 gives 998.
      settings.burstSampleCount = 1000;
      settings.burstSegmentCount = 4;
      // Input index 1 shows up as bit 1, hence the value 2 expected in registers 88 and 90.
      settings.triggerInputs[1] = {input, 0};
      const uint64_t before = commandCount();
      generator->start(settings);
      const auto writes = registerWrites(before);
      // The lines below index from the end of the list, so a shorter list has to stop the test
      // here.
      ASSERT_GE(writes.size(), 4u);
      EXPECT_EQ(writes[writes.size() - 2].address, 117);
      EXPECT_EQ(writes[writes.size() - 2].data[0], c.gate);
      // The control byte must be the last write: it starts the engine, so the gate and the counts
      // have to be in place before it.
      EXPECT_EQ(writes.back().address, kRegisterControl);
      EXPECT_EQ(writes.back().data[0], input ? c.controlWithInput : c.control);
      EXPECT_EQ(lastRegister(before, 88), input ? 2u : 0u);
      EXPECT_EQ(lastRegister(before, 90), input ? 2u : 0u);
      EXPECT_EQ(lastRegister(before, 113), c.samplesRegister);
      const bool burst = c.mode == 1 && c.burstCount != 0;
      // 70000 does not fit in 16 bits. Register 85 gets the low half, 4464, and register 121 the
      // high half, 1. Outside a counted burst neither register is written.
      EXPECT_EQ(lastRegister(before, 85), burst ? std::optional<uint64_t>(70000 & 0xFFFF) : std::nullopt);
      EXPECT_EQ(lastRegister(before, 121), burst ? std::optional<uint64_t>(1) : std::nullopt);
      const auto arming = commandsWithCode(before, 0x41);
      // The burst event is armed by command 0x41, and only for a counted burst that has no trigger
      // input.
      EXPECT_EQ(arming.size(), burst && !input ? 1u : 0u);
      generator->stop(settings);
      // Only an armed burst event is switched off again.
      const auto all = commandsWithCode(before, 0x41);
      EXPECT_EQ(all.size(), burst && !input ? 2u : 0u);
      if (all.size() == 2) {
        // The byte after the command code is 0 when the event is switched off.
        EXPECT_EQ(all[1][1], 0);
      }
    }
}

// One run lets the board report idle on the third read, the other never does. A stop must return
// in both cases, after three and after ten reads.
TEST_F(Qv5GeneratorTest, StopPollsTenTimesAtMost) {
  createGenerator();
  for (uint32_t reads : {3u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(reads);
    korvex_usb_sim_controller_option(kPath, KORVEX_USB_SIM_OPTION_QV5_STOP_READS, reads);
    const uint64_t before = commandCount();
    generator->stop(qv5Sine());
    size_t polls = 0;
    // A read command carries the register address high byte first in bytes 1 and 2. The comparison
    // adds 1 for each read of register 18.
    for (const Bytes& block : commandsWithCode(before, 0x11)) polls += (block[1] << 8 | block[2]) == 18;
    EXPECT_EQ(polls, reads == 3 ? 3u : 10u);
    // The wait lies between two polls and not after the last one: three polls give two waits of 10
    // ms, ten polls give nine.
    EXPECT_EQ(takeSleeps(), std::vector<int64_t>(polls - 1, 10));
    const auto writes = registerWrites(before);
    ASSERT_EQ(writes.size(), 2u);
    // The stop writes 0 and then 1; the same pair opens a clock change and a restore during a run.
    EXPECT_EQ(writes[0].data[0], 0);
    EXPECT_EQ(writes[1].data[0], 1);
  }
}

// Values 0, 1 and 2 have a status of their own. The unknown value 7 and a refused read both end as
// status 4, so a failing board does not raise here.
TEST_F(Qv5GeneratorTest, StatusFromRegister18) {
  createGenerator();
  const std::pair<uint8_t, uint32_t> cases[] = {{0, 3}, {1, 1}, {2, 0}, {7, 4}};
  for (const auto& [value, status] : cases) {
    // The value is queued for the next read of register 18, so every loop pass needs exactly one
    // getStatus call.
    korvex_usb_sim_controller_register_queue(kPath, 18, &value, 1);
    EXPECT_EQ(generator->getStatus(), status) << int(value);
  }
  korvex_usb_sim_controller_fail(kPath, 0x11, 1, 1);
  EXPECT_EQ(generator->getStatus(), 4u);
}

// The three outputs share register 89, so the steps build on each other and their order matters.
// Output 0x300300 adds 0x40, output 0x300100 adds 0x03 to make 0x43, and output 0x300200 adds 0x08
// to make 0x4B. A change must leave the fields of the other two outputs alone. An empty
// expectation means no write at all, as for a repeated setting or an unknown id.
TEST_F(Qv5GeneratorTest, TriggerOutputFieldsAndManualPulse) {
  createGenerator();
  struct Step {
    int32_t id;
    TriggerOutputSettings state;
    std::optional<uint64_t> written;
  };
  const Step steps[] = {
      {0x300300, {true, 5}, 0x40}, {0x300100, {true, 2}, 0x43}, {0x300100, {true, 2}, {}},
      {0x300200, {true, 1}, 0x4B}, {0x300200, {true, 3}, 0x43}, {0x300300, {false, 5}, 0x03},
      {0x300300, {true, 0}, 0x13}, {0x123456, {true, 0}, {}},
  };
  for (const Step& s : steps) {
    const uint64_t before = commandCount();
    generator->setTriggerOutput(s.id, s.state);
    EXPECT_EQ(lastRegister(before, 89), s.written) << std::hex << s.id << " " << s.state.event;
  }
  uint64_t before = commandCount();
  EXPECT_TRUE(generator->triggerOutputManual(0x300300));
  const auto writes = registerWrites(before);
  // A manual pulse is two writes, 1 and then 0; without the second the output would stay active.
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[0].address, 124);
  EXPECT_EQ(writes[0].data[0], 1);
  EXPECT_EQ(writes[1].data[0], 0);
  EXPECT_FALSE(generator->triggerOutputManual(0x300100));
  EXPECT_FALSE(generator->triggerOutputManual(0x300200));
  // A refused write is reported by the return value here, whereas start raises on the same
  // failure.
  korvex_usb_sim_controller_fail(kPath, 0x12, 1, 1);
  EXPECT_FALSE(generator->triggerOutputManual(0x300300));
}

// A clock change is four transfers to I2C address 0x70: one block of 23 bytes, then three writes
// to its register 0x3F. Their order is part of the expectation.
TEST_F(Qv5GeneratorTest, ClockBlockAndFrequencyOrder) {
  createGenerator();
  uint64_t before = commandCount();
  generator->setClock(100e6);
  auto clock = i2cWrites(before, 0x70);
  ASSERT_EQ(clock.size(), 4u);
  // Bytes 8 to 14 depend on the division. 100 MHz from 240 MHz needs a ratio of 2.4 and gives 0,
  // 0, 0, 0x6F, 0xFF, 0xFF, 0xFE, while the undivided clock below leaves all seven at 0.
  const Bytes block = {0x98, 0xFD, 0xFF, 0xFF, 0xBF, 0,    0,    0,    0, 0, 0, 0x6F,
                       0xFF, 0xFF, 0xFE, 0x80, 0xF3, 0xFF, 0x3F, 0x06, 0, 0, 0};
  EXPECT_EQ(clock[0], block);
  EXPECT_EQ(clock[1], (Bytes{0x3F, 0x10}));
  EXPECT_EQ(clock[2], (Bytes{0x3F, 0x00}));
  EXPECT_EQ(clock[3], (Bytes{0x3F, 0x60}));

  // A 1 kHz sine plays 240000 samples at the undivided 240 MHz clock.
  GeneratorSettings sine = qv5Sine();
  // Uploading the table first keeps its register writes out of the count below. Otherwise
  // setFrequency would have to build the table and more than three writes would appear.
  generator->setSignalType(sine);
  before = commandCount();
  generator->setFrequency(sine);
  clock = i2cWrites(before, 0x70);
  ASSERT_EQ(clock.size(), 4u);
  EXPECT_EQ(Bytes(clock[0].begin() + 8, clock[0].begin() + 15), Bytes(7, 0));
  const auto writes = registerWrites(before);
  ASSERT_EQ(writes.size(), 3u);
  EXPECT_EQ(writes[0].address, kRegisterControl);
  EXPECT_EQ(writes[0].data[0], 0);
  EXPECT_EQ(writes[1].data[0], 1);
  EXPECT_EQ(writes[2].address, 73);
  EXPECT_EQ(lastRegister(before, 73), 0u);
}

// The uploaded total is the smallest multiple of both the table length and 4 that reaches 1024.
// Length 3 repeats in steps of 12 and ends at 1032, 514 needs two copies for 1028, and the odd
// 1001 needs four for 4004.
TEST_F(Qv5GeneratorTest, UploadRepeatsShortTablesInGroupsOfFour) {
  createGenerator();
  const std::pair<uint64_t, uint64_t> cases[] = {{3, 1032},    {6, 1032},    {8, 1024},
                                                 {1024, 1024}, {1001, 4004}, {514, 1028}};
  for (const auto& [count, total] : cases) {
    SCOPED_TRACE(count);
    std::vector<uint16_t> samples(count);
    // The values differ at every index of a table, so a copy that starts at the wrong place is
    // noticed.
    for (size_t i = 0; i < count; ++i) samples[i] = static_cast<uint16_t>(i * 7 + 1);
    const size_t from = uploadedBytes();
    const uint64_t before = commandCount();
    generator->uploadWaveform(samples.data(), count);
    const std::vector<uint16_t> memory = uploaded(from);
    ASSERT_EQ(memory.size(), total);
    // The step of 97 shares no factor with the lengths, so the checks fall on changing positions
    // of the table.
    for (size_t i = 0; i < total; i += 97) EXPECT_EQ(memory[i], samples[i % count]) << i;
    EXPECT_EQ(lastRegister(before, 77), total);
    // Register 77 takes the total with its repeats, register 81 the last index of the single
    // table.
    EXPECT_EQ(lastRegister(before, 81), count - 1);
    const auto writes = registerWrites(before);
    EXPECT_EQ(writes[0].data[0], 1);
    EXPECT_EQ(writes[1].data[0], 0x82);
    EXPECT_EQ(writes[2].data[0], 0);
  }
}

// An odd length above a quarter of the memory would be repeated four times past its end.
TEST_F(Qv5GeneratorTest, ARepeatedTableBeyondTheMemoryRaisesAndWritesNothing) {
  std::vector<Bytes> chunks = qv5GeneratorChunks();
  // With a memory of 2000 samples the table of 1001 would fit once, but its four copies need 4004.
  chunks.push_back(riffChunk("EDLM", u32(2000)));
  createGenerator(qv5GeneratorTree(chunks));
  const std::vector<uint16_t> samples(1001, 0x8000);
  const uint64_t before = commandCount();
  EXPECT_THROW(generator->uploadWaveform(samples.data(), samples.size()), std::length_error);
  // The length is checked before the first command, so whatever the board already holds stays as
  // it was.
  EXPECT_TRUE(commandsSince(before).empty());
}

// The size argument goes in as the room in the output and may be changed by the call, so it is set
// again before each request.
TEST_F(Qv5GeneratorTest, ServiceCodes) {
  createGenerator();
  double value = 0;
  uint32_t size = 8;
  const double input = 2.5;
  EXPECT_EQ(generator->objectIo(0x1030009, &input, 8, &value, &size), kIoDone);
  // The request answers with the value it took, not the one it was given: 2.5 comes back as 2, and
  // the next code reads the same 2.
  EXPECT_EQ(value, 2);
  size = 8;
  EXPECT_EQ(generator->objectIo(0x1030008, nullptr, 0, &value, &size), kIoDone);
  EXPECT_EQ(value, 2);
  size = 8;
  EXPECT_EQ(generator->objectIo(0x103000A, nullptr, 0, &value, &size), kIoDone);
  EXPECT_EQ(value, 12.6);
  double corners[3] = {1, 1, 1};
  size = 24;
  EXPECT_EQ(generator->objectIo(0x1030007, nullptr, 0, corners, &size), kIoDone);
  EXPECT_EQ(corners[0], 0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    uint32_t code;
    const void* input;
    uint32_t inputSize;
    uint32_t outputSize;
    uint32_t result;
  };
  // Every code meets a wrong input and a wrong output size. The codes that only read refuse an
  // input, and the one that sets the factor refuses a missing, short or NaN input.
  const Case cases[] = {
      {0x1030007, &input, 8, 24, kIoBadArguments}, {0x1030007, nullptr, 0, 16, kIoBadOutput},
      {0x1030008, &input, 8, 8, kIoBadArguments},  {0x1030008, nullptr, 0, 4, kIoBadOutput},
      {0x1030009, nullptr, 0, 8, kIoBadArguments}, {0x1030009, &input, 4, 8, kIoBadArguments},
      {0x1030009, &nan, 8, 8, kIoBadArguments},    {0x1030009, &input, 8, 7, kIoBadOutput},
      {0x103000A, &input, 8, 8, kIoBadArguments},  {0x103000A, nullptr, 0, 0, kIoBadOutput},
  };
  for (const Case& c : cases) {
    double out[3] = {};
    uint32_t outSize = c.outputSize;
    EXPECT_EQ(generator->objectIo(c.code, c.input, c.inputSize, out, &outSize), c.result) << std::hex << c.code;
  }
  // The refused requests left the factor alone; a stored NaN would show up here.
  EXPECT_DOUBLE_EQ(generator->loadFactor(), 2);
}

// The low two bits are cleared on the way to the board, so the peak 65535 arrives as 65532.
// Arbitrary data played as given is the exception and keeps 1, 2, 3 and 0xFFFF, while resampled
// arbitrary data is masked like the computed shapes.
TEST_F(Qv5GeneratorTest, TablesUploadedWithTheirLowBitsCleared) {
  createGenerator();
  struct Case {
    const char* what;
    GeneratorSettings settings;
    std::vector<uint16_t> head;
  };
  GeneratorSettings shortSine = qv5Sine(40e6);  // 6 samples per period
  GeneratorSettings longSine = qv5Sine(30e6);   // 8
  GeneratorSettings rotated = longSine;
  // A quarter of the eight-sample period is two samples, so the table starts at entry 2 of the
  // long sine, its peak.
  rotated.phase = 0.25;
  // The overshoot is present at 20 kHz with amplitude 5. The two copies below change one setting
  // each, and either change alone gives a flat top.
  GeneratorSettings square = qv5Sine(20000, 5);
  square.signalType = kSignalSquare;
  GeneratorSettings squareAt10k = square;
  squareAt10k.frequency[0] = 10000;
  GeneratorSettings squareAt11V = square;
  squareAt11V.amplitude = 11;
  GeneratorSettings arbitrary = qv5Sine(1e6);
  arbitrary.signalType = kSignalArbitrary;
  arbitrary.dataLength = 4;
  for (uint16_t v : {1, 2, 3, 0xFFFF}) putLe(arbitrary.data, arbitrary.data.size(), v, 2);
  GeneratorSettings resampled = arbitrary;
  resampled.frequency[0] = 100e6;  // two samples per period
  // The settings were copied with their data, so the old four values must go before new ones are
  // appended.
  resampled.data.clear();
  for (uint16_t v : {0x1001, 0x2002, 0x3003, 0x4004}) putLe(resampled.data, resampled.data.size(), v, 2);
  GeneratorSettings dc = qv5Sine();
  dc.signalType = kSignalDc;
  const Case cases[] = {
      {"short sine at its peak", shortSine, {65532, 49152, 16384, 0, 16384, 49152}},
      {"long sine at its zero crossing", longSine, {32768, 55936, 65532, 55936, 32768, 9596, 0, 9596}},
      {"rotated a quarter", rotated, {65532, 55936, 32768}},
      {"square with overshoot", square, {65532, 62256, 62256}},
      {"square at 10 kHz", squareAt10k, {65532, 65532}},
      {"square at 11 V", squareAt11V, {65532, 65532}},
      {"arbitrary unmasked", arbitrary, {1, 2, 3, 0xFFFF, 1}},
      {"arbitrary resampled", resampled, {0x1000, 0x3000, 0x1000}},
      {"dc", dc, {0x8000, 0x8000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case reads the memory from its own starting offset, because uploads accumulate in the
    // simulated board.
    const size_t from = uploadedBytes();
    generator->setSignalType(c.settings);
    const std::vector<uint16_t> memory = uploaded(from);
    ASSERT_GE(memory.size(), c.head.size());
    EXPECT_EQ(std::vector<uint16_t>(memory.begin(), memory.begin() + c.head.size()), c.head);
  }
}

// The builder returns full 16-bit values; the masking seen in the uploads happens after it.
TEST(Qv5WaveformTest, SquareOvershootOnBothEdges) {
  GeneratorSettings settings = qv5Sine(20000, 5);
  settings.signalType = kSignalSquare;
  QV5WaveShape shape;
  const std::vector<uint16_t> table = buildQV5Waveform(settings, 8, true, 0, shape);
  // The first sample of each half overshoots. The high level lies 0.05 of 65535 below the top, at
  // 62258, and the low spike lies 0.045 of it, about 2949, below 3278, at 329.
  EXPECT_EQ(table, (std::vector<uint16_t>{65535, 62258, 62258, 62258, 329, 3278, 3278, 3278}));
  EXPECT_EQ(shape.overshootHigh, 0.05);
  EXPECT_EQ(shape.overshootLow, 0.045);
  settings.signalType = kSignalSine;
  // Five samples follow a cosine from its peak, at steps of 72 degrees.
  EXPECT_EQ(buildQV5Waveform(settings, 5, false, 0, shape), (std::vector<uint16_t>{65535, 42894, 6259, 6259, 42894}));
}

// At 1 MHz a table of 240 samples has 240 samples per microsecond, so the width of 0.5 us becomes
// 120 samples.
TEST(Qv5WaveformTest, PulseRampsWithShortEdgesReduced) {
  GeneratorSettings pulse = qv5Sine(1e6);
  pulse.signalType = kSignalPulse;
  pulse.width = 0.5e-6;
  pulse.leadingEdgeTime = 20e-9;  // 16 ns after the reduction: 4.8 samples
  pulse.trailingEdgeTime = 100e-9;
  QV5WaveShape shape;
  const std::vector<uint16_t> table = buildQV5Waveform(pulse, 240, false, 8e-9, shape);
  EXPECT_EQ(shape.pulseHighSamples, 120u);
  // The rise of 32767 over 4.8 samples is about 6827 per sample: 39594, 46421, 53247, 60074, and
  // the fifth is held at 65535 instead of running over.
  EXPECT_EQ(std::vector<uint16_t>(table.begin(), table.begin() + 5),
            (std::vector<uint16_t>{39594, 46421, 53247, 60074, 65535}));
  EXPECT_EQ(table[106], 65535);
  EXPECT_EQ(table[107], 65535);
  // The fall runs from sample 107 to 137, 30 steps of about 1092, so one step before the end the
  // value is 33860. Those 30 samples are 125 ns, of which the edge time of 100 ns is 80 %.
  EXPECT_EQ(table[136], 33860);
  EXPECT_EQ(table[137], 32768);
  EXPECT_EQ(table[239], 32768);
}

// Edges longer than the period, or a top shorter than the falling edge, stay inside the table.
TEST(Qv5WaveformTest, PulseRampsStayInsideTheTable) {
  GeneratorSettings pulse = qv5Sine(1e6);
  pulse.signalType = kSignalPulse;
  const std::pair<double, double> edges[] = {{2e-6, 100e-9}, {20e-9, 2e-6}, {2e-6, 2e-6}};
  for (const auto& [leading, trailing] : edges) {
    pulse.width = 20e-9;
    pulse.leadingEdgeTime = leading;
    pulse.trailingEdgeTime = trailing;
    QV5WaveShape shape;
    const std::vector<uint16_t> table = buildQV5Waveform(pulse, 240, false, 8e-9, shape);
    ASSERT_EQ(table.size(), 240u);
    // 32768 is the resting level of this pulse. A ramp that ran past its end or wrapped around in
    // 16 bits would drop below it.
    for (uint16_t v : table) EXPECT_GE(v, 32768);
  }
}

// The three stages are output off, output on without a run, and a run in progress. They send
// nothing, the clock with one register write, and a full stop, clock and start.
TEST_F(Qv5GeneratorTest, RestoreClockFollowsTheOutputAndRun) {
  createGenerator();
  uint64_t before = commandCount();
  generator->restoreClock();
  EXPECT_TRUE(commandsSince(before).empty());

  GeneratorSettings sine = qv5Sine();
  sine.outputEnable = true;
  generator->setOutputOn(sine);
  before = commandCount();
  generator->restoreClock();
  EXPECT_EQ(i2cWrites(before, 0x70).size(), 4u);
  auto writes = registerWrites(before);
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].data[0], 1);

  generator->start(sine);
  before = commandCount();
  generator->restoreClock();
  writes = registerWrites(before);
  ASSERT_EQ(writes.size(), 3u);
  // 0 and 1 are the stop, 0x80 is the start byte of the continuous mode; the read commands checked
  // below belong to the wait for the engine to stop.
  EXPECT_EQ(writes[0].data[0], 0);
  EXPECT_EQ(writes[1].data[0], 1);
  EXPECT_EQ(writes[2].data[0], 0x80);
  EXPECT_FALSE(commandsWithCode(before, 0x11).empty());
}

// The table length by the sine's sample frequency disagrees with the one by
// its signal frequency, and a phase that never compares equal rebuilds every
// time: the two setters still call each other once.
TEST_F(Qv5GeneratorTest, FrequencyAndSignalTypeCallEachOtherOnce) {
  createGenerator();
  GeneratorSettings sine = qv5Sine();
  sine.frequencyMode = kFrequencyModeSample;
  // NaN compares unequal even to itself, so a check for unchanged settings can never end the calls
  // between the two setters.
  sine.phase = std::numeric_limits<double>::quiet_NaN();
  for (const bool fromFrequency : {false, true}) {
    SCOPED_TRACE(fromFrequency);
    const uint64_t before = commandCount();
    if (fromFrequency)
      generator->setFrequency(sine);
    else
      generator->setSignalType(sine);
    EXPECT_EQ(commandsWithCode(before, 0x09).size(), 1u);
    // Coming from the frequency the clock is programmed twice, coming from the signal type once,
    // at four transfers each. Endless calls would show as further groups of four.
    EXPECT_EQ(i2cWrites(before, 0x70).size(), fromFrequency ? 8u : 4u);
  }
}

// A refused arming command is tolerated and start returns normally, but a refused register write
// or I2C transfer raises.
TEST_F(Qv5GeneratorTest, RefusedWritesRaiseAndArmingFailureKeepsTheFlag) {
  createGenerator();
  GeneratorSettings burst = qv5Sine();
  burst.mode = 1;
  burst.burstCount = 3;
  korvex_usb_sim_controller_fail(kPath, 0x41, 1, 1);
  uint64_t before = commandCount();
  generator->start(burst);
  generator->stop(burst);
  // Never armed: the stop does not switch the event off.
  EXPECT_EQ(commandsWithCode(before, 0x41).size(), 1u);
  korvex_usb_sim_controller_fail(kPath, 0x12, 1, 1);
  EXPECT_ANY_THROW(generator->start(burst));
  korvex_usb_sim_controller_i2c_fail(kPath, 0x70, 1, 1);
  EXPECT_ANY_THROW(generator->setClock(1e6));
}

}  // namespace
}  // namespace korvex::hw::usb_testing

namespace korvex::hw::usb_testing {
namespace {

// The board reports the end of an armed burst on the event pipe: the run ends
// and the event is passed on once.
TEST_F(Qv5GeneratorTest, AnArmedBurstReportsItsEnd) {
  createGenerator();
  std::atomic<int> completed{0};
  // Declared after the counter, so it is destroyed before the counter that its handler captures by
  // reference.
  ScopedConnection connection(generator->eventSignal().connect([&](Event event, uint32_t) {
    if (event == Event::BurstCompleted) ++completed;
  }));
  korvex_usb_sim_controller_option(kPath, KORVEX_USB_SIM_OPTION_QV5_BURST_EVENT, 1);
  GeneratorSettings burst = qv5Sine();
  burst.mode = 1;
  burst.burstCount = 5;
  generator->start(burst);
  // Up to 2000 waits of a millisecond: a missing event fails the check below instead of hanging
  // the test.
  for (int i = 0; i < 2000 && completed == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(completed, 1);
  // No longer armed: the stop leaves the event alone.
  const uint64_t before = commandCount();
  generator->stop(burst);
  EXPECT_TRUE(commandsWithCode(before, 0x41).empty());
}

}  // namespace
}  // namespace korvex::hw::usb_testing

namespace korvex::hw::usb_testing {
namespace {

// These flags are shared by the stopping thread and the test thread, hence atomic. The first is
// set when the stop reaches its wait, the second lets it go on.
std::atomic<bool> stopEntered{false};
std::atomic<bool> stopReleased{false};

// The first wait of a stop holds until the test releases it.
void heldSleep(std::chrono::milliseconds) {
  // The exchange returns the old value, so the first caller sees false and waits below, and later
  // calls return at once without sleeping.
  if (stopEntered.exchange(true)) return;
  while (!stopReleased) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The oscilloscope's thread restores the clock only between the generator's
// own operations, so a stop in progress is never interleaved with it.
TEST_F(Qv5GeneratorTest, ClockRestoreWaitsForAStopInProgress) {
  createGenerator();
  GeneratorSettings sine = qv5Sine();
  sine.outputEnable = true;
  generator->setOutputOn(sine);
  generator->start(sine);
  // The board never reports idle, so the stop is sure to reach a wait between two polls.
  korvex_usb_sim_controller_option(kPath, KORVEX_USB_SIM_OPTION_QV5_STOP_READS, 0xFFFFFFFF);
  // The flags outlive the test, so they are reset before the hook that reads them is installed.
  stopEntered = false;
  stopReleased = false;
  setHardwareSleep(&heldSleep);
  std::thread stopping([&] { generator->stop(sine); });
  while (!stopEntered) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const uint64_t during = commandCount();
  std::thread restoring([&] { generator->restoreClock(); });
  // This gives the second thread time to try. An unlocked restore would send its commands now and
  // move the count.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(commandCount(), during);
  stopReleased = true;
  stopping.join();
  restoring.join();
  // The recording hook returns only after both threads have been joined, since either might still
  // be using the held one.
  setHardwareSleep(&recordSleep);
  // After the stop: no start byte, the engine stays idle.
  EXPECT_EQ(lastRegister(during, kRegisterControl), 1u);
  EXPECT_EQ(i2cWrites(during, 0x70).size(), 4u);
}

}  // namespace
}  // namespace korvex::hw::usb_testing
