/*
 * Counts quadrature steps from the sampled levels of A and B, with optional Z and home inputs that
 * control zeroing. DoProcess checks the inputs, decides whether the part continues the last one,
 * chooses an integer type for the counts and runs CountInto for that type. FCache carries the
 * count, the last levels and the armed edge searches from part to part, so a stream's parts must
 * come in order. The result has one count per sample, on the base of A.
 */
#include "decoders/pulse/edges_to_count_worker.h"

#include "arrays/data_exceptions.h"
#include "arrays/element_types.h"
#include "arrays/kx_array.h"
#include "core/resources/text_ids.h"
#include "data/array_services.h"
#include "data/empty_data.h"
#include "objectmodel/items/enum_texts.h"
#include "objectmodel/items/type_info.h"

#include <optional>

namespace {

bool IsCountIndexData(const TKXDataPtr& AData) {
  const ComPtr<IArrayNew> array = AData ? AData->GetArray() : nullptr;
  const TKXVarType type = array ? array->GetElementType() : vtUndefined;
  return type == vtIndex32 || type == vtIndex64;
}

// The levels of an edge input, or null when it is absent.
const int16_t* CountLevels(const TKXDataPtr& AInput, std::optional<data_arrays::TArrayData>& AHolder, int64_t n) {
  // An absent input is allowed and gives null; one that is present must be 16-bit Boolean with n
  // elements. The pointer is taken from AHolder, which has to outlive its use.
  if (!AInput) return nullptr;
  const ComPtr<IArrayNew> array = AInput->GetArray();
  if (!array || array->GetElementType() != vtBool16 || data_arrays::ArrayCount(array.get()) != n)
    throw EKXDUnsupportedInputData();
  AHolder.emplace(array.get());
  return AHolder->As<int16_t>();
}

bool EdgeOfKind(bool previous, bool current, TWorkerEdgesToCountEdge kind) {
  return kind == wetceRising ? !previous && current : previous && !current;
}

}  // namespace

PTypeInfo TypeInfoEdgesToCountZeroMode() {
  // The names stand in the order of the enumeration's values, and the text IDs registered below
  // follow the same order.
  static const TKxTypeInfo t = TKxTypeInfo::Enumeration(
      "TWorkerEdgesToCountZeroMode", {"wetczmOff", "wetczmZero", "wetczmZeroOnce", "wetczmZeroOnceAfterHome"});
  return &t;
}

PTypeInfo TypeInfoEdgesToCountEdge() {
  static const TKxTypeInfo t = TKxTypeInfo::Enumeration("TWorkerEdgesToCountEdge", {"wetceRising", "wetceFalling"});
  return &t;
}

void RegisterEdgesToCountTexts() {
  // The static initializer runs once, so repeated calls do not add the texts again.
  static const bool registered = [] {
    AddEnumItemStringIDs(
        TypeInfoEdgesToCountZeroMode(),
        {KXID_OFF, KXID_PULSE_ZERO_AT_EVERY_Z, KXID_PULSE_ZERO_AT_FIRST_Z, KXID_PULSE_ZERO_AT_FIRST_Z_AFTER_HOME});
    AddEnumItemStringIDs(TypeInfoEdgesToCountEdge(), {KXID_CLOCK_EDGE_RISING, KXID_CLOCK_EDGE_FALLING});
    return true;
  }();
  (void)registered;
}

const TPublishedClass* TWorkerEdgesToCount::PublishedClass() const {
  static const TPublishedClass cls = [] {
    using T = TWorkerEdgesToCount;
    TPublishedClass c(QStringLiteral("TWorkerEdgesToCount"));
    c.Publish<T>()
        .Property("ZeroMode", TypeInfoEdgesToCountZeroMode(), &T::ZeroMode, &T::SetZeroMode)
        .Property("ZEdge", TypeInfoEdgesToCountEdge(), &T::ZEdge, &T::SetZEdge)
        .Property("HomeEdge", TypeInfoEdgesToCountEdge(), &T::HomeEdge, &T::SetHomeEdge);
    return c;
  }();
  return &cls;
}

void TWorkerEdgesToCount::SetZeroMode(TWorkerEdgesToCountZeroMode value) {
  // The underlying type is unsigned, so the upper bound is the only one to test. Setting the
  // current value again sends no notification.
  if (value > wetczmZeroOnceAfterHome || value == FZeroMode) return;
  FZeroMode = value;
  PropertyChanged(QStringLiteral("ZeroMode"));
}

void TWorkerEdgesToCount::SetZEdge(TWorkerEdgesToCountEdge value) {
  if (value > wetceFalling || value == FZEdge) return;
  FZEdge = value;
  PropertyChanged(QStringLiteral("ZEdge"));
}

void TWorkerEdgesToCount::SetHomeEdge(TWorkerEdgesToCountEdge value) {
  if (value > wetceFalling || value == FHomeEdge) return;
  FHomeEdge = value;
  PropertyChanged(QStringLiteral("HomeEdge"));
}

void TWorkerEdgesToCount::InvalidateCache() {
  TKXDataWorkerMISO::InvalidateCache();
  // The next part then starts from zero, with its edge searches armed anew.
  FCache = TCacheEdgesToCount{};
}

TKXDataPtr TWorkerEdgesToCount::GetEmptyResult() {
  const auto result = NewData<TKXDataNumeric>();
  result->SetArray(TKXArray::Create(vtInt8, 0, 0));
  result->SetUnit(kEmptyUnit);
  result->SetFlags(kDataFinal | kDataContinuous);
  const auto base = NewData<TKXCustomData>();
  base->SetArray(TKXArray::Create(vtIndex32, 0, 0));
  base->SetFlags(kDataFinal);
  result->SetBase(base);
  return result;
}

// Walks the samples once, writing the count after each. The pointers z and home may be null, but a
// and b may not, and n must be at least 1 because the first sample is read in advance.
template <class T>
void TWorkerEdgesToCount::CountInto(T* out, int64_t n, const int16_t* a, const int16_t* b, const int16_t* z,
                                    const int16_t* home) {
  TCacheEdgesToCount& c = FCache;
  // At the start of a stream the previous levels are those of the first sample, so that sample
  // never counts as an edge.
  if (!c.bValid) {
    c.bPreviousSigA = a[0] != 0;
    c.bPreviousSigB = b[0] != 0;
    if (z) c.bPreviousSigZ = z[0] != 0;
    if (home) c.bPreviousSigHome = home[0] != 0;
    c.bSearchZEdge = z && (FZeroMode == wetczmZero || FZeroMode == wetczmZeroOnce);
    // In this mode the Z search stays off until a home edge turns it on; without a home input, Z
    // never zeroes the count.
    c.bSearchHomeEdge = home && FZeroMode == wetczmZeroOnceAfterHome;
  }
  T count = T(c.nCount);
  bool prevA = c.bPreviousSigA, prevB = c.bPreviousSigB, prevZ = c.bPreviousSigZ, prevHome = c.bPreviousSigHome;
  for (int64_t j = 0; j < n; ++j) {
    const bool sa = a[j] != 0, sb = b[j] != 0;
    if (sa != prevA || sb != prevB) {
      // The new level of A against the old level of B gives the direction. When A leads, the pairs
      // 00, 10, 11, 01, 00 differ in this test at each change and count +4; in the reverse order
      // they agree and count -4. If both lines change in one sample, that is still one step.
      count = sa != prevB ? T(count + 1) : T(count - 1);
      prevA = sa;
      prevB = sb;
    }
    // Home is handled before Z, so a Z edge in the very sample of the home edge already zeroes the
    // count.
    if (home) {
      const bool sh = home[j] != 0;
      if (c.bSearchHomeEdge && EdgeOfKind(prevHome, sh, FHomeEdge)) {
        c.bSearchZEdge = true;
        c.bSearchHomeEdge = false;
      }
      prevHome = sh;
    }
    if (z) {
      const bool sz = z[j] != 0;
      if (c.bSearchZEdge && EdgeOfKind(prevZ, sz, FZEdge)) {
        // Zeroing follows the step of the same sample, so this sample reads 0 even if A or B
        // changed in it.
        count = 0;
        // Only wetczmZero goes on searching; the other modes zero once per stream.
        c.bSearchZEdge = FZeroMode == wetczmZero;
      }
      prevZ = sz;
    }
    out[j] = count;
  }
  // Saved for the next part, whose first sample is then compared with the last one of this part.
  c.nCount = int64_t(count);
  c.bPreviousSigA = prevA;
  c.bPreviousSigB = prevB;
  c.bPreviousSigZ = prevZ;
  c.bPreviousSigHome = prevHome;
}

void TWorkerEdgesToCount::DoProcess() {
  const int32_t inputs = InputCount();
  if (inputs < 2 || inputs > 4) throw EKXDUnsupportedInputCount();
  const TKXDataPtr a = GetInput(0), b = GetInput(1);
  const TKXDataPtr z = inputs > 2 ? GetInput(2) : nullptr, home = inputs > 3 ? GetInput(3) : nullptr;
  // A and B must share the very same base object, not just equal ones, as their samples are paired
  // by position.
  if (!a || !b || a->GetBase().get() != b->GetBase().get() || !IsCountIndexData(a->GetBase())) {
    // Two lines that do not fit together, or none at all, are a data error. A single usable line
    // is reported as a wrong input count instead, since its partner is missing.
    if (bool(a) == bool(b)) throw EKXDUnsupportedInputData();
    const TKXDataPtr present = a ? a : b;
    if (!IsCountIndexData(present->GetBase())) throw EKXDUnsupportedInputData();
    throw EKXDUnsupportedInputCount();
  }
  const ComPtr<IArrayNew> levelsA = a->GetArray();
  const int64_t n = levelsA ? data_arrays::ArrayCount(levelsA.get()) : 0;
  const bool continues = (a->GetFlags() & kDataContinuation) && (b->GetFlags() & kDataContinuation);
  // The count goes on only if the last part left a valid state and both A and B are marked as
  // continuations; otherwise it restarts at 0.
  FCache.bValid = FCache.bValid && continues;
  if (!FCache.bValid) FCache.nCount = 0;
  // A sample adds or removes at most one step, so stepping moves the count by n at most: with 100
  // carried over and 50 samples, the type is chosen for 50 to 150.
  const TKXVarType type = IntTypeForRange(FCache.nCount - n, FCache.nCount + n);
  const ComPtr<IArrayNew> counts =
      TKXArray::Create(type, data_arrays::CheckedCount(n), levelsA ? levelsA->GetLow() : 0);
  // An empty part skips CountInto, which needs a first sample, and still yields a result with its
  // base and flags.
  if (n > 0) {
    std::optional<data_arrays::TArrayData> ha, hb, hz, hh;
    const int16_t* la = CountLevels(a, ha, n);
    const int16_t* lb = CountLevels(b, hb, n);
    const int16_t* lz = CountLevels(z, hz, n);
    const int16_t* lh = CountLevels(home, hh, n);
    const data_arrays::TArrayData out(counts.get());
    switch (type) {
      case vtInt8: CountInto(out.As<int8_t>(), n, la, lb, lz, lh); break;
      case vtUInt8: CountInto(out.As<uint8_t>(), n, la, lb, lz, lh); break;
      case vtInt16: CountInto(out.As<int16_t>(), n, la, lb, lz, lh); break;
      case vtUInt16: CountInto(out.As<uint16_t>(), n, la, lb, lz, lh); break;
      case vtInt32: CountInto(out.As<int32_t>(), n, la, lb, lz, lh); break;
      case vtUInt32: CountInto(out.As<uint32_t>(), n, la, lb, lz, lh); break;
      case vtInt64: CountInto(out.As<int64_t>(), n, la, lb, lz, lh); break;
      default: throw EKXDUnsupportedOutputDataType(type, nullptr);
    }
    // After a final part of either line, the next part starts a new count.
    FCache.bValid = !((a->GetFlags() | b->GetFlags()) & kDataFinal);
  }
  const auto result = NewData<TKXDataNumeric>();
  result->SetArray(counts);
  result->SetBase(a->GetBase());
  result->SetFlags(a->GetFlags());
  result->SetUnit(kEmptyUnit);
  GetOutput(0) = result;
}
