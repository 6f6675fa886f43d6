/*
 * Replaces each sample by gain * log(sample), with the record's own scaling applied first.
 * DoProcess takes the scaling off the record, derives a display range and a unit for the
 * logarithm, and fills a new float or double array through LogKernel. Input it cannot handle makes
 * it return without setting an output.
 */
#include "analysis/spectra/log_worker.h"

#include <cmath>
#include <numbers>

#include "analysis/spectra/sample_type_dispatch.h"
#include "arrays/kx_array.h"
#include "data/data_queries.h"
#include "objectmodel/routines/value_stepping.h"
#include "objectmodel/values/units.h"

namespace {
bool LogDoubleChanged(double a, double b) { return std::isnan(a) || std::isnan(b) || a != b; }

// The logarithm to the base, exact for the bases 10, e and 2.
struct TLogToBase {
  double base;
  double operator()(double v) const {
    if (base == 10) return std::log10(v);
    if (base == std::numbers::e) return std::log(v);
    if (base == 2) return std::log2(v);
    // Change of base: for base 4 a value of 16 gives 1.204 / 0.602 = 2.
    return std::log10(v) / std::log10(base);
  }
};

// Zero, negative values and NaN fail the "v > 0" test and become kNoLogarithm. The scaling g and o
// must act before the logarithm, the gain after it.
template <class In, class Out>
void LogKernel(const In* x, Out* y, int32_t count, double g, double o, double gain, TLogToBase log) {
  for (int32_t i = 0; i < count; ++i) {
    const double v = double(x[i]) * g + o;
    y[i] = Out(v > 0 ? gain * log(v) : TWorkerLog::kNoLogarithm);
  }
}
}  // namespace

TKXDataPtr TWorkerLog::Perform(const TKXDataPtr& AData, double dGain, double dBase) {
  const auto worker = NewData<TWorkerLog>();
  worker->SetGain(dGain);
  worker->SetBase(dBase);
  return worker->Process(AData);
}

void TWorkerLog::SetBase(double AValue) {
  // Base 1 is refused because its logarithm is 0, which the change of base divides by; the negated
  // comparison refuses NaN as well.
  if (!LogDoubleChanged(AValue, FBase) || !(AValue > 0) || AValue == 1) return;
  FBase = AValue;
  DoPropertyChanged(QStringLiteral("Base"));
}

void TWorkerLog::SetGain(double AValue) {
  if (!LogDoubleChanged(AValue, FGain)) return;
  FGain = AValue;
  DoPropertyChanged(QStringLiteral("Gain"));
}

// The factor undoes the gain: with gain 20 and base 10 a value of 40 stands for 40 * 1/20 = 2
// decades. Unit errors are caught here, so an odd input unit does not stop the processing.
QString TWorkerLog::OutputUnit(const QString& AInputUnit) const {
  QString logUnit;
  try {
    logUnit = LogUnit(AInputUnit, FBase, true);
  } catch (const Exception&) {
    return kUnknownUnit;
  }
  // A gain of 0 has no reciprocal: the unit then goes without the factor.
  const double factor = 1 / FGain;
  if (!std::isfinite(factor)) return logUnit;
  try {
    return ScaledUnit(factor, logUnit, true);
  } catch (const Exception&) {
    return logUnit;
  }
}

TKXDataPtr TWorkerLog::GetEmptyResult() {
  const auto empty = NewData<TKXDataNumeric>();
  empty->SetFlags(kDataFinal);
  return empty;
}

void TWorkerLog::DoProcess() {
  const TKXDataPtr input = GetInput(0);
  if (!input) return;
  ComPtr<IKXDataScaled> scaled;
  double g = 1, o = 0;
  QString unit;
  const TKXDataPtr plain = GetPlainDataScaling(input, scaled, g, o, unit);
  const auto numeric = QueryAs<IKXDataNumeric>(plain);
  const ComPtr<IArrayNew> samples = plain ? plain->GetArray() : nullptr;
  if (!numeric || !samples) return;
  const TKXVarType inType = samples->GetElementType();
  const TKXVarType outType = FloatTypeFor(inType);
  if (outType == vtUndefined) return;

  const TLogToBase log{FBase};
  ComPtr<TKXDataNumeric> result;
  // An exception here costs only the display range; the result then becomes a plain numeric set.
  try {
    double min = 0, max = 0;
    if (TryGetDataRange(plain, min, max, true)) {
      // Without a positive minimum the lower end comes from the resolution: 8 bits and a maximum
      // of 1 give 1 / 2^12, which is about -72.2 with gain 20 and base 10.
      double lo = min > 0 ? FGain * log(min) : FGain * log(max / std::exp2(GetDataResolutionBits(plain) + 4));
      double hi = FGain * log(max);
      NiceRange(lo, hi);
      const auto ranged = NewData<TKXDataRanged>();
      ranged->SetMin(lo);
      ranged->SetMax(hi);
      result = ranged;
    }
  } catch (const Exception&) {
  }
  if (!result) result = NewData<TKXDataNumeric>();
  GetOutput(0) = result;
  result->SetBase(plain->GetBase());
  const int32_t count = samples->GetLength();
  const ComPtr<IArrayNew> out = TKXArray::Create(outType, count, samples->GetLow());
  result->SetArray(out);
  // Outside a stream the result must not claim to continue an earlier block.
  result->SetFlags(InStream() ? plain->GetFlags() : plain->GetFlags() & ~kDataContinuation);
  result->SetTimeStamp(plain->GetTimeStamp());
  result->SetUnit(OutputUnit(unit));
  // An empty record still leaves an output with its axis, flags and unit.
  if (count == 0) return;

  const TDataPointerHold source(samples.get());
  const TDataPointerHold target(out.get());
  // The tag's value is not used; its type selects the kernel for the element type.
  DispatchPlainNumber(inType, [&](auto tag) {
    const auto* x = source.As<const decltype(tag)>();
    if (outType == vtFloat32)
      LogKernel(x, target.As<float>(), count, g, o, FGain, log);
    else
      LogKernel(x, target.As<double>(), count, g, o, FGain, log);
  });
}
