#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Cutting data sets to a range of samples: the array becomes a slice (no copy), the part flags
// tell whether the piece continues or ends a stream, and the base is cut to the positions the
// kept samples occupy or replaced by a range section over it. Also cuts by x values and the
// splitting of data by a selection of positions or sections.

#include "data/kx_data.h"

// The extension count that reaches up to the neighbouring sample.
inline constexpr uint32_t kExtendToNeighbour = 0xFFFFFFFFu;

// Base mode 0 leaves the base, 1 crops it too (recursively), any other value replaces it by a
// range section. Raises EKXDInvalidData for null and EKXDIndexOutOfBounds for a range outside
// the array (an empty crop at High + 1 is allowed).
TKXDataPtr CropData(const TKXDataPtr& AData, int64_t AIndex, int64_t ACount, uint8_t ABaseMode, uint32_t AExtendBefore,
                    uint32_t AExtendAfter);
TKXDataPtr CropDataFromTo(const TKXDataPtr& AData, int64_t AFrom, int64_t ATo, uint8_t ABaseMode,
                          uint32_t AExtendBefore, uint32_t AExtendAfter);
// Crops to the x values of the first linear set of the chain; null when it cannot.
TKXDataPtr CropDataByValues(const TKXDataPtr& AData, double AFrom, double ATo);
// Item k of the result is ASource's item at AIndices[k] (AIndices must be vtIndex32); null on failure.
ComPtr<IArrayNew> GatherByIndices(IArrayNew* ASource, IArrayNew* AIndices);
TKXDataPtr SplitDataBySelection(const TKXDataPtr& AData, const TKXDataPtr& ASelection);
TKXDataPtr SplitDataByPositions(const TKXDataPtr& AData, uint8_t AMode, double AHysteresis);
