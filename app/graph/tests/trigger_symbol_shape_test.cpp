/*
 * Checks the geometry of a trigger symbol and the rules for dragging it on plain numbers, without
 * a widget. A recording painter takes the place of a drawing one and keeps polylines, triangles
 * and dotted points for comparison. The drag tests work on level, hysteresis, second level and
 * second hysteresis, in that order: the press position selects a weight for each, and the drag
 * then writes new values through a callback.
 */
#include "graph/trigger_symbol_drag.h"
#include "graph/trigger_symbol_shape.h"

#include "graph/tests/recording_trigger_canvas.h"
#include "graph/trigger_painters.h"

#include <gtest/gtest.h>

namespace {

// Records what a symbol draws, as (across, along) points per polyline.
class TRecordingPainter : public TCustomTriggerPainter {
 public:
  TRecordingPainter(ITriggerCanvas* canvas, TShadowLines* shadow) : FShadow(shadow) { Canvas = canvas; }
  int PenWidth() const override { return 3; }
  // Starts a new polyline and notes the colour in force at this moment, because the colour array
  // can change while a symbol is being drawn. LineTo3d appends to the last polyline and so needs a
  // move before it.
  void MoveTo3d(int across, int along, bool bStart) override {
    lines.push_back({{across, along}});
    starts.push_back(bStart);
    colors.push_back(FShadow ? FShadow->Colors[0] : 0);
  }
  void LineTo3d(int across, int along, bool bEnd) override {
    lines.back().push_back({across, along});
    if (bEnd) ends.push_back(int(lines.size()) - 1);
  }
  void Triangle(int baseAlong, int tipAlong) override { triangles.push_back({baseAlong, tipAlong}); }
  void MoveToEx(int across, int along) override { dotted.push_back({across, along}); }
  void LineToEx(int across, int along) override { dotted.push_back({across, along}); }

  std::vector<std::vector<std::pair<int, int>>> lines;
  std::vector<bool> starts;
  std::vector<int> ends;
  std::vector<TColor> colors;
  std::vector<std::pair<int, int>> triangles, dotted;

 private:
  TShadowLines* FShadow;
};

struct Drawing {
  TRecordingTriggerCanvas canvas;
  TShadowLines shadow;
  TRecordingPainter painter{&canvas, &shadow};
  Drawing(int width) {
    shadow.Canvas = &canvas;
    painter.Width = width;
  }
};

}  // namespace

TEST(TriggerSymbolShape, SpanUnitsAndBandsFollowTheKind) {
  struct Case {
    TTriggerKind kind;
    double level, hyst, level2, hyst2;
    double lo, hi;
    int units;
  };
  // A rising band hangs below its level, 0.5 - 0.1 = 0.4, and a falling one stands above it. The
  // any edge joins both, 0.5 - 0.05 to 0.5 + 0.1. An enter window has its bands inside the levels,
  // so the range stays 0.3 to 0.6; an exit window has them outside, 0.3 - 0.1 to 0.6 + 0.05.
  const Case cases[] = {
      {tkRisingEdge, 0.5, 0.1, 0, 0, 0.4, 0.5, 3},       {tkFallingEdge, 0.5, 0.1, 0, 0, 0.5, 0.6, 3},
      {tkInWindow, 0.7, 0, 0.2, 0, 0.2, 0.7, 3},         {tkAnyEdge, 0.5, 0.1, 0, 0.05, 0.45, 0.6, 3},
      {tkEnterWindow, 0.3, 0.1, 0.6, 0.05, 0.3, 0.6, 3}, {tkExitWindow, 0.3, 0.1, 0.6, 0.05, 0.2, 0.65, 3},
      {tkPulsePositive, 0.5, 0.1, 0, 0, 0.5, 0.6, 5},    {tkPeriodRising, 0.5, 0.1, 0, 0, 0.4, 0.5, 7},
  };
  for (const Case& c : cases) {
    const TTriggerValues v{c.kind, c.level, c.hyst, c.level2, c.hyst2};
    double lo = 0, hi = 0;
    v.ShownRange(lo, hi);
    EXPECT_NEAR(lo, c.lo, 1e-12) << int(c.kind);
    EXPECT_NEAR(hi, c.hi, 1e-12) << int(c.kind);
    EXPECT_EQ(v.UnitCount(), c.units) << int(c.kind);
  }
}

TEST(TriggerSymbolShape, AlongSpanMapsTheBandAndSwapsWhenInverted) {
  const TTriggerValues rising{tkRisingEdge, 0.5, 0.1};
  int lo = 0, hi = 0;
  SymbolAlongSpan(rising, 400, 0, false, lo, hi);
  EXPECT_EQ(lo, 240);
  EXPECT_EQ(hi, 200);
  SymbolAlongSpan(rising, 0, 400, true, lo, hi);  // probe gain below 0: the range runs the other way
  // Unswapped, 0.4 and 0.5 would give 160 and 200; the swap keeps lo at the larger pixel, as in
  // the upright case.
  EXPECT_EQ(lo, 200);
  EXPECT_EQ(hi, 160);
}

TEST(TriggerSymbolShape, RisingEdgeIsAStepFromTheBandUpToTheLevel) {
  Drawing d(9);
  // The two numbers are the pixel of fraction 0 and a signed length, so 0.5 lies at 400 - 0.5 ×
  // 400 = 200 and 0.4 at 240.
  DrawTriggerSymbol(d.painter, {tkRisingEdge, 0.5, 0.1}, 400, -400, true, &d.shadow);
  // x[i] = 3 div 2 + Round(i / 3 × 9): 1, 4, 7.
  ASSERT_EQ(d.painter.lines.size(), 1u);
  EXPECT_EQ(d.painter.lines[0], (std::vector<std::pair<int, int>>{{1, 240}, {4, 240}, {4, 200}, {7, 200}}));
  EXPECT_TRUE(d.painter.starts[0]);
  EXPECT_EQ(d.painter.ends, std::vector<int>{0});
}

TEST(TriggerSymbolShape, WindowArrowsPointInOrOut) {
  Drawing in(9);
  DrawTriggerSymbol(in.painter, {tkInWindow, 0.75, 0, 0.25, 0}, 400, -400, true, &in.shadow);
  // The limits 0.75 and 0.25 lie at 100 and 300. Each arrow has its base on a limit and its tip 4
  // pixels inside; for the outside window base and tip change places.
  EXPECT_EQ(in.painter.triangles, (std::vector<std::pair<int, int>>{{100, 104}, {300, 296}}));
  ASSERT_EQ(in.painter.lines.size(), 1u);
  EXPECT_EQ(in.painter.lines[0], (std::vector<std::pair<int, int>>{{4, 104}, {4, 296}}));  // 4 - 1 + 1 inside each
  EXPECT_FALSE(in.painter.starts[0]);
  EXPECT_TRUE(in.painter.ends.empty());
  Drawing out(9);
  DrawTriggerSymbol(out.painter, {tkOutWindow, 0.75, 0, 0.25, 0}, 400, -400, true, &out.shadow);
  EXPECT_EQ(out.painter.triangles, (std::vector<std::pair<int, int>>{{104, 100}, {296, 300}}));
}

TEST(TriggerSymbolShape, OverlappingWindowBandsTakeTheOverlapColoursOnScreenOnly) {
  const TTriggerValues overlapping{tkExitWindow, 0.5, 0.1, 0.45, 0.1};  // 0.4..0.5 and 0.45..0.55
  Drawing screen(9);
  DrawTriggerSymbol(screen.painter, overlapping, 400, -400, true, &screen.shadow);
  // One entry per band. The second alone takes the overlap colour, and the array must be back at
  // its defaults afterwards, or the next symbol would be tinted.
  ASSERT_EQ(screen.painter.colors.size(), 2u);
  EXPECT_EQ(screen.painter.colors[0], 0xC0DCC0);
  EXPECT_EQ(screen.painter.colors[1], 0xFF8888);
  EXPECT_EQ(screen.shadow.Colors, TShadowLines::kDefaultColors);
  EXPECT_EQ(screen.painter.dotted.size(), 2u);  // the connector between the two bands
  Drawing print(9);
  DrawTriggerSymbol(print.painter, overlapping, 400, -400, false, &print.shadow);
  EXPECT_EQ(print.painter.colors[1], 0xC0DCC0);
}

TEST(TriggerSymbolDrag, HandlesChooseWhatMoves) {
  const TTriggerValues rising{tkRisingEdge, 0.5, 0.1};
  const double t = 0.01;
  // Each result weights the pointer's movement for the four values, with trailing zeros left out.
  // At 0.4 the hysteresis shrinks as the pointer rises and the level stays; at 0.5 level and
  // hysteresis grow together, which keeps 0.5 - 0.1 in place; between the handles the level alone
  // carries the band along.
  EXPECT_EQ(TriggerDragDirections(rising, 0.4, t), (std::vector<double>{0, -1}));  // hysteresis end
  EXPECT_EQ(TriggerDragDirections(rising, 0.5, t), (std::vector<double>{1, 1}));   // level, band end stays
  EXPECT_EQ(TriggerDragDirections(rising, 0.45, t), (std::vector<double>{1}));
  const TTriggerValues window{tkInWindow, 0.7, 0, 0.2, 0};
  EXPECT_EQ(TriggerDragDirections(window, 0.2, t), (std::vector<double>{0, 0, 1}));
  EXPECT_EQ(TriggerDragDirections(window, 0.5, t), (std::vector<double>{1, 0, 1}));
  const TTriggerValues enter{tkEnterWindow, 0.3, 0.1, 0.6, 0.05};  // bands 0.3..0.4 and 0.55..0.6
  EXPECT_EQ(TriggerDragDirections(enter, 0.55, t), (std::vector<double>{0, 0, 0, -1}));
  EXPECT_EQ(TriggerDragDirections(enter, 0.58, t), (std::vector<double>{0, 0, 1}));
  EXPECT_EQ(TriggerDragDirections(enter, 0.35, t), (std::vector<double>{1}));
  const TTriggerValues any{tkAnyEdge, 0.5, 0.1, 0, 0.05};
  EXPECT_EQ(TriggerDragDirections(any, 0.45, t), (std::vector<double>{0, 0, 0, -1}));
  EXPECT_TRUE(TriggerHandleAt(rising, 0.405, t));
  EXPECT_FALSE(TriggerHandleAt(rising, 0.45, t));
}

TEST(TriggerSymbolDrag, HysteresisPushedPastItsMinimumPushesTheLevelAlong) {
  const TTriggerValues rising{tkRisingEdge, 0.5, 0.1};
  TTriggerValueDrag drag;
  drag.Begin(TriggerDragDirections(rising, 0.4, 0.01), rising);
  double values[4] = {0.5, 0.1, 0, 0};
  const auto put = [&](int i, double v) { values[i] = v; };
  // Offsets count from the press, not from the last update. The hysteresis would become 0.1 - 0.15
  // = -0.05; it stops at 0.001 and the level takes the rest, 0.4 + 0.15 + 0.001 = 0.551.
  drag.Update(0.15, put);
  EXPECT_NEAR(values[1], 0.001, 1e-12);
  EXPECT_NEAR(values[0], 0.551, 1e-12);  // the band's end stays under the pointer at 0.55
  // On the way back the pushed level stays: the pointer is at 0.5, and 0.551 - 0.5 = 0.051 goes to
  // the hysteresis.
  drag.Update(0.10, put);
  EXPECT_NEAR(values[1], 0.051, 1e-12);
  EXPECT_NEAR(values[0], 0.551, 1e-12);
  drag.Restore(put);
  EXPECT_EQ(values[0], 0.5);  // also the level the hysteresis pushed
  EXPECT_EQ(values[1], 0.1);
}

TEST(TriggerSymbolDrag, RelativePositionHasATwoAndAHalfPixelTolerance) {
  double t = 0;
  // The position within the symbol is added to the symbol's own: 40 + 197 = 237, which is (237 -
  // 400) / -400 = 0.4075 of the range.
  EXPECT_DOUBLE_EQ(SymbolRelativePosition(40, 197, 400, 0, t), (40 - 203) / -400.0);
  EXPECT_DOUBLE_EQ(t, 2.5 / 400);
  // A range without length gives 1 and no tolerance instead of a division by 0.
  EXPECT_EQ(SymbolRelativePosition(40, 197, 100, 100, t), 1);
  EXPECT_EQ(t, 0);
}

TEST(TriggerSymbolShape, MirroredKindsSwapInPairs) {
  EXPECT_EQ(MirrorTriggerKind(tkRisingEdge), tkFallingEdge);
  EXPECT_EQ(MirrorTriggerKind(tkExitWindow), tkEnterWindow);
  EXPECT_EQ(MirrorTriggerKind(tkPeriodFalling), tkPeriodRising);
  EXPECT_EQ(MirrorTriggerKind(tkAnyEdge), tkAnyEdge);
  EXPECT_EQ(MirrorTriggerKind(tkPulseWidthEither), tkPulseWidthEither);
  EXPECT_EQ(MirrorTriggerKind(tkRuntPulseEither), tkRuntPulseEither);
}
