/*
 * Tests the meter's popup menus and its drag handling without opening a menu: a test calls the
 * popup handler for a display or a column and then triggers an action. The handler has to come
 * first, since it tells the menu which display or column the actions work on. Results are read
 * from the column's measurement records, their display lists and the meter's set of measurements,
 * which must agree after each change.
 */
#include <gtest/gtest.h>

#include <QMenu>

#include "coregui/resources/small_controls.h"
#include "graph/values/tests/sample_source.h"
#include "signals/object_drag.h"
#include "signals/tests/hide_at_end.h"
#include "sinks/meters/gauge_meter_display.h"
#include "sinks/meters/meter_column.h"
#include "sinks/meters/sink_meter.h"

namespace {

struct SinkMeterMenusTest : ::testing::Test {
  // Declared first because the initialisers of the members below already call it.
  THideAtEnd made;
  ComPtr<TSinkMeter> meter = made(ComPtr<TSinkMeter>(NewObject<TSinkMeter>(nullptr)));
  ComPtr<TSampleSource> source = Source();
  void SetUp() override { meter->ConnectSource(source.get()); }
  ComPtr<TSampleSource> Source() {
    std::vector<double> v;
    // Half the samples are -1 and half are 3, so the maximum is 3, the mean 1 and the RMS value
    // sqrt(5).
    for (int i = 0; i < 40; ++i) v.push_back(i % 10 < 5 ? -1 : 3);
    auto s = made(SampleSource(v));
    s->SetDomain(dmTime);
    return s;
  }
  TMeterColumn& Column() { return *meter->Columns()[0]; }
  // Only for a kind that the column shows: Record() gives null for others.
  TCustomMeterDisplay* First(TStdMeasurement kind) { return Column().Record(kind)->DisplayLst.at(0); }
};

TEST_F(SinkMeterMenusTest, DisplayMenuChecksTypeAndMeasurementAndHidesDisallowedKinds) {
  ASSERT_NE(meter->DisplayPopup(), nullptr);
  meter->DisplayPopupPopup(First(smRMS));
  EXPECT_TRUE(meter->TypeAction(0)->isChecked());
  EXPECT_TRUE(meter->MeasurementAction(smRMS)->isChecked());
  EXPECT_FALSE(meter->MeasurementAction(smMean)->isChecked());
  // A measurement that is not allowed for the display is hidden, not just unchecked.
  EXPECT_FALSE(meter->MeasurementAction(smLeft)->isVisible());
  EXPECT_TRUE(meter->DisplayMenuItem()->isEnabled());
}

TEST_F(SinkMeterMenusTest, TypeChangeKeepsColourAndPlace) {
  TCustomMeterDisplay* rms = First(smRMS);
  rms->SetDisplayColor(RGBColor(255, 0, 0));
  meter->DisplayPopupPopup(rms);
  meter->TypeAction(1)->trigger();
  // Looked up again, so that the test does not depend on the old pointer after the type change.
  TCustomMeterDisplay* gauge = First(smRMS);
  EXPECT_EQ(gauge->DisplayType(), 1u);
  EXPECT_EQ(gauge->DisplayColor(), RGBColor(255, 0, 0));
  EXPECT_EQ(Column().FDisplayMeasurements.front().Measurment, smRMS);
}

TEST_F(SinkMeterMenusTest, MeasurementChangeMovesTheDisplayAndDropsTheUnusedKind) {
  TCustomMeterDisplay* rms = First(smRMS);
  meter->DisplayPopupPopup(rms);
  // Choosing the measurement that is already set must leave the display where it is.
  meter->MeasurementAction(smRMS)->trigger();
  EXPECT_EQ(First(smRMS), rms);
  meter->MeasurementAction(smMax)->trigger();
  ASSERT_NE(Column().Record(smMax), nullptr);
  // The same display object moves to the new record. It was the only RMS display, so the RMS
  // record goes, and with no other column using it the meter drops the kind too.
  EXPECT_EQ(Column().Record(smMax)->DisplayLst, std::vector<TCustomMeterDisplay*>{rms});
  EXPECT_EQ(Column().Record(smRMS), nullptr);
  EXPECT_FALSE(meter->GetStdMeasurements() & SetOf(smRMS));
  EXPECT_DOUBLE_EQ(rms->GetValue(), 3);
}

TEST_F(SinkMeterMenusTest, AddAndRemoveDisplays) {
  meter->ColumnPopupPopup(&Column());
  EXPECT_TRUE(meter->AddDisplayParentAction()->isEnabled());
  meter->AddDisplayAction(smMean)->trigger();
  ASSERT_EQ(Column().Record(smMean)->DisplayLst.size(), 2u);
  // The menu is opened for the second mean display; the first keeps the record and the kind alive
  // until it is removed as well.
  meter->DisplayPopupPopup(Column().Record(smMean)->DisplayLst[1]);
  meter->RemoveDisplayAction()->trigger();
  EXPECT_EQ(Column().Record(smMean)->DisplayLst.size(), 1u);
  EXPECT_TRUE(meter->GetStdMeasurements() & SetOf(smMean));
  meter->DisplayPopupPopup(First(smMean));
  meter->RemoveDisplayAction()->trigger();
  EXPECT_EQ(Column().Record(smMean), nullptr);
  EXPECT_FALSE(meter->GetStdMeasurements() & SetOf(smMean));
}

TEST_F(SinkMeterMenusTest, DisconnectEntryRemovesTheColumn) {
  meter->ColumnPopupPopup(&Column());
  // The action disconnects the source of the column given above, and Column() has nothing to
  // return afterwards.
  meter->DisconnectSourceAction()->trigger();
  EXPECT_EQ(meter->GetSourceCount(), 0);
  EXPECT_TRUE(meter->Columns().empty());
}

}  // namespace

namespace {

TEST_F(SinkMeterMenusTest, DragAcceptsOnlyCompatibleSourcesAndConnectsThemInOrder) {
  auto b = Source(), c = Source();
  TObjectDrag drag(nullptr);
  // A drag without objects is refused, and one object that is not a source spoils the whole drag,
  // even beside a valid one.
  EXPECT_FALSE(meter->DragOver(&drag, true));
  drag.AddObject(static_cast<ISource*>(b.get()));
  drag.AddObject(static_cast<ISink*>(meter.get()));
  EXPECT_FALSE(meter->DragOver(&drag, true));
  drag.Clear();
  drag.AddObject(static_cast<ISource*>(b.get()));
  drag.AddObject(static_cast<ISource*>(c.get()));
  EXPECT_TRUE(meter->DragOver(&drag, true));
  EXPECT_TRUE(meter->DragOver(nullptr, false));
  meter->DragDrop(drag);
  ASSERT_EQ(meter->GetSourceCount(), 3);
  // Index 0 is the source connected in SetUp(), so the dropped ones follow at 1 and 2.
  EXPECT_EQ(meter->GetSource(1).get(), static_cast<ISource*>(b.get()));
  EXPECT_EQ(meter->GetSource(2).get(), static_cast<ISource*>(c.get()));
  EXPECT_EQ(meter->Columns().size(), 3u);
}

}  // namespace
