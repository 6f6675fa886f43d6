/*
 * Turns samples into pixels with one linear equation per axis, worked out once and then applied to
 * each sample. Init checks the sources, finds the shown samples and converts the visible ends of
 * each scale into raw sample units, from which the scale and offset of each axis follow. It must
 * return true before Position or Positions is called, since neither checks the buffers or the
 * index. The scalar and the four-lane path do the same double arithmetic and rounding, so callers
 * may mix them.
 */
#include "graph/xy_mapping.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>

#include <emmintrin.h>

namespace {

constexpr double kCoordLimit = 2147483647.0;

int32_t Coordinate(double x) {
  const double r = std::nearbyint(x);
  // A NaN fails both comparisons and, like an overflow, goes to the limit of its sign.
  if (r >= -kCoordLimit && r <= kCoordLimit) return int32_t(r);
  return std::signbit(x) ? -2147483647 : 2147483647;
}

// Coordinate of both lanes: the conversion rounds as nearbyint does, in the same rounding mode.
__m128i Coordinates(__m128d x) {
  const __m128d limit = _mm_set1_pd(kCoordLimit);
  // The maximum turns a NaN into the lower limit, so NaN lanes are replaced below by the limit
  // with their own sign, as in Coordinate.
  const __m128d clamped = _mm_min_pd(_mm_max_pd(x, _mm_sub_pd(_mm_setzero_pd(), limit)), limit);
  const __m128d nan = _mm_cmpunord_pd(x, x);
  const __m128d signedLimit = _mm_or_pd(_mm_and_pd(x, _mm_set1_pd(-0.0)), limit);
  return _mm_cvtpd_epi32(_mm_or_pd(_mm_and_pd(nan, signedLimit), _mm_andnot_pd(nan, clamped)));
}

// Four samples as doubles, exactly.
template <class T>
void Quad(const T* v, __m128d& ALow, __m128d& AHigh) {
  if constexpr (std::is_same_v<T, double>) {
    ALow = _mm_loadu_pd(v);
    AHigh = _mm_loadu_pd(v + 2);
  } else if constexpr (std::is_same_v<T, float>) {
    const __m128 f = _mm_loadu_ps(v);
    ALow = _mm_cvtps_pd(f);
    AHigh = _mm_cvtps_pd(_mm_movehl_ps(f, f));
  } else {
    __m128i i;
    if constexpr (sizeof(T) == 4) {
      i = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v));
    } else {
      int64_t bytes = 0;
      // Copies just the four samples, 4 or 8 bytes, so nothing past them is read.
      std::memcpy(&bytes, v, 4 * sizeof(T));
      const __m128i raw = _mm_cvtsi64_si128(bytes);
      const __m128i words = sizeof(T) == 2 ? raw : _mm_unpacklo_epi8(raw, raw);
      // Repeating the bytes puts the value on top: 0xFE becomes 0xFEFEFEFE, and the shift by 24
      // gives -2 when signed or 254 when unsigned.
      const __m128i dwords = _mm_unpacklo_epi16(words, words);
      // Each value now fills the top of its lane: shifted down with or without its sign.
      i = std::is_signed_v<T> ? _mm_srai_epi32(dwords, 32 - 8 * int(sizeof(T)))
                              : _mm_srli_epi32(dwords, 32 - 8 * int(sizeof(T)));
    }
    // Unsigned 32-bit values are converted with the top bit flipped, then moved back up.
    const bool wide = std::is_same_v<T, uint32_t>;
    // The conversion to double takes signed values only: 3000000000 becomes 852516352 here, and
    // adding 2147483648 restores it.
    if (wide) i = _mm_xor_si128(i, _mm_set1_epi32(int32_t(0x80000000u)));
    const __m128d shift = _mm_set1_pd(wide ? 2147483648.0 : 0.0);
    ALow = _mm_add_pd(_mm_cvtepi32_pd(i), shift);
    AHigh = _mm_add_pd(_mm_cvtepi32_pd(_mm_shuffle_epi32(i, _MM_SHUFFLE(1, 0, 3, 2))), shift);
  }
}

// Sample units of a relative position within the source's value range.
template <class T>
double SampleUnits(double rel, const TSourceData& ASource) {
  // Integer samples are codes spread over the whole type: for int16_t, 0.25 gives 0.25 * 65535 -
  // 32768 = -16384.25. Floating-point samples already hold values in the source's own range.
  if constexpr (std::is_integral_v<T>) {
    const double codes = double(std::numeric_limits<std::make_unsigned_t<T>>::max());
    return rel * codes + double(std::numeric_limits<T>::min());
  } else {
    return ASource.MinVal + rel * (ASource.MaxVal - ASource.MinVal);
  }
}

// Checked before narrowing, as converting a double beyond the range of float is undefined.
bool FitsSingle(double x) { return std::isfinite(x) && std::fabs(x) <= FLT_MAX; }

// Scale and offset that take Lo to Origin and Hi to Origin + Extent; a window without width
// counts as 0.001 wide.
std::pair<float, float> MapAxis(double Lo, double Hi, double Origin, double Extent) {
  double span = Hi - Lo;
  // With Lo -100, Hi 100, Origin 10 and Extent 400 the scale is 2 and the offset 210, so -100
  // lands on 10 and 100 on 410. A zero span gives an infinity or NaN, which the test below
  // catches.
  double scale = Extent / span, offset = Origin + Extent * -Lo / span;
  if (!(FitsSingle(scale) && FitsSingle(offset))) {
    span = 0.001;
    scale = Extent / span;
    offset = Origin + Extent * -Lo / span;
  }
  return {float(scale), float(offset)};
}

// The tolerance is relative to the smaller frequency, but never below 1e-12.
bool SameFrequency(double a, double b) {
  return std::fabs(a - b) <= std::max(std::min(std::fabs(a), std::fabs(b)) * 1e-12, 1e-12);
}

}  // namespace

template <class T>
bool TXYMapping<T>::Init(const TXYTraceInput& AInput, const TRect& ARect) {
  if (AInput.SourceCount < 2 || !AInput.Sources[0] || !AInput.Sources[1]) return false;
  if (!AInput.Scales[0] || !AInput.Scales[1]) return false;
  const TSourceData& s0 = *AInput.Sources[0];
  const TSourceData& s1 = *AInput.Sources[1];
  if (!s0.pData || !s1.pData || s0.DataSize != s1.DataSize) return false;
  if (!SameFrequency(s0.SampleFrequency, s1.SampleFrequency)) return false;
  const int64_t n = s0.DataSize;
  if (n <= 0) return false;  // an empty record shows no sample
  const double top = double(n - 1);
  // Both ends are inclusive and clamped to the record: 1001 samples shown from 0.25 to 0.75 give
  // 250 to 750.
  First = int64_t(std::clamp(std::nearbyint(AInput.Record.rLow * top), 0.0, top));
  Last = int64_t(std::clamp(std::nearbyint(AInput.Record.rHigh * top), 0.0, top));
  if (!(First <= Last)) return false;

  double lo[2], hi[2];
  for (int k = 0; k < 2; ++k) {
    const TSourceData& s = *AInput.Sources[k];
    const TDrawScale& scale = *AInput.Scales[k];
    const double range = s.MaxVal - s.MinVal, span = scale.MaxVal - scale.MinVal;
    if (!(range != 0 && std::isfinite(range))) return false;
    // The visible end of the scale as a fraction of the source's range: a source of -10 to 10 on a
    // scale of -5 to 5 with bounds 0 to 1 gives 0.25 and 0.75.
    lo[k] = SampleUnits<T>((scale.MinVal - s.MinVal + scale.Bounds.rLow * span) / range, s);
    hi[k] = SampleUnits<T>((scale.MinVal - s.MinVal + scale.Bounds.rHigh * span) / range, s);
  }
  const double w = double(ARect.Right) - ARect.Left - 1, h = double(ARect.Bottom) - ARect.Top - 1;
  std::tie(ScaleX, OffsetX) = MapAxis(lo[1], hi[1], ARect.Left, w);
  // Pixel rows count downwards, so the low end goes to row Bottom - 1 and the high end to Top. The
  // sign of the scale is then flipped because the positions subtract the Y term.
  std::tie(ScaleY, OffsetY) = MapAxis(lo[0], hi[0], double(ARect.Bottom) - 1, -h);
  ScaleY = -ScaleY;

  if constexpr (std::is_integral_v<T>) {
    // The pixel grows or falls with the value, so the type's ends bound every sample's.
    Bounded = true;
    // When both ends of the type fit, Positions can skip clamping and NaN handling. Floating-point
    // types keep Bounded false.
    for (const double v : {double(std::numeric_limits<T>::min()), double(std::numeric_limits<T>::max())})
      Bounded = Bounded && std::fabs(double(OffsetX) + v * double(ScaleX)) < kCoordLimit &&
                std::fabs(double(OffsetY) - v * double(ScaleY)) < kCoordLimit;
  }
  Data[0] = static_cast<const T*>(s0.pData);
  Data[1] = static_cast<const T*>(s1.pData);
  const TSourceData* s2 = AInput.SourceCount == 3 ? AInput.Sources[2] : nullptr;
  // The source must reach index Last, because callers read it at the same indices as the axes.
  if (s2 && s2->pData && s2->DataSize > Last) Data[2] = static_cast<const T*>(s2->pData);
  return true;
}

template <class T>
TPoint TXYMapping<T>::Position(int64_t i) const {
  return {Coordinate(double(OffsetX) + double(Data[1][i]) * double(ScaleX)),
          Coordinate(double(OffsetY) - double(Data[0][i]) * double(ScaleY))};
}

template <class T>
void TXYMapping<T>::Positions(int64_t AFirst, int32_t ACount, int32_t* AX, int32_t* AY) const {
  const __m128d scaleX = _mm_set1_pd(ScaleX), offsetX = _mm_set1_pd(OffsetX);
  const __m128d scaleY = _mm_set1_pd(ScaleY), offsetY = _mm_set1_pd(OffsetY);
  const T* x = Data[1] + AFirst;
  const T* y = Data[0] + AFirst;
  const bool bounded = Bounded;
  const auto store = [bounded](int32_t* AOut, __m128d ALow, __m128d AHigh) {
    // The conversion fills only the lower half of each register, so the two halves are joined into
    // four coordinates.
    const __m128i low = bounded ? _mm_cvtpd_epi32(ALow) : Coordinates(ALow);
    const __m128i high = bounded ? _mm_cvtpd_epi32(AHigh) : Coordinates(AHigh);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(AOut), _mm_unpacklo_epi64(low, high));
  };
  int32_t k = 0;
  for (; k + 4 <= ACount; k += 4) {
    __m128d low, high;
    Quad(x + k, low, high);
    store(AX + k, _mm_add_pd(offsetX, _mm_mul_pd(low, scaleX)), _mm_add_pd(offsetX, _mm_mul_pd(high, scaleX)));
    Quad(y + k, low, high);
    store(AY + k, _mm_sub_pd(offsetY, _mm_mul_pd(low, scaleY)), _mm_sub_pd(offsetY, _mm_mul_pd(high, scaleY)));
  }
  // The last one to three samples go singly, which avoids reading or writing past ACount.
  for (; k < ACount; ++k) {
    const TPoint p = Position(AFirst + k);
    AX[k] = p.X;
    AY[k] = p.Y;
  }
}

// The members are defined in this source file, so each type that VisitXYSampleType passes on needs
// its instantiation here to link.
template class TXYMapping<int8_t>;
template class TXYMapping<int16_t>;
template class TXYMapping<int32_t>;
template class TXYMapping<uint8_t>;
template class TXYMapping<uint16_t>;
template class TXYMapping<uint32_t>;
template class TXYMapping<float>;
template class TXYMapping<double>;
