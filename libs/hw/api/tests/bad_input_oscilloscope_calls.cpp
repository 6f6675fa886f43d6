#include "api/tests/bad_input_calls.h"

namespace korvex::hw::testing {

std::vector<Call> oscilloscopeCalls() {
  return {};
}

}  // namespace korvex::hw::testing
