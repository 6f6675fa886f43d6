/*
 * Tests the device, pen, composition mode, transform and clip of a painter in turn; the first that
 * rules out direct stores gives none, and a painter that passes gets its target.
 */
#include "coregui/routines/raster_target.h"

#include <QImage>
#include <QPainter>
#include <QRegion>

#include <cmath>

namespace {

// 3.0 passes; 3.5 and NaN do not. The size limit keeps the later conversion to int in range.
bool Integral(qreal v) { return v == std::trunc(v) && std::abs(v) < 1 << 30; }

}  // namespace

std::optional<TRasterTarget> RasterTargetOf(QPainter& Canvas) {
  if (!Canvas.isActive() || !Canvas.device() || Canvas.device()->devType() != QInternal::Image) return {};
  auto* image = static_cast<QImage*>(Canvas.device());
  if (image->format() != QImage::Format_RGB32) return {};
  if (Canvas.testRenderHint(QPainter::Antialiasing) || Canvas.opacity() != 1.0) return {};
  const QPen& pen = Canvas.pen();
  if (pen.style() != Qt::SolidLine || pen.widthF() > 1 || pen.brush().style() != Qt::SolidPattern ||
      !pen.brush().transform().isIdentity() || pen.color().alpha() != 255)
    return {};

  TRasterTarget target;
  switch (Canvas.compositionMode()) {
    case QPainter::CompositionMode_SourceOver:
    case QPainter::CompositionMode_Source: target.Colour = pen.color().rgb(); break;
    case QPainter::RasterOp_SourceXorDestination:
      // Without its alpha the colour leaves the pixel's top byte alone: 0xFF00C040 becomes
      // 0x0000C040.
      target.Colour = pen.color().rgb() & RGB_MASK;
      target.Xor = true;
      break;
    default: return {};
  }

  const QTransform t = Canvas.combinedTransform();
  if (t.type() > QTransform::TxTranslate || !Integral(t.dx()) || !Integral(t.dy())) return {};
  target.Origin = QPoint(int(t.dx()), int(t.dy()));
  target.Bounds = image->rect();
  if (Canvas.hasClipping()) {
    const QRegion clip = Canvas.clipRegion();
    if (clip.rectCount() > 1) return {};
    // The clip comes in painter coordinates: its x of 5 under an origin of 10 is image column 15.
    target.Bounds &= clip.boundingRect().translated(target.Origin);
  }
  if (target.Bounds.isEmpty()) return {};
  target.Image = image;
  return target;
}
