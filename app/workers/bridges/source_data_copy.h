#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The bridge from a data set to a source of the older kind: sources that publish data sets but
// must also offer a raw buffer take their describing properties, their size and, when asked for,
// their samples from a set.

#include "workers/bridges/source_includes.h"

#include "data/kx_data.h"

class TSampleCodeRuns;

// Sets ASource's properties from AData, with bSetSize also DataSize, with bCopyData also the
// samples (into a Float64 buffer only). AHoldValue fills positions that no sample covers before
// the first one. All property changes reach the sinks as one notification. A data error leaves
// the source with DataSize 0; other errors reach the caller.
void SetKXData(TCustomSource* ASource, const TKXDataPtr& AData, bool bSetSize, bool bCopyData, double AHoldValue,
               bool bAllowNegativePreSamples);
// The same copy of the samples into a caller's buffer of ASource's DataSize doubles (for sources
// whose buffer is built on demand from their data set).
void CopyKXDataSamples(TCustomSource* ASource, const TKXDataPtr& AData, double* ABuffer, double AHoldValue,
                       bool bAllowNegativePreSamples);
// Where that copy would take each sample from, without copying: false (and no runs) when AData's
// samples exist only once copied (positions to expand onto the axis, sections) or ASource's
// buffer is not one of Float64.
bool KXDataSampleCodeRuns(TCustomSource* ASource, const TKXDataPtr& AData, TSampleCodeRuns& ARuns);

// The value range that a source showing AData should have; with bAdjust widened to a round full
// scale. False when AData tells none.
bool KXDataToSourceMinMax(const TKXDataPtr& AData, double& AMin, double& AMax, bool bAdjust);
// AData scaled so that its largest magnitude becomes 1 (or the largest positive code of an
// ABits-bit signed generator when ABits > 0); AData itself for a peak of 0; none when AData
// has no values.
TKXDataPtr NormalizeDataPeak(const TKXDataPtr& AData, int32_t ABits);
