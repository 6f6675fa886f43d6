// SPDX-License-Identifier: GPL-3.0-or-later
// Hardware-side objects are shared among threads and joined by signals, so
// each one first cuts what could still reach it, then destroys what it owns.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "devicemodel/device.h"
#include "devicemodel/device_list_item.h"
#include "devicemodel/generator.h"
#include "hardware/emulated_block.h"
#include "hardware/tests/fake_generator_hardware.h"
#include "hardware/tests/fake_stream_oscilloscope.h"
#include "hardware/verifiers/combined_verifier.h"
#include "hardware/verifiers/emulated_block_verifier.h"

namespace korvex::hw {
namespace {

// Notes, as its own destructor starts, whether anything still listens to it.
class ObservedGenerator : public FakeGeneratorHardware {
 public:
  explicit ObservedGenerator(std::vector<std::string>& log) : FakeGeneratorHardware(fillTypicalGenerator), log_(log) {}
  // Runs before the base destructor, while the signals still exist, so its two entries reach the
  // log ahead of whatever the base's teardown causes to be logged.
  ~ObservedGenerator() override {
    log_.push_back(eventSignal().empty() ? "hardware gone, no event listener" : "hardware gone, event listener left");
    log_.push_back(removedSignal().empty() ? "no removal listener" : "removal listener left");
  }

 private:
  // A reference, so the log must outlive the generator; the test declares it first.
  std::vector<std::string>& log_;
};

// The device is left as the last owner of the hardware, so resetting it runs the whole teardown at
// once and the log shows the order.
TEST(Teardown, ADeviceCutsItsConnectionsBeforeItReleasesTheHardware) {
  std::vector<std::string> log;
  auto hardware = std::make_shared<ObservedGenerator>(log);
  // Weak, so that watching the verifier does not prolong its life.
  const std::weak_ptr<AbstractHardwareVerify> verifier = hardware->getVerifier();
  // An outside listener is cut by the hardware's own teardown.
  ScopedConnection outside(hardware->eventSignal().connect([](Event, uint32_t) {}));
  hardware->destroyedSignal().connect([&] {
    log.push_back(verifier.expired() ? "destroyed after the verifier went" : "destroyed with the verifier alive");
  });
  auto device = std::make_shared<Generator>(hardware);
  // Only the device's own connections may remain; otherwise the log would report this listener
  // rather than what the device left behind.
  outside.disconnect();
  hardware.reset();
  device.reset();
  // The derived destructor writes the first two entries; the third comes from the destroyed
  // signal, which must fire after the verifier has been dropped.
  EXPECT_EQ(log, (std::vector<std::string>{"hardware gone, no event listener", "no removal listener",
                                           "destroyed after the verifier went"}));
}

// Both scoped connections outlive the hardware, so connected() is asked after the owner of the
// signals is gone.
TEST(Teardown, TheHardwareCutsItsListenersWhenItGoes) {
  auto hardware = std::make_shared<FakeGeneratorHardware>(fillTypicalGenerator);
  ScopedConnection events(hardware->eventSignal().connect([](Event, uint32_t) {}));
  ScopedConnection removal(hardware->removedSignal().connect([] {}));
  hardware.reset();
  EXPECT_FALSE(events.connected());
  EXPECT_FALSE(removal.connected());
}

class InstrumentItem : public AbstractDeviceListItem {
 public:
  // Takes the pointers by value and moves them in, so a caller that passes temporaries keeps no
  // reference of its own.
  InstrumentItem(std::shared_ptr<AbstractHardwareOscilloscope> scope, std::shared_ptr<AbstractHardwareGenerator> gen)
      : AbstractDeviceListItem(true) {
    serialNumber_ = 4711;
    deviceTypes_ = {DeviceType::Oscilloscope, DeviceType::Generator};
    oscilloscopeHardware_ = std::move(scope);
    generatorHardware_ = std::move(gen);
  }
};

// The item goes at the end of the inner block while the devices opened from it stay; the weak
// pointers then tell whether anyone still holds the hardware.
TEST(Teardown, AnItemReleasesItsHardwareWhileOpenDevicesKeepTheirs) {
  std::weak_ptr<AbstractHardware> scopeAlive;
  std::weak_ptr<AbstractHardware> generatorAlive;
  std::shared_ptr<AbstractDevice> scope;
  std::shared_ptr<Generator> generator;
  {
    auto item = std::make_shared<InstrumentItem>(std::make_shared<FakeStreamOscilloscope>(),
                                                 std::make_shared<FakeGeneratorHardware>(fillTypicalGenerator));
    scope = std::make_shared<AbstractDevice>(item->openOscilloscope(false));
    generator = std::make_shared<Generator>(item->openGenerator());
    scopeAlive = scope->getHardware();
    generatorAlive = generator->getHardware();
  }
  // Stops the test if the item took the hardware with it, as the calls below would then mean
  // nothing.
  ASSERT_FALSE(scopeAlive.expired());
  ASSERT_FALSE(generatorAlive.expired());
  generator->setFrequency(2500);
  EXPECT_DOUBLE_EQ(generator->getFrequency(), 2500);
  // The number was set on the item, yet must still be readable through the device once the item is
  // gone.
  EXPECT_EQ(scope->getSerialNumber(), 4711U);
  scope.reset();
  generator.reset();
  EXPECT_TRUE(scopeAlive.expired());
  EXPECT_TRUE(generatorAlive.expired());
}

TEST(Teardown, EmulatedBlockModeLetsGoOfItsSource) {
  auto source = std::make_shared<FakeStreamOscilloscope>();
  auto wrapper = HardwareOscilloscopeVirtualBlockMode::create(source);
  // Shows that the wrapper does listen to its source, so the release below is tested on a
  // connected wrapper.
  EXPECT_FALSE(source->eventSignal().empty());
  EXPECT_FALSE(source->removedSignal().empty());
  bool sourceDestroyed = false;
  source->destroyedSignal().connect([&] { sourceDestroyed = true; });
  const std::weak_ptr<FakeStreamOscilloscope> sourceAlive = source;
  source.reset();
  ASSERT_FALSE(sourceAlive.expired());  // the wrapper keeps its source
  wrapper.reset();
  EXPECT_TRUE(sourceAlive.expired());
  EXPECT_TRUE(sourceDestroyed);
}

TEST(Teardown, VerifiersReleaseOnlyWhatTheyHold) {
  OscilloscopeInfo info;
  info.channels.resize(2);
  info.recordLengthMax = {100, 200};
  const OscilloscopeInfo before = info;
  auto member = std::make_shared<AbstractHardwareOscilloscopeVerify>(info);
  {
    HardwareOscilloscopeVerifyVirtualBlockMode emulated(info, member);
    AbstractHardwareOscilloscopeVerifyCombined combined(info);
    combined.members() = {member, member};
    combined.channelMap() = {{member, 0}, {member, 1}};
    // One reference in the test itself, one in emulated, two in members() and two in channelMap():
    // 1 + 1 + 2 + 2 = 6.
    EXPECT_EQ(member.use_count(), 6);
  }
  // Back to the test's own reference: duplicate entries each gave back exactly one.
  EXPECT_EQ(member.use_count(), 1);
  EXPECT_EQ(info.recordLengthMax, before.recordLengthMax);
  EXPECT_EQ(info.channels.size(), before.channels.size());
}

}  // namespace
}  // namespace korvex::hw
