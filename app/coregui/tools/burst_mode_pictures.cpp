#include "burst_mode_pictures.h"

#include "picture_pens.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

// Every picture is drawn on a 48 × 16 grid and scaled to the strip's height. The output runs
// along the middle, with periods of 8 grid units counted from x = 0, so a waveform cut by a gate
// keeps its phase; the gate line runs along the bottom.
namespace {

const QColor kOutputBlue(30, 90, 200);
const QColor kGateGreen(30, 150, 60);
const QColor kSignalOrange(220, 120, 20);

constexpr qreal kLeft = 1, kRight = 47, kMiddle = 6.5, kSwing = 4, kPeriod = 8;

qreal SineAt(qreal x, qreal start) { return kMiddle - kSwing * std::sin(2 * std::numbers::pi * (x - start) / kPeriod); }

// The output: at rest outside [from, to], a sine inside it whose phase starts at phaseStart;
// sampled draws it as held steps, as a sample count burst plays out its samples.
void Output(QPainter& p, qreal from, qreal to, qreal phaseStart, bool sampled = false) {
  QPainterPath path(QPointF(kLeft, kMiddle));
  path.lineTo(from, kMiddle);
  const qreal step = sampled ? 3 : 0.5;
  qreal held = SineAt(from, phaseStart);
  path.lineTo(from, held);
  for (qreal x = from + step; x < to + step / 2; x += step) {
    const qreal y = SineAt(std::min(x, to), phaseStart);
    if (sampled) path.lineTo(std::min(x, to), held);
    path.lineTo(std::min(x, to), y);
    held = y;
  }
  path.lineTo(to, kMiddle);
  path.lineTo(kRight, kMiddle);
  Pen(p, kOutputBlue);
  p.drawPath(path);
}

// A line low outside [from, to] and high inside it, at the bottom or, for a second signal, at the top.
void Pulse(QPainter& p, const QColor& colour, qreal from, qreal to, bool atTop = false) {
  const qreal low = atTop ? 3 : 15, high = atTop ? 0.8 : 12.8;
  Pen(p, colour, 1.2);
  p.drawPolyline(QPolygonF({QPointF(kLeft, low), QPointF(from, low), QPointF(from, high), QPointF(to, high),
                            QPointF(to, low), QPointF(kRight, low)}));
}

}  // namespace

void DrawBurstModePicture(QPainter& p, int Index, const QRectF& Cell) {
  p.save();
  p.translate(Cell.topLeft());
  p.scale(Cell.height() / 16, Cell.height() / 16);
  switch (Index) {
    case 0:  // a count of periods
      Output(p, 12, 36, 12);
      break;
    case 1:  // continuous
      Output(p, kLeft, kRight, kLeft);
      break;
    case 2:  // gated: the output while the gate is high
      Output(p, 14, 34, 0);
      Pulse(p, kGateGreen, 14, 34);
      break;
    case 3:  // gated, the last period finished
      Output(p, 14, 40, 0);
      Pulse(p, kGateGreen, 14, 34);
      break;
    case 4:  // gated, starting at a period's start
      Output(p, 16, 34, 0);
      Pulse(p, kGateGreen, 14, 34);
      break;
    case 5:  // gated whole periods
      Output(p, 14, 38, 14);
      Pulse(p, kGateGreen, 14, 34);
      break;
    case 6:  // a gate edge starts the run
      Output(p, 10, kRight, 10);
      Pulse(p, kGateGreen, 8, 14);
      break;
    case 7:  // a gate edge starts the run, and the output signals it
      Output(p, 10, kRight, 10);
      Pulse(p, kGateGreen, 8, 14);
      Pulse(p, kSignalOrange, 10, kRight, true);
      break;
    case 8:  // a count of samples
      Output(p, 12, 36, 12, true);
      break;
    case 9:  // a count of samples, signalled on the output
      Output(p, 12, 36, 12, true);
      Pulse(p, kSignalOrange, 12, 36, true);
      break;
    default: break;
  }
  p.restore();
}
