#include "devicemodel/failure_report.h"

#include <cstdio>

namespace korvex::hw {

void reportBackgroundFailure(const char* where) noexcept {
  try {
    throw;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "libkorvex-hw: %s failed: %s\n", where, e.what());
  } catch (...) {
    std::fprintf(stderr, "libkorvex-hw: %s failed\n", where);
  }
}

}  // namespace korvex::hw
