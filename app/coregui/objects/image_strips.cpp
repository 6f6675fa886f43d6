#include "coregui/objects/image_strips.h"

#include "coregui/objects/hermite_rescale.h"
#include "coregui/objects/kx_image_list.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <stdexcept>

namespace {

QColor ButtonFace() { return QApplication::palette().color(QPalette::Button); }

// Until the art is drawn the main set's strips are made here: each icon a framed square in a
// hue of its own, on a transparent corner colour.
QImage GeneratedStrip(int nImageCount, int nHeight) {
  QImage strip(nImageCount * nHeight, nHeight, QImage::Format_RGB32);
  strip.fill(QColor(255, 0, 255));
  QPainter p(&strip);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal margin = nHeight / 8.0;
  for (int i = 0; i < nImageCount; ++i) {
    const QRectF box(i * nHeight + margin, margin, nHeight - 2 * margin, nHeight - 2 * margin);
    p.setPen(QPen(Qt::black, std::max(1.0, nHeight / 16.0)));
    p.setBrush(QColor::fromHsv((i * 37) % 360, 160, 220));
    p.drawRoundedRect(box, margin, margin);
  }
  return strip;
}

QImage ImageAt(const QImage& strip, int index, int side) { return strip.copy(index * side, 0, side, side); }

}  // namespace

const TImageListInfo& MainImageSet() {
  static const TImageListInfo info{QStringLiteral("ImgIconsPNG"), {16, 24, 32, 48, 64, 72, 96}, 456};
  return info;
}

QImage LoadImageStrip(const TImageListInfo& Info, int nHeight) {
  if (std::find(Info.narSizes.begin(), Info.narSizes.end(), nHeight) == Info.narSizes.end() ||
      Info.sName != MainImageSet().sName)
    throw std::runtime_error(QStringLiteral("Resource %1_%2 not found").arg(Info.sName).arg(nHeight).toStdString());
  return GeneratedStrip(Info.nImageCount, nHeight);
}

void LoadStaticImages(TKxImageList* List, const TImageListInfo& Info) {
  List->Clear();
  if (Info.sName.isEmpty() || Info.narSizes.empty()) return;
  const int height = List->Height();
  if (std::find(Info.narSizes.begin(), Info.narSizes.end(), height) != Info.narSizes.end()) {
    const QImage strip = LoadImageStrip(Info, height);
    const int count = strip.width() / std::max(List->Width(), 1);
    for (int i = 0; i < count; ++i) List->Add(strip.copy(i * List->Width(), 0, List->Width(), height));
    return;
  }
  const int largest = Info.narSizes.back();
  QImage strip = LoadImageStrip(Info, largest);
  // The transparent colour becomes the button face, which then masks the rescaled images.
  const QRgb transparent = strip.pixel(0, 0);
  const QRgb face = ButtonFace().rgb();
  for (int y = 0; y < strip.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(strip.scanLine(y));
    std::replace(line, line + strip.width(), transparent, face);
  }
  for (int i = 0; i < strip.width() / largest; ++i)
    List->Add(HermiteRescale(ImageAt(strip, i, largest), height, height));
}
