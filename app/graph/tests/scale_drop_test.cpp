// SPDX-License-Identifier: GPL-3.0-or-later
// What a value axis does with what is dropped on it: signal objects, another scale's tab.
#include "graph/coupled_scale.h"
#include "graph/scale_container.h"
#include "graph/sink_line.h"
#include "graph/tests/log_converter_fake.h"
#include "graph/tests/shown_graph_fixture.h"
#include "signals/object_drag.h"

#include <QCoreApplication>
#include <QDialog>
#include <QListWidget>
#include <QPointer>

namespace {

using graph_test::ShownGraph;

struct ScaleDrop : ShownGraph {
  void SetUp() override {
    ShownGraph::SetUp();
    // The logarithmic test needs this converter to be registered before it drops a plain source.
    graph_test::TFakeLog::Register();
  }
  TObjectDrag Drag(std::initializer_list<ISource*> sources) {
    TObjectDrag drag(nullptr);
    for (ISource* source : sources) drag.AddObject(source);
    return drag;
  }
  // The returned ComPtr keeps the source alive; callers that pass it on as a temporary rely on the
  // line to hold it afterwards.
  ComPtr<graph_test::TSampleSource> SourceIn(const char* unit) {
    auto source = Source();
    source->SetUnit(QString::fromUtf8(unit));
    return source;
  }
};

TEST_F(ScaleDrop, SeveralObjectsMakeOneLineEachOnAVerticalScaleOnly) {
  TSinkLine* first = graph.Add(Source().get(), TAlign::alLeft);
  ASSERT_TRUE(first);
  TCoupledScale* scale = first->GetScale(0);
  const auto a = Source(), b = Source();
  const TObjectDrag drag = Drag({a.get(), b.get()});
  TCoupledScale horizontal(ooHorizontal, opBottom, nullptr, &graph);
  // DragOverObjects only answers whether a drop would be accepted; the lines are made by
  // DragDropObjects.
  EXPECT_FALSE(horizontal.DragOverObjects(drag));
  ASSERT_TRUE(scale->DragOverObjects(drag));
  scale->DragDropObjects(drag);
  EXPECT_EQ(answers->asked, 0) << "only a single object can join a line";
  // One line was there and two objects were dropped. The new lines follow the first in the order
  // of the drag.
  ASSERT_EQ(scale->LineCount(), 3);
  EXPECT_EQ(scale->GetLine(1)->GetSource(0).get(), a.get());
  EXPECT_EQ(scale->GetLine(2)->GetSource(0).get(), b.get());
  EXPECT_EQ(graph.LineCount(), 3);
  EXPECT_FALSE(scale->DragOverObjects(Drag({})));
}

TEST_F(ScaleDrop, ALogarithmicScaleConvertsPlainSourcesOnly) {
  TSinkLine* first = graph.Add(SourceIn("V").get(), TAlign::alLeft);
  ASSERT_TRUE(first);
  TCoupledScale* scale = first->GetScale(0);
  // The scale turns logarithmic before the drops, so each dropped source has to be fitted to it.
  scale->SetLogarithmic(true, IOLogPreset_None);
  const auto volts = SourceIn("V"), decibels = SourceIn("dB");
  scale->DragDropObjects(Drag({volts.get()}));
  ASSERT_EQ(scale->LineCount(), 2);
  TSinkLine* converted = scale->GetLine(1);
  // The line does not hold the dropped source itself but a converter whose input is that source,
  // and the graph counts the converter among its sub-objects.
  const ComPtr<ISource> source = converted->GetSource(0);
  ASSERT_TRUE(QueryAs<ILog>(source.get()));
  EXPECT_TRUE(graph.IsSubObject(QueryAs<IMIMO>(source.get()).get()));
  EXPECT_EQ(QueryAs<IMIMO>(source.get())->GetSource(0).get(), volts.get());
  scale->DragDropObjects(Drag({decibels.get()}));
  ASSERT_EQ(scale->LineCount(), 3);
  // A source already in dB is attached as it is, with no converter between.
  EXPECT_EQ(scale->GetLine(2)->GetSource(0).get(), decibels.get());
}

TEST_F(ScaleDrop, AScaleTabHandsOverAllItsLines) {
  TSinkLine* a = graph.Add(Source().get(), TAlign::alLeft);
  TSinkLine* b = graph.Add(Source().get(), TAlign::alRight);
  ASSERT_TRUE(a && b);
  TCoupledScale* target = a->GetScale(0);
  // The emptied scale gets deleted, and a QPointer turns null then, where a plain pointer would
  // dangle.
  QPointer<TCoupledScale> other = b->GetScale(0);
  // A second line on the other scale makes the drop move more than one: 1 + 2 = 3 lines on the
  // target.
  ASSERT_TRUE(graph.Add(Source().get(), TAlign::alRight, other));
  // A scale refuses its own tab, and one of the other orientation.
  EXPECT_FALSE(target->DragOverScale(target));
  TCoupledScale horizontal(ooHorizontal, opBottom);
  EXPECT_FALSE(target->DragOverScale(&horizontal));
  ASSERT_TRUE(target->DragOverScale(other));
  target->DragDropScale(other);
  EXPECT_EQ(target->LineCount(), 3);
  EXPECT_EQ(b->GetScale(0), target);
  // The scale is deleted through a posted event. No event loop runs here, so the event must be
  // delivered by hand before the pointer can be null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(other.isNull());
  EXPECT_EQ(graph.RightScales().ScaleCount(), 0);
}

TEST_F(ScaleDrop, AWaitingScaleTakesNoOtherScale) {
  ASSERT_TRUE(graph.Add(Source().get(), TAlign::alLeft));
  graph.SetGraphType(gtXY);
  // The null second source leaves the line incomplete, and its scale 1 waits for that source.
  TSinkLine* xy = graph.Add(Source().get(), nullptr, TAlign::alLeft);
  ASSERT_TRUE(xy);
  TCoupledScale* waiting = xy->GetScale(1);
  ASSERT_TRUE(waiting && waiting->IsWaitingForSource());
  TCoupledScale horizontal(ooHorizontal, opBottom);
  EXPECT_FALSE(waiting->DragOverScale(&horizontal));
  // A dropped source completes the waiting line instead.
  const auto x = Source();
  // The source goes into the open place of the existing line, which ends the waiting.
  waiting->DragDropObjects(Drag({x.get()}));
  EXPECT_EQ(xy->GetSource(1).get(), x.get());
  EXPECT_FALSE(waiting->IsWaitingForSource());
}

// Picks a row of the line choice and accepts it.
struct TPickRow : graph_test::TAnswering {
  // Rows count from 0, so this picks the second line of the scale.
  int row = 1;
  int dialogs = 0;
  bool ExecuteDialog(QDialog& dialog) override {
    ++dialogs;
    auto* lines = dialog.findChild<QListWidget*>(QStringLiteral("Lines"));
    // A dialog without the expected list is reported as not accepted.
    if (!lines) return false;
    lines->setCurrentRow(row);
    return true;
  }
};

TEST_F(ScaleDrop, OneObjectJoinsTheLineTheUserChooses) {
  auto picker = std::make_shared<TPickRow>();
  // Replaces the fixture's presenter, which the last line of the test puts back.
  SetDialogPresenter(picker);
  graph.SetGraphType(gtXY);
  const auto y1 = Source(), x1 = Source(), y2 = Source(), x2 = Source(), colour = Source();
  TSinkLine* first = graph.Add(y1.get(), x1.get(), TAlign::alLeft);
  ASSERT_TRUE(first);
  TCoupledScale* scale = first->GetScale(0);
  TSinkLine* second = graph.Add(y2.get(), x2.get(), TAlign::alLeft, scale);
  ASSERT_TRUE(second);
  ASSERT_EQ(scale->LineCount(), 2);
  // Declining the question skips the line choice, so no dialog is counted and the object gets a
  // line of its own.
  picker->answer = mrNo;
  scale->DragDropObjects(Drag({colour.get()}));
  EXPECT_EQ(picker->asked, 1);
  EXPECT_EQ(picker->dialogs, 0);
  EXPECT_EQ(scale->LineCount(), 3) << "declined: a line of its own";
  // Takes the extra line away again, so the count of 2 after the next drop shows that the object
  // joined a line instead of adding one.
  graph.GetLine(2)->HideNotify();
  picker->answer = mrYes;
  scale->DragDropObjects(Drag({colour.get()}));
  EXPECT_EQ(picker->dialogs, 1);
  EXPECT_EQ(scale->LineCount(), 2);
  EXPECT_EQ(first->GetSourceCount(), 2);
  ASSERT_EQ(second->GetSourceCount(), 3);
  // The chosen line had two sources, so the new one becomes its third, at index 2; the first line
  // keeps two.
  EXPECT_EQ(second->GetSource(2).get(), colour.get());
  SetDialogPresenter(answers);
}

}  // namespace
