/*
 * Drives the generator's run control and output functions through the public C interface, on a
 * handle that openFake() backs with scripted fake hardware. A test sets up the fake through `fake`
 * (control withheld, an operation refused, a raw status), makes one library call, then checks the
 * returned value and after it status(). That order matters, because a later library call can
 * replace the status. Switch setters return the state in effect, not whether they succeeded, so
 * the status is what tells a refusal from a change.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "api/tests/generator_fixture.h"

namespace korvex::hw::testing {
namespace {

// Searches a local copy of the operation names the fake has recorded, by exact match. It tells
// that an operation happened at some point, not when or how often.
bool called(FakeGeneratorHardware& hardware, const std::string& operation) {
  const auto names = hardware.operations();
  return std::find(names.begin(), names.end(), operation) != names.end();
}

TEST_F(GeneratorApiTest, StartNeedsAnEnabledTriggerInputInTriggeredModes) {
  const korvex_hw_handle g = openFake();
  EXPECT_TRUE(korvex_hw_generator_start(g));
  EXPECT_TRUE(korvex_hw_generator_is_running(g));
  EXPECT_TRUE(korvex_hw_generator_stop(g));
  EXPECT_FALSE(korvex_hw_generator_is_running(g));

  // The braced list must deduce to one element type, so a mode added here needs the same type as
  // the others.
  for (const uint64_t mode : {KORVEX_HW_GENERATORMODE_GATED, KORVEX_HW_GENERATORMODE_GATED_PERIODS,
                              KORVEX_HW_GENERATORMODE_BURST_SEGMENT_COUNT}) {
    // The setter returns the mode in effect. Stopping here on a mismatch keeps a mode that was not
    // taken from being mistaken for a start that was refused.
    ASSERT_EQ(korvex_hw_generator_set_mode(g, mode), mode);
    EXPECT_FALSE(korvex_hw_generator_start(g)) << mode;
    EXPECT_EQ(status(), KORVEX_HW_STATUS_NO_TRIGGER_ENABLED) << mode;
  }
  // The last loop mode is still selected and no trigger is enabled, so two reasons to refuse apply
  // at once. The expected status shows that missing control is reported ahead of the missing
  // trigger.
  fake->setControllable(false);
  EXPECT_FALSE(korvex_hw_generator_start(g));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_CONTROLLABLE);
  fake->setControllable(true);

  // The mode is still the burst segment count that was refused above, so one enabled input is
  // enough to let the start through.
  ASSERT_TRUE(korvex_hw_device_trigger_input_set_enabled(g, 0, true));
  EXPECT_TRUE(korvex_hw_generator_start(g));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  EXPECT_TRUE(korvex_hw_generator_is_running(g));
  EXPECT_TRUE(called(*fake, "start"));
}

TEST_F(GeneratorApiTest, StatusFollowsTheRunAndTheBurst) {
  const korvex_hw_handle g = openFake();
  EXPECT_EQ(korvex_hw_generator_get_status(g), KORVEX_HW_GENERATORSTATUS_STOPPED);
  fake->setStatus(kGeneratorStatusRunning);
  korvex_hw_generator_start(g);
  // The hardware's running status reads as 2; the next steps build on that number.
  EXPECT_EQ(korvex_hw_generator_get_status(g), 2u);
  korvex_hw_generator_stop(g);

  // A burst count needs no trigger and ends by itself.
  korvex_hw_generator_set_mode(g, KORVEX_HW_GENERATORMODE_BURST_COUNT);
  ASSERT_TRUE(korvex_hw_generator_start(g));
  EXPECT_TRUE(korvex_hw_generator_is_burst_active(g));
  // The burst flag is combined with the hardware status by OR, so a caller has to test bits
  // instead of comparing the whole value with 2.
  EXPECT_EQ(korvex_hw_generator_get_status(g), 2u | KORVEX_HW_GENERATORSTATUS_BURST_ACTIVE);
  // The burst ends inside the fake with no stop call, and the running state, the burst flag and
  // the status all have to follow.
  fake->completeBurst();
  EXPECT_FALSE(korvex_hw_generator_is_running(g));
  EXPECT_FALSE(korvex_hw_generator_is_burst_active(g));
  EXPECT_EQ(korvex_hw_generator_get_status(g), KORVEX_HW_GENERATORSTATUS_STOPPED);

  korvex_hw_generator_set_mode(g, KORVEX_HW_GENERATORMODE_CONTINUOUS);
  korvex_hw_generator_start(g);
  // Hardware that reports no status gives 0 and NOT_SUPPORTED, even though a start came just
  // before.
  fake->setStatus(kGeneratorStatusNone);
  EXPECT_EQ(korvex_hw_generator_get_status(g), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
  fake->setStatus(2);
  // Lost control outranks what the hardware says: the fake reports 2, yet the caller reads 4.
  fake->setControllable(false);
  EXPECT_EQ(korvex_hw_generator_get_status(g), 4u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_CONTROLLABLE);
}

TEST_F(GeneratorApiTest, RunControlReportsRefusalsAndFailures) {
  const korvex_hw_handle g = openFake();
  fake->refuse("start");
  EXPECT_FALSE(korvex_hw_generator_start(g));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_UNSUCCESSFUL);
  // A refused start must not leave the generator marked as running.
  EXPECT_FALSE(korvex_hw_generator_is_running(g));
  fake->refuse("stop");
  EXPECT_FALSE(korvex_hw_generator_stop(g));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_UNSUCCESSFUL);
  // Lack of control has a status of its own, so callers can tell it from a hardware refusal, which
  // reads UNSUCCESSFUL.
  fake->setControllable(false);
  EXPECT_FALSE(korvex_hw_generator_stop(g));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_CONTROLLABLE);
}

TEST_F(GeneratorApiTest, OutputSwitchAndInversion) {
  const korvex_hw_handle g = openFake();
  EXPECT_TRUE(korvex_hw_generator_set_output_enable(g, true));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  EXPECT_TRUE(called(*fake, "setOutputOn"));
  EXPECT_TRUE(korvex_hw_generator_has_output_invert(g));
  EXPECT_TRUE(korvex_hw_generator_set_output_invert(g, true));
  EXPECT_TRUE(korvex_hw_generator_get_output_invert(g));

  // A hardware refusal leaves the flag as it was.
  fake->refuse("setOutputInvert");
  // True is the inversion still in effect, not a sign of success: false was requested and the
  // hardware refused it.
  EXPECT_TRUE(korvex_hw_generator_set_output_invert(g, false));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_UNSUCCESSFUL);
  EXPECT_TRUE(korvex_hw_generator_get_output_invert(g));
  fake->refuse("setOutputOn");
  EXPECT_TRUE(korvex_hw_generator_set_output_enable(g, false));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_UNSUCCESSFUL);
  EXPECT_TRUE(korvex_hw_generator_get_output_enable(g));

  // A request that matches the present state succeeds even without control, because nothing has to
  // change. Asking for the opposite is what brings out NOT_CONTROLLABLE.
  fake->setControllable(false);
  EXPECT_TRUE(korvex_hw_generator_set_output_enable(g, true));  // already so
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  EXPECT_TRUE(korvex_hw_generator_set_output_enable(g, false));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_CONTROLLABLE);
  EXPECT_TRUE(korvex_hw_generator_set_output_invert(g, false));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_CONTROLLABLE);

  const korvex_hw_handle plain = openFake([](GeneratorInfo& info) { info.hasOutputInvert = false; });
  EXPECT_FALSE(korvex_hw_generator_has_output_invert(plain));
  // Both values are tried because false already matches what the getter returns. It is still
  // NOT_SUPPORTED, so support is checked before the request is compared with the present state.
  for (const bool invert : {false, true}) {
    EXPECT_FALSE(korvex_hw_generator_set_output_invert(plain, invert));
    EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
  }
  EXPECT_FALSE(korvex_hw_generator_get_output_invert(plain));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
}

TEST_F(GeneratorApiTest, OutputCharacteristics) {
  struct Case {
    int32_t connector;
    uint32_t connectorBit;
    double impedance;
    int32_t resolution;
    int32_t impedanceStatus;
  };
  // Connector types 1, 2 and 3 map to the bits 1, 2 and 4, that is 1 shifted left by type minus 1.
  // Types 0 and 4 lie on either side of that range and map to 0. An impedance of 0 or -5 counts as
  // not reported, while 50 and 600 do.
  const Case cases[] = {
      {1, 1, 50, 14, KORVEX_HW_STATUS_SUCCESS},       {2, 2, 0, 0, KORVEX_HW_STATUS_NOT_SUPPORTED},
      {3, 4, -5, 16, KORVEX_HW_STATUS_NOT_SUPPORTED}, {0, 0, 600, 12, KORVEX_HW_STATUS_SUCCESS},
      {4, 0, 600, 12, KORVEX_HW_STATUS_SUCCESS},
  };
  for (const Case& c : cases) {
    const korvex_hw_handle g = openFake([&](GeneratorInfo& info) {
      info.connectorType = c.connector;
      info.impedance = c.impedance;
      info.resolution = c.resolution;
      info.isDifferential = c.connector == 2;
    });
    EXPECT_EQ(korvex_hw_generator_get_connector_type(g), c.connectorBit) << c.connector;
    // A connector bit of 0 means there is no known type, so the expected status is derived from
    // it.
    EXPECT_EQ(status(), c.connectorBit != 0 ? KORVEX_HW_STATUS_SUCCESS : KORVEX_HW_STATUS_NOT_SUPPORTED);
    // An impedance that is not reported still reads as what was stored.
    EXPECT_EQ(korvex_hw_generator_get_impedance(g), c.impedance) << c.connector;
    EXPECT_EQ(status(), c.impedanceStatus) << c.connector;
    EXPECT_EQ(korvex_hw_generator_get_resolution(g), c.resolution) << c.connector;
    EXPECT_EQ(status(), c.resolution != 0 ? KORVEX_HW_STATUS_SUCCESS : KORVEX_HW_STATUS_NOT_SUPPORTED);
    EXPECT_EQ(korvex_hw_generator_is_differential(g), c.connector == 2);
  }

  const korvex_hw_handle g = openFake();
  EXPECT_EQ(korvex_hw_generator_get_output_value_min(g), -12);
  EXPECT_EQ(korvex_hw_generator_get_output_value_max(g), 12);
  double max = 0;
  // Either output pointer may be null; the other one is still filled in.
  korvex_hw_generator_get_output_value_min_max(g, nullptr, &max);
  EXPECT_EQ(max, 12);
  korvex_hw_generator_get_output_value_min_max(g, nullptr, nullptr);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
}

}  // namespace
}  // namespace korvex::hw::testing
