/*
 * Places a block within its input's indices and derives the modulation address and sweep values
 * that belong to the block's first sample.
 */
#include "siggen/signal_block.h"

#include "arrays/data_exceptions.h"

#include <algorithm>
#include <limits>

TSignalBlockRange FitSignalBlock(int64_t low, int32_t dataLength, bool useInputBaseLow, bool useInputBaseLength,
                                 int64_t first, int64_t last) {
  // Wide arithmetic: an input may span the whole 64-bit index space, whose length has no int64_t.
  using TWide = __int128;
  const TWide inputLength = last >= first ? TWide(last) - first + 1 : 0;
  const int64_t start = useInputBaseLow ? first : std::max(low, first);
  TWide count = useInputBaseLength ? inputLength : std::min<TWide>(std::max(dataLength, 0), inputLength);
  // Cuts the part past the last index: low 10, length 100 and input 0..49 give count 50, then 49 -
  // 10 + 1 = 40.
  if (count > 0 && start + (count - 1) > last) count = std::max<TWide>(0, TWide(last) - start + 1);
  if (count > std::numeric_limits<int32_t>::max()) throw EKXDUnsupportedInputCount();
  return {start, int32_t(count)};
}

const void* ModulationForBlock(const void* values, TKXVarType elementType, int64_t arrayLow, int64_t blockLow) {
  return static_cast<const uint8_t*>(values) + (blockLow - arrayLow) * VarTypeSize(elementType);
}

TSignalSweep SweepForBlock(double start, double delta, double phaseAtZero, int64_t low) {
  const double index = double(low);
  // The phase is the integral of the frequency: start 0.1, delta 0.01 and low 10 give frequency
  // 0.2 and 10 * (0.1 + 0.05) = 1.5 cycles.
  return {start + index * delta, delta, phaseAtZero + index * (start + index * (delta * 0.5))};
}
