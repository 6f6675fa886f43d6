#include "data/extreme_positions.h"

#include "arrays/kx_array.h"
#include "data/array_services.h"
#include "arrays/element_dispatch.h"

#include <cmath>
#include <limits>
#include <type_traits>

using namespace data_arrays;

namespace {

// The distance of two samples, exact: unsigned for integers, Double for floats.
template <class T>
auto Distance(T a, T b) {
  if constexpr (std::is_floating_point_v<T>) {
    return std::fabs(double(a) - double(b));
  } else {
    using U = std::make_unsigned_t<T>;
    return a > b ? U(U(a) - U(b)) : U(U(b) - U(a));
  }
}

template <class T>
using DistanceOf = decltype(Distance(T{}, T{}));

// Alternates between the maximum and the minimum phase from i = 1; a turn the data does not
// complete is not recorded, so at most n div 2 positions are written. AInverted scans the samples
// upside down (the values of a negative gain), so the phases speak of the values seen.
template <class T, class Pos>
int64_t ScanExtremes(const T* x, int64_t n, Pos low, Pos* positions, uint8_t mode, DistanceOf<T> h, bool hysteresis,
                     bool inverted) {
  int64_t written = 0;
  T r = n > 0 ? x[0] : T{};
  bool maximumPhase = true;
  for (int64_t i = 1; i < n; ++i) {
    const bool seekFall = maximumPhase != inverted;
    const bool turn = seekFall ? x[i] < x[i - 1] : x[i] > x[i - 1];
    if (!turn || (hysteresis && !(Distance(x[i], r) > h))) continue;
    r = x[i];
    if ((mode == 0) == maximumPhase) positions[written++] = Pos(low + Pos(i - 1));
    maximumPhase = !maximumPhase;
    --i;  // the other phase looks at the same i again
  }
  return written;
}

// The hysteresis for samples of type T; false when it cannot be converted.
template <class T>
bool ConvertHysteresis(double h, DistanceOf<T>& out, bool& active) {
  using D = DistanceOf<T>;
  if (std::isnan(h)) return false;
  active = h > 0;
  if (!active) return true;
  if constexpr (std::is_floating_point_v<T>) {
    if (sizeof(T) == 4 && std::fabs(h) > double(std::numeric_limits<float>::max())) return false;
    out = D(T(h));
  } else {
    const double rounded = std::nearbyint(h);
    if (rounded >= 9223372036854775808.0) return false;
    // A hysteresis beyond every distance of the type lets no turn count.
    out = rounded >= double(std::numeric_limits<D>::max()) ? std::numeric_limits<D>::max() : D(rounded);
    active = out > 0;
  }
  return true;
}

}  // namespace

TKXDataPtr FindExtremePositions(const TKXDataPtr& AData, uint8_t AMode, double AHysteresis) {
  try {
    TKXDataPtr data = AData;
    double gain = 1;
    if (const auto scaled = QueryAs<IKXDataScaled>(AData)) {
      gain = scaled->GetGain();
      data = scaled->GetPlainData();
    }
    if (!QueryAs<IKXDataNumeric>(data)) return {};
    const ComPtr<IArrayNew> array = data->GetArray();
    if (!array) return {};
    const int64_t n = ArrayCount(array.get());
    const int32_t capacity = CheckedCount(n / 2);
    const bool is32 = array->GetLow() >= std::numeric_limits<int32_t>::min() &&
                      array->GetHigh() <= std::numeric_limits<int32_t>::max();
    // The scan runs on plain samples: the hysteresis is a distance, so the gain's sign is dropped,
    // and a negative gain scans them upside down. Without gain every value is the same: no turn.
    if (gain != 0) AHysteresis /= std::fabs(gain);
    const ComPtr<IArrayNew> positions = TKXArray::Create(is32 ? vtIndex32 : vtIndex64, capacity, 0);
    int64_t written = 0;
    bool scanned = false;
    const TKXVarType type = array->GetElementType();
    if (type == vtUInt64) return {};
    DispatchNumber(type, [&]<class T>(T) {
      DistanceOf<T> h{};
      bool active = false;
      if (!ConvertHysteresis<T>(AHysteresis, h, active)) return;
      scanned = true;
      if (n < 2 || gain == 0) return;
      const TArrayData samples(array.get());
      const TArrayData out(positions.get());
      const bool inverted = gain < 0;
      if (is32)
        written = ScanExtremes(samples.As<const T>(), n, int32_t(array->GetLow()), out.As<int32_t>(), AMode, h, active,
                               inverted);
      else
        written =
            ScanExtremes(samples.As<const T>(), n, array->GetLow(), out.As<int64_t>(), AMode, h, active, inverted);
    });
    if (!scanned) return {};
    const auto result = NewData<TKXCustomData>();
    result->SetBase(data->GetBase());
    result->SetArray(positions->SliceFromTo(0, written - 1));
    return result;
  } catch (const std::exception&) {
    return {};
  }
}
