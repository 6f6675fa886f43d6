// SPDX-License-Identifier: GPL-3.0-or-later
// The graph's cursors: default places, snapping, their values and angles for the value table,
// the value window that switches them, the zero line, relative coordinates and cropping.
#include "core/resources/text_ids.h"
#include "coregui/resources/small_controls.h"
#include "core/resources/kx_strings.h"
#include "graph/base_scales.h"
#include "graph/graph_action_images.h"
#include "graph/grid.h"
#include "graph/coupled_scale.h"
#include "graph/cursor_window.h"
#include "graph/min_max_scroll_bar.h"
#include "graph/phase_cursors_settings.h"
#include "graph/scale_container.h"
#include "graph/sink_line.h"
#include "graph/tests/shown_graph_fixture.h"
#include "graph/values/value_collection.h"

#include <QCoreApplication>

#include <cmath>

namespace {

using graph_test::ShownGraph;

// A data collector that records how it was cropped.
class TCroppableSampleSource : public graph_test::TSampleSource, public virtual IDataCollectorCrop {
 public:
  using TSampleSource::TSampleSource;
  // Keeps each begin and end in call order and leaves the samples alone, so a test can check how
  // often it was cropped and in which order the two arguments came.
  void Crop(double ABegin, double AEnd) override { crops.push_back({ABegin, AEnd}); }
  std::vector<std::pair<double, double>> crops;

 protected:
  // Answers for the crop interface here and hands other ids to the base, so a query by interface
  // id reaches the recording Crop.
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == IDataCollectorCrop::IID) return Provide<IDataCollectorCrop>(this, obj);
    return TSampleSource::GetOwnInterface(iid, obj);
  }
};

// Float64 samples, read as angles.
class TAngleSource : public graph_test::TSource {
 public:
  using TSource::TSource;
  // Gives null for an empty vector. The pointer goes into the vector, so it holds only until
  // values is assigned or resized, and the size set with SetDataSize must not exceed the number of
  // values.
  void* GetDataPointer() override { return values.empty() ? nullptr : values.data(); }
  std::vector<double> values;
};

// Cursor positions here are fractions of the 10 s record: 0.25 stands for 2.5 s. Positions and
// values in the tests below convert by that factor unless a test changes the base range.
struct CursorGraph : ShownGraph {
  TSinkLine* line = nullptr;
  // A record of 0 .. 10 s with 1000 sample steps, unless a test asks for another.
  void SetUp() override {
    // The base fixture comes first because the trace is added to its graph. Adding the trace also
    // brings the bottom scale; the assert on it keeps a test from running into Base(), which
    // dereferences the scale unchecked.
    ShownGraph::SetUp();
    line = graph.Add(Source(1000, 100).get(), TAlign::alLeft);
    ASSERT_TRUE(line);
    ASSERT_TRUE(graph.BottomScales().Scales(0));
  }
  TCustomScale& Base() const { return *graph.BottomScales().Scales(0); }
  // Valid only while the vertical cursors are shown: GetVCursor returns null once they are hidden.
  double V(int i) const { return graph.GetVCursor(i)->Position(); }
  // Indexes the list without a check, so the horizontal cursors must be shown first.
  double H(int i) const { return graph.HCursors()[size_t(i)]->Position(); }
};

TEST_F(CursorGraph, PairsStartAtTheirDefaultPlacesAndComeBackWhereTheyWere) {
  graph.ScrollBar().SetMinMax(0.2, 0.6);
  graph.SetShowVCursors(true);
  // The defaults lie a quarter and three quarters into the visible window, not the record: 0.2 +
  // 0.25 x 0.4 = 0.3 and 0.2 + 0.75 x 0.4 = 0.5.
  EXPECT_DOUBLE_EQ(V(0), 0.3);
  EXPECT_DOUBLE_EQ(V(1), 0.5);
  EXPECT_EQ(graph.VCursorCount(), 2);
  EXPECT_EQ(graph.GetVCursor(2), nullptr);
  EXPECT_EQ(graph.GetVCursor(-1), nullptr);
  // Moved off its default so that showing the pair again can tell a remembered place from a fresh
  // default. The place outlasts the hiding even though no cursor can be fetched meanwhile.
  graph.GetVCursor(0)->SetPosition(0.4);
  graph.SetShowVCursors(false);
  EXPECT_EQ(graph.GetVCursor(0), nullptr);
  EXPECT_EQ(graph.VCursorCount(), 0);
  graph.SetShowVCursors(true);
  EXPECT_DOUBLE_EQ(V(0), 0.4);

  graph.SetShowHCursors(true);
  // Horizontal defaults take no notice of the scroll bar window, which is still 0.2 to 0.6 here.
  EXPECT_DOUBLE_EQ(H(0), 0.2);
  EXPECT_DOUBLE_EQ(H(1), 0.8);
  EXPECT_TRUE(graph.Actions().FAcResetCursors->isEnabled());
  graph.GetVCursor(0)->SetPosition(0.9);
  // A reset drops the remembered places and takes the defaults again, so the cursor goes from 0.9
  // back to 0.3.
  graph.Actions().FAcResetCursors->trigger();
  EXPECT_DOUBLE_EQ(V(0), 0.3);
  EXPECT_EQ(traces.last(), "Graph.Cursors.Reset");
}

TEST_F(CursorGraph, PhaseCursorsArePlacedOnlyInTimeGraphs) {
  graph.SetShowPhaseCursors(true);
  EXPECT_DOUBLE_EQ(graph.PhaseCursors()[0]->Position(), 0.2);
  EXPECT_DOUBLE_EQ(graph.PhaseCursors()[1]->Position(), 0.8);
  // Showing the phase cursors is enough to make the base scale write degrees; no angle source is
  // set here.
  EXPECT_EQ(Base().TextFormat(), tfDegrees);
  graph.PhaseCursors()[0]->SetPosition(0.5);
  graph.SetGraphType(gtFrequency);  // switches phase cursors off
  EXPECT_FALSE(graph.ShowPhaseCursors());
}

TEST_F(CursorGraph, SnappingRoundsToSampleStepsOfALinearScale) {
  // 1000 steps make a grid of 0.001, which the numbers below rest on: 0.12345 x 1000 = 123.45,
  // rounded to 123, gives 0.123.
  ASSERT_DOUBLE_EQ(dynamic_cast<TSourceScale&>(Base()).SampleStepCount(), 1000);
  graph.SetShowVCursors(true);
  graph.GetVCursor(0)->SetPosition(0.12345);
  graph.SetVCursorsAbsolute(true);
  graph.SetSnapVCursors(true);
  EXPECT_DOUBLE_EQ(V(0), 0.12345) << "absolute cursors are not snapped";
  graph.SetSnapVCursors(false);
  graph.SetVCursorsAbsolute(false);
  // Switching snapping on moves a cursor that is already shown; no SetPosition follows. It is
  // switched off and on again so that this happens after absolute mode has ended.
  graph.SetSnapVCursors(true);
  EXPECT_DOUBLE_EQ(V(0), 0.123);
  // Positions beyond the record end at its edges, so snapping can't carry a cursor outside 0 to 1.
  EXPECT_DOUBLE_EQ(graph.SnapVCursorPos(1.7), 1);
  EXPECT_DOUBLE_EQ(graph.SnapVCursorPos(-0.2), 0);
  Base().SetAxisType(atLog);
  EXPECT_DOUBLE_EQ(graph.SnapVCursorPos(0.12345), 0.12345) << "a logarithmic scale snaps nothing";
}

TEST_F(CursorGraph, VerticalCursorsGiveTheirValuesInOrder) {
  const ComPtr<TValueCollection> table(hide(ComPtr<TValueCollection>(NewObject<TValueCollection>(nullptr))));
  graph.SetValueCollection(table.get());
  graph.SetShowVCursors(true);
  // The first cursor is put right of the second, so the values come in the wrong order unless they
  // are sorted: 0.75 x 10 s = 7.5 and 0.25 x 10 s = 2.5.
  graph.GetVCursor(0)->SetPosition(0.75);
  graph.GetVCursor(1)->SetPosition(0.25);
  double lo = 0, hi = 0;
  graph.GetVCursorValues(lo, hi);
  EXPECT_DOUBLE_EQ(lo, 2.5);
  EXPECT_DOUBLE_EQ(hi, 7.5);
  // The table has followed the cursor moves, and it too gets the smaller value as its minimum.
  EXPECT_DOUBLE_EQ(table->GetMinVal(), 2.5);
  EXPECT_DOUBLE_EQ(table->GetMaxVal(), 7.5);
  // The scroll bar keeps the cursors by index and unsorted: index 1 is the second cursor, although
  // it is the left one.
  EXPECT_DOUBLE_EQ(graph.ScrollBar().GetCursorPosition(1), 0.25);
  graph.SetShowVCursors(false);
  graph.GetVCursorValues(lo, hi);
  // With no cursors the values fall back to the whole base range, so callers get a usable span
  // either way.
  EXPECT_DOUBLE_EQ(lo, 0);
  EXPECT_DOUBLE_EQ(hi, 10);
  // The graph belongs to the fixture and outlives this local table, so the link is cut before the
  // test ends.
  graph.SetValueCollection(nullptr);
}

TEST_F(CursorGraph, AbsoluteCursorsFollowTheValueWindowUnlessItsRangeIsEmpty) {
  const ComPtr<TValueCollection> table(hide(ComPtr<TValueCollection>(NewObject<TValueCollection>(nullptr))));
  graph.SetValueCollection(table.get());
  graph.SetShowVCursors(true);
  table->SetMinMaxVal(2, 4);
  // Takes the table's values back to positions on the 10 s scale: 2 / 10 = 0.2 and 4 / 10 = 0.4.
  graph.VCursorsFromValueWindow();
  EXPECT_DOUBLE_EQ(V(0), 0.2);
  EXPECT_DOUBLE_EQ(V(1), 0.4);
  Base().SetMinMaxVal(5, 5);  // ignored: the scale keeps a range
  // Turning a value into a position divides by the width of the range. A width of zero would give
  // infinity or NaN, which is what this rules out.
  EXPECT_TRUE(std::isfinite(V(0)) && std::isfinite(V(1)));
  graph.SetValueCollection(nullptr);
}

TEST_F(CursorGraph, PhaseCursorsRepeatTheirAngleRangeOnBothSides) {
  graph.SetShowPhaseCursors(true);
  graph.PhaseCursorsSettings()->SetValue1(0);
  graph.PhaseCursorsSettings()->SetValue2(360);
  // 360 degrees over a distance of 0.2 set the period. 0.3 is halfway and gives 180; 0.5 and 0.1
  // lie one period to its right and left and give the same angle.
  graph.SetPhaseCursorPositions(0.2, 0.4);
  for (double x : {0.3, 0.5, 0.1}) EXPECT_NEAR(graph.GetAngleAt(x), 180, 1e-9) << x;
  EXPECT_DOUBLE_EQ(graph.GetAngleAt(0.2), 0);
  // The second cursor gives its own value, 360, and does not wrap round to the 0 of the next
  // period.
  EXPECT_DOUBLE_EQ(graph.GetAngleAt(0.4), 360);
  graph.SetPhaseCursorPositions(0.4, 0.2);  // reversed: the angles go with their cursors
  // Now 0 degrees stand at 0.4 and 360 at 0.2, so 0.25 gives (0.4 - 0.25) / 0.2 x 360 = 270.
  EXPECT_NEAR(graph.GetAngleAt(0.25), 270, 1e-9);
  // Both cursors at one place leave a period of zero, which can't be divided by; the first angle
  // then holds everywhere.
  graph.SetPhaseCursorPositions(0.3, 0.3);
  EXPECT_DOUBLE_EQ(graph.GetAngleAt(0.7), 0) << "no period: the first angle";
  EXPECT_TRUE(Base().OnGetAngleAt()) << "the base scale asks the graph for angles";
}

TEST_F(CursorGraph, AnAngleSourceGivesItsSampleAtThePosition) {
  auto angles = hide(ComPtr<TAngleSource>(NewObject<TAngleSource>(nullptr)));
  angles->SetDataTypeSI(dtFloat64);
  angles->values = {10, 20, 30, 40};
  angles->SetDataSize(4);
  graph.SetAngleSource(angles.get());
  EXPECT_DOUBLE_EQ(graph.GetAngleAt(0), 10);
  // A position between samples gives a stored sample as it is: 20, with no interpolation between
  // neighbours.
  EXPECT_DOUBLE_EQ(graph.GetAngleAt(0.3), 20);
  EXPECT_DOUBLE_EQ(graph.GetAngleAt(1), 40) << "the end is the last sample";
  EXPECT_DOUBLE_EQ(graph.GetAngleAt(7), 40) << "beyond the end stays inside the record";
  // NaN passes no range check and has no defined conversion to an index, so it must be caught
  // before the lookup and gives 0.
  EXPECT_DOUBLE_EQ(graph.GetAngleAt(std::nan("")), 0);
  // The vector still has four values; the data size alone says that the record is empty.
  angles->SetDataSize(0);
  EXPECT_DOUBLE_EQ(graph.GetAngleAt(0.5), 0);
  graph.SetAngleSource(nullptr);
  // No phase cursors are shown here, so without the source nothing is left that could give angles
  // and the scale's callback is cleared.
  EXPECT_FALSE(Base().OnGetAngleAt());
}

TEST_F(CursorGraph, TheValueWindowSwitchesCursorsOnAndTakesThemAlong) {
  // Neither pair is shown yet, so the window switches on both and has to remember that they are
  // its own to hide again.
  graph.Actions().acShowValueWindow->trigger();
  ASSERT_TRUE(graph.ShowValueWindow());
  ASSERT_TRUE(graph.CursorWindow());
  EXPECT_TRUE(graph.ShowHCursors());
  EXPECT_TRUE(graph.ShowVCursors());
  EXPECT_TRUE(graph.Actions().acShowValueWindow->isChecked());
  EXPECT_EQ(graph.ValueCollection()->GetCaption(), UIString(KXID_GRAPH_1000DC) + " 1");
  graph.Actions().acShowValueWindow->trigger();
  // Objects given to deleteLater wait for an event loop, which a test body doesn't run. This
  // delivers their deletion now, before the checks below.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(graph.ShowValueWindow());
  EXPECT_FALSE(graph.ShowHCursors());
  EXPECT_FALSE(graph.ShowVCursors());
  EXPECT_EQ(traces, (QStringList{"Graph.ShowValueWindow = true", "Graph.ShowValueWindow = false"}));

  // Cursors the user switched stay, and the window switches nothing any more.
  graph.Actions().acShowVCursors->trigger();
  graph.SetShowValueWindow(true);
  // One pair already shown by the user is enough: the window does not even add the missing
  // horizontal pair.
  EXPECT_FALSE(graph.ShowHCursors());
  graph.SetShowValueWindow(false);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Closing the window hides only what it switched on itself, so the user's pair stays.
  EXPECT_TRUE(graph.ShowVCursors());
}

TEST_F(CursorGraph, ClosingTheWindowHidesTheCursorsItSwitchedOn) {
  graph.SetShowValueWindow(true);
  ASSERT_TRUE(graph.CursorWindow());
  // Closes the widget itself, not through the action or the setter. The graph must still hear of
  // it, or its cursors and the checked action would be left behind.
  graph.CursorWindow()->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(graph.ShowValueWindow());
  EXPECT_FALSE(graph.ShowVCursors());
  EXPECT_FALSE(graph.Actions().acShowValueWindow->isChecked());
}

TEST_F(CursorGraph, CursorCommandsTraceTheirNewState) {
  const TGraphActions& a = graph.Actions();
  // The order counts, because the traces are compared as one list below.
  for (TKXAction* action : {a.acShowHCursors, a.acShowVCursors, a.acSnapVCursors, a.acShowPhaseCursors})
    action->trigger();
  a.acShowZeroH->trigger();
  // The controls are visible at the start, so the first trigger switches them off and traces
  // false, unlike the other commands.
  a.acShowControls->trigger();
  EXPECT_EQ(traces,
            (QStringList{"Graph.Cursors.ShowH = true", "Graph.Cursors.ShowV = true", "Graph.Cursors.SnapV = true",
                         "Graph.Cursors.ShowPhase = true", "Graph.ShowZeroH = true", "Graph.ShowControls = false"}));
  EXPECT_FALSE(graph.ShowControls());
  EXPECT_FALSE(graph.ScrollBar().isVisible());
  EXPECT_FALSE(graph.LeftScales().isVisible());
}

TEST_F(CursorGraph, TheZeroLineStandsAtTheBaseAxisZero) {
  Base().SetRangeFixed(true);
  Base().SetMinMaxVal(-1, 3);
  graph.SetShowZeroH(true);
  ASSERT_TRUE(graph.ZeroCursor());
  // Zero lies a quarter into the range -1 to 3: (0 + 1) / (3 + 1) = 0.25.
  EXPECT_DOUBLE_EQ(graph.ZeroCursor()->Position(), 0.25);
  EXPECT_TRUE(graph.Actions().acShowZeroH->isChecked());
  graph.SetShowZeroH(false);
  EXPECT_FALSE(graph.ZeroCursor());
}

// Uses the plain fixture, which adds no trace, so there is no base scale to look up a zero on and
// the line falls back to position 1.
TEST_F(ShownGraph, TheZeroLineOfAGraphWithoutBaseScaleStandsAtTheEnd) {
  graph.SetShowZeroH(true);
  ASSERT_TRUE(graph.ZeroCursor());
  EXPECT_DOUBLE_EQ(graph.ZeroCursor()->Position(), 1);
}

TEST_F(CursorGraph, RelativeCoordinatesAreClampedAndScreenPointsStayInRange) {
  const TRect& r = graph.DrawRect();
  // The edges of TRect are inclusive, hence the + 1; without it the expected values below would be
  // off by a pixel's share.
  const int32_t w = r.Right - r.Left + 1, h = r.Bottom - r.Top + 1;
  graph.ScrollBar().SetMinMax(0.5, 0.75);
  double rx = 0, ry = 0;
  graph.ScreenToRel(w / 2, -50, rx, ry);
  // Screen y grows downwards while the relative y grows upwards, so a point above the plot is
  // clamped to 1 and one below it to 0.
  EXPECT_DOUBLE_EQ(ry, 1) << "above the plot";
  graph.ScreenToRel(-4 * w, h / 2, rx, ry);
  EXPECT_DOUBLE_EQ(rx, 0) << "0.5 - 4 x 0.25, clamped";
  graph.ScreenToRel(w / 2, h, rx, ry);
  // The integer half of w is kept as it was passed in, so the expected value also holds for an odd
  // width, where w / 2 drops the fraction.
  EXPECT_DOUBLE_EQ(rx, 0.5 + 0.25 * (w / 2) / double(w));
  EXPECT_DOUBLE_EQ(ry, 0);
  const TPoint p = graph.RelToScreen(0.625, 0.25, r);
  // The way back: 0.625 is 0.125 into a window 0.25 wide, so it lands at half the width. For y, 1
  // - 0.25 = 0.75 of the height is counted from the top.
  EXPECT_EQ(p.X, int32_t(std::nearbyint(0.125 * w / 0.25)));
  EXPECT_EQ(p.Y, int32_t(std::nearbyint(0.75 * h)));
  // A scroll-bar window of no width puts every point far off, on its side.
  graph.ScrollBar().SetMinMax(1, 2);  // clipped to (1, 1)
  ASSERT_EQ(graph.ScrollBar().Bounds().rLow, graph.ScrollBar().Bounds().rHigh);
  EXPECT_EQ(graph.RelToScreen(0.25, 0.5, r).X, -30000);
  EXPECT_EQ(graph.RelToScreen(1.5, 0.5, r).X, 30000);
  // NaN is neither left nor right of the window; comparisons with it are false, and it ends on the
  // right-hand side.
  EXPECT_EQ(graph.RelToScreen(std::nan(""), 0.5, r).X, 30000);
  // These edges make a plot of width and height 0. The window is still (1, 1), and 0.5 lies left
  // of it.
  const TPoint zero = graph.RelToScreen(0.5, 0.5, TRect{0, 0, -1, -1});
  EXPECT_EQ(zero.X, -30000);
}

TEST_F(ShownGraph, CroppingBetweenCursorsPassesTheSmallerValueFirst) {
  auto collector = hide(ComPtr<TCroppableSampleSource>(NewObject<TCroppableSampleSource>(nullptr)));
  collector->SetDataTypeSI(dtInt16);
  collector->SetMinMaxVal(-1, 1, true);
  collector->SetSampleFrequency(100);
  collector->samples.assign(1000, 0);
  collector->SetDataSize(1000);
  ASSERT_TRUE(graph.Add(collector.get(), TAlign::alLeft));
  graph.SetShowVCursors(true);
  // The first cursor right of the second: a crop from 8 s to 2 s would keep nothing.
  graph.GetVCursor(0)->SetPosition(0.8);
  graph.GetVCursor(1)->SetPosition(0.2);
  // Brings the enabled state of the data commands up to date with the cursors just moved; the next
  // line relies on it.
  graph.UpdateCursorDataActions();
  ASSERT_TRUE(graph.Actions().FAcCropDataCollectorBetweenCursors->isEnabled());
  graph.Actions().FAcCropDataCollectorBetweenCursors->trigger();
  ASSERT_EQ(collector->crops.size(), 1u);
  // The record lasts 1000 / 100 = 10 s, so the cursors at 0.2 and 0.8 stand at 2 s and 8 s.
  EXPECT_DOUBLE_EQ(collector->crops[0].first, 2);
  EXPECT_DOUBLE_EQ(collector->crops[0].second, 8);
  // After the crop the kept part is the whole record, so the cursors go to its ends, with the
  // first one now on the left.
  EXPECT_DOUBLE_EQ(graph.GetVCursor(0)->Position(), 0);
  EXPECT_DOUBLE_EQ(graph.GetVCursor(1)->Position(), 1);
  EXPECT_EQ(traces.last(), "Graph.CropDataCollectorBetweenCursors");

  // Without vertical cursors the command is not offered, and saving needs the data formats.
  graph.SetShowVCursors(false);
  graph.UpdateCursorDataActions();
  EXPECT_FALSE(graph.Actions().FAcCropDataCollectorBetweenCursors->isEnabled());
  EXPECT_FALSE(graph.Actions().acSaveDataBetweenVCursors->isEnabled());
}

}  // namespace
