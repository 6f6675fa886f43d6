#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The sections of a decoder's section list (level runs, element places) as 64-bit sections, and a
// stretch of a stream's runs cut out as a part of it.

#include "arrays/records.h"
#include "data/kx_data.h"

#include <cstdint>
#include <vector>

// The sections of AArray (32- or 64-bit); empty for none or other arrays.
std::vector<TSection64> SectionsOf(IArrayNew* AArray);
// The runs of ARuns from sample AFrom to ATo, on their base cut there: a part of the stream with
// the part flags of its place in it. Null for no section list.
TKXDataPtr RunsFromTo(const TKXDataPtr& ARuns, int64_t AFrom, int64_t ATo);
// The first AMost runs of ARuns on its whole base: ARuns itself when it holds no more.
TKXDataPtr FirstRuns(const TKXDataPtr& ARuns, int64_t AMost);
