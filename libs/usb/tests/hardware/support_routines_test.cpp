// SPDX-License-Identifier: GPL-3.0-or-later
// Memory budget, buffer pool and text routines.
#include <gtest/gtest.h>

#include <stdexcept>

#include "hardware/buffer_pool.h"
#include "hardware/text_routines.h"

namespace {

using namespace korvex::hw;

TEST(MemoryBudget, FollowsPhysicalMemory) {
  const struct {
    uint64_t physical;
    uint64_t budget;
  } cases[] = {
      {0, 64ull << 20},           {(512ull << 20) - 1, 64ull << 20}, {512ull << 20, 64ull << 20},
      {1ull << 30, 128ull << 20}, {0x80000007, 0x80000007 / 8},      {0x80000008, 256ull << 20},
      {8ull << 30, 256ull << 20},
  };
  for (const auto& c : cases) EXPECT_EQ(memoryBudgetFor(c.physical), c.budget) << c.physical;
  EXPECT_EQ(memoryBudget(), memoryBudget());
}

TEST(BufferPool, IsBoundedByTheBudget) {
  // 50 buffers of 8 MiB under 256 MiB, scaled down by 1024.
  const BufferPool pool(8ull << 10, 50, 256ull << 10);
  EXPECT_EQ(pool.size(), 32u);
  const BufferPool small(100, 3, 256ull << 20);
  EXPECT_EQ(small.size(), 3u);
  EXPECT_EQ(std::vector<uint8_t>(small.buffers[2]->data.get(), small.buffers[2]->data.get() + 100),
            std::vector<uint8_t>(100, 0));
  EXPECT_EQ(small.buffers[0]->state, 0u);
  for (const auto& [size, count] : {std::pair<uint64_t, uint64_t>{0, 4}, {4, 0}, {512, 1}}) {
    try {
      BufferPool refused(size, count, 256);
      ADD_FAILURE() << size << " " << count;
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), "hier");
    }
  }
}

TEST(TextRoutines, PrefixAndSuffix) {
  std::string text = "abc";
  EXPECT_EQ(removePrefix(text, "abc"), "");
  text = "abc";
  EXPECT_EQ(removePrefix(text, ""), "abc");
  EXPECT_EQ(removePrefix(std::string_view("abc"), "abcd"), "abc");
  EXPECT_EQ(removePrefix(std::string_view("abc"), "ab"), "c");
  text = "name.hex";
  EXPECT_EQ(removeSuffix(text, ".hex"), "name");
  EXPECT_EQ(removeSuffix(std::string_view("name"), ".hex"), "name");
}

TEST(TextRoutines, Trim) {
  EXPECT_EQ(trimLeft("xxab", 'x'), "ab");
  EXPECT_EQ(trimLeft("xxx", 'x'), "");
  EXPECT_EQ(trimRight("abxyx", "xy"), "ab");
  EXPECT_EQ(trim(" \t ab c\r\n"), "ab c");
  EXPECT_EQ(trim("abc", ""), "abc");
  std::string text = "--a--";
  EXPECT_EQ(trimInPlace(text, "-"), "a");
  EXPECT_EQ(text, "a");
  text = "  a";
  EXPECT_EQ(trimLeftInPlace(text), "a");
  text = "a  ";
  EXPECT_EQ(trimRightInPlace(text), "a");
  text = "xxaxx";
  EXPECT_EQ(trimLeftInPlace(text, 'x'), "axx");
  EXPECT_EQ(trimRightInPlace(text, 'x'), "a");
  text = "xx";
  EXPECT_EQ(trimInPlace(text, 'x'), "");
}

TEST(TextRoutines, SplitAndJoin) {
  EXPECT_EQ(splitText("", ','), std::vector<std::string_view>{""});
  EXPECT_EQ(splitText("a,,b,", ','), (std::vector<std::string_view>{"a", "", "b", ""}));
  EXPECT_EQ(splitTextAny("a;b,c", ",;"), (std::vector<std::string_view>{"a", "b", "c"}));
  EXPECT_EQ(splitTextCopy("a,b", ','), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(splitTextAnyCopy("a b", " "), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(joinText({}, ','), "");
  EXPECT_EQ(joinText({"a", "", "b"}, ','), "a,,b");
  EXPECT_EQ(joinText({"a", "b"}, std::string_view(", ")), "a, b");
}

}  // namespace
