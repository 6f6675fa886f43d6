/*
 * Runs the QV3 oscilloscope driver against a simulated USB controller and judges it by the command
 * bytes it sends, the images it downloads and the values it reports. A test builds an EEPROM
 * image, creates the instrument from it, notes the command count and starts a measurement, then
 * looks at the commands logged since. Where a result is needed, it first places status and address
 * registers in the simulator and then raises the data ready event by hand. The driver remembers
 * what it has sent, so the order of starts within a test decides which commands are expected.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "drivers/common/fx2_scope_common.h"
#include "drivers/qv3/hardware_oscilloscope_qv3.h"
#include "drivers/qv3/qv3_eeprom.h"
#include "drivers/tests/fx2_scope_fixture.h"
#include "drivers/tests/qv3_eeprom_image.h"
#include "hardware/verifiers/qv3_sample_clock.h"

namespace korvex::hw::usb_testing {
namespace {

using Bytes = std::vector<uint8_t>;

// The fields change meaning with the layout. Layout 1 has the reference resistor in valueA, the
// series resistor in tenths of an ohm in valueB and the voltage in millivolts; layout 2 has the
// 100 kohm reference in valueB and the voltage in tenths of a millivolt.
const OhmSetup kLayout1{1, 10000, 50, 1000000, 2500};      // 5.0 ohm in series, 2.5 V
const OhmSetup kLayout2{2, 1000, 100000, 1000000, 25000};  // 2.5 V

// Stands in for the generator driver and counts how often the oscilloscope asks it to program
// itself again, which is expected after a change of the FPGA image.
class RecordingGenerator : public QV3GeneratorLink {
 public:
  void reapply() override { ++reapplied; }
  int reapplied = 0;
};

class Qv3Test : public Fx2ScopeTest {
 protected:
  void SetUp() override {
    Fx2ScopeTest::SetUp();
    plugInstrument(KORVEX_USB_SIM_CONTROLLER_FX2, kUsbQv3);
    controller = std::make_shared<FX2>(openUsb(kUsbQv3));
  }
  // The instrument goes before the controller it was built on, and both go before the base class
  // takes the simulation down.
  void TearDown() override {
    scope.reset();
    controller.reset();
    Fx2ScopeTest::TearDown();
  }

  // Discarding the sleeps recorded so far leaves only the waits of later starts for a test to see.
  // The fixture keeps its own pointer to the generator so that a test can read its count or drop
  // it.
  void create(const Bytes& image = qv3Image()) {
    scope = std::make_unique<HardwareOscilloscopeQV3>(controller, image);
    generator = std::make_shared<RecordingGenerator>();
    scope->setGenerator(generator);
    takeSleeps();
  }

  // Searches the whole log, not just the commands since a mark, and returns an empty block if
  // nothing was started. Callers assert a successful start first, because they index into the
  // result.
  Bytes lastStart() {
    const auto starts = commandsWithCode(0, 0x05);
    return starts.empty() ? Bytes{} : starts.back();
  }

  std::shared_ptr<FX2> controller;
  std::unique_ptr<HardwareOscilloscopeQV3> scope;
  std::shared_ptr<RecordingGenerator> generator;
};

// A finite positive rate in the image caps the limits: 25 MHz lowers the 12 bit block maximum from
// 50 to 25 MHz. Zero and NaN must count as no limit, otherwise they would spread into the rates
// reported to the user.
TEST_F(Qv3Test, SampleRateLimitsFromTheEeprom) {
  struct Case {
    float rate;
    bool resolution8;
    DataRawType rawType;
    double blockMax12;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {{100e6F, true, DataRawType::UInt8, 50e6},
                        {50e6F, false, DataRawType::UInt16, 50e6},
                        {25e6F, false, DataRawType::UInt16, 25e6},
                        {0, true, DataRawType::UInt16, 50e6},  // clips nothing
                        {nan, true, DataRawType::UInt16, 50e6}};
  for (const Case& c : cases) {
    create(qv3Image(c.rate));
    const OscilloscopeInfo& info = scope->getInfo();
    const bool has8 = std::find(info.resolutions.begin(), info.resolutions.end(), 8) != info.resolutions.end();
    EXPECT_EQ(has8, c.resolution8) << c.rate;
    // Resolutions and rates are parallel lists, so the same index must be valid in both.
    EXPECT_EQ(info.resolutions.size(), info.sampleRateMax[kMeasureModeStream].size());
    EXPECT_EQ(scope->getDataRawType(0), c.rawType) << c.rate;
    // The 8 bit entry comes first when it exists and moves 12 bits to index 1.
    const size_t index12 = has8 ? 1 : 0;
    EXPECT_DOUBLE_EQ(info.sampleRateMax[kMeasureModeBlock][index12], c.blockMax12) << c.rate;
    for (const auto& rates : info.sampleRateMax)
      for (double rate : rates) EXPECT_TRUE(std::isfinite(rate) && rate > 0) << c.rate;
    EXPECT_EQ(scope->getDeviceInfo().name, "Tavrin QV3");
    // Assigning a new instrument in create would build it while the old one still exists on the
    // same controller, so the old one is destroyed first.
    scope.reset();
  }
  // An erased image builds an instrument with sane limits; a short one has no calibration.
  create(Bytes(kQV3EepromImageSize, 0xFF));
  // Four bytes of 0xFF read as a float are NaN, so this also takes the path of an unusable rate.
  for (double rate : scope->getInfo().sampleRateMax[kMeasureModeBlock]) EXPECT_TRUE(std::isfinite(rate));
  scope.reset();
  // 700 bytes include the sample rate but end before the resistance layout at byte 719.
  EXPECT_THROW(create(Bytes(700, 0)), ENoCalibration);
}

TEST_F(Qv3Test, FrontEndWordsOfTheVoltageRanges) {
  create();
  const uint16_t words[9] = {0x8012, 0x4012, 0x2012, 0x8401, 0x4401, 0x2401, 0x8204, 0x4204, 0x2204};
  for (const int32_t coupling : {1, 0}) {
    for (uint64_t range = 0; range < 9; ++range) {
      OscilloscopeSettings settings = qv3Settings();
      settings.channels[0].coupling = coupling;
      settings.channels[0].rangeIndex = range;
      const uint64_t first = commandCount();
      ASSERT_TRUE(scope->start(settings, true));
      // Coupling 0 differs from coupling 1 by bit 0x20 alone, which none of the table's words has
      // set. Range 3 gives 0x8401 or 0x8421, sent low byte first as 21 84.
      const uint16_t word = static_cast<uint16_t>(words[range] + (coupling == 0 ? 0x20 : 0));
      const auto sent = commandsWithCode(first, 0xF0);
      // Each range and coupling has its own word, so every start sends one.
      ASSERT_EQ(sent.size(), 1u) << range;
      EXPECT_EQ(sent[0], (Bytes{0xF0, 0, static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8)})) << range;
    }
  }
}

TEST_F(Qv3Test, DacCommandBytes) {
  Bytes image = qv3Image();
  // Voltage range r uses table entry r + 3, so range 2 reads entry 5, the one replaced here, and
  // range 4 reads entry 7 with its original 0x0A70.
  putLe(image, 27 + 2 * 5, 0x01FF, 2);  // channel 1, index 2: a gain of at most 511
  create(image);
  OscilloscopeSettings settings = qv3Settings();
  settings.channels[0].rangeIndex = 4;
  uint64_t first = commandCount();
  ASSERT_TRUE(scope->start(settings, true));
  auto dacs = commandsWithCode(first, 0xF1);
  ASSERT_EQ(dacs.size(), 2u);
  // Gain 0x0A70: g 0x0A, then 0x0400 | 8, then 0x0200 | 0x70; offsets 0x0807 and 0x0707.
  EXPECT_EQ(dacs[0], (Bytes{0xF1, 0, 0x00, 0x0A, 0x04, 0x08, 0x02, 0x70}));
  EXPECT_EQ(dacs[1], (Bytes{0xF1, 0, 0x01, 0x08, 0x05, 0x06, 0x03, 0x07}));
  settings.channels[0].rangeIndex = 2;
  first = commandCount();
  ASSERT_TRUE(scope->start(settings, true));
  dacs = commandsWithCode(first, 0xF1);
  ASSERT_EQ(dacs.size(), 2u);
  // With 0x01FF the first pair holds 0x02 rather than the high byte 0x01 and the second pair drops
  // to 0, while the low byte 0xFF is sent unchanged.
  EXPECT_EQ(dacs[0], (Bytes{0xF1, 0, 0x00, 0x02, 0x04, 0x00, 0x02, 0xFF}));
}

TEST_F(Qv3Test, ResistanceWordsAndDacIndexesOfBothLayouts) {
  // One row per layout, one word per resistance range. Layout 1 repeats words in neighbouring
  // ranges, such as 0x8832 for ranges 0 and 1, and tells those ranges apart by the DAC index only.
  const uint16_t words[2][8] = {{0x8832, 0x8832, 0x4832, 0x2832, 0x8C21, 0x8C21, 0x4C21, 0x4C21},
                                {0x4832, 0x2832, 0x8C21, 0x4C21, 0x4132, 0x2132, 0x8521, 0x4521}};
  const size_t indexes[8] = {1, 2, 3, 4, 1, 2, 3, 4};
  for (const OhmSetup& ohm : {kLayout1, kLayout2}) {
    create(qv3Image(50e6F, ohm));
    ASSERT_TRUE(scope->getInfo().channels[0].hasProbelink);
    EXPECT_EQ(scope->getInfo().channels[0].ranges[4].size(), 8u);
    for (uint64_t range = 0; range < 8; ++range) {
      OscilloscopeSettings settings = qv3Settings();
      settings.channels[0].coupling = 4;
      settings.channels[0].rangeIndex = range;
      const uint64_t first = commandCount();
      ASSERT_TRUE(scope->start(settings, true));
      // A word or DAC value the previous range shares is not sent again.
      const auto words0 = commandsWithCode(first, 0xF0);
      if (!words0.empty()) {
        EXPECT_EQ(readLe16(words0[0].data() + 2), words[ohm.layout - 1][range]) << range;
      }
      for (const Bytes& dac : commandsWithCode(first, 0xF1)) {
        if (dac[2] == 0x00) {  // the gain command: the low byte of entry index + 3
          // Entry n of the first channel's gain table ends in 16 * n. Range 0 has index 1, hence
          // entry 4 and the low byte 0x40.
          EXPECT_EQ(dac[7], static_cast<uint8_t>(16 * (indexes[range] + 3))) << range;
        }
      }
    }
    scope.reset();
  }
}

// With a resistance calibration the test uses the word and DAC index of the last resistance range,
// 0x4C21 or 0x4521 with index 4. Without one the word is 0 and index 7 selects entry 10, whose low
// byte is 160.
TEST_F(Qv3Test, ProbelinkFrontEndOfEachLayout) {
  struct Case {
    OhmSetup ohm;
    uint16_t word;
    uint8_t gainLow;  // of DAC index 4, or 7 without a resistance calibration
  };
  const Case cases[] = {{kLayout1, 0x4C21, 16 * 7}, {kLayout2, 0x4521, 16 * 7}, {{}, 0x0000, 16 * 10}};
  for (const Case& c : cases) {
    create(qv3Image(50e6F, c.ohm));
    OscilloscopeSettings settings = qv3Settings();
    settings.probelinkTest = true;
    const uint64_t first = commandCount();
    ASSERT_TRUE(scope->start(settings, false));
    const auto words = commandsWithCode(first, 0xF0);
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(readLe16(words[0].data() + 2), c.word);
    EXPECT_EQ(commandsWithCode(first, 0xF1).at(0)[7], c.gainLow);
    // Data ready evaluates the test once; a result byte per channel.
    setSpace(KORVEX_USB_SIM_SPACE_REGISTERS, 3, {0, 0, 0, 0});
    scope->eventDataReady();
    ASSERT_NE(scope->getProbelinkData(), nullptr);
    EXPECT_EQ(scope->getProbelinkData()->size(), 2u);
    scope.reset();
  }
}

// Compares the whole 34 byte start block once for the standard settings, then only the bytes that
// a changed setting should move.
TEST_F(Qv3Test, StartBlocks) {
  create();
  double rate = 1e6;
  const uint32_t clock = computeQV3SampleClock(rate, 12);
  ASSERT_TRUE(scope->start(qv3Settings(), false));
  Bytes expected(34, 0);
  expected[0] = 5;
  expected[1] = 0x02;
  expected[2] = 1;
  // Samples still to be taken after the trigger: 1000 * (1 - 0.25).
  putLe(expected, 4, 750, 4);
  // Only the low byte and the upper half of the clock value go into the block.
  expected[9] = static_cast<uint8_t>(clock);
  putLe(expected, 10, clock >> 16, 2);
  expected[12] = 2;
  expected[14] = 2;
  // Bit 0 selects the first channel as trigger source. Bit 7 is set here for a negative time-out
  // and also for time-out 0, but not while a real time-out runs.
  expected[15] = 0x81;
  // Levels are fractions of 65535. The trigger level 0.5 rounds to 32768, and the level less the
  // hysteresis, 0.4, gives 26214.
  putLe(expected, 17, 26214, 2);
  putLe(expected, 19, 32768, 2);
  expected[21] = 1;
  putLe(expected, 28, 511, 2);
  expected[30] = 1;
  expected[31] = 22;
  EXPECT_EQ(lastStart(), expected);

  struct Case {
    const char* name;
    std::function<void(OscilloscopeSettings&)> change;
    std::function<void(const Bytes&)> check;
  };
  const Case cases[] = {
      {"time-out 0", [](OscilloscopeSettings& s) { s.triggerTimeout = 0; },
       [](const Bytes& b) {
         // Bit 0x08 is what sets an immediate trigger apart from an endless wait, since both leave
         // the two time-out bytes at 0.
         EXPECT_EQ(b[1], 0x0A);
         EXPECT_EQ(b[15] & 0x80, 0x80);
         EXPECT_EQ(b[32], 0);
         EXPECT_EQ(b[33], 0);
       }},
      {"time-out 50 ms", [](OscilloscopeSettings& s) { s.triggerTimeout = 0.05; },
       [](const Bytes& b) {
         EXPECT_EQ(b[15], 0x01);
         EXPECT_EQ(b[32], 0);
         // The time-out counts in steps of 10 ms, so 50 ms is 5.
         EXPECT_EQ(b[33], 5);
       }},
      {"outside window in the wrong order",
       [](OscilloscopeSettings& s) {
         s.channels[1].enabled = s.channels[1].triggerEnabled = true;
         s.channels[1].triggerKind = 3;
         s.channels[1].triggerLevels = {0.7, 0.3};
       },
       [](const Bytes& b) {
         // The lower level comes first whatever the order in the settings: 0.3 gives 19661 and 0.7
         // gives 45875.
         EXPECT_EQ(readLe16(b.data() + 22), 19661);
         EXPECT_EQ(readLe16(b.data() + 24), 45875);
         EXPECT_EQ(b[26], 5);
         EXPECT_EQ(b[15] & 0x03, 0x03);
       }},
      {"external trigger input",
       [](OscilloscopeSettings& s) {
         s.triggerInputs[0] = {true, 1};
       },
       [](const Bytes& b) {
         EXPECT_EQ(b[15] & 0x04, 0x04);
         EXPECT_EQ(b[27], 3);
       }},
      {"pre-sample ratio 1", [](OscilloscopeSettings& s) { s.preSampleRatio = 1; },
       [](const Bytes& b) { EXPECT_EQ(readLe32(b.data() + 4), 1u); }},
      {"Probelink", [](OscilloscopeSettings& s) { s.probelinkTest = true; },
       [](const Bytes& b) {
         EXPECT_EQ(b[1], 0x08);
         // The Probelink test ignores the pre-sample ratio and takes the full record, and no
         // channel takes part as trigger source.
         EXPECT_EQ(readLe32(b.data() + 4), 1000u);
         EXPECT_EQ(b[14], 0);
         EXPECT_EQ(b[15], 0x80);
         EXPECT_EQ(b[31], 22);
       }},
  };
  for (const Case& c : cases) {
    // Fresh settings for each case keep one change from leaking into the next.
    OscilloscopeSettings settings = qv3Settings();
    c.change(settings);
    ASSERT_TRUE(scope->start(settings, false)) << c.name;
    SCOPED_TRACE(c.name);
    c.check(lastStart());
  }
}

// Coupled instruments have 40 samples less of block memory, 262144 - 40 = 262104. The enabled
// external input is left out of the block: bit 0x04 of byte 15 and byte 27 stay clear, and bit
// 0x40 is set instead.
TEST_F(Qv3Test, CombineModeOne) {
  create();
  scope->setCombineMode(kCombineModeCable);
  EXPECT_EQ(scope->getInfo().recordLengthMax[kMeasureModeBlock], 262104u);
  OscilloscopeSettings settings = qv3Settings();
  settings.triggerInputs[0] = {true, 1};
  ASSERT_TRUE(scope->start(settings, false));
  const Bytes block = lastStart();
  EXPECT_EQ(block[14], 3);
  EXPECT_EQ(block[15], 0x80 | 0x40 | 0x01);
  EXPECT_EQ(block[27], 0);
  scope->setCombineMode(kCombineModeNone);
  EXPECT_EQ(scope->getInfo().recordLengthMax[kMeasureModeBlock], 262144u);
}

// The 100 MHz image is needed because slower ones such as 50 MHz offer no 8 bit resolution.
// Streaming drops the channel's trigger bit although the settings enable it, and the sample count
// after the trigger is 0.
TEST_F(Qv3Test, StreamAtEightBitsWith512BytePackets) {
  create(qv3Image(100e6F));
  OscilloscopeSettings settings = qv3Settings();
  settings.measureMode = kMeasureModeStream;
  settings.resolution = 8;
  settings.recordLength = 10000;
  settings.sampleRate = 10e3;
  settings.preSampleRatio = 0;
  const uint64_t downloads = space(KORVEX_USB_SIM_SPACE_DOWNLOAD).size();
  ASSERT_TRUE(scope->start(settings, false));
  EXPECT_EQ(space(KORVEX_USB_SIM_SPACE_DOWNLOAD).size(), downloads + 64);
  EXPECT_EQ(generator->reapplied, 1);
  const Bytes block = lastStart();
  EXPECT_EQ(block[1], 0x01);
  EXPECT_EQ(readLe32(block.data() + 4), 0u);
  EXPECT_EQ(block[8], 8);
  EXPECT_EQ(block[14], 2);
  EXPECT_EQ(block[15], 0x80);
  EXPECT_EQ(readLe16(block.data() + 28), 255);
  EXPECT_EQ(block[31], 43);
  EXPECT_EQ(scope->stop(), 1u);
}

TEST_F(Qv3Test, SecondStartsAndResolutionChanges) {
  create();
  ASSERT_TRUE(scope->start(qv3Settings(), false));
  // The first start sends new front-end values and waits once; a wait on later unchanged starts
  // would only delay the measurement.
  EXPECT_EQ(takeSleeps(), (std::vector<int64_t>{20}));
  // Unchanged: no front-end command, no image, no wait.
  uint64_t first = commandCount();
  const uint64_t downloads = space(KORVEX_USB_SIM_SPACE_DOWNLOAD).size();
  ASSERT_TRUE(scope->start(qv3Settings(), false));
  EXPECT_TRUE(commandsWithCode(first, 0xF0).empty());
  EXPECT_TRUE(commandsWithCode(first, 0xF1).empty());
  EXPECT_TRUE(takeSleeps().empty());
  EXPECT_EQ(space(KORVEX_USB_SIM_SPACE_DOWNLOAD).size(), downloads);
  EXPECT_EQ(generator->reapplied, 0);
  // Another resolution: its image, the generator reapplied, every command forced.
  OscilloscopeSettings fourteen = qv3Settings();
  fourteen.resolution = 14;
  first = commandCount();
  ASSERT_TRUE(scope->start(fourteen, false));
  EXPECT_EQ(space(KORVEX_USB_SIM_SPACE_DOWNLOAD).size(), downloads + 64);
  EXPECT_EQ(generator->reapplied, 1);
  EXPECT_EQ(commandsWithCode(first, 0xF0).size(), 1u);
  EXPECT_EQ(commandsWithCode(first, 0xF1).size(), 2u);
  // The raw limits follow with the next record.
  setSpace(KORVEX_USB_SIM_SPACE_REGISTERS, 3, {0, 0, 0, 0});
  scope->eventDataReady();
  EXPECT_EQ(scope->getDataRawValueZero(0), 0x2000);
  EXPECT_EQ(scope->getDataRawValueMax(0), 0x3FFF);
  // A generator that is gone is left alone.
  generator.reset();
  fourteen.resolution = 16;
  ASSERT_TRUE(scope->start(fourteen, false));
}

// After a failed load the driver may not regard the new resolution as present, or the second start
// would measure with the wrong image. The downloads are counted after the failure, so the 64
// belong to the retry alone.
TEST_F(Qv3Test, AFailedImageChangeIsLoadedAgain) {
  create();
  OscilloscopeSettings fourteen = qv3Settings();
  fourteen.resolution = 14;
  korvex_usb_sim_controller_fail(kPath, 0x10, 1, 1);
  EXPECT_FALSE(scope->start(fourteen, false));
  const uint64_t downloads = space(KORVEX_USB_SIM_SPACE_DOWNLOAD).size();
  ASSERT_TRUE(scope->start(fourteen, false));
  EXPECT_EQ(space(KORVEX_USB_SIM_SPACE_DOWNLOAD).size(), downloads + 64);
  // A missing image fails the start in the same way.
  removeImage(kImageQV3Fpga16);
  fourteen.resolution = 16;
  EXPECT_FALSE(scope->start(fourteen, false));
}

TEST_F(Qv3Test, AFailedFrontEndCommandFailsTheStartAndIsSentAgain) {
  create();
  for (const uint8_t code : {uint8_t{0xF0}, uint8_t{0xF1}}) {
    OscilloscopeSettings settings = qv3Settings();
    // Each round picks a range not used before, so that the command meant to fail is actually due.
    settings.channels[0].rangeIndex = code == 0xF0 ? 5 : 6;
    korvex_usb_sim_controller_fail(kPath, code, 1, 1);
    uint64_t first = commandCount();
    EXPECT_FALSE(scope->start(settings, false));
    // No start command may follow a refused front-end command, as the record would be taken with
    // the wrong range. The retry shows that a refused value is not remembered as sent.
    EXPECT_TRUE(commandsWithCode(first, 0x05).empty());
    first = commandCount();
    ASSERT_TRUE(scope->start(settings, false));
    EXPECT_FALSE(commandsWithCode(first, code).empty()) << int(code);
  }
}

TEST_F(Qv3Test, StatusBitsAndTheFirstSample) {
  struct Case {
    uint8_t resolution;
    uint32_t address;
    uint64_t first;
  };
  // 1000 samples, 250 before the trigger; a trigger late in the ring needs no wrap.
  const Case cases[] = {{12, 2 * 902, 150},
                        {12, 2 * 102, 100 + 250 - 1000 + 0x20000},
                        {16, 2 * 101, 100 + 250 - 1000 + 0x20000},
                        {8, 100, 100 + 250 - 1000 + 0x40000}};
  create(qv3Image(100e6F));
  for (const Case& c : cases) {
    OscilloscopeSettings settings = qv3Settings();
    settings.resolution = c.resolution;
    ASSERT_TRUE(scope->start(settings, false));
    // 0xAD is 1010 1101, a mix of set and clear bits, so the checks after the loop expect both
    // answers. They read the state left by the last case.
    setSpace(KORVEX_USB_SIM_SPACE_REGISTERS, 2, {0xAD});
    Bytes address;
    putLe(address, 0, c.address | 0x80000, 4);  // above the 19 bits: ignored
    setSpace(KORVEX_USB_SIM_SPACE_REGISTERS, 3, address);
    scope->eventDataReady();
    EXPECT_EQ(scope->getMemoryPosition(), c.first) << int(c.resolution);
  }
  EXPECT_TRUE(scope->isChannelTriggered(0));
  EXPECT_FALSE(scope->isChannelTriggered(1));
  EXPECT_TRUE(scope->isTriggerInputTriggered(scope->getInfo().triggerInputs[0].id));
  EXPECT_TRUE(scope->isTriggerInputTriggered(scope->getInfo().triggerInputs[1].id));
  EXPECT_FALSE(scope->isTriggerInputTriggered(scope->getInfo().triggerInputs[2].id));
  EXPECT_TRUE(scope->isTriggerInputTriggered(scope->getInfo().triggerInputs[3].id));
  EXPECT_FALSE(scope->isTriggerInputTriggered(12345));
  EXPECT_FALSE(scope->getMeasurementFlag());
  EXPECT_TRUE(scope->isTimeoutTriggered());
  EXPECT_TRUE(scope->isForceTriggered());
  // Unreadable registers end the run as a failure.
  EventRecorder events;
  // Connected only now, so the data ready calls above leave no events in the recorder.
  events.connect(*scope);
  korvex_usb_sim_controller_fail(kPath, 0x11, 1, 1);
  scope->eventDataReady();
  EXPECT_EQ(events.waitFor(1), (std::vector<Event>{Event::RadioLinkFailure}));
}

TEST_F(Qv3Test, ResistanceFromKnownResistors) {
  struct Case {
    OhmSetup ohm;
    uint64_t range;
    double volts;     // of the range's conversion
    double resistor;  // ohm
    double expected;
  };
  // Layout 1: 10 kohm reference, 5 ohm in series; layout 2: 100 kohm reference at 10 kohm.
  const Case cases[] = {{kLayout1, 4, 2.0, 5000, 5000}, {kLayout2, 4, 0.4, 10000, 10000}};
  for (const Case& c : cases) {
    create(qv3Image(50e6F, c.ohm));
    OscilloscopeSettings settings = qv3Settings();
    settings.channels[0].coupling = 4;
    settings.channels[0].rangeIndex = c.range;
    ASSERT_TRUE(scope->start(settings, true));
    // The expected voltage comes from the circuit itself: the source feeds the reference resistor,
    // followed by the unknown resistor with 1 Mohm in parallel. In layout 1 the 5 ohm are in
    // series with the unknown one.
    const double v0 = 2.5, rp = 1e6;
    double v = 0;
    if (c.ohm.layout == 1) {
      const double rs = 5, rref = 10000, r = c.resistor;
      v = v0 * rp * (rs + r) / (rref * (rs + rp + r) + rp * (rs + r));
    } else {
      const double rref = 100000, r = c.resistor;
      v = v0 * r / (r + rref + rref * r / rp);
    }
    // For 5000 ohm in layout 1 the voltage is about 0.831 V; on the 2 V scale that is 2048 + 851 =
    // 2899. For 10 kohm in layout 2 it is about 0.225 V, which gives 3201 on the 0.4 V scale.
    const auto raw = static_cast<uint16_t>(std::lround(2048 + v / c.volts * 2047));
    std::vector<float> samples(3);
    // Raw words and results share one buffer. Result 0 covers words 0 and 1, so the conversion
    // must have read a word before a result lands on it. The 12 bit values sit in the upper bits
    // of each word.
    auto* words = reinterpret_cast<uint16_t*>(samples.data());
    words[0] = static_cast<uint16_t>(raw << 4);
    words[1] = 0xFFF0;  // an open input
    words[2] = 0x8000;  // a short
    void* buffers[2] = {samples.data(), nullptr};
    ASSERT_EQ(scope->postProcessData(buffers, 2, 3), 3u);
    EXPECT_NEAR(samples[0], c.expected, c.expected * 0.005) << int(c.ohm.layout);
    // An open input would be far above the range and is held at its end, 10 kohm.
    EXPECT_FLOAT_EQ(samples[1], 10000.0F);
    EXPECT_NEAR(samples[2], 0.0F, 1.0F);
    scope.reset();
  }
  // A calibration of zeros keeps every value within the range.
  create(qv3Image(50e6F, {2, 0, 0, 0, 0}));
  OscilloscopeSettings settings = qv3Settings();
  settings.channels[0].coupling = 4;
  settings.channels[0].rangeIndex = 4;
  // A NaN level must still give a defined number in the start block, here 0.
  settings.channels[0].triggerLevels = {std::nan(""), 0.5};
  ASSERT_TRUE(scope->start(settings, false));
  EXPECT_EQ(readLe16(lastStart().data() + 17), 0);
  std::vector<float> samples(64);
  auto* words = reinterpret_cast<uint16_t*>(samples.data());
  // The step of 1021 spreads 64 different codes over the 12 bit range, on both sides of zero.
  for (size_t i = 0; i < 64; ++i) words[i] = static_cast<uint16_t>(i * 1021 << 4);
  void* buffers[1] = {samples.data()};
  ASSERT_EQ(scope->postProcessData(buffers, 1, 64), 64u);
  // NaN fails both comparisons, so this also rejects an undefined result from the zero
  // calibration.
  for (float r : samples) EXPECT_TRUE(r >= 0 && r <= 10000) << r;
}

}  // namespace
}  // namespace korvex::hw::usb_testing
