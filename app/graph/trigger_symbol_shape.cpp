/*
 * Works out where a trigger symbol lies and draws it. TTriggerValues turns kind, levels and
 * hystereses into signed bands: S1 and S2 choose the side of the level, H1 and H2 are the signed
 * heights. SymbolAlongSpan places the symbol on the scale from the range of these bands, and
 * DrawTriggerSymbol draws its lines from them. A changed sign in TriggerKindInS1 therefore moves
 * bounds, drawing and dragging alike.
 */
#include "graph/trigger_symbol_shape.h"

#include "core/objects/numeric_helpers.h"
#include "graph/trigger_canvas.h"
#include "graph/trigger_painters.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr std::array<TColor, 4> kOverlapColors{0xFF8888, 0xFFBBBB, 0xBB6666, 0x803030};

}  // namespace

bool TriggerKindInS1(TTriggerKind kind) {
  switch (kind) {
    case tkRisingEdge:
    case tkExitWindow:
    case tkPulseNegative:
    case tkRuntPulseNegative:
    case tkRuntPulseEither:
    case tkPeriodRising: return true;
    default: return false;
  }
}

TTriggerKind MirrorTriggerKind(TTriggerKind kind) {
  static constexpr std::pair<TTriggerKind, TTriggerKind> kPairs[] = {
      {tkRisingEdge, tkFallingEdge},
      {tkInWindow, tkOutWindow},
      {tkEnterWindow, tkExitWindow},
      {tkPulsePositive, tkPulseNegative},
      {tkRuntPulsePositive, tkRuntPulseNegative},
      {tkPeriodRising, tkPeriodFalling},
  };
  // Pairs are searched from both sides, so mirroring twice gives the first kind back. tkAnyEdge
  // and tkRuntPulseEither are in no pair and come back unchanged.
  for (const auto& [a, b] : kPairs) {
    if (kind == a) return b;
    if (kind == b) return a;
  }
  return kind;
}

bool IsWindowPairKind(TTriggerKind kind) { return kind == tkEnterWindow || kind == tkExitWindow; }

double TTriggerValues::S1() const { return TriggerKindInS1(Kind) ? -1 : 1; }

// The counts match the columns that DrawTriggerSymbol uses: the pulse shape reaches x[4], the
// period shape x[6]. More than 7 would overrun its array.
int TTriggerValues::UnitCount() const {
  switch (Kind) {
    case tkPulsePositive:
    case tkPulseNegative: return 5;
    case tkPeriodRising:
    case tkPeriodFalling: return 7;
    default: return 3;
  }
}

void TTriggerValues::ShownRange(double& lo, double& hi) const {
  switch (Kind) {
    case tkInWindow:
    case tkOutWindow:
      lo = std::min(Level, Level2);
      hi = std::max(Level, Level2);
      break;
    case tkAnyEdge:
      lo = Level - Hysteresis2;
      hi = Level + H1();
      break;
    case tkEnterWindow:
    case tkExitWindow: {
      // A band may lie on either side of its level, so all four ends count. Level 0.3, Hysteresis
      // 0.05, Level2 0.8 and Hysteresis2 0.1 give 0.25 to 0.9 for tkExitWindow and 0.3 to 0.8 for
      // tkEnterWindow.
      const double ends[] = {Level, Level + H1(), Level2, Level2 + H2()};
      MinMaxOf(ends, lo, hi);
      break;
    }
    default:
      lo = std::min(Level, Level + H1());
      hi = std::max(Level, Level + H1());
      break;
  }
}

double TTriggerValues::Value(int index) const {
  switch (index) {
    case 0: return Level;
    case 1: return Hysteresis;
    case 2: return Level2;
    default: return Hysteresis2;
  }
}

void SymbolAlongSpan(const TTriggerValues& values, double p, double q, bool bInverted, int& loPix, int& hiPix) {
  double lo = 0, hi = 0;
  values.ShownRange(lo, hi);
  // With p = 400 and q = 0 a range of 0.25 to 0.9 gives 300 and 40: loPix belongs to the lower
  // value and need not be the smaller pixel.
  loPix = int(std::lrint(p + lo * (q - p)));
  hiPix = int(std::lrint(p + hi * (q - p)));
  if (bInverted) std::swap(loPix, hiPix);
}

void DrawTriggerSymbol(TCustomTriggerPainter& painter, const TTriggerValues& v, double origin, double factor,
                       bool bScreen, TShadowLines* shadowLines) {
  auto y = [&](double value) { return int(std::lrint(origin + value * factor)); };
  const int w = painter.PenWidth();
  const int n = v.UnitCount();
  std::array<int, 7> x{};
  // The last column stops one unit short of the width: 5 units, a width of 50, a pen of 2 and
  // AbsoluteLeft 0 give 1, 11, 21, 31 and 41.
  for (int i = 0; i < n; ++i)
    x[size_t(i)] = painter.AbsoluteLeft + w / 2 + int(std::lrint(double(i) / n * painter.Width));
  ITriggerCanvas& canvas = *painter.Canvas;
  const double H1 = v.H1(), H2 = v.H2();

  auto polyline = [&](std::initializer_list<std::pair<int, int>> points, bool bStart, bool bEnd) {
    auto it = points.begin();
    painter.MoveTo3d(it->first, it->second, bStart);
    for (++it; it != points.end(); ++it) painter.LineTo3d(it->first, it->second, bEnd && it + 1 == points.end());
  };
  auto step = [&](double level, double h) {
    polyline({{x[0], y(level + h)}, {x[1], y(level + h)}, {x[1], y(level)}, {x[2], y(level)}}, true, true);
  };

  if (IsWindowPairKind(v.Kind)) {
    // The dotted line joins the middles of the two bands and is drawn first, so the steps lie over
    // it. The pen has to go back to solid for them.
    canvas.Pen.Style = TCanvasPenStyle::Dotted;
    if (bScreen && shadowLines) canvas.Pen.Color = shadowLines->Colors[scNormal];
    canvas.Brush.Style = TCanvasBrushStyle::Clear;
    painter.MoveToEx(x[1], y(v.Level + H1 / 2));
    painter.LineToEx(x[1], y(v.Level2 + H2 / 2));
    canvas.Pen.Style = TCanvasPenStyle::Solid;
  }

  switch (v.Kind) {
    case tkInWindow:
    case tkOutWindow: {
      int ya = y(v.Level), yb = y(v.Level2);
      // The scale may run either way, so the ends are ordered by pixel; the triangles and the
      // inset below count on ya being the smaller.
      if (ya > yb) std::swap(ya, yb);
      canvas.Brush.Style = TCanvasBrushStyle::Solid;
      const int s = painter.Width / 2;
      if (v.Kind == tkInWindow) {
        painter.Triangle(ya, ya + s);
        painter.Triangle(yb, yb - s);
      } else {
        painter.Triangle(ya + s, ya);
        painter.Triangle(yb - s, yb);
      }
      const int inset = s - w / 2 + 1;
      painter.MoveTo3d(x[1], ya + inset, false);
      painter.LineTo3d(x[1], yb - inset, false);
      break;
    }
    case tkAnyEdge:
      polyline({{x[0], y(v.Level + H1)},
                {x[1], y(v.Level + H1)},
                {x[1], y(v.Level - v.Hysteresis2)},
                {x[0], y(v.Level - v.Hysteresis2)}},
               true, true);
      polyline({{x[1] + 1, y(v.Level)}, {x[2], y(v.Level)}}, false, true);
      break;
    case tkPulsePositive:
    case tkPulseNegative:
      polyline({{x[0], y(v.Level)},
                {x[1], y(v.Level)},
                {x[1], y(v.Level + H1)},
                {x[3], y(v.Level + H1)},
                {x[3], y(v.Level)},
                {x[4], y(v.Level)}},
               true, true);
      break;
    case tkPeriodRising:
    case tkPeriodFalling:
      polyline({{x[0], y(v.Level + H1)},
                {x[1], y(v.Level + H1)},
                {x[1], y(v.Level)},
                {x[3], y(v.Level)},
                {x[3], y(v.Level + H1)},
                {x[5], y(v.Level + H1)},
                {x[5], y(v.Level)},
                {x[6], y(v.Level)}},
               true, true);
      break;
    default: step(v.Level, H1); break;
  }

  if (IsWindowPairKind(v.Kind) || v.Kind == tkRuntPulseEither) {
    const bool overlap = bScreen && shadowLines && RangesOverlap(v.Level, v.Level + H1, v.Level2, v.Level2 + H2);
    // The colours belong to the shadow lines object, which outlives this call, so they go back to
    // the defaults right after the second step; otherwise later drawing would keep the overlap
    // colours.
    if (overlap) shadowLines->Colors = kOverlapColors;
    step(v.Level2, H2);
    if (overlap) shadowLines->Colors = TShadowLines::kDefaultColors;
  }
}
