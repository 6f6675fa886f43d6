// SPDX-License-Identifier: GPL-3.0-or-later
// The instrument and the angle source a graph follows from the sources of its traces.

#include "core/resources/text_ids.h"
#include "coregui/resources/small_controls.h"
#include "graph/custom_scale.h"
#include "graph/dx_view.h"
#include "graph/scale_container.h"
#include "graph/min_max_scroll_bar.h"
#include "graph/pre_trigger.h"
#include "graph/sink_line.h"
#include "graph/tests/pre_trigger_instrument.h"
#include "objectmodel/items/ui_categories.h"
#include "objectmodel/values/unit_constants.h"
#include "signals/tests/graph_test_objects.h"

#include <QMenu>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Builds a view over the test instrument of the base fixture. The tests add and hide traces and
// then look at the two results: the instrument the graph is linked to and the pre-trigger marker
// on its scroll bar.
class InstrumentLink : public graph_test::PreTriggerInstrument {
 protected:
  void SetUp() override {
    PreTriggerInstrument::SetUp();
    InitUnitTexts();
    view->resize(600, 400);
    window.show();
  }
  void TearDown() override {
    // The view goes first, while the instruments its traces read from still exist. Deleting it
    // also takes it out of the window's children, so the window does not delete it again.
    delete view;
    // Only the test with two instruments makes this one, hence the check.
    if (other) other->HideNotify();
    PreTriggerInstrument::TearDown();
  }
  // The pointer from the query ends with this call, so the result is good only as long as the
  // instrument keeps its channel.
  ISource* Channel(TTestTriggerHW* instrument, int32_t i) { return QueryAs<ISource>(instrument->GetChannel(i)).get(); }
  ComPtr<IInstrument> Linked() const { return graph.Instrument(); }
  bool Marker() const { return graph.ScrollBar().PreTrigger() != nullptr; }

  QWidget window;
  // Created with new so that TearDown can delete it ahead of the window. The graph reference below
  // is taken from it and must therefore be declared after it.
  TDXView* view = new TDXView(&window);
  TDXGraph& graph = *view->GetGraph(0);
  ComPtr<TTestTriggerHW> other;
  THideAtEnd hide;
};

TEST_F(InstrumentLink, OneInstrumentShownIsLinkedAndTwoAreNot) {
  TSinkLine* first = graph.AddSource(Channel(hw.get(), 0));
  ASSERT_TRUE(first);
  EXPECT_TRUE(SameObject(Linked().get(), hw.get()));
  EXPECT_TRUE(Marker());
  TSinkLine* second = graph.AddSource(Channel(hw.get(), 1));
  ASSERT_TRUE(second);
  // The link goes by instrument and not by channel: a second channel of the same one changes
  // nothing.
  EXPECT_TRUE(SameObject(Linked().get(), hw.get()));

  // The second instrument supports pre-samples too, so the marker disappears because two
  // instruments are shown and not because one lacks the setting.
  other = MakeTestTriggerHW(2, {0x3 | SettingBit(trigger_setting::PreSamples), 0, 0, 0});
  TSinkLine* foreign = graph.AddSource(Channel(other.get(), 0));
  ASSERT_TRUE(foreign);
  EXPECT_FALSE(Linked());
  EXPECT_FALSE(Marker());

  // Hiding the foreign trace leaves one instrument, and the link comes back without adding
  // anything again.
  foreign->HideNotify();  // back to channels of one instrument
  EXPECT_TRUE(SameObject(Linked().get(), hw.get()));
  EXPECT_TRUE(Marker());
  first->HideNotify();
  EXPECT_TRUE(SameObject(Linked().get(), hw.get())) << "a channel of it is still shown";
  second->HideNotify();
  EXPECT_FALSE(Linked());
  EXPECT_FALSE(Marker());
}

TEST_F(InstrumentLink, TheMarkerFollowsWhetherPreSamplesCanBeSet) {
  ASSERT_TRUE(graph.AddSource(Channel(hw.get(), 0)));
  ASSERT_TRUE(Marker());
  // Saved before the setting is dropped, so that the same supported set can be reported again
  // below.
  const int64_t supported = hw->TriggerTable(sgNext, -1)[1];
  DropPreSamples();
  EXPECT_FALSE(Marker());
  // The report alone brings the marker back; the trace is not added again.
  hw->ReportTrigger(sgNext, -1, 1, supported);
  EXPECT_TRUE(Marker());
}

TEST_F(InstrumentLink, AnInstrumentThatGoesIsUnlinked) {
  ASSERT_TRUE(graph.AddSource(Channel(hw.get(), 0)));
  ASSERT_TRUE(Linked());
  // The instrument goes while its trace is still in the graph, so the link must be dropped from
  // this side too.
  hw->HideNotify();
  EXPECT_FALSE(Linked());
  EXPECT_FALSE(Marker());
}

TEST_F(InstrumentLink, ThePreTriggerMarkersMenuAlsoSwitchesTheZeroLine) {
  ASSERT_TRUE(graph.AddSource(Channel(hw.get(), 0)));
  TMinMaxScrollBar& bar = graph.ScrollBar();
  ASSERT_TRUE(bar.PreTrigger());
  const TRect marker = bar.PreTrigger()->BoundsRect();
  // Half the sum of opposite edges gives the middle of the marker, so the click hits it whatever
  // its size.
  const QPoint onMarker = QPoint(marker.Left + marker.Right, marker.Top + marker.Bottom) / 2;
  QTest::mousePress(&bar, Qt::RightButton, Qt::NoModifier, onMarker);
  QTest::mouseRelease(&bar, Qt::RightButton, Qt::NoModifier, onMarker);
  QMenu* menu = bar.PopupMenu();
  ASSERT_TRUE(menu->isVisible());
  const QList<QAction*> items = menu->actions();
  // At least one entry of the bar's own, the separator and the zero line. This also keeps the
  // index size - 2 below in range.
  ASSERT_GE(items.size(), 3);
  EXPECT_TRUE(items[items.size() - 2]->isSeparator());
  EXPECT_EQ(items.last(), graph.Actions().acShowZeroH);
  // Triggers the graph's own action, which the menu only borrows, so the graph's state changes
  // directly.
  items.last()->trigger();
  menu->hide();
  EXPECT_TRUE(graph.ShowZeroH());

  // Elsewhere on the bar the record's menus come without the zero line.
  const QPoint offMarker(marker.Right + 30, bar.height() - 3);
  QTest::mousePress(&bar, Qt::RightButton, Qt::NoModifier, offMarker);
  QTest::mouseRelease(&bar, Qt::RightButton, Qt::NoModifier, offMarker);
  // The same menu object is shown again and must have been filled anew for this click, without the
  // entry from the click before.
  EXPECT_FALSE(menu->actions().contains(graph.Actions().acShowZeroH));
  menu->hide();
}

TEST_F(InstrumentLink, TheOnlySourceInDegreesGivesTheAngles) {
  // Makes a source that counts as an angle source by its unit alone.
  auto degrees = [&] {
    auto source = hide(graph_test::Source());
    source->SetDataTypeSI(0x80000);
    source->SetUnit(UnitDegree);
    return source;
  };
  const auto a = degrees(), b = degrees();
  TSinkLine* lineA = graph.AddSource(a.get());
  ASSERT_TRUE(lineA);
  EXPECT_EQ(graph.AngleSource(), QueryAs<ISource>(a).get());
  TSinkLine* lineB = graph.AddSource(b.get());
  ASSERT_TRUE(lineB);
  EXPECT_EQ(graph.AngleSource(), nullptr) << "two sources in degrees: none gives the angles";
  // With one of the two gone the choice is clear again, and the graph takes the source that is
  // left.
  lineA->HideNotify();
  EXPECT_EQ(graph.AngleSource(), QueryAs<ISource>(b).get());
  lineB->HideNotify();
  EXPECT_EQ(graph.AngleSource(), nullptr);
}

}  // namespace

namespace {

// A block whose output gives angles in the partitions of its items.
class TAngleBlock : public graph_test::TBlock {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{5E0C3B41-7A2D-4F6E-9B18-2C4D6E8F0A13}");
  static constexpr const char* kClassName = "TAngleBlock";
  using TBlock::TBlock;
  const TSignalClass& SignalClass() const override { return SignalClassOf<TAngleBlock>(); }
  const TPublishedClass* PublishedClass() const override {
    // Built on the first call and shared by later ones. The lambda needs this only to reach the
    // base class's description, so no block is kept in it.
    static const TPublishedClass cls = [this] {
      TPublishedClass c(QStringLiteral("TAngleBlock"), TBlock::PublishedClass());
      c.Publish<TAngleBlock>()
          .Property("AnglePartitions", &TAngleBlock::Partitions, &TAngleBlock::SetPartitions)
          .Property("AngleModulo", &TAngleBlock::Modulo, &TAngleBlock::SetModulo)
          .Property("OutputWPattern", &TAngleBlock::WPattern, &TAngleBlock::SetWPattern);
      return c;
    }();
    return &cls;
  }
  int32_t Partitions() const { return FPartitions; }
  // Like the other setters here it only stores the value. A test must report the item through
  // InterfaceItems()->Changed before it can expect the graph to follow.
  void SetPartitions(int32_t value) { FPartitions = value; }
  int32_t Modulo() const { return FModulo; }
  void SetModulo(int32_t value) { FModulo = value; }
  bool WPattern() const { return FWPattern; }
  void SetWPattern(bool value) { FWPattern = value; }

 protected:
  void CreateObjects() override {
    TBlock::CreateObjects();
    // The item names match the published property names, so one name leads both to the change
    // report and to the value.
    for (const char* name : {"AnglePartitions", "AngleModulo", "OutputWPattern"})
      InterfaceItems()->RegisterInterfaceItem(this, name, KXID_ABOUT, kUICategorySettings);
  }

 private:
  int32_t FPartitions = 4, FModulo = 360;
  bool FWPattern = false;
};

TEST_F(InstrumentLink, TheAngleStepComesFromThePartitionsOfTheAngleSourcesBlock) {
  const auto block = hide(ComPtr<TAngleBlock>(NewObject<TAngleBlock>(nullptr)));
  auto* output = dynamic_cast<TCustomSource*>(block->GetOutput(0).get());
  output->SetDataTypeSI(0x80000);
  output->SetUnit(UnitDegree);
  ASSERT_TRUE(graph.AddSource(output));
  ASSERT_EQ(graph.AngleSource(), static_cast<ISource*>(output));
  TCustomScale* base = graph.BottomScales().Scales(0);
  ASSERT_TRUE(base);
  // The defaults give 360 / 4 partitions = 90 degrees.
  EXPECT_DOUBLE_EQ(base->AngleStepSize(), 90);
  block->SetWPattern(true);
  block->InterfaceItems()->Changed(QStringLiteral("OutputWPattern"));
  // The W pattern halves the step: 90 / 2 = 45.
  EXPECT_DOUBLE_EQ(base->AngleStepSize(), 45);
  // Not reported by itself, so the new value takes effect only with a later change that gives a
  // valid step.
  block->SetWPattern(false);
  block->SetPartitions(0);  // no partitions: the step stays
  // Zero partitions can't divide the modulo, so the last valid step, 45, is kept.
  block->InterfaceItems()->Changed(QStringLiteral("AnglePartitions"));
  EXPECT_DOUBLE_EQ(base->AngleStepSize(), 45);
  block->SetPartitions(6);
  block->InterfaceItems()->Changed(QStringLiteral("AnglePartitions"));
  // 360 / 6 = 60. It is not halved, which shows that the pattern switched off above is read again
  // with this change.
  EXPECT_DOUBLE_EQ(base->AngleStepSize(), 60);
}

}  // namespace
