#include <gtest/gtest.h>

#include "devicemodel/tests/oscilloscope_fixture.h"

namespace korvex::hw::testing {
namespace {

// Records the hooks an output calls on its device.
class OutputDevice : public TriggerOutputs {
 public:
  explicit OutputDevice(const std::vector<TriggerOutputInfo>& infos) : infos_(infos) {
    buildTriggerOutputs(infos_, settings);
  }
  void triggerOutputChanged(const TriggerOutput&) override { ++changes; }
  bool triggerOutputTrigger(uint32_t id) override {
    triggered = id;
    return true;
  }
  std::vector<TriggerOutputSettings> settings;
  int changes = 0;
  uint32_t triggered = 0;

 private:
  std::vector<TriggerOutputInfo> infos_;
};

using TriggerIoTest = OscilloscopeTest;

TEST_F(TriggerIoTest, InputsStartDisabledWithTheirLowestKind) {
  Oscilloscope& s = open();
  ASSERT_EQ(s.getTriggerInputCount(), 2);
  EXPECT_EQ(s.getTriggerInput(2), nullptr);
  TriggerInput& ext2 = *s.getTriggerInput(1);
  EXPECT_EQ(ext2.getName(), "EXT 2");
  EXPECT_FALSE(ext2.getEnabled());
  EXPECT_EQ(ext2.getKind(), 1);
  ext2.setKind(0);  // not among its kinds
  EXPECT_EQ(ext2.getKind(), 1);
  ext2.setEnabled(true);
  EXPECT_TRUE(s.settings().triggerInputs[1].enabled);
}

TEST_F(TriggerIoTest, InputsOfAStreamingOscilloscopeAreUnavailable) {
  Oscilloscope& s = open();
  s.setMeasureMode(kMeasureModeStream);
  TriggerInput& ext1 = *s.getTriggerInput(0);
  EXPECT_FALSE(ext1.isAvailable());
  EXPECT_EQ(ext1.getKinds(), 0U);
  EXPECT_EQ(ext1.getKindsEx(kMeasureModeBlock), 0b11U);
  EXPECT_EQ(ext1.getKind(), kTriggerInputKindNone);
  ext1.setEnabled(true);
  EXPECT_FALSE(ext1.getEnabled());
  EXPECT_FALSE(s.settings().triggerInputs[0].enabled);
}

TEST(TriggerOutputs, ChangesCallTheDeviceOnlyWhenSomethingChanged) {
  OutputDevice device({{4, "OUT", 0b101001}, {5, "NONE", 0}});
  TriggerOutput& out = *device.getTriggerOutput(0);
  EXPECT_EQ(out.getEvent(), 0);
  EXPECT_EQ(device.getTriggerOutput(1)->getEvent(), kTriggerOutputEventNone);
  out.setEvent(1);  // not in the mask
  out.setEvent(0);  // unchanged
  out.setEnabled(false);
  EXPECT_EQ(device.changes, 0);
  out.setEnabled(true);
  out.setEvent(3);
  EXPECT_EQ(device.changes, 2);
  EXPECT_FALSE(out.trigger());  // only the manual event triggers
  EXPECT_EQ(device.triggered, 0U);
  out.setEvent(kTriggerOutputEventManual);
  EXPECT_TRUE(out.trigger());
  EXPECT_EQ(device.triggered, 4U);
  EXPECT_EQ(device.getTriggerOutput(2), nullptr);
}

TEST_F(TriggerIoTest, OscilloscopeOutputsOnlyStoreTheirSettings) {
  Oscilloscope& s = open();
  TriggerOutput& out = *s.getTriggerOutput(0);
  EXPECT_EQ(out.getEvent(), 3);
  out.setEvent(kTriggerOutputEventManual);
  EXPECT_FALSE(out.trigger());
  EXPECT_EQ(s.settings().triggerOutputs[0].event, kTriggerOutputEventManual);
}

}  // namespace
}  // namespace korvex::hw::testing
