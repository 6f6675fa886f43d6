/*
 * Folds new records of a signal into a held maximum. ProcessRecord decides whether the held
 * samples can be compared raw or must first become Float64 values, lengthens the result when the
 * new record is longer, and passes both to ApplyRecord. The scaling arguments come in describing
 * the new record and leave as 1 and 0 once a floating-point fold has applied them.
 */
#include "analysis/spectra/max_hold_worker.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "analysis/spectra/sample_type_dispatch.h"
#include "arrays/array_convert.h"
#include "arrays/array_routines.h"

void TCustomWorkerMinMaxDetector::SetFallOffFactor(double AValue) {
  // std::clamp hands a NaN through, and as a factor it would spread into the held samples.
  if (std::isnan(AValue)) return;
  const double clamped = std::clamp(AValue, 0.0, 1.0);
  if (clamped == FFallOffFactor) return;
  FFallOffFactor = clamped;
  DoPropertyChanged(QStringLiteral("FallOffFactor"));
}

// Raw samples compare correctly only under one scaling: raw 100 at gain 0.1 is 10, raw 60 at gain
// 0.2 is 12, so the larger raw number would win wrongly. A Float64 hold need only be in plain
// values itself, since the fold scales the new samples. Fall-off rules out integers, which cannot
// hold the fractions it produces.
bool TCustomWorkerMinMaxDetector::CanReuseHeld(TKXVarType AType, double AGain, double AOffset) const {
  const bool sameScaling = AGain == FLastGain && AOffset == FLastOffset;
  switch (AType) {
    case vtFloat64: return FLastGain == 1 && FLastOffset == 0;
    case vtFloat32: return FFallOffFactor == 0 && sameScaling && FLastGain == 1 && FLastOffset == 0;
    default: return FFallOffFactor == 0 && sameScaling;
  }
}

ComPtr<IArrayNew> TCustomWorkerMinMaxDetector::ProcessRecord(const ComPtr<IArrayNew>& AArray, double& AGain,
                                                             double& AOffset) {
  if (FStopAfterCount && FCurrentCount >= uint32_t(FCount)) return FLastArray;
  if (FCurrentCount < uint32_t(FCount)) ++FCurrentCount;
  if (!FLastArray || FCount == 1 || FCurrentCount == 1) return AArray;
  const int32_t check = CheckRecord(AArray, AGain, AOffset);
  const int32_t extra = ExtraLength(AArray.get());
  // The count has already gone up, so a skipped record still counts toward FCount.
  if (check < 0) return FLastArray;

  const TKXVarType type = AArray->GetElementType();
  const bool reuse = type == FLastArray->GetElementType() && CanReuseHeld(type, AGain, AOffset);
  ComPtr<IArrayNew> result = reuse ? CopyArray(FLastArray.get(), extra) : HeldAsFloat64Values(extra);
  if (!result) return nullptr;
  if (extra > 0) {
    // The positions the held record lacks start at the new record's own values, so that values
    // below zero enter them as well.
    const int32_t held = FLastArray->GetLength();
    if (result->GetElementType() == vtFloat64) {
      const TDataPointerHold source(AArray.get());
      const TDataPointerHold target(result.get());
      const auto* from = source.As<const uint8_t>() + int64_t(held) * AArray->GetElementSize();
      if (!ConvertRawSamples(from, target.As<double>() + held, type, vtFloat64, extra, AGain, AOffset))
        throw EKXDUnsupportedInputOutputDataTypeCombination(type, vtFloat64, AArray->GetRecordInfo(), nullptr);
    } else {
      CopyArrayElements(AArray.get(), held, result.get(), held, extra);
    }
  }
  ApplyRecord(AArray, result, AGain, AOffset);
  return result;
}

namespace {
// A larger sample is taken at once, a smaller one pulls the held value down by the fraction f:
// held 10, new 4 and f 0.25 give 8.5. The integer branch ignores g, o and f.
template <class In, class Out>
void HoldMaximum(const In* a, Out* r, int32_t m, double g, double o, double f) {
  if constexpr (std::is_floating_point_v<Out>) {
    for (int32_t i = 0; i < m; ++i) {
      const Out v = Out(double(a[i]) * g + o);
      if (v > r[i])
        r[i] = v;
      else
        r[i] = Out(r[i] + Out(f) * (v - r[i]));
    }
  } else {
    for (int32_t i = 0; i < m; ++i) r[i] = std::max(r[i], Out(a[i]));
  }
}

bool IsHeldIntegerType(TKXVarType t) { return t >= vtInt8 && t <= vtUInt32 && t != vtUInt64; }
}  // namespace

void TWorkerMaxDetector::ApplyRecord(const ComPtr<IArrayNew>& AArray, ComPtr<IArrayNew>& AResult, double& AGain,
                                     double& AOffset) {
  const TKXVarType in = AArray->GetElementType();
  const TKXVarType out = AResult->GetElementType();
  const auto unsupportedPair = [&] {
    return EKXDUnsupportedInputOutputDataTypeCombination(in, out, AArray->GetRecordInfo(), AResult->GetRecordInfo());
  };
  try {
    // A shorter record leaves the tail of the held one as it is, without fall-off.
    const int32_t m = std::min(AArray->GetLength(), AResult->GetLength());
    const TDataPointerHold source(AArray.get());
    const TDataPointerHold target(AResult.get());
    const double g = AGain, o = AOffset, f = FFallOffFactor;
    if (IsHeldIntegerType(out)) {
      if (in != out) throw unsupportedPair();
      DispatchPlainNumber(out, [&](auto tag) {
        using T = decltype(tag);
        HoldMaximum(source.As<const T>(), target.As<T>(), m, 1, 0, 0);
      });
      // The scaling stays as passed in, because the result still holds raw samples under it.
      return;
    }
    if (out == vtFloat32) {
      if (in != vtFloat32) throw unsupportedPair();
      HoldMaximum(source.As<const float>(), target.As<float>(), m, g, o, f);
    } else if (out == vtFloat64) {
      if (in == vtUInt64 || !DispatchPlainNumber(in, [&](auto tag) {
            HoldMaximum(source.As<const decltype(tag)>(), target.As<double>(), m, g, o, f);
          }))
        throw unsupportedPair();
    } else {
      throw EKXDUnsupportedOutputDataType(out, AResult->GetRecordInfo());
    }
    AGain = 1;
    AOffset = 0;
  } catch (const EKXData&) {
    // The fold writes in place, so a failed result may be half done and is dropped before the
    // error goes on.
    AResult.reset();
    throw;
  }
}
