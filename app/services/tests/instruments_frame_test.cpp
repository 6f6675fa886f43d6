// SPDX-License-Identifier: GPL-3.0-or-later
// The instruments settings page: the auto-open count's list and typed numbers, and that only
// saving the page reaches the application's live instruments settings.

#include "services/settingspages/instruments_frame.h"

#include "core/resources/instruments_settings.h"
#include "core/resources/mem_ini_file.h"

#include <QCheckBox>
#include <QComboBox>

#include <gtest/gtest.h>

namespace {

// Checks the instruments page against an in-memory INI file and the live settings object that the
// application shares. Load fills the controls from the file and Save writes both the file and the
// live object, while Apply, Cancel and Reset leave the live object alone. Because that object
// outlives a test, the fixture copies it, sets known values and assigns the copy back at the end.
const QString kInstrumentsSection = QStringLiteral("Instruments");

// The live settings object with known values, restored afterwards.
class InstrumentsFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = *InstrumentsSettings();
    // The handler is taken off before the setters run, so switching the network search here calls
    // nothing.
    InstrumentsSettings()->OnSearchInstrumentsInLocalNetworkChanged = nullptr;
    InstrumentsSettings()->SetSearchInstrumentsInLocalNetwork(true);
    InstrumentsSettings()->SetAutoOpenCount(3);
    InstrumentsSettings()->SetNotifyLocal(true);
    frame.SetIniFile(&ini);
  }
  void TearDown() override { *InstrumentsSettings() = saved; }
  TInstrumentsSettings saved;
  TMemIniFile ini{QString()};
  TInstrumentsFrame frame;
};

TEST_F(InstrumentsFrame, TheAutoOpenCountIsShownAsEntryOrTextAndStoredFromEitherOrATypedNumber) {
  struct TCase {
    int32_t stored;
    const char* shown;
    int32_t entry;  // -1: shown as text
  };
  // The counts 0 and 9 sit at the index of the same number, and INT32_MAX stands for the entry All
  // at index 11. The counts 10 and 25 have no entry, so the box has index -1 and shows them as
  // text.
  const TCase kShown[] = {{0, "0", 0}, {9, "9", 9}, {10, "10", -1}, {25, "25", -1}, {INT32_MAX, "All", 11}};
  for (const TCase& test : kShown) {
    SCOPED_TRACE(test.stored);
    ini.WriteInteger(kInstrumentsSection, "Auto open count", test.stored);
    frame.Load();
    EXPECT_EQ(frame.AutoOpenCount()->currentIndex(), test.entry);
    if (test.entry < 0) {
      EXPECT_EQ(frame.AutoOpenCount()->currentText(), test.shown);
    }
  }

  const std::pair<const char*, int32_t> kTyped[] = {{"25", 25}, {"7", 7}, {"-4", 3}, {"many", 3}};
  for (const auto& [typed, stored] : kTyped) {
    SCOPED_TRACE(typed);
    // The live count is set back to 3 on each pass because -4 and "many" are not taken and leave
    // the live count to be stored. Without this, "-4" would store the 7 of the pass before.
    InstrumentsSettings()->SetAutoOpenCount(3);
    frame.AutoOpenCount()->setEditText(typed);
    frame.Save();
    EXPECT_EQ(ini.ReadInteger(kInstrumentsSection, "Auto open count", 0), stored);
    EXPECT_EQ(InstrumentsSettings()->AutoOpenCount(), stored);
  }
  // The last entry is All, which is stored as INT32_MAX.
  frame.AutoOpenCount()->setCurrentIndex(frame.AutoOpenCount()->count() - 1);
  frame.Save();
  EXPECT_EQ(ini.ReadInteger(kInstrumentsSection, "Auto open count", 0), INT32_MAX);
  EXPECT_TRUE(InstrumentsSettings()->AutoOpenAll());
}

TEST_F(InstrumentsFrame, SavingWithNetworkSearchOffStopsTheSearchAtOnce) {
  int changes = 0;
  InstrumentsSettings()->OnSearchInstrumentsInLocalNetworkChanged = [&changes](TInstrumentsSettings*) { ++changes; };
  frame.Load();
  EXPECT_TRUE(frame.SearchInstrumentsInLocalNetwork()->isChecked());
  frame.SearchInstrumentsInLocalNetwork()->setChecked(false);
  // The changed switch does not enable Apply, and calling Apply or Cancel all the same must not
  // reach the live object.
  EXPECT_FALSE(frame.CanApply());
  frame.Apply();
  frame.Cancel();
  EXPECT_EQ(changes, 0);
  frame.Save();
  // Save turns the live switch from on to off, which calls the handler exactly once.
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(InstrumentsSettings()->SearchInstrumentsInLocalNetwork());
  EXPECT_FALSE(ini.ReadBool(kInstrumentsSection, "Search instruments in local network", true));
}

TEST_F(InstrumentsFrame, LoadingAndResettingLeaveTheLiveSettingsAsTheyWere) {
  // Each stored value differs from the live one, 3 and twice true, so a Load that wrote through
  // would show in the last checks.
  ini.WriteInteger(kInstrumentsSection, "Auto open count", 25);
  ini.WriteBool(kInstrumentsSection, "Notify local", false);
  ini.WriteBool(kInstrumentsSection, "Search instruments in local network", false);
  frame.Load();
  EXPECT_FALSE(frame.NotifyLocal()->isChecked());
  frame.Reset();
  EXPECT_TRUE(frame.NotifyLocal()->isChecked());
  // The default 1 is neither the stored 25 nor the live 3, so it can only come from Reset.
  EXPECT_EQ(frame.AutoOpenCount()->currentText(), "1");
  frame.Cancel();
  EXPECT_EQ(InstrumentsSettings()->AutoOpenCount(), 3);
  EXPECT_TRUE(InstrumentsSettings()->NotifyLocal());
  EXPECT_TRUE(InstrumentsSettings()->SearchInstrumentsInLocalNetwork());
}

}  // namespace
