/*
 * Exercises a graph through its actions and a few direct calls, then checks the graph's state and
 * the usage traces that result. The fixture builds a view, takes its first graph and installs a
 * recorder that turns usage statistics into strings in one list. Tests that look at this list
 * compare it whole, so an extra trace fails them just as a missing one does. Direct setters are
 * used for preparation and leave no trace; triggered actions do. Recorder and message presenter
 * are shared by the whole program and are reset after each test.
 */
#include "graph/dx_graph.h"

#include "coregui/resources/small_controls.h"
#include "coregui/uibase/dialog_presenter.h"
#include "coregui/uibase/usage_trace.h"
#include "graph/coupled_scale.h"
#include "graph/dx_view.h"
#include "graph/graph_action_images.h"
#include "graph/graph_header.h"
#include "graph/graph_settings.h"
#include "graph/min_max_scroll_bar.h"
#include "graph/tests/synthetic_input.h"
#include "graph/top_panel.h"
#include "graph/scale_container.h"
#include "signals/tests/graph_test_objects.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

struct CommandsFixture : ::testing::Test {
  QWidget window;
  // Created with the window as its parent and not deleted here. The references below are taken
  // from it in declaration order, so these members cannot be reordered.
  TDXView& view = *new TDXView(&window);
  TDXGraph& graph = *view.GetGraph(0);
  const TGraphActions& a = graph.Actions();
  QStringList traces;
  TUsageTraceRecorder previous;
  void SetUp() override {
    // SetRecorder hands back the recorder it replaces, which TearDown needs. An invalid value
    // means an event without a result, recorded by name alone.
    previous = TUsageStatistics::SetRecorder([this](TUsageTraceKind, const QString& name, const QVariant& value) {
      traces.append(value.isValid() ? name + " = " + value.toString() : name);
    });
  }
  void TearDown() override {
    // The installed lambda writes to this fixture's list, so it must be gone before the fixture is
    // destroyed.
    TUsageStatistics::SetRecorder(previous);
    SetMessagePresenter({});
  }
};

TEST_F(CommandsFixture, DrawStyleAndModeCommandsTraceTheirResult) {
  // Set directly to get a known starting style. The list at the end begins with the first trigger,
  // so this call must not be traced.
  graph.SetDrawStyle(dsDot);
  a.acDrawStyle->trigger();
  EXPECT_EQ(graph.DrawStyle(), dsNoInterpolation);
  a.acDrawStyle->trigger();
  EXPECT_EQ(graph.DrawStyle(), dsLinearInterpolation);
  graph.SetGraphType(gtFrequency);
  a.acToggleXY->trigger();
  EXPECT_EQ(graph.GraphType(), gtXY);
  a.acYt->trigger();
  EXPECT_EQ(traces, (QStringList{"Graph.DrawStyle = NoInterpolation", "Graph.DrawStyle = LinearInterpolation",
                                 "Graph.Mode = XY", "Graph.Mode = Yt"}));
}

TEST_F(CommandsFixture, DisplayOptionsFollowTheSettingsAndStayChecked) {
  struct Case {
    TKXAction* action;
    bool (TGraphSettings::*read)() const;
    const char* trace;
  };
  const Case cases[] = {{a.acShowLegend, &TGraphSettings::ShowLegend, "Graph.ShowLegend"},
                        {a.acShowMarkers, &TGraphSettings::ShowMarkers, "Graph.ShowMarkers"},
                        {a.acSmoothDrawing, &TGraphSettings::SmoothDrawing, "Graph.SmoothDrawing"}};
  for (const Case& c : cases) {
    const bool before = (graph.Settings().*c.read)();
    // Two triggers per action: the first flips the setting, the second flips it back. A setting
    // that starts false is expected true, then false, and ends as it began.
    for (const bool expected : {!before, before}) {
      traces.clear();
      c.action->trigger();
      EXPECT_EQ((graph.Settings().*c.read)(), expected) << c.trace;
      EXPECT_EQ(c.action->isChecked(), expected) << c.trace;
      EXPECT_EQ(traces, QStringList{QString::fromLatin1(c.trace) + (expected ? " = true" : " = false")});
    }
  }
  EXPECT_EQ(ActionImageIndex(a.acSmoothDrawing), graph.Settings().SmoothDrawing() ? 77 : 78);
  traces.clear();
  a.acRememberLines->trigger();
  EXPECT_TRUE(a.acRememberLines->isChecked());
  EXPECT_EQ(traces, QStringList{"Graph.RememberLines = true"});
}

TEST_F(CommandsFixture, NewGraphArmsTheNextDragAndSaysSoInTheHint) {
  a.acNewGraph->trigger();
  EXPECT_EQ(view.DragRectFunction(), drNewGraph);
  EXPECT_EQ(graph.statusTip(), TDXGraph::NewGraphInstruction());
  EXPECT_EQ(traces, QStringList{"Graph.New"});
}

TEST_F(CommandsFixture, ZoomExplainsItselfAsAnInformation) {
  std::vector<TMessageKind> shown;
  SetMessagePresenter([&](TMessageKind kind, const QString&) { shown.push_back(kind); });
  // Enabled by hand first, since Qt ignores trigger() on an action that was explicitly disabled.
  a.acZoom->setEnabled(true);
  a.acZoom->trigger();
  EXPECT_EQ(shown, std::vector<TMessageKind>{TMessageKind::Information});
  EXPECT_EQ(traces, QStringList{"Graph.Zoom.In"});
}

TEST_F(CommandsFixture, TheLogarithmicBaseAxisCommandShowsInFrequencyGraphsOnly) {
  EXPECT_FALSE(a.FAcBaseAxisTypeLog->isVisible());
  a.FAcBaseAxisTypeLog->trigger();  // no base scale: nothing changes
  EXPECT_FALSE(a.FAcBaseAxisTypeLog->isChecked());
  graph.SetGraphType(gtFrequency);
  EXPECT_TRUE(a.FAcBaseAxisTypeLog->isVisible());
  TCoupledScale* base = graph.NewScale(TAlign::alBottom);
  a.FAcBaseAxisTypeLog->trigger();
  EXPECT_EQ(base->AxisType(), atLog);
  EXPECT_TRUE(a.FAcBaseAxisTypeLog->isChecked());
  EXPECT_EQ(ActionImageIndex(a.FAcBaseAxisTypeLog), 75);
  // One entry although the action was triggered twice: the attempt without a base scale leaves no
  // trace either.
  EXPECT_EQ(traces, QStringList{"Graph.BaseAxisTypeLog = true"});
  delete base;
}

struct EventLog {
  std::vector<TDXGraphEvent> events;
  void Handle(TDXGraph*, TDXGraphEvent event) { events.push_back(event); }
};

TEST_F(CommandsFixture, TypeChangesAndNewTracesAreReported) {
  EventLog log;
  graph.OnEvent().Add(&log, &EventLog::Handle);
  graph.SetGraphType(gtXY);
  // Setting the same type again must stay silent; the expected list holds a single type change.
  graph.SetGraphType(gtXY);
  THideAtEnd hide;
  auto source = hide(graph_test::Source());
  source->SetDataTypeSI(0x800);
  graph.AddSource(source.get());
  // The handler points at the local log, and the graph outlives it, so it has to be taken off
  // before the test returns.
  graph.OnEvent().Remove(&log, &EventLog::Handle);
  // The XY trace then makes the bottom scale that waits for its horizontal source.
  EXPECT_EQ(log.events, (std::vector<TDXGraphEvent>{DXGraphEvent_GraphTypeChanged, DXGraphEvent_SinkAdded,
                                                    DXGraphEvent_BottomScaleCountChanged}));
}

TEST_F(CommandsFixture, APressOnAnyOfItsControlsSelectsTheGraph) {
  view.resize(600, 400);
  window.show();
  TDXGraph& second = *view.CreateEmptyGraph(-1);
  ASSERT_EQ(view.SelectedGraph(), &graph);
  using synthetic::Press;
  Press(&second.ScrollBar(), {5, 5});
  EXPECT_EQ(view.SelectedGraph(), &second);
  Press(&graph.LeftScales(), {5, 5});
  EXPECT_EQ(view.SelectedGraph(), &graph);
  Press(graph.Header().Toolbar(), {2, 2});
  Press(&second.TopPanel(), {1, 1});
  EXPECT_EQ(view.SelectedGraph(), &second);
}

TEST_F(CommandsFixture, CopyImagePutsTheWholeGraphOnTheClipboard) {
  view.resize(300, 200);
  window.show();
  a.acCopyImage->trigger();
  // Compares with the size of the whole widget, so a copy of the plotting area alone would fail.
  EXPECT_EQ(QGuiApplication::clipboard()->image().size(), graph.size());
  EXPECT_EQ(traces, QStringList{"Graph.CopyImageToClipboard"});
}

}  // namespace
