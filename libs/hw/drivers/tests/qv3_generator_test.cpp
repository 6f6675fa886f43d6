// SPDX-License-Identifier: GPL-3.0-or-later
// The QV3 generator's programming, read from the simulated controller's command log.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "drivers/qv3/hardware_generator_qv3.h"
#include "drivers/tests/qv3_eeprom_image.h"
#include "drivers/tests/qv3_generator_calibration.h"
#include "hardware/verifiers/qv3_generator_clock.h"

namespace korvex::hw::usb_testing {
namespace {

using Log = std::vector<std::string>;

std::string hex(const std::vector<uint8_t>& bytes, size_t from, size_t to) {
  std::string text;
  for (size_t i = from; i < to && i < bytes.size(); ++i) {
    char byte[4];
    std::snprintf(byte, sizeof byte, "%s%02x", text.empty() ? "" : " ", bytes[i]);
    text += byte;
  }
  return text;
}

// One readable line per command: registers, ladder blocks, output relay,
// waveform uploads and the burst event.
std::string describe(const std::vector<uint8_t>& block) {
  switch (block[0]) {
    case 0x12: return "reg " + std::to_string(block[1] << 8 | block[2]) + ": " + hex(block, 4, block.size());
    case 0xF4: return "ladder " + hex(block, 1, 4);
    case 0xF5: return "output " + hex(block, 1, 2);
    case 0x09: return "wave " + hex(block, 1, 7);
    case 0x08: return "upload end";
    case 0x41: return "event " + hex(block, 1, 2);
    default: return "cmd " + hex(block, 0, 1);
  }
}

GeneratorSettings sine1kHz() {
  GeneratorSettings settings;
  settings.outputEnable = true;
  settings.signalType = 0;
  settings.amplitude = 1;
  settings.amplitudeRangeIndex = 1;
  settings.frequency = {1000, 1000};
  settings.symmetry = 0.5;
  return settings;
}

class Qv3GeneratorTest : public Fx2ScopeTest {
 protected:
  void SetUp() override {
    Fx2ScopeTest::SetUp();
    plugInstrument(KORVEX_USB_SIM_CONTROLLER_FX2, kUsbQv3);
    controller = std::make_shared<FX2>(openUsb(kUsbQv3));
    std::vector<uint8_t> image = qv3Image();
    storeCalibration(image, handCalibration());
    generator = std::make_shared<HardwareGeneratorQV3>(controller, image);
    mark();
  }
  void TearDown() override {
    generator.reset();
    controller.reset();
    Fx2ScopeTest::TearDown();
  }

  void mark() { first = commandCount(); }
  Log log() {
    Log lines;
    for (const auto& block : commandsSince(first)) lines.push_back(describe(block));
    mark();
    return lines;
  }
  static size_t count(const Log& lines, const std::string& prefix) {
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
  }

  std::shared_ptr<FX2> controller;
  std::shared_ptr<HardwareGeneratorQV3> generator;
  uint64_t first = 0;
};

TEST_F(Qv3GeneratorTest, WithTheOutputOffEverySetterOnlyStops) {
  GeneratorSettings off = sine1kHz();
  off.outputEnable = false;
  using Setter = void (HardwareGeneratorQV3::*)(const GeneratorSettings&);
  for (Setter setter :
       {&HardwareGeneratorQV3::setOutputOn, &HardwareGeneratorQV3::setSignalType, &HardwareGeneratorQV3::setAmplitude,
        &HardwareGeneratorQV3::setFrequency, &HardwareGeneratorQV3::setOffset, &HardwareGeneratorQV3::setPhase,
        &HardwareGeneratorQV3::setSymmetry, &HardwareGeneratorQV3::setData, &HardwareGeneratorQV3::start,
        &HardwareGeneratorQV3::stop}) {
    (generator.get()->*setter)(off);
    EXPECT_EQ(log(), Log{"reg 48: 15"});
  }
}

TEST_F(Qv3GeneratorTest, SwitchingOnProgramsEveryStageAfterTheLaddersWentToZero) {
  generator->setOutputOn(sine1kHz());
  const Log lines = log();
  // Zero level in the 12 V range (no relay pattern sent yet), then the relay.
  const Log zero = {"ladder 00 00 08", "ladder 04 00 08", "ladder 02 00 05", "ladder 00 02 05", "ladder 04 00 05",
                    "ladder 02 0a 05", "ladder 03 72 05", "ladder 01 70 05", "ladder 05 99 05"};
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(Log(lines.begin(), lines.begin() + 9), zero);
  EXPECT_EQ(lines[9], "output 01");
  EXPECT_EQ(lines[10], "reg 48: 15");
  // 1 V in the 1.2 V range: 10 V on the ladder passes its end.
  EXPECT_EQ(Log(lines.begin() + 11, lines.begin() + 14),
            (Log{"ladder 00 00 05", "ladder 04 00 05", "ladder 02 00 07"}));
  EXPECT_EQ(lines[14], "ladder 00 ff 06");
  EXPECT_EQ(lines[15], "ladder 04 fd 06");
  EXPECT_EQ(lines[20], "wave 80 ff ff 80 00 00");  // 65536 samples
  EXPECT_EQ(lines[21], "upload end");
  QV3GeneratorClock clock;
  double frequency = 1000;
  computeQV3GeneratorClock(clock, frequency, 0, 0, generator->getInfo());
  char expected[3][40];
  std::snprintf(expected[0], 40, "reg 44: %02x %02x %02x", clock.value & 0xFF, clock.value >> 8 & 0xFF,
                clock.value >> 16 & 0xFF);
  std::snprintf(expected[1], 40, "reg 52: %02x %02x", clock.counter & 0xFF, clock.counter >> 8);
  std::snprintf(expected[2], 40, "reg 41: %02x", clock.code);
  EXPECT_EQ(Log(lines.begin() + 22, lines.end()), (Log{expected[0], expected[1], expected[2]}));

  // Start writes the control only; stop does not write it again.
  generator->start(sine1kHz());
  EXPECT_EQ(log(), (Log{"reg 48: 15", "reg 48: d7"}));
  generator->stop(sine1kHz());
  EXPECT_EQ(log(), Log{"reg 48: 15"});
  EXPECT_EQ(generator->getAmplitudeRangeIndex(), 1u);
}

TEST_F(Qv3GeneratorTest, DcLevelsRebuildOnlyOnASignChange) {
  GeneratorSettings dc = sine1kHz();
  dc.signalType = 3;
  dc.offset = 0.5;
  generator->setOutputOn(dc);
  Log lines = log();
  EXPECT_EQ(count(lines, "wave"), 1u);
  EXPECT_EQ(lines.back(), "reg 48: d7");  // a DC level is present while stopped
  dc.offset = 0.7;
  generator->setOffset(dc);
  lines = log();
  EXPECT_EQ(count(lines, "wave"), 0u);
  EXPECT_EQ(count(lines, "ladder"), 9u);
  EXPECT_EQ(lines.back(), "reg 48: d7");
  dc.offset = -0.7;
  generator->setOffset(dc);
  lines = log();
  EXPECT_EQ(count(lines, "wave"), 1u);
  EXPECT_EQ(
      lines[std::find_if(lines.begin(), lines.end(), [](auto& l) { return l.rfind("wave", 0) == 0; }) - lines.begin()],
      "wave 00 00 c0 00 00 40");
}

TEST_F(Qv3GeneratorTest, NoiseRunsOnItsFixedClockWhateverTheFrequency) {
  GeneratorSettings noise = sine1kHz();
  noise.signalType = 4;
  noise.frequency = {12345, 6789};
  generator->setOutputOn(noise);
  const Log lines = log();
  EXPECT_EQ(Log(lines.end() - 3, lines.end()), (Log{"reg 44: 20 00 00", "reg 52: 00 00", "reg 41: 11"}));
}

TEST_F(Qv3GeneratorTest, BurstCountIsWrittenModulo65536) {
  GeneratorSettings burst = sine1kHz();
  burst.burstCount = 70000;
  generator->setOutputOn(burst);
  EXPECT_EQ(count(log(), "reg 49: 70 11"), 1u);
}

TEST_F(Qv3GeneratorTest, TheRequestedFrequencyIsRemembered) {
  for (int32_t mode : {0, 1}) {
    GeneratorSettings settings = sine1kHz();
    settings.signalType = 5;
    settings.data.assign(2048, 0x40);
    settings.dataLength = 1024;
    settings.frequencyMode = mode;
    settings.frequency = {1234.5678, 1e6 / 3};
    generator->setOutputOn(settings);
    Log lines = log();
    QV3GeneratorClock clock;
    double frequency = settings.frequency[mode];
    computeQV3GeneratorClock(clock, frequency, mode, 1024, generator->getInfo());
    EXPECT_EQ(count(lines, "reg 41: " + hex({clock.code}, 0, 1)), 1u) << mode;
    EXPECT_EQ(count(lines, "reg 52: " + hex({uint8_t(clock.counter), uint8_t(clock.counter >> 8)}, 0, 2)), 1u);
    // Applying the same request again programs no clock.
    generator->setFrequency(settings);
    lines = log();
    EXPECT_EQ(count(lines, "reg 4"), 1u) << mode;  // the stop control only
    settings.outputEnable = false;
    generator->setOutputOn(settings);
    log();
  }
}

TEST_F(Qv3GeneratorTest, TheBurstEndStopsTheGeneratorOnce) {
  EventRecorder recorder;
  recorder.connect(*generator);
  ASSERT_TRUE(controller->enableEventPipe());
  GeneratorSettings burst = sine1kHz();
  burst.mode = 1;
  burst.burstCount = 3;
  generator->setOutputOn(burst);
  generator->start(burst);
  Log lines = log();
  EXPECT_EQ(Log(lines.end() - 2, lines.end()), (Log{"reg 48: f7", "event 01"}));
  const uint8_t completed[] = {7, 7};
  korvex_usb_sim_endpoint_data(kPath, 0x88, completed, 1);
  EXPECT_EQ(recorder.waitFor(1), std::vector<Event>{Event::BurstCompleted});
  korvex_usb_sim_endpoint_data(kPath, 0x88, completed, 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(recorder.waitFor(1).size(), 1u);
  // Not running any more: a setter writes no running control.
  generator->setAmplitude(burst);
  EXPECT_EQ(log(), Log{"reg 48: 15"});
  // An enabled trigger input starts the burst: no event is switched on.
  burst.triggerInputs = {{true, 0}};
  generator->start(burst);
  EXPECT_EQ(log(), (Log{"reg 48: 15", "reg 48: ff"}));
}

TEST_F(Qv3GeneratorTest, FailuresReachTheCallerAndTheNextApplyProgramsEverything) {
  // A refused relay: the output stays off and is not retried.
  korvex_usb_sim_controller_fail(kPath, 0xF5, 1, 1);
  try {
    generator->setOutputOn(sine1kHz());
    ADD_FAILURE();
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "cmd failed");
  }
  EXPECT_EQ(count(log(), "output"), 1u);
  GeneratorSettings off = sine1kHz();
  off.outputEnable = false;
  generator->setAmplitude(off);
  EXPECT_EQ(log(), Log{"reg 48: 15"});

  // A failed upload and a failed register write fail the apply; the next
  // apply programs every stage again.
  generator->setOutputOn(sine1kHz());
  log();
  GeneratorSettings triangle = sine1kHz();
  triangle.signalType = 1;
  for (uint32_t failing : {0x09u, 0x12u}) {
    korvex_usb_sim_controller_fail(kPath, failing, 1, 1);
    EXPECT_ANY_THROW(generator->setSignalType(triangle)) << failing;
    log();
    generator->setSignalType(triangle);
    const Log lines = log();
    EXPECT_EQ(count(lines, "ladder"), 9u) << failing;
    EXPECT_EQ(count(lines, "wave"), 1u) << failing;
    EXPECT_EQ(count(lines, "reg 44"), 1u) << failing;
  }
  // Unsupported signal types fail with a status.
  GeneratorSettings pulse = sine1kHz();
  pulse.signalType = 6;
  EXPECT_THROW(generator->setSignalType(pulse), std::runtime_error);
}

// 0.04 V left of a 0.001 V fine width: the offset stops at the top of its
// fine step, which the inverted register holds as 0.
TEST_F(Qv3GeneratorTest, TheOffsetFineStepSaturatesAtTheTopOnTheWire) {
  std::vector<uint8_t> image = qv3Image();
  QV3OutputCalibration calibration = handCalibration();
  calibration.offsetSteps[6].fill(100);
  storeCalibration(image, calibration);
  generator = std::make_shared<HardwareGeneratorQV3>(controller, image);
  mark();
  GeneratorSettings settings = sine1kHz();
  settings.amplitudeRangeIndex = 2;
  settings.amplitude = 1.005;
  generator->setOutputOn(settings);
  const Log lines = log();
  EXPECT_EQ(lines[19], "ladder 05 00 05");
}

TEST_F(Qv3GeneratorTest, ReapplyProgramsASwitchedOnOutputAgain) {
  generator->reapply();
  EXPECT_EQ(log(), Log{});
  generator->setOutputOn(sine1kHz());
  const Log programmed = log();
  generator->reapply();
  Log again = log();
  // Everything but the relay switching: the output stays on.
  EXPECT_EQ(count(again, "output"), 0u);
  EXPECT_EQ(count(again, "wave"), 1u);
  EXPECT_EQ(count(again, "ladder"), 9u);
  EXPECT_EQ(Log(again.end() - 3, again.end()), Log(programmed.end() - 3, programmed.end()));
}

// The oscilloscope's start thread reapplies while the event loop ends a
// burst: the driver's state is shared by both (a race a thread sanitizer
// build reports without the driver's lock).
TEST_F(Qv3GeneratorTest, ReapplyAndBurstEndMeetSafely) {
  GeneratorSettings burst = sine1kHz();
  burst.mode = 1;
  generator->setOutputOn(burst);
  generator->start(burst);
  std::atomic<bool> done{false};
  std::thread events([&] {
    while (!done) generator->eventBurstCompleted();
  });
  for (int i = 0; i < 20; ++i) generator->reapply();
  done = true;
  events.join();
  generator->eventBurstCompleted();  // the burst has ended whichever thread came last
  log();
  generator->setAmplitude(burst);
  EXPECT_EQ(log(), Log{"reg 48: 15"});
}

}  // namespace
}  // namespace korvex::hw::usb_testing
