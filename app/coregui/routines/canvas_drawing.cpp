/*
 * Draws lines, point markers, gate shapes and arrows on a painter, and exchanges one colour for
 * another in images. CanvasLineLastPixel works out where a line stops short of its end point;
 * CanvasLine draws up to that pixel, and the crosses and arrow shafts are built on it. Cornered
 * markers and arrow heads go through DrawPolygonOutlined, which fills first and strokes
 * afterwards. A function that changes the painter's pen or brush puts it back before it returns.
 */
#include "coregui/routines/canvas_drawing.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygon>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

#include "coregui/routines/range_error.h"

namespace {

// An offset from the marker's centre in units of half its size.
struct UnitPoint {
  double x, y;
};
// count includes the repeated first point, so a triangle has 4. The star needs all 11 places;
// shorter outlines leave the rest unused.
struct SymbolOutline {
  int count;  // -1: drawn by its own rule, 0: nothing
  std::array<UnitPoint, 11> points;
};

// y grows downwards; the star and pentagon are cosines and sines of multiples of 18 degrees.
const SymbolOutline kSymbols[10] = {
    {-1, {}},
    {4, {{{0, -0.8660254}, {1, 0.8660254}, {-1, 0.8660254}, {0, -0.8660254}}}},
    {5, {{{0, -1}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}}}},
    {11,
     {{{0, -1},
       {0.224514, -0.309017},
       {0.951057, -0.309017},
       {0.363271, 0.118034},
       {0.587785, 0.809017},
       {0, 0.381966},
       {-0.587785, 0.809017},
       {-0.363271, 0.118034},
       {-0.951057, -0.309017},
       {-0.224514, -0.309017},
       {0, -1}}}},
    {6,
     {{{0, -1}, {0.951057, -0.309017}, {0.587785, 0.809017}, {-0.587785, 0.809017}, {-0.951057, -0.309017}, {0, -1}}}},
    {-1, {}},
    {4, {{{0, 0.8660254}, {-1, -0.8660254}, {1, -0.8660254}, {0, 0.8660254}}}},
    {5, {{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}}}},
    {-1, {}},
    {-1, {}},
};

int RoundHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }

int CheckedCoordinate(double v) {
  const double r = std::nearbyint(v);
  // The range is tested before the cast, which is undefined for values an int cannot hold. The
  // negated form also catches NaN, for which both comparisons are false.
  if (!(r >= std::numeric_limits<int32_t>::min() && r <= std::numeric_limits<int32_t>::max())) throw ERangeError();
  return static_cast<int>(r);
}

// The system's rectangle (right and bottom edges outside) as the painter's outline rectangle.
QRect OutlineRect(int left, int top, int right, int bottom) {
  return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// A closed polygon as the system draws it: the interior in the brush, then every edge in the
// pen, all corners included (the painter's own outline may leave a corner pixel out).
void DrawPolygonOutlined(QPainter& canvas, const QPolygon& polygon) {
  // The fill runs without a pen and before the edges, so it cannot cover them.
  if (canvas.brush().style() != Qt::NoBrush) {
    const QPen savedPen = canvas.pen();
    canvas.setPen(Qt::NoPen);
    canvas.drawPolygon(polygon);
    canvas.setPen(savedPen);
  }
  if (canvas.pen().style() == Qt::NoPen) return;
  // The modulo joins the last corner to the first. For an outline that already repeats its first
  // point, this adds only a line from that point to itself.
  for (qsizetype i = 0; i < polygon.size(); ++i) canvas.drawLine(polygon[i], polygon[(i + 1) % polygon.size()]);
}

}  // namespace

std::optional<QPoint> CanvasLineLastPixel(QPoint From, QPoint To) {
  // Ends far apart in the 32-bit plane differ by more than an int holds; the pixel found lies
  // between them, so it is an int again.
  const int64_t dx = int64_t{To.x()} - From.x(), dy = int64_t{To.y()} - From.y();
  // Besides reporting an empty line, this keeps the division below from having a zero run.
  if (dx == 0 && dy == 0) return {};
  // Moves the minor coordinate in proportion to the step along the major axis. The product is
  // formed in double because two 33-bit differences can exceed 64 bits. From (0,0) to (10,4), x
  // steps back to 9 and y becomes 9 * 4 / 10 = 3.6, rounded to 4, so the last pixel is (9,4).
  const auto along = [](int from, int64_t step, int64_t rise, int64_t run) {
    return static_cast<int>(
        from + std::llrint(static_cast<double>(step) * static_cast<double>(rise) / static_cast<double>(run)));
  };
  // One pixel back from To along the major axis.
  if (std::abs(dx) >= std::abs(dy)) {
    // Cannot overflow: From lies on the side towards which To is moved.
    const int x = To.x() - (dx > 0 ? 1 : -1);
    return QPoint(x, along(From.y(), int64_t{x} - From.x(), dy, dx));
  }
  const int y = To.y() - (dy > 0 ? 1 : -1);
  return QPoint(along(From.x(), int64_t{y} - From.y(), dx, dy), y);
}

void CanvasLine(QPainter& Canvas, QPoint From, QPoint To) {
  const std::optional<QPoint> last = CanvasLineLastPixel(From, To);
  if (!last) return;
  // From (5,5) to (6,5) only From itself is covered, so a point is drawn instead of a line without
  // length.
  if (*last == From)
    Canvas.drawPoint(From);
  else
    Canvas.drawLine(From, *last);
}

void DrawPointSymbol(const TPointSymbol& Symbol, QPainter& Canvas, QPoint Centre, int32_t Size) {
  // Keeps the index into kSymbols within its ten entries.
  if (Symbol.Kind < 0 || Symbol.Kind > 9) return;
  // Integer division: sizes 6 and 7 both give 3, and size 1 gives 0, which puts all corners on the
  // centre.
  const int half = Size / 2;
  const int x = Centre.x(), y = Centre.y();
  const QBrush savedBrush = Canvas.brush();
  Canvas.setBrush(Symbol.Filled ? QBrush(Canvas.pen().color()) : QBrush(Qt::NoBrush));
  const SymbolOutline& outline = kSymbols[Symbol.Kind];
  if (outline.count > 0) {
    QPolygon polygon;
    for (int i = 0; i < outline.count; ++i)
      polygon << QPoint(x + RoundHalfEven(outline.points[i].x * half), y + RoundHalfEven(outline.points[i].y * half));
    // The outline points close themselves, so without a brush only the outline is drawn.
    DrawPolygonOutlined(Canvas, polygon);
  } else {
    switch (Symbol.Kind) {
      case 5: Canvas.drawEllipse(OutlineRect(x - half, y - half, x + half, y + half)); break;
      case 8:
        // The extra 1 makes up for the end pixel CanvasLine omits: with half 3 the arm runs from x
        // - 3 through x + 3.
        CanvasLine(Canvas, {x - half, y - half}, {x + half + 1, y + half + 1});
        CanvasLine(Canvas, {x + half, y - half}, {x - half - 1, y + half + 1});
        break;
      case 9:
        CanvasLine(Canvas, {x, y - half}, {x, y + half + 1});
        CanvasLine(Canvas, {x - half, y}, {x + half + 1, y});
        break;
      default: break;
    }
  }
  Canvas.setBrush(savedBrush);
}

// r and b are taken from width and height because QRect::right() and bottom() are one less.
void DrawOrGate(QPainter& Canvas, const QRect& R) {
  // Integer divisions round toward zero, as the gate's points always did.
  const int l = R.left(), t = R.top(), r = R.left() + R.width(), b = R.top() + R.height();
  QPainterPath path(QPointF(l, t));
  // For l = 0, t = 0, r = 70, b = 30 the control points are (10,10) and (10,20), so the left edge
  // bows inward by 7.5 at its deepest.
  path.cubicTo((r + 6 * l) / 7, (b + 2 * t) / 3, (r + 6 * l) / 7, (t + 2 * b) / 3, l, b);
  // The lower curve runs to the output point, and the next one returns along the top with the
  // mirrored control points.
  path.cubicTo((l + r) / 2, b, (2 * r + l) / 3, b, r, (t + b) / 2);
  path.cubicTo((2 * r + l) / 3, t, (l + r) / 2, t, l, t);
  path.closeSubpath();
  Canvas.drawPath(path);
}

// The pointer is the gate's outline.
void DrawPointerShape(QPainter& Canvas, const QRect& R) { DrawOrGate(Canvas, R); }

void DrawArrowLine(QPainter& Canvas, QPoint From, QPoint To, int32_t HeadSize, bool BothEnds) {
  const double dx = To.x() - From.x(), dy = To.y() - From.y();
  double d = std::sqrt(dx * dx + dy * dy);
  if (!std::isfinite(d)) d = 30000;
  // Equal end points give no direction for a head, so nothing is drawn.
  if (!(d > 0)) return;
  const double ux = dx / d, uy = dy / d, half = HeadSize / 2.0;
  const double sx = BothEnds ? From.x() + HeadSize * ux : From.x(), sy = BothEnds ? From.y() + HeadSize * uy : From.y();
  const double ex = To.x() - HeadSize * ux, ey = To.y() - HeadSize * uy;
  const auto point = [](double px, double py) { return QPoint(CheckedCoordinate(px), CheckedCoordinate(py)); };
  // (-uy, ux) is perpendicular to the line. From (0,0) to (100,0) with HeadSize 10 the head is
  // (100,0), (90,5), (90,-5). The corners are converted before any drawing, so ERangeError leaves
  // the canvas and pen untouched.
  const QPolygon head{To, point(ex - half * uy, ey + half * ux), point(ex + half * uy, ey - half * ux)};
  QPolygon tail;
  if (BothEnds) tail = QPolygon{From, point(sx + half * uy, sy - half * ux), point(sx - half * uy, sy + half * ux)};

  // The shaft is drawn only if the heads leave room for it: with two heads of 10 the line must be
  // longer than 20.
  if ((!BothEnds && HeadSize < d) || d > 2.0 * HeadSize) CanvasLine(Canvas, point(sx, sy), point(ex, ey));
  const QPen savedPen = Canvas.pen();
  // The shaft above keeps the caller's pen style; the heads get a solid outline even with a dashed
  // pen.
  QPen solid = savedPen;
  solid.setStyle(Qt::SolidLine);
  Canvas.setPen(solid);
  DrawPolygonOutlined(Canvas, head);
  if (BothEnds) DrawPolygonOutlined(Canvas, tail);
  Canvas.setPen(savedPen);
}

void ReplaceBitmapColor(QImage& Bitmap, TColor OldColor, TColor NewColor) {
  const QRgb oldRgb = ToQColor(OldColor).rgb(), newRgb = ToQColor(NewColor).rgb();
  if (oldRgb == newRgb || Bitmap.isNull()) return;
  // The loop reads pixels as 32-bit QRgb values, so other formats are converted first. The
  // caller's image stays in the new format, even if no pixel matches.
  if (Bitmap.format() != QImage::Format_RGB32 && Bitmap.format() != QImage::Format_ARGB32)
    Bitmap.convertTo(QImage::Format_ARGB32);
  for (int y = 0; y < Bitmap.height(); ++y) {
    // scanLine detaches shared pixel data, so other copies of the image keep their colours.
    auto* line = reinterpret_cast<QRgb*>(Bitmap.scanLine(y));
    // Only fully opaque pixels can match; translucent ones of the same colour stay as they are.
    for (int x = 0; x < Bitmap.width(); ++x)
      if ((line[x] | 0xFF000000u) == oldRgb && qAlpha(line[x]) == 0xFF) line[x] = newRgb;
  }
}

void ReplaceBitmapHandleColor(QPixmap& Bitmap, TColor OldColor, TColor NewColor) {
  if (ToQColor(OldColor) == ToQColor(NewColor) || Bitmap.isNull()) return;
  // A pixmap gives no direct access to its pixels, hence the way through an image and back.
  QImage image = Bitmap.toImage();
  ReplaceBitmapColor(image, OldColor, NewColor);
  Bitmap = QPixmap::fromImage(image);
}
