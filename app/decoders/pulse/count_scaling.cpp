/*
 * Turns encoder counts into Float64 values, wrapped per revolution first and scaled afterwards,
 * and carries unit, base, flags and any declared range over to the new data.
 */
#include "decoders/pulse/count_scaling.h"

#include "arrays/kx_array.h"
#include "data/array_services.h"
#include "data/base_index.h"

#include <cmath>
#include <utility>

// Adds or removes whole revolutions in one step. With 1024 pulses, -5 becomes 1019, -1024 becomes
// 0 and 2500 becomes 2500 - 2 * 1024 = 452. The divisor must be positive.
double WrapCountPerRevolution(double v, double APulsesPerRevolution) {
  const double p = APulsesPerRevolution;
  if (v < 0) return v + std::ceil(-v / p) * p;
  if (v >= p) return v - std::floor(v / p) * p;
  return v;
}

TKXDataPtr ScaleEncoderCounts(const TKXDataPtr& ACounts, double AStepSize, double AOffset,
                              double APulsesPerRevolution) {
  const bool wrap = APulsesPerRevolution != 0, scale = !(AStepSize == 1) || !(AOffset == 0);
  if (!ACounts || (!wrap && !scale)) return ACounts;
  const ComPtr<IArrayNew> values = ArrayAsFloat64(ACounts->GetArray().get());
  if (!values) return ACounts;
  const int64_t n = data_arrays::ArrayCount(values.get());
  // The low index is kept, so each value still belongs to the same element of the base that is
  // passed on.
  const ComPtr<IArrayNew> result = TKXArray::Create(vtFloat64, data_arrays::CheckedCount(n), values->GetLow());
  if (n > 0) {
    const data_arrays::TArrayData from(values.get());
    const data_arrays::TArrayData to(result.get());
    for (int64_t i = 0; i < n; ++i) {
      double v = from.As<double>()[i];
      // Wrapping works on raw counts and so must come before scaling: with 720 pulses, step 0.5
      // and offset 10, count 730 wraps to 10 and becomes 15.
      if (APulsesPerRevolution > 0) v = WrapCountPerRevolution(v, APulsesPerRevolution);
      if (scale) v = v * AStepSize + AOffset;
      to.As<double>()[i] = v;
    }
  }
  const auto numeric = QueryAs<IKXDataNumeric>(ACounts);
  const QString unit = numeric ? numeric->GetUnit() : QString();
  // Points to whichever object is created below, for the settings common to both kinds; built
  // holds the reference.
  TKXDataNumeric* data = nullptr;
  TKXDataPtr built;
  if (const auto ranged = QueryAs<IKXDataRanged>(ACounts)) {
    // The declared range follows the values: one revolution when wrapping, then scaled.
    double low = ranged->GetMin(), high = ranged->GetMax();
    if (APulsesPerRevolution > 0) low = 0, high = APulsesPerRevolution;
    if (scale) low = low * AStepSize + AOffset, high = high * AStepSize + AOffset;
    // A negative step turns the range around: 0 to 1024 with step -1 gives 0 to -1024, stored as
    // -1024 to 0.
    if (low > high) std::swap(low, high);
    const auto r = NewData<TKXDataRanged>();
    r->SetMin(low);
    r->SetMax(high);
    data = r.get();
    built = r;
  } else {
    const auto n = NewData<TKXDataNumeric>();
    data = n.get();
    built = n;
  }
  data->SetArray(result);
  data->SetBase(ACounts->GetBase());
  data->SetFlags(ACounts->GetFlags());
  data->SetUnit(unit);
  return built;
}
