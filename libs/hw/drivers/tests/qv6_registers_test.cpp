// SPDX-License-Identifier: GPL-3.0-or-later
// The QV6 family's register programming over the simulated board: the
// command blocks byte for byte, the caches that skip repeated writes, and
// the front ends, Earthlock, ohm source and combination mode.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "drivers/qv6/combi_detect_cmi_qv6.h"
#include "drivers/tests/qv6_driver_fixture.h"

namespace korvex::hw::usb_testing {
namespace {

// Calls the register-level methods of HardwareOscilloscopeQV6 directly and compares what the
// simulated board received with the expected bytes. A test usually notes a counter after build(),
// makes a call and looks only at the traffic since then; an unchanged counter proves that a cache
// skipped the write. Command blocks and control transfers are counted apart, and I2C writes are
// found among the control transfers. Waits are logged too, and takeSleeps() empties that log, so
// it is called before the step whose waits matter. Injected I2C failures show that a failed write
// is not remembered as done.
constexpr uint16_t kUsbQv6 = 0x20;

// Adds short names for the two things most tests here measure: control transfers so far and the
// newest command block.
class Qv6RegistersTest : public Qv6DriverTest {
 protected:
  uint64_t controls() { return korvex_usb_sim_control_count(kPath); }
  // Needs at least one recorded command: with a count of 0 the unsigned index would wrap around.
  std::vector<uint8_t> lastCommand() { return command(commandCount() - 1); }
};

TEST_F(Qv6RegistersTest, InitialisationBlocksByteForByte) {
  HardwareOscilloscopeQV6& scope = build();
  uint64_t before = commandCount();
  scope.initAdc();
  ASSERT_EQ(commandCount(), before + 1);
  // Whole blocks are compared, so the order of the records counts as well as their values.
  // Register 0x0F appears twice on purpose: it is set to 0x0200 and then back to 0.
  EXPECT_EQ(lastCommand(),
            adcRecords({{0x00, 0x0001}, {0x31, 0x0001}, {0x3A, 0x1010}, {0x3B, 0x1010}, {0x46, 0x0000},
                        {0x53, 0x0000}, {0x25, 0x0000}, {0x26, 0xFFD0}, {0x27, 0x0000}, {0x55, 0x0000},
                        {0x33, 0x0002}, {0x2A, 0x0000}, {0x2B, 0x0000}, {0x34, 0x0000}, {0x35, 0x0000},
                        {0x36, 0x0000}, {0x37, 0x0000}, {0x12, 0x4666}, {0x0F, 0x0200}, {0x0F, 0x0000}}));
  before = commandCount();
  scope.initClockChip();
  ASSERT_EQ(commandCount(), before + 1);
  EXPECT_EQ(lastCommand(), synthesizerRecords({{0x0005, 0x01},
                                               {0x000E, 0x74},
                                               {0x0005, 0x01},
                                               {0x000E, 0x74},
                                               {0x0014, 0x08},
                                               {0x0019, 0xA0},
                                               {0x000E, 0x74},
                                               {0x0005, 0x01},
                                               {0x0014, 0x08},
                                               {0x0019, 0xA0},
                                               {0x0019, 0xE0},
                                               {0x001E, 0xE0},
                                               {0x0026, 0xE0},
                                               {0x0005, 0x01}}));
  scope.writeControlSequenceA();
  // Eight records of five bytes that differ only in their last byte: 4, 4, 0, 2 and then four
  // times 0.
  EXPECT_EQ(lastCommand(),
            (std::vector<uint8_t>{0x77, 8, 1, 0, 4, 0x77, 8, 1, 0, 4, 0x77, 8, 1, 0, 0, 0x77, 8, 1, 0, 2,
                                  0x77, 8, 1, 0, 0, 0x77, 8, 1, 0, 0, 0x77, 8, 1, 0, 0, 0x77, 8, 1, 0, 0}));
  // The simulated device saw every record of the blocks.
  EXPECT_EQ(space(KORVEX_USB_SIM_SPACE_DEVICE_RECORDS).size() % 8, 0u);
}

TEST_F(Qv6RegistersTest, EveryAdcModeIsOneBlockOfElevenRecords) {
  // first and second are the values expected in registers 0x3A and 0x3B. In these rows channel 0
  // goes with 0x10, channel 1 with 0x08, channel 2 with 0x04 and channel 3 with 0x02, so mask 0x5
  // in mode 1 gives 0x1010 and 0x0404. With only channel 3 in mode 1, the plain product fills the
  // second place with channel 0 (0x1010), while the D product repeats channel 3 (0x0202).
  struct Case {
    uint16_t usbProduct;
    int32_t mode;
    uint32_t mask;
    uint16_t first, second;
  };
  const Case cases[] = {
      {kUsbQv6, 0, 0x4, 0x0404, 0x0404}, {kUsbQv6, 0, 0x0, 0x0000, 0x0000},  {kUsbQv6, 1, 0x5, 0x1010, 0x0404},
      {kUsbQv6, 1, 0x8, 0x0202, 0x1010}, {kUsbQv6D, 1, 0x8, 0x0202, 0x0202}, {kUsbQv6, 1, 0x0, 0x0000, 0x0000},
      {kUsbQv6, 2, 0x1, 0x0810, 0x0204}, {kUsbQv6, 3, 0xA, 0x0808, 0x0808},  {kUsbQv6, 4, 0x2, 0x0808, 0x0404},
  };
  // Indexed by the mode, so the order of the rows must not change. t31, t53 and t26 are the values
  // of registers 0x31, 0x53 and 0x26; t9 is the last byte of the register record that comes with
  // them.
  const struct {
    uint16_t t31, t53, t26;
    uint8_t t9;
  } rows[] = {{0x0001, 0x0000, 0x0F00, 0}, {0x0002, 0x0000, 0x0F00, 0}, {0x0004, 0x0000, 0x0F00, 0},
              {0x0001, 0x0003, 0x00FF, 1}, {0x0002, 0x0003, 0x00FF, 1}, {0x0008, 0x0004, 0x0F0F, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.usbProduct << " mode " << c.mode << " mask " << c.mask);
    // A fresh scope for each case: a mode remembered from the case before could make setAdcMode
    // skip the programming.
    HardwareOscilloscopeQV6& scope = build(c.usbProduct);
    const uint64_t before = commandCount();
    takeSleeps();
    ASSERT_TRUE(scope.setAdcMode(c.mode, c.mask));
    // ADC blocks begin with 0x70 and register blocks with 0x77, so each kind can be checked
    // without regard to how they are interleaved.
    const auto adcBlocks = blocksWithCode(before, 0x70);
    ASSERT_EQ(adcBlocks.size(), 2u);  // the mode, then register 0x25 after the data path is ready
    const auto& row = rows[c.mode];
    EXPECT_EQ(adcBlocks[0], adcRecords({{0x00, 0x0001},
                                        {0x31, row.t31},
                                        {0x3A, c.first},
                                        {0x3B, c.second},
                                        {0x46, 0x0000},
                                        {0x53, row.t53},
                                        {0x26, row.t26},
                                        {0x25, 0x0010},
                                        {0x33, 0x0002},
                                        {0x0F, 0x0200},
                                        {0x0F, 0x0000}}));
    EXPECT_EQ(adcBlocks[1], adcRecords({{0x25, 0x0000}}));
    const auto registerBlocks = blocksWithCode(before, 0x77);
    // At least two, because more register blocks may follow; only the first two are examined.
    ASSERT_GE(registerBlocks.size(), 2u);
    EXPECT_EQ(std::vector<uint8_t>(registerBlocks[0].begin(), registerBlocks[0].begin() + 5),
              (std::vector<uint8_t>{0x77, 9, 1, 0, row.t9}));
    EXPECT_EQ(registerBlocks[1].size(), 40u);  // the second control sequence
    // Byte 4 is the value of the first record. It is 8 here, where control sequence A starts with
    // 4, and so tells the two 40-byte sequences apart.
    EXPECT_EQ(registerBlocks[1][4], 8);
    const std::vector<int64_t> sleeps = takeSleeps();
    EXPECT_NE(std::find(sleeps.begin(), sleeps.end(), 500), sleeps.end());
    EXPECT_EQ(scope.getAdcMode(), c.mode);
  }
}

// setAdcMode returns true when it has programmed the converter and false when there was nothing to
// do. Construction leaves mode 5 set, so asking for it again writes nothing, whatever the mask. In
// mode 0 a change of mask from 0x01 to 0x02 is programmed, and the same mask again is not.
TEST_F(Qv6RegistersTest, TheSameAdcModeIsProgrammedOnlyWhenItsChannelsMatter) {
  HardwareOscilloscopeQV6& scope = build(kUsbQv6);
  uint64_t before = commandCount();
  EXPECT_FALSE(scope.setAdcMode(5, 0x0F));
  EXPECT_FALSE(scope.setAdcMode(5, 0x03));  // four-channel modes take any mask
  EXPECT_EQ(commandCount(), before);
  ASSERT_TRUE(scope.setAdcMode(0, 0x01));
  before = commandCount();
  EXPECT_TRUE(scope.setAdcMode(0, 0x02));
  EXPECT_EQ(blocksWithCode(before, 0x70).size(), 2u);
  before = commandCount();
  EXPECT_FALSE(scope.setAdcMode(0, 0x02));
  EXPECT_EQ(commandCount(), before);
}

TEST_F(Qv6RegistersTest, TheAdcModeWaitsForTheDataPath) {
  HardwareOscilloscopeQV6& scope = build();
  korvex_usb_sim_controller_option(kPath, KORVEX_USB_SIM_OPTION_QV6_READY_READS, 3);
  takeSleeps();
  ASSERT_TRUE(scope.setAdcMode(0, 1));
  std::vector<int64_t> sleeps = takeSleeps();
  // The 500 ms wait marks the start of the polling, so only the 1 ms waits after it are counted.
  // Those before it belong to earlier steps.
  const auto settle = std::find(sleeps.begin(), sleeps.end(), 500);
  ASSERT_NE(settle, sleeps.end());
  // Three readings without the bit, each followed by a 1 ms wait, then the
  // front ends come back (one more 1 ms wait each).
  EXPECT_EQ(std::count(settle + 1, sleeps.end(), 1), 3 + 4);

  // So many readings without the ready bit that the time-out must come first.
  korvex_usb_sim_controller_option(kPath, KORVEX_USB_SIM_OPTION_QV6_READY_READS, 0xFFFFFFFF);
  // Caught by hand and not with EXPECT_THROW, because the message is checked too.
  try {
    scope.setAdcMode(1, 3);
    ADD_FAILURE() << "no time-out";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Timeout!");
  }
  sleeps = takeSleeps();
  const auto wait = std::find(sleeps.begin(), sleeps.end(), 500);
  ASSERT_NE(wait, sleeps.end());
  // One wait of 1 ms per reading, 1000 in all. The count is exact, so the four waits for restoring
  // the front ends do not occur after a time-out.
  EXPECT_EQ(std::count(wait + 1, sleeps.end(), 1), 1000);
  EXPECT_EQ(scope.getAdcMode(), 0);  // the failed change is not taken
}

TEST_F(Qv6RegistersTest, TheClockIsOneBlockOfEighteenRecords) {
  HardwareOscilloscopeQV6& scope = build();
  uint64_t before = commandCount();
  // The return value follows the same rule as for the ADC mode: false means that the clock already
  // stands like this and nothing was sent.
  EXPECT_FALSE(scope.setClock(3, 1, 0, false));  // as construction left it
  EXPECT_EQ(commandCount(), before);
  const uint64_t controlsBefore = controls();
  // A clock mode of 4 is refused before anything reaches the device, as both unchanged counters
  // show.
  EXPECT_THROW(scope.setClock(4, 1, 0, false), std::runtime_error);
  EXPECT_EQ(commandCount(), before);
  EXPECT_EQ(controls(), controlsBefore);

  ASSERT_TRUE(scope.setClock(2, 1, 0, true));
  auto blocks = blocksWithCode(before, 0x70);
  ASSERT_EQ(blocks.size(), 1u);
  // The first seven records hold N, M and F of the ratio N + F / M. M is 0xFF, 0xC4 and the upper
  // half of 0x08, together 0xFFC40; F is 0x5D, 0x30 and the upper half of 0x00, together 0x5D300.
  // 244 + 381696 / 1047616 is about 244.36435, the same as 4e9 / 16369000.
  EXPECT_EQ(blocks[0], synthesizerRecords({{0x0011, 244},
                                           {0x0012, 0xFF},
                                           {0x0013, 0xC4},
                                           {0x0014, 0x08},
                                           {0x0015, 0x5D},
                                           {0x0016, 0x30},
                                           {0x0017, 0x00},
                                           {0x0018, 22},
                                           {0x0019, 0xC1},
                                           {0x001D, 1},
                                           {0x0032, 169},
                                           {0x0033, 0x08},
                                           {0x0034, 0x89},
                                           {0x0005, 0x01},
                                           {0x000E, 0xF4},
                                           {0x0005, 0x01},
                                           {0x000E, 0x74},
                                           {0x0005, 0x01}}));
  const auto routing = i2cWritesSince(controlsBefore, 0x34);
  ASSERT_FALSE(routing.empty());
  // Earlier writes to this address may precede it; what counts is that register 29 ends up at 8.
  EXPECT_EQ(routing.back(), (std::vector<uint8_t>{29, 8}));

  before = commandCount();
  ASSERT_TRUE(scope.setClock(0, 0, 0, false));
  blocks = blocksWithCode(before, 0x70);
  ASSERT_EQ(blocks.size(), 1u);
  // A record is 8 bytes long with its value in the last one, so record k has its value at 8 * k +
  // 7. The indexes below, 31, 63 and 79, pick registers 0x0014, 0x0018 and 0x001D.
  EXPECT_EQ(std::vector<uint8_t>(blocks[0].begin(), blocks[0].begin() + 8), synthesizerRecords({{0x0011, 200}}));
  EXPECT_EQ(blocks[0][8 * 3 + 7], 0x18);  // M = 1: (1 * 16 + 8)
  EXPECT_EQ(blocks[0][8 * 7 + 7], 8);     // output divider of clock mode 0
  EXPECT_EQ(blocks[0][8 * 9 + 7], 4);     // reference selector
}

TEST_F(Qv6RegistersTest, AClockOffsetIsProgrammedAsAFraction) {
  // Must be set before build(), which takes the info block from the tree.
  setChunk(scopeOf(*tree), "FOPP", bytesOf<double>({25.0}));
  HardwareOscilloscopeQV6& scope = build();
  // Puts the 20-bit M and F together again from records 1 to 6. Record 3 carries the lowest four
  // bits of M in its upper half and record 6 those of F, hence the shifts by 4.
  auto fractionOfBlock = [](const std::vector<uint8_t>& block) {
    auto value = [&](size_t record) { return uint32_t{block[8 * record + 7]}; };
    const uint32_t m = value(1) << 12 | value(2) << 4 | value(3) >> 4;
    const uint32_t f = value(4) << 12 | value(5) << 4 | value(6) >> 4;
    return std::tuple{value(0), m, f};
  };
  // Needs at least one block since the mark, so it is called only after a setClock that returned
  // true.
  auto lastClock = [&](uint64_t before) { return blocksWithCode(before, 0x70).back(); };
  uint64_t before = commandCount();
  ASSERT_TRUE(scope.setClock(2, 1, 0, false));
  auto [n, m, f] = fractionOfBlock(lastClock(before));
  // An offset of 25 parts per million of 4e9 is 25 * 4000 = 100000, which moves the ratio from
  // about 244.36435 to 244.37046.
  const double ratio = (25.0 * 4000 + 4e9) / 16369000;
  EXPECT_EQ(n, 244u);
  ASSERT_GT(m, 0u);
  EXPECT_LE(m, 0xFFFFFu);
  // F / M can only approximate the ratio with 20-bit numbers, so a relative error of 1e-9 is
  // allowed.
  EXPECT_NEAR(n + double(f) / m, ratio, 1e-9 * ratio);
  EXPECT_FALSE(scope.setClock(2, 1, 0, false));

  // A tune value that is not finite programs the uncorrected fraction, as
  // does one that drives the ratio below zero.
  for (const double tune : {std::numeric_limits<double>::infinity(), -2e6}) {
    SCOPED_TRACE(tune);
    scope.setClockOffsetTune(tune);
    before = commandCount();
    // The arguments are those of the call before, yet it must program again: a new tune value
    // makes the remembered clock out of date.
    ASSERT_TRUE(scope.setClock(2, 1, 0, false));
    std::tie(n, m, f) = fractionOfBlock(lastClock(before));
    EXPECT_EQ(n, 244u);
    EXPECT_EQ(m, 0xFFC40u);
    EXPECT_EQ(f, 0x5D300u);
  }
}

TEST_F(Qv6RegistersTest, FrontEndsAreWrittenOnlyWhenTheyChange) {
  HardwareOscilloscopeQV6& scope = build();
  uint64_t before = controls();
  takeSleeps();
  scope.setChannelFrontEnd(1, 2048, 0x082400);  // as construction left it
  EXPECT_EQ(controls(), before);
  EXPECT_TRUE(takeSleeps().empty());
  scope.setChannelFrontEnd(1, 0x1ABC, 0x123456);
  // Register 22 is followed by the second value, low byte first, and then the first one cut to 12
  // bits: 0x1ABC arrives as 0xBC, 0x0A. Channel 1 answers at I2C address 0x31, one above channel
  // 0.
  EXPECT_EQ(i2cWritesSince(before, 0x31), (std::vector<std::vector<uint8_t>>{{22, 0x56, 0x34, 0x12, 0xBC, 0x0A}}));
  EXPECT_EQ(takeSleeps(), (std::vector<int64_t>{1}));
  // A failed write leaves the cache: the next call tries again.
  korvex_usb_sim_controller_i2c_fail(kPath, 0x32, 1, 1);
  EXPECT_THROW(scope.setChannelFrontEnd(2, 100, 0x1), std::exception);
  before = controls();
  scope.setChannelFrontEnd(2, 100, 0x1);
  // Exactly one write with the same arguments as the failed call: had the failure been remembered
  // as done, there would be none.
  EXPECT_EQ(i2cWritesSince(before, 0x32).size(), 1u);
}

TEST_F(Qv6RegistersTest, EarthlockTripsReportOncePerChannel) {
  HardwareOscilloscopeQV6& scope = build();
  std::vector<uint32_t> channels;
  // The connection must live as long as the polls below. It is declared after channels, which its
  // handler uses, and is therefore destroyed first.
  const ScopedConnection connection = scope.eventSignal().connect([&](Event event, uint32_t value) {
    if (event == Event::EarthlockError) channels.push_back(value);
  });
  // One bit per channel: 0x05 has bits 0 and 2 set, so channels 0 and 2 have tripped.
  const uint8_t tripped = 0x05;
  korvex_usb_sim_controller_write(kPath, KORVEX_USB_SIM_SPACE_I2C(0x11), 3, &tripped, 1);
  scope.pollEarthlock();
  EXPECT_EQ(channels, (std::vector<uint32_t>{0, 2}));
  // The register still reads 0x05, but trips already reported are remembered and not signalled
  // again.
  scope.pollEarthlock();
  EXPECT_EQ(channels.size(), 2u);
  // Enabling channel 2 anew forgets its trip only, so the next poll reports 2 once more and leaves
  // 0 out.
  EXPECT_TRUE(scope.setEarthlockEnabled(2, true));
  scope.pollEarthlock();
  EXPECT_EQ(channels, (std::vector<uint32_t>{0, 2, 2}));
  korvex_usb_sim_controller_i2c_fail(kPath, 0x11, 1, 2);
  scope.pollEarthlock();  // a failed read trips nothing
  EXPECT_EQ(channels.size(), 3u);
  korvex_usb_sim_controller_i2c_fail(kPath, 0x30, 1, 1);
  // A failed write is reported by the return value here, not by an exception as with the front
  // ends.
  EXPECT_FALSE(scope.setEarthlockEnabled(0, false));
}

TEST_F(Qv6RegistersTest, EarthlockThresholdCodesAreCached) {
  HardwareOscilloscopeQV6& scope = build();
  uint64_t before = controls();
  EXPECT_TRUE(scope.setEarthlockThreshold(3, 0.03));  // code 170, written at construction
  EXPECT_EQ(controls(), before);
  korvex_usb_sim_controller_i2c_fail(kPath, 0x33, 1, 1);
  // The code for 0.05 must not enter the cache when its write fails; the repeated call below would
  // otherwise send nothing.
  EXPECT_FALSE(scope.setEarthlockThreshold(3, 0.05));
  before = controls();
  EXPECT_TRUE(scope.setEarthlockThreshold(3, 0.05));
  // Register 32 takes the code low byte first: 28 + 1 * 256 = 284.
  EXPECT_EQ(i2cWritesSince(before, 0x33), (std::vector<std::vector<uint8_t>>{{32, 28, 1}}));  // 284
  // A threshold that is not a number and a channel beyond 3 are refused with false.
  EXPECT_FALSE(scope.setEarthlockThreshold(3, std::nan("")));
  EXPECT_FALSE(scope.setEarthlockThreshold(4, 0.05));
}

TEST_F(Qv6RegistersTest, TheOhmSourceStaysWithinItsCalibratedCodes) {
  HardwareOscilloscopeQV6& scope = build();
  // The codes stay between 100 and 3100: 10.0 and 1e30 are held at the upper end, -1.0 and a value
  // that is not a number at the lower.
  const struct {
    double value;
    uint16_t code;
  } cases[] = {{1.0, 1100}, {0.0005, 101}, {10.0, 3100}, {-1.0, 100}, {std::nan(""), 100}, {1e30, 3100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(scope.setOhmCurrent(0, c.value), c.code);
  }
  const uint64_t before = controls();
  // The case before it, 1e30, left code 3100 on channel 0. The cache compares codes and not
  // currents, so 10.0 needs no write.
  EXPECT_EQ(scope.setOhmCurrent(0, 10.0), 3100);  // cached
  EXPECT_EQ(controls(), before);
  scope.writeOhmCurrentCode(0, 0x1234);
  // The code goes out low byte first and without its top four bits: 0x1234 becomes 0x34, 0x02.
  EXPECT_EQ(i2cWritesSince(before, 0x30), (std::vector<std::vector<uint8_t>>{{27, 0x34, 0x02}}));
  EXPECT_EQ(ohmRangeIndex(5, false), 3u);
  EXPECT_EQ(ohmRangeIndex(8, true), 3u);
  EXPECT_EQ(ohmCalibrationPoint(9, true), 1u);
  EXPECT_EQ(ohmCalibrationPoint(15, false), 0u);
  const QV6OhmRecord& record = scope.getInfoBlock().ohmRecords[0];
  EXPECT_NEAR(ohmValueB(record, 1600), 2.0 * 1.75, 1e-6);
  EXPECT_NEAR(ohmValueG(record, 1200), 3.0, 1e-6);
}

TEST_F(Qv6RegistersTest, FineGainsFullScaleAndTemperature) {
  HardwareOscilloscopeQV6& scope = build();
  uint64_t before = commandCount();
  scope.setAdcFineGains({-1, 0, 1, -64, 5, 6, 7, 8});
  // Two gains share a register, the first of each pair in the low byte. Negative gains are encoded
  // in seven bits: -1 becomes 0x7E and -64 becomes 0x7F.
  EXPECT_EQ(commandsSince(before), (std::vector<std::vector<uint8_t>>{
                                       adcRecords({{0x34, 0x007E}, {0x35, 0x7F01}, {0x36, 0x0605}, {0x37, 0x0807}})}));
  before = commandCount();
  scope.setAdcFineGains({-1, 0, 1, -64, 5, 6, 7, 8});
  scope.setAdcFullScale(0x40, false);
  scope.setAdcFullScale(0x40, false);
  scope.setAdcFullScale(0x40, true);
  // Five calls since the mark would be four here, and two records remain: the repeated gains and
  // the second full scale value are skipped, while true as the last argument writes the same value
  // again.
  EXPECT_EQ(commandsSince(before),
            (std::vector<std::vector<uint8_t>>{adcRecords({{0x55, 0x40}}), adcRecords({{0x55, 0x40}})}));
  const uint8_t raw[2] = {0x00, 0x04};
  korvex_usb_sim_controller_write(kPath, KORVEX_USB_SIM_SPACE_I2C(0x34), 26, raw, 2);
  // The two bytes are read low byte first as 0x0400 = 1024. That is about 0.600 of the 2.4 scale,
  // and (0.600 - 0.5) / 0.01 gives about 10 degrees.
  EXPECT_NEAR(scope.readTemperature(), (1024 * 2.4 / 4095 - 0.5) / 0.01, 1e-4);
}

TEST_F(Qv6RegistersTest, TheCombinationModeSetsItsRegistersAndLinkControl) {
  HardwareOscilloscopeQV6& scope = build();
  CombiDetectCMIQV6* detector = scope.getCombiDetect();
  ASSERT_NE(detector, nullptr);
  // The mask 0x38C8 limits the check to certain bits; the state of the others is left open.
  EXPECT_EQ(detector->getLineWord() & 0x38C8, 0x08C0);  // as the detector set it up
  EXPECT_EQ(detector->getDirectionWord() & 0x38C8, 0x3808);
  scope.setCombineMode(kCombineModeWireless);
  EXPECT_EQ(space(KORVEX_USB_SIM_SPACE_REGISTERS, 132, 2), (std::vector<uint8_t>{0, 2}));
  EXPECT_EQ(detector->getLineWord() & 0x1000, 0x1000);
  // Set after the wireless mode, so that the test sees bit 0x1000 being cleared again and not
  // merely absent.
  scope.setCombineMode(kCombineModeCable);
  EXPECT_EQ(space(KORVEX_USB_SIM_SPACE_REGISTERS, 132, 2), (std::vector<uint8_t>{1, 0}));
  EXPECT_EQ(detector->getLineWord() & 0x1000, 0);
  detector->setLinkOutput(false);
  // Switching the link output off shows as a set bit 0x800, not a cleared one.
  EXPECT_EQ(detector->getLineWord() & 0x800, 0x800);
  const std::vector<uint8_t> stored = space(KORVEX_USB_SIM_SPACE_I2C(0x34), 0x16, 2);
  // The word kept by the detector must match the two bytes held by the device, low byte first;
  // otherwise later changes of single bits would start from a wrong state.
  EXPECT_EQ(stored[0] | stored[1] << 8, detector->getLineWord());
}

}  // namespace
}  // namespace korvex::hw::usb_testing
