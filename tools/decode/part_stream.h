#pragma once
// A capture streams through a decoder chain in three stages, each on a thread of its own: the next
// parts are read while one decodes, and a part's elements are printed, and let go of, while the
// parts after it decode. Parts decode in order on the calling thread, so a chain sees the stream
// as it would in one loop, and the output is the same.

#include "data/kx_data.h"

#include <cstdint>
#include <functional>
#include <vector>

using TPartSets = std::vector<TKXDataPtr>;

struct TPartStages {
  // The lines of samples AFrom .. AFrom + ACount - 1 with the part flags AFlags.
  std::function<TPartSets(int64_t AFrom, int64_t ACount, uint32_t AFlags)> Read;
  // The chain's results of one part's lines.
  std::function<TPartSets(const TPartSets& ALines)> Decode;
  std::function<void(const TKXDataPtr& AResult)> Print;
};

// Streams ATotal samples in parts of APart (above 0) through the stages. A failure of any stage
// ends the stream where it happened: everything before it is printed, nothing after it, and the
// failure is raised again here.
void StreamParts(int64_t ATotal, int64_t APart, const TPartStages& AStages);
