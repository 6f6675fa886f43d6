// SPDX-License-Identifier: GPL-3.0-or-later
// The graph settings page: Apply gives the icon size and the reference switches to the graph
// options at once, Cancel gives back the loaded values, and an icon-size text that is no size
// leaves the state to the check boxes.

#include "services/settingspages/graph_general_frame.h"

#include "core/resources/mem_ini_file.h"
#include "graph/base_scales.h"
#include "graph/graph_general_options.h"

#include <QCheckBox>
#include <QComboBox>

#include <gtest/gtest.h>

#include <utility>

namespace {

const QString kGraphSection = QStringLiteral("GraphGeneral");

// Loads the page from an ini in memory that holds size 32 and counts the OnApply calls. The
// options it changes are globals, so TearDown puts them back for the tests that follow.
class GraphGeneralFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    ini.WriteInteger(kGraphSection, "IconSize", 32);
    frame.SetIniFile(&ini);
    frame.OnApply = [this](TSettingsFrame*) { ++applies; };
    frame.Load();
  }
  void TearDown() override {
    GraphIconSize = savedIconSize;
    GraphIgnoreRefDataRange = savedDataRange;
    IgnoreRefBaseRange = savedBaseRange;
  }
  // Field initializers run before SetUp, so these are the values from before the page was loaded.
  const int32_t savedIconSize = GraphIconSize;
  const bool savedDataRange = GraphIgnoreRefDataRange, savedBaseRange = IgnoreRefBaseRange;
  TMemIniFile ini{QString()};
  TSetGraphGeneral frame;
  int applies = 0;
};

TEST_F(GraphGeneralFrame, ApplyTakesATypedSizeAtOnceAndCancelGivesBackTheLoadedOne) {
  frame.IconSize()->setEditText("40");
  EXPECT_TRUE(frame.CanApply());
  frame.Apply();
  EXPECT_EQ(GraphIconSize, 40);
  EXPECT_FALSE(frame.CanApply());
  // Nothing is left to apply, but the page still differs from the loaded 32.
  EXPECT_TRUE(frame.Modified());
  frame.Cancel();
  EXPECT_EQ(GraphIconSize, 32);
  EXPECT_EQ(frame.IconSize()->currentText(), "32");
  // One call from Apply and one from Cancel, which has to announce the return to 32 as well.
  EXPECT_EQ(applies, 2);
}

TEST_F(GraphGeneralFrame, AnIconSizeTextThatIsNoSizeLeavesStateSizeAndKeyAlone) {
  // An empty text, a word, a number that is too small and one that is too large.
  for (const char* text : {"", "big", "4", "1000"}) {
    SCOPED_TRACE(text);
    frame.IconSize()->setEditText(text);
    EXPECT_FALSE(frame.Modified());
    EXPECT_FALSE(frame.CanApply());
    frame.IgnoreRefDataRange()->setChecked(true);
    EXPECT_TRUE(frame.Modified());
    EXPECT_TRUE(frame.CanApply());
    frame.IgnoreRefDataRange()->setChecked(false);
    // 16 is neither the loaded size nor one of the texts, so a write to the size by Apply would
    // show.
    GraphIconSize = 16;
    frame.Apply();
    EXPECT_EQ(GraphIconSize, 16);
    frame.Save();
    // Save must leave the stored 32 alone and write neither the text nor the current 16.
    EXPECT_EQ(ini.ReadInteger(kGraphSection, "IconSize", 0), 32);
  }
}

TEST_F(GraphGeneralFrame, TheReferenceSwitchesReachTheScalesOnApplyAndAreStoredOnSave) {
  frame.IgnoreRefDataRange()->setChecked(true);
  frame.IgnoreRefBaseRange()->setChecked(true);
  frame.Apply();
  EXPECT_TRUE(GraphIgnoreRefDataRange);
  EXPECT_TRUE(IgnoreRefBaseRange);
  frame.Save();
  EXPECT_TRUE(ini.ReadBool(kGraphSection, "IgnoreRefDataRange", false));
  EXPECT_TRUE(ini.ReadBool(kGraphSection, "IgnoreRefBaseRange", false));
  // Even after Save, Cancel goes back to what Load found and not to the values just stored.
  frame.Cancel();
  EXPECT_FALSE(GraphIgnoreRefDataRange);
  EXPECT_FALSE(IgnoreRefBaseRange);
}

TEST(GraphGeneralOptions, StartUpReadsEachKeyAndLimitsTheIconSize) {
  const int32_t savedSize = GraphIconSize;
  const bool savedXOR = GraphDrawXOR, savedRemember = GraphRememberLinesVisible;
  // The limits 8 and 256 are accepted. 7 and 300 give the default 24 instead of the nearer limit,
  // as do a negative number and a word.
  const std::pair<const char*, int32_t> kSizes[] = {{"40", 40},  {"8", 8},   {"256", 256}, {"7", 24},
                                                    {"300", 24}, {"-1", 24}, {"big", 24}};
  for (const auto& [stored, read] : kSizes) {
    SCOPED_TRACE(stored);
    TMemIniFile ini{QString()};
    ini.WriteString(kGraphSection, "IconSize", stored);
    ReadGraphGeneralOptions(ini);
    EXPECT_EQ(GraphIconSize, read);
  }
  TMemIniFile empty{QString()};
  ReadGraphGeneralOptions(empty);
  EXPECT_TRUE(GraphDrawXOR);
  TMemIniFile stored{QString()};
  // The opposite of the value the empty ini gave, so the result shows that the key is read.
  stored.WriteBool(kGraphSection, "DrawXOR", false);
  stored.WriteBool(kGraphSection, "RememberLinesVisible", true);
  ReadGraphGeneralOptions(stored);
  EXPECT_FALSE(GraphDrawXOR);
  EXPECT_TRUE(GraphRememberLinesVisible);
  // A failed EXPECT doesn't end the test, so the globals are restored in that case too.
  GraphIconSize = savedSize;
  GraphDrawXOR = savedXOR;
  GraphRememberLinesVisible = savedRemember;
}

}  // namespace
