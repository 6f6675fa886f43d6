// SPDX-License-Identifier: GPL-3.0-or-later
// The memo of fields' texts gives a record the text kept for its own bytes, or none: never another
// record's, whichever share its slots.
#include "line_text_memo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string Written(TPrintedLines& ALines) { return std::string(ALines.Text.get(), ALines.Used); }

// A record's text that differs for every record.
std::string TextOf(uint32_t ARecord) { return " data=" + std::to_string(ARecord) + " bits=8"; }

}  // namespace

TEST(LineTextMemo, ARecordGetsTheTextKeptForItsBytesAlone) {
  TLineTextMemo memo(sizeof(uint32_t));
  TPrintedLines lines;
  const uint32_t first = 0x00080055;
  EXPECT_FALSE(memo.Put(&first, lines));
  EXPECT_EQ(lines.Used, 0u);
  memo.Keep(&first, TextOf(first));
  ASSERT_TRUE(memo.Put(&first, lines));
  std::memcpy(lines.Room(1), "\n", 1);
  ++lines.Used;
  EXPECT_EQ(Written(lines), TextOf(first) + "\n");
  // Many more records than slots, kept in turn: each one's text or none, never another's.
  constexpr uint32_t kRecords = 5000;
  for (uint32_t r = 0; r < kRecords; ++r) memo.Keep(&r, TextOf(r));
  int kept = 0;
  for (uint32_t r = 0; r < kRecords; ++r) {
    TPrintedLines one;
    if (!memo.Put(&r, one)) {
      EXPECT_EQ(one.Used, 0u);
      continue;
    }
    ++kept;
    EXPECT_EQ(Written(one), TextOf(r)) << r;
  }
  EXPECT_GT(kept, 500);
}

TEST(LineTextMemo, OnlyTheRecordsBytesCountAndOnlyTextsThatFitAreKept) {
  TLineTextMemo memo(2);
  // Two records of two bytes each, read from memory whose next bytes differ.
  const unsigned char a[4] = {0x12, 0x34, 0x00, 0x00}, b[4] = {0x12, 0x34, 0xFF, 0xEE};
  memo.Keep(a, " value=0x3412");
  TPrintedLines lines;
  ASSERT_TRUE(memo.Put(b, lines));
  EXPECT_EQ(Written(lines), " value=0x3412");
  const unsigned char c[2] = {0x12, 0x35}, d[2] = {0x13, 0x34};
  lines.Used = 0;
  EXPECT_FALSE(memo.Put(c, lines));
  EXPECT_FALSE(memo.Put(d, lines));
  memo.Keep(c, "");
  memo.Keep(d, std::string(TLineTextMemo::kLongestText + 1, 'x'));
  EXPECT_FALSE(memo.Put(c, lines));
  EXPECT_FALSE(memo.Put(d, lines));
  const std::string longest(TLineTextMemo::kLongestText, 'y');
  memo.Keep(d, longest);
  ASSERT_TRUE(memo.Put(d, lines));
  EXPECT_EQ(Written(lines), longest);
}
