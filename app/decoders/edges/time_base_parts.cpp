/*
 * Tests whether one time base continues another, by joining them or else by comparing them.
 */
#include "decoders/edges/time_base_parts.h"

#include "data/data_join.h"

bool ContinueTimeBase(const TKXDataPtr& A, const TKXDataPtr& B, TKXDataPtr& AResult) {
  if (TryJoinData(A, B, AResult)) return true;
  const auto a = QueryAs<IKXDataLinear>(A), b = QueryAs<IKXDataLinear>(B);
  if (!a || !b || a->GetDelta() != b->GetDelta() || A->GetTimeStamp() != B->GetTimeStamp()) return false;
  const ComPtr<IArrayNew> first = A->GetArray(), next = B->GetArray();
  // With A covering 0 to 99, B may start anywhere from 0 to 100.
  if (!first || !next || next->GetLow() < first->GetLow() || next->GetLow() > first->GetHigh() + 1) return false;
  AResult = B;
  return true;
}
