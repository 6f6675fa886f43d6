#include <gtest/gtest.h>

#include "api/tests/api_fixture.h"
#include "libkorvex-hw.h"

namespace korvex::hw::testing {
namespace {

class TriggerExportsTest : public ApiTest {
 protected:
  void SetUp() override {
    ApiTest::SetUp();
    addItem(60, [](ItemSpec& s) { s.generator = true; });
    item = itemHandle(60);
    scope = korvex_hw_devicelistitem_open_oscilloscope(item);
    generator = korvex_hw_devicelistitem_open_generator(item);
    ASSERT_NE(scope, 0u);
    ASSERT_NE(generator, 0u);
  }
  void TearDown() override {
    korvex_hw_object_close(generator);
    korvex_hw_object_close(scope);
    korvex_hw_object_close(item);
    ApiTest::TearDown();
  }

  korvex_hw_handle item = 0;
  korvex_hw_handle scope = 0;
  korvex_hw_handle generator = 0;
};

TEST_F(TriggerExportsTest, InputsAreListedNamedAndSet) {
  ASSERT_EQ(korvex_hw_device_trigger_get_input_count(generator), 1u);
  char name[32];
  EXPECT_EQ(korvex_hw_device_trigger_input_get_name(generator, 0, name, sizeof name), 11u);
  EXPECT_STREQ(name, "GEN TRIG IN");
  EXPECT_EQ(korvex_hw_device_trigger_input_get_id(generator, 1), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_INPUT);
  EXPECT_EQ(korvex_hw_device_trigger_get_input_index_by_id(generator, 0), KORVEX_HW_TRIGGER_INDEX_NONE);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_VALUE);
  EXPECT_EQ(korvex_hw_device_trigger_get_input_index_by_id(generator, 99), KORVEX_HW_TRIGGER_INDEX_NONE);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);

  EXPECT_TRUE(korvex_hw_device_trigger_input_set_enabled(generator, 0, true));
  EXPECT_TRUE(korvex_hw_device_trigger_input_get_enabled(generator, 0));
  EXPECT_EQ(korvex_hw_device_trigger_input_get_kinds(generator, 0), 3u);

  EXPECT_EQ(korvex_hw_device_trigger_input_set_kind(generator, 0, 2), 2u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  // Two bits, a bit beyond the kinds, and a kind the input lacks: refused,
  // answered with the kind in effect.
  for (const uint64_t kind : {uint64_t{3}, uint64_t{1} << 15, uint64_t{4}, uint64_t{0}}) {
    EXPECT_EQ(korvex_hw_device_trigger_input_set_kind(generator, 0, kind), 2u) << kind;
    EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_VALUE) << kind;
  }
}

TEST_F(TriggerExportsTest, OscilloscopeOnlyInputQueries) {
  EXPECT_EQ(korvex_hw_oscilloscope_trigger_input_get_kinds_ex(scope, 0, 2), 3u);
  EXPECT_EQ(korvex_hw_oscilloscope_trigger_input_get_kinds_ex(scope, 0, 1), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  EXPECT_EQ(korvex_hw_oscilloscope_trigger_input_get_kinds_ex(scope, 0, 3), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_VALUE);
  EXPECT_TRUE(korvex_hw_oscilloscope_trigger_input_is_available_ex(scope, 0, 2));
  EXPECT_FALSE(korvex_hw_oscilloscope_trigger_input_is_available_ex(scope, 0, 4));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_VALUE);
  EXPECT_FALSE(korvex_hw_oscilloscope_trigger_input_is_triggered(generator, 0));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_HANDLE);
  EXPECT_EQ(korvex_hw_device_trigger_get_input_count(item), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_HANDLE);
}

TEST_F(TriggerExportsTest, OutputsTakeOneEventAndTriggerOnlyWhenManual) {
  ASSERT_EQ(korvex_hw_device_trigger_get_output_count(generator), 1u);
  EXPECT_EQ(korvex_hw_device_trigger_get_output_index_by_id(generator, 1), 0u);
  EXPECT_EQ(korvex_hw_device_trigger_output_get_events(generator, 0), 0x27u);
  EXPECT_EQ(korvex_hw_device_trigger_output_get_id(generator, 1), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_INPUT);

  EXPECT_EQ(korvex_hw_device_trigger_output_set_event(generator, 0, 1), 1u);
  EXPECT_EQ(korvex_hw_device_trigger_output_set_event(generator, 0, 64), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_VALUE);
  EXPECT_FALSE(korvex_hw_device_trigger_output_trigger(generator, 0));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
  EXPECT_EQ(korvex_hw_device_trigger_output_set_event(generator, 0, KORVEX_HW_TRIGGER_OUTPUT_EVENT_MANUAL),
            KORVEX_HW_TRIGGER_OUTPUT_EVENT_MANUAL);
  EXPECT_TRUE(korvex_hw_device_trigger_output_set_enabled(generator, 0, true));
  // Now the hardware is asked; the fake one refuses.
  EXPECT_FALSE(korvex_hw_device_trigger_output_trigger(generator, 0));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_UNSUCCESSFUL);

  // An oscilloscope's output set to manual cannot be driven by hand.
  EXPECT_EQ(korvex_hw_device_trigger_output_set_event(scope, 0, KORVEX_HW_TRIGGER_OUTPUT_EVENT_MANUAL),
            KORVEX_HW_TRIGGER_OUTPUT_EVENT_MANUAL);
  EXPECT_FALSE(korvex_hw_device_trigger_output_trigger(scope, 0));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_UNSUCCESSFUL);

  EXPECT_FALSE(korvex_hw_device_has_wireless_trigger_module(scope));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  EXPECT_FALSE(korvex_hw_device_has_wireless_trigger_module(item));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_HANDLE);
}

}  // namespace
}  // namespace korvex::hw::testing
