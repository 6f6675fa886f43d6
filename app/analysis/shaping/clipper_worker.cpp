#include "analysis/shaping/clipper_worker.h"

#include "arrays/array_routines.h"
#include "arrays/element_types.h"
#include "arrays/kx_array.h"
#include "data/data_queries.h"
#include "data/empty_data.h"
#include "data/kx_data.h"

#include <cmath>
#include <limits>

namespace {

constexpr double kWholeCodeTolerance = 1e-12;

template <class T>
void ClipRaw(const T* x, T* y, int64_t n, T low, T high) {
  for (int64_t i = 0; i < n; ++i) y[i] = x[i] > high ? high : x[i] < low ? low : x[i];
}

template <class T, class Out>
void ClipScaled(const T* x, Out* y, int64_t n, double gain, double offset, double low, double high) {
  for (int64_t i = 0; i < n; ++i) {
    const double e = double(x[i]) * gain + offset;
    y[i] = Out(e > high ? high : e < low ? low : e);
  }
}

// The raw bounds of an integer type: a bound that is not needed keeps the type's own limit.
// Extended precision holds every limit of the 64-bit types exactly.
struct TRawBounds {
  long double low, high;
  bool whole = true;
};

template <class T>
void RunClipKernel(const void* x, void* y, int64_t n, TKXVarType outType, bool scaled, const TRawBounds& raw,
                   double gain, double offset, double clipMin, double clipMax) {
  const auto* in = static_cast<const T*>(x);
  if (!scaled) {
    if constexpr (std::is_integral_v<T>) ClipRaw(in, static_cast<T*>(y), n, T(raw.low), T(raw.high));
  } else if (outType == vtFloat32) {
    ClipScaled(in, static_cast<float*>(y), n, gain, offset, clipMin, clipMax);
  } else {
    ClipScaled(in, static_cast<double*>(y), n, gain, offset, clipMin, clipMax);
  }
}

template <class T>
TRawBounds RawBoundsOf(bool lowActive, double lowCode, bool highActive, double highCode) {
  constexpr long double lowest = std::numeric_limits<T>::lowest(), highest = std::numeric_limits<T>::max();
  TRawBounds raw{lowest, highest};
  const auto whole = [&](double r, long double& bound) {
    const double rounded = std::round(r);
    if (std::fabs(r - rounded) <= kWholeCodeTolerance && rounded >= lowest && rounded <= highest)
      bound = rounded;
    else
      raw.whole = false;
  };
  if (lowActive) whole(lowCode, raw.low);
  if (highActive) whole(highCode, raw.high);
  return raw;
}

// Dispatches F on the element type; false for a type without a kernel.
template <class F>
bool ForClipType(TKXVarType type, F&& f) {
  switch (type) {
    case vtInt8: f(int8_t{}); return true;
    case vtInt16: f(int16_t{}); return true;
    case vtInt32: f(int32_t{}); return true;
    case vtInt64: f(int64_t{}); return true;
    case vtUInt8: f(uint8_t{}); return true;
    case vtUInt16: f(uint16_t{}); return true;
    case vtUInt32: f(uint32_t{}); return true;
    case vtFloat32: f(float{}); return true;
    case vtFloat64: f(double{}); return true;
    default: return false;
  }
}

}  // namespace

const TPublishedClass* TWorkerClipper::PublishedClass() const {
  static const TPublishedClass cls = [this] {
    using T = TWorkerClipper;
    TPublishedClass c(QStringLiteral("TWorkerClipper"));
    c.Publish<T>()
        .Property("ClipMin", [](const T& s) { return s.FClipMin; }, [](T& s, double v) { s.SetClipMin(v); })
        .Property("ClipMax", [](const T& s) { return s.FClipMax; }, [](T& s, double v) { s.SetClipMax(v); });
    return c;
  }();
  return &cls;
}

TKXDataPtr TWorkerClipper::Perform(const TKXDataPtr& AInput, double dMin, double dMax) {
  const ComPtr<TWorkerClipper> worker(NewData<TWorkerClipper>());
  worker->SetClipMin(dMin);
  worker->SetClipMax(dMax);
  return worker->Process(AInput);
}

TKXDataPtr TWorkerClipper::GetEmptyResult() { return CreateEmptyNumeric(QStringLiteral("?")); }

void TWorkerClipper::DoProcess() {
  const TKXDataPtr input = GetInput(0);
  ComPtr<IKXDataScaled> scaling;
  const TKXDataPtr plain = input ? GetPlainData(input, scaling) : nullptr;
  const double gain = scaling ? scaling->GetGain() : 1, offset = scaling ? scaling->GetOffset() : 0;
  const auto numeric = QueryAs<IKXDataNumeric>(plain);
  const ComPtr<IArrayNew> samples = plain ? plain->GetArray() : nullptr;
  if (!numeric || !samples) return;
  const TKXVarType type = samples->GetElementType();
  const int64_t n = samples->GetLength();
  double lo = 0, hi = 0;
  ArrayMinMaxFloat(samples.get(), lo, hi);
  // With a negative gain the raw maximum gives the scaled minimum; the physical values are
  // limited to [ClipMin, ClipMax] as with a positive one.
  const double scaledLo = std::min(lo * gain + offset, hi * gain + offset);
  const double scaledHi = std::max(lo * gain + offset, hi * gain + offset);
  const bool belowMin = FClipMin > scaledLo, aboveMax = scaledHi > FClipMax;
  if (!belowMin && !aboveMax) {
    GetOutput(0) = input;
    return;
  }

  bool floatOutput = type == vtFloat32 || type == vtFloat64 || gain == 0;
  TRawBounds raw{0, 0};
  if (!floatOutput) {
    const double minCode = (FClipMin - offset) / gain, maxCode = (FClipMax - offset) / gain;
    const bool negative = gain < 0;
    // The raw lower bound comes from ClipMin, or from ClipMax under a negative gain.
    const bool lowActive = negative ? aboveMax : belowMin, highActive = negative ? belowMin : aboveMax;
    const double lowCode = negative ? maxCode : minCode, highCode = negative ? minCode : maxCode;
    ForClipType(type, [&](auto t) { raw = RawBoundsOf<decltype(t)>(lowActive, lowCode, highActive, highCode); });
    floatOutput = !raw.whole;
  }
  const TKXVarType outType = floatOutput ? FloatTypeFor(type) : type;
  if (outType == vtUndefined) return;

  ComPtr<TKXDataNumeric> result;
  if (const auto ranged = QueryAs<IKXDataRanged>(plain)) {
    const auto r = NewData<TKXDataRanged>();
    if (floatOutput) {
      const double a = ranged->GetMin() * gain + offset, b = ranged->GetMax() * gain + offset;
      r->SetMin(std::max(FClipMin, std::min(a, b)));
      r->SetMax(std::min(FClipMax, std::max(a, b)));
    } else {
      const double a = (FClipMin - offset) / gain, b = (FClipMax - offset) / gain;
      r->SetMin(std::max(std::min(a, b), ranged->GetMin()));
      r->SetMax(std::min(std::max(a, b), ranged->GetMax()));
    }
    result = r;
  } else {
    result = NewData<TKXDataNumeric>();
  }
  result->SetBase(plain->GetBase());
  // Every element is written below.
  const ComPtr<IArrayNew> clipped = TKXArray::CreateUnset(outType, int32_t(n), samples->GetLow());
  result->SetArray(clipped);
  result->SetFlags(plain->GetFlags());
  result->SetUnit(numeric->GetUnit());

  if (n > 0) {
    const void* x = samples->GetDataPointer();
    void* y = clipped->GetDataPointer();
    struct TRelease {
      IArrayNew *in, *out;
      ~TRelease() {
        in->ReleaseDataPointer();
        out->ReleaseDataPointer();
      }
    } release{samples.get(), clipped.get()};
    if (!ForClipType(type, [&](auto t) {
          RunClipKernel<decltype(t)>(x, y, n, outType, floatOutput, raw, gain, offset, FClipMin, FClipMax);
        }))
      return;
  }

  if (floatOutput) {
    if (scaling) result->SetUnit(scaling->GetUnit());
    GetOutput(0) = result;
  } else if (scaling && (gain != 1 || offset != 0)) {
    GetOutput(0) = ScaleData(result, gain, offset, scaling->GetUnit());
  } else {
    if (scaling) result->SetUnit(scaling->GetUnit());
    GetOutput(0) = result;
  }
}
