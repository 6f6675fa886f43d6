/*
 * Builds one array from a list of sections, settling a single record width for the whole list
 * before narrowing any of them.
 */
#include "decoders/levels/element_sections.h"

#include "arrays/kx_array.h"
#include "data/array_services.h"

#include <cstdint>

ComPtr<IArrayNew> ElementSectionsArray(const std::vector<TSection64>& ASections, int64_t ALow, bool AAllow32) {
  const int32_t count = data_arrays::CheckedCount(int64_t(ASections.size()));
  bool fits32 = AAllow32;
  // Two bounds suffice for sections with nBegin <= nEnd. One nEnd of 2147483648, just past
  // INT32_MAX, makes the whole array 64-bit; an empty list leaves the width to AAllow32.
  for (const TSection64& s : ASections) fits32 = fits32 && s.nBegin >= INT32_MIN && s.nEnd <= INT32_MAX;
  if (!fits32) return TKXArray::CreateOfRaw(vtSection64, ASections.data(), count, ALow);
  std::vector<TSection32> narrow;
  narrow.reserve(ASections.size());
  for (const TSection64& s : ASections) narrow.push_back(TSection32{int32_t(s.nBegin), int32_t(s.nEnd)});
  return TKXArray::CreateOfRaw(vtSection32, narrow.data(), count, ALow);
}
