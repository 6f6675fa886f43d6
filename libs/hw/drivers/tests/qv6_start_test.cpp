// SPDX-License-Identifier: GPL-3.0-or-later
// Arming a QV6-family measurement over the simulated board: the acquisition
// block and start commands as the instrument receives them, the run state a
// start leaves, and settings that reach the driver without a verifier.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "drivers/tests/qv6_driver_fixture.h"

namespace korvex::hw::usb_testing {
namespace {

// Baseline that the driver accepts as it stands: channel 0 alone, 12 bits, 1 MS/s and 1000
// samples, with a timeout of -1 that waits for a trigger without limit. It switches on no trigger,
// so a test that wants one does so itself. Four channel entries are needed because a start with
// three or five is refused.
OscilloscopeSettings qv6Settings(int32_t measureMode = kMeasureModeBlock) {
  OscilloscopeSettings settings;
  settings.measureMode = measureMode;
  settings.resolution = 12;
  settings.sampleRate = 1e6;
  settings.recordLength = 1000;
  settings.triggerTimeout = -1;
  settings.channels.resize(4);
  settings.channels[0].enabled = true;
  settings.channels[0].coupling = 0;
  settings.channels[0].rangeIndex = 4;
  return settings;
}

class Qv6StartTest : public Qv6DriverTest {
 protected:
  // The acquisition blocks written since the command count.
  std::vector<QV6AcquisitionBlock> blocksSince(uint64_t first) {
    std::vector<QV6AcquisitionBlock> blocks;
    // A block travels as 0x77, 0x14, its size and one more byte, with the block itself from offset
    // 4. The length test comes first so that a short command is skipped before its bytes are read,
    // and it keeps the copy below inside the command.
    for (const auto& command : commandsSince(first))
      if (command.size() >= 4 + kQV6AcquisitionBlockSize && command[0] == 0x77 && command[1] == 0x14 &&
          command[2] == kQV6AcquisitionBlockSize) {
        QV6AcquisitionBlock block{};
        std::copy_n(command.begin() + 4, block.size(), block.begin());
        blocks.push_back(block);
      }
    return blocks;
  }
  // Gives the last block sent by a start that must succeed. The driver does not resend an
  // unchanged block, and then this answers all zeros, so two calls in a row on one scope need
  // settings that lead to different blocks.
  QV6AcquisitionBlock startedBlock(HardwareOscilloscopeQV6& scope, const OscilloscopeSettings& settings) {
    const uint64_t before = commandCount();
    EXPECT_TRUE(scope.start(settings, false));
    const auto blocks = blocksSince(before);
    return blocks.empty() ? QV6AcquisitionBlock{} : blocks.back();
  }
  // Little-endian read. The top byte is widened to uint32_t before its shift because 0x80 or more
  // shifted by 24 as an int would reach the sign bit; the lower three bytes fit an int.
  static uint32_t u32(const QV6AcquisitionBlock& block, size_t at) {
    return block[at] | block[at + 1] << 8 | block[at + 2] << 16 | uint32_t{block[at + 3]} << 24;
  }
};

TEST_F(Qv6StartTest, ABlockStartWritesItsBlockOnceAndArms) {
  HardwareOscilloscopeQV6& scope = build();
  const OscilloscopeSettings settings = qv6Settings();
  uint64_t before = commandCount();
  ASSERT_TRUE(scope.start(settings, false));
  const auto blocks = blocksSince(before);
  ASSERT_EQ(blocks.size(), 1u);
  const QV6AcquisitionBlock& block = blocks[0];
  EXPECT_EQ(block[0x09], 6) << "12 bits in mode 5";
  EXPECT_EQ(block[0x0A], 1);
  EXPECT_EQ(block[0x0B], 3) << "a millisecond after the trigger";
  EXPECT_EQ(block[0x0E], 8);
  EXPECT_EQ(block[0x0F], 1);
  EXPECT_EQ(block[0x33], 9) << "waits for a trigger for ever";
  EXPECT_EQ(u32(block, 0x2F), 0u);
  // One channel packs 8 samples in a word, so 1000 samples after the trigger take 125 + 26 = 151
  // words. The count before the trigger is 6 + 9 = 15, with no valid pre-samples to add.
  EXPECT_EQ(u32(block, 0x26), 1000u / 8 + 26);
  EXPECT_EQ(u32(block, 0x2A), 48u / 8 + 9);
  // Three frames in one command, each 0x77, a code, a length, a zero byte and the payload: 0x18
  // with 0x00, 0x19 with 1, 0, 0, 0, then 0x18 with 0x02. The comparison covers the head of the
  // command and leaves open what follows.
  const std::vector<uint8_t> startCommand = {0x77, 0x18, 1, 0, 0x00, 0x77, 0x19, 4, 1,
                                             0,    0,    0, 0, 0x77, 0x18, 1,    0, 0x02};
  std::vector<uint8_t> last = command(commandCount() - 1);
  ASSERT_GE(last.size(), startCommand.size());
  EXPECT_EQ(std::vector<uint8_t>(last.begin(), last.begin() + startCommand.size()), startCommand);
  EXPECT_EQ(scope.getTransferMode(), 3);

  // The block may be left out when nothing changed, but the start command has to go out again for
  // the second run.
  before = commandCount();
  ASSERT_TRUE(scope.start(settings, false));
  EXPECT_TRUE(blocksSince(before).empty()) << "an unchanged block is not sent again";
  last = command(commandCount() - 1);
  EXPECT_EQ(std::vector<uint8_t>(last.begin(), last.begin() + startCommand.size()), startCommand);
}

// Every ADC mode with one to four active channels: the whole block as the
// instrument receives it. Channels by count: {2}, {1, 3}, {0, 1, 3}, all;
// the last active channel triggers on a rising edge at mid-range, 1000
// samples with half of them valid pre-samples.
TEST_F(Qv6StartTest, EveryAdcModeAndActiveCountByteForByte) {
  using Four = std::array<uint8_t, 4>;
  using Eight = std::array<uint8_t, 8>;
  // Inputs and expected bytes of one start. Fields ending in Less1 hold the value as sent, one
  // below the real factor: a step of 100 is 99, a sub-divider of 8 is 7, and 0 means undivided.
  // The driver picks the ADC mode from resolution, rate and active count; here the mode stands in
  // the name alone.
  struct Case {
    const char* name;
    uint8_t resolution;
    double rate;
    size_t active;
    uint8_t resolutionCode, transferMode, stepLess1, subDividerLess1, spacing;
    Four offsets;
    Eight masks;
    Four map;
    // With 500 samples on each side of the trigger and 8 samples a word, 500 / 8 rounds up to 63,
    // so post is 63 + 26 = 89 and pre is 6 + 63 + 9 = 78. At 2 samples a word the sums are 250 +
    // 26 = 276 and 24 + 250 + 9 = 283.
    uint32_t postWords, preWords;
    // One channel fills all four slots (0x0F), the second of two channels has slots 2 and 3
    // (0x0C), and the last of three or four has slot 3 (0x08).
    uint8_t triggerSlots;  // bit s: slot s holds the record
  };
  // Modes 1 and 4 serve two channels and have no calibration for three or four.
  for (const double rate : {2.5e8, 1.25e8}) {
    HardwareOscilloscopeQV6& scope = build();
    OscilloscopeSettings settings = qv6Settings();
    // 250 MS/s at 8 bits leads to mode 1 and 125 MS/s at 12 bits to mode 4, both asked here for
    // four channels.
    settings.resolution = rate > 2e8 ? 8 : 12;
    settings.sampleRate = rate;
    for (auto& channel : settings.channels) channel.enabled = true;
    EXPECT_FALSE(scope.start(settings, false)) << rate;
  }
  const Four ascending{0x10, 0x32, 0x54, 0x76};
  const Four pairsOfFour{0x20, 0x64, 0x20, 0x64};
  const Four evenOdd{0x40, 0x40, 0x40, 0x40};
  // In each mask table the non-zero bytes share no bit and together cover all eight, as 0x33 and
  // 0xCC do. The number of masks equals the sub-divider: eight at 8, four at 4, two at 2 and the
  // single 0xFF when undivided. Entries not listed are zero.
  const Eight eachLane{0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80};
  const Eight halves{0x33, 0xCC};
  const Eight quarters{0x11, 0x22, 0x44, 0x88};
  const Eight alternate{0x55, 0xAA};
  // Words by samples per word 8, 4, 2: post ceil(500 / p) + 26, pre 48 / p + ceil(500 / p) + 9.
  const Case cases[] = {
      // Mode 0 at 600 MS/s: N 2, divider 2.
      {"mode 0, 1 channel", 8, 6e8, 1, 0, 1, 0, 1, 0, {0x20, 0x64, 0x20, 0x64}, halves, ascending, 89, 78, 0x0F},
      {"mode 0, 2 channels", 8, 6e8, 2, 0, 1, 0, 1, 0, {0x20, 0x64, 0x20, 0x64}, halves, ascending, 151, 146, 0x0C},
      {"mode 0, 3 channels", 8, 6e8, 3, 0, 1, 0, 1, 0, {0x20, 0x64, 0x20, 0x64}, halves, ascending, 276, 283, 0x08},
      {"mode 0, 4 channels", 8, 6e8, 4, 0, 1, 0, 1, 0, {0x20, 0x64, 0x20, 0x64}, halves, ascending, 276, 283, 0x08},
      // Mode 1 at 250 MS/s: N 2, divider 2; one channel takes the lanes of two.
      {"mode 1, 1 channel",
       8,
       2.5e8,
       1,
       0,
       1,
       0,
       3,
       0,
       {0x20, 0x20, 0x20, 0x20},
       {0x03, 0x0C, 0x30, 0xC0},
       pairsOfFour,
       89,
       78,
       0x0F},
      {"mode 1, 2 channels", 8, 2.5e8, 2, 0, 1, 0, 1, 0, {0x20, 0x20, 0x64, 0x64}, halves, pairsOfFour, 151, 146, 0x0C},
      // Mode 2 at 66.7 MS/s: N 3 past the divider list, spacings 1, 2, 1, 2.
      {"mode 2, 1 channel", 8, 2e8 / 3, 1, 0, 1, 0, 7, 0xAA, {0x54, 0x54, 0x54, 0x54}, eachLane, evenOdd, 89, 78, 0x0F},
      {"mode 2, 2 channels",
       8,
       2e8 / 3,
       2,
       0,
       1,
       0,
       3,
       0xAA,
       {0x32, 0x32, 0x76, 0x76},
       quarters,
       evenOdd,
       151,
       146,
       0x0C},
      {"mode 2, 3 channels", 8, 2e8 / 3, 3, 0, 1, 0, 1, 0xAA, ascending, alternate, evenOdd, 276, 283, 0x08},
      {"mode 2, 4 channels", 8, 2e8 / 3, 4, 0, 1, 0, 1, 0x0A, ascending, alternate, evenOdd, 276, 283, 0x08},
      // Mode 3 at 500 MS/s: undivided.
      {"mode 3, 1 channel", 12, 5e8, 1, 3, 1, 0, 0, 0, ascending, {0xFF}, ascending, 89, 78, 0x0F},
      {"mode 3, 2 channels", 12, 5e8, 2, 3, 1, 0, 0, 0, ascending, {0xFF}, ascending, 151, 146, 0x0C},
      {"mode 3, 3 channels", 12, 5e8, 3, 3, 1, 0, 0, 0, ascending, {0xFF}, ascending, 276, 283, 0x08},
      {"mode 3, 4 channels", 12, 5e8, 4, 3, 1, 0, 0, 0, ascending, {0xFF}, ascending, 276, 283, 0x08},
      // Mode 4 at 125 MS/s: N 2, divider 2.
      {"mode 4, 1 channel",
       12,
       1.25e8,
       1,
       3,
       1,
       0,
       3,
       0,
       {0x20, 0x20, 0x20, 0x20},
       {0x03, 0x0C, 0x30, 0xC0},
       pairsOfFour,
       89,
       78,
       0x0F},
      {"mode 4, 2 channels",
       12,
       1.25e8,
       2,
       3,
       1,
       0,
       1,
       0,
       {0x20, 0x20, 0x64, 0x64},
       halves,
       pairsOfFour,
       151,
       146,
       0x0C},
      // Mode 5 at 1 MS/s: N 200, step 100; half a millisecond after the trigger gives transfer mode 3.
      {"mode 5, 1 channel", 14, 1e6, 1, 6, 3, 99, 7, 0, {0x44, 0x44, 0x44, 0x44}, eachLane, evenOdd, 89, 78, 0x0F},
      {"mode 5, 2 channels", 14, 1e6, 2, 6, 3, 99, 3, 0, {0x22, 0x22, 0x66, 0x66}, quarters, evenOdd, 151, 146, 0x0C},
      {"mode 5, 3 channels at 16 bits",
       16,
       1e6,
       3,
       14,
       3,
       99,
       1,
       0,
       {0x00, 0x22, 0x44, 0x66},
       alternate,
       {},
       276,
       283,
       0x08},
      {"mode 5, 4 channels at 16 bits",
       16,
       1e6,
       4,
       14,
       3,
       99,
       1,
       0,
       {0x00, 0x22, 0x44, 0x66},
       alternate,
       {},
       276,
       283,
       0x08},
  };
  // Indexed by the active count; no case uses the empty entry for 0. The sets for one and two
  // channels leave out channel 0, so mixing up a channel's number with its place among the active
  // ones can show in the bytes.
  const std::vector<uint16_t> channelsByCount[] = {{}, {2}, {1, 3}, {0, 1, 3}, {0, 1, 2, 3}};
  // One trigger record of 11 bytes. Its last eight are 0x8000 four times, low byte first: half of
  // the 16-bit range, as the levels of 0.5 ask.
  const std::array<uint8_t, 11> rising{13, 0xA0, 0x21, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80};
  // One scope runs all cases in turn, so a setting left over from the case before would show.
  // Neighbouring cases differ in the active count, which is part of the block, so a new block is
  // sent for each.
  HardwareOscilloscopeQV6& scope = build();
  for (const Case& c : cases) {
    OscilloscopeSettings settings = qv6Settings();
    settings.resolution = c.resolution;
    settings.sampleRate = c.rate;
    settings.preSampleRatio = 0.5;
    settings.presamplesValid = true;
    settings.channels[0].enabled = false;
    for (const uint16_t ch : channelsByCount[c.active]) settings.channels[ch].enabled = true;
    auto& trigger = settings.channels[channelsByCount[c.active].back()];
    trigger.triggerEnabled = true;
    trigger.triggerKind = 0;
    trigger.triggerLevels = {0.5, 0.5};

    // Starting from zeros also checks the bytes not set below, such as the unused trigger slots
    // and the timeout word at 0x2F.
    QV6AcquisitionBlock expected{};
    expected[0x09] = c.resolutionCode;
    expected[0x0A] = static_cast<uint8_t>(c.active);
    expected[0x0B] = c.transferMode;
    expected[0x0E] = c.active == 1 ? 8 : c.active == 2 ? 4 : 2;
    expected[0x0F] = 1;
    expected[0x10] = c.stepLess1;
    expected[0x14] = c.subDividerLess1;
    expected[0x15] = c.spacing;
    std::copy(c.offsets.begin(), c.offsets.end(), expected.begin() + 0x16);
    std::copy(c.masks.begin(), c.masks.end(), expected.begin() + 0x1A);
    std::copy(c.map.begin(), c.map.end(), expected.begin() + 0x22);
    putU32(expected, 0x26, c.postWords);
    putU32(expected, 0x2A, c.preWords);
    // The control byte is 8 plus the active count while the wait has no limit; four channels use
    // the 11 of three.
    expected[0x33] = c.active == 1 ? 9 : c.active == 2 ? 10 : 11;
    for (size_t slot = 0; slot < 4; ++slot)
      if (c.triggerSlots & (1u << slot)) std::copy(rising.begin(), rising.end(), expected.begin() + 0x34 + 11 * slot);

    EXPECT_EQ(startedBlock(scope, settings), expected) << c.name;
  }
}

TEST_F(Qv6StartTest, TriggerTimeoutSetsTheControlAndTimeoutWords) {
  HardwareOscilloscopeQV6& scope = build();
  struct Case {
    double timeout;
    std::vector<bool> enabled;
    uint8_t control;
    uint32_t words;
  };
  // Bit 2 joins the control byte when the wait is not endless: 9 becomes 13 for one channel and 11
  // becomes 15 for three. Half a second is 62500 units of 8 µs. In a double, -1 - 1e-17 rounds to
  // exactly -1 and so still waits for ever, while NaN must end as a timeout of 0.
  const Case cases[] = {
      {-1, {true}, 9, 0},       {-1 - 1e-17, {true, true}, 10, 0}, {0, {true, true, true}, 15, 0},
      {0.5, {true}, 13, 62500}, {std::nan(""), {true}, 13, 0},
  };
  for (const Case& c : cases) {
    OscilloscopeSettings settings = qv6Settings();
    settings.triggerTimeout = c.timeout;
    for (size_t ch = 0; ch < c.enabled.size(); ++ch) settings.channels[ch].enabled = c.enabled[ch];
    settings.channels[0].triggerEnabled = true;
    const QV6AcquisitionBlock block = startedBlock(scope, settings);
    EXPECT_EQ(block[0x33], c.control) << c.timeout;
    EXPECT_EQ(u32(block, 0x2F), c.words) << c.timeout;
    if (c.timeout == 0) {
      EXPECT_EQ(block[0x34], 0) << "no trigger records without a timeout";
    }
  }
}

TEST_F(Qv6StartTest, UnsupportedTriggerKindsFailOnlyWhenTriggersAreActive) {
  HardwareOscilloscopeQV6& scope = build();
  OscilloscopeSettings settings = qv6Settings();
  settings.channels[0].triggerEnabled = true;
  settings.channels[0].triggerKind = 10;
  // The same unsupported kind is refused with half a second and accepted with 0, because a timeout
  // of 0 writes no trigger records and the kind is then not needed.
  settings.triggerTimeout = 0.5;
  EXPECT_FALSE(scope.start(settings, false));
  settings.triggerTimeout = 0;
  EXPECT_TRUE(scope.start(settings, false));
  settings.triggerTimeout = 0.5;
  settings.channels[0].triggerKind = 0;
  const QV6AcquisitionBlock block = startedBlock(scope, settings);
  EXPECT_EQ(block[0x34], 13) << "a rising edge record in every slot of the single channel";
  // Records are 11 bytes apart, so 33 bytes on is slot 3, the last one.
  EXPECT_EQ(block[0x34 + 33], 13);
  EXPECT_EQ(scope.getTransferMode(), 3) << "a long post-trigger time makes stop wait for the acknowledge";
}

// The settings ask for 1000 samples and 16 bits, but the run puts its own values in their place:
// 75000 samples, which at 4 a word for two channels make 18750 + 26 words, and 14 bits. The
// endless timeout gives way too, as the control byte is 14 and not 10.
TEST_F(Qv6StartTest, AProbelinkRunMeasuresAtItsOwnRateAndModes) {
  HardwareOscilloscopeQV6& scope = build(kUsbQv6D);
  OscilloscopeSettings settings = qv6Settings();
  settings.probelinkTest = true;
  settings.resolution = 16;
  settings.channels[2].enabled = true;
  settings.channels[2].earthlockEnabled = true;
  // The count is taken before the start so that control transfers made by build() stay out.
  // Address 0x30 belongs to channel 0 and 0x32 to channel 2; the last write to each is checked
  // because it is the one that stays in force.
  const uint64_t controls = korvex_usb_sim_control_count(kPath);
  const QV6AcquisitionBlock block = startedBlock(scope, settings);
  EXPECT_EQ(block[0x33], 14) << "two channels, bit 2 set";
  EXPECT_EQ(u32(block, 0x2F), 0u);
  EXPECT_EQ(u32(block, 0x26), 75000u / 4 + 26);
  EXPECT_EQ(block[0x09], 6) << "14 bits in mode 5";
  const auto first = i2cWritesSince(controls, 0x30);
  const auto third = i2cWritesSince(controls, 0x32);
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(third.empty());
  EXPECT_EQ(first.back(), (std::vector<uint8_t>{31, 3})) << "differential without Earthlock";
  EXPECT_EQ(third.back(), (std::vector<uint8_t>{31, 1}));
  // 8192 is 2^13, the middle of 14 bits. The 16 bits asked for would put zero at 32768, so raw
  // values follow the resolution of the run.
  EXPECT_EQ(scope.getDataRawValueZero(0), 8192);
}

TEST_F(Qv6StartTest, RawRangesFollowTheHalfSpansOfModeFive) {
  HardwareOscilloscopeQV6& scope = build();
  for (const uint8_t resolution : {16, 12}) {
    OscilloscopeSettings settings = qv6Settings();
    settings.resolution = resolution;
    ASSERT_TRUE(scope.start(settings, false));
    const auto& tables = scope.getInfoBlock().tables;
    // The half-span is a two-byte entry in a table of nine ranges a row, 2304 bytes past the
    // offsets and fine gains. Column 4 is the range index of the baseline.
    const size_t at = QV6InfoBlock::kOffsetsSize + QV6InfoBlock::kFineGainsSize + 2304 + 2 * (9 * 0 + 4);
    const int64_t stored = tables[at] | tables[at + 1] << 8;
    // The entry is on a 14-bit scale, so 16 bits multiply it by 4 and 12 bits divide it by 4. A
    // stored 8000 would give 32768 ± 32000 and 2048 ± 2000.
    const int64_t w = resolution == 16 ? stored * 4 : stored >> 2;
    const int64_t zero = int64_t{1} << (resolution - 1);
    EXPECT_EQ(scope.getDataRawValueMin(0), zero - w) << int(resolution);
    EXPECT_EQ(scope.getDataRawValueMax(0), zero + w) << int(resolution);
  }
}

// Two starts on one scope move it from mode 0 (one channel at 1 GS/s) to mode 1 (two channels at
// 300 MS/s). The first is undivided, so the step bytes are zero and the offsets are the ascending
// ones; mode and interleave pair must follow the second start.
TEST_F(Qv6StartTest, ClockDivisionOfTheAdcModes) {
  HardwareOscilloscopeQV6& scope = build();
  OscilloscopeSettings settings = qv6Settings();
  settings.resolution = 8;
  settings.sampleRate = 1e9;
  QV6AcquisitionBlock block = startedBlock(scope, settings);
  EXPECT_EQ(scope.getAdcMode(), 0);
  EXPECT_EQ(u32(block, 0x10), 0u);
  EXPECT_EQ(u32(block, 0x16), 0x76543210u);
  EXPECT_EQ(scope.getInterleavePair(), (std::array<uint16_t, 2>{16, 8}));
  settings.sampleRate = 3e8;
  settings.channels[1].enabled = true;
  block = startedBlock(scope, settings);
  EXPECT_EQ(scope.getAdcMode(), 1);
  EXPECT_EQ(block[0x14], 1) << "sub-divider 2";
  EXPECT_EQ(scope.getInterleavePair(), (std::array<uint16_t, 2>{8, 4}));
}

TEST_F(Qv6StartTest, AStreamStartRunsTheStreamAndItsRegisters) {
  HardwareOscilloscopeQV6& scope = build();
  OscilloscopeSettings settings = qv6Settings(kMeasureModeStream);
  settings.recordLength = 100000;
  for (auto& channel : settings.channels) channel.enabled = true;
  settings.channels[3].enabled = false;
  const QV6AcquisitionBlock block = startedBlock(scope, settings);
  EXPECT_EQ(block[0x0B], 4);
  EXPECT_GT(u32(block, 0x00), 0u);
  EXPECT_EQ(space(KORVEX_USB_SIM_SPACE_REGISTERS, 0x23, 1)[0], 3);
  EXPECT_EQ(space(KORVEX_USB_SIM_SPACE_REGISTERS, 0x0F, 4), (std::vector<uint8_t>{0x10, 0x9D, 0xF5, 0x02}));
  // Code 0x13 goes out twice, with 0x02 and 0x82, and the closing 0x18 carries 0x0E where a block
  // start sends 0x02.
  const std::vector<uint8_t> streamCommand = {0x77, 0x13, 1, 0, 0x02, 0x77, 0x13, 1, 0, 0x82, 0x77, 0x18, 1, 0, 0x0E};
  const std::vector<uint8_t> last = command(commandCount() - 1);
  EXPECT_EQ(std::vector<uint8_t>(last.begin(), last.begin() + streamCommand.size()), streamCommand);
  // Stopping answers 0 when a stream was running, so this call is both the check and the clean-up.
  // After a failed start the same call must answer something else.
  EXPECT_EQ(korvex_usb_data_stream_stop(scope.getUsbio()->handle()), 0) << "the stream was running";
}

TEST_F(Qv6StartTest, AFailedStreamStartStopsItsStream) {
  HardwareOscilloscopeQV6& scope = build();
  OscilloscopeSettings settings = qv6Settings(kMeasureModeStream);
  settings.recordLength = 100000;
  // Set after build() so that the failure hits the start and not the opening of the device. It
  // names 0x13, the code that heads the stream command.
  korvex_usb_sim_controller_fail(kPath, KORVEX_USB_SIM_FX3_FAIL_WRITE(0x13), 1, 1);
  EXPECT_FALSE(scope.start(settings, false));
  EXPECT_NE(korvex_usb_data_stream_stop(scope.getUsbio()->handle()), 0) << "no stream left running";
}

TEST_F(Qv6StartTest, SettingsThatBypassTheVerifierFailCleanly) {
  HardwareOscilloscopeQV6& scope = build();
  struct Case {
    const char* name;
    // Each edit works on a fresh baseline, so a refusal comes from that edit and not from one
    // before it.
    void (*edit)(OscilloscopeSettings&);
  };
  // Range index 9 is the first past the nine of a table row. NaN has its own cases because ordered
  // comparisons with it are false, so a check for too small or too large would let it through.
  const Case cases[] = {
      {"bandwidth index 4", [](OscilloscopeSettings& s) { s.channels[0].bandwidthIndex = 4; }},
      {"range index 9", [](OscilloscopeSettings& s) { s.channels[0].rangeIndex = 9; }},
      {"ohm range past its list",
       [](OscilloscopeSettings& s) { s.channels[0].coupling = 4, s.channels[0].rangeIndex = 99; }},
      {"three channels", [](OscilloscopeSettings& s) { s.channels.resize(3); }},
      {"five channels", [](OscilloscopeSettings& s) { s.channels.resize(5); }},
      {"resolution 10", [](OscilloscopeSettings& s) { s.resolution = 10; }},
      {"NaN rate", [](OscilloscopeSettings& s) { s.sampleRate = std::nan(""); }},
      {"infinite rate", [](OscilloscopeSettings& s) { s.sampleRate = HUGE_VAL; }},
      {"zero rate", [](OscilloscopeSettings& s) { s.sampleRate = 0; }},
      {"NaN delay", [](OscilloscopeSettings& s) { s.triggerDelay = std::nan(""); }},
      {"NaN pre-sample ratio", [](OscilloscopeSettings& s) { s.preSampleRatio = std::nan(""); }},
  };
  for (const Case& c : cases) {
    OscilloscopeSettings settings = qv6Settings();
    c.edit(settings);
    EXPECT_FALSE(scope.start(settings, false)) << c.name;
  }
  // After the refusals the same scope must still start. These values are extreme but accepted, and
  // are limited on the way: a timeout of 1e300 becomes the largest 32-bit value, and the infinite
  // trigger times, the negative one too, become 2^26 - 1.
  OscilloscopeSettings settings = qv6Settings();
  settings.channels[0].coupling = 7;  // treated as a voltage coupling without DC
  settings.triggerDelay = 1e300;
  settings.channels[0].triggerEnabled = true;
  settings.channels[0].triggerKind = 7;
  settings.channels[0].triggerCondition = 2;
  settings.channels[0].triggerTimes = {HUGE_VAL, -HUGE_VAL};
  settings.triggerTimeout = 1e300;
  const QV6AcquisitionBlock block = startedBlock(scope, settings);
  EXPECT_EQ(u32(block, 0x2F), 4294967295u);
  // Both offsets lie past the four trigger slots, which end at 0x34 + 44 = 0x60.
  EXPECT_EQ(u32(block, 0x63), 67108863u);
  EXPECT_EQ(u32(block, 0x6A), 67108863u);
}

// With true as second argument, start may send commands to set up the channels, but neither a
// block nor a command headed by 0x18 may be among them.
TEST_F(Qv6StartTest, ConfigureOnlyProgramsChannelsWithoutArming) {
  HardwareOscilloscopeQV6& scope = build();
  const uint64_t before = commandCount();
  ASSERT_TRUE(scope.start(qv6Settings(), true));
  EXPECT_TRUE(blocksSince(before).empty());
  for (const auto& command : commandsSince(before))
    EXPECT_FALSE(command.size() > 1 && command[0] == 0x77 && command[1] == 0x18) << "no start command";
}

}  // namespace
}  // namespace korvex::hw::usb_testing
