#include "libkorvex-hw.h"

extern "C" KORVEX_EXPORT const korvex_hw_version* korvex_hw_get_version(void) {
  static const korvex_hw_version kVersion = {1, 5, 6, 3, ""};
  return &kVersion;
}
