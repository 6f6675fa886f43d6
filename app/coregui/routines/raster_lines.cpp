#include "coregui/routines/raster_lines.h"

#include "coregui/routines/canvas_drawing.h"

#include <QImage>
#include <QPainter>

#include <emmintrin.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace {

QPen RasterLinePen() { return QPen(Qt::white, 1); }

// Each line's pixels as pairs of x, y from its first, padded to its stores.
struct TRasterLineTable {
  TRasterLines::TShape Shapes[TRasterLines::kSide * TRasterLines::kSide];
  std::vector<int8_t> Pixels;
};

// Each line drawn with CanvasLine from the middle of a cell of its own, kSide pixels square, and
// read back: a row of cells for every step down.
TRasterLineTable TakeRasterLines() {
  constexpr int32_t kReach = TRasterLines::kReach, kSide = TRasterLines::kSide, kGroup = TRasterLines::kGroup;
  TRasterLineTable table;
  QImage row(kSide * kSide, kSide, QImage::Format_RGB32);
  for (int32_t dy = -kReach; dy <= kReach; ++dy) {
    row.fill(Qt::black);
    {
      QPainter painter(&row);
      painter.setPen(RasterLinePen());
      for (int32_t dx = -kReach; dx <= kReach; ++dx) {
        const QPoint from((dx + kReach) * kSide + kReach, kReach);
        CanvasLine(painter, from, from + QPoint(dx, dy));
      }
    }
    for (int32_t dx = -kReach; dx <= kReach; ++dx) {
      TRasterLines::TShape& shape = table.Shapes[(dy + kReach) * kSide + dx + kReach];
      shape.First = uint32_t(table.Pixels.size() / 2);
      std::vector<int8_t>& pixels = table.Pixels;
      for (int32_t y = 0; y < kSide; ++y) {
        const QRgb* cell = reinterpret_cast<const QRgb*>(row.constScanLine(y)) + (dx + kReach) * kSide;
        for (int32_t x = 0; x < kSide; ++x)
          if (cell[x] & RGB_MASK) pixels.insert(pixels.end(), {int8_t(x - kReach), int8_t(y - kReach)});
      }
      const size_t count = pixels.size() / 2 - shape.First;
      shape.Groups = int32_t((count + kGroup - 1) / kGroup);
      for (size_t k = count; k < size_t(shape.Groups * kGroup); ++k)
        pixels.insert(pixels.end(), {pixels[2 * shape.First], pixels[2 * shape.First + 1]});
    }
  }
  return table;
}

}  // namespace

std::optional<TRasterLines> TRasterLines::Of(QPainter& Canvas, QImage* ACoverage) {
  const std::optional<TRasterTarget> target = RasterTargetOf(Canvas);
  if (!target || target->Xor) return {};
  const QPen& pen = Canvas.pen();
  const QPen table = RasterLinePen();
  if (pen.widthF() != table.widthF() || pen.capStyle() != table.capStyle() || pen.isCosmetic() != table.isCosmetic())
    return {};
  if (ACoverage && (ACoverage->size() != target->Image->size() || ACoverage->depth() != 8)) return {};
  // Pixel indexes are 32-bit.
  if (target->Image->sizeInBytes() / 4 > std::numeric_limits<int32_t>::max()) return {};
  return TRasterLines(*target, ACoverage);
}

TRasterLines::TRasterLines(const TRasterTarget& ATarget, QImage* ACoverage) {
  static const TRasterLineTable table = TakeRasterLines();
  FShapes = table.Shapes;
  FCoverage = ACoverage != nullptr;
  QImage& pixels = FCoverage ? *ACoverage : *ATarget.Image;
  FPixels = pixels.bits();
  FStride = pixels.bytesPerLine() / (FCoverage ? 1 : qsizetype(sizeof(uint32_t)));
  FOffsets.resize(table.Pixels.size() / 2);
  for (size_t k = 0; k < FOffsets.size(); ++k)
    FOffsets[k] = int32_t(table.Pixels[2 * k + 1] * FStride + table.Pixels[2 * k]);
  FFirstGroups.assign(size_t(kSide * kSide * kGroup), 0);
  for (int32_t shape = 0; shape < kSide * kSide; ++shape)
    if (FShapes[shape].Groups > 0)
      std::copy_n(FOffsets.data() + FShapes[shape].First, kGroup, FFirstGroups.data() + shape * kGroup);
  FOriginX = ATarget.Origin.x();
  FOriginY = ATarget.Origin.y();
  FLeft = ATarget.Bounds.left() - FOriginX;
  FTop = ATarget.Bounds.top() - FOriginY;
  FWidth = uint32_t(ATarget.Bounds.width());
  FHeight = uint32_t(ATarget.Bounds.height());
  FColour = ATarget.Colour;
}

namespace {

// Unsigned a < b of each lane.
__m128i LessUnsigned(__m128i a, __m128i b) {
  const __m128i sign = _mm_set1_epi32(int32_t(0x80000000u));
  return _mm_cmplt_epi32(_mm_xor_si128(a, sign), _mm_xor_si128(b, sign));
}

// Lane-wise a * b of values below 2^31 whose product fits 32 bits.
__m128i Multiply(__m128i a, __m128i b) {
  const __m128i even = _mm_mul_epu32(a, b);
  const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
  const auto low = [](__m128i v) { return _mm_shuffle_epi32(v, _MM_SHUFFLE(0, 0, 2, 0)); };
  return _mm_unpacklo_epi32(low(even), low(odd));
}

}  // namespace

template <class TPixel>
int32_t TRasterLines::StoreLines(const uint64_t* ALines, int32_t ACount, TPixel* AImage, TPixel AValue, int32_t AStart,
                                 int32_t* AOthers) const {
  // A round of one group of stores per line, and a line with more groups is listed for the next
  // round: a loop over each line's own groups would mispredict its end at most lines. All lines
  // have one colour, so the order of their stores does not change the pixels. A line and a
  // shape are each read in one load.
  const int32_t* const offsets = FOffsets.data();
  const int32_t* const firstGroups = FFirstGroups.data();
  const auto shapeOf = [this](int32_t AShape) {
    uint64_t shape;
    std::memcpy(&shape, FShapes + AShape, sizeof shape);
    return shape;
  };
  int32_t others = 0;
  int32_t waiting[kBlock];
  int32_t more = 0;
  for (int32_t k = 0; k < ACount; ++k) {
    const uint64_t line = ALines[k];
    if (int32_t(line) < 0) {
      AOthers[others++] = AStart + k;
      continue;
    }
    const uint64_t shape = shapeOf(int32_t(line));
    const int32_t groups = int32_t(shape >> 32);
    if (groups == 0) continue;  // from a point to itself
    Store(firstGroups + kGroup * int32_t(line), 1, AImage + int32_t(line >> 32), AValue);
    waiting[more] = k;
    more += groups > 1;
  }
  for (int32_t group = 1; more > 0; ++group) {
    int32_t still = 0;
    for (int32_t n = 0; n < more; ++n) {
      const uint64_t line = ALines[waiting[n]];
      const uint64_t shape = shapeOf(int32_t(line));
      Store(offsets + uint32_t(shape) + group * kGroup, 1, AImage + int32_t(line >> 32), AValue);
      waiting[still] = waiting[n];
      still += int32_t(shape >> 32) > group + 1;
    }
    more = still;
  }
  return others;
}

int32_t TRasterLines::WritePolyline(const int32_t* AX, const int32_t* AY, int32_t ACount, int32_t* AOthers) const {
  // First the shape and the first pixel of every line, the shape -1 for the painter's lines;
  // then the stores.
  uint64_t lines[kBlock];  // the shape in the low half, the first pixel in the high one
  int32_t others = 0;
  const __m128i left = _mm_set1_epi32(FLeft), top = _mm_set1_epi32(FTop);
  const __m128i width = _mm_set1_epi32(int32_t(FWidth)), height = _mm_set1_epi32(int32_t(FHeight));
  const __m128i reach = _mm_set1_epi32(kReach), limit = _mm_set1_epi32(2 * kReach + 1);
  const __m128i originX = _mm_set1_epi32(FOriginX), originY = _mm_set1_epi32(FOriginY);
  const __m128i stride = _mm_set1_epi32(int32_t(FStride));
  const auto inside = [&](__m128i x, __m128i y) {
    return _mm_and_si128(LessUnsigned(_mm_sub_epi32(x, left), width), LessUnsigned(_mm_sub_epi32(y, top), height));
  };
  for (int32_t start = 1; start < ACount; start += kBlock) {
    const int32_t count = std::min(kBlock, ACount - start);
    const int32_t* x = AX + start;
    const int32_t* y = AY + start;
    int32_t k = 0;
    for (; k + 4 <= count; k += 4) {
      const __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + k));
      const __m128i y1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + k));
      const __m128i x0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + k - 1));
      const __m128i y0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + k - 1));
      const __m128i across = _mm_add_epi32(_mm_sub_epi32(x1, x0), reach);
      const __m128i down = _mm_add_epi32(_mm_sub_epi32(y1, y0), reach);
      const __m128i fast = _mm_and_si128(_mm_and_si128(inside(x0, y0), inside(x1, y1)),
                                         _mm_and_si128(LessUnsigned(across, limit), LessUnsigned(down, limit)));
      const __m128i shape = _mm_add_epi32(_mm_add_epi32(_mm_slli_epi32(down, 5), down), across);
      const __m128i painters = _mm_andnot_si128(fast, _mm_set1_epi32(-1));
      const __m128i shapes = _mm_or_si128(_mm_and_si128(fast, shape), painters);
      // Inside: the row and column within the image, their pixel index within 32 bits.
      const __m128i row = _mm_and_si128(fast, _mm_add_epi32(y0, originY));
      const __m128i column = _mm_and_si128(fast, _mm_add_epi32(x0, originX));
      const __m128i pixels = _mm_add_epi32(Multiply(row, stride), column);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(lines + k), _mm_unpacklo_epi32(shapes, pixels));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(lines + k + 2), _mm_unpackhi_epi32(shapes, pixels));
    }
    for (; k < count; ++k) {
      const int32_t shape = ShapeOf(x[k - 1], y[k - 1], x[k], y[k]);
      const int32_t pixel = shape < 0 ? 0 : int32_t((y[k - 1] + FOriginY) * FStride + x[k - 1] + FOriginX);
      lines[k] = uint32_t(shape) | uint64_t(uint32_t(pixel)) << 32;
    }

    others += FCoverage
                  ? StoreLines(lines, count, FPixels, kCovered, start, AOthers + others)
                  : StoreLines(lines, count, reinterpret_cast<uint32_t*>(FPixels), FColour, start, AOthers + others);
  }
  return others;
}
