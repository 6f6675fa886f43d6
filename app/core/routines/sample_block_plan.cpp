/*
 * Walks the smaller side in fixed steps and derives each length on the larger side from a running
 * position, so rounding errors do not add up. Both counts must be positive.
 */
#include "core/routines/sample_block_plan.h"

#include <algorithm>
#include <cmath>

bool ForEachResampleBlock(int64_t Count, int64_t NewCount, const std::function<bool(int64_t, int64_t)>& block) {
  const bool sourceIsLarger = Count >= NewCount;
  const int64_t larger = std::max(Count, NewCount);
  const int64_t smaller = std::min(Count, NewCount);
  const double g = static_cast<double>(larger) / static_cast<double>(smaller);
  // A huge ratio would round the block to nothing; one sample on the smaller side still moves on.
  const int64_t perBlock =
      std::clamp<int64_t>(static_cast<int64_t>(std::nearbyint(kResampleBlockSamples / g)), 1, smaller);
  double position = 0;
  int64_t doneSmall = 0, doneLarge = 0;
  while (doneSmall < smaller) {
    const int64_t small = std::min(perBlock, smaller - doneSmall);
    doneSmall += small;
    position += static_cast<double>(small) * g;
    // For 1000000 to 300000 samples, steps of 78643 end at 262143 and then 524287 on the larger
    // side. The last block takes whatever remains.
    const int64_t largeEnd =
        doneSmall == smaller ? larger : std::min(larger, static_cast<int64_t>(std::nearbyint(position)));
    const int64_t large = largeEnd - doneLarge;
    doneLarge = largeEnd;
    if (large <= 0) continue;
    if (!(sourceIsLarger ? block(large, small) : block(small, large))) return false;
  }
  return true;
}
