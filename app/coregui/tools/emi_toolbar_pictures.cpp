/*
 * Draws the numbered pictures of one image set as vector art on a 16-unit grid.
 * DrawEMIToolbarPicture moves and scales the painter to the cell, then picks a picture by index,
 * and the helpers draw in grid units without knowing the pixel size. Pen leaves shapes hollow and
 * Filled gives them a body, so each helper sets one of them before the shapes it affects. Later
 * shapes cover earlier ones, which makes the drawing order part of each picture.
 */
#include "emi_toolbar_pictures.h"

#include "picture_pens.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <initializer_list>

// Every picture is drawn on a 16 × 16 grid and scaled to the strip's height.
namespace {

const QColor kSpectrumBlue(30, 90, 200);
const QColor kHoldRed(210, 40, 40);
const QColor kStartGreen(30, 150, 60);
const QColor kArrowNavy(40, 60, 140);

// Sets both pen and brush, the outline being a darker shade of the fill; both stay set until the
// next Pen or Filled call.
void Filled(QPainter& p, const QColor& colour) {
  p.setPen(QPen(colour.darker(140), 0.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(colour);
}

QPolygonF Points(std::initializer_list<QPointF> points) { return QPolygonF(QList<QPointF>(points)); }

// A line spectrum with a few peaks above its noise floor.
void Spectrum(QPainter& p, const QColor& colour) {
  Pen(p, colour, 1.2);
  p.drawPolyline(
      Points({{1, 14}, {3, 12}, {4, 6}, {5, 12}, {7, 11}, {8, 3}, {9, 11}, {11, 12}, {12, 8}, {13, 13}, {15, 14}}));
}

// A smooth hump with log2(n) dots beneath: the spectrum averaged over n records.
void Averaged(QPainter& p, int dots) {
  // The two curves meet at the peak (8, 4) with level tangents, so the hump has no kink there.
  QPainterPath hump(QPointF(1, 12));
  hump.cubicTo(QPointF(5, 12), QPointF(6, 4), QPointF(8, 4));
  hump.cubicTo(QPointF(10, 4), QPointF(11, 12), QPointF(15, 12));
  Pen(p, kSpectrumBlue, 1.4);
  p.drawPath(hump);
  Filled(p, kHoldRed);
  // Dots sit 3 units apart from x = 2, so five of them end at x = 14 plus the radius 1.1, still
  // inside the grid; a sixth would not fit.
  for (int i = 0; i < dots; ++i) p.drawEllipse(QPointF(2 + 3 * i, 14.5), 1.1, 1.1);
}

void Arrow(QPainter& p, bool up) {
  Filled(p, kArrowNavy);
  // y grows downwards, so the upward arrow has its tip at 2 and its tail at 14; the downward one
  // swaps them about the shared base at 8.
  const qreal tip = up ? 2 : 14, base = up ? 8 : 8, tail = up ? 14 : 2;
  p.drawPolygon(Points({{8, tip}, {14, base}, {10.5, base}, {10.5, tail}, {5.5, tail}, {5.5, base}, {2, base}}));
}

// A frequency limit: a bar at the edge and an arrow pointing at it.
void FrequencyEdge(QPainter& p, bool low) {
  // For the low edge the bar stands at 2.5 and the arrow runs left from 14 to 5; the high edge
  // mirrors this about x = 8.
  const qreal bar = low ? 2.5 : 13.5, tip = low ? 5 : 11, tail = low ? 14 : 2, head = low ? 8 : 8;
  Pen(p, Qt::black, 1.6);
  p.drawLine(QPointF(bar, 2), QPointF(bar, 14));
  Pen(p, kArrowNavy, 1.6);
  p.drawLine(QPointF(tip, 8), QPointF(tail, 8));
  p.drawPolyline(Points({{head, 5}, {tip, 8}, {head, 11}}));
}

// A magnifier whose lens fills with the zoom: level 0 of 5 for 1×, a diamond for other ratios.
void Magnifier(QPainter& p, int level, bool other) {
  const QPointF centre(6.5, 6.5);
  const qreal r = 4.8;
  if (level > 0) {
    QPainterPath lens;
    lens.addEllipse(centre, r, r);
    // The clip must end before the rim and handle are drawn, or the lens shape would cut them off.
    p.save();
    p.setClipPath(lens);
    // The fill rises from the bottom of the lens: level 2 gives a height of 9.6 * 2 / 5 = 3.84,
    // from y = 7.46 down to 11.3, and level 5 fills it all.
    p.fillRect(QRectF(centre.x() - r, centre.y() + r - 2 * r * level / 5, 2 * r, 2 * r * level / 5),
               QColor(240, 150, 30));
    p.restore();
  }
  if (other) {
    Filled(p, QColor(240, 150, 30));
    p.drawPolygon(Points({{6.5, 4}, {9, 6.5}, {6.5, 9}, {4, 6.5}}));
  }
  Pen(p, Qt::black, 1.4);
  p.drawEllipse(centre, r, r);
  Pen(p, QColor(90, 60, 30), 2.6);
  p.drawLine(QPointF(10.2, 10.2), QPointF(14.5, 14.5));
}

void Window(QPainter& p) {
  QPainterPath bell(QPointF(1, 14));
  for (int i = 1; i <= 28; ++i) {
    // A raised cosine: w is 0 at both ends and 1 at i = 14, which puts the peak at x = 8, y = 3.
    const qreal x = 1 + i / 2.0, w = 0.5 - 0.5 * std::cos(2 * 3.14159265358979 * i / 28);
    bell.lineTo(x, 14 - 11 * w);
  }
  Pen(p, Qt::gray, 1);
  p.drawLine(QPointF(1, 14.5), QPointF(15, 14.5));
  Pen(p, QColor(130, 50, 170), 1.5);
  p.drawPath(bell);
}

void Antenna(QPainter& p) {
  Pen(p, Qt::black, 1.5);
  p.drawLine(QPointF(8, 6), QPointF(8, 15));
  p.drawPolyline(Points({{3, 1.5}, {8, 6.5}, {13, 1.5}}));
  Pen(p, kHoldRed, 1);
  // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so this arc
  // bulges left and the next one right.
  p.drawArc(QRectF(1, 5, 4, 6), 120 * 16, 120 * 16);
  p.drawArc(QRectF(11, 5, 4, 6), -60 * 16, 120 * 16);
}

void Probe(QPainter& p) {
  Pen(p, Qt::black, 1);
  p.drawLine(QPointF(12.5, 3.5), QPointF(15, 1));
  Pen(p, QColor(60, 60, 60), 3.6);
  p.drawLine(QPointF(5, 11), QPointF(11.5, 4.5));
  Pen(p, QColor(200, 160, 30), 1.3);
  p.drawLine(QPointF(4.5, 11.5), QPointF(1, 15));
}

// A radiated-emission limit: class A lies above class B.
void Limit(QPainter& p, bool classA) {
  // A smaller y is higher on the picture, so class A steps from 4 to 8 and class B from 7 to 11,
  // both at x = 7.
  const qreal high = classA ? 4 : 7, low = classA ? 8 : 11;
  Spectrum(p, QColor(150, 170, 210));
  Pen(p, classA ? kHoldRed : QColor(20, 120, 40), 1.8);
  p.drawPolyline(Points({{1, high}, {7, high}, {7, low}, {15, low}}));
}

}  // namespace

void DrawEMIToolbarPicture(QPainter& p, int Index, const QRectF& Cell) {
  // The caller uses one painter for the whole strip, so the shift, scale and render hint must not
  // carry over to the next cell.
  p.save();
  // Without blending into the corner colour, which the block masks away.
  p.setRenderHint(QPainter::Antialiasing, false);
  p.translate(Cell.topLeft());
  // Pen widths scale along with the shapes: in a 24-pixel cell a unit is 1.5 pixels and a 1.2 pen
  // draws 1.8 pixels wide.
  p.scale(Cell.width() / 16.0, Cell.height() / 16.0);
  switch (Index) {
    case 7:  // clear
      Pen(p, kHoldRed, 2.4);
      p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
      p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
      break;
    case 30: Antenna(p); break;
    case 31: Spectrum(p, kSpectrumBlue); break;
    case 41:  // maximum hold
      Spectrum(p, QColor(120, 150, 210));
      Pen(p, kHoldRed, 1.3);
      p.drawPolyline(Points({{1, 11}, {3, 9}, {4, 5}, {8, 2}, {12, 6}, {13, 10}, {15, 11}}));
      break;
    // The dot count does not follow the index order: 33, 35, 36, 32 and 34 stand for 2, 4, 8, 16
    // and 32 records.
    case 33: Averaged(p, 1); break;
    case 35: Averaged(p, 2); break;
    case 36: Averaged(p, 3); break;
    case 32: Averaged(p, 4); break;
    case 34: Averaged(p, 5); break;
    case 37: Limit(p, true); break;
    case 38: Limit(p, false); break;
    case 39: FrequencyEdge(p, false); break;
    case 40: FrequencyEdge(p, true); break;
    case 42: Probe(p); break;
    case 43: Window(p); break;
    case 87:
    case 88:
    case 89:
    case 90:
    // Indices 87 to 91 become fill levels 1 to 5.
    case 91: Magnifier(p, Index - 86, false); break;
    case 92: Magnifier(p, 0, true); break;
    case 95: Magnifier(p, 0, false); break;
    case 117: Arrow(p, false); break;
    case 118: Arrow(p, true); break;
    case 128:  // single shots
      Filled(p, kStartGreen);
      p.drawPolygon(Points({{2, 3}, {10, 8}, {2, 13}}));
      p.fillRect(QRectF(11.5, 3, 2.5, 10), Qt::black);
      break;
    case 132:  // continuous measuring
      Filled(p, kStartGreen);
      p.drawPolygon(Points({{3, 2}, {14, 8}, {3, 14}}));
      break;
    default: break;
  }
  p.restore();
}
