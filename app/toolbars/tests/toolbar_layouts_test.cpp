// SPDX-License-Identifier: GPL-3.0-or-later
// Built-in layouts against the user's own in the INI store, and the text-size and quick-setup
// settings with values a user may have mistyped.
#include "core/resources/tests/app_environment.h"
#include "coregui/objects/image_list_groups.h"
#include "coregui/objects/kx_image_list.h"
#include "coregui/uibase/dpi_scaling.h"
#include "toolbars/tool_image_size.h"
#include "toolbars/toolbar_layouts.h"

#include <gtest/gtest.h>

namespace {

class ToolbarLayoutsTest : public AppEnvironmentTest {
 protected:
  // Registered layouts outlive a test, and an empty text removes one. A test that registers
  // layouts for another toolbar or section has to add it here, or they reach the next test.
  void TearDown() override {
    for (const QString& toolbar : {QStringLiteral("Instrument"), QStringLiteral("Channel"), QStringLiteral("Chan"),
                                   QStringLiteral("GeneratorTop")}) {
      for (const QString& name : GetToolbarLayoutNames(toolbar)) RegisterToolbarLayout(toolbar, name, QString());
      for (const QString& name : GetRegisteredLayoutNames("Panel", toolbar)) RegisterLayout("Panel", toolbar, name, {});
    }
    AppEnvironmentTest::TearDown();
  }
  // Reset follows the write so that the new text is what gets read next. The tests create their
  // TAppIniAccess after this call.
  void WriteIni(const QByteArray& text) {
    WriteFile(ConfigIni(), text);
    Reset();
  }
};

TEST_F(ToolbarLayoutsTest, RegisteredLayoutsWinOverStoredOnesAndUnknownNamesGiveTheDefault) {
  RegisterToolbarLayout("Channel", "Default", "A,B");
  RegisterToolbarLayout("Channel", "Wide", "A,CustomizerUniqueSeparator1,B");
  // "Wide" is also registered, so its stored X must never come out; "Mine" exists only here.
  WriteIni("[Toolbar.Channel]\nWide=X\nMine=B,A\n[Toolbars]\nChannel=Mine\n");
  TAppIniAccess ini;
  EXPECT_EQ(ReadToolbarLayout(*ini, "Channel", "Wide"), "A,CustomizerUniqueSeparator1,B");
  // Layout names are found in any case, unlike toolbar names.
  EXPECT_EQ(ReadToolbarLayout(*ini, "Channel", "wide"), "A,CustomizerUniqueSeparator1,B");
  EXPECT_EQ(ReadToolbarLayout(*ini, "Channel", "Mine"), "B,A");
  EXPECT_EQ(ReadToolbarLayout(*ini, "Channel", "Nowhere"), "A,B");
  // The fallback is the toolbar's own "Default". None is registered for this toolbar, so the text
  // is empty.
  EXPECT_EQ(ReadToolbarLayout(*ini, "Instrument", "Nowhere"), "");
  EXPECT_EQ(ReadToolbarsLayoutName(*ini, "Channel"), "Mine");
  EXPECT_EQ(ReadToolbarsLayoutName(*ini, "Instrument"), "Default");
}

TEST_F(ToolbarLayoutsTest, ARegistrationReplacesOrRemovesAndTheNamesKeepTheirOrder) {
  RegisterToolbarLayout("Instrument", "Default", "A");
  RegisterToolbarLayout("Instrument", "Classic", "B");
  RegisterToolbarLayout("Instrument", "Advanced", "C");
  // Another case of a known name: the text becomes D, but the entry keeps its first spelling and
  // its place at the front.
  RegisterToolbarLayout("Instrument", "default", "D");
  RegisterToolbarLayout("Instrument", "Classic", "");
  EXPECT_EQ(GetToolbarLayoutNames("Instrument"), QStringList({"Default", "Advanced"}));
  TAppIniAccess ini;
  EXPECT_EQ(ReadToolbarLayout(*ini, "Instrument", "Default"), "D");
  // The removed layout is now an unknown name and gives the text of "Default", which is D by now.
  EXPECT_EQ(ReadToolbarLayout(*ini, "Instrument", "Classic"), "D");
}

TEST_F(ToolbarLayoutsTest, TextSizeOutsideItsRangeOrNoNumberGivesOneHundred) {
  struct Case {
    const char* value;
    int32_t size;
  };
  // Both ends of the range, 10 and 1000, are valid. A value outside is not moved to the nearest
  // end: 9 gives 100, not 10.
  for (const Case& c : {Case{"150", 150}, Case{"10", 10}, Case{"1000", 1000}, Case{"9", 100}, Case{"-40", 100},
                        Case{"100000", 100}, Case{"big", 100}, Case{"", 100}}) {
    WriteIni(QByteArray("[Toolbars]\nInstrument toolbar text size=") + c.value +
             "\nGenerator toolbar text size=" + c.value + "\n");
    EXPECT_EQ(InstrumentToolbarTextSize(), c.size) << c.value;
    EXPECT_EQ(GeneratorToolbarTextSize(), c.size) << c.value;
  }
}

TEST_F(ToolbarLayoutsTest, SectionsKeepTheirLayoutsApartAndNamesMatchTheToolbarWithItsCase) {
  RegisterToolbarLayout("Channel", "Default", "A");
  // This toolbar's name is the beginning of "Channel", so a search that compared only the
  // beginning would mix the two lists.
  RegisterToolbarLayout("Chan", "Short", "S");
  RegisterLayout("Panel", "Channel", "Default", "P");
  RegisterLayout("Panel", "Channel", "Wide", "W");
  EXPECT_EQ(GetToolbarLayoutNames("Channel"), QStringList({"Default"}));
  EXPECT_EQ(GetToolbarLayoutNames("Chan"), QStringList({"Short"}));
  EXPECT_EQ(GetRegisteredLayoutNames("Panel", "Channel"), QStringList({"Default", "Wide"}));
  // The toolbar name must match with its case, although layout names need not.
  EXPECT_TRUE(GetToolbarLayoutNames("channel").isEmpty());
  WriteIni("[Panel.Channel]\nMine=M\n[Toolbar.Channel]\nMine=T\n");
  TAppIniAccess ini;
  EXPECT_EQ(ReadRegisteredLayout(*ini, "Panel", "Channel", "Mine"), "M");
  // Each section falls back to its own default: P here, and A below, where "Wide" is unknown
  // because only "Panel" registered it.
  EXPECT_EQ(ReadRegisteredLayout(*ini, "Panel", "Channel", "Nowhere"), "P");
  EXPECT_EQ(ReadToolbarLayout(*ini, "Channel", "Mine"), "T");
  EXPECT_EQ(ReadToolbarLayout(*ini, "Channel", "Wide"), "A");
}

TEST_F(ToolbarLayoutsTest, UserLayoutsAreWrittenListedInFileOrderAndDeleted) {
  RegisterToolbarLayout("Channel", "Default", "A");
  WriteIni("[Toolbar.Channel]\nZeta=B\n");
  TAppIniAccess ini;
  // "Alpha" is new and goes to the end, while "Zeta" gets a new text and keeps its place. The list
  // is in file order, so Zeta comes before Alpha.
  WriteToolbarLayout(*ini, "Channel", "Alpha", "B,A");
  // The quotes keep "B C" one entry, so they have to come back unchanged with the text.
  WriteToolbarLayout(*ini, "Channel", "Zeta", "A,\"B C\"");
  EXPECT_EQ(ReadToolbarLayoutNames(*ini, "Channel"), QStringList({"Zeta", "Alpha"}));
  EXPECT_EQ(ReadToolbarLayout(*ini, "Channel", "Zeta"), "A,\"B C\"");
  WriteToolbarsLayoutName(*ini, "Channel", "Alpha");
  EXPECT_EQ(ReadToolbarsLayoutName(*ini, "Channel"), "Alpha");
  DeleteToolbarLayout(*ini, "Channel", "Zeta");
  EXPECT_EQ(ReadToolbarLayoutNames(*ini, "Channel"), QStringList({"Alpha"}));
  // Once deleted, the name is unknown and gives the registered default.
  EXPECT_EQ(ReadToolbarLayout(*ini, "Channel", "Zeta"), "A");
  WriteLayout(*ini, "Panel", "Channel", "Own", "X");
  EXPECT_EQ(ReadLayoutNames(*ini, "Panel", "Channel"), QStringList({"Own"}));
  DeleteLayout(*ini, "Panel", "Channel", "Own");
  EXPECT_TRUE(ReadLayoutNames(*ini, "Panel", "Channel").isEmpty());
}

TEST_F(ToolbarLayoutsTest, StartUpReadsTheIconSizesAndMistypedOnesGiveTwentyFour) {
  struct Case {
    const char* value;
    int32_t size;
  };
  // These lists are shared by the whole program, so their sizes are noted here and put back at the
  // end.
  TKxImageListList& instrument = InstrumentToolbarImageLists();
  TKxImageListList& generator = GeneratorToolbarImageLists();
  const QSize before(instrument.Width(), instrument.Height()), generatorBefore(generator.Width(), generator.Height());
  // Values that are no number, not positive or far too large all give 24. The generator size stays
  // at 48 throughout, to show that a bad value for one toolbar does not touch the other.
  for (const Case& c : {Case{"32", 32}, Case{"16", 16}, Case{"big", 24}, Case{"0", 24}, Case{"-3", 24},
                        Case{"5000", 24}, Case{"", 24}}) {
    WriteIni(QByteArray("[Toolbars]\nInstrument toolbar icon size=") + c.value + "\nGenerator toolbar icon size=48\n");
    ReadToolbarIconSizes();
    // The expected value goes through the same scaling as the lists, so the check holds on screens
    // of any density.
    EXPECT_EQ(instrument.Width(), ScaleImageSize(c.size)) << c.value;
    EXPECT_EQ(instrument.Height(), ScaleImageSize(c.size)) << c.value;
    EXPECT_EQ(generator.Width(), ScaleImageSize(48)) << c.value;
  }
  instrument.SetSize(before.width(), before.height());
  generator.SetSize(generatorBefore.width(), generatorBefore.height());
}

TEST_F(ToolbarLayoutsTest, QuickSetupIsShownUnlessSwitchedOff) {
  // Nothing has been written yet, so this is the answer for a missing setting; the 0 below
  // switches it off.
  EXPECT_TRUE(GetInstrumentShowQuickSetup());
  WriteIni("[Toolbars]\nInstrumentShowQuickSetup=0\n");
  EXPECT_FALSE(GetInstrumentShowQuickSetup());
}

}  // namespace
