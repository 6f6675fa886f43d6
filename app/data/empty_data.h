#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The shared default linear base and the constructors of empty data sets; every empty set
// carries the final flag alone.

#include "data/kx_data.h"

// The one continuous linear set of the process (Start 0, Delta 1, dimensionless unit).
TKXDataPtr DefaultLinearBase();
bool IsDefaultLinearBase(const TKXDataPtr& AData);

TKXDataPtr CreateEmptyTypedData(TKXVarType AElementType, int64_t nLow);
TKXDataPtr CreateEmptyData();
TKXDataPtr CreateEmptyNumeric(const QString& AUnit);
TKXDataPtr CreateEmptyNumericTyped(TKXVarType AElementType, const QString& AUnit, int64_t nLow);
TKXDataPtr CreateEmptyRanged(TKXVarType AElementType, double AMin, double AMax, const QString& AUnit, int64_t nLow);
// Interface of this area; no caller in the program yet.
TKXDataPtr CreateSingleRanged(TKXVarType AElementType, double AMin, double AMax, const QString& AUnit, int64_t nLow,
                              const TKXDataPtr& ABase);
// A linear time axis (Start 0, Delta 1, unit of time) cropped to no samples at index 0.
TKXDataPtr EmptyLinearData();

// The element type of a legacy raw data-type code; vtUndefined for unknown codes.
TKXVarType SourceDataTypeToVarType(uint32_t ACode);

inline const QString kEmptyUnit;
inline const QString kTimeUnit = QStringLiteral("s");
