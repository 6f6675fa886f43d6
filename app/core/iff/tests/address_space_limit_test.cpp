// SPDX-License-Identifier: GPL-3.0-or-later
// The memory cap that the forged-file tests run their loads under: it must refuse a body that
// takes gigabytes in every build, the sanitizer builds included, and let a modest one finish.

#include "core/iff/tests/address_space_limit.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Lets the allocation escape, so that no compiler leaves it out.
void Keep(const void* block) { asm volatile("" : : "g"(block) : "memory"); }

bool TakeBytes(size_t bytes) {
  std::unique_ptr<char[]> block(new char[bytes]);
  Keep(block.get());
  return true;
}

}  // namespace

TEST(AddressSpaceLimit, ABodyTakingGigabytesEndsAtTheCapAndAModestOneFinishes) {
  const struct {
    const char* what;
    std::function<bool()> body;
    int code;
  } cases[] = {
      {"a megabyte", [] { return TakeBytes(size_t(1) << 20); }, 0},
      {"a body that says it failed", [] { return false; }, 1},
      {"three gibibytes at once", [] { return TakeBytes(size_t(3) << 30); }, 2},
      {"gigabytes in small blocks",
       [] {
         std::vector<std::unique_ptr<char[]>> blocks;
         for (int i = 0; i < 3 * 1024; ++i) {
           blocks.emplace_back(new char[size_t(1) << 20]);
           Keep(blocks.back().get());
         }
         return true;
       },
       2},
  };
  for (const auto& c : cases) EXPECT_EQ(address_space::RunCapped(c.body), c.code) << c.what;
}
