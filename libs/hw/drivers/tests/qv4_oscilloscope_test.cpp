/*
 * Runs the QV4 oscilloscope driver against a simulated FX2 controller and compares what it sends,
 * reports and returns with values worked out by hand. A test stores an EEPROM image and presets
 * registers first, because creation reads both, then creates the instrument through its model row.
 * Measurements follow start, eventDataReady, getData: the start command block is checked first,
 * then the trigger address is put in register space and the data-ready handler called directly.
 * The command count taken before an action is the mark from which later commands are searched.
 * Failures are armed by command code and hit the next such command, so the retry after it shows
 * what state the driver kept.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "drivers/common/fx2_scope_common.h"
#include "drivers/common/fx2_oscilloscope_models.h"
#include "drivers/qv4/eeprom_qv4.h"
#include "drivers/qv4/hardware_oscilloscope_qv4.h"
#include "drivers/tests/fx2_scope_fixture.h"
#include "drivers/tests/qv4_eeprom_tree.h"
#include "hardware/verifiers/qv4_pd3_verifier.h"

namespace korvex::hw::usb_testing {
namespace {

// Plugs a QV4 for each test but creates no oscilloscope, since the EEPROM has to be filled first.
// Tests that create several instruments reset `scope` between them.
class Qv4Test : public Fx2ScopeTest {
 protected:
  void SetUp() override {
    Fx2ScopeTest::SetUp();
    plugInstrument(KORVEX_USB_SIM_CONTROLLER_FX2, kUsbQv4);
    // Creation compares this register with 0x5A; CreationFailures sets it to 0 and gets the magic
    // value mismatch.
    korvex_usb_sim_controller_download_register(kPath, 12, 0x5A);
  }

  void TearDown() override {
    // gtest destroys fixture members after TearDown, so without this reset the driver would
    // outlive the simulation set up by the base class.
    scope.reset();
    Fx2ScopeTest::TearDown();
  }

  // Address 9 is the first place where the driver looks for a root; TheFirstIntactCopyIsUsed shows
  // 2048 as a later one.
  void storeEeprom(const std::vector<uint8_t>& bytes, uint32_t address = 9) {
    setSpace(KORVEX_USB_SIM_SPACE_EEPROM, address, bytes);
  }

  // The instrument creation of USB product 11; what it throws passes through.
  // The creation of the model row of the USB product.
  void create(uint16_t usbProduct = kUsbQv4) {
    const DeviceModelInfo* row = nullptr;
    for (const DeviceModelInfo& candidate : qv4DeviceModels())
      if (candidate.usbInfo->usbProductId == usbProduct) row = &candidate;
    // A failed ASSERT leaves this helper, not the calling test. When the row's create function
    // throws, the assignment to `scope` is not reached and the pointer keeps its former value.
    ASSERT_NE(row, nullptr);
    UsbItemHardware hardware;
    row->usbInfo->create(openUsb(usbProduct), *row, hardware);
    // The cast gives null when the row built some other kind of oscilloscope, which the next line
    // reports.
    scope = std::dynamic_pointer_cast<HardwareOscilloscopeQV4>(hardware.oscilloscope);
    ASSERT_TRUE(scope);
  }

  // Searches from command 0, so it returns the newest start block of the whole test, or an empty
  // vector if none was sent. Callers index into the result and therefore call it after a start
  // they have asserted.
  std::vector<uint8_t> lastStartBlock() {
    const auto starts = commandsWithCode(0, 0x05);
    return starts.empty() ? std::vector<uint8_t>{} : starts.back();
  }

  std::shared_ptr<HardwareOscilloscopeQV4> scope;
};

// Ways to spoil the copy at address 9 so that the search has to move on to 2048. The numeric value
// is printed when a case fails.
enum class Damage { Size, Crc, Unusable, TooSmallForItsTable };

TEST_F(Qv4Test, TheFirstIntactCopyIsUsed) {
  const std::vector<uint8_t> good = storedQv4Root(standardChunks());
  for (const Damage damage : {Damage::Size, Damage::Crc, Damage::Unusable, Damage::TooSmallForItsTable}) {
    std::vector<uint8_t> bad = good;
    if (damage == Damage::Size) putLe(bad, 0, 4096, 4);
    // A CRC detects any single flipped bit, so one is enough to spoil the copy.
    if (damage == Damage::Crc) bad[60] ^= 0x01;
    // The checksum covers the enciphered body alone, as
    // AChildRunningPastItsParentGivesNoCalibration shows when it rebuilds it. Header byte 8 can
    // thus change while size and CRC still agree, and the copy is refused for this byte.
    if (damage == Damage::Unusable) bad[8] = 1;
    if (damage == Damage::TooSmallForItsTable) putLe(bad, 0, 20, 4);  // 10 + 4n + 8 is 34
    storeEeprom(bad, 9);
    storeEeprom(good, 2048);
    FX2 controller(openUsb(kUsbQv4));
    const EepromQV4 eeprom(controller);
    ASSERT_TRUE(eeprom.hasRoot()) << static_cast<int>(damage);
    EXPECT_EQ(eeprom.address(), 2048u) << static_cast<int>(damage);
  }
  // Blanks addresses 0 to 4095 and with them both places used above. A missing root is reported by
  // hasRoot() and not thrown here; creation turns it into EInvalidEeprom.
  storeEeprom(std::vector<uint8_t>(4096, 0xFF), 0);
  FX2 controller(openUsb(kUsbQv4));
  EXPECT_FALSE(EepromQV4(controller).hasRoot());
}

// USB product and stored variant together choose name and product ID, and the stored rate chooses
// the suffix. USB product 11 is product 15 with variant 0 or 2 but 42 with variant 1, which gets
// no suffix even at 50 MHz. A rate without a suffix of its own, here 40 MHz, gives an empty one.
TEST_F(Qv4Test, NamesProductIdsAndSpeedSuffixes) {
  struct Case {
    uint16_t usbProduct;
    uint16_t variant;
    double rate;
    uint32_t productId;
    const char* name;
    const char* suffix;
  };
  const Case cases[] = {
      {11, 2, 50e6, 15, "Tavrin QV4", "-50"},      {11, 0, 25e6, 15, "Tavrin QV4", "-25"},
      {11, 2, 10e6, 15, "Tavrin QV4", "-10"},      {11, 2, 5e6, 15, "Tavrin QV4", "-5"},
      {11, 2, 40e6, 15, "Tavrin QV4", ""},         {11, 1, 50e6, 42, "ZRM5004", ""},
      {15, 2, 25e6, 20, "Tavrin QV4 DIFF", "-25"}, {15, 1, 25e6, 43, "ZRM5004D", ""},
      {71, 2, 50e6, 39, "Zephlyn RZ4D", "-50"},    {72, 2, 10e6, 40, "ZRM5004DW", "-10"},
  };
  for (const Case& c : cases) {
    // SetUp has plugged product 11, so each case begins on a restarted bus and must repeat the
    // plug and the register preset.
    restartUsb();
    plugInstrument(KORVEX_USB_SIM_CONTROLLER_FX2, c.usbProduct);
    korvex_usb_sim_controller_download_register(kPath, 12, 0x5A);
    storeEeprom(storedQv4Root(standardChunks(1, std::vector<uint16_t>(9, 0), c.variant, c.rate)));
    create(c.usbProduct);
    const DeviceInfo& info = scope->getDeviceInfo();
    EXPECT_EQ(info.productId, c.productId) << c.variant;
    EXPECT_EQ(info.name, c.name);
    EXPECT_EQ(info.nameSuffix, c.suffix) << c.rate;
    EXPECT_EQ(info.serialNumber, 4321u);
    EXPECT_EQ(info.calibrationDate, 2024u << 16 | 5 << 8 | 6);
    // The stored rate lowers the block maximum: 5 MHz in the EEPROM gives 5 MHz, while 50 MHz is
    // the ceiling.
    EXPECT_DOUBLE_EQ(scope->getInfo().sampleRateMax[kMeasureModeBlock].front(), std::min(50e6, c.rate));
    // The instrument has to go before the next pass restarts the bus under it.
    scope.reset();
  }
}

// Each tree differs from the standard one in a single place and is then packed by storedQv4Root,
// so the root itself is accepted and the refusal comes from reading the calibration. The index
// printed on failure follows the order of the push_back calls.
TEST_F(Qv4Test, MalformedCalibrationGivesNoCalibration) {
  std::vector<std::vector<Qv4Node>> trees;
  trees.push_back(standardChunks(3));  // unknown offset type
  auto shortCount = standardChunks();
  shortCount[2].children[0] = qv4OffsetGain(1, offsetsOf(0), {}, 2);
  trees.push_back(shortCount);
  auto badGainType = standardChunks();
  badGainType[2].children[0].data[5] = 1;
  trees.push_back(badGainType);
  auto shortRecord = standardChunks();
  shortRecord[2].children[0].data.resize(20);  // counts promise more
  trees.push_back(shortRecord);
  auto channelFive = standardChunks();
  // Chunks 2 to 5 are the four channels and their first byte is the channel number, so 5 names a
  // channel that the instrument does not have.
  channelFive[3].data[0] = 5;
  trees.push_back(channelFive);
  for (size_t i = 0; i < trees.size(); ++i) {
    storeEeprom(storedQv4Root(trees[i]));
    EXPECT_THROW(create(), ENoCalibration) << i;
  }
}

// Builds the enciphered body by hand, because the size to be falsified lies inside it. The outer
// checks must still pass, or the test would end in EInvalidEeprom without reaching the tree.
TEST_F(Qv4Test, AChildRunningPastItsParentGivesNoCalibration) {
  std::vector<uint8_t> stored = storedQv4Root(standardChunks());
  // Re-encipher with the first channel's size grown past the root's end.
  std::vector<Qv4Node> chunks = standardChunks();
  // The ten-byte header and one four-byte entry per chunk come first. The CRC stands at this
  // offset and the enciphered body eight bytes later.
  const size_t table = 10 + 4 * chunks.size();
  std::vector<uint8_t> body;
  for (size_t i = 0; i < chunks.size(); ++i) {
    // Chunk 2 is the first channel; it claims 60000 bytes, and the 0 passed for the others asks
    // for no false size.
    std::vector<uint8_t> bytes = layOutNode(chunks[i], i == 2 ? 60000 : 0);
    body.insert(body.end(), bytes.begin(), bytes.end());
  }
  // The body is zero-filled to a multiple of eight before it is enciphered: 21 bytes become (21 +
  // 7) / 8 * 8 = 24.
  body.resize((body.size() + 7) / 8 * 8);
  const std::vector<uint8_t> cipher = encipher(getAuthenticationSettings().eepromPassPhrase, body);
  std::copy(cipher.begin(), cipher.end(), stored.begin() + static_cast<long>(table + 8));
  // Taken over the new cipher text. With the old CRC the copy would be rejected as damaged before
  // any size was compared with its parent.
  putLe(stored, table, crc32Mpeg2(cipher.data(), cipher.size()), 4);
  storeEeprom(stored);
  EXPECT_THROW(create(), ENoCalibration);
}

// Provokes one creation failure after another on the same plugged device and undoes each cause
// before the next, so that every exception can be put down to a single cause. The last create()
// shows that the refused attempts left the device usable.
TEST_F(Qv4Test, CreationFailures) {
  storeEeprom(storedQv4Root(standardChunks()));
  korvex_usb_sim_controller_download_register(kPath, 12, 0x00);
  EXPECT_THROW(create(), EInitializationErrorFPGAMagicValueMismatch);
  korvex_usb_sim_controller_download_register(kPath, 12, 0x5A);
  // Without its image the FPGA never answers.
  removeImage(kImageQV4FpgaInternalClock);
  EXPECT_THROW(create(), EInitializationErrorFPGAConfigurationFailed);
  // Puts the image back, otherwise the creations below would stop at the FPGA configuration.
  installImage(kImageQV4FpgaInternalClock, placeholders[1].descriptor());
  storeEeprom(std::vector<uint8_t>(4096, 0xFF), 0);
  EXPECT_THROW(create(), EInvalidEeprom);
  storeEeprom(storedQv4Root(standardChunks()));
  // The armed failure is used up by this one creation, which is why the create() below succeeds
  // without clearing it.
  korvex_usb_sim_controller_fail(kPath, 0x31, 1, 1);
  EXPECT_THROW(create(), EInitializationErrorEventPipeEnableFailed);
  create();
  // The recorded sleeps have not been taken before, so the front entry is the first wait of the
  // whole test, refused creations included.
  EXPECT_EQ(takeSleeps().front(), 100);
}

TEST_F(Qv4Test, FrontEndCommandsOfBothOffsetTypes) {
  // Type 1: W = reversal of (offset byte | DAC address), little-endian.
  storeEeprom(storedQv4Root(standardChunks(1)));
  uint64_t first = commandCount();
  create();
  auto relays = commandsWithCode(first, 0x24);
  // Four channels with one relay and one offset command each; index 3 is therefore the offset of
  // channel 1.
  ASSERT_EQ(relays.size(), 8u);
  EXPECT_EQ(relays[0], (std::vector<uint8_t>{0x24, 0x80, 0x01, 0x48}));
  // Channel 1, range 8: 0x28 | 0x100 reversed is 0x1480.
  EXPECT_EQ(relays[3], (std::vector<uint8_t>{0x24, 0x08, 0x02, 0x80, 0x14}));
  scope.reset();

  // Type 2: coarse pair around the high byte, then the fine byte; the ends stay within a byte.
  struct Case {
    uint16_t offset;
    uint16_t low, high, fine;
  };
  // The coarse pair is the high byte minus and plus one. 0x1234 gives 0x11 and 0x13 with 0x34 as
  // the fine byte; for 0x0012 the lower one stays at 0 instead of wrapping, and for 0xFF56 the
  // upper one stays at 0xFF.
  const Case cases[] = {{0x1234, 0x11, 0x13, 0x34}, {0x0012, 0x00, 0x01, 0x12}, {0xFF56, 0xFE, 0xFF, 0x56}};
  for (const Case& c : cases) {
    auto chunks = standardChunks(2);
    // All nine ranges get the same offset, so the result does not depend on the range that
    // creation selects.
    chunks[2].children[0] = qv4OffsetGain(2, std::vector<uint16_t>(9, c.offset), std::vector<uint16_t>(9, 0));
    storeEeprom(storedQv4Root(chunks));
    first = commandCount();
    create();
    relays = commandsWithCode(first, 0x24);
    ASSERT_GE(relays.size(), 2u);
    // Reverses the 16 bits and puts the low byte first. 0x0011 has bits 0 and 4 set, which become
    // 0x8000 and 0x0800; the sum 0x8800 is sent as 00 88.
    auto word = [](uint16_t v) {
      uint16_t r = 0;
      for (int bit = 0; bit < 16; ++bit)
        if ((v >> bit) & 1) r |= static_cast<uint16_t>(0x8000 >> bit);
      return std::vector<uint8_t>{static_cast<uint8_t>(r), static_cast<uint8_t>(r >> 8)};
    };
    std::vector<uint8_t> expected = {0x24, 8, 2};
    // Bits 0x400 and 0x200 are the DAC addresses of the upper coarse and the fine value; the lower
    // coarse value has address 0.
    for (const auto& w :
         {word(c.low), word(static_cast<uint16_t>(c.high | 0x400)), word(static_cast<uint16_t>(c.fine | 0x200))}) {
      expected.insert(expected.end(), w.begin(), w.end());
      expected.insert(expected.end(), {8, 2});
    }
    // The loop appends the select and length bytes of a next word after each word. Three words
    // make 3 + 3 * 4 = 15 bytes, and cutting to 13 drops the pair that has no word after it.
    expected.resize(13);
    EXPECT_EQ(relays[1], expected) << c.offset;
    scope.reset();
  }
}

TEST_F(Qv4Test, BlockStartWithPreSamplesAndARisingEdge) {
  storeEeprom(storedQv4Root(standardChunks()));
  create();
  const OscilloscopeSettings settings = blockSettings();
  ASSERT_TRUE(scope->start(settings, false));
  // Starts from zeros and compares all 50 bytes, so a field set by mistake fails as well as a
  // wrong one.
  std::vector<uint8_t> expected(50, 0);
  expected[0] = 5;
  expected[1] = 0x02;
  expected[2] = 0x01;
  double rate = settings.sampleRate;
  putLe(expected, 4, computeQV4SampleClock(rate, 12), 4);
  putLe(expected, 8, 750, 4);
  // The 250 samples before the trigger plus seven more; the 750 after it are sent unchanged at
  // offset 8.
  putLe(expected, 12, 250 + 7, 4);
  expected[23] = 0x01;
  // 0.4 * 65536 = 26214.4 is sent as 26214; the second level, 32768, is half of 65536.
  putLe(expected, 24, 26214, 2);  // 0.4 of the range
  putLe(expected, 26, 32768, 2);
  EXPECT_EQ(lastStartBlock(), expected);

  // A time-out of 0 arms no trigger; a time-out of 10 ms sends its code.
  OscilloscopeSettings noTrigger = settings;
  noTrigger.triggerTimeout = 0;
  ASSERT_TRUE(scope->start(noTrigger, false));
  std::vector<uint8_t> block = lastStartBlock();
  EXPECT_EQ(block[1], 0x08);
  EXPECT_EQ(block[22], 2);
  EXPECT_EQ(block[23], 0);
  OscilloscopeSettings timed = settings;
  // Two settings change together, the time-out and trigger input 0. Against the plain edge block,
  // byte 1 goes from 0x02 to 0x0A, byte 2 from 0x01 to 0x21 and byte 23 from 0x01 to 0x11.
  timed.triggerTimeout = 0.01;
  timed.triggerInputs[0] = {true, 1};
  ASSERT_TRUE(scope->start(timed, false));
  block = lastStartBlock();
  EXPECT_EQ(block[1], 0x0A);
  EXPECT_EQ(block[2], 0x21);
  EXPECT_EQ(readLe32(block.data() + 16), computeTimeoutSamples(0.01, 1e6));
  EXPECT_EQ(block[23], 0x11);
  EXPECT_EQ(block[44], 1);
}

TEST_F(Qv4Test, StreamBlocksListTheByteLanesOfTheEnabledChannels) {
  storeEeprom(storedQv4Root(standardChunks()));
  create();
  struct Case {
    std::vector<int> channels;
    std::vector<uint8_t> lanes;
    uint8_t last;
  };
  // Channel n owns the lanes 2n and 2n + 1, packed as one byte with the higher lane in the upper
  // half: channel 2 gives 0x54. Enabled channels are listed without gaps and the rest is 0. The
  // last field is the index of the final lane, so three channels give 2 * 3 - 1 = 5.
  const Case cases[] = {{{0}, {0x10, 0, 0, 0}, 1},
                        {{0, 2}, {0x10, 0x54, 0, 0}, 3},
                        {{1, 2, 3}, {0x32, 0x54, 0x76, 0}, 5},
                        {{0, 1, 2, 3}, {0x10, 0x32, 0x54, 0x76}, 7}};
  for (const Case& c : cases) {
    OscilloscopeSettings settings = blockSettings();
    settings.measureMode = kMeasureModeStream;
    settings.recordLength = 10000;
    settings.sampleRate = 100e3;
    settings.preSampleRatio = 0;
    // Clears what blockSettings() enabled, so that the lane list depends on the case alone.
    for (auto& channel : settings.channels) channel.enabled = false;
    for (int ch : c.channels) settings.channels[static_cast<size_t>(ch)].enabled = true;
    ASSERT_TRUE(scope->start(settings, false));
    const std::vector<uint8_t> block = lastStartBlock();
    EXPECT_EQ(block[1], 0x01);
    EXPECT_EQ(block[2], 0x07);
    EXPECT_EQ(readLe16(block.data() + 20), 512);
    EXPECT_EQ(std::vector<uint8_t>(block.begin() + 45, block.begin() + 49), c.lanes);
    EXPECT_EQ(block[49], c.last);
    // Ends the stream before the next pass starts another on the same instrument.
    EXPECT_EQ(scope->stop(), 1u);
  }
}

// The cable mode adds 0x10 to byte 1 of the start block and 20 samples to the count before the
// trigger, 277 in place of 257. Whether the reported position moves is settled later, from the
// status read after the run.
TEST_F(Qv4Test, CombineModeOneShiftsTheTriggerAddressOnlyWhenTheLinkTriggered) {
  storeEeprom(storedQv4Root(standardChunks()));
  create();
  scope->setCombineMode(kCombineModeCable);
  EXPECT_EQ(scope->getInfo().recordLengthMax[kMeasureModeBlock], 131052u);
  OscilloscopeSettings settings = blockSettings();
  settings.sampleRate = 50e6;
  ASSERT_TRUE(scope->start(settings, false));
  const std::vector<uint8_t> block = lastStartBlock();
  EXPECT_EQ(block[1], 0x12);
  EXPECT_EQ(readLe32(block.data() + 12), 250 + 20 + 7);
  // linkDelay -10 at 50 MHz.
  for (const uint8_t status : {uint8_t{0x00}, uint8_t{0x10}}) {
    setSpace(KORVEX_USB_SIM_SPACE_REGISTERS, 2, {status});
    // Little-endian 0x1000. With status 0x10 the delay of ten samples is taken off and the
    // position is 4086; with status 0 the address stands as read.
    setSpace(KORVEX_USB_SIM_SPACE_REGISTERS, 3, {0x00, 0x10, 0, 0});
    scope->eventTriggered();
    scope->eventDataReady();
    EXPECT_EQ(scope->getMemoryPosition(), status == 0 ? 0x1000u : 0x1000u - 10) << int(status);
  }
}

TEST_F(Qv4Test, GainCorrectionSetsTheRawLimits) {
  struct Case {
    uint16_t gainWord;
    int64_t min, max;
    bool reachable;
  };
  // G = round(32768 / (1 + g / 65536)); at 12 bits d = G >> 4 (+1 when bit 3 is set).
  const Case cases[] = {{0, 0, 4095, false}, {6554, 186, 3910, true}};
  for (const Case& c : cases) {
    storeEeprom(storedQv4Root(standardChunks(1, std::vector<uint16_t>(9, c.gainWord))));
    create();
    ASSERT_TRUE(scope->start(blockSettings(), false));
    setSpace(KORVEX_USB_SIM_SPACE_REGISTERS, 3, {0, 0, 0, 0});
    scope->eventDataReady();
    EXPECT_EQ(scope->getDataRawValueMin(0), c.min) << c.gainWord;
    EXPECT_EQ(scope->getDataRawValueZero(0), 2048);
    EXPECT_EQ(scope->getDataRawValueMax(0), c.max) << c.gainWord;
    EXPECT_EQ(scope->isRangeMaxReachable(0), c.reachable) << c.gainWord;
    scope.reset();
  }
}

TEST_F(Qv4Test, BlockReadsByAddressEndWithReadDone) {
  storeEeprom(storedQv4Root(standardChunks()));
  create();
  ASSERT_TRUE(scope->start(blockSettings(), false));
  setSpace(KORVEX_USB_SIM_SPACE_REGISTERS, 3, {0x00, 0x04, 0, 0});  // 1024
  scope->eventDataReady();
  std::vector<uint16_t> samples(100, 0);
  // Channels without a buffer get a null pointer and cause no read command, so two commands are
  // expected in all.
  void* buffers[4] = {samples.data(), nullptr, nullptr, nullptr};
  uint64_t first = commandCount();
  EXPECT_EQ(scope->getData(buffers, 4, 0, 100), 100u);
  auto blocks = commandsSince(first);
  // The start address 1024 - 250 = 774 is 0x0306, sent low byte first. The 100 samples fill 200
  // bytes, yet 512 are requested, the size of a high-speed bulk packet.
  ASSERT_EQ(blocks.size(), 2u);
  // Channel 0 from 1024 - 250, 512 one-byte elements.
  EXPECT_EQ(blocks[0], (std::vector<uint8_t>{0x03, 0, 0x06, 0x03, 0, 0, 0x00, 0x02, 0, 0, 1}));
  EXPECT_EQ(blocks[1], (std::vector<uint8_t>{0xF6}));
  // A stalled read: read-done and no samples; the next measurement reads again.
  korvex_usb_sim_endpoint_stall(kPath, 0x86);
  first = commandCount();
  EXPECT_EQ(scope->getData(buffers, 4, 0, 100), 0u);
  EXPECT_EQ(commandsSince(first).back(), (std::vector<uint8_t>{0xF6}));
  ASSERT_TRUE(scope->start(blockSettings(), false));
  scope->eventDataReady();
  EXPECT_EQ(scope->getData(buffers, 4, 0, 100), 100u);
}

// One start is expected to run a measurement per enabled channel and to tell the listener once, at
// the end. Here the events come from the simulator, queued before the start, and not from calls by
// the test.
TEST_F(Qv4Test, ProbelinkMeasuresEachEnabledChannelAndReportsOnce) {
  storeEeprom(storedQv4Root(standardChunks()));
  create();
  EventRecorder events;
  events.connect(*scope);
  setSpace(KORVEX_USB_SIM_SPACE_START_EVENTS, 0, {6, 4});
  OscilloscopeSettings settings = blockSettings();
  settings.probelinkTest = true;
  settings.channels[0].enabled = false;
  settings.channels[1].enabled = true;
  settings.channels[3].enabled = true;
  const uint64_t first = commandCount();
  ASSERT_TRUE(scope->start(settings, false));
  events.waitFor(3);
  // Gives a surplus DataReady time to arrive; counting straight after the third event could miss
  // it.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  size_t dataReady = 0;
  for (Event event : events.waitFor(0)) dataReady += event == Event::DataReady ? 1 : 0;
  EXPECT_EQ(dataReady, 1u);
  std::vector<std::vector<uint8_t>> relays;
  // Relay commands are four bytes long and type 1 offset commands five, so the length separates
  // them.
  for (const auto& block : commandsWithCode(first, 0x24))
    if (block.size() == 4) relays.push_back(block);
  // The relay select bit is 0x80 shifted right by the channel number: 0x40 for channel 1 and 0x10
  // for channel 3. Each channel is switched to 0xE4 for its measurement and back to 0x48 before
  // the next one is touched.
  const std::vector<std::vector<uint8_t>> expected = {
      {0x24, 0x40, 0x01, 0xE4}, {0x24, 0x40, 0x01, 0x48}, {0x24, 0x10, 0x01, 0xE4}, {0x24, 0x10, 0x01, 0x48}};
  EXPECT_EQ(relays, expected);
  EXPECT_EQ(commandsWithCode(first, 0x05).size(), 2u);
  EXPECT_EQ(commandsWithCode(first, 0x05).front()[22], 2);
}

TEST_F(Qv4Test, AStopEndsTheProbelinkTest) {
  storeEeprom(storedQv4Root(standardChunks()));
  create();
  OscilloscopeSettings settings = blockSettings();
  settings.probelinkTest = true;
  // A second enabled channel gives the test something to go on with, so a missing start block
  // after the stop means that the sequence really ended.
  settings.channels[1].enabled = true;
  ASSERT_TRUE(scope->start(settings, false));
  EXPECT_EQ(scope->stop(), 1u);
  EventRecorder events;
  // Connected after the stop, so the one event recorded belongs to the data-ready call below. It
  // must be passed on as an ordinary DataReady.
  events.connect(*scope);
  const uint64_t first = commandCount();
  scope->eventDataReady();
  EXPECT_EQ(events.waitFor(1), (std::vector<Event>{Event::DataReady}));
  EXPECT_TRUE(commandsWithCode(first, 0x05).empty());
}

TEST_F(Qv4Test, AFailedFrontEndCommandFailsTheStartAndIsSentAgain) {
  storeEeprom(storedQv4Root(standardChunks()));
  create();
  // Discards the waits of the creation, so the later comparison sees those of the starts alone.
  takeSleeps();
  korvex_usb_sim_controller_fail(kPath, 0x24, 1, 1);
  uint64_t first = commandCount();
  EXPECT_FALSE(scope->start(blockSettings(), false));
  EXPECT_TRUE(commandsWithCode(first, 0x05).empty());
  first = commandCount();
  ASSERT_TRUE(scope->start(blockSettings(), false));
  // The settings are the same as in the refused start, but both commands go out: the driver may
  // not regard a front end as set when a command failed. The two share a single wait of 20.
  EXPECT_EQ(commandsWithCode(first, 0x24).size(), 2u);  // relay and offset
  EXPECT_EQ(takeSleeps(), (std::vector<int64_t>{20}));
  // Unchanged: nothing is sent and nothing waited for.
  first = commandCount();
  ASSERT_TRUE(scope->start(blockSettings(), false));
  EXPECT_TRUE(commandsWithCode(first, 0x24).empty());
  EXPECT_TRUE(takeSleeps().empty());
  // Configure only: front end, no start block.
  OscilloscopeSettings other = blockSettings();
  other.channels[0].rangeIndex = 3;
  first = commandCount();
  ASSERT_TRUE(scope->start(other, true));
  EXPECT_EQ(commandsWithCode(first, 0x24).size(), 2u);
  EXPECT_TRUE(commandsWithCode(first, 0x05).empty());
}

TEST_F(Qv4Test, AFailedClockSourceChangeIsLoadedAgainAtTheNextStart) {
  storeEeprom(storedQv4Root(standardChunks()));
  create();
  OscilloscopeSettings external = blockSettings();
  // Another clock source needs another FPGA image, so this start includes a download.
  external.clockSource = 0;
  korvex_usb_sim_controller_fail(kPath, 0x10, 1, 1);  // the download
  EXPECT_FALSE(scope->start(external, false));
  const uint64_t before = space(KORVEX_USB_SIM_SPACE_DOWNLOAD).size();
  ASSERT_TRUE(scope->start(external, false));
  // The size is taken after the failed attempt. Growth by 64 bytes therefore means one complete
  // load by the second start, which must not take the image for loaded.
  EXPECT_EQ(space(KORVEX_USB_SIM_SPACE_DOWNLOAD).size(), before + 64);
  // A clock source that does not exist makes start return false; nothing is thrown.
  EXPECT_FALSE(scope->start(
      [&] {
        OscilloscopeSettings invalid = external;
        invalid.clockSource = 2;
        return invalid;
      }(),
      false));
}

// The data-ready handler reads the trigger address with command 0x11. Without it no sample
// position can be given, so the listener gets a failure in place of DataReady.
TEST_F(Qv4Test, AnUnreadableTriggerAddressEndsTheRunAsFailed) {
  storeEeprom(storedQv4Root(standardChunks()));
  create();
  ASSERT_TRUE(scope->start(blockSettings(), false));
  EventRecorder events;
  events.connect(*scope);
  korvex_usb_sim_controller_fail(kPath, 0x11, 1, 1);
  scope->eventDataReady();
  EXPECT_EQ(events.waitFor(1), (std::vector<Event>{Event::RadioLinkFailure}));
}

TEST_F(Qv4Test, AnUnplugMidMeasurementReachesTheDevice) {
  storeEeprom(storedQv4Root(standardChunks()));
  create();
  ASSERT_TRUE(scope->start(blockSettings(), false));
  ASSERT_EQ(korvex_usb_sim_unplug(kPath), 0);
  // Removal is noticed asynchronously, so the test polls for it before it checks that reading and
  // starting fail quietly.
  ASSERT_TRUE(waitUntil([&] { return scope->isRemoved(); }));
  std::vector<uint16_t> samples(16);
  void* buffers[1] = {samples.data()};
  EXPECT_EQ(scope->getData(buffers, 1, 0, 16), 0u);
  EXPECT_FALSE(scope->start(blockSettings(), false));
}

TEST_F(Qv4Test, ResistanceSamplesStayWithinTheRange) {
  auto chunks = standardChunks();
  // A calibration of zeros.
  for (size_t ch = 2; ch < 6; ++ch) chunks[ch].children[1].data.assign(16, 0);
  storeEeprom(storedQv4Root(chunks));
  create();
  OscilloscopeSettings settings = blockSettings();
  settings.channels[0].coupling = 4;
  settings.channels[0].rangeIndex = 2;
  settings.channels[0].triggerLevels = {std::nan(""), 0.5};
  ASSERT_TRUE(scope->start(settings, false));
  EXPECT_EQ(readLe16(lastStartBlock().data() + 24), 0);  // a NaN level is sent as 0
  setSpace(KORVEX_USB_SIM_SPACE_REGISTERS, 3, {0, 0, 0, 0});
  scope->eventDataReady();
  std::vector<uint8_t> ring(2048);
  // Spreads the raw words from 0 to 2046 * 31 = 63426, so low and high codes both occur.
  for (size_t i = 0; i < ring.size(); i += 2) putLe(ring, i, i * 31 % 65536, 2);
  setSpace(KORVEX_USB_SIM_SPACE_RING(0), 0, ring);
  // Prefilled with -1, so an element that was not written fails the lower bound. A NaN fails both
  // comparisons, since any ordering test with NaN is false.
  std::vector<float> ohms(100, -1);
  void* buffers[1] = {ohms.data()};
  ASSERT_EQ(scope->getData(buffers, 1, 0, 100), 100u);
  for (float r : ohms) {
    EXPECT_GE(r, 0.0f);
    EXPECT_LE(r, 1000.0f);
  }
}

}  // namespace
}  // namespace korvex::hw::usb_testing
