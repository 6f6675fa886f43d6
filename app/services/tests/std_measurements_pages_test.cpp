// SPDX-License-Identifier: GPL-3.0-or-later
// The cursor window and measurement pages against INI fixtures: the rows offered, the defaults,
// Reset, checks undone, the keys written and the defaults given on Apply and Cancel.

#include "services/settingspages/std_measurements_frames.h"

#include "core/resources/mem_ini_file.h"
#include "graph/values/std_measurements.h"
#include "graph/values/value_collection.h"
#include "sinks/meters/meter_settings.h"

#include <QCheckBox>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The expected default sets are spelled out here instead of being asked from the pages, so a
// changed default makes the test fail rather than move along with it.
const TStdMeasurements kCursorDefaults = SetOf(smMaxMinMin) | SetOf(smRMS) | SetOf(smFrequency);
const TStdMeasurements kMeterDefaults = SetOf(smRMS) | SetOf(smMean);

// Finds a row by the enum value kept under Qt::UserRole in column 0, so neither caption nor row
// order matters. A member the page does not offer gives null, and the callers dereference the
// result at once: ask only for members that both pages have, such as smRMS or smTHD.
QTreeWidgetItem* MeasurementRowOf(TStdMeasurementsFrame& page, TStdMeasurement member) {
  for (int32_t i = 0; i < page.MeasurementList()->topLevelItemCount(); ++i)
    if (page.MeasurementList()->topLevelItem(i)->data(0, Qt::UserRole).toInt() == member)
      return page.MeasurementList()->topLevelItem(i);
  return nullptr;
}

TEST(StdMeasurementsPages, EachPageOffersItsRowsAndGivesItsDefault) {
  const struct {
    const char* page;
    std::function<TStdMeasurementsFrame*()> make;
    int32_t rows;
    TStdMeasurement first;
    TStdMeasurements defaults;
    const char* section;
    // A function and not a value, because the process-wide default is read anew after Apply and
    // again after Cancel.
    std::function<TStdMeasurements()> applied;
  } cases[] = {
      {"cursor window", [] { return new TCursorWindowStdMeasurementsFrame; }, 33, smLeft, kCursorDefaults,
       "CursorWindowMeasurements", [] { return TValueCollection::GetDefaultStdMeasurements(); }},
      {"meter", [] { return new TMeterStdMeasurementsFrame; }, 26, smMomentary, kMeterDefaults, "MeterMeasurements",
       [] { return GetDefaultMeterStdMeasurements(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    std::unique_ptr<TStdMeasurementsFrame> page(c.make());
    TMemIniFile ini{QString()};
    page->SetIniFile(&ini);
    // The INI has no keys yet, so what Load shows is the page's own default set.
    page->Load();
    ASSERT_EQ(page->MeasurementList()->topLevelItemCount(), c.rows);
    EXPECT_EQ(page->MeasurementList()->topLevelItem(0)->text(0), StdMeasurementCaption(c.first));
    EXPECT_EQ(page->Measurements(), c.defaults);
    EXPECT_EQ(MeasurementRowOf(*page, smRMS)->checkState(0), Qt::Checked);
    // Unchecking and checking again changes nothing.
    MeasurementRowOf(*page, smRMS)->setCheckState(0, Qt::Unchecked);
    EXPECT_TRUE(page->Modified());
    EXPECT_TRUE(page->CanApply());
    MeasurementRowOf(*page, smRMS)->setCheckState(0, Qt::Checked);
    EXPECT_FALSE(page->Modified());
    EXPECT_FALSE(page->CanApply());
    // Cancel after Apply gives the default the set of the last load again.
    MeasurementRowOf(*page, smTHD)->setCheckState(0, Qt::Checked);
    page->Apply();
    EXPECT_EQ(c.applied(), c.defaults | SetOf(smTHD));
    EXPECT_FALSE(page->CanApply());
    page->Save();
    EXPECT_TRUE(ini.ReadBool(c.section, "THD", false));
    // The row count tells the two pages apart: 33 is the cursor window, which must write Left and
    // Slope, while for the meter page with 26 rows both keys must be absent.
    EXPECT_EQ(ini.ValueExists(c.section, "Left"), c.rows == 33);
    EXPECT_EQ(ini.ValueExists(c.section, "Slope"), c.rows == 33);
    // This member is not checked, yet its key is written: a measurement that is off is stored too,
    // not left out.
    EXPECT_TRUE(ini.ValueExists(c.section, "SignalDutyCycleInverted"));
    // By now the INI has THD on, so a Cancel that read the INI again would keep it. The set
    // remembered at Load is what comes back.
    page->Cancel();
    EXPECT_EQ(c.applied(), c.defaults);
    // Reset shows the defaults, whatever the INI holds.
    MeasurementRowOf(*page, smMean)->setCheckState(0, Qt::Unchecked);
    MeasurementRowOf(*page, smMax)->setCheckState(0, Qt::Checked);
    page->Reset();
    EXPECT_EQ(page->Measurements(), c.defaults);
  }
}

TEST(StdMeasurementsPages, TheDigitCountPageShowsTheValueInEffectOnReset) {
  // The value in effect and the INI value differ on purpose: true here and false in the INI. Each
  // check below can thus tell which of the two the box shows.
  TValueCollection::SetDefaultAutoDigitCount(true);
  TMemIniFile ini{QString()};
  ini.WriteBool("CursorWindow", "AutoDigitCount", false);
  TCursorWindowFrame page;
  page.SetIniFile(&ini);
  page.Load();
  EXPECT_FALSE(page.AutoDigitCountBox()->isChecked());
  page.AutoDigitCountBox()->click();
  EXPECT_TRUE(page.Modified());
  EXPECT_TRUE(page.CanApply());
  page.AutoDigitCountBox()->click();
  EXPECT_FALSE(page.Modified());
  page.Reset();
  EXPECT_TRUE(page.AutoDigitCountBox()->isChecked());
  page.Apply();
  EXPECT_TRUE(TValueCollection::GetDefaultAutoDigitCount());
  page.Cancel();
  EXPECT_FALSE(TValueCollection::GetDefaultAutoDigitCount());
  page.Save();
  // Cancel put the box back to the loaded false, and Save writes that. The fallback is true, so a
  // key that was not written would fail here.
  EXPECT_FALSE(ini.ReadBool("CursorWindow", "AutoDigitCount", true));
  // Cancel left the process-wide default at the INI's false, so it is set back to true for the
  // tests that follow.
  TValueCollection::SetDefaultAutoDigitCount(true);
}

}  // namespace
