/*
 * Joins two neighbouring pieces of data into one. The append functions ask the arrays themselves
 * to join and repeat that along the bases; the Cat functions copy the samples one after the other
 * into a new array or a reusable buffer. CatDataEx runs CatArrays on the samples, then walks down
 * both base chains, merging sections, linear axes or further arrays on the way. The result takes
 * its other properties from A and passes on B's final flag, and a failed join in the Cat functions
 * gives null.
 */
#include "data/data_join.h"

#include "arrays/kx_array.h"
#include "data/array_services.h"
#include "data/data_crop.h"
#include "data/data_factory.h"
#include "data/data_flags.h"
#include "data/data_queries.h"
#include "data/nested_crop.h"

#include <algorithm>
#include <cstring>
#include <limits>

using namespace data_arrays;

namespace {

constexpr int64_t kMinIndex = std::numeric_limits<int64_t>::min();
constexpr int64_t kMaxIndex = std::numeric_limits<int64_t>::max();

bool IsEmptyArray(IArrayNew* a) { return !a || ArrayCount(a) == 0; }

// count items of source from index from into dest at position at: a raw move or a widening copy
// of 32-bit indexes or sections into their 64-bit form.
void CopyItems(IArrayNew* source, int64_t from, IArrayNew* dest, int64_t at, int64_t count) {
  if (count <= 0) return;
  const TArrayData src(source);
  const TArrayData dst(dest);
  const char* s = src.As<const char>() + (from - source->GetLow()) * source->GetElementSize();
  char* d = dst.As<char>() + at * dest->GetElementSize();
  const TKXVarType st = source->GetElementType();
  const TKXVarType dt = dest->GetElementType();
  if (st == dt) {
    std::memmove(d, s, size_t(count) * size_t(source->GetElementSize()));
  } else if (st == vtIndex32 && dt == vtIndex64) {
    for (int64_t i = 0; i < count; ++i) {
      int32_t v;
      std::memcpy(&v, s + i * 4, 4);
      const int64_t w = v;
      std::memcpy(d + i * 8, &w, 8);
    }
  } else if (st == vtSection32 && dt == vtSection64) {
    for (int64_t i = 0; i < count; ++i) {
      TSection32 v;
      std::memcpy(&v, s + i * 8, 8);
      const TSection64 w = Section32To64(v);
      std::memcpy(d + i * 16, &w, 16);
    }
  } else {
    // A pair that would need narrowing to 32 bits ends here; CatArrays catches this and returns
    // null.
    throw Exception(QStringLiteral("Cat internal error"));
  }
  // Copied bytes do not count references, so elements that hold them are counted here.
  AddRefArrayElements(dest, CheckedCount(at), CheckedCount(count));
}

}  // namespace

// Goes down both base chains in step, and where one ends the rest of the other is taken. Where
// both sets exist, A's array is used without a test.
TKXDataPtr AppendDataSlices(const TKXDataPtr& A, const TKXDataPtr& B) {
  if (!A) return B;
  if (!B) return A;
  const auto factory = CreateDataFactory(A);
  if (B->GetFlags() & kDataFinal) factory->SetFlags(factory->GetFlags() | kDataFinal);
  factory->SetArray(A->GetArray()->Append(B->GetArray().get()));
  factory->SetBase(AppendDataSlices(A->GetBase(), B->GetBase()));
  return factory->Build();
}

bool TryAppendDataSlices(const TKXDataPtr& A, const TKXDataPtr& B, TKXDataPtr& AResult) {
  AResult.reset();
  if (!A || !B) {
    AResult = A ? A : B;
    return true;
  }
  ComPtr<IArrayNew> joined;
  const ComPtr<IArrayNew> a = A->GetArray();
  if (!a || !a->TryAppend(B->GetArray().get(), joined)) return false;
  const auto factory = CreateDataFactory(A);
  if (B->GetFlags() & kDataFinal) factory->SetFlags(factory->GetFlags() | kDataFinal);
  factory->SetArray(joined);
  factory->SetBase(AppendDataSlices(A->GetBase(), B->GetBase()));
  AResult = factory->Build();
  return true;
}

// Unlike the append functions, this accepts overlap. A 0..9 with B 5..14 crops B to 10..14 and
// appends that, so the shared part comes from A uncompared; B from 12 leaves a gap and fails.
bool TryJoinData(const TKXDataPtr& A, const TKXDataPtr& B, TKXDataPtr& AResult) {
  if (!A || !B || SameData(A, B)) {
    AResult = A ? A : B;
    return true;
  }
  const ComPtr<IArrayNew> a = A->GetArray();
  const ComPtr<IArrayNew> b = B->GetArray();
  if (!a || !b) return false;
  if (a->GetHigh() < b->GetHigh()) {
    if (b->GetLow() == a->GetHigh() + 1) return TryAppendDataSlices(A, B, AResult);
    if (b->GetLow() > a->GetHigh() + 1) return false;
    return TryAppendDataSlices(
        A, CropDataFromTo(B, a->GetHigh() + 1, b->GetHigh(), 1, kExtendToNeighbour, kExtendToNeighbour), AResult);
  }
  // B ends within A here, so it must lie wholly inside and equal A's own crop to that range; then
  // A already is the result.
  if (b->GetLow() < a->GetLow()) return false;
  if (!SameData(CropData(A, b->GetLow(), ArrayCount(b.get()), 1, kExtendToNeighbour, kExtendToNeighbour), B))
    return false;
  AResult = A;
  return true;
}

bool CanCatData(const TKXDataPtr& A, const TKXDataPtr& B) {
  TKXDataPtr a = A;
  TKXDataPtr b = B;
  TSection64 sa, sb;
  // Sections must touch, as 0..4 and 5..9 do; the tests below then apply to the sets under them.
  if (TryGetRangeSection(a, sa)) {
    if (!TryGetRangeSection(b, sb) || sb.nBegin != sa.nEnd + 1) return false;
    a = a->GetBase();
    b = b->GetBase();
  }
  if (!a || !b || (a->GetFlags() & kDataFinal) || !(b->GetFlags() & kDataContinuation)) return false;
  const ComPtr<IArrayNew> aa = a->GetArray();
  const ComPtr<IArrayNew> ba = b->GetArray();
  if (!aa || !ba || ba->GetLow() != aa->GetHigh() + 1 || b->GetTimeStamp() < a->GetTimeStamp()) return false;
  const TKXVarType ta = aa->GetElementType();
  const TKXVarType tb = ba->GetElementType();
  auto group = [](TKXVarType t) {
    return t >= vtInt8 && t <= vtFloat64               ? 1
           : t >= vtIndex32 && t <= vtIndexFloat64     ? 2
           : t >= vtSection32 && t <= vtSectionFloat64 ? 3
                                                       : 0;
  };
  // Types of one family may differ, and group 0 needs equal types. CatArrays is narrower, taking
  // unequal types just for 32- and 64-bit integer indexes or sections, so CatData may still return
  // null.
  if (ta != tb && (group(ta) == 0 || group(ta) != group(tb))) return false;
  if (const auto la = QueryAs<IKXDataLinear>(a)) {
    const auto lb = QueryAs<IKXDataLinear>(b);
    if (!lb || la->GetStart() != lb->GetStart() || la->GetDelta() != lb->GetDelta() ||
        a->GetTimeStamp() != b->GetTimeStamp())
      return false;
  }
  if (!a->GetBase() && !b->GetBase()) return true;
  return CanCatData(a->GetBase(), b->GetBase());
}

// AFrom cuts A from below and ATo cuts B from above. A 0..9 and B 10..14 with AFrom 4 and ATo 12
// keep w = 6 and c = 3 items, 9 in total, stored from index 4. That B starts right after A is left
// to the caller.
ComPtr<IArrayNew> CatArrays(IArrayNew* A, IArrayNew* B, ComPtr<IArrayNew>& ABuffer, uint8_t AMode,
                            int32_t ABufferLength, int64_t AFrom, int64_t ATo) {
  try {
    if (IsEmptyArray(A) || A->GetHigh() < AFrom) {
      ABuffer.reset();
      return B ? B->SliceFromTo(B->GetLow(), std::min(ATo, B->GetHigh())) : nullptr;
    }
    const int64_t nLow = std::max(A->GetLow(), AFrom);
    if (IsEmptyArray(B) || ATo < B->GetLow()) {
      // The buffer is cut to the same low bound, so that it still lines up with the result.
      if (ABuffer) ABuffer = ABuffer->SliceFromTo(nLow, ABuffer->GetHigh());
      return A->SliceFromTo(nLow, A->GetHigh());
    }
    IArrayNew* templateArray = A;
    if (A->GetElementTypeInfo() != B->GetElementTypeInfo() || A->GetRecordInfo() != B->GetRecordInfo()) {
      if (ABuffer && AMode != kCatReplaceBuffer) return {};
      ABuffer.reset();
      const uint8_t ka = ArrayIndexKind(A);
      const uint8_t kb = ArrayIndexKind(B);
      const bool indexes = (ka == 1 || ka == 2) && (kb == 1 || kb == 2);
      const bool sections = (ka == 5 || ka == 6) && (kb == 5 || kb == 6);
      if (!indexes && !sections) return {};
      // The 64-bit side gives the type, so that CopyItems has to widen, not narrow: Index32 before
      // Index64 yields Index64.
      if (kb == 2 || kb == 6) templateArray = B;
    }
    const int64_t w = A->GetHigh() - nLow + 1;
    int64_t c = std::min(ATo, B->GetHigh()) - B->GetLow() + 1;
    int64_t total = w + c;
    if (ABuffer && ArrayCount(ABuffer.get()) < total) {
      if (AMode == kCatWhenFits) return {};
      if (AMode == kCatReplaceBuffer) ABuffer.reset();
    }
    ComPtr<IArrayNew> result;
    if (ABuffer) {
      // In the filling mode a short buffer shortens B instead of failing: with 9 items wanted from
      // index 4 and a buffer ending at 10, there is room for 7, and c drops from 3 to 1.
      total = std::min(total, ABuffer->GetHigh() - nLow + 1);
      c = total - w;
      result = SliceChecked(ABuffer.get(), nLow, total);
    } else if (total < ABufferLength) {
      // The result is the front of a longer buffer, which goes back through ABuffer, and the next
      // join can continue behind it.
      ABuffer = TKXArray::CreateAs(templateArray, ABufferLength, nLow, 0);
      result = SliceChecked(ABuffer.get(), nLow, total);
    } else if (ABufferLength != total && AMode != kCatReplaceBuffer) {
      // Without spare room the requested length has to match exactly, unless the mode accepts a
      // plain array.
      return {};
    } else {
      result = TKXArray::CreateAs(templateArray, CheckedCount(total), nLow, 0);
    }
    if (w > 0) {
      const ComPtr<IArrayNew> head = A->SliceFromTo(nLow, A->GetHigh());
      // When A is already the front of this buffer, its samples stay where they are, so repeated
      // joins copy just B.
      const bool inPlace = A->GetElementTypeInfo() == result->GetElementTypeInfo() &&
                           TArrayData(head.get()).Pointer() == TArrayData(result.get()).Pointer();
      if (!inPlace) CopyItems(A, nLow, result.get(), 0, std::min(w, total));
    }
    if (c > 0) CopyItems(B, B->GetLow(), result.get(), w, c);
    return result;
  } catch (const std::exception&) {
    // ABuffer may have been cut, replaced or reset by then.
    return {};
  }
}

ComPtr<IArrayNew> CatArrayRanges(IArrayNew* A, IArrayNew* B, int64_t AFrom, int64_t ATo) {
  ComPtr<IArrayNew> none;
  return CatArrays(A, B, none, kCatReplaceBuffer, -1, AFrom, ATo);
}

TKXDataPtr CatData(const TKXDataPtr& A, const TKXDataPtr& B) {
  TKXDataPtr none;
  return CatDataEx(A, B, none, kCatReplaceBuffer, -1);
}

namespace {

ComPtr<TKXCustomData> CopyWithArray(const TKXDataPtr& data, const ComPtr<IArrayNew>& array) {
  ComPtr<TKXCustomData> copy = DataToObject(data);
  if (copy) copy->SetArray(array);
  return copy;
}

}  // namespace

// The linear base of two joined parts. Equal linear bases are one axis even as separate objects,
// whose arrays are no slices of one root: the joined part takes A's axis over both ranges. Null
// when the axes differ or their ranges leave a gap.
TKXDataPtr JoinLinearBases(const TKXDataPtr& A, const TKXDataPtr& B, bool AAcrossGap) {
  TKXDataPtr joined;
  if (TryAppendDataSlices(A, B, joined)) return joined;
  const ComPtr<IArrayNew> a = A->GetArray();
  const ComPtr<IArrayNew> b = B->GetArray();
  const auto linear = QueryAs<IKXDataLinear>(A);
  if (!linear || !a || !b || !SameBase(A, B) || (b->GetLow() > a->GetHigh() + 1 && !AAcrossGap)) return {};
  const auto whole = CreateDataFactory(A);
  whole->SetArray(nullptr);  // a fresh axis over every index, to be cut to both ranges
  // SetArray(nullptr) has switched the factory's linear state off; setting start and step turns it
  // on again, and BuildLinear reads them because there is no array.
  whole->SetStart(linear->GetStart());
  whole->SetDelta(linear->GetDelta());
  const TKXDataPtr axis = whole->Build();
  const auto factory = CreateDataFactory(axis);
  factory->SetArray(axis->GetArray()->SliceFromTo(a->GetLow(), std::max(a->GetHigh(), b->GetHigh())));
  factory->SetFlags(A->GetFlags() | (B->GetFlags() & kDataFinal));
  return factory->Build();
}

TKXDataPtr CatDataEx(const TKXDataPtr& A, const TKXDataPtr& B, TKXDataPtr& ABuffer, uint8_t AMode,
                     int32_t ABufferLength) {
  if (!A) return B;
  if (!B) return A;
  ComPtr<IKXDataScaled> sa, sb;
  const TKXDataPtr pa = GetPlainData(A, sa);
  const TKXDataPtr pb = GetPlainData(B, sb);
  const ComPtr<IArrayNew> aa = pa ? pa->GetArray() : nullptr;
  const ComPtr<IArrayNew> ba = pb ? pb->GetArray() : nullptr;
  const bool aHas = ArrayCount(aa.get()) > 0;
  const bool bHas = ArrayCount(ba.get()) > 0;
  ComPtr<IKXDataScaled> scaling = aHas ? sa : sb;
  // Stored samples are joined unscaled, so one scaling must hold for both sides.
  if (aHas && bHas && !(sa == sb || (sa && sb && SameScaling(sa, sb)) || (!sa && !sb))) return {};
  // Items are placed one after the other: a part that does not start right after the other
  // (a gap, an overlap, a new stream) would land at wrong indexes.
  if (aHas && bHas && ba->GetLow() != aa->GetHigh() + 1) return {};
  const ComPtr<IArrayNew> givenBuffer = ABuffer ? ABuffer->GetArray() : nullptr;
  // A copy of the pointer, so that comparing it with givenBuffer afterwards tells a new buffer
  // from a kept one.
  ComPtr<IArrayNew> buffer = givenBuffer;
  const ComPtr<IArrayNew> joined = CatArrays(aa.get(), ba.get(), buffer, AMode, ABufferLength, kMinIndex, kMaxIndex);
  if (!joined) return {};
  const ComPtr<TKXCustomData> result = CopyWithArray(pa, joined);
  if (!result) return {};
  uint32_t flags = pa->GetFlags() & ~kDataFinal;
  // A full buffer may end before B does, and then the stream is not finished yet.
  if (ba && joined->GetHigh() == ba->GetHigh()) flags |= pb->GetFlags() & kDataFinal;
  result->SetFlags(flags);
  const bool bufferCreated = buffer && buffer != givenBuffer;
  ComPtr<TKXCustomData> bufferLevel;
  // A new buffer needs base levels of its own, which the loop hangs below bufferLevel; a kept one
  // is followed through givenLevel.
  if (bufferCreated) {
    bufferLevel = CopyWithArray(pa, buffer);
    ABuffer = ScaleDataAs(bufferLevel, scaling);
  } else if (!buffer) {
    ABuffer.reset();
  }
  TKXDataPtr givenLevel = bufferCreated ? nullptr : ABuffer;

  // A base cut short would leave samples without positions, so bases must fit whole.
  const uint8_t baseMode = AMode == kCatFillBuffer ? kCatWhenFits : AMode;
  const int32_t baseLength = ABufferLength >= 0 ? ABufferLength + 1 : ABufferLength;
  ComPtr<TKXCustomData> r = result;
  TKXDataPtr q = pb;
  bool top = true;
  while (r->GetBase() && q->GetBase()) {
    const TKXDataPtr rb = r->GetBase();
    const TKXDataPtr qb = q->GetBase();
    TSection64 rs, qs;
    const bool rRange = TryGetRangeSection(rb, rs);
    const bool qRange = TryGetRangeSection(qb, qs);
    if (rRange || qRange) {
      // Sections merge into one from A's begin to B's end, 0..4 and 5..9 into 0..9; a side without
      // one uses the bounds of its base.
      const int64_t begin = rRange ? rs.nBegin : top ? GetBaseLow(r, nullptr) : GetDataBaseLowIndex(r, rb);
      const int64_t end = qRange ? qs.nEnd : q == pb ? GetBaseHigh(q, nullptr, false) : GetDataBaseHighIndex(q, qb);
      const TKXDataPtr source = rRange ? rb : qb;
      const ComPtr<TKXCustomData> range =
          CopyWithArray(source, CreateSectionArray(begin, end, source->GetArray()->GetLow()));
      r->SetBase(range);
      r = range;
      // If B had no section, qb is still the set to join one level down.
      if (qRange) q = qb;
      top = false;
      continue;
    }
    if (QueryAs<IKXDataLinear>(rb)) {
      const TKXDataPtr axis = JoinLinearBases(rb, qb);
      if (!axis) return {};
      r->SetBase(axis);
      break;
    }
    const ComPtr<IArrayNew> ra = rb->GetArray();
    const ComPtr<IArrayNew> qa = qb->GetArray();
    if (!ra || !qa) return {};
    // Neighbouring pieces may share base items: 0..5 and 5..9 take item 5 from A and add 6..9.
    // With nothing beyond A's end, part stays null and A's items suffice.
    ComPtr<IArrayNew> part;
    if (qa->GetLow() > ra->GetHigh())
      part = qa;
    else if (qa->GetHigh() > ra->GetHigh())
      part = qa->SliceFromTo(ra->GetHigh() + 1, qa->GetHigh());
    const TKXDataPtr levelBufferData = bufferLevel  ? bufferLevel->GetBase()
                                       : givenLevel ? givenLevel->GetBase()
                                                    : nullptr;
    const ComPtr<IArrayNew> levelGiven = levelBufferData ? levelBufferData->GetArray() : nullptr;
    ComPtr<IArrayNew> levelBuffer = levelGiven;
    // Base items below A's first sample index are dropped.
    const ComPtr<IArrayNew> levelJoined =
        CatArrays(ra.get(), part.get(), levelBuffer, baseMode, baseLength, aa->GetLow(), kMaxIndex);
    if (!levelJoined) return {};
    const ComPtr<TKXCustomData> copy = CopyWithArray(rb, levelJoined);
    r->SetBase(copy);
    r = copy;
    q = qb;
    top = false;
    if (bufferLevel) {
      const ComPtr<TKXCustomData> next = CopyWithArray(rb, levelBuffer);
      bufferLevel->SetBase(next);
      bufferLevel = next;
    } else if (givenLevel) {
      // The given buffer is given up whole when one level no longer fits, because its levels
      // belong together.
      if (levelBuffer != levelGiven) ABuffer.reset();
      givenLevel = ABuffer ? levelBufferData : nullptr;
    }
  }
  result->SetTimeStamp(A->GetTimeStamp());
  return ScaleDataAs(result, scaling);
}

// Entries are put one after the other with no test that B follows A. If both are single sections,
// as 0..4 and 5..9, the base range becomes 0..9.
TKXDataPtr JoinSectionData(const TKXDataPtr& A, const TKXDataPtr& B) {
  if (!A) return B;
  if (!B) return A;
  const ComPtr<TKXCustomData> copy =
      CopyWithArray(A, CatArrayRanges(A->GetArray().get(), B->GetArray().get(), kMinIndex, kMaxIndex));
  if (!copy) return {};
  copy->SetFlags(copy->GetFlags() | (B->GetFlags() & kDataFinal));
  TSection64 sa, sb;
  if (TryGetDataSection(A, sa) && TryGetDataSection(B, sb)) copy->SetBaseRangeSection(sa.nBegin, sb.nEnd, 0, 0);
  return copy;
}
