#include "siggen/signal_block.h"

#include "arrays/data_exceptions.h"

#include <algorithm>
#include <limits>

TSignalBlockRange FitSignalBlock(int64_t low, int32_t dataLength, bool useInputBaseLow, bool useInputBaseLength,
                                 int64_t first, int64_t last) {
  // An input of 2^31 samples or more still has a length; only the block must stay below it.
  const int64_t inputLength = last >= first ? last - first + 1 : 0;
  const int64_t start = useInputBaseLow ? first : std::max(low, first);
  int64_t count = useInputBaseLength ? inputLength : std::min<int64_t>(std::max(dataLength, 0), inputLength);
  if (count > 0 && start + (count - 1) > last) count = std::max<int64_t>(0, last - start + 1);
  if (count > std::numeric_limits<int32_t>::max()) throw EKXDUnsupportedInputCount();
  return {start, int32_t(count)};
}

const void* ModulationForBlock(const void* values, TKXVarType elementType, int64_t arrayLow, int64_t blockLow) {
  return static_cast<const uint8_t*>(values) + (blockLow - arrayLow) * VarTypeSize(elementType);
}

TSignalSweep SweepForBlock(double start, double delta, double phaseAtZero, int64_t low) {
  const double index = double(low);
  return {start + index * delta, delta, phaseAtZero + index * (start + index * (delta * 0.5))};
}
