// The instrument and the angle source a graph follows from the sources of its traces.

#include "graph/dx_view.h"
#include "graph/min_max_scroll_bar.h"
#include "graph/sink_line.h"
#include "graph/tests/pre_trigger_instrument.h"
#include "objectmodel/values/unit_constants.h"
#include "signals/tests/graph_test_objects.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

class InstrumentLink : public graph_test::PreTriggerInstrument {
 protected:
  void SetUp() override {
    PreTriggerInstrument::SetUp();
    InitUnitTexts();
    view->resize(600, 400);
    window.show();
  }
  void TearDown() override {
    delete view;
    if (other) other->HideNotify();
    PreTriggerInstrument::TearDown();
  }
  ISource* Channel(TTestTriggerHW* instrument, int32_t i) {
    return QueryAs<ISource>(instrument->GetChannel(i)).get();
  }
  ComPtr<IInstrument> Linked() const { return graph.Instrument(); }
  bool Marker() const { return graph.ScrollBar().PreTrigger() != nullptr; }

  QWidget window;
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
  EXPECT_TRUE(SameObject(Linked().get(), hw.get()));

  other = MakeTestTriggerHW(2, {0x3 | SettingBit(trigger_setting::PreSamples), 0, 0, 0});
  TSinkLine* foreign = graph.AddSource(Channel(other.get(), 0));
  ASSERT_TRUE(foreign);
  EXPECT_FALSE(Linked());
  EXPECT_FALSE(Marker());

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
  const int64_t supported = hw->TriggerTable(sgNext, -1)[1];
  DropPreSamples();
  EXPECT_FALSE(Marker());
  hw->ReportTrigger(sgNext, -1, 1, supported);
  EXPECT_TRUE(Marker());
}

TEST_F(InstrumentLink, AnInstrumentThatGoesIsUnlinked) {
  ASSERT_TRUE(graph.AddSource(Channel(hw.get(), 0)));
  ASSERT_TRUE(Linked());
  hw->HideNotify();
  EXPECT_FALSE(Linked());
  EXPECT_FALSE(Marker());
}

TEST_F(InstrumentLink, TheOnlySourceInDegreesGivesTheAngles) {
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
  lineA->HideNotify();
  EXPECT_EQ(graph.AngleSource(), QueryAs<ISource>(b).get());
  lineB->HideNotify();
  EXPECT_EQ(graph.AngleSource(), nullptr);
}

}  // namespace
