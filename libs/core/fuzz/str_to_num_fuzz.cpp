// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary text to the three expression evaluators.
#include <cstddef>
#include <cstdint>
#include <string>

#include "libkorvex-core.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  double f64 = 0;
  int64_t i64 = 0;
  uint64_t u64 = 0;
  const bool f64_ok = korvex_core_str_to_f64(text.c_str(), &f64);
  const bool i64_ok = korvex_core_str_to_i64(text.c_str(), &i64);
  const bool u64_ok = korvex_core_str_to_u64(text.c_str(), &u64);
  // The three differ only in how they store the value.
  if (f64_ok != i64_ok || f64_ok != u64_ok) __builtin_trap();
  return 0;
}
