/*
 * Drives the scope's control settings page through loading, editing, applying, cancelling,
 * resetting and saving. The tests compare three places: what the page's controls show, what the
 * ini file holds, and what is in force for the whole process, namely the frame rate in
 * ControlDefaults() and the clipping flag. Because the last two are shared, the fixture sets the
 * rate before each test and tidies up both afterwards.
 */
#include "ui/scope_control_frame.h"

#include "core/resources/detect_clipping.h"
#include "core/resources/mem_ini_file.h"
#include "coregui/routines/widget_routines.h"
#include "instruments/control_default_settings.h"
#include "objectmodel/values/number_texts.h"

#include <QCheckBox>
#include <QComboBox>

#include <gtest/gtest.h>

namespace {

// The frame rate is stored inside a settings object streamed to hexadecimal text, not as a plain
// number; this makes that text for a given rate.
QString StreamOf(double rate) {
  TControlDefaultSettings settings;
  settings.SetMaxFrameRate(rate);
  return ComponentToHex(&settings);
}

class ScopeControlFrame : public ::testing::Test {
 protected:
  // The three stored values differ from the page's defaults (60 against 30, 200000 against 100000,
  // clipping off against on), so a test can tell a loaded value from a default.
  void SetUp() override {
    ControlDefaults().SetMaxFrameRate(60);
    ini.WriteString("Instrument", "Control settings", StreamOf(60));
    ini.WriteString("Instrument", "SpecialTimeBaseDataSizeMax", "0x30D40");  // 200000
    ini.WriteBool("Instrument", "DetectClipping", false);
    page.SetIniFile(&ini);
  }
  void TearDown() override {
    ControlDefaults().SetMaxFrameRate(30);
    FinalizeDetectClipping();
  }
  QString Rate() const { return page.cbMaxFrameRate->currentText(); }
  QString Size() const { return page.cbSpecialTimeBaseDataSizeMax->currentText(); }

  // Declared before page, which is given its address, so that the page is destroyed first.
  TMemIniFile ini{QString()};
  TScopeControlFrame page;
};

TEST_F(ScopeControlFrame, OffersTheListsAndShowsTheDefaultsWhenMade) {
  // The page has its file, but Load has not run: it shows 30 although 60 is stored.
  EXPECT_EQ(Rate(), "30");
  EXPECT_EQ(page.HelpContext(), 797);
  ASSERT_EQ(page.cbMaxFrameRate->count(), 10);
  EXPECT_EQ(page.cbMaxFrameRate->itemText(9), "100");
  ASSERT_EQ(page.cbSpecialTimeBaseDataSizeMax->count(), 10);
  EXPECT_EQ(page.cbSpecialTimeBaseDataSizeMax->itemText(0), FloatToEngString(10000, 6, 3, 0));
  EXPECT_EQ(page.cbSpecialTimeBaseDataSizeMax->itemText(9), FloatToEngString(10000000, 6, 3, 0));
}

TEST_F(ScopeControlFrame, LoadShowsTheStoredSettingsUnmodified) {
  page.Load();
  EXPECT_EQ(Rate(), "60");
  EXPECT_EQ(Size(), FloatToEngString(200000, 6, 3, 0));
  EXPECT_FALSE(page.chkDetectClipping->isChecked());
  EXPECT_FALSE(DetectClippingEnabled()) << "loading stores the running flag";
  page.SetModified(true);  // as a host's earlier edits would have left it
  page.Load();
  // There and back again equals the loaded state, so the page must count as unmodified; Load must
  // also have cleared the flag set above.
  page.chkDetectClipping->setChecked(true);
  page.chkDetectClipping->setChecked(false);
  EXPECT_FALSE(page.Modified());
  EXPECT_TRUE(page.Valid());
}

TEST_F(ScopeControlFrame, ApplyPutsTheFrameRateInForceAndCancelRestoresWhatWasInForce) {
  page.Load();
  page.cbMaxFrameRate->setEditText("100");
  EXPECT_TRUE(page.Modified());
  EXPECT_TRUE(page.CanApply());
  page.Apply();
  EXPECT_EQ(ControlDefaults().MaxFrameRate(), 100);
  EXPECT_FALSE(page.CanApply());

  // What was applied is in force from now on: a later edit is cancelled back to it.
  page.cbMaxFrameRate->setEditText("5");
  // Puts the edited rate in force behind the page's back. Cancel has to return to the applied 100,
  // not to the loaded 60.
  ControlDefaults().SetMaxFrameRate(5);
  page.Cancel();
  EXPECT_EQ(ControlDefaults().MaxFrameRate(), 100);

  TScopeControlFrame fresh;
  fresh.SetIniFile(&ini);
  // At this point 100 is in force but the file still says 60, and it is the file's rate that
  // Cancel must bring back.
  fresh.Load();
  fresh.cbMaxFrameRate->setEditText("30");
  fresh.Cancel();
  EXPECT_EQ(ControlDefaults().MaxFrameRate(), 60) << "the loaded rate, also when another page had set one";
}

TEST_F(ScopeControlFrame, SaveWritesTheThreeSettings) {
  page.Load();
  page.cbMaxFrameRate->setEditText("15");
  page.cbSpecialTimeBaseDataSizeMax->setEditText("50000");
  page.chkDetectClipping->setChecked(true);
  // Save writes to the file it is given, so the results are read from target and not from the file
  // the page loaded.
  TMemIniFile target{QString()};
  page.Save(&target);
  TControlDefaultSettings read;
  HexToComponent(target.ReadString("Instrument", "Control settings", QString()), &read);
  EXPECT_EQ(read.MaxFrameRate(), 15);
  EXPECT_EQ(target.ReadInteger("Instrument", "SpecialTimeBaseDataSizeMax", 0), 50000);
  EXPECT_TRUE(target.ReadBool("Instrument", "DetectClipping", false));
  EXPECT_TRUE(DetectClippingEnabled());
}

TEST_F(ScopeControlFrame, ResetShowsTheDefaultsAgainstTheLastLoad) {
  page.Load();
  page.Reset();
  EXPECT_EQ(Rate(), "30");
  EXPECT_EQ(Size(), FloatToEngString(100000, 6, 3, 0));
  EXPECT_TRUE(page.chkDetectClipping->isChecked());
  EXPECT_TRUE(DetectClippingEnabled()) << "resetting sets the running flag";
  EXPECT_TRUE(page.Modified()) << "the stored size was 200000";
  page.Cancel();
  EXPECT_EQ(ControlDefaults().MaxFrameRate(), 60);
  EXPECT_TRUE(DetectClippingEnabled()) << "Cancel leaves the flag";
}

TEST_F(ScopeControlFrame, ValidOnlyForAPositiveRateAndAtLeast10000Samples) {
  struct Case {
    const char* rate;
    const char* size;
    bool valid;
  };
  // The size text is evaluated as an expression: 2*5000 gives 10000, the lowest size allowed,
  // while 9999 is refused. For the rates, an interval in milliseconds explains the limit: 1000 /
  // 1e-7 is 1e10, above the 32-bit maximum of about 4.29e9, whereas 1000 / 3e-7 is about 3.33e9
  // and fits.
  const Case cases[] = {
      {"30", "10000", true},
      {"0", "100000", false},
      {"-1", "100000", false},
      {"x", "100000", false},
      {"30", "9999", false},
      {"30", "", false},
      {"30", "2*5000", true},
      {"0.5", "1e6", true},
      // What the instruments cannot take (an interval beyond 32 bits, none at all) the page
      // refuses too; 2000 frames per second and above start again at once.
      {"1e-7", "100000", false},
      {"inf", "100000", false},
      {"nan", "100000", false},
      {"3e-7", "100000", true},
      {"2000", "100000", true},
      {"5000", "100000", true},
      {"1e300", "100000", true},
  };
  page.Load();
  for (const Case& c : cases) {
    page.cbMaxFrameRate->setEditText(c.rate);
    page.cbSpecialTimeBaseDataSizeMax->setEditText(c.size);
    EXPECT_EQ(page.Valid(), c.valid) << c.rate << " " << c.size;
    // The label is about the rate alone. Rows of size 100000 can fail only by their rate, and the
    // rows refused for their size have a good rate, so there the label stays hidden. isVisibleTo
    // is used because the page itself is not shown.
    EXPECT_EQ(page.lblFrameRateRefused->isVisibleTo(&page), std::string(c.size) == "100000" && !c.valid) << c.rate;
    if (!c.valid) {
      EXPECT_TRUE(page.Modified()) << c.rate << " " << c.size;
    }
  }
}

TEST_F(ScopeControlFrame, ARefusedFrameRateNeverReachesTheInstruments) {
  page.Load();
  for (const char* rate : {"1e-7", "inf", "-1"}) {
    page.cbMaxFrameRate->setEditText(rate);
    // Apply is called although the page is not valid; the rate of 60 must survive each attempt.
    page.Apply();
    EXPECT_EQ(ControlDefaults().MaxFrameRate(), 60) << rate;
  }
}

}  // namespace
