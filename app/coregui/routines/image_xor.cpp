#include "coregui/routines/image_xor.h"

#include <QImage>

#include <emmintrin.h>

#include <cstdint>

namespace {

template <bool kClear>
bool XorRows(QImage& ADest, const QImage& ASource, QImage* AClear) {
  if (ADest.format() != QImage::Format_RGB32 || ASource.format() != QImage::Format_RGB32 ||
      ADest.size() != ASource.size())
    return false;
  // Taken after the checks: writing access detaches a shared picture.
  uint32_t* const cleared = kClear ? reinterpret_cast<uint32_t*>(AClear->bits()) : nullptr;
  const int32_t width = ADest.width();
  const qsizetype stride = ASource.bytesPerLine() / qsizetype(sizeof(uint32_t));
  constexpr uint32_t kOpaque = 0xFF000000u;
  const __m128i opaque = _mm_set1_epi32(int32_t(kOpaque));
  for (int32_t y = 0; y < ADest.height(); ++y) {
    const uint32_t* from = reinterpret_cast<const uint32_t*>(ASource.constScanLine(y));
    uint32_t* to = reinterpret_cast<uint32_t*>(ADest.scanLine(y));
    uint32_t* clear = kClear ? cleared + y * stride : nullptr;
    int32_t x = 0;
    for (; x + 4 <= width; x += 4) {
      const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
      __m128i* at = reinterpret_cast<__m128i*>(to + x);
      _mm_storeu_si128(at, _mm_or_si128(_mm_xor_si128(s, _mm_loadu_si128(at)), opaque));
      if constexpr (kClear) _mm_storeu_si128(reinterpret_cast<__m128i*>(clear + x), opaque);
    }
    for (; x < width; ++x) {
      to[x] = (from[x] ^ to[x]) | kOpaque;
      if constexpr (kClear) clear[x] = kOpaque;
    }
  }
  return true;
}

}  // namespace

bool XorImageOnto(QImage& ADest, const QImage& ASource) { return XorRows<false>(ADest, ASource, nullptr); }

bool XorImageOntoAndClear(QImage& ADest, QImage& ASource) { return XorRows<true>(ADest, ASource, &ASource); }
