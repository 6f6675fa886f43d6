/*
 * Counts, slices and opens arrays by 64-bit indexes and counts.
 */
#include "data/array_services.h"

#include <limits>

namespace data_arrays {

int64_t ArrayCount(IArrayNew* AArray) {
  if (!AArray) return 0;
  // Both bounds are inclusive: 3 to 6 holds 4 items, 0 to -1 none.
  const int64_t count = AArray->GetHigh() - AArray->GetLow() + 1;
  return count < 0 ? 0 : count;
}

int32_t CheckedCount(int64_t count) {
  if (count < 0 || count > std::numeric_limits<int32_t>::max()) throw EKXDUnsupportedData();
  return int32_t(count);
}

ComPtr<IArrayNew> SliceChecked(IArrayNew* AArray, int64_t nIndex, int64_t nCount) {
  return AArray->SliceFromTo(nIndex, nIndex + nCount - 1);
}

TArrayData::TArrayData(IArrayNew* AArray) {
  if (!AArray) return;
  // The accessor is kept as a member because FPointer comes from it.
  FAccessor = AArray->GetAccessor();
  FPointer = FAccessor ? FAccessor->GetDataPointer() : nullptr;
}

}  // namespace data_arrays
