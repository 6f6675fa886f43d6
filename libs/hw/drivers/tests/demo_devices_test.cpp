#include "drivers/demo/demo_devices.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "devicemodel/generator.h"
#include "devicemodel/generator_modes.h"
#include "devicemodel/tests/oscilloscope_fixture.h"
#include "drivers/tests/math_libraries.h"
#include "hardware/range_tables.h"

namespace korvex::hw {
namespace {

using namespace std::chrono_literals;
using DemoDevicesTest = testing::WithMathLibraries;

TEST_F(DemoDevicesTest, SerialNumbersAreTheSmallestFreeIds) {
  auto registry = std::make_shared<DemoIdRegistry>();
  std::vector<std::shared_ptr<DeviceListItemDemo>> items;
  for (int n = 0; n < 3; ++n) items.push_back(createDemoDevice(19, registry).item);
  EXPECT_EQ(items[0]->getSerialNumber(), 1u);
  EXPECT_EQ(items[1]->getSerialNumber(), 2u);
  EXPECT_EQ(items[2]->getSerialNumber(), 3u);
  items[1].reset();  // destroying the item gives its number back
  EXPECT_EQ(createDemoDevice(19, registry).item->getSerialNumber(), 2u);
  // The item outliving its registry releases nothing and does not fail.
  registry.reset();
  items.clear();
}

TEST_F(DemoDevicesTest, CreationFailsWhenEverySerialNumberIsInUse) {
  auto registry = std::make_shared<DemoIdRegistry>();
  for (uint32_t id = 1; id <= DemoIdRegistry::kIdMax; ++id) ASSERT_EQ(registry->allocate(), id);
  EXPECT_EQ(registry->allocate(), 0u);
  const DemoCreateResult result = createDemoDevice(19, registry);
  EXPECT_EQ(result.status, DemoCreateStatus::NoSerialNumberLeft);
  EXPECT_EQ(result.item, nullptr);
  EXPECT_TRUE(registry->release(500));
  EXPECT_FALSE(registry->release(500));
  const DemoCreateResult again = createDemoDevice(19, registry);
  EXPECT_EQ(again.status, DemoCreateStatus::Created);
  EXPECT_EQ(again.item->getSerialNumber(), 500u);
}

TEST_F(DemoDevicesTest, ModelsAndTheirHardware) {
  auto registry = std::make_shared<DemoIdRegistry>();
  EXPECT_EQ(demoModels().size(), 19u);
  EXPECT_EQ(createDemoDevice(14, registry).status, DemoCreateStatus::UnknownProductId);
  EXPECT_EQ(createDemoDevice(0, registry).status, DemoCreateStatus::UnknownProductId);

  auto qv3 = createDemoDevice(13, registry).item;
  EXPECT_TRUE(qv3->hasOscilloscope());
  EXPECT_TRUE(qv3->hasGenerator());
  EXPECT_EQ(qv3->getName(), "Demo Tavrin QV3");
  EXPECT_EQ(qv3->getNameShort(), "DI QV3");
  EXPECT_TRUE(qv3->isRemovable());

  auto kx450 = createDemoDevice(19, registry).item;
  EXPECT_FALSE(kx450->hasGenerator());
  const auto scope = kx450->openOscilloscope(false);
  ASSERT_EQ(scope->getInfo().channels.size(), 1u);
  const auto& ranges = scope->getInfo().channels[0].ranges[0];
  EXPECT_EQ(std::vector<double>(kKX450Ranges.begin(), kKX450Ranges.end()), ranges);
  // Every open hands out the same hardware.
  EXPECT_EQ(kx450->openOscilloscope(true), scope);

  // Every model builds, and the battery models report a charging battery.
  for (const DemoModel& model : demoModels()) {
    auto item = createDemoDevice(model.productId, registry).item;
    ASSERT_NE(item, nullptr) << model.name;
    const bool battery = model.productId == 34 || model.productId == 35 || model.productId == 36 ||
                         model.productId == 37 || model.productId == 38 || model.productId == 39 ||
                         model.productId == 40;
    const auto& state = item->getOscilloscopeHardware()->battery();
    EXPECT_EQ(state.hasBattery.load(), battery) << model.name;
    if (battery) {
      EXPECT_EQ(state.charge.load(), 75);
    }
  }
}

class DemoGeneratorTest : public testing::WithMathLibraries {
 protected:
  void SetUp() override {
    auto item = createDemoDevice(22, registry).item;
    generator = std::dynamic_pointer_cast<HardwareGeneratorDemo>(item->openGenerator());
    ASSERT_NE(generator, nullptr);
    generator->eventSignal().connect([this](Event e, uint32_t) {
      if (e == Event::BurstCompleted) ++bursts;
    });
  }

  static GeneratorSettings burst(double frequency, uint64_t periods) {
    GeneratorSettings s;
    s.mode = 1;
    s.frequencyMode = kFrequencyModeSignal;
    s.frequency = {frequency, 0};
    s.burstCount = periods;
    return s;
  }

  std::shared_ptr<DemoIdRegistry> registry = std::make_shared<DemoIdRegistry>();
  std::shared_ptr<HardwareGeneratorDemo> generator;
  std::atomic<int> bursts{0};
};

TEST_F(DemoGeneratorTest, BurstEndsAfterItsDuration) {
  const auto started = std::chrono::steady_clock::now();
  generator->start(burst(1000, 10));
  while (bursts == 0 && std::chrono::steady_clock::now() - started < 2s) std::this_thread::sleep_for(1ms);
  EXPECT_EQ(bursts.load(), 1);
  EXPECT_GE(std::chrono::steady_clock::now() - started, 10ms);
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(bursts.load(), 1);
  EXPECT_EQ(generator->getStatus(), kGeneratorStatusNone);
}

TEST_F(DemoGeneratorTest, StopCancelsTheBurstEvent) {
  generator->start(burst(1000, 50));
  generator->stop(GeneratorSettings{});
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(bursts.load(), 0);
}

TEST_F(DemoGeneratorTest, ContinuousModeAndTriggeredBurstsArmNoTimer) {
  GeneratorSettings continuous = burst(1000, 1);
  continuous.mode = 0;
  generator->start(continuous);
  GeneratorSettings triggered = burst(1000, 1);
  triggered.triggerInputs = {{true, 0}};
  generator->start(triggered);
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(bursts.load(), 0);
}

TEST_F(DemoGeneratorTest, RunControlThroughTheGeneratorDevice) {
  auto device = std::make_shared<Generator>(generator);
  testing::EventRecorder events;
  events.attach(*device);
  device->setOutputOn(true);
  device->setMode(kModeBurstCount);
  ASSERT_EQ(device->getMode(), kModeBurstCount);
  device->setFrequency(1000);
  device->setBurstCount(5);
  EXPECT_TRUE(device->start());
  EXPECT_TRUE(events.waitFor(Event::BurstCompleted, 1, 2s));
  // A burst of seconds, so that no pause of a slow machine ends it before the stop.
  device->setFrequency(1);
  EXPECT_TRUE(device->start());
  EXPECT_TRUE(device->stop());
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(events.count(Event::BurstCompleted), 1);
}

// Starts and stops just as the previous burst ends: the device holds its lock
// while the driver replaces or stops the burst timer, and the ending burst
// reports to the device.
TEST_F(DemoGeneratorTest, RestartingAsABurstEndsNeverDeadlocks) {
  auto device = std::make_shared<Generator>(generator);
  device->setOutputOn(true);
  device->setMode(kModeBurstCount);
  device->setFrequency(1000);
  device->setBurstCount(1);
  std::atomic<bool> finished{false};
  std::thread restarts([&] {
    for (int i = 0; i < 400; ++i) {
      device->start();
      std::this_thread::sleep_for(std::chrono::microseconds(900 + (i % 21) * 10));
      if (i % 2 == 1) device->stop();
    }
    finished = true;
  });
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (!finished && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
  if (!finished) {
    ADD_FAILURE() << "start and stop deadlocked with the ending burst";
    std::fflush(stdout);
    std::_Exit(1);  // the deadlocked threads would hold the process for ever
  }
  restarts.join();
}

TEST(DemoBurstDuration, FromFrequencyModeAndBurstCount) {
  GeneratorSettings s;
  s.frequencyMode = kFrequencyModeSample;
  s.frequency = {0, 1e6};
  s.dataLength = 1000;
  s.burstCount = 3;
  EXPECT_DOUBLE_EQ(demoBurstDuration(s), 0.003);
  s.frequencyMode = kFrequencyModeSignal;
  s.frequency = {1000, 0};
  EXPECT_DOUBLE_EQ(demoBurstDuration(s), 0.003);
  s.frequencyMode = kFrequencyModeNone;
  EXPECT_DOUBLE_EQ(demoBurstDuration(s), 0);
}

}  // namespace
}  // namespace korvex::hw
