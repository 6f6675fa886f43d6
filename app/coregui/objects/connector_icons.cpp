#include "coregui/objects/connector_icons.h"

#include <QPainter>

namespace {

// A socket: a ring in the channel's colour around a dark hole.
void DrawSocket(QPainter& p, const QRectF& r, const QColor& color) {
  p.setPen(QPen(Qt::black, r.width() / 16));
  p.setBrush(color);
  p.drawEllipse(r);
  const QRectF hole = r.adjusted(r.width() * 0.3, r.height() * 0.3, -r.width() * 0.3, -r.height() * 0.3);
  p.setBrush(Qt::black);
  p.drawEllipse(hole);
}

}  // namespace

QString TImageGeneratorConnector::GetID() const {
  const char* name = FIcon == TConnectorIcon::BNC ? "EMF_CONNECTORS_BNC" : "EMF_CONNECTORS_DUALBANANA";
  return QStringLiteral("%1#%2").arg(QLatin1String(name)).arg(uint32_t(FColor) & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

QImage TImageGeneratorConnector::GetImage(int nWidth, int nHeight) {
  QImage image(qMax(nWidth, 1), qMax(nHeight, 1), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor color = ToQColor(FColor);
  const qreal w = image.width(), h = image.height();
  if (FIcon == TConnectorIcon::BNC) {
    const qreal side = qMin(w, h) * 0.9;
    DrawSocket(p, QRectF((w - side) / 2, (h - side) / 2, side, side), color);
  } else {
    const qreal side = qMin(w / 2, h) * 0.8;
    DrawSocket(p, QRectF(w / 4 - side / 2, (h - side) / 2, side, side), color);
    DrawSocket(p, QRectF(3 * w / 4 - side / 2, (h - side) / 2, side, side), color);
  }
  return image;
}
