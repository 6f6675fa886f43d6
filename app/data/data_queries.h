#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The first layer of the data routines: the base chain, typing tests, plain (unscaled) data,
// units, value ranges, resolution, scaling, object copies and equality of data sets. A null set
// is a legal value everywhere and means no data; a routine that changes nothing returns the
// very set it was given.

#include "core/objects/shared_records.h"
#include "data/kx_data.h"

#include <vector>

// Element nIndex of a nested (vtIKXData) array.
TKXDataPtr GetNestedElement(IArrayNew* AArray, int64_t nIndex);
// A new nested array holding the sets from index nLow on; and storing into an explicit one.
ComPtr<IArrayNew> CreateNestedArray(const std::vector<TKXDataPtr>& AItems, int64_t nLow);
void SetNestedElement(IArrayNew* AArray, int64_t nIndex, const TKXDataPtr& AData);

// Base chain.
int64_t GetChainTimeStamp(const TKXDataPtr& AData);
template <class I>
bool FindDataSupporting(const TKXDataPtr& AData, ComPtr<I>& AIntf) {
  for (TKXDataPtr d = AData; d; d = d->GetBase())
    if ((AIntf = QueryAs<I>(d))) return true;
  return false;
}
template <class I>
bool FindBaseSupporting(const TKXDataPtr& AData, ComPtr<I>& AIntf) {
  AIntf.reset();
  return AData && FindDataSupporting(AData->GetBase(), AIntf);
}
TKXDataPtr GetLeafData(const TKXDataPtr& AData, bool AFirst, bool AKeepPlain, bool ANonEmpty);
template <class I>
bool FindLeafBaseSupporting(const TKXDataPtr& AData, ComPtr<I>& AIntf) {
  return FindBaseSupporting(GetLeafData(AData, true, true, false), AIntf);
}
TKXDataPtr GetLinearBase(const TKXDataPtr& AData);
TKXDataPtr GetLeafLinearBase(const TKXDataPtr& AData);
TKXDataPtr GetRootBase(const TKXDataPtr& AData, bool AUnscale);

// Typing tests: all false for null.
// Interface of this area; no caller in the program yet.
bool IsDataAssigned(const TKXDataPtr& AData);
bool IsNumericData(const TKXDataPtr& AData);
bool IsNestedData(const TKXDataPtr& AData);
int32_t GetNestingDepth(const TKXDataPtr& AData);
bool IsIndexIntData(const TKXDataPtr& AData, bool& AIs32);
// Interface of this area; no caller in the program yet.
bool IsIndexData(const TKXDataPtr& AData);
bool IsSectionIntData(const TKXDataPtr& AData, bool& AIs32);
// Interface of this area; no caller in the program yet.
bool IsSectionData(const TKXDataPtr& AData, TKXVarType& AType);

// Access.
bool TryGetDataWithArray(const TKXDataPtr& AIntf, TKXDataPtr& AData);
TKXDataPtr GetDataWithArray(const TKXDataPtr& AIntf);  // EKXDInvalidData without array
bool TryGetPlainData(const TKXDataPtr& AIntf, TKXDataPtr& AData, ComPtr<IKXDataScaled>& AScaled);
bool TryGetPlainDataGainOffset(const TKXDataPtr& AIntf, TKXDataPtr& AData, double& AGain, double& AOffset);
bool TryGetPlainDataWithArray(const TKXDataPtr& AIntf, TKXDataPtr& AData, ComPtr<IKXDataScaled>& AScaled);
bool TryGetPlainDataGainOffsetWithArray(const TKXDataPtr& AIntf, TKXDataPtr& AData, double& AGain, double& AOffset);
TKXDataPtr GetPlainDataWithArray(const TKXDataPtr& AIntf, ComPtr<IKXDataScaled>& AScaled);

// Units ("?" is the placeholder unit).
QString GetDataUnit(const TKXDataPtr& AData);
bool TryGetDataUnit(const TKXDataPtr& AData, QString& AUnit);
bool DataUnitsEqual(const TKXDataPtr& A, const TKXDataPtr& B);
TKXDataPtr SetDataUnit(const TKXDataPtr& AData, const QString& AUnit);
QString GetBaseUnit(const TKXDataPtr& AData);
// Interface of this area; no caller in the program yet.
QString GetLeafBaseUnit(const TKXDataPtr& AData);

// Value ranges, resolution, scaling, base, copies.
bool TryGetDataRange(const TKXDataPtr& AData, double& AMin, double& AMax, bool AFromArray);
TKXDataPtr SetDataMinMax(const TKXDataPtr& AData, double AMin, double AMax);
TKXDataPtr SetDataRange(const TKXDataPtr& AData, const TBounds& ARange);
double GetDataResolutionBits(const TKXDataPtr& AData);
// The unscaled data: a scaled set's plain data, or, for a set whose array is a gain/offset view,
// the same set on the view's raw array with AScaled describing the view's scaling.
TKXDataPtr GetPlainData(const TKXDataPtr& AData, ComPtr<IKXDataScaled>& AScaled);
TKXDataPtr GetPlainDataGainOffset(const TKXDataPtr& AData, ComPtr<IKXDataScaled>& AScaled, double& AGain,
                                  double& AOffset);
TKXDataPtr GetPlainDataScaling(const TKXDataPtr& AData, ComPtr<IKXDataScaled>& AScaled, double& AGain, double& AOffset,
                               QString& AUnit);
// Interface of this area; no caller in the program yet.
bool UnscaleData(TKXDataPtr& AData, double& AGain, double& AOffset);
TKXDataPtr ScaleData(const TKXDataPtr& AData, double AGain, double AOffset, const QString& AUnit);
TKXDataPtr ScaleDataAs(const TKXDataPtr& AData, const ComPtr<IKXDataScaled>& AScaled);
TKXDataPtr SetDataBase(const TKXDataPtr& AData, const TKXDataPtr& ABase);
// An independent object copy (null for null and for scaled data) with the same array, base,
// flags and time stamp; callers change its array or base before they hand it out.
ComPtr<TKXCustomData> DataToObject(const TKXDataPtr& AData);

bool SameDataObject(IInterface* A, IInterface* B);
bool SameScaling(const ComPtr<IKXDataScaled>& A, const ComPtr<IKXDataScaled>& B);
bool SameData(const TKXDataPtr& A, const TKXDataPtr& B);
bool SameBase(const TKXDataPtr& A, const TKXDataPtr& B);
