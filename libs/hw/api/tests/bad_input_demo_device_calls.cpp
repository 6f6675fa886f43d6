#include "api/tests/bad_input_calls.h"

namespace korvex::hw::testing {

std::vector<Call> demoDeviceCalls() {
  return {
      [](korvex_hw_handle, Arguments&) { korvex_hw_devicelist_get_demo_device_info(); },
      // Now and then a real model, so that creation also succeeds.
      [](korvex_hw_handle, Arguments& a) { korvex_hw_devicelist_create_demo_device(a.small() == 0 ? 19 : a.any()); },
      [](korvex_hw_handle h, Arguments&) { korvex_hw_devicelistitem_is_demo(h); },
  };
}

}  // namespace korvex::hw::testing
