// SPDX-License-Identifier: GPL-3.0-or-later
// Zooming and panning a coupled scale with the mouse, with snapping while a drag runs.

#include "graph/coupled_scale.h"

#include "graph/event_guard.h"
#include "objectmodel/routines/desktop_routines.h"
#include "objectmodel/routines/value_stepping.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QWheelEvent>

#include <cmath>

namespace {

// Turns wheel steps and drags into a new visible window, given as fractions of the value range: 0
// is MinVal and 1 is MaxVal. A press stores the position and the bounds and picks the drag state;
// later moves are measured from these stored values, not from the previous move. The two bar ends
// zoom through BarZoom and the middle pans, and both end in SetMinMax, which snaps the window
// while a drag runs. A release ends the drag and opens the menu if the pointer has not moved along
// the axis.
const TSeriesTable kNiceTable = {0.95, 1, 1.25, 1.5, 2,   2.5, 3,   3.5, 4,   4.5, 5,
                                 5.5,  6, 6.5,  7,   7.5, 8,   8.5, 9,   9.5, 10};
constexpr double kMinWidth = 1.52587890625e-05;      // 2^-16
constexpr double kHalfMinWidth = 7.62939453125e-06;  // 2^-17

// The tolerance is relative, with a floor of 1e-12 so that values near zero can still match.
bool SameValue(double a, double b) {
  return std::fabs(a - b) <= std::max(1e-12, 1e-12 * std::min(std::fabs(a), std::fabs(b)));
}

double RoundTo16th(double x) { return std::nearbyint(x * 16) / 16; }

}  // namespace

void TCoupledScale::SetMinMax(double dMin, double dMax) {
  const double span = MaxVal() - MinVal();
  // The place of the value 0 within the range: -5 to 5 gives 0.5. A zero span makes this useless,
  // but the span test below then turns snapping off.
  const double z = -MinVal() / span;
  const bool snapping = !IsCtrlDown() && (dMax - dMin >= 0.1 || (dMin <= z && dMax >= z)) && FDragState != dsNone &&
                        span > 0 && std::isfinite(span);
  if (snapping) {
    const double vspan = span * (dMax - dMin);
    // A tenth of one division, since the window is treated as eight divisions.
    const double tol = 0.0125 * vspan;
    const auto [d0, d1] = FMouseDownBounds;
    // Tells a zoom from a pan. A zoom that leaves the middle of the range at the same place in the
    // window is centred: from 0..1 to -0.5..1.5 it stays at 0.5, while a pan to 0.1..1.1 moves it
    // to 0.4.
    const bool centred = SameValue((0.5 - d0) / (d1 - d0), (0.5 - dMin) / (dMax - dMin));
    const bool moved = !centred;
    // The places of the range's two ends within the window: -0.5..1.5 gives g = 0.25 and h = 0.75.
    double g = -dMin / (dMax - dMin), h = (1 - dMin) / (dMax - dMin);
    bool snapped = false;
    if (dMax >= 1) {
      const double l = RoundTo16th(h);
      if (std::fabs(l - h) < 0.00625) {
        // In a centred zoom the other end moves the opposite way, which keeps the middle; in a pan
        // it moves along, which keeps the width. Centred, g = 0.253 and h = 0.747 become 0.25 and
        // 0.75, so the window is -0.5..1.5.
        g += centred ? -(l - h) : (l - h);
        h = l;
        snapped = true;
      }
    }
    if (!snapped && dMin <= 0) {
      const double l = RoundTo16th(g);
      if (std::fabs(l - g) < 0.00625) {
        h += centred ? -(l - g) : (l - g);
        g = l;
        snapped = true;
      }
    }
    if (snapped) {
      if (h != g) {
        dMin = -g / (h - g);
        dMax = (1 - g) / (h - g);
      }
    } else {
      double step = vspan / 8;
      double q = 1;
      if (!moved) {
        // The division is rounded and the window scaled about 0.5 to match. If a step of 1.1
        // rounds to 1, q is 1.1 and the window narrows to eight divisions of 1.
        const double n = RoundToSeries(step, kNiceTable);
        q = step / n;
        dMin = 0.5 + (dMin - 0.5) / q;
        dMax = 0.5 + (dMax - 0.5) / q;
        step = n;
      }
      if (!centred) {
        // Looks for the smallest shift that puts one of the nine division lines on a round value.
        // A line close to zero counts with a third of its distance, so zero is preferred.
        double best = std::numeric_limits<double>::max();
        for (int i = 0; i <= 8 && best != 0; ++i) {
          const double v = MinVal() + span * dMin + step * i;
          const double weight = std::fabs(v) < tol ? (0 - v) / 3 : RoundToSeries(v, kNiceTable) - v;
          if (std::fabs(weight) < std::fabs(best)) best = (std::fabs(v) < tol ? 0 : RoundToSeries(v, kNiceTable)) - v;
        }
        dMin += best / span;
        // The rounded window is applied if it agrees with the change against the current bounds:
        // narrowed by rounding and narrower than now, or neither. Otherwise the current window
        // stays.
        dMax = dMin + 8 * step / span;
      } else if ((q > 1) != (dMax - dMin < Bounds().rHigh - Bounds().rLow)) {
        return;
      }
    }
  }
  if (std::fabs(dMax - dMin) < kMinWidth) {
    const double centre = (dMin + dMax) / 2;
    dMin = centre - kHalfMinWidth;
    dMax = centre + kHalfMinWidth;
  }
  TSourceSinkScale::SetMinMax(dMin, dMax);
}

int32_t TCoupledScale::AxisLength() const {
  return (Orientation() == ooVertical ? height() : width()) - BeginSpace() - EndSpace();
}

// Counted from the bottom on a vertical axis, because widget y grows downwards while values grow
// upwards.
int32_t TCoupledScale::AxisPos(const QPoint& p) const { return Orientation() == ooVertical ? height() - p.y() : p.x(); }

bool TCoupledScale::AcrossInsideDrawArea(const QPoint& p) const {
  const TRect& a = DrawArea();
  return Orientation() == ooVertical ? p.x() >= a.Left && p.x() <= a.Right : p.y() >= a.Top && p.y() <= a.Bottom;
}

void TCoupledScale::MouseWheel(int delta, bool shift) {
  if (GetEmpty()) return;
  const int p = delta / 15;
  const int L = AxisLength();
  // An axis of one pixel has no room to scroll.
  if (L - 1 <= 0) return;
  // A delta of 120 gives p = 8, so an axis length of 201 gives f = 0.04. From 0..1, Shift zooms to
  // 0.04..0.96 and the plain wheel pans to -0.04..0.96.
  const double f = double(p) / (L - 1);
  const TBounds b = Bounds();
  const double w = b.rHigh - b.rLow;
  if (shift)
    SetMinMax(b.rLow + f * w, b.rHigh - f * w);
  else
    SetMinMax(b.rLow - f * w, b.rHigh - f * w);
}

void TCoupledScale::BarZoom(double x) {
  const auto [d0, d1] = FMouseDownBounds;
  const double w = d1 - d0;
  if (d0 > 0 && d1 < 1) {
    // The limit keeps the divisor below at 0.02 or more, so one drag widens the window at most 50
    // times.
    x = std::max(x, -0.49);
    const double f = x >= 0 ? 1 / (1 + 2 * x) : 1 / (1 - 2 * std::fabs(x));
    const double c = (d0 + d1) / 2;
    SetMinMax(c - w * f / 2, c + w * f / 2);
    return;
  }
  // Here the window reaches an end of the range, so the bar's two ends are moved by x instead.
  // From 0..1, x = 0.25 gives a = -0.25 and b = 1.25, hence a window of about 0.167..0.833.
  double a = -d0 / w - x, b = (1 - d0) / w + x;
  const int L = std::max(AxisLength(), 1);
  const QFontMetrics metrics = fontMetrics();
  const double s = (Orientation() == ooVertical ? metrics.height() + 3 : MaxLabelWidth(metrics) + 4) / double(L);
  // The bar keeps at least the room of one label, which also keeps the divisor b - a above zero.
  if (b - a < s) {
    const double m = (a + b) / 2;
    a = m - s / 2;
    b = m + s / 2;
  }
  SetMinMax(-a / (b - a), (1 - a) / (b - a));
}

void TCoupledScale::mousePressEvent(QMouseEvent* event) {
  TSourceSinkScale::mousePressEvent(event);
  ReportExceptions([&] {
    if (GetEmpty()) return;
    setFocus();
    if (event->button() != Qt::LeftButton) return;
    FMouseClickLeft = true;
    const QPoint p = event->position().toPoint();
    if (!AcrossInsideDrawArea(p)) return;
    const int32_t pos = AxisPos(p);
    if (pos > FBarBegin.Min && pos < FBarBegin.Max)
      FDragState = dsBegin;
    else if (pos > FBarEnd.Min && pos < FBarEnd.Max)
      FDragState = dsEnd;
    else if (pos > FBarBegin.Max && pos < FBarEnd.Min)
      FDragState = dsMid;
    FMouseDownPos = pos;
    FMouseDownBounds = Bounds();
    FMouseOld = pos;
  });
}

void TCoupledScale::mouseMoveEvent(QMouseEvent* event) {
  ReportExceptions([&] {
    const QPoint p = event->position().toPoint();
    const int32_t pos = AxisPos(p);
    if (GetEmpty() || pos == FMouseOld) return;
    const bool vertical = Orientation() == ooVertical;
    if (FDragState == dsNone) {
      if (!AcrossInsideDrawArea(p)) {
        unsetCursor();
        return;
      }
      if ((pos > FBarBegin.Min && pos < FBarBegin.Max) || (pos >= FBarEnd.Min && pos <= FBarEnd.Max))
        setCursor(vertical ? Qt::SplitVCursor : Qt::SplitHCursor);
      else if (pos > FBarBegin.Max && pos < FBarEnd.Min)
        setCursor(vertical ? Qt::SizeVerCursor : Qt::SizeHorCursor);
      else
        unsetCursor();
    } else {
      const double x = double(pos - FMouseDownPos) / std::max(AxisLength() - 1, 1);
      if (FDragState == dsBegin) {
        BarZoom(-x);
      } else if (FDragState == dsEnd) {
        BarZoom(x);
      } else {
        const double w = FMouseDownBounds.rHigh - FMouseDownBounds.rLow;
        SetMinMax(FMouseDownBounds.rLow - x * w, FMouseDownBounds.rHigh - x * w);
      }
    }
    FMouseClickLeft = false;
    FMouseOld = pos;
    // Keep the pointer off the screen edges so the drag can go on.
    const QScreen* screen = this->screen();
    if (!screen) return;
    const QRect clip = screen->geometry();
    const QPoint global = QCursor::pos();
    if (vertical && global.y() >= clip.bottom() - 5) {
      QCursor::setPos(global.x(), global.y() - 10);
      // Matches the position to the pointer's jump, so the move event the jump causes equals
      // FMouseOld and is ignored. On a vertical axis the sign is reversed, as AxisPos counts from
      // the bottom.
      FMouseOld += 10;
    } else if (vertical && global.y() <= clip.top() + 5) {
      QCursor::setPos(global.x(), global.y() + 10);
      FMouseOld -= 10;
    } else if (!vertical && global.x() >= clip.right() - 5) {
      QCursor::setPos(global.x() - 10, global.y());
      FMouseOld -= 10;
    } else if (!vertical && global.x() <= clip.left() + 5) {
      QCursor::setPos(global.x() + 10, global.y());
      FMouseOld += 10;
    }
  });
}

void TCoupledScale::mouseReleaseEvent(QMouseEvent* event) {
  ReportExceptions([&] {
    if (GetEmpty()) return;
    FDragState = dsNone;
    if (!FMouseClickLeft) return;
    FMouseClickLeft = false;
    ShowPopup(event->globalPosition().toPoint());
  });
}

void TCoupledScale::wheelEvent(QWheelEvent* event) {
  event->accept();
  ReportExceptions([&] { MouseWheel(event->angleDelta().y(), event->modifiers() & Qt::ShiftModifier); });
}
