/*
 * Builds the trigger setting menus of an instrument or a channel with BuildTriggerMenu and
 * compares them with tables of expected entries. Values go into the next trigger settings through
 * SetNextTrigger; Built then makes a list, refreshes its check marks and returns it as TMenuEntry
 * values. Other tests trigger items and read TriggerTable to see what was written. Kinds 1, 3, 4
 * and 5 are built for the instrument, and kinds 6, 7, 8 and 12 for a channel.
 */
#include "instrumentui/instrument_menus.h"

#include "instruments/trigger_settings.h"
#include "instrumentui/menus/setting_list.h"
#include "instrumentui/menus/tests/menu_test_hw.h"
#include "instrumentui/menus/tests/menu_test_support.h"

#include <cmath>

namespace ts = trigger_setting;

namespace {

// Starts from 0x3, so even an empty list yields the two lowest bits. These masks go to the
// instrument as they are, without MakeMenuTestHW adding to them.
TSettingMask TriggerBits(std::initializer_list<int> bits) {
  TSettingMask mask = 0x3;
  for (int b : bits) mask |= SettingBit(TSettingIndex(b));
  return mask;
}

const TSettingMask kSourceBits = TriggerBits({ts::SourceOR, ts::SourceAND, ts::Sources, 26});

class TriggerMenu : public MenuTextsTest {
 protected:
  // Going through IInstrument fixes which base pointer the menu code receives as IInterface.
  IInterface* Scope(const ComPtr<TMenuTestHW>& hw) { return static_cast<IInstrument*>(hw.get()); }
  // The entries are copied out before the local menu is destroyed, so the result holds no pointers
  // to its items.
  std::vector<TMenuEntry> Built(IInterface* object, int32_t kind) {
    QMenu built;
    BuildTriggerMenu(&built, object, kind, false);
    RefreshCheckMarks(&built);
    return MenuEntries(&built);
  }
  // Converts to fixed point, rounded to the nearest step. The number of fraction bits depends on
  // the setting: 52 for the pre-samples and the level, 40 for the longest delay, 32 for the
  // time-out. Fixed(0.5, 52) is 1 << 51.
  static int64_t Fixed(double value, int bits) { return std::llround(std::ldexp(value, bits)); }
};

constexpr int64_t kSep = kSeparatorTag;

}  // namespace

TEST_F(TriggerMenu, SourceListsByChannelsInputsAndCombinations) {
  struct Case {
    const char* name;
    int32_t inputs;
    TSettingMask channelTrigger;
    int64_t choosable;
    TSettingMask nativeOnly, instrument;
    std::vector<TMenuEntry> expected;
  };
  const Case cases[] = {
      {"four channels", 0, 0, 0xF, 0, kSourceBits, {{0}, {1}, {2}, {3}, {kSep}, {100}, {101}, {102}, {-1, true, true}}},
      {"a channel that cannot be chosen now",
       0,
       TriggerBits({ts::Used}),
       0x7,
       0,
       kSourceBits,
       {{0}, {1}, {2}, {3, false}, {kSep}, {100}, {101}, {102}, {-1, true, true}}},
      {"inputs by name",
       2,
       TriggerBits({ts::Used}),
       0xF,
       0,
       kSourceBits,
       {{0}, {1}, {2}, {3}, {200}, {201}, {kSep}, {100}, {101}, {102}, {103}, {104}, {-1, true, true}}},
      // OR cannot be read either: neither channel is in the masks.
      {"OR natively only",
       1,
       TriggerBits({ts::Used}),
       0xF,
       SettingBit(ts::SourceOR),
       kSourceBits & ~SettingBit(ts::SourceOR),
       {{0}, {1}, {2}, {3}, {200}, {kSep}, {100, true, true}, {101}, {102, false}, {103}, {-1}}},
  };
  for (const Case& c : cases) {
    const ComPtr<TMenuTestHW> hw =
        MakeMenuTestHW(4, 0, 0, {c.instrument, c.channelTrigger, TriggerBits({ts::Used}), c.inputs},
                       {QStringLiteral("EXT 1"), QStringLiteral("EXT 2")});
    // The extra bit shows only in the native writable mask, not among the settings that can be set
    // now. That is why tag 102 is listed but disabled in the last case.
    hw->nativeOnlyTrigger = c.nativeOnly;
    hw->SetNextTrigger(-1, ts::Sources, 0xF);
    // Holds one bit per channel that can be chosen now. 0x7 lacks bit 3, so channel 3 stays in the
    // list but is disabled.
    hw->SetNextTrigger(-1, 26, c.choosable);
    // No single entry stands for channels 0 and 1 together, so the mark goes to the user-defined
    // entry wherever this mask can be read.
    hw->SetNextTrigger(-1, ts::SourceOR, 0x3);  // a mix of two channels
    EXPECT_EQ(Built(Scope(hw), 5), c.expected) << c.name;
  }
  const ComPtr<TMenuTestHW> named =
      MakeMenuTestHW(4, 0, 0, {kSourceBits, 0, TriggerBits({ts::Used}), 1}, {QStringLiteral("EXT 1")});
  named->SetNextTrigger(-1, ts::Sources, 0xF);
  named->SetNextTrigger(-1, 26, 0xF);
  QMenu texts;
  BuildTriggerMenu(&texts, Scope(named), 5, false);
  // Captions count channels from 1 while their tags count from 0, and an input appears under its
  // own name.
  EXPECT_EQ(MenuTexts(&texts).mid(0, 7), (QStringList{"Ch1", "Ch2", "Ch3", "Ch4", "EXT 1", "-", "None"}));
}

TEST_F(TriggerMenu, SourceItemsWriteMasksAndInputFlags) {
  const ComPtr<TMenuTestHW> hw =
      MakeMenuTestHW(2, 0, 0, {kSourceBits, 0, TriggerBits({ts::Used}), 2}, {QStringLiteral("A"), QStringLiteral("B")});
  hw->SetNextTrigger(-1, ts::Sources, 0x3);
  QMenu menu;
  BuildTriggerMenu(&menu, Scope(hw), 5, false);
  // The inputs follow the two channels, so their trigger indices are 2 and 3. The lambda reads the
  // table anew on each call and so sees the effect of the latest trigger.
  auto used = [&] { return std::vector<int64_t>{hw->TriggerTable(1, 2)[ts::Used], hw->TriggerTable(1, 3)[ts::Used]}; };
  ItemWithTag(&menu, 104)->trigger();
  EXPECT_EQ(used(), (std::vector<int64_t>{1, 1}));
  EXPECT_EQ(hw->TriggerTable(1, -1)[ts::SourceOR], -1);
  ItemWithTag(&menu, 103)->trigger();
  EXPECT_EQ(used(), (std::vector<int64_t>{0, 0}));
  EXPECT_EQ(hw->TriggerTable(1, -1)[ts::SourceAND], -1);
  EXPECT_EQ(hw->TriggerTable(1, -1)[ts::SourceOR], 0);
  ItemWithTag(&menu, 201)->trigger();
  EXPECT_EQ(used(), (std::vector<int64_t>{0, 1}));
  // The low 32 bits are clear, so no channel is left in the mask. Input B, tag 201, is selected by
  // its Used flag, and the flag of input A stays 0.
  EXPECT_EQ(hw->TriggerTable(1, -1)[ts::SourceAND], int64_t(0xFFFFFFFF00000000ull));
  RefreshCheckMarks(&menu);
  EXPECT_TRUE(ItemWithTag(&menu, 201)->isChecked());
}

TEST_F(TriggerMenu, ValueListsOfTheTriggerKinds) {
  const ComPtr<TMenuTestHW> hw =
      MakeMenuTestHW(1, 0, 0,
                     {TriggerBits({ts::PreSamples, ts::TimeOut, ts::Delay, ts::DelayMax}),
                      TriggerBits({ts::Kind, ts::Kinds, ts::Level, ts::Hysteresis, ts::ConditionTime})});
  // 0.002 s is 2000 in the microseconds that the tags of kind 3 count, and the list stops there.
  hw->SetNextTrigger(-1, ts::DelayMax, Fixed(0.002, 40));
  hw->SetNextTrigger(-1, ts::PreSamples, Fixed(0.5, 52));
  hw->SetNextTrigger(0, ts::Kinds, 0x7FFF);
  // The kind is a one-bit mask: 4 is bit 2, so tag 2 is the checked one.
  hw->SetNextTrigger(0, ts::Kind, 4);
  // 0.3 would be tag 300, which falls between 375 and 250 in the list of kind 7, so the
  // user-defined entry is checked.
  hw->SetNextTrigger(0, ts::Level, Fixed(0.3, 52));
  const ComPtr<IChannel> channel = hw->GetChannel(0);
  struct Case {
    IInterface* object;
    int32_t kind;
    std::vector<TMenuEntry> expected;
  };
  const Case cases[] = {
      {Scope(hw), 1, {{0}, {10}, {20}, {30}, {40}, {50, true, true}, {60}, {70}, {80}, {90}, {100}, {-1}}},
      {Scope(hw), 3, {{0, true, true}, {10}, {20}, {50}, {100}, {200}, {500}, {1000}, {2000}, {-1}}},
      {channel.get(), 6, {{0}, {1}, {2, true, true}, {3}, {4}, {5}, {6}, {7}, {8}}},
      {channel.get(), 7, {{875}, {750}, {625}, {500}, {375}, {250}, {125}, {-1, true, true}}},
      {channel.get(), 8, {{875}, {750}, {625}, {500}, {375}, {250}, {125}, {50}, {-1, true, true}}},
      {channel.get(), 12, {{0, true, true}, {10},     {20},      {50},      {100},     {200},   {500},
                           {1000},          {2000},   {5000},    {10000},   {20000},   {50000}, {100000},
                           {200000},        {500000}, {1000000}, {2000000}, {5000000}, {-1}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Built(c.object, c.kind), c.expected) << c.kind;
}

TEST_F(TriggerMenu, TimeOutChecksInfiniteAndFallsBackToUserDefined) {
  const ComPtr<TMenuTestHW> hw = MakeMenuTestHW(1, 0, 0, {TriggerBits({ts::TimeOut})});
  // Tags are milliseconds. Infinite is stored as -1 s and so has tag -1000, and the user-defined
  // entry is -2000 here, not the -1 of the other lists.
  const std::vector<int64_t> tags = {-1000, 0, 10, 100, 1000, 10000, -2000};
  struct Case {
    double seconds;
    int64_t checked;
  };
  // 0.05 s would be tag 50, which is not on offer. 0.1 s times 2^32 is 429496729.6 and is stored
  // as 429496730, so finding tag 100 has to allow for the rounding.
  for (const Case& c : {Case{-1, -1000}, Case{0.05, -2000}, Case{0.1, 100}}) {
    hw->SetNextTrigger(-1, ts::TimeOut, Fixed(c.seconds, 32));
    std::vector<TMenuEntry> expected;
    for (int64_t tag : tags) expected.push_back({tag, true, tag == c.checked});
    EXPECT_EQ(Built(Scope(hw), 4), expected) << c.seconds;
  }
  // Choosing 10 s writes it.
  QMenu menu;
  BuildTriggerMenu(&menu, Scope(hw), 4, false);
  ItemWithTag(&menu, 10000)->trigger();
  EXPECT_EQ(hw->TriggerTable(1, -1)[ts::TimeOut], Fixed(10, 32));
}

TEST_F(TriggerMenu, NothingForAnUnknownKindOrASettingThatCannotBeSet) {
  const ComPtr<TMenuTestHW> hw = MakeMenuTestHW(1, 0, 0, {TriggerBits({ts::TimeOut})});
  QMenu menu;
  // Kind 4 is left out because the time-out is the one listed setting this instrument has, and its
  // submenu would appear.
  for (int32_t kind : {0, 1, 2, 3, 5, 13}) BuildTriggerMenu(&menu, Scope(hw), kind, true);
  // Uses the kind that would work for the instrument, so the missing object alone must keep the
  // menu empty.
  BuildTriggerMenu(&menu, static_cast<IInterface*>(nullptr), 4, true);
  EXPECT_TRUE(menu.actions().isEmpty());
}
