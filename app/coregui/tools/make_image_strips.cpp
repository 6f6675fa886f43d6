// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the static icon strips of the image sets as PNG files and the resource list that
// compiles them into the program. The art is drawn here, so the strips of every height show
// the same icons, on the magenta corner colour that masks them: in the general sets each a
// rounded square in a hue of its own carrying a mark that varies with its index; the EMI
// toolbar's and the generator's burst mode sets have pictures of their own.
//
// Usage: lumetra-make-image-strips <output folder>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <QTextStream>

#include "burst_mode_pictures.h"
#include "emi_toolbar_pictures.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

const QColor kTransparent(255, 0, 255);

// One of six marks, so neighbouring icons differ in shape as well as in hue.
void DrawMark(QPainter& p, const QRectF& box, int index) {
  const QPointF c = box.center();
  const qreal r = box.width() / 4;
  p.setBrush(Qt::white);
  switch (index % 6) {
    case 0: p.drawEllipse(c, r, r); break;
    case 1: p.drawRect(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r)); break;
    case 2:
      p.drawPolygon(
          QPolygonF({QPointF(c.x(), c.y() - r), QPointF(c.x() + r, c.y() + r), QPointF(c.x() - r, c.y() + r)}));
      break;
    case 3:
      p.drawLine(QPointF(c.x() - r, c.y()), QPointF(c.x() + r, c.y()));
      p.drawLine(QPointF(c.x(), c.y() - r), QPointF(c.x(), c.y() + r));
      break;
    case 4: {
      QPainterPath wave(QPointF(box.left(), c.y()));
      for (int i = 1; i <= 16; ++i)
        wave.lineTo(box.left() + box.width() * i / 16, c.y() - r * std::sin(i * 3.14159265 / 4));
      p.setBrush(Qt::NoBrush);
      p.drawPath(wave);
      break;
    }
    default: p.drawLine(box.topLeft() + QPointF(r, r), box.bottomRight() - QPointF(r, r)); break;
  }
}

void DrawGeneralIcon(QPainter& p, int index, const QRectF& cell) {
  const qreal margin = cell.height() / 8.0;
  const QRectF box = cell.adjusted(margin, margin, -margin, -margin);
  p.setPen(QPen(Qt::black, std::max(1.0, cell.height() / 16.0)));
  p.setBrush(QColor::fromHsv((index * 37) % 360, 160, 200));
  p.drawRoundedRect(box, margin, margin);
  DrawMark(p, box, index / 7);
}

struct TImageSet {
  const char* name;
  std::vector<int> heights;
  int imageCount;
  int widthFactor;  // image width / height
  void (*draw)(QPainter& p, int index, const QRectF& cell);
};

const TImageSet kSets[] = {
    {"ImgIconsPNG", {16, 24, 32, 48, 64, 72, 96}, 456, 1, DrawGeneralIcon},
    {"ImgPreloadSetupPNG", {16, 24, 32, 48, 64, 96}, 1, 3, DrawGeneralIcon},
    {"ImgGeneratorModePNG", {16, 24, 32, 96}, kBurstModeImageCount, 3, DrawBurstModePicture},
    {"ImgEMIToolbarPNG", {16, 24, 32, 48}, kEMIToolbarImageCount, 1, DrawEMIToolbarPicture},
};

// The art is drawn smoothed onto transparency and then put on the key colour pixel by pixel: an
// edge pixel mostly covered keeps its own colour, the others become the key. Smoothing straight
// onto the key would mix it into the edges, which no mask removes (a magenta rim on screen).
QImage OnKeyColour(const QImage& art) {
  QImage strip(art.size(), QImage::Format_RGB32);
  for (int y = 0; y < art.height(); ++y) {
    const auto* from = reinterpret_cast<const QRgb*>(art.constScanLine(y));
    auto* to = reinterpret_cast<QRgb*>(strip.scanLine(y));
    for (int x = 0; x < art.width(); ++x)
      to[x] = qAlpha(from[x]) >= 128 ? qRgb(qRed(from[x]), qGreen(from[x]), qBlue(from[x])) : kTransparent.rgb();
  }
  return strip;
}

QImage Strip(const TImageSet& set, int height) {
  const int width = height * set.widthFactor;
  QImage art(set.imageCount * width, height, QImage::Format_ARGB32);
  art.fill(Qt::transparent);
  {
    QPainter p(&art);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < set.imageCount; ++i) set.draw(p, i, QRectF(i * width, 0, width, height));
  }
  return OnKeyColour(art);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  if (!out.exists() && !QDir().mkpath(out.path())) {
    std::fprintf(stderr, "cannot make %s\n", argv[1]);
    return 1;
  }
  QFile qrc(out.filePath(QStringLiteral("image_strips.qrc")));
  if (!qrc.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 1;
  QTextStream list(&qrc);
  list << "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/PNG\">\n";
  for (const TImageSet& set : kSets)
    for (int height : set.heights) {
      const QString name = QStringLiteral("%1_%2").arg(QLatin1String(set.name)).arg(height);
      if (!Strip(set, height).save(out.filePath(name + QStringLiteral(".png")), "PNG")) {
        std::fprintf(stderr, "cannot write %s.png\n", qPrintable(name));
        return 1;
      }
      list << "  <file alias=\"" << name << "\">" << name << ".png</file>\n";
    }
  list << "</qresource>\n</RCC>\n";
  return 0;
}
