/*
 * Picks a stored bitmap by the asked height and rescales it only if neither side matches. Before
 * rescaling, the key colour is replaced by the palette's button face, so the filter blends edges
 * into that colour.
 */
#include "coregui/objects/constant_resource_generator.h"

#include "coregui/objects/hermite_rescale.h"
#include "coregui/objects/image_strips.h"

#include <QApplication>
#include <QPalette>

#include <algorithm>
#include <iterator>

namespace {

constexpr int kStandardSizes[] = {16, 24, 32, 96};

// The key colour, the top-left pixel's, becomes the button face, which then masks the image
// after rescaling.
void PaintKeyInButtonFace(QImage& image) {
  if (image.isNull()) return;
  // RGB32 rows can be read as QRgb with alpha 0xFF, the form in which key and face are compared
  // and written.
  image = image.convertToFormat(QImage::Format_RGB32);
  const QRgb key = image.pixel(0, 0), face = QApplication::palette().color(QPalette::Button).rgb();
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    std::replace(line, line + image.width(), key, face);
  }
}

}  // namespace

QImage TImageGeneratorConstantResource::LoadResourceImage(int, int nHeight) {
  const auto sized = [this](int size) { return FResourceName + QLatin1Char('_') + QString::number(size); };
  if (PNGResourceExists(sized(nHeight))) return LoadPNGResourceBitmap(sized(nHeight));
  const int* begin = std::begin(kStandardSizes);
  const int* end = std::end(kStandardSizes);
  // First standard size not below nHeight: 20 starts at 24, tries 32 and 96, then falls back to
  // 16.
  const int* start = std::lower_bound(begin, end, nHeight);
  if (start == end) --start;  // larger than all: start at the largest
  for (const int* size = start; size != end; ++size)
    if (PNGResourceExists(sized(*size))) return LoadPNGResourceBitmap(sized(*size));
  // The decrement comes first, since the loop above has already tried start.
  for (const int* size = start; size != begin;)
    if (PNGResourceExists(sized(*--size))) return LoadPNGResourceBitmap(sized(*size));
  return LoadPNGResourceBitmap(FResourceName);
}

QImage TImageGeneratorConstantResource::GetImage(int nWidth, int nHeight) {
  QImage loaded = LoadResourceImage(nWidth, nHeight);
  // One matching side is enough to return the bitmap as stored, key colour included.
  if (loaded.width() == nWidth || loaded.height() == nHeight) return loaded;
  PaintKeyInButtonFace(loaded);
  return HermiteRescale(loaded, nWidth, nHeight);
}
