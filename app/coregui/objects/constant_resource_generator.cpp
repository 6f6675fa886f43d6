#include "coregui/objects/constant_resource_generator.h"

#include "coregui/objects/hermite_rescale.h"
#include "coregui/objects/image_strips.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int kStandardSizes[] = {16, 24, 32, 96};

}  // namespace

QImage TImageGeneratorConstantResource::LoadResourceImage(int, int nHeight) {
  const auto sized = [this](int size) { return FResourceName + QLatin1Char('_') + QString::number(size); };
  if (PNGResourceExists(sized(nHeight))) return LoadPNGResourceBitmap(sized(nHeight));
  const int* begin = std::begin(kStandardSizes);
  const int* end = std::end(kStandardSizes);
  const int* start = std::lower_bound(begin, end, nHeight);
  if (start == end) --start;  // larger than all: start at the largest
  for (const int* size = start; size != end; ++size)
    if (PNGResourceExists(sized(*size))) return LoadPNGResourceBitmap(sized(*size));
  for (const int* size = start; size != begin;)
    if (PNGResourceExists(sized(*--size))) return LoadPNGResourceBitmap(sized(*size));
  return LoadPNGResourceBitmap(FResourceName);
}

QImage TImageGeneratorConstantResource::GetImage(int nWidth, int nHeight) {
  QImage loaded = LoadResourceImage(nWidth, nHeight);
  if (loaded.width() == nWidth || loaded.height() == nHeight) return loaded;
  ReplaceTransparentByButtonFace(loaded);
  return HermiteRescale(loaded, nWidth, nHeight);
}
