#include "api/tests/bad_input_calls.h"

namespace korvex::hw::testing {

std::vector<Call> combinedDeviceAndServerCalls() {
  return {};
}

}  // namespace korvex::hw::testing
