#include "graph/xy_mapping.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <type_traits>
#include <utility>

namespace {

constexpr double kCoordLimit = 2147483647.0;

int32_t Coordinate(double x) {
  const double r = std::nearbyint(x);
  if (r >= -kCoordLimit && r <= kCoordLimit) return int32_t(r);
  return std::signbit(x) ? -2147483647 : 2147483647;
}

// Sample units of a relative position within the source's value range.
template <class T>
double SampleUnits(double rel, const TSourceData& ASource) {
  if constexpr (std::is_integral_v<T>) {
    const double codes = double(std::numeric_limits<std::make_unsigned_t<T>>::max());
    return rel * codes + double(std::numeric_limits<T>::min());
  } else {
    return ASource.MinVal + rel * (ASource.MaxVal - ASource.MinVal);
  }
}

bool FitsSingle(double x) { return std::isfinite(x) && std::fabs(x) <= FLT_MAX; }

// Scale and offset that take Lo to Origin and Hi to Origin + Extent; a window without width
// counts as 0.001 wide.
std::pair<float, float> MapAxis(double Lo, double Hi, double Origin, double Extent) {
  double span = Hi - Lo;
  double scale = Extent / span, offset = Origin + Extent * -Lo / span;
  if (!(FitsSingle(scale) && FitsSingle(offset))) {
    span = 0.001;
    scale = Extent / span;
    offset = Origin + Extent * -Lo / span;
  }
  return {float(scale), float(offset)};
}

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
  First = int64_t(std::clamp(std::nearbyint(AInput.Record.rLow * top), 0.0, top));
  Last = int64_t(std::clamp(std::nearbyint(AInput.Record.rHigh * top), 0.0, top));
  if (!(First <= Last)) return false;

  double lo[2], hi[2];
  for (int k = 0; k < 2; ++k) {
    const TSourceData& s = *AInput.Sources[k];
    const TDrawScale& scale = *AInput.Scales[k];
    const double range = s.MaxVal - s.MinVal, span = scale.MaxVal - scale.MinVal;
    if (!(range != 0 && std::isfinite(range))) return false;
    lo[k] = SampleUnits<T>((scale.MinVal - s.MinVal + scale.Bounds.rLow * span) / range, s);
    hi[k] = SampleUnits<T>((scale.MinVal - s.MinVal + scale.Bounds.rHigh * span) / range, s);
  }
  const double w = double(ARect.Right) - ARect.Left - 1, h = double(ARect.Bottom) - ARect.Top - 1;
  std::tie(ScaleX, OffsetX) = MapAxis(lo[1], hi[1], ARect.Left, w);
  std::tie(ScaleY, OffsetY) = MapAxis(lo[0], hi[0], double(ARect.Bottom) - 1, -h);
  ScaleY = -ScaleY;

  Data[0] = static_cast<const T*>(s0.pData);
  Data[1] = static_cast<const T*>(s1.pData);
  const TSourceData* s2 = AInput.SourceCount == 3 ? AInput.Sources[2] : nullptr;
  if (s2 && s2->pData && s2->DataSize > Last) Data[2] = static_cast<const T*>(s2->pData);
  return true;
}

template <class T>
TPoint TXYMapping<T>::Position(int64_t i) const {
  return {Coordinate(double(OffsetX) + double(Data[1][i]) * double(ScaleX)),
          Coordinate(double(OffsetY) - double(Data[0][i]) * double(ScaleY))};
}

template class TXYMapping<int8_t>;
template class TXYMapping<int16_t>;
template class TXYMapping<int32_t>;
template class TXYMapping<uint8_t>;
template class TXYMapping<uint16_t>;
template class TXYMapping<uint32_t>;
template class TXYMapping<float>;
template class TXYMapping<double>;
