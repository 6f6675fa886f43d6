#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Float64 samples counted into equally wide bins over a full scale exactly as the math library's
// linear histogram counts them without counters outside the range (samples below or above the
// range are not counted, NaN goes to the last bin), but a block of samples at a time: a block
// that lies in one bin, or across a few bin edges, is counted from its extremes and a few
// comparisons, which is how a sampled signal spends nearly all of its samples.

#include "core/objects/shared_records.h"

#include <cstdint>
#include <vector>

class TFloat64Histogram {
 public:
  TFloat64Histogram(const TBounds& AFullRange, int32_t ABinCount);

  // Adds the samples to the counts: a record counted part by part gives the counts of the whole.
  void Count(const double* ASamples, int64_t ACount);
  const std::vector<uint64_t>& Bins() const { return FBins; }
  // The number of samples counted into the bins.
  uint64_t Total() const { return FTotal; }

 private:
  double FLow, FHigh, FWidth;
  // FEdges[j]: the lowest sample that the library counts into bin j or above (FEdges[0] is the
  // range's low end, the entry past the last bin the double after its high end); empty where the
  // range has no positive finite bin width, whose samples the library counts itself.
  std::vector<double> FEdges;
  std::vector<uint64_t> FBins;
  uint64_t FTotal = 0;
};
