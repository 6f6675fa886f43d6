// SPDX-License-Identifier: GPL-3.0-or-later
// The toolbar size page: what it loads and saves, Modified and CanApply as the boxes change, a
// size box without a number, Cancel going back to the sizes of load time, and the quick setup.
#include "core/resources/mem_ini_file.h"
#include "core/resources/kx_strings.h"
#include "toolbars/toolbar_size_frames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

// Every test gets a page loaded with icon size 32, text size 120 and the quick setup off. The
// callback notes the sizes the page reports at that moment, so the list shows each hand-over in
// order.
class ToolbarSizePage : public ::testing::Test {
 protected:
  // Runs once for the suite, before the first fixture and its page are constructed.
  static void SetUpTestSuite() { InitializeKXStrings(); }
  void SetUp() override {
    ini.WriteInteger("Toolbars", "Instrument toolbar icon size", 32);
    ini.WriteInteger("Toolbars", "Instrument toolbar text size", 120);
    ini.WriteBool("Toolbars", "InstrumentShowQuickSetup", false);
    page.OnApply = [this](TSettingsFrame*) {
      applied.push_back({page.GetCurrentIconSize(), page.GetCurrentTextSize()});
    };
    page.Load(&ini);
  }
  TMemIniFile ini{QString()};
  TToolbarSizeInstrumentFrame page;
  std::vector<std::pair<int32_t, int32_t>> applied;
};

TEST_F(ToolbarSizePage, LoadsAndFollowsTheBoxes) {
  EXPECT_EQ(page.IconSizeBox()->currentText(), "32");
  EXPECT_EQ(page.TextSizeBox()->value(), 120);
  EXPECT_FALSE(page.ShowQuickSetupBox()->isChecked());
  EXPECT_FALSE(page.Modified());
  EXPECT_FALSE(page.CanApply());
  struct TCase {
    QString icon;
    int text;
    // The rows run on one page, one after the other, but are judged against the loaded values and
    // not the previous row. Row two therefore returns to unmodified. An icon text without a number
    // does not count as a change itself, yet it blocks applying a changed text size of 150.
    bool quick, modified, canApply;
  } cases[] = {
      {"48", 120, false, true, true},    {"32", 120, false, false, false},
      {"40", 120, false, true, true},                                       // a size that is none of the listed ones
      {"big", 120, false, false, false}, {"big", 150, false, true, false},  // no number: nothing to apply
      {"32", 120, true, true, true},
  };
  for (const TCase& c : cases) {
    page.IconSizeBox()->setEditText(c.icon);
    page.TextSizeBox()->setValue(c.text);
    page.ShowQuickSetupBox()->setChecked(c.quick);
    EXPECT_EQ(page.Modified(), c.modified) << qPrintable(c.icon) << " " << c.text << " " << c.quick;
    EXPECT_EQ(page.CanApply(), c.canApply) << qPrintable(c.icon) << " " << c.text << " " << c.quick;
  }
}

TEST_F(ToolbarSizePage, ABoxWithoutANumberSavesNoIconSize) {
  page.IconSizeBox()->setEditText("large");
  page.TextSizeBox()->setValue(80);
  // An empty store, so an icon size found there could only come from this save and not from the
  // fixture's 32.
  TMemIniFile saved{QString()};
  page.Save(&saved);
  EXPECT_FALSE(saved.ValueExists("Toolbars", "Instrument toolbar icon size"));
  EXPECT_EQ(saved.ReadInteger("Toolbars", "Instrument toolbar text size", 0), 80);
  page.IconSizeBox()->setEditText("64");
  // Saving again into the same store adds the key that was left out before.
  page.Save(&saved);
  EXPECT_EQ(saved.ReadInteger("Toolbars", "Instrument toolbar icon size", 0), 64);
}

TEST_F(ToolbarSizePage, TheTextSizeStaysBetween25And500) {
  // The box itself clamps: 10 becomes 25, 900 becomes 500, and 260 lies inside and stays.
  for (const auto& [typed, kept] : {std::pair{10, 25}, {900, 500}, {260, 260}}) {
    page.TextSizeBox()->setValue(typed);
    EXPECT_EQ(page.TextSizeBox()->value(), kept) << typed;
  }
}

TEST_F(ToolbarSizePage, ApplyHandsOverBothSizesAndCancelGoesBack) {
  page.IconSizeBox()->setEditText("48");
  page.TextSizeBox()->setValue(200);
  page.ShowQuickSetupBox()->setChecked(true);
  page.Apply();
  EXPECT_TRUE(page.GetShowQuickSetup());
  EXPECT_FALSE(page.CanApply());
  // Cancel after Apply returns to the loaded 32 and 120, not to the applied 48 and 200. It hands
  // the sizes over too, hence the second pair in the list.
  page.Cancel();
  EXPECT_EQ(applied, (std::vector<std::pair<int32_t, int32_t>>{{48, 200}, {32, 120}}));
  EXPECT_FALSE(page.GetShowQuickSetup());
  EXPECT_EQ(page.IconSizeBox()->currentText(), "32");
}

}  // namespace
