#include "api/tests/bad_input_calls.h"

namespace korvex::hw::testing {

std::vector<Call> oscilloscopeChannelCalls() {
  return {};
}

}  // namespace korvex::hw::testing
