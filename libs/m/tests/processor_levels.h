// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a check once per processor level this machine has, by switching the
// library's options the way a caller would.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "libkorvex-m.h"

namespace korvex_m_test {

enum class Level { Generic, Sse42, Avx, Avx2, Avx512 };

inline const char* level_name(Level level) {
  switch (level) {
    case Level::Generic: return "generic";
    case Level::Sse42: return "SSE4.2";
    case Level::Avx: return "AVX";
    case Level::Avx2: return "AVX2";
    case Level::Avx512: return "AVX-512";
  }
  return "?";
}

inline constexpr uint32_t kLevelOptions[] = {KORVEX_M_OPT_SSE42, KORVEX_M_OPT_AVX,     KORVEX_M_OPT_AVX2,
                                             KORVEX_M_OPT_FMA3,  KORVEX_M_OPT_AVX512F, KORVEX_M_OPT_AVX512CD};

// Each level with the options of all levels below it, as a processor that has
// it would run; false when this processor lacks the level.
inline bool select_level(Level level) {
  for (uint32_t id : kLevelOptions) korvex_m_setopt(id, 0);
  std::vector<uint32_t> on;
  if (level >= Level::Sse42) on.push_back(KORVEX_M_OPT_SSE42);
  if (level >= Level::Avx) on.push_back(KORVEX_M_OPT_AVX);
  if (level >= Level::Avx2) on.insert(on.end(), {KORVEX_M_OPT_AVX2, KORVEX_M_OPT_FMA3});
  if (level >= Level::Avx512) on.insert(on.end(), {KORVEX_M_OPT_AVX512F, KORVEX_M_OPT_AVX512CD});
  for (uint32_t id : on) {
    if (korvex_m_setopt(id, 1) != 0) return false;
  }
  return true;
}

// Every option back to what the processor offers.
inline void restore_levels() {
  for (uint32_t id : kLevelOptions) korvex_m_setopt(id, 1);
}

inline void for_each_level(const std::function<void(Level)>& check) {
  for (Level level : {Level::Generic, Level::Sse42, Level::Avx, Level::Avx2, Level::Avx512}) {
    if (!select_level(level)) continue;
    SCOPED_TRACE(level_name(level));
    check(level);
  }
  restore_levels();
}

// Lengths around every vector block and unrolled step the kernels use.
inline std::vector<uint64_t> boundary_lengths() {
  std::vector<uint64_t> lengths;
  for (uint64_t n = 0; n <= 70; ++n) lengths.push_back(n);
  for (uint64_t n : {95, 96, 97, 127, 128, 129, 255, 256, 257, 1023, 1024, 1025}) lengths.push_back(n);
  return lengths;
}

// Each test starts the library and stops it again, so every test sees a first init.
class MathLibrary : public ::testing::Test {
 protected:
  void SetUp() override { korvex_m_init(); }
  void TearDown() override {
    restore_levels();
    korvex_m_fini();
  }
};

}  // namespace korvex_m_test
