#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Records over a linear time axis and their values, for the tests of the spectral workers.

#include <vector>

#include "arrays/kx_array.h"
#include "data/kx_data.h"

namespace spectra_test {

template <class T>
TKXDataPtr Record(TKXVarType AType, const std::vector<T>& AValues, double ADelta = 1e-3, double AStart = 0) {
  const auto base = NewData<TKXDataLinear>(true);
  base->SetDelta(ADelta);
  base->SetStart(AStart);
  base->SetUnit(QStringLiteral("s"));
  const auto set = NewData<TKXDataNumeric>();
  set->SetArray(TKXArray::CreateOfRaw(AType, AValues.data(), int32_t(AValues.size()), 0));
  set->SetBase(base);
  set->SetFlags(kDataContinuous | kDataFinal);
  set->SetUnit(QStringLiteral("V"));
  return set;
}

inline TKXDataPtr Doubles(const std::vector<double>& AValues, double ADelta = 1e-3, double AStart = 0) {
  return Record<double>(vtFloat64, AValues, ADelta, AStart);
}

inline TKXDataPtr Ranged(const TKXDataPtr& AData, double AMin, double AMax) {
  const auto r = NewData<TKXDataRanged>();
  r->SetArray(AData->GetArray());
  r->SetBase(AData->GetBase());
  r->SetFlags(AData->GetFlags());
  r->SetUnit(QueryAs<IKXDataNumeric>(AData)->GetUnit());
  r->SetMin(AMin);
  r->SetMax(AMax);
  return r;
}

// Plain data seen through a gain and an offset (value = sample x gain + offset).
inline TKXDataPtr Scaled(const TKXDataPtr& APlain, double AGain, double AOffset, const QString& AUnit) {
  return NewData<TKXDataScaler>(APlain, AGain, AOffset, AUnit);
}

inline std::vector<double> Values(const TKXDataPtr& AData) {
  std::vector<double> out;
  const auto numeric = QueryAs<IKXDataNumeric>(AData);
  const auto a = AData->GetArray();
  for (int64_t i = a->GetLow(); i <= a->GetHigh(); ++i) out.push_back(numeric->GetValue(i));
  return out;
}

}  // namespace spectra_test
