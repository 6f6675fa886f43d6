/*
 * Checks both directions of the entry rules on plain values, with no trigger object. The first
 * test feeds masks and used flags and expects the entry number that stands for them; the second
 * feeds an entry number and expects the masks and flags it writes. An empty optional stands for an
 * unreadable mask in the first test and for a mask left alone in the second.
 */
#include "instrumentui/menus/trigger_source_rules.h"

#include <gtest/gtest.h>

namespace {

constexpr int64_t kFour = 0xF;
// Bit 62 lies above the 32 channel bits, so adding it to the sources makes "all sources" differ
// from "all channels".
constexpr int64_t kExt1 = int64_t(1) << 62;

}  // namespace

TEST(TriggerSourceRules, CurrentEntryFromMasksAndUsedInputs) {
  struct Case {
    const char* name;
    TTriggerSourceState state;
    std::optional<int64_t> expected;
  };
  const Case cases[] = {
      {"unreadable", {std::nullopt, std::nullopt, kFour, false, {}}, std::nullopt},
      {"none", {0, 0, kFour, false, {}}, 100},
      {"one channel", {4, 0, kFour, false, {}}, 2},
      {"one source beyond the channels", {kExt1, 0, kFour | kExt1, false, {}}, 62},
      {"a negative AND is no combination", {0, -1, -1, false, {}}, -1},
      {"all channels AND", {0, kFour, kFour | kExt1, false, {}}, 101},
      {"all channels OR", {kFour, 0, kFour | kExt1, false, {}}, 102},
      {"all sources AND", {0, kFour | kExt1, kFour | kExt1, false, {}}, 103},
      {"all sources OR", {kFour | kExt1, 0, kFour | kExt1, false, {}}, 104},
      {"a mix", {3, 0, kFour, false, {}}, -1},
      {"one used input", {0, 0, kFour, true, {false, true}}, 201},
      {"one used input and a channel", {1, 0, kFour, true, {true, false}}, 0},
      {"all channels OR with a used input", {kFour, 0, kFour, true, {true, false}}, -1},
      {"all sources OR with all inputs used", {kFour, 0, kFour, true, {true, true}}, 104},
      {"all sources AND with inputs", {0, kFour, kFour, true, {false}}, 101},
      {"one mask unreadable", {std::nullopt, 8, kFour, false, {}}, 3},
  };
  for (const Case& c : cases) EXPECT_EQ(CurrentTriggerSourceEntry(c.state), c.expected) << c.name;
}

TEST(TriggerSourceRules, WritesOfEachEntry) {
  struct Case {
    int64_t entry;
    bool hasInputs;
    std::optional<int64_t> sourceOR, sourceAND;
    std::vector<bool> used;
  };
  // Choosing an input keeps only the upper 32 bits of the current masks: OR 0x7000000000000005
  // becomes 0x7000000000000000, and the channel bits 5 are dropped.
  const int64_t high = int64_t(0xFFFFFFFF00000000ull);
  const Case cases[] = {
      {2, false, 4, 0, {}},
      {2, true, 4, 0, {false, false}},
      {100, true, 0, 0, {false, false}},
      {101, false, 0, 0xFFFFFFFF, {}},
      {102, false, 0xFFFFFFFF, 0, {}},
      {103, true, 0, -1, {false, false}},
      {104, true, -1, 0, {true, true}},
      {201, true, high & 0x7000000000000005, high & 0x100000000000000A, {false, true}},
      {201, false, std::nullopt, std::nullopt, {}},
  };
  for (const Case& c : cases) {
    // The input count stays 2 in the rows without inputs too, which shows that hasInputs and not
    // the count decides whether flags are written.
    const TTriggerSourceWrites writes =
        TriggerSourceWritesOf(c.entry, 2, c.hasInputs, 0x7000000000000005, 0x100000000000000A);
    EXPECT_EQ(writes.sourceOR, c.sourceOR) << c.entry;
    EXPECT_EQ(writes.sourceAND, c.sourceAND) << c.entry;
    EXPECT_EQ(writes.inputsUsed, c.used) << c.entry;
  }
}
