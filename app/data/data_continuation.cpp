/*
 * Walks two blocks and their bases down in step and answers true only if each pair of levels joins
 * without a gap. The recursion passes one base level per call and stops at the first mismatch.
 * Nothing is changed or merged.
 */
#include "data/data_continuation.h"

#include "data/data_flags.h"

namespace {

bool IsNumericType(TKXVarType t) { return t >= vtInt8 && t <= vtFloat64; }
bool IsIndexType(TKXVarType t) { return t >= vtIndex32 && t <= vtIndexFloat64; }
bool IsSectionType(TKXVarType t) { return t >= vtSection32 && t <= vtSectionFloat64; }

bool CompatibleTypes(TKXVarType a, TKXVarType b) {
  return a == b || (IsNumericType(a) && IsNumericType(b)) || (IsIndexType(a) && IsIndexType(b)) ||
         (IsSectionType(a) && IsSectionType(b));
}

}  // namespace

bool IsDataContinuation(const TKXDataPtr& APrevious, const TKXDataPtr& ANext) {
  if (!APrevious) return false;
  TKXDataPtr previous = APrevious, next = ANext;
  TSection64 previousRange, nextRange;
  // Sections 0..9 and 10..19 join; the sets beneath them must then join as well.
  if (TryGetRangeSection(previous, previousRange)) {
    if (!TryGetRangeSection(next, nextRange) || nextRange.nBegin != previousRange.nEnd + 1) return false;
    previous = previous->GetBase();
    next = next->GetBase();
  }
  if (!previous || !next) return false;
  if ((previous->GetFlags() & kDataFinal) || !(next->GetFlags() & kDataContinuation)) return false;
  const ComPtr<IArrayNew> a = previous->GetArray(), b = next->GetArray();
  if (!a || !b || b->GetLow() != a->GetHigh() + 1) return false;
  if (next->GetTimeStamp() < previous->GetTimeStamp()) return false;
  if (!CompatibleTypes(a->GetElementType(), b->GetElementType())) return false;
  // A linear value follows from start, delta and index, so equal parameters and adjoining indexes
  // carry the axis on.
  if (const auto linear = QueryAs<IKXDataLinear>(previous)) {
    const auto nextLinear = QueryAs<IKXDataLinear>(next);
    if (!nextLinear || nextLinear->GetStart() != linear->GetStart() || nextLinear->GetDelta() != linear->GetDelta() ||
        next->GetTimeStamp() != previous->GetTimeStamp())
      return false;
  }
  const TKXDataPtr previousBase = previous->GetBase(), nextBase = next->GetBase();
  // A base on just one side reaches the recursive call and fails there.
  if (!previousBase && !nextBase) return true;
  return IsDataContinuation(previousBase, nextBase);
}
