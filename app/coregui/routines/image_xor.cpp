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

// The coverage is read sixteen bytes at a time, and a run without a covered pixel is passed over:
// a curve covers a small part of the plot.
template <bool kXor>
bool LayCoverage(QImage& ADest, QImage& ACoverage, QRgb AColour) {
  if (ADest.format() != QImage::Format_RGB32 || ACoverage.depth() != 8 || ADest.size() != ACoverage.size())
    return false;
  constexpr uint32_t kOpaque = 0xFF000000u;
  // Exclusive or keeps the pixel opaque; a fill takes the colour opaque.
  const uint32_t colour = kXor ? AColour & RGB_MASK : AColour | kOpaque;
  const __m128i value = _mm_set1_epi32(int32_t(colour)), opaque = _mm_set1_epi32(int32_t(kOpaque));
  const __m128i zero = _mm_setzero_si128();
  const int32_t width = ADest.width();
  for (int32_t y = 0; y < ADest.height(); ++y) {
    uint8_t* covered = ACoverage.scanLine(y);
    uint32_t* to = reinterpret_cast<uint32_t*>(ADest.scanLine(y));
    int32_t x = 0;
    for (; x + 16 <= width; x += 16) {
      __m128i* at = reinterpret_cast<__m128i*>(covered + x);
      const __m128i bytes = _mm_cmpeq_epi8(_mm_loadu_si128(at), zero);
      if (_mm_movemask_epi8(bytes) == 0xFFFF) continue;
      _mm_storeu_si128(at, zero);
      const __m128i set = _mm_andnot_si128(bytes, _mm_set1_epi32(-1));
      const __m128i words[2] = {_mm_unpacklo_epi8(set, set), _mm_unpackhi_epi8(set, set)};
      for (int32_t half = 0; half < 2; ++half)
        for (int32_t quarter = 0; quarter < 2; ++quarter) {
          const __m128i mask =
              quarter ? _mm_unpackhi_epi16(words[half], words[half]) : _mm_unpacklo_epi16(words[half], words[half]);
          __m128i* pixels = reinterpret_cast<__m128i*>(to + x + 8 * half + 4 * quarter);
          const __m128i old = _mm_loadu_si128(pixels);
          const __m128i next =
              kXor ? _mm_or_si128(_mm_xor_si128(old, _mm_and_si128(mask, value)), _mm_and_si128(mask, opaque))
                   : _mm_or_si128(_mm_andnot_si128(mask, old), _mm_and_si128(mask, value));
          _mm_storeu_si128(pixels, next);
        }
    }
    for (; x < width; ++x) {
      if (!covered[x]) continue;
      covered[x] = 0;
      to[x] = kXor ? (to[x] ^ colour) | kOpaque : colour;
    }
  }
  return true;
}

}  // namespace

bool XorImageOnto(QImage& ADest, const QImage& ASource) { return XorRows<false>(ADest, ASource, nullptr); }

bool XorImageOntoAndClear(QImage& ADest, QImage& ASource) { return XorRows<true>(ADest, ASource, &ASource); }

bool XorCoverageOntoAndClear(QImage& ADest, QImage& ACoverage, QRgb AColour) {
  return LayCoverage<true>(ADest, ACoverage, AColour);
}

bool FillCoverageAndClear(QImage& ADest, QImage& ACoverage, QRgb AColour) {
  return LayCoverage<false>(ADest, ACoverage, AColour);
}
