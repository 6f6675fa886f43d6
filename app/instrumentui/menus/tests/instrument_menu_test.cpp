/*
 * Sets values in the next settings of a table-driven test instrument, builds one kind of setting
 * menu from them with BuildInstrumentMenu and compares the tags, captions and check marks with
 * lists worked out here. The last argument chooses between entries placed straight in the caller's
 * menu (false) and a submenu added to it (true). Other tests trigger items and read the value back
 * from the instrument, or send HideNotify while a menu is on screen. The instrument must have its
 * values before the build, and RefreshCheckMarks picks up later changes without a rebuild.
 */
#include "instrumentui/instrument_menus.h"

#include "coregui/tests/scripted_dialog_presenter.h"
#include "instrumentui/menus/setting_handlers.h"
#include "instrumentui/menus/setting_list.h"
#include "instrumentui/menus/tests/menu_test_hw.h"
#include "instrumentui/menus/tests/menu_test_support.h"
#include "objectmodel/values/number_texts.h"
#include "signals/settings/coupling_units.h"
#include "signals/settings/setting_encodings.h"

#include <QTest>

#include <cmath>

namespace ss = scope_setting;

namespace {

constexpr int64_t kHertzRaw = int64_t(1) << 24;

// Ors one bit per setting index into a mask. The two lowest bits need not be listed, because
// MakeMenuTestHW adds 0x3 to both masks.
TSettingMask MenuBits(std::initializer_list<int> bits) {
  TSettingMask mask = 0;
  for (int b : bits) mask |= SettingBit(TSettingIndex(b));
  return mask;
}

class InstrumentMenu : public MenuTextsTest {
 protected:
  // A fixture member is destroyed after the locals of the test body, so this menu outlives the
  // body's own reference to the instrument. Tests whose items must go first declare a local QMenu
  // after the instrument.
  QMenu menu;
};

// The menu is declared after the instrument and so is destroyed before it. The tags are plain
// numbers copied out first, which lets the result outlive both.
std::vector<int64_t> RecordLengthTags(int64_t maximum) {
  const ComPtr<TMenuTestHW> hw = MakeMenuTestHW(1, MenuBits({15, 16}), 0);
  hw->SetNext(-1, ss::DataSizeMax, maximum);
  QMenu menu;
  BuildInstrumentMenu(&menu, static_cast<IInstrument*>(hw.get()), 4, false);
  return MenuTags(&menu);
}

}  // namespace

// The maximum leads the list even if it occurs again further down: 100000 stands first and once
// more after the separator. Both maxima lie between 65536 and 131072 inclusive, so the same powers
// follow each of them.
TEST_F(InstrumentMenu, RecordLengthsInPowersOfTwoThenInOneTwoFiveSteps) {
  const std::vector<int64_t> series = {100000, 50000, 20000, 10000, 5000, 2000, 1000, 500, 200, 100, 50};
  std::vector<int64_t> powers;
  // Halving runs from 65536 down to 64, which makes eleven entries; 32 fails the condition and
  // ends the loop.
  for (int64_t p = 65536; p >= 64; p /= 2) powers.push_back(p);
  for (const int64_t maximum : {int64_t(131072), int64_t(100000)}) {
    std::vector<int64_t> expected{maximum};
    expected.insert(expected.end(), powers.begin(), powers.end());
    expected.push_back(kSeparatorTag);
    expected.insert(expected.end(), series.begin(), series.end());
    expected.push_back(-1);
    EXPECT_EQ(RecordLengthTags(maximum), expected) << maximum;
  }
  // A power of two is not repeated among the powers.
  const std::vector<int64_t> large = RecordLengthTags(int64_t(1) << 25);
  EXPECT_EQ(large[0], int64_t(1) << 25);
  EXPECT_EQ(large[1], int64_t(1) << 24);
}

TEST_F(InstrumentMenu, RecordLengthCaptionsShowBinaryPrefixesForPowersOfTwo) {
  const ComPtr<TMenuTestHW> hw = MakeMenuTestHW(1, MenuBits({15, 16}), 0);
  hw->SetNext(-1, ss::DataSizeMax, 100000);
  BuildInstrumentMenu(&menu, static_cast<IInstrument*>(hw.get()), 4, false);
  const QStringList texts = MenuTexts(&menu);
  // The maximum of 100000 is no power of two and is written out in full, while 65536 gets a binary
  // prefix. Qt puts the part of a caption after a tab into the shortcut column, so these entries
  // have an empty label in front of it.
  EXPECT_EQ(texts[0], QStringLiteral("\t100000 Samples"));
  EXPECT_EQ(texts[1], QStringLiteral("\t") + FloatToBinaryPrefixString(65536, 3, 0, false) + QStringLiteral("Samples"));
  EXPECT_EQ(texts.last(), QStringLiteral("User defined..."));
}

TEST_F(InstrumentMenu, TimesAtOneGigahertzFollowOneTwoFiveAndCheckTheCurrentTime) {
  const ComPtr<TMenuTestHW> hw = MakeMenuTestHW(1, MenuBits({12, 13, 14, 15, 16}), 0);
  hw->lists[{-1, ss::SampleFrequencies}] = {int64_t(1e9) * kHertzRaw};
  hw->SetNext(-1, ss::DataSizeMax, 1 << 20);
  hw->SetNext(-1, ss::SampleFrequency, int64_t(1e9) * kHertzRaw);
  hw->SetNext(-1, ss::DataSize, 1000);  // 1 us, 100 ns per division
  struct Case {
    int32_t kind;
    int32_t firstExponent;  // of 1, 2, 5 ... up to the last value
    int64_t lastMantissa;
    int32_t lastExponent;
    int64_t checkedTag;
  };
  // Kind 11 lists times for the whole record, here 1e-7 to 1 s, and kind 12 times per division,
  // here 1e-8 to 0.1 s. With ten divisions each bound is a tenth of its counterpart, as is the
  // checked time.
  for (const Case& c : {Case{11, -7, 1, 0, DecimalTag(1, -6)}, Case{12, -8, 1, -1, DecimalTag(1, -7)}}) {
    QMenu times;
    BuildInstrumentMenu(&times, static_cast<IInstrument*>(hw.get()), c.kind, false);
    std::vector<TMenuEntry> expected;
    // The break in the inner loop leaves only the mantissas, so the check after it has to end the
    // decades. For kind 11 the decades -7 to -1 give 21 entries and exponent 0 adds just the 1, 22
    // in all before the user-defined entry.
    for (int32_t e = c.firstExponent;; ++e) {
      for (const int64_t m : {1, 2, 5}) {
        if (e > c.lastExponent || (e == c.lastExponent && m > c.lastMantissa)) break;
        expected.push_back({DecimalTag(m, e), true, DecimalTag(m, e) == c.checkedTag});
      }
      if (e >= c.lastExponent) break;
    }
    expected.push_back({-1, true, false});
    EXPECT_EQ(MenuEntries(&times), expected) << c.kind;
  }
  // The tag of 1 us: mantissa 1, exponent -6 as 16 bits.
  EXPECT_EQ(DecimalTag(1, -6), (int64_t(1) << 16) | 0xFFFA);
  // Reading the tag back has to sign-extend its low 16 bits: 0xFFFA taken as unsigned would be an
  // exponent of 65530 instead of -6.
  EXPECT_DOUBLE_EQ(DecimalTagValue((int64_t(1) << 16) | 0xFFFA), 1e-6);
}

// The entry for a time of one's own starts from the time per division the user chose, not from
// the 199.99936 ms/div that the record's whole samples at 48.828125 kHz come to.
TEST_F(InstrumentMenu, AUserDefinedTimePerDivisionStartsFromTheStepTheRecordRoundedOff) {
  const ComPtr<TMenuTestHW> hw = MakeMenuTestHW(1, MenuBits({12, 13, 14, 15, 16}), 0);
  hw->lists[{-1, ss::SampleFrequencies}] = {int64_t(48828.125 * kHertzRaw)};
  hw->SetNext(-1, ss::DataSizeMax, 1 << 20);
  hw->SetNext(-1, ss::SampleFrequency, int64_t(48828.125 * kHertzRaw));
  // Ten divisions of 0.2 s at 48828.125 Hz come to 97656.25 samples, and the record can hold only
  // the whole 97656. Dividing back therefore gives slightly less than 0.2.
  hw->SetNext(-1, ss::DataSize, 97656);
  BuildInstrumentMenu(&menu, static_cast<IInstrument*>(hw.get()), 12, false);
  TScopedDialogPresenter presenter;
  QString offered;
  // The handler runs inside trigger(), while the dialog exists, so the text is copied out here.
  // The cast to a reference throws if a dialog of another type comes up.
  presenter->OnDialog = [&offered](QDialog& dialog) {
    offered = dynamic_cast<TEditForm&>(dialog).Edit->text();
    return false;
  };
  TIMenuItem* own = ItemWithTag(&menu, -1);
  ASSERT_TRUE(own);
  own->trigger();
  EXPECT_EQ(offered.toStdString(), "0.2");
}

TEST_F(InstrumentMenu, RangesPerDivisionAreAnEighthWithOhmAndAQuarterOtherwise) {
  const ComPtr<TMenuTestHW> hw = MakeMenuTestHW(1, 0, MenuBits({7, 8, 9, 10}));
  const ComPtr<IChannel> channel = hw->GetChannel(0);
  struct Case {
    int64_t coupling;
    int32_t kind;
    QString first;
  };
  // Couplings are one-bit masks: 1 is DC volt and 16, bit 4, is ohm. The first range is 1, so a
  // division is 1/4 = 0.25 in volts and 1/8 = 0.125 in ohms, while kind 9 shows the range
  // undivided.
  const QString volt = CouplingMaskUnitText(1), ohm = CouplingMaskUnitText(16);
  const Case cases[] = {
      {1, 9, QStringLiteral("\t") + FloatToEngString(1, 6, 3, 0) + volt},
      {1, 10, QStringLiteral("\t") + FloatToEngString(0.25, 6, 3, 0) + volt + QStringLiteral("/div")},
      {16, 10, QStringLiteral("\t") + FloatToEngString(0.125, 6, 3, 0) + ohm + QStringLiteral("/div")}};
  for (const Case& c : cases) {
    // The unit and the divisor come from the coupling when the menu is built, so it is set before
    // each build and each case gets a fresh menu.
    hw->SetNext(0, ss::Coupling, c.coupling);
    QMenu ranges;
    BuildInstrumentMenu(&ranges, channel.get(), c.kind, false);
    ASSERT_EQ(MenuTags(&ranges), (std::vector<int64_t>{1, 2, 3})) << c.kind;
    EXPECT_EQ(ranges.actions()[0]->text(), c.first) << c.coupling << " " << c.kind;
  }
}

TEST_F(InstrumentMenu, ChoicesWithTooFewOptionsAddNoSubmenu) {
  const ComPtr<TMenuTestHW> hw = MakeMenuTestHW(1, MenuBits({22}), MenuBits({7, 21}));
  hw->SetNext(-1, ss::ResolutionMode, 1);  // one mode
  hw->SetNext(0, ss::Couplings, 1);        // DC volt only
  BuildInstrumentMenu(&menu, static_cast<IInstrument*>(hw.get()), 5, true);
  BuildInstrumentMenu(&menu, hw->GetChannel(0).get(), 8, true);
  // With one option each, both calls must leave the menu untouched, without even an empty submenu
  // title.
  EXPECT_TRUE(menu.actions().isEmpty());
  // 5 has bits 0 and 2 set, so two modes are on offer, which is enough for a submenu. Its tags are
  // the bit numbers, not the masks.
  hw->SetNext(-1, ss::ResolutionMode, 5);
  BuildInstrumentMenu(&menu, static_cast<IInstrument*>(hw.get()), 5, true);
  ASSERT_EQ(menu.actions().size(), 1);
  EXPECT_EQ(MenuTags(menu.actions()[0]->menu()), (std::vector<int64_t>{0, 2}));
}

TEST_F(InstrumentMenu, UnreadableCouplingsOfferVoltsAndCheckAC) {
  const ComPtr<TMenuTestHW> hw = MakeMenuTestHW(1, 0, MenuBits({7, 21}));
  hw->MakeUnreadable(0, ss::Couplings);
  hw->MakeUnreadable(0, ss::Coupling);
  QMenu menu;  // declared after the instrument, so its items go first
  BuildInstrumentMenu(&menu, hw->GetChannel(0).get(), 8, false);
  EXPECT_EQ(MenuEntries(&menu), (std::vector<TMenuEntry>{{1, true, true}, {0, true, false}}));
  EXPECT_EQ(menu.actions()[0]->objectName(), QStringLiteral("CouplingItemACV"));
  EXPECT_EQ(MenuTexts(&menu)[1], QStringLiteral("Coupling : DCV"));
  // All five when they can be read, the current one checked.
  hw->unreadable.clear();
  hw->SetNext(0, ss::Couplings, 31);
  // 16 is bit 4, hence the check on tag 4. In the pairs 1, 0 and 3, 2 the higher bit is listed
  // first, so the order of the entries is not the order of the bits.
  hw->SetNext(0, ss::Coupling, 16);
  QMenu all;
  BuildInstrumentMenu(&all, hw->GetChannel(0).get(), 8, false);
  EXPECT_EQ(MenuEntries(&all), (std::vector<TMenuEntry>{{1}, {0}, {3}, {2}, {4, true, true}}));
}

TEST_F(InstrumentMenu, AutomaticRangeItemTogglesAndStaysOutsideTheRadioGroup) {
  const ComPtr<TMenuTestHW> hw = MakeMenuTestHW(1, 0, MenuBits({7, 8, 9, 10, 11}));
  hw->SetNext(0, ss::Range, RangeToSetting(2));
  hw->SetNext(0, ss::AutoRanging, 0);
  QMenu menu;  // declared after the instrument, so its items go first
  BuildInstrumentMenu(&menu, hw->GetChannel(0).get(), 9, false);
  EXPECT_EQ(MenuEntries(&menu), (std::vector<TMenuEntry>{{1}, {2, true, true}, {3}, {0}}));
  TIMenuItem* automatic = ItemWithTag(&menu, 0);
  ASSERT_NE(automatic, nullptr);
  // In an exclusive QActionGroup, checking this item would uncheck the range, and a second trigger
  // could not clear it again. Outside the group it toggles while range 2 keeps its own mark.
  EXPECT_EQ(automatic->actionGroup(), nullptr);
  int64_t value = 0;
  automatic->trigger();
  // The value starts at 0 here and is nonzero before the second read, so a read that left it alone
  // would fail either check.
  hw->GetChannel(0)->GetNext()->Get(ss::AutoRanging, value);
  EXPECT_NE(value, 0);
  automatic->trigger();
  hw->GetChannel(0)->GetNext()->Get(ss::AutoRanging, value);
  EXPECT_EQ(value, 0);
  // A range on no entry checks the automatic item.
  hw->SetNext(0, ss::Range, RangeToSetting(3));
  RefreshCheckMarks(&menu);
  EXPECT_TRUE(automatic->isChecked());
}

TEST_F(InstrumentMenu, ValueItemsWriteTheNextSettingsAndStaleTagsWriteNothing) {
  const ComPtr<TMenuTestHW> hw = MakeMenuTestHW(1, MenuBits({5, 12, 13, 14, 15, 16}), 0);
  hw->lists[{-1, ss::SampleFrequencies}] = {100 * kHertzRaw, 50 * kHertzRaw};
  hw->SetNext(-1, ss::SampleFrequencyCount, 2);
  BuildInstrumentMenu(&menu, static_cast<IInstrument*>(hw.get()), 3, false);
  ASSERT_EQ(MenuTags(&menu), (std::vector<int64_t>{0, 1, -1}));
  // The tag is an index into the frequency list, so the item looks up entry 1 and writes the 50 Hz
  // found there, not the number 1.
  ItemWithTag(&menu, 1)->trigger();
  EXPECT_EQ(hw->Table(1, -1)[ss::SampleFrequency], 50 * kHertzRaw);
  EXPECT_TRUE(ItemWithTag(&menu, 1)->isChecked());
  // The list shrank since the menu was built.
  hw->lists[{-1, ss::SampleFrequencies}] = {20 * kHertzRaw};
  ItemWithTag(&menu, 1)->trigger();
  EXPECT_EQ(hw->Table(1, -1)[ss::SampleFrequency], 50 * kHertzRaw);
  // A one-bit choice is written as its mask.
  QMenu modes;
  BuildInstrumentMenu(&modes, static_cast<IInstrument*>(hw.get()), 1, false);
  ASSERT_EQ(MenuTags(&modes), (std::vector<int64_t>{1, 0}));
  ItemWithTag(&modes, 1)->trigger();
  // Tag 1 is a bit number here, so the value written is 1 << 1 = 2.
  EXPECT_EQ(hw->Table(1, -1)[ss::Mode], 2);
}

TEST_F(InstrumentMenu, CheckMarksFallBackToTheUserDefinedItem) {
  const ComPtr<TMenuTestHW> hw = MakeMenuTestHW(1, MenuBits({15, 16}), 0);
  hw->SetNext(-1, ss::DataSizeMax, 1024);
  hw->SetNext(-1, ss::DataSize, 512);
  BuildInstrumentMenu(&menu, static_cast<IInstrument*>(hw.get()), 4, false);
  RefreshCheckMarks(&menu);
  EXPECT_TRUE(ItemWithTag(&menu, 512)->isChecked());
  // 777 is neither a power of two nor a 1-2-5 step. The menu is not rebuilt, so the refresh itself
  // has to move the mark from 512 to the entry with tag -1.
  hw->SetNext(-1, ss::DataSize, 777);
  RefreshCheckMarks(&menu);
  EXPECT_TRUE(ItemWithTag(&menu, -1)->isChecked());
  EXPECT_FALSE(ItemWithTag(&menu, 512)->isChecked());
}

TEST_F(InstrumentMenu, AListBuiltIntoTheCallersMenuEmptiesItWhenTheInstrumentCloses) {
  const ComPtr<TMenuTestHW> hw = MakeMenuTestHW(1, MenuBits({15, 16}), 0);
  hw->SetNext(-1, ss::DataSizeMax, 1024);
  BuildInstrumentMenu(&menu, static_cast<IInstrument*>(hw.get()), 4, false);
  // The second build adds a submenu next to the direct entries, so closing the instrument has to
  // remove both forms from one menu.
  BuildInstrumentMenu(&menu, static_cast<IInstrument*>(hw.get()), 4, true);
  menu.popup(QPoint(0, 0));
  ASSERT_FALSE(menu.actions().isEmpty());
  QueryAs<IHideNotify>(static_cast<IInstrument*>(hw.get()))->HideNotify();
  EXPECT_TRUE(menu.actions().isEmpty());
  // The entries are already gone at the check above. Running the event loop now, with the menu
  // still on screen, lets any work put off until later meet the emptied menu.
  QTest::qWait(1);
  menu.hide();
}

TEST_F(InstrumentMenu, ASubmenuGoesWithItsInstrumentWhileTheMenuIsShown) {
  const ComPtr<TMenuTestHW> hw = MakeMenuTestHW(1, MenuBits({15, 16}), 0),
                            other = MakeMenuTestHW(1, MenuBits({15, 16}), 0);
  hw->SetNext(-1, ss::DataSizeMax, 1024);
  other->SetNext(-1, ss::DataSizeMax, 1024);
  BuildInstrumentMenu(&menu, static_cast<IInstrument*>(hw.get()), 4, true);
  BuildInstrumentMenu(&menu, static_cast<IInstrument*>(other.get()), 4, true);
  ASSERT_EQ(menu.actions().size(), 2);
  // Both submenus look alike, so the pointer is what proves that the entry left over belongs to
  // the other instrument.
  QAction* kept = menu.actions()[1];
  menu.popup(QPoint(0, 0));
  menu.actions()[0]->menu()->popup(QPoint(10, 10));
  QueryAs<IHideNotify>(static_cast<IInstrument*>(hw.get()))->HideNotify();
  EXPECT_EQ(menu.actions(), QList<QAction*>{kept});
  QTest::qWait(1);
  // Delivers pending deleteLater calls while the outer menu is still shown, so a pointer kept to
  // the removed submenu would be stale from here on.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  menu.hide();
  // Freeing the menu without any hide leaves the other instrument free to close.
  menu.clear();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // There is nothing to compare at this point: the notification must simply cope with entries that
  // were freed before it, and the test passes by reaching its end.
  QueryAs<IHideNotify>(static_cast<IInstrument*>(other.get()))->HideNotify();
}
