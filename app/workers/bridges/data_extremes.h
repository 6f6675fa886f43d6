#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The minimum, maximum and peak-to-peak of a data set (per section of ASections when given) by
// the measuring workers, created for the call. The value of the whole set lies at base index 0
// of the result; a null result or no value there means no extremes.

#include "data/kx_data.h"

TKXDataPtr DataMin(const TKXDataPtr& AData, const TKXDataPtr& ASections, bool bIncludeIncompleteSections);
TKXDataPtr DataMax(const TKXDataPtr& AData, const TKXDataPtr& ASections, bool bIncludeIncompleteSections);
TKXDataPtr DataTopTop(const TKXDataPtr& AData, const TKXDataPtr& ASections);
