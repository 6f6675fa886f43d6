/*
 * Checks the helpers that answer reads of settings: positions in a range list, entries picked by
 * index, the write mask and the frequency lists. They need no instrument, since lists, masks and
 * state are passed in.
 */
#include "instruments/settings_reads.h"

#include "signals/settings/setting_encodings.h"

#include <gtest/gtest.h>

namespace {

TEST(SettingsReads, RangePositionCountsBetweenRanges) {
  const QList<int64_t> ranges{RangeToSetting(2), RangeToSetting(4), RangeToSetting(8)};
  struct Case {
    double range;
    int64_t position;
  };
  // Listed ranges have even positions, twice their index, and gaps have odd ones: 4 at index 1
  // gives 2, and 3 between 2 and 4 gives 1. Below the list it is -1, and above three ranges it is
  // 5.
  for (const Case& c : {Case{3, 1}, Case{4, 2}, Case{2, 0}, Case{1, -1}, Case{8, 4}, Case{9, 5}})
    EXPECT_EQ(RangePosition(RangeToSetting(c.range), ranges), c.position) << c.range;
}

TEST(SettingsReads, ListEntriesOutsideTheListAreNotThere) {
  const QList<int64_t> list{30, 20, 10};
  // Cut to 32 bits, 1 << 40 would be 0 and find the first entry, so the index has to be checked at
  // full width.
  for (int64_t index : {int64_t(-1), int64_t(3), int64_t(1) << 40}) {
    int64_t value = index;
    EXPECT_EQ(ListEntry(list, index, value), E_NOTIMPL) << index;
    EXPECT_EQ(value, 0);
  }
  int64_t value = 0;
  EXPECT_EQ(ListEntry(list, 2, value), S_OK);
  EXPECT_EQ(value, 10);
}

TEST(SettingsReads, TheWriteMaskFollowsTheMeasuringState) {
  const TSettingMask stored = 0xFD29038, next = 0xFFFFFFFF;
  EXPECT_EQ(ReadWriteMask(stored, next, {}), stored);
  EXPECT_EQ(ReadWriteMask(stored, next, {1, false, false}), next);
  EXPECT_EQ(ReadWriteMask(stored, next, {0, true, false}), stored & ~TSettingMask(0x20));
  // The stored mask ends in 0x38; without 0x20 that leaves 0x18, and the higher bits go too.
  EXPECT_EQ(ReadWriteMask(stored, next, {0, true, true}), 0x18u);
  // The stored mask used above has no 0x800 bit, so this case passes the full mask to make its
  // removal visible.
  EXPECT_EQ(ReadWriteMask(next, next, {0, false, true}), next & ~TSettingMask(0x800));
}

TEST(SettingsReads, FrequencyListsAnswerStoredCountAndEntries) {
  const QList<double> list{1e7, 2e7};
  struct Case {
    TSettingsGroupEx level;
    int64_t asked, answer;
    HRESULT result;
  };
  // The value is both question and answer. At the next level -1 asks for the count and 1 upwards
  // for entries, so 2 gives the second frequency; at the current level 0 gives the stored 77.
  // Failed reads leave 0.
  for (const Case& c : {Case{sgCur, 0, 77, S_OK}, Case{sgNext, -1, 2, S_OK}, Case{sgNext, 2, HertzToSetting(2e7), S_OK},
                        Case{sgCur, -1, 0, E_NOTIMPL}, Case{sgNext, 3, 0, E_NOTIMPL}, Case{sgNext, -2, 0, E_NOTIMPL}}) {
    int64_t value = c.asked;
    EXPECT_EQ(FrequencyListRead(c.level, 77, list, value), c.result) << c.asked;
    EXPECT_EQ(value, c.answer) << c.asked;
  }
}

}  // namespace
