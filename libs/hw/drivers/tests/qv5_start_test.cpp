// SPDX-License-Identifier: GPL-3.0-or-later
// The QV5 oscilloscope's start: clock state, front ends, ADC trims, trigger
// slots, lane routing, the start block, and stop and combine mode.
#include <gtest/gtest.h>

#include <cmath>

#include "drivers/tests/qv5_fixture.h"
#include "hardware/combi_detect_cmi_qv5.h"
#include "hardware/verifiers/qv5_verifier.h"

namespace korvex::hw::usb_testing {
namespace {

// Starts the oscilloscope with varied settings and checks what reaches the board: the 63-byte
// start block, the registers, and the I2C and SPI transfers to clock, front ends and ADC. The
// fixture creates a scope before each test, and a test that needs other calibration data resets it
// and creates a new one. The started helper marks the command count, starts and returns the mark,
// so the checks cover exactly that start. Many expectations depend on the previous start, because
// unchanged parts are not sent again.
class Qv5StartTest : public Qv5Test {
 protected:
  void SetUp() override {
    Qv5Test::SetUp();
    create();
  }
  // Starts and answers the commands it sent.
  uint64_t started(const OscilloscopeSettings& settings, bool expected = true) {
    const uint64_t first = commandCount();
    EXPECT_EQ(scope->start(settings, false), expected);
    return first;
  }
};

// State 3 divides 100 MHz by the field plus one: 99 gives 1 MS/s, 15 gives 6.25 MS/s and 4 gives
// 20 MS/s. The faster states leave the field at 0, and 40 MS/s in state 1 uses decimation code 3
// instead.
TEST_F(Qv5StartTest, ClockStateDividerAndRegistersByRateAndResolution) {
  struct Case {
    double rate;
    uint8_t resolution;
    bool secondChannel;
    uint32_t state;
    uint32_t dividerField;
    uint8_t decimation;
    uint64_t register109, register4;
  };
  const Case cases[] = {
      {500e6, 8, false, 0, 0, 0, 0, 0}, {250e6, 8, true, 1, 0, 0, 0, 0},    {40e6, 12, true, 1, 0, 3, 8, 0},
      {1e6, 12, true, 3, 99, 0, 0, 1},  {6.25e6, 16, true, 3, 15, 0, 0, 5}, {100e6, 14, false, 3, 0, 0, 0, 1},
      {50e6, 12, false, 3, 1, 0, 0, 1}, {20e6, 12, true, 3, 4, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    OscilloscopeSettings settings = qv5Settings(c.rate, 1000);
    settings.resolution = c.resolution;
    settings.channels[1].enabled = c.secondChannel;
    const uint64_t first = started(settings);
    const Bytes block = lastStart();
    // The checks index up to byte 62, so a shorter block must end the test here.
    ASSERT_EQ(block.size(), 63u);
    EXPECT_EQ(block[62] & 3, c.state);
    EXPECT_EQ(scope->clockState(), c.state);
    EXPECT_EQ(readLe32(block.data() + 2), c.dividerField);
    EXPECT_EQ(block[53], c.decimation);
    // The lane mask in bytes 54 to 57 follows the decimation: 0x88442211 with code 3, otherwise
    // 0xFF.
    EXPECT_EQ(readLe32(block.data() + 54), c.decimation == 3 ? 0x88442211u : 0xFFu);
    EXPECT_EQ(lastRegister(first, 109), c.register109);
    // Register 4 is written only with a new clock.
    if (const auto r4 = lastRegister(first, 4)) {
      EXPECT_EQ(*r4, c.register4);
    }
    EXPECT_EQ(lastRegister(first, 1), 2u);
  }
}

// The first start programs everything and is not checked; it sets the state that the second is
// compared with.
TEST_F(Qv5StartTest, ARepeatedStartSkipsClockAndAdc) {
  const OscilloscopeSettings settings = qv5Settings();
  started(settings);
  const uint64_t first = started(settings);
  EXPECT_TRUE(i2cWrites(first, 0x70).empty());
  EXPECT_EQ(spiBlocks(first).size(), 1u);  // the gain trims only
  EXPECT_FALSE(lastRegister(first, 4).has_value());
  // Only the channel mask changed: the ADC block, not the clock.
  OscilloscopeSettings one = settings;
  one.channels[1].enabled = false;
  const uint64_t second = started(one);
  EXPECT_TRUE(i2cWrites(second, 0x70).empty());
  // One block for the changed channel mask and one for the gain trims.
  EXPECT_EQ(spiBlocks(second).size(), 2u);
}

// Register 218 of the clock chip answers 0x0C and the start fails. The same settings must then
// program the clock again, since a failed attempt does not count as the current clock; the third
// start finds it valid and sends nothing.
TEST_F(Qv5StartTest, AFailedClockForcesTheNextProgramming) {
  OscilloscopeSettings settings = qv5Settings(40e6);
  setI2c(0x70, 218, {0x0C});
  started(settings, false);
  setI2c(0x70, 218, {0x00});
  EXPECT_FALSE(i2cWrites(started(settings), 0x70).empty());
  EXPECT_TRUE(i2cWrites(started(settings), 0x70).empty());
}

// The timeout is counted in samples: 0.01 s at 1 MS/s is 10000. A negative timeout becomes
// 0x80000000, and 0 becomes 2 with the flag in byte 1 cleared.
TEST_F(Qv5StartTest, TimeoutRegisterAndRingLength) {
  struct Case {
    double timeout;
    uint64_t words;
    bool flag;
  };
  for (const Case& c : {Case{-1, 0x80000000u, true}, Case{0, 2, false}, Case{0.01, 10000, true}}) {
    OscilloscopeSettings settings = qv5Settings();
    settings.triggerTimeout = c.timeout;
    const uint64_t first = started(settings);
    EXPECT_EQ(lastRegister(first, 97), c.words) << c.timeout;
    EXPECT_EQ((lastStart()[1] & 2) != 0, c.flag) << c.timeout;
  }
  // Two channels: (10000 + 1024) x 2 samples, rounded up to 8.
  EXPECT_EQ(scope->getMemorySize(), 11024u);
  const uint64_t first = started(qv5Settings(1e6, 20000));
  // (20000 + 1024) x 2 is 42048, already a multiple of 8. Register 93 takes the ring length in
  // units of four samples, register 147 the length itself.
  EXPECT_EQ(lastRegister(first, 93), 42048u / 4);
  EXPECT_EQ(lastRegister(first, 147), 42048u);
  started(qv5Settings(1e6, 0x2000000), false);  // a ring above 0x4000000 samples
}

// Register 134 holds one lane number per nibble. With both channels at high rates the lanes 0 to 7
// appear once; with one channel its own four appear twice, 0 to 3 for the first and 4 to 7 for the
// second. In state 3 one lane per channel is left, 0 or 4.
TEST_F(Qv5StartTest, LaneRoutingByStateAndChannels) {
  struct Case {
    double rate;
    bool first, second;
    uint64_t r132, r133, r134, r138, r139;
  };
  const Case cases[] = {
      {500e6, true, false, 0x0F, 0x0F, 0x76543210, 0, 0xFF},       {200e6, true, true, 0x0F, 0x0F, 0x76543210, 0, 0xFF},
      {200e6, true, false, 0x0F, 0, 0x32103210, 1, 0xF00F},        {200e6, false, true, 0, 0x0F, 0x76547654, 1, 0xF00F},
      {1e6, true, true, 1, 1, 0x44440000, 3, 0x88442211},          {1e6, true, false, 1, 0, 0, 7, 0x8040201008040201},
      {1e6, false, true, 0, 1, 0x44444444, 7, 0x8040201008040201},
  };
  for (const Case& c : cases) {
    OscilloscopeSettings settings = qv5Settings(c.rate, 1000);
    settings.resolution = 8;
    settings.channels[0].enabled = c.first;
    settings.channels[1].enabled = c.second;
    const uint64_t first = started(settings);
    SCOPED_TRACE(std::to_string(c.rate) + (c.first ? " 1" : "") + (c.second ? " 2" : ""));
    EXPECT_EQ(lastRegister(first, 132), c.r132);
    EXPECT_EQ(lastRegister(first, 133), c.r133);
    EXPECT_EQ(lastRegister(first, 134), c.r134);
    EXPECT_EQ(lastRegister(first, 138), c.r138);
    EXPECT_EQ(lastRegister(first, 139), c.r139);
    EXPECT_EQ(lastRegister(first, 105), 0u);
  }
}

TEST_F(Qv5StartTest, TriggerSlotTable) {
  // Levels 0.5 and 0.25, hystereses 0.05 and 0.1 in 16-bit codes; 1 MS/s, state 3.
  const int64_t p = 32768, q = 16384, h1 = 3277, h2 = 6554, lo = q, hi = p;
  struct Case {
    int32_t kind, condition;
    uint8_t a, b, mask;
    std::array<int64_t, 4> levels;
    uint8_t pulse, option, conditionByte;
    uint32_t count;
  };
  // The levels show on which side the hysteresis lies: below the level for kind 0, above it for
  // kind 1. The time of 20 us is 20 samples at 1 MS/s, and condition 1 counts one less, 19.
  const Case cases[] = {
      {0, 0, 13, 0x21, 0xF0, {p - h1, p - h1, p, p}, 0, 0, 0, 0},
      {1, 3, 13, 0x21, 0x0F, {p + h1, p + h1, p, p}, 0, 0, 0, 0},
      {2, 2, 9, 0, 0x30, {lo, hi, lo, hi}, 0, 34, 131, 20},
      {2, 1, 9, 0, 0x30, {lo, hi, lo, hi}, 0, 0, 0, 19},
      {2, 0, 9, 0, 0x30, {lo, hi, lo, hi}, 0, 0, 0, 0},
      {3, 2, 5, 0, 0xC0, {lo, hi, lo, hi}, 0, 136, 133, 20},
      {3, 4, 5, 0, 0xC0, {lo, hi, lo, hi}, 0, 0, 0, 20},
      {4, 0, 13, 0x21, 0x3C, {p - h2, p + h1, p, p}, 0, 0, 0, 0},
      {5, 0, 13, 0x21, 0x24, {lo - h2, hi + h1, lo, hi}, 0, 0, 0, 0},
      {5, 1, 9, 0, 0x24, {lo - h2, hi + h1, lo, hi}, 0, 136, 69, 19},
      {5, 2, 13, 0x21, 0x24, {lo - h2, hi + h1, lo, hi}, 0, 136, 5, 20},
      {6, 0, 13, 0x21, 0x81, {lo + h2, hi - h1, lo, hi}, 0, 0, 0, 0},
      {6, 1, 13, 0x21, 0x81, {lo + h2, hi - h1, lo, hi}, 0, 34, 67, 19},
      {6, 2, 13, 0x21, 0x81, {lo + h2, hi - h1, lo, hi}, 0, 34, 3, 20},
      {7, 1, 1, 1, 0x01, {p + h1, p, p, p + h1}, 2, 160, 65, 19},
      {7, 2, 1, 1, 0x01, {p + h1, p, p, p + h1}, 34, 160, 1, 20},
      {8, 1, 1, 1, 0x20, {p - h1, p, p, p - h1}, 34, 4, 65, 19},
      {8, 2, 1, 17, 0x20, {p - h1, p, p, p - h1}, 34, 4, 1, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind * 10 + c.condition);
    OscilloscopeSettings settings = qv5Settings();
    OscilloscopeChannelSettings& channel = settings.channels[1];
    channel.triggerEnabled = true;
    channel.triggerKind = c.kind;
    channel.triggerCondition = c.condition;
    channel.triggerLevels = {0.5, 0.25};
    channel.triggerHystereses = {0.05, 0.1};
    channel.triggerTimes = {20e-6, 0};
    const uint64_t first = started(settings);
    const Bytes block = lastStart();
    // A slot is 17 bytes long. The second channel triggers here, so its slot starts at 19 + 17 =
    // 36, with four 16-bit levels from byte 3 and the count from byte 13.
    const uint8_t* slot = block.data() + 36;
    EXPECT_EQ(slot[0], c.a);
    EXPECT_EQ(slot[1], c.b);
    EXPECT_EQ(slot[2], c.mask);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(readLe16(slot + 3 + 2 * i), c.levels[i]) << i;
    EXPECT_EQ(slot[11], c.pulse);
    EXPECT_EQ(slot[12], c.option);
    EXPECT_EQ(readLe32(slot + 13), c.count);
    EXPECT_EQ(lastRegister(first, 112), c.conditionByte);
  }
  OscilloscopeSettings settings = qv5Settings();
  // A condition that its kind does not know, or an unknown kind, makes the start fail instead of
  // falling back to another trigger.
  for (const auto& [kind, condition] :
       {std::pair{5, 3}, std::pair{6, 4}, std::pair{7, 0}, std::pair{8, 3}, std::pair{9, 1}, std::pair{14, 0}}) {
    settings.channels[0].triggerKind = kind;
    settings.channels[0].triggerCondition = condition;
    EXPECT_FALSE(scope->start(settings, false)) << kind;
  }
}

TEST_F(Qv5StartTest, StartBlockFields) {
  OscilloscopeSettings settings = qv5Settings(1e6, 10000);
  settings.triggerDelay = 0.001;  // 1000 samples
  settings.triggerInputs[4] = {true, 0};
  settings.triggerOutputs[1] = {true, 4};
  const uint64_t first = started(settings);
  const Bytes block = lastStart();
  EXPECT_EQ(block[0], 5);
  EXPECT_EQ(block[1], 0x02);
  // The delay moves samples from before the trigger to after it: 2500 - 1000 + 24 = 1524 before
  // and 7500 + 1000 + 29 = 8529 after. Without the two fixed additions the sum is still the record
  // length of 10000.
  EXPECT_EQ(readLe32(block.data() + 6), 2500u - 1000 + 24);
  EXPECT_EQ(readLe32(block.data() + 10), 10000u - 2500 + 1000 + 29);
  EXPECT_EQ(block[18], 0x40);
  // Channel 1 rises at 0.5 in slot 1; slot 2 holds no trigger.
  EXPECT_EQ(block[19], 13);
  EXPECT_EQ(readLe16(block.data() + 22), 32768u - 3277);
  // The levels of an unused slot are all set to 0xFFFF.
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(readLe16(block.data() + 39 + 2 * i), 0xFFFF);
  EXPECT_EQ(readLe32(block.data() + 58), 0x76543210u);
  // The low two bits are the clock state and the next two the channel mask, here both channels.
  // The 8-bit start below adds 0x10.
  EXPECT_EQ(block[62], 3 | 3 << 2);
  EXPECT_EQ(lastRegister(first, 68), 64u);
  EXPECT_EQ(lastRegister(first, 69), 64u);
  EXPECT_EQ(lastRegister(first, 125), 0x02u | 0x20u);
  EXPECT_EQ(lastRegister(first, 91), 1u);
  EXPECT_EQ(lastRegister(first, 120), 6u);
  // State 0 copies slot 1 into slot 2.
  OscilloscopeSettings fast = qv5Settings(500e6, 1000);
  fast.resolution = 8;
  fast.channels[1].enabled = false;
  started(fast);
  const Bytes fastBlock = lastStart();
  // Bytes 19 to 35 are slot 1 and must equal bytes 36 to 52.
  EXPECT_TRUE(std::equal(fastBlock.begin() + 19, fastBlock.begin() + 36, fastBlock.begin() + 36));
  EXPECT_EQ(fastBlock[19], 15);
  EXPECT_EQ(fastBlock[62], 0 | 1 << 2 | 0x10);
}

TEST_F(Qv5StartTest, GainTrimsWithTemperatureCorrection) {
  // Codes 60 and 62 (channel 1), -3 and -1 (channel 2) in state 3 at range 4.
  Qv5TreeParts parts;
  // The reference has its whole degrees in the second byte, 0x19 = 25, while the sensor queued
  // below sends them first, 0x23 = 35.
  parts.root = {riffChunk("ETMP", Bytes{0x00, 0x19})};  // 25 degC
  parts.channels = {qv5Channel(0), qv5Channel(1)};
  Bytes state3(18, 0);
  // Each range has two codes, so range 4 lies at bytes 8 and 9.
  state3[8] = 60;
  state3[9] = 62;
  parts.channels[0][4] = riffChunk("BGQP", state3);
  // A negative code v is stored as ((v - 1) & 63) | 64: -3 gives -4 & 63 = 60, and 64 marks the
  // sign.
  state3[8] = 64 | 60;  // -3
  state3[9] = 64 | 62;  // -1
  parts.channels[1][3] = riffChunk("BGQP", state3);
  scope.reset();
  create(qv5Tree(parts));
  setI2c(0x4C, 0, {0x23, 0x00});  // 35 degC: factors 1 - 10 x 0.004
  const uint64_t first = started(qv5Settings());
  float temperature = 0;
  uint32_t size = 4;
  EXPECT_EQ(scope->objectIo(0x4000D, nullptr, 0, &temperature, &size), 0u);
  EXPECT_FLOAT_EQ(temperature, 35);
  const std::vector<Bytes> spi = spiBlocks(first);
  ASSERT_FALSE(spi.empty());
  // The trims are the last SPI block of a start; the ADC block, when there is one, precedes them.
  const Bytes& trims = spi.back();
  ASSERT_EQ(trims.size(), 15u);
  // I = J = -655.36: 60 + I would exceed -63 the other way, so 24 steps of
  // 25.6 up: I = -40.96, n = 23 + 24 clamps to 47; codes 60-41 = 19, 62-41 = 21,
  // -3-41 = -44 and -1-41 = -42 stored as sign codes.
  EXPECT_EQ(trims[0], 0x55);
  EXPECT_EQ(trims[2], 23 + 24);
  EXPECT_EQ(trims[3], 0x34);
  // The two codes of a channel go out in reverse order: the second, 62, becomes 21 at byte 4, and
  // the first, 60, becomes 19 at byte 5.
  EXPECT_EQ(trims[5], 19);
  EXPECT_EQ(trims[4], 21);
  EXPECT_EQ(trims[9], 0x36);
  EXPECT_EQ(trims[11], ((-44 - 1) & 63) | 64);
  EXPECT_EQ(trims[10], ((-42 - 1) & 63) | 64);
  // Any gain ends in bounded time with the step clamped to its field.
  for (double gain : {1e300, -1e300, std::nan("")}) {
    const uint64_t before = commandCount();
    scope->setAdcGainTrims(1, 10, {1, 2, 3, 4, 70, 80, 90, 100}, gain, 1);
    // The at call also demands that a block is sent for these gains; a skipped write would raise
    // here.
    const Bytes block = spiBlocks(before).at(0);
    EXPECT_LE(block[2], 63) << gain;
  }
}

TEST_F(Qv5StartTest, ThirdChannelWords) {
  Qv5TreeParts parts;
  Bytes block(626, 0);
  // The offset is 2 + 66 x 3 + 8 = 208: one table of 66 bytes per state, with four bytes per
  // range.
  putLe(block, 2 + 66 * 3 + 4 * 2, 0x11223344, 4);  // coupling 0, state 3, range 2
  block[46 + 66 * 3 + 4] = 0x55;
  block[46 + 66 * 3 + 5] = 0x66;
  putLe(block, 386 + 60 * 3 + 4 * 1, 0x0A0B0C0D, 4);  // coupling 4, range 1
  parts.channels.push_back({riffChunk("NUM ", u32(2)), riffChunk("CHCD", block)});
  scope.reset();
  create(qv5Tree(parts), 3);
  OscilloscopeSettings settings = qv5Settings();
  settings.channels.resize(3);
  settings.channels[1].enabled = false;
  // Copied from the channel that was just disabled, so the enable has to be set again.
  settings.channels[2] = settings.channels[1];
  settings.channels[2].enabled = true;
  settings.channels[2].coupling = 0;
  settings.channels[2].rangeIndex = 2;
  uint64_t first = started(settings);
  EXPECT_EQ(i2cWrites(first, 0x23), (std::vector<Bytes>{{2, 0, 128 | 0x10}}));
  // The 32-bit word 0x11223344 is sent as two halves, the high one to register 0 and the low one
  // to register 1, each high byte first.
  EXPECT_EQ(i2cWrites(first, 0x0C), (std::vector<Bytes>{{0, 0x11, 0x22}, {1, 0x33, 0x44}}));
  // The two bytes from offset 248 go out in reverse: 0x66 to register 0, then 0x55 to 0x80.
  EXPECT_EQ(i2cWrites(first, 0x2C), (std::vector<Bytes>{{0, 0x66}, {0x80, 0x55}}));
  // Unchanged: nothing again. Coupling 4 at range 1: table C and its block.
  EXPECT_TRUE(i2cWrites(started(settings), 0x0C).empty());
  settings.channels[2].coupling = 4;
  settings.channels[2].rangeIndex = 1;
  first = started(settings);
  EXPECT_EQ(i2cWrites(first, 0x23), (std::vector<Bytes>{{2, 1431 >> 8, 1431 & 0xFF}}));
  EXPECT_EQ(i2cWrites(first, 0x0C).at(0), (Bytes{0, 0x0A, 0x0B}));
  // With coupling 4 the zero lies at the lowest raw value, so there is no negative half.
  EXPECT_EQ(scope->getDataRawValueZero(2), scope->getDataRawValueMin(2));
  settings.channels[2].enabled = false;
  EXPECT_EQ(i2cWrites(started(settings), 0x23), (std::vector<Bytes>{{2, 0, 32}}));
}

TEST_F(Qv5StartTest, FrontEndsAndSettleWait) {
  scope.reset();
  create(qv5Tree(ohmTree(1)));
  OscilloscopeSettings settings = qv5Settings();
  settings.channels[0].coupling = 4;
  settings.channels[0].rangeIndex = 7;  // voltage range 4, code 36 | 1
  uint64_t first = started(settings);
  // The range code 37 is sent with 0x80 for the resistance measurement. The later voltage range
  // has that bit clear, and it is this change that brings the settling wait.
  EXPECT_EQ(i2cWrites(first, 0x21), (std::vector<Bytes>{{2, 0x80 + 37}}));
  EXPECT_EQ(i2cWrites(first, 0x22), (std::vector<Bytes>{{2, 36}}));               // DC coupling 1: no 0x80
  EXPECT_EQ(i2cWrites(first, 0x10), (std::vector<Bytes>{{0x30, 0x80, 27 + 4}}));  // state 3, range 4
  EXPECT_EQ(scope->getDataRawType(0), DataRawType::Float32);
  EXPECT_EQ(takeSleeps(), (std::vector<int64_t>{25}));  // the clock generator's lock wait only
  // Leaving the resistance bits waits for the range to settle.
  settings.channels[0].coupling = 1;
  settings.channels[0].rangeIndex = 0;
  first = started(settings);
  EXPECT_EQ(i2cWrites(first, 0x21), (std::vector<Bytes>{{2, 16}}));
  // The list holds the waits since the last takeSleeps. The clock is unchanged, so its 25 ms are
  // missing and the 50 ms of the range stand alone.
  EXPECT_EQ(takeSleeps(), (std::vector<int64_t>{50}));
}

// Rate, record length and resolution from the settings are overridden: 1 MS/s, 50000 samples and 8
// bits become 10 MS/s, 1000 samples and 12 bits.
TEST_F(Qv5StartTest, ProbelinkStartUsesItsOwnRecord) {
  scope.reset();
  create(qv5Tree(ohmTree(1)));
  OscilloscopeSettings settings = qv5Settings(1e6, 50000);
  settings.probelinkTest = true;
  settings.resolution = 8;
  const uint64_t first = started(settings);
  const Bytes block = lastStart();
  EXPECT_EQ(block[62] & 3, 3);
  EXPECT_EQ(readLe32(block.data() + 2), 9u);  // 10 MS/s
  EXPECT_EQ(readLe32(block.data() + 10), 1000u + 20);
  EXPECT_EQ(block[62] & 0x10, 0);  // 12 bits
  EXPECT_EQ(i2cWrites(first, 0x21), (std::vector<Bytes>{{2, 37}}));
  // The same value as for a timeout of 0.
  EXPECT_EQ(lastRegister(first, 97), 2u);
}

TEST_F(Qv5StartTest, ControllerRefusalsFailTheStart) {
  korvex_usb_sim_controller_fail(kPath, 0x124, 1, 1);  // the trims' SPI block
  started(qv5Settings(), false);
  // A refused start does not block the next one.
  started(qv5Settings(40e6), true);
  korvex_usb_sim_controller_i2c_fail(kPath, 0x70, 2, 1);
  started(qv5Settings(10e6), false);
  // A clock list refused part way (its page write, the fourth transfer) fails the start too.
  korvex_usb_sim_controller_i2c_fail(kPath, 0x70, 0, 3);
  korvex_usb_sim_controller_i2c_fail(kPath, 0x70, 2, 1);
  const uint64_t first = started(qv5Settings(20e6), false);
  // 0x05 is the code of the start block. After a half-written clock list it must not be sent, or
  // the board would sample with an undefined clock.
  EXPECT_TRUE(commandsWithCode(first, 0x05).empty());
}

TEST_F(Qv5StartTest, StreamStartAndSegmentedStop) {
  OscilloscopeSettings stream = qv5Settings(1e6, 65536);
  stream.measureMode = kMeasureModeStream;
  uint64_t first = started(stream);
  const Bytes block = lastStart();
  // Bit 0 marks a stream, and bit 1, the timeout flag, is clear; register 97 then holds 2.
  EXPECT_EQ(block[1] & 0x03, 0x01);
  EXPECT_EQ(readLe16(block.data() + 16), 512u);
  // A stream uses the largest ring, 0x4000000 samples, whatever the record length.
  EXPECT_EQ(lastRegister(first, 93), 0x4000000u / 4);
  EXPECT_EQ(lastRegister(first, 123), 1u);
  EXPECT_EQ(lastRegister(first, 127), 0u);
  EXPECT_EQ(lastRegister(first, 97), 2u);
  EXPECT_EQ(scope->stop(), 1u);
  // A segmented block stopped early offers the segments it finished.
  OscilloscopeSettings segmented = qv5Settings();
  segmented.segmentCount = 5;
  started(segmented);
  const uint8_t pending[2] = {3, 0};
  korvex_usb_sim_controller_register_queue(kPath, 10, pending, 2);
  // The ring is (10000 + 1024) x 2 = 22048 samples. The address 22048 - 7 - 3000 = 19041 is chosen
  // so that the memory position comes out as 3000.
  for (int s = 0; s < 2; ++s) queueSegment(22048 - 7 - 3000, 0, 0x01, 0, 0, 0);
  EXPECT_EQ(scope->stop(), 1u);
  EXPECT_EQ(scope->getMeasuredSegmentCount(), 2u);
  EXPECT_EQ(scope->getMemoryPosition(), 3000u);
}

TEST_F(Qv5StartTest, CombineModes) {
  struct Case {
    uint32_t mode;
    uint32_t delay;
    uint64_t r77, r7e;
    bool linkBit;
  };
  // The reserve is 1024 samples plus 180 in mode 1 or 300000 in mode 2, and the longest record
  // shrinks by the same amount from 0x4000000 - 1024 = 67107840. Mode 0 comes last, so the values
  // must return to the plain ones and the call after the loop repeats the current mode.
  for (const Case& c : {Case{1, 1204, 1, 21, false}, Case{2, 301024, 0, 29, true}, Case{0, 1024, 0, 21, false}}) {
    const uint64_t first = commandCount();
    scope->setCombineMode(c.mode);
    EXPECT_EQ(static_cast<const QV5VerifyState*>(scope->getVerifier()->getData())->reservedSamples, c.delay);
    EXPECT_EQ(lastRegister(first, 0x77), c.r77);
    EXPECT_EQ(lastRegister(first, 0x7E), c.r7e);
    const auto* link = static_cast<CombiDetectCMIQV5*>(scope->getCombineLink());
    // Bit 0x10 of the link's output word is set in mode 2 and must be cleared again on leaving it.
    EXPECT_EQ((link->getOutputWord() & 0x10) != 0, c.linkBit);
    EXPECT_EQ(scope->getInfo().recordLengthMax[kMeasureModeBlock],
              c.mode == 2 ? 67107840u - 300000 : 67107840u - (c.mode == 1 ? 180 : 0));
  }
  // The expander word changes only when a bit does.
  const uint64_t first = commandCount();
  scope->setCombineMode(0);
  EXPECT_TRUE(i2cWrites(first, 0x27).empty());
}

}  // namespace
}  // namespace korvex::hw::usb_testing
