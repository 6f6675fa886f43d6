// SPDX-License-Identifier: GPL-3.0-or-later
// The graph's value windows: the XY window with the values at the cursors, the table embedded in
// the plot instead of a window, the window a floating value window belongs to, traces joining and
// leaving an open table, a table removed from outside, the graph's keys in its windows, renumbering,
// and storing the XY window with the graph.

#include "core/iff/iff_stream.h"
#include "core/objects/kx_object.h"
#include "core/resources/text_ids.h"
#include "core/routines/stream_types.h"
#include "core/resources/kx_strings.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/own_action_manager.h"
#include "coregui/uibase/own_form.h"
#include "graph/coupled_scale.h"
#include "graph/cursor_view.h"
#include "graph/cursor_window.h"
#include "graph/cursor_window_xy.h"
#include "graph/custom_scale.h"
#include "graph/phase_cursors_settings.h"
#include "graph/scale_container.h"
#include "graph/source_scale.h"
#include "graph/sink_line.h"
#include "graph/tests/shown_graph_fixture.h"
#include "graph/tests/synthetic_input.h"
#include "graph/values/std_measurements.h"
#include "graph/values/value_collection.h"
#include "objectmodel/values/number_texts.h"
#include "objectmodel/values/units.h"
#include "signals/events/source_events.h"

#include <QApplication>
#include <QPointer>
#include <QTreeWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

using graph_test::ShownGraph;

// Lets pending work run and then delivers deferred deletions by hand, which processEvents may
// leave undone outside a running event loop. Tests call it after closing or moving a window,
// before they check that it has gone.
void RunMessageLoop() {
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Fixture for the graph's value windows. The members y and x hold the sources of the current XY
// trace, so tests can drop the returned line and still have both sources alive.
struct ValueWindows : ShownGraph {
  // A source of the given value range and unit.
  ComPtr<graph_test::TSampleSource> Axis(double lo, double hi, const QString& unit, const QString& name) {
    auto source = Source(100);
    source->SetMinMaxVal(lo, hi, true);
    source->SetUnit(unit);
    source->SetName(name);
    return source;
  }
  // One XY trace: Y from 0 to 100 A against X from -10 to 10 V.
  TSinkLine* XYLine() {
    y = Axis(0, 100, "A", "Y");
    x = Axis(-10, 10, "V", "X");
    return graph.Add(y.get(), x.get(), TAlign::alLeft);
  }
  // Text of one cell in the XY window, with column 0 for the row names and the traces after it.
  // The window must be open and the row must exist, since neither is checked here.
  QString Cell(int row, int column) const {
    return graph.CursorWindowXY()->ListView()->topLevelItem(row)->text(column);
  }
  // Expected cell text. Cells are compared as texts, so the number has to be formatted with the
  // same precision and the same dash for a missing value as in the window.
  static QString Value(double v, const QString& unit) {
    return FloatToEngString(v, 6, 3, kEngNaNAsDash) + UnitToUIString(unit);
  }
  // Closes the window, empties the graph and opens the window of an XY graph.
  static void ReopenAsXY(TDXGraph& g) {
    g.SetShowValueWindow(false);
    RunMessageLoop();
    g.DeleteLines();
    g.SetGraphType(gtXY);
    g.SetShowValueWindow(true);
  }
  ComPtr<graph_test::TSampleSource> y, x;
};

TEST_F(ValueWindows, TheXYWindowShowsTheValuesAtTheCursors) {
  TSinkLine* line = XYLine();
  ASSERT_TRUE(line);
  ASSERT_EQ(graph.GraphType(), gtXY);
  // Opens the window through the user's action, not the setter, so the action's checked state is
  // part of the test.
  graph.Actions().acShowValueWindow->trigger();
  TCursorWindowXY* window = graph.CursorWindowXY();
  ASSERT_TRUE(window);
  EXPECT_TRUE(graph.ShowValueWindow());
  EXPECT_FALSE(graph.ValueCollection()) << "the XY window has a table of its own";
  EXPECT_FALSE(graph.CursorWindow());
  EXPECT_TRUE(graph.Actions().acShowValueWindow->isChecked());
  EXPECT_EQ(window->windowTitle(), UIString(KXID_GRAPH_1000DC) + " 1");
  // Opening it switched both cursor pairs on, and it knows.
  EXPECT_TRUE(graph.ShowHCursors() && graph.ShowVCursors());
  EXPECT_TRUE(window->HorizontalCursorEnabled() && window->VerticalCursorEnabled());
  ASSERT_EQ(window->ListView()->columnCount(), 2) << "the trace joined the window";
  ASSERT_EQ(window->ListView()->topLevelItemCount(), 6);
  // Both scales must be unzoomed here, because the values below take position 0 as the low end of
  // the range and 1 as the high end.
  ASSERT_EQ(line->GetScale(0)->Bounds().rLow, 0);
  ASSERT_EQ(line->GetScale(1)->Bounds().rHigh, 1);

  // The larger position is given first, yet the left row shows the smaller: -10 + 0.25 * 20 = -5
  // V, the right one -10 + 0.75 * 20 = 5 V, and their difference is 10 V. Up the axis from 0 to
  // 100 A, 0.8 and 0.2 give 80 and 20 A, 60 A apart.
  graph.SetVerticalCursorPositions(0.75, 0.25);
  graph.HCursors()[0]->SetPosition(0.8);
  graph.HCursors()[1]->SetPosition(0.2);
  // Rows: left, right, right - left, top, bottom, top - bottom.
  const QString expected[6] = {Value(-5, "V"), Value(5, "V"),  Value(10, "V"),
                               Value(80, "A"), Value(20, "A"), Value(60, "A")};
  for (int row = 0; row < 6; ++row) EXPECT_EQ(Cell(row, 1), expected[row]) << row;

  // Zooming into the upper half of the vertical scale maps the same cursors to other values.
  line->GetScale(0)->SetMinMax(0.5, 1);
  EXPECT_EQ(Cell(3, 1), Value(90, "A"));
  EXPECT_EQ(Cell(4, 1), Value(60, "A"));
  // A pair switched off shows dashes.
  graph.SetShowHCursors(false);
  EXPECT_FALSE(window->HorizontalCursorEnabled());
  // The value was 90 A a moment ago, so a leading minus sign can only be the dash for no value.
  // The vertical pair below keeps its value, as each pair is switched on its own.
  EXPECT_TRUE(Cell(3, 1).startsWith('-'));
  EXPECT_EQ(Cell(0, 1), Value(-5, "V"));
}

TEST_F(ValueWindows, TheXYWindowTakesTracesAddedLaterAndComesBackWhereItWas) {
  graph.SetGraphType(gtXY);
  graph.SetShowValueWindow(true);
  ASSERT_TRUE(graph.CursorWindowXY());
  // One column holds the row names; a window opened on an empty graph has no trace columns yet.
  EXPECT_EQ(graph.CursorWindowXY()->ListView()->columnCount(), 1);
  TSinkLine* line = XYLine();
  ASSERT_TRUE(line);
  EXPECT_EQ(graph.CursorWindowXY()->ListView()->columnCount(), 2);

  // Takes over the window's present height, so the test moves and widens the window without asking
  // for a height it might not accept.
  const QRect place(120, 90, 420, graph.CursorWindowXY()->height());
  graph.CursorWindowXY()->setGeometry(place);
  graph.CursorWindowXY()->SetStdMeasurements(SetOf(smLeft) | SetOf(smTop));
  // Closed by the graph this time and by the window's own close() further down. Both ways have to
  // store place and measurements and switch off the cursors.
  graph.SetShowValueWindow(false);
  EXPECT_FALSE(graph.ShowValueWindow());
  EXPECT_FALSE(graph.Actions().acShowValueWindow->isChecked());
  RunMessageLoop();
  EXPECT_FALSE(graph.ShowHCursors() || graph.ShowVCursors()) << "the cursors it switched on went with it";

  graph.SetShowValueWindow(true);
  ASSERT_TRUE(graph.CursorWindowXY());
  EXPECT_EQ(graph.CursorWindowXY()->geometry().topLeft(), place.topLeft());
  EXPECT_EQ(graph.CursorWindowXY()->StdMeasurements(), SetOf(smLeft) | SetOf(smTop));

  // Closed by the user, it still remembers its place, and the cursors go.
  const QRect moved(60, 70, 400, graph.CursorWindowXY()->height());
  graph.CursorWindowXY()->setGeometry(moved);
  graph.CursorWindowXY()->close();
  RunMessageLoop();
  EXPECT_FALSE(graph.ShowValueWindow());
  EXPECT_FALSE(graph.ShowVCursors());
  graph.SetShowValueWindow(true);
  ASSERT_TRUE(graph.CursorWindowXY());
  EXPECT_EQ(graph.CursorWindowXY()->geometry().topLeft(), moved.topLeft());

  // The trace leaves the window with its sources.
  line->DisconnectSources();
  EXPECT_EQ(graph.CursorWindowXY()->ListView()->columnCount(), 1);
}

TEST_F(ValueWindows, TheTableIsEmbeddedInThePlotInsteadOfAWindow) {
  ASSERT_TRUE(graph.Add(Source(1000, 100).get(), TAlign::alLeft));
  graph.SetEmbeddedCursorView(true);
  EXPECT_FALSE(graph.ShowValueWindow()) << "switching the place opens nothing";
  graph.SetShowValueWindow(true);
  ASSERT_TRUE(graph.CursorView());
  EXPECT_FALSE(graph.CursorWindow());
  IValueCollection* table = graph.ValueCollection();
  ASSERT_TRUE(table);
  // The graph hands out an interface and the view a class pointer, so the cast brings both to one
  // type before they are compared.
  EXPECT_EQ(graph.CursorView()->ValueCollection(), dynamic_cast<TValueCollection*>(table));
  EXPECT_FALSE(graph.ShowHCursors() || graph.ShowVCursors()) << "only a floating window switches cursors on";

  // The table's changes repaint the graph.
  const int32_t before = graph.InvalidateCount();
  graph.SetShowVCursors(true);
  graph.SetVerticalCursorPositions(0.1, 0.6);
  EXPECT_GT(graph.InvalidateCount(), before);

  // Floating and back: the same table moves between the view and the window.
  graph.SetEmbeddedCursorView(false);
  EXPECT_FALSE(graph.CursorView());
  ASSERT_TRUE(graph.CursorWindow());
  // Comparing the pointer shows that the table was handed over and not built anew, which would
  // lose what was set up in it.
  EXPECT_EQ(graph.ValueCollection(), table);
  EXPECT_EQ(graph.CursorWindow()->ValueCollection(), dynamic_cast<TValueCollection*>(table));
  graph.SetEmbeddedCursorView(true);
  RunMessageLoop();
  EXPECT_FALSE(graph.CursorWindow());
  ASSERT_TRUE(graph.CursorView());
  EXPECT_EQ(graph.ValueCollection(), table);
  // The vertical cursors were on before the floating window opened, so they are not among those
  // the window switched on, and its closing leaves them.
  EXPECT_TRUE(graph.ShowVCursors()) << "the user's cursors stay";

  graph.SetShowValueWindow(false);
  EXPECT_FALSE(graph.CursorView());
  EXPECT_FALSE(graph.ShowValueWindow());
  EXPECT_TRUE(graph.EmbeddedCursorView()) << "the next opening embeds again";
}

TEST_F(ValueWindows, TheEmbeddedTableIsPaintedIntoThePlot) {
  ASSERT_TRUE(graph.Add(Source(1000, 100).get(), TAlign::alLeft));
  const TRect plot = graph.DrawRect();
  // A strip near the plot's top left corner, where the embedded table begins. Both pictures are
  // cut to the same place and compared pixel by pixel.
  const QRect top(plot.Left + 4, plot.Top + 5, 200, 30);
  const QImage plain = graph.grab().toImage().copy(top);
  graph.SetEmbeddedCursorView(true);
  graph.SetShowValueWindow(true);
  RunMessageLoop();
  const QImage embedded = graph.grab().toImage().copy(top);
  ASSERT_EQ(plain.size(), embedded.size());
  int differing = 0;
  for (int py = 0; py < plain.height(); ++py)
    for (int px = 0; px < plain.width(); ++px) differing += plain.pixel(px, py) != embedded.pixel(px, py);
  EXPECT_GT(differing, 20) << "the table's heading stands at the plot's top left";
}

TEST_F(ValueWindows, TracesJoinAndLeaveAnOpenTable) {
  // The table measures sources of floating-point samples.
  const auto Measured = [this] {
    auto source = Source(0, 100);
    source->SetDataTypeSI(dtFloat64);
    return source;
  };
  const auto first = Measured(), second = Measured();
  ASSERT_TRUE(graph.Add(first.get(), TAlign::alLeft));
  graph.SetShowValueWindow(true);
  auto* table = dynamic_cast<TValueCollection*>(graph.ValueCollection());
  ASSERT_TRUE(table);
  ASSERT_EQ(table->GetSourceCount(), 1);
  TSinkLine* line = graph.Add(second.get(), TAlign::alRight);
  ASSERT_TRUE(line);
  ASSERT_EQ(table->GetSourceCount(), 2);
  // Compared as objects, since two interface pointers to one object need not be equal.
  EXPECT_TRUE(SameObject(table->GetSource(1).get(), second.get()));
  // The second source leaves with its trace; checking that the remaining one is the first shows
  // that the right entry was removed.
  line->DisconnectSources();
  ASSERT_EQ(table->GetSourceCount(), 1);
  EXPECT_TRUE(SameObject(table->GetSource(0).get(), first.get()));
}

TEST_F(ValueWindows, FloatingWindowsBelongToTheGraphsOwnWindow) {
  TDXGraph* second = view.CreateEmptyGraph(-1);
  ASSERT_TRUE(second);
  ASSERT_TRUE(second->Add(Source(1000, 100).get(), TAlign::alLeft));
  second->SetShowValueWindow(true);
  TCursorWindow* window = second->CursorWindow();
  ASSERT_TRUE(window);
  // While the graph sits in the view, its floating window has no popup parent.
  EXPECT_FALSE(window->PopupParent());

  second->MoveToOwnForm(nullptr);
  ASSERT_TRUE(second->IsGraphOnOwnForm());
  QWidget* form = second->parentWidget();
  // The window was already open when the graph moved out, so the move itself has to pass on the
  // new parent.
  EXPECT_EQ(window->PopupParent(), form);
  // A widget has no window handle before its native window exists, and the next line reads through
  // it. The transient parent is what the window system uses to keep the window above its owner.
  ASSERT_TRUE(window->windowHandle());
  EXPECT_EQ(window->windowHandle()->transientParent(), form->windowHandle());

  second->Actions().FAcMoveToDXView->trigger();
  RunMessageLoop();
  ASSERT_FALSE(second->IsGraphOnOwnForm());
  EXPECT_FALSE(window->PopupParent());

  // A window opened while the graph lives in its own window belongs to it at once; so does the
  // XY window.
  second->MoveToOwnForm(nullptr);
  ReopenAsXY(*second);
  ASSERT_TRUE(second->CursorWindowXY());
  EXPECT_EQ(second->CursorWindowXY()->PopupParent(), second->parentWidget());
  second->MoveToDXView();
  RunMessageLoop();
  EXPECT_FALSE(second->CursorWindowXY()->PopupParent());
  // The graph is back in the view, so it is deleted directly; while it lives in its own window the
  // last lines of the shortcut test delete that window instead.
  delete second;
}

TEST_F(ValueWindows, AnOpenXYWindowIsStoredWithTheGraph) {
  ASSERT_TRUE(XYLine());
  graph.SetShowValueWindow(true);
  ASSERT_TRUE(graph.CursorWindowXY());
  graph.CursorWindowXY()->SetStdMeasurements(SetOf(smRight) | SetOf(smBottom));
  TMemoryStream memory;
  const ComPtr<TIFFStream> iff = NewObject<TIFFStream>(&memory, false, true);
  PChunkItem chunk = iff->Root();
  bool parent = true;
  // Saving starts at the stream's root chunk, and the variable chunk is then what the loader gets,
  // so the second graph reads back what this one has written.
  graph.SaveToIFFStream(iff.get(), chunk, parent, 0);
  ASSERT_TRUE(chunk);

  TDXGraph* loaded = view.CreateEmptyGraph(-1);
  ASSERT_TRUE(loaded);
  loaded->LoadFromIFFStream(iff.get(), chunk, 0);
  // Nobody opens a window on the loaded graph: it has to come up from the stored data alone, with
  // the measurements chosen above.
  EXPECT_TRUE(loaded->ShowValueWindow());
  ASSERT_TRUE(loaded->CursorWindowXY());
  EXPECT_EQ(loaded->CursorWindowXY()->StdMeasurements(), SetOf(smRight) | SetOf(smBottom));
  delete loaded;
}

TEST_F(ValueWindows, PhaseCursorsNameTheirValuesAndGiveTheAngleUnit) {
  ASSERT_TRUE(graph.Add(Source(1000, 100).get(), TAlign::alLeft));
  TPhaseCursorsSettings& settings = *graph.PhaseCursorsSettings();
  settings.SetUnit_("deg");
  // The range from 0 to 720 degrees covers two turns; the first cursor is captioned with the start
  // value, the second with this one.
  settings.SetValue2(720);
  graph.SetShowValueWindow(true);
  graph.SetShowPhaseCursors(true);
  EXPECT_EQ(graph.PhaseCursors()[0]->Caption(), ValueWithUnitToUIString("0", "deg"));
  EXPECT_EQ(graph.PhaseCursors()[1]->Caption(), ValueWithUnitToUIString("720", "deg"));
  // The unit has to reach two places besides the captions: the base scale and the value table.
  EXPECT_EQ(graph.BottomScales().Scales(0)->AngleUnit(), "deg");
  EXPECT_EQ(graph.ValueCollection()->GetPhaseValUnit(), "deg");
  // The settings' changes reach the captions at once.
  settings.SetValue2(0.1234567);
  // The caption rounds to six significant digits, so 0.1234567 is shown as 0.123457.
  EXPECT_EQ(graph.PhaseCursors()[1]->Caption(), ValueWithUnitToUIString("0.123457", "deg"));
  settings.SetUnit_("%");
  EXPECT_EQ(graph.BottomScales().Scales(0)->AngleUnit(), "%");
  // Without phase cursors or an angle source there is no angle unit.
  graph.SetShowPhaseCursors(false);
  // A question mark is how both the scale and the table report that there is no angle unit.
  EXPECT_EQ(graph.BottomScales().Scales(0)->AngleUnit(), "?");
  EXPECT_EQ(graph.ValueCollection()->GetPhaseValUnit(), "?");
}

TEST_F(ValueWindows, TheTablesSwitchesShowAndHideTheGraphsCursors) {
  ASSERT_TRUE(graph.Add(Source(1000, 100).get(), TAlign::alLeft));
  graph.SetShowValueWindow(true);
  ASSERT_TRUE(graph.CursorWindow()) << "the floating window takes the table's events too";
  // Opening the floating window has switched on both cursor pairs, the state from which the
  // table's switches are tested.
  ASSERT_TRUE(graph.ShowVCursors() && graph.ShowHCursors());
  IValueCollection* table = graph.ValueCollection();
  // The table's sub-range stands for the vertical cursors and its axis bounds range for the
  // horizontal ones. The graph follows the switches through the table's events; no cursor is set
  // on the graph directly here.
  table->SetUseSubRange(false);
  EXPECT_FALSE(graph.ShowVCursors());
  table->SetUseAxisBoundsRange(false);
  EXPECT_FALSE(graph.ShowHCursors());
  table->SetUseSubRange(true);
  EXPECT_TRUE(graph.ShowVCursors());
}

TEST_F(ValueWindows, SnappedCursorsFollowNewSampleSteps) {
  ASSERT_TRUE(graph.Add(Source(1000, 100).get(), TAlign::alLeft));
  auto* base = dynamic_cast<TSourceScale*>(graph.BottomScales().Scales(0));
  ASSERT_TRUE(base);
  graph.SetShowVCursors(true);
  graph.SetSnapVCursors(true);
  const double before = base->SampleStepCount();
  graph.SetVerticalCursorPositions(0.12345, 0.5);  // placed as given, unsnapped
  ASSERT_EQ(graph.GetVCursor(0)->Position(), 0.12345);
  // A longer source changes the number of steps on the base scale, which must move the cursor
  // although nobody touches it.
  ASSERT_TRUE(graph.Add(Source(3000, 100).get(), TAlign::alLeft));
  const double n = base->SampleStepCount();
  // With an unchanged step count the test would prove nothing about following.
  ASSERT_NE(n, before);
  // The nearest whole step of the new grid: with 3000 steps, 0.12345 * 3000 = 370.35 would be
  // rounded to 370, putting the cursor at 370 / 3000, about 0.12333.
  EXPECT_DOUBLE_EQ(graph.GetVCursor(0)->Position(), std::nearbyint(0.12345 * n) / n);
}

TEST_F(ValueWindows, SwitchingIntoAndOutOfXYOpensTheWindowOfTheNewKind) {
  const auto a = Source(1000, 100), b = Source(1000, 100);
  ASSERT_TRUE(graph.Add(a.get(), TAlign::alLeft));
  ASSERT_TRUE(graph.Add(b.get(), TAlign::alLeft));
  graph.SetShowValueWindow(true);
  ASSERT_TRUE(graph.CursorWindow());
  graph.SetGraphType(gtXY);
  RunMessageLoop();
  ASSERT_EQ(graph.LineCount(), 1);
  // Both the old window and its table have to go, as the XY window keeps its values itself.
  EXPECT_FALSE(graph.CursorWindow());
  EXPECT_FALSE(graph.ValueCollection());
  ASSERT_TRUE(graph.CursorWindowXY());
  // One column for the row names and one for the single trace that the two time traces have
  // become.
  EXPECT_EQ(graph.CursorWindowXY()->ListView()->columnCount(), 2);
  EXPECT_TRUE(graph.ShowVCursors() && graph.ShowHCursors()) << "the new window switched them on again";
  EXPECT_TRUE(graph.Actions().acShowValueWindow->isChecked());
  graph.SetGraphType(gtTime);
  RunMessageLoop();
  EXPECT_FALSE(graph.CursorWindowXY());
  EXPECT_TRUE(graph.CursorWindow());
}

}  // namespace

TEST_F(ValueWindows, ATableHiddenFromOutsideTakesItsWindowOrViewAlong) {
  ASSERT_TRUE(graph.Add(Source(1000, 100).get(), TAlign::alLeft));
  graph.SetShowValueWindow(true);
  // This pointer turns null when the window is destroyed, so the test can ask about the window
  // after its deletion without touching it.
  QPointer<TCursorWindow> window = graph.CursorWindow();
  ASSERT_TRUE(window);
  ASSERT_TRUE(graph.ShowVCursors() && graph.ShowHCursors());
  const QRect place(130, 80, 450, window->height());
  window->setGeometry(place);

  // Whoever holds the table may remove it; the graph lets go of it and of its window.
  ComPtr<IHideNotify> hide = QueryAs<IHideNotify>(graph.ValueCollection());
  ASSERT_TRUE(hide);
  hide->HideNotify();
  EXPECT_FALSE(graph.ValueCollection());
  EXPECT_FALSE(graph.ShowValueWindow());
  EXPECT_FALSE(graph.Actions().acShowValueWindow->isChecked());
  EXPECT_FALSE(graph.ShowVCursors() || graph.ShowHCursors()) << "the cursors it switched on went with it";
  RunMessageLoop();
  // The graph lets go of the window at once, but the window itself is destroyed with the deferred
  // deletions, hence the message loop before this check.
  EXPECT_TRUE(window.isNull());
  graph.SetShowValueWindow(true);
  ASSERT_TRUE(graph.CursorWindow());
  EXPECT_EQ(graph.CursorWindow()->geometry().topLeft(), place.topLeft()) << "its place was remembered";
  // The floating window is closed first, so the embedded table below is a new opening and not the
  // same table moved over.
  graph.SetShowValueWindow(false);
  RunMessageLoop();

  graph.SetEmbeddedCursorView(true);
  graph.SetShowValueWindow(true);
  ASSERT_TRUE(graph.CursorView());
  hide = QueryAs<IHideNotify>(graph.ValueCollection());
  hide->HideNotify();
  EXPECT_FALSE(graph.CursorView());
  EXPECT_FALSE(graph.ShowValueWindow());
  // A table the graph no longer holds reaches it no more.
  graph.SetShowVCursors(true);
  hide->HideNotify();
  EXPECT_TRUE(graph.ShowVCursors());
}

TEST_F(ValueWindows, TheGraphsShortcutsWorkInItsValueWindowsAndItsOwnWindow) {
  TDXGraph* second = view.CreateEmptyGraph(-1);
  ASSERT_TRUE(second);
  ASSERT_TRUE(second->Add(Source(1000, 100).get(), TAlign::alLeft));
  // Shortcuts are tied to the selected graph, and the next line makes sure that they are on before
  // a key is sent.
  second->SetSelected(true);
  ASSERT_TRUE(second->ActionManager().ShortCutsEnabled());
  // "L" toggles the draw style.
  const auto PressL = [&](QWidget* target) {
    const TDrawStyle before = second->DrawStyle();
    synthetic::ShortcutKey(target, Qt::Key_L);
    return second->DrawStyle() != before;
  };
  second->SetShowValueWindow(true);
  ASSERT_TRUE(second->CursorWindow());
  EXPECT_TRUE(PressL(second->CursorWindow()));

  second->MoveToOwnForm(nullptr);
  ASSERT_TRUE(second->IsGraphOnOwnForm());
  EXPECT_TRUE(PressL(second->parentWidget()));

  ReopenAsXY(*second);
  ASSERT_TRUE(second->CursorWindowXY());
  // "L" has no use in XY graphs; "Y" switches back to Yt. A graph not selected takes no keys from
  // its windows.
  graph.SetSelected(true);
  synthetic::ShortcutKey(second->CursorWindowXY(), Qt::Key_Y);
  EXPECT_EQ(second->GraphType(), gtXY);
  second->SetSelected(true);
  synthetic::ShortcutKey(second->CursorWindowXY(), Qt::Key_Y);
  EXPECT_EQ(second->GraphType(), gtTime);
  RunMessageLoop();
  delete second->parentWidget();  // the graph's own window, and the graph with it
}

TEST_F(ValueWindows, ARenumberedGraphRenamesItsTableAndTellsItsTracesAndListeners) {
  TDXGraph* second = view.CreateEmptyGraph(-1);
  ASSERT_TRUE(second);
  TSinkLine* line = second->Add(Source(1000, 100).get(), TAlign::alLeft);
  ASSERT_TRUE(line);
  second->SetShowValueWindow(true);
  ASSERT_TRUE(second->ValueCollection());
  // Numbers count from 0 inside and are shown from 1: the second graph has number 1 and the
  // caption says 2.
  ASSERT_EQ(second->ValueCollection()->GetCaption(), UIString(KXID_GRAPH_1000DC) + " 2");
  std::vector<TDXGraphEvent> events;
  struct TLog {
    std::vector<TDXGraphEvent>* events;
    void Handle(TDXGraph*, TDXGraphEvent event) { events->push_back(event); }
  } log{&events};
  second->OnEvent().Add(&log, &TLog::Handle);
  uint32_t lineChanges = 0;
  TSourceEventsSingleSink lineEvents;
  // Gathers the bits of all notifications, since the name change may arrive among others or in a
  // separate call.
  lineEvents.OnChangedEvent = [&](void*, IInterface*, uint32_t changes) { lineChanges |= changes; };
  lineEvents.TryConnect(line);

  // Deleting the first graph moves the second from number 1 to 0. The fixture's reference to the
  // first graph is dead from here on, so the rest of the test uses the second one.
  delete &graph;
  ASSERT_EQ(second->Number(), 0);
  EXPECT_EQ(second->windowTitle(), UIString(KXID_GRAPH) + " 1");
  EXPECT_EQ(second->GetName(0, 0), UIString(KXID_GRAPH) + "1") << "the name runs text and number together";
  EXPECT_EQ(second->GetName(0, nfNoNumber), UIString(KXID_GRAPH));
  EXPECT_EQ(second->ValueCollection()->GetCaption(), UIString(KXID_GRAPH_1000DC) + " 1");
  // The table's caption is also the title of its window, so both have to change together.
  EXPECT_EQ(second->CursorWindow()->windowTitle(), UIString(KXID_GRAPH_1000DC) + " 1");
  EXPECT_TRUE(lineChanges & 0x10000000) << "the trace's name holds the graph's";
  EXPECT_EQ(std::count(events.begin(), events.end(), DXGraphEvent_NameChanged), 1);
  // The same number again changes nothing.
  second->SetNumber(0);
  // Still one event in the list, as the number it is given is the one it already has.
  EXPECT_EQ(std::count(events.begin(), events.end(), DXGraphEvent_NameChanged), 1);
  // Both listeners are locals of this test and the graph outlives them, so they are disconnected
  // before the function returns.
  lineEvents.Disconnect();
  second->OnEvent().Remove(&log, &TLog::Handle);
}
