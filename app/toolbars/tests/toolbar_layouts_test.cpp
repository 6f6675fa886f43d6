// Built-in layouts against the user's own in the INI store, and the text-size and quick-setup
// settings with values a user may have mistyped.
#include "core/resources/tests/app_environment.h"
#include "toolbars/toolbar_layouts.h"

#include <gtest/gtest.h>

namespace {

class ToolbarLayoutsTest : public AppEnvironmentTest {
 protected:
  void TearDown() override {
    for (const QString& toolbar : {QStringLiteral("Instrument"), QStringLiteral("Channel")})
      for (const QString& name : GetToolbarLayoutNames(toolbar)) RegisterToolbarLayout(toolbar, name, QString());
    AppEnvironmentTest::TearDown();
  }
  void WriteIni(const QByteArray& text) {
    WriteFile(ConfigIni(), text);
    Reset();
  }
};

TEST_F(ToolbarLayoutsTest, RegisteredLayoutsWinOverStoredOnesAndUnknownNamesGiveTheDefault) {
  RegisterToolbarLayout("Channel", "Default", "A,B");
  RegisterToolbarLayout("Channel", "Wide", "A,CustomizerUniqueSeparator1,B");
  WriteIni("[Toolbar.Channel]\nWide=X\nMine=B,A\n[Toolbars]\nChannel=Mine\n");
  TAppIniAccess ini;
  EXPECT_EQ(ReadToolbarLayout(*ini, "Channel", "Wide"), "A,CustomizerUniqueSeparator1,B");
  EXPECT_EQ(ReadToolbarLayout(*ini, "Channel", "wide"), "A,CustomizerUniqueSeparator1,B");
  EXPECT_EQ(ReadToolbarLayout(*ini, "Channel", "Mine"), "B,A");
  EXPECT_EQ(ReadToolbarLayout(*ini, "Channel", "Nowhere"), "A,B");
  EXPECT_EQ(ReadToolbarLayout(*ini, "Instrument", "Nowhere"), "");
  EXPECT_EQ(ReadToolbarsLayoutName(*ini, "Channel"), "Mine");
  EXPECT_EQ(ReadToolbarsLayoutName(*ini, "Instrument"), "Default");
}

TEST_F(ToolbarLayoutsTest, ARegistrationReplacesOrRemovesAndTheNamesKeepTheirOrder) {
  RegisterToolbarLayout("Instrument", "Default", "A");
  RegisterToolbarLayout("Instrument", "Classic", "B");
  RegisterToolbarLayout("Instrument", "Advanced", "C");
  RegisterToolbarLayout("Instrument", "default", "D");
  RegisterToolbarLayout("Instrument", "Classic", "");
  EXPECT_EQ(GetToolbarLayoutNames("Instrument"), QStringList({"Default", "Advanced"}));
  TAppIniAccess ini;
  EXPECT_EQ(ReadToolbarLayout(*ini, "Instrument", "Default"), "D");
  EXPECT_EQ(ReadToolbarLayout(*ini, "Instrument", "Classic"), "D");
}

TEST_F(ToolbarLayoutsTest, TextSizeOutsideItsRangeOrNoNumberGivesOneHundred) {
  struct Case {
    const char* value;
    int32_t size;
  };
  for (const Case& c : {Case{"150", 150}, Case{"10", 10}, Case{"1000", 1000}, Case{"9", 100}, Case{"-40", 100},
                        Case{"100000", 100}, Case{"big", 100}, Case{"", 100}}) {
    WriteIni(QByteArray("[Toolbars]\nInstrument toolbar text size=") + c.value + "\n");
    EXPECT_EQ(InstrumentToolbarTextSize(), c.size) << c.value;
  }
}

TEST_F(ToolbarLayoutsTest, QuickSetupIsShownUnlessSwitchedOff) {
  EXPECT_TRUE(GetInstrumentShowQuickSetup());
  WriteIni("[Toolbars]\nInstrumentShowQuickSetup=0\n");
  EXPECT_FALSE(GetInstrumentShowQuickSetup());
}

}  // namespace
