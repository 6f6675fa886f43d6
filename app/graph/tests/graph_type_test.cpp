// SPDX-License-Identifier: GPL-3.0-or-later
// The graph type: which sources a graph takes, the base scale its first source makes, and the
// switches into and out of XY graphs that keep, re-add or ask about the traces.
#include "coregui/resources/small_controls.h"
#include "coregui/resources/small_controls.h"
#include "core/resources/kx_strings.h"
#include "graph/base_scales.h"
#include "graph/graph_action_images.h"
#include "graph/grid.h"
#include "graph/coupled_scale.h"
#include "graph/scale_container.h"
#include "graph/sink_line.h"
#include "graph/tests/log_converter_fake.h"
#include "graph/tests/shown_graph_fixture.h"

#include "core/resources/text_ids.h"
#include "signals/object_drag.h"

#include <QCoreApplication>

namespace {

using graph_test::ShownGraph;

// A shown graph that also records its type changes. Other graph events are dropped, so the size of
// events is the number of completed switches since it was last cleared.
struct TypeGraph : ShownGraph {
  struct TTypeEvents {
    std::vector<TDXGraphEvent> fired;
    void Handle(TDXGraph*, TDXGraphEvent e) {
      if (e == DXGraphEvent_GraphTypeChanged) fired.push_back(e);
    }
  } typeEvents;
  std::vector<TDXGraphEvent>& events = typeEvents.fired;
  void SetUp() override {
    ShownGraph::SetUp();
    graph.OnEvent().Add(&typeEvents, &TTypeEvents::Handle);
  }
  void TearDown() override {
    // The listener is a member of the fixture, so it is taken off before the base class tears down
    // what it listens to.
    graph.OnEvent().Remove(&typeEvents, &TTypeEvents::Handle);
    ShownGraph::TearDown();
  }
  // The sources of one trace in their order, as raw pointers for comparing identity. In an XY
  // trace the first is the vertical source and the second the horizontal one.
  std::vector<ISource*> LineSources(int32_t line) const {
    std::vector<ISource*> result;
    for (int32_t i = 0; i < graph.GetLine(line)->GetSourceCount(); ++i)
      result.push_back(graph.GetLine(line)->GetSource(i).get());
    return result;
  }
};

TEST_F(TypeGraph, TheFirstSourceMakesTheBaseScaleOfItsDomain) {
  struct Case {
    TDomain domain;
    TGraphType type;
    const char* scaleClass;
  };
  const Case cases[] = {{dmTime, gtTime, "TSourceTimeScale"},
                        {dmFrequency, gtFrequency, "TSourceFreqScale"},
                        {dmBin, gtBin, "TSourceBinScale"}};
  // The graph is not told its type in this loop: each source comes to a graph without traces and
  // must bring the type with it, whatever the previous pass left.
  for (const Case& c : cases) {
    const auto source = Source(100, 1000, c.domain);
    source->SetBinsPerHz(1);
    TSinkLine* line = graph.AddEx(source.get(), TAlign::alLeft);
    ASSERT_TRUE(line) << c.scaleClass;
    EXPECT_EQ(graph.GraphType(), c.type);
    ASSERT_EQ(graph.BottomScales().ScaleCount(), 1);
    EXPECT_STREQ(graph.BottomScales().Scales(0)->metaObject()->className(), c.scaleClass);
    graph.DeleteLines();
    // Qt holds back objects under deleteLater until their deferred delete event is delivered.
    // Sending those events here lets the count below see the graph after the removal is complete.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(graph.BottomScales().ScaleCount(), 0) << "the base scale goes with its last source";
  }
}

TEST_F(TypeGraph, CompatibilityFollowsTheTypeAndTheTraces) {
  const auto time = Source(), frequency = Source(100, 1000, dmFrequency), bin = Source(100, 1000, dmBin);
  struct Case {
    TGraphType type;
    bool withTrace;
    bool time, frequency, bin;
  };
  // An empty time or frequency graph takes all three domains, while an empty XY graph refuses a
  // spectrum. With a trace in place the choice narrows: a time graph takes time sources and a bin
  // graph bin sources, but a frequency graph still takes time sources besides spectra.
  const Case cases[] = {
      {gtTime, false, true, true, true},      {gtTime, true, true, false, false},
      {gtFrequency, false, true, true, true}, {gtFrequency, true, true, true, false},
      {gtXY, false, true, false, true},       {gtBin, true, false, false, true},
  };
  for (const Case& c : cases) {
    // The traces go before the type changes, so the switch has nothing to convert and no question
    // to ask.
    graph.DeleteLines();
    graph.SetGraphType(c.type);
    if (c.withTrace) {
      // The trace has to be of the graph's own domain, otherwise adding it would test a refusal or
      // change the type that the case is about.
      ISource* own = c.type == gtFrequency ? frequency.get() : c.type == gtBin ? bin.get() : time.get();
      ASSERT_TRUE(graph.Add(own, TAlign::alLeft)) << int(c.type);
    }
    EXPECT_EQ(graph.Compatible(time.get()), c.time) << int(c.type) << c.withTrace;
    EXPECT_EQ(graph.Compatible(frequency.get()), c.frequency) << int(c.type) << c.withTrace;
    EXPECT_EQ(graph.Compatible(bin.get()), c.bin) << int(c.type) << c.withTrace;
  }
  const auto int64Source = Source();
  int64Source->SetDataTypeSI(dtInt64);
  EXPECT_FALSE(graph.Compatible(int64Source.get()));
  EXPECT_FALSE(graph.Compatible(nullptr));
}

TEST_F(TypeGraph, TwoTimeTracesBecomeOneXYTraceWithoutAsking) {
  const auto a = Source(), b = Source();
  ASSERT_TRUE(graph.Add(a.get(), TAlign::alLeft));
  ASSERT_TRUE(graph.Add(b.get(), TAlign::alRight));
  // Adding the traces may have reported a type change of its own; from here the list holds what
  // the switch reports.
  events.clear();
  graph.SetGraphType(gtXY);
  EXPECT_EQ(answers->asked, 0);
  EXPECT_EQ(graph.GraphType(), gtXY);
  ASSERT_EQ(graph.LineCount(), 1);
  EXPECT_EQ(LineSources(0), (std::vector<ISource*>{b.get(), a.get()}))
      << "the first trace's source across, the second's up";
  EXPECT_EQ(events.size(), 1u);
  EXPECT_TRUE(graph.Actions().acXY->isChecked());
  EXPECT_FALSE(graph.Actions().acYt->isChecked());
  EXPECT_TRUE(graph.Grid().Squared());

  // Back: the horizontal source on the left, the vertical one on the right.
  graph.SetGraphType(gtTime);
  // The count was not reset after the first switch, so zero here covers both directions.
  EXPECT_EQ(answers->asked, 0);
  ASSERT_EQ(graph.LineCount(), 2);
  // The way back restores the first arrangement: a was added on the left and b on the right, and
  // the scales' parents show that each is there again.
  EXPECT_EQ(graph.GetLine(0)->GetScale(0)->parentWidget(), &graph.LeftScales());
  EXPECT_EQ(graph.GetLine(1)->GetScale(0)->parentWidget(), &graph.RightScales());
  EXPECT_EQ(LineSources(0), std::vector<ISource*>{a.get()});
  EXPECT_EQ(LineSources(1), std::vector<ISource*>{b.get()});
  EXPECT_FALSE(graph.Grid().Squared());
}

TEST_F(TypeGraph, ThreeTracesAskAndCancelKeepsEverything) {
  // Two traces fit into one XY trace, a third does not, so this is the smallest number that makes
  // the graph ask.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(graph.Add(Source().get(), TAlign::alLeft));
  events.clear();
  // The scripted answer to the question. A cancelled switch has to leave type, traces, events and
  // the checked action as they were.
  answers->answer = mrCancel;
  graph.SetGraphType(gtXY);
  EXPECT_EQ(answers->asked, 1);
  EXPECT_EQ(answers->lastText, UIString(KXID_CHANGING_THE_GRAPH_TYPE_REMOVES));
  EXPECT_EQ(graph.GraphType(), gtTime);
  EXPECT_EQ(graph.LineCount(), 3);
  EXPECT_TRUE(events.empty()) << "a refused switch reports nothing";
  EXPECT_TRUE(graph.Actions().acYt->isChecked());

  answers->answer = mrYes;
  graph.SetGraphType(gtXY);
  EXPECT_EQ(graph.GraphType(), gtXY);
  // Agreeing removes all three traces; the graph does not keep two of them to make an XY trace.
  EXPECT_EQ(graph.LineCount(), 0);
  // One event for two attempts: the refused one added none.
  EXPECT_EQ(events.size(), 1u);
}

TEST_F(TypeGraph, LeavingXYForSpectraAsksWithItsOwnText) {
  graph.SetGraphType(gtXY);
  // A pair of time sources, which has no place in a frequency graph. Removing it needs consent,
  // and the question has another text than the one asked on the way into XY.
  ASSERT_TRUE(graph.Add(Source().get(), Source().get(), TAlign::alLeft));
  answers->answer = mrCancel;
  graph.SetGraphType(gtFrequency);
  EXPECT_EQ(answers->lastText, UIString(KXID_CHANGING_THE_GRAPH_TYPE_REMOVES_1000DE));
  EXPECT_EQ(graph.GraphType(), gtXY);
  EXPECT_EQ(graph.LineCount(), 1);
}

TEST_F(TypeGraph, ActionsFollowTheType) {
  // Both settings are changed while the graph is a time graph, so that the switch has something to
  // undo. A frequency graph hides the draw style action and also puts the style back to no
  // interpolation and the horizontal zero line off.
  graph.SetDrawStyle(dsLinearInterpolation);
  graph.SetShowZeroH(true);
  graph.SetGraphType(gtFrequency);
  EXPECT_FALSE(graph.Actions().acDrawStyle->isVisible());
  EXPECT_EQ(graph.DrawStyle(), dsNoInterpolation);
  EXPECT_FALSE(graph.ShowZeroH());
  EXPECT_FALSE(graph.Actions().acShowPhaseCursors->isVisible());
  graph.SetGraphType(gtXY);
  EXPECT_FALSE(graph.Actions().acSmoothDrawing->isEnabled());
  EXPECT_FALSE(graph.Actions().acSnapVCursors->isEnabled());
  // The toggle's picture follows the type: image 80 while the graph is XY, image 81 once it shows
  // time again.
  EXPECT_EQ(ActionImageIndex(graph.Actions().acToggleXY), 80);
  graph.SetGraphType(gtTime);
  EXPECT_EQ(ActionImageIndex(graph.Actions().acToggleXY), 81);
  EXPECT_TRUE(graph.Actions().acDrawStyle->isVisible());
}

TEST_F(TypeGraph, AddingToAnXYGraph) {
  graph.SetGraphType(gtXY);
  // A single source into an empty XY graph makes it a graph of the source's domain.
  ASSERT_TRUE(graph.Add(Source(100, 1000, dmFrequency).get(), TAlign::alLeft));
  EXPECT_EQ(graph.GraphType(), gtFrequency);
  graph.DeleteLines();
  graph.SetGraphType(gtXY);
  ASSERT_TRUE(graph.Add(Source().get(), Source().get(), TAlign::alLeft));
  EXPECT_FALSE(graph.Add(Source().get(), TAlign::alLeft)) << "an XY graph with traces takes no single source";
  EXPECT_EQ(graph.LineCount(), 1);
  EXPECT_EQ(graph.GraphType(), gtXY);
  // A frequency source cannot be the vertical source of a new XY graph.
  graph.DeleteLines();
  graph.SetGraphType(gtTime);
  // The first argument is the vertical source. Adding a valid pair would turn an empty time graph
  // into an XY graph, so the unchanged type below shows that the refused pair left nothing behind.
  EXPECT_FALSE(graph.Add(Source(100, 1000, dmFrequency).get(), Source().get(), TAlign::alLeft));
  EXPECT_EQ(graph.GraphType(), gtTime);
}

TEST_F(TypeGraph, AnXYTraceWithoutItsSecondSourceWaitsForIt) {
  graph.SetGraphType(gtXY);
  const auto a = Source(), b = Source();
  // The first source becomes the vertical one and the trace stays incomplete, with one source
  // instead of two.
  TSinkLine* line = graph.AddSource(a.get());
  ASSERT_TRUE(line);
  EXPECT_EQ(line->GetSourceCount(), 1);
  // Returning the same line shows that the second source completed the waiting trace and did not
  // start another. It becomes the horizontal source, at index 1.
  EXPECT_EQ(graph.AddSource(b.get()), line) << "the waiting bottom scale takes the next source";
  EXPECT_EQ(LineSources(0), (std::vector<ISource*>{a.get(), b.get()}));
}

TEST_F(TypeGraph, SourcesOfOneBaseMakeOneXYTrace) {
  graph.SetGraphType(gtXY);
  const auto a = Source(), b = Source();
  ASSERT_TRUE(graph.AddMultipleEx({ComPtr<IInterface>(a.get()), ComPtr<IInterface>(b.get())}, TAlign::alLeft));
  EXPECT_EQ(graph.LineCount(), 1);
  // Here the first source goes up and the second across. That is the reverse of switching a time
  // graph to XY, where the first trace's source goes across.
  EXPECT_EQ(LineSources(0), (std::vector<ISource*>{a.get(), b.get()}));
}

TEST_F(TypeGraph, SourcesWithoutDataStayConsistent) {
  // No samples at all, once with a sample rate of 0 and once with a real one. A length taken as
  // count over rate would be 0 / 0, not a number, in the first case and 0 in the second; neither
  // may reach the scales or cursors as a non-finite value.
  for (const double fs : {0.0, 1000.0}) {
    const auto empty = Source(0, fs);
    TSinkLine* line = graph.AddEx(empty.get(), TAlign::alLeft);
    ASSERT_TRUE(line);
    QCoreApplication::processEvents();
    const TCustomScale* base = graph.BottomScales().Scales(0);
    ASSERT_TRUE(base);
    EXPECT_TRUE(std::isfinite(base->MinVal()) && std::isfinite(base->MaxVal()));
    // Zooms to the whole plot, which maps pixels back to scale positions on a base that may have
    // no extent.
    graph.ZoomRect({graph.DrawRect().Left, graph.DrawRect().Top, graph.DrawRect().Right, graph.DrawRect().Bottom});
    graph.SetShowVCursors(true);
    double lo = 0, hi = 0;
    graph.GetVCursorValues(lo, hi);
    EXPECT_TRUE(std::isfinite(lo) && std::isfinite(hi)) << fs;
    graph.SetShowVCursors(false);
    graph.DeleteLines();
  }
}

// Adds the fake logarithm converter to the graph fixture. It is registered before a test adds its
// first spectrum, since the graph looks for a converter while adding one.
struct SpectrumGraph : TypeGraph {
  void SetUp() override {
    TypeGraph::SetUp();
    graph_test::TFakeLog::Register();
  }
  // The vertical scale of the trace.
  TCoupledScale* ScaleOf(TSinkLine* line) const { return line->GetScale(0); }
};

TEST_F(SpectrumGraph, AFrequencySourceMakesAnEmptyTimeGraphASpectrumInDecibels) {
  const auto spectrum = Source(100, 1000, dmFrequency);
  spectrum->SetUnit(QStringLiteral("V"));
  TSinkLine* line = graph.AddEx(spectrum.get(), TAlign::alLeft);
  ASSERT_TRUE(line);
  EXPECT_EQ(graph.GraphType(), gtFrequency);
  ASSERT_TRUE(ScaleOf(line));
  EXPECT_TRUE(ScaleOf(line)->Logarithmic());
  // The converter keeps its own preset: the one of the source's unit.
  EXPECT_EQ(ScaleOf(line)->GetLogarithmicPreset(), IOLogPreset_dBV_from_Vpeak);
  // The line's source answers as a logarithm converter, so the trace is drawn from converted
  // values. The graph must also count that converter among its own sub-objects, which the next
  // check asks for.
  EXPECT_TRUE(QueryAs<ILog>(line->GetSource(0).get()));
  EXPECT_TRUE(graph.IsSubObject(QueryAs<IMIMO>(line->GetSource(0).get()).get()));
}

TEST_F(SpectrumGraph, ALinearScaleAmongTheSpectraKeepsNewTracesLinear) {
  const auto first = Source(100, 1000, dmFrequency);
  TSinkLine* line = graph.AddEx(first.get(), TAlign::alLeft);
  ASSERT_TRUE(line);
  // Turns the first spectrum linear by hand. The second one would start in decibels in an empty
  // graph, so its linear scale shows that the graph looked at the scales already there.
  ScaleOf(line)->SetLogarithmic(false, IOLogPreset_None);
  TSinkLine* second = graph.AddEx(Source(100, 1000, dmFrequency).get(), TAlign::alRight);
  ASSERT_TRUE(second);
  EXPECT_FALSE(ScaleOf(second)->Logarithmic());
}

TEST_F(SpectrumGraph, ANewSpectrumTakesTheCommonPresetUnlessItIsOfAnotherKind) {
  const auto first = Source(100, 1000, dmFrequency);
  first->SetUnit(QStringLiteral("V"));
  TSinkLine* line = graph.AddEx(first.get(), TAlign::alLeft);
  ASSERT_TRUE(line);
  // Moves the first trace off the preset a source in volts starts with, dBV, to dBu. Without this
  // step a new trace with its own default could not be told from one that took over the common
  // preset.
  ScaleOf(line)->SetLogarithmic(true, IOLogPreset_dBu_from_Vpeak);
  const auto volts = Source(100, 1000, dmFrequency), watts = Source(100, 1000, dmFrequency);
  volts->SetUnit(QStringLiteral("V"));
  watts->SetUnit(QStringLiteral("W"));
  TSinkLine* inVolts = graph.AddEx(volts.get(), TAlign::alRight);
  TSinkLine* inWatts = graph.AddEx(watts.get(), TAlign::alRight);
  ASSERT_TRUE(inVolts && inWatts);
  // The source in volts follows the common dBu preset. A preset that starts from a peak voltage
  // has no meaning for watts, so the other source gets the one for power.
  EXPECT_EQ(ScaleOf(inVolts)->GetLogarithmicPreset(), IOLogPreset_dBu_from_Vpeak);
  EXPECT_EQ(ScaleOf(inWatts)->GetLogarithmicPreset(), IOLogPreset_dB_from_Power) << "its own default";
}

}  // namespace

namespace {

TEST_F(TypeGraph, DraggedObjectsGoToTheSideOfTheDrop) {
  TObjectDrag drag(nullptr);
  EXPECT_FALSE(graph.DragOver(nullptr));
  EXPECT_FALSE(graph.DragOver(&drag)) << "no signal object";
  EXPECT_FALSE(graph.DragDrop(drag, 0));
  // A signal object of the wrong kind: the drag is no longer empty, yet it holds nothing that can
  // become a trace.
  const auto sink = hide(graph_test::Sink());
  drag.AddObject(sink.get());
  EXPECT_FALSE(graph.DragOver(&drag)) << "a sink is no source";
  drag.Clear();
  const auto a = Source(), b = Source();
  drag.AddObject(a.get());
  EXPECT_TRUE(graph.DragOver(&drag));
  // The horizontal position of the drop picks the side: one pixel inside the left edge gives a
  // scale on the left, the right edge further down one on the right.
  TSinkLine* left = graph.DragDrop(drag, graph.DrawRect().Left + 1);
  ASSERT_TRUE(left);
  EXPECT_EQ(left->GetScale(0)->parentWidget(), &graph.LeftScales());
  drag.Clear();
  drag.AddObject(b.get());
  TSinkLine* right = graph.DragDrop(drag, graph.DrawRect().Right);
  ASSERT_TRUE(right);
  EXPECT_EQ(right->GetScale(0)->parentWidget(), &graph.RightScales());
  // The drag still holds b, since it was not cleared, so a single source that does not fit is
  // enough to refuse the whole drag.
  drag.AddObject(Source(10, 10, dmFrequency).get());
  EXPECT_FALSE(graph.DragOver(&drag)) << "a spectrum does not fit a time graph with traces";
}

}  // namespace
