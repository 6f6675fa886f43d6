/*
 * The tests drive the generator base class through a driver whose start and stop do nothing, so
 * what they observe is the base's own behaviour. A slot collects events in a vector that is read
 * straight after each call, without waiting, so the tests depend on events being emitted within
 * the call itself.
 */
#include "hardware/generator_hardware.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvex::hw {
namespace {

// A driver that implements only what it must.
class MinimalGenerator : public AbstractHardwareGenerator {
 public:
  MinimalGenerator() { eventLoop().start(); }
  // The loop is stopped before the base part of the object is destroyed.
  ~MinimalGenerator() override { eventLoop().stop(); }
  void start(const GeneratorSettings&) override {}
  void stop(const GeneratorSettings&) override {}
};

TEST(GeneratorHardware, RaisesControllableChangedOnlyOnAChange) {
  MinimalGenerator generator;
  std::vector<Event> events;
  generator.eventSignal().connect([&](Event event, uint32_t) { events.push_back(event); });
  EXPECT_TRUE(generator.isControllable());
  // A new generator is already controllable, so this changes nothing. Of the three calls up to the
  // check, true, false, false, only the second alters the state and raises an event.
  generator.setControllable(true);
  EXPECT_TRUE(events.empty());
  generator.setControllable(false);
  generator.setControllable(false);
  EXPECT_FALSE(generator.isControllable());
  EXPECT_EQ(events, std::vector<Event>{Event::ControllableChanged});
  // While the signal is blocked, neither the change back to true nor the burst reaches the slot,
  // so the count stays at 1.
  generator.eventSignal().setBlocked(true);
  generator.setControllable(true);
  generator.eventBurstCompleted();
  EXPECT_EQ(events.size(), 1U);
  generator.eventSignal().setBlocked(false);
  generator.eventBurstCompleted();
  EXPECT_EQ(events.back(), Event::BurstCompleted);
}

TEST(GeneratorHardware, DefaultsAcceptEverySetterWithoutEffect) {
  MinimalGenerator generator;
  const GeneratorSettings settings;
  using Setter = void (AbstractHardwareGenerator::*)(const GeneratorSettings&);
  // These setters share one signature, which lets a list of member pointers cover them;
  // setTriggerOutput takes other parameters and is called separately below.
  for (Setter setter : {&AbstractHardwareGenerator::setOutputOn, &AbstractHardwareGenerator::setOutputInvert,
                        &AbstractHardwareGenerator::setSignalType, &AbstractHardwareGenerator::setAmplitude,
                        &AbstractHardwareGenerator::setFrequency, &AbstractHardwareGenerator::setOffset,
                        &AbstractHardwareGenerator::setPhase, &AbstractHardwareGenerator::setSymmetry,
                        &AbstractHardwareGenerator::setWidth, &AbstractHardwareGenerator::setLeadingEdgeTime,
                        &AbstractHardwareGenerator::setTrailingEdgeTime, &AbstractHardwareGenerator::setData}) {
    EXPECT_NO_THROW((generator.*setter)(settings));
  }
  generator.setTriggerOutput(0, {});
  // Without an override no id is accepted, and odd ones such as -1 are answered with false, not an
  // exception.
  for (const int32_t id : {0, 1, -1, 1000}) EXPECT_FALSE(generator.triggerOutputManual(id)) << id;
  EXPECT_EQ(generator.getStatus(), kGeneratorStatusNone);
  EXPECT_EQ(generator.getAmplitudeRangeIndex(), 0U);
}

TEST(GeneratorHardware, VerifiesAgainstItsOwnCapabilityRecord) {
  MinimalGenerator generator;
  const auto verify = generator.getGeneratorVerifier();
  // Addresses are compared because the verifier must refer to the generator's own record; a copy
  // would miss later changes to the capabilities.
  EXPECT_EQ(&verify->info(), &generator.getInfo());
  EXPECT_EQ(verify->getVersion(), 3U);
  // A driver that installs a verifier of another kind is a programming error, reported as such.
  generator.setVerifier(std::make_shared<AbstractHardwareVerify>());
  EXPECT_THROW(generator.getGeneratorVerifier(), std::logic_error);
}

}  // namespace
}  // namespace korvex::hw
