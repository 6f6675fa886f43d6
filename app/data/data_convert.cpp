/*
 * Produces samples in a requested element type, and collapses nested one-sample elements into a
 * single array. ConvertDataType converts a plain array in one call where it can; otherwise it
 * allocates an array over FlatRange and lets FillTypedBuffer fill it, which recurses through
 * nested elements. PackNestedData takes another way: it copies raw samples and leaves the scaling
 * on the resulting set. It reports failure as null, while the other two let exceptions through.
 */
#include "data/data_convert.h"

#include "arrays/kx_array.h"
#include "data/array_services.h"
#include "data/base_index.h"
#include "data/data_factory.h"
#include "data/data_flags.h"
#include "data/data_queries.h"
#include "data/nested_crop.h"
#include "data/nested_iterator.h"
#include "data/unsupported_data.h"
#include "data/value_fill.h"

#include <algorithm>

using namespace data_arrays;

namespace {

// The positions that flattening fills: the data's own range, or for nested data that no range
// section covers, the leaves' ranges one after the other from the first leaf's start.
bool FlatRange(const TKXDataPtr& AData, TSection64& ARange) {
  if (!IsNestedData(AData) || IsRangeSection(AData->GetBase())) return GetIndexRange(AData, ARange);
  // Without leaves the result stays 0..-1, an empty range.
  ARange = {0, -1};
  int64_t count = 0;
  const auto leaves = CreateDataIterator(AData);
  for (bool first = true; leaves->Next(); first = false) {
    TSection64 leaf;
    if (!GetIndexRange(leaves->GetCurrent(), leaf)) return false;
    if (first) ARange.nBegin = leaf.nBegin;
    count += std::max<int64_t>(leaf.nEnd - leaf.nBegin + 1, 0);
  }
  // Leaves 5..7 and 0..3 hold 3 + 4 samples, so the range becomes 5..11; only the first leaf's
  // start counts.
  ARange.nEnd = ARange.nBegin + count - 1;
  return true;
}

}  // namespace

TKXDataPtr ConvertDataType(const TKXDataPtr& AData, TKXVarType AElementType) {
  if (!AData) return {};
  const ComPtr<IArrayNew> array = AData->GetArray();
  if (!array || array->GetElementType() == AElementType) return AData;
  TKXDataPtr plain;
  double gain = 1, offset = 0;
  if (!IsNestedData(AData) && TryGetPlainDataGainOffsetWithArray(AData, plain, gain, offset)) {
    const ComPtr<IArrayNew> plainArray = plain->GetArray();
    const TKXVarType type = plainArray->GetElementType();
    // The scaling does nothing here, so the plain set itself is the answer and no samples are
    // copied.
    if (gain == 1 && offset == 0 && type == AElementType) return plain;
    const auto factory = CreateDataFactory(plain);
    if (type == vtIndex32 || type == vtIndex64 || type == vtSection32 || type == vtSection64) {
      // Each position or section is marked with a true value.
      const int32_t count = CheckedCount(ArrayCount(plainArray.get()));
      const ComPtr<IArrayNew> marks = TKXArray::Create(AElementType, count, plainArray->GetLow());
      // Byte Booleans are filled as the bytes they are.
      const TKXVarType fillType = AElementType == vtBool8 ? vtUInt8 : AElementType;
      if (count > 0)
        FillRawSamples(TArrayData(marks.get()).Pointer(), fillType, count, AElementType == vtBool16 ? 0xFFFF : 1);
      factory->SetArray(marks);
      // The positions stay reachable as the base of the marks. Both arrays start at the same low,
      // so mark i belongs to position or section i.
      factory->SetBase(plain);
      return factory->Build();
    }
    // ConvertArray folds gain and offset into the samples, so the factory's own must be neutral,
    // or the scaling would apply a second time.
    factory->SetGain(1);
    factory->SetOffset(0);
    CheckedCount(ArrayCount(factory->GetArray().get()));  // the conversion counts in 32 bits
    const ComPtr<IArrayNew> converted = ConvertArray(factory->GetArray().get(), AElementType, gain, offset, 0);
    if (!converted) return {};
    factory->SetArray(converted);
    return factory->Build();
  }
  TSection64 range;
  if (!FlatRange(AData, range)) return {};
  const int32_t count = CheckedCount(range.nEnd - range.nBegin + 1);
  const ComPtr<IArrayNew> values = TKXArray::Create(AElementType, count, range.nBegin);
  // With kNoStart each leaf is written from its own first index, which packs the leaves back to
  // back just as FlatRange counted them.
  if (count > 0) FillTypedBuffer(AData, TArrayData(values.get()).Pointer(), AElementType, count, kNoStart, 0);
  const auto factory = CreateDataFactory(AData);
  factory->SetArray(values);
  // The factory still carries AData's base. It is replaced by the root if that is a linear axis,
  // and cleared otherwise.
  const TKXDataPtr root = GetRootBase(AData, false);
  factory->SetBase(QueryAs<IKXDataLinear>(root) ? root : nullptr);
  return factory->Build();
}

// Positions outside the array but within the data's range count as written and receive AFill.
// Positions past the end of that range are left untouched, so the result can be less than ACount.
int64_t FillTypedBuffer(const TKXDataPtr& AData, void* ABuffer, TKXVarType AElementType, int32_t ACount, int64_t AStart,
                        double AFill) {
  if (ACount <= 0) return 0;
  const int32_t size = VarTypeSize(AElementType);
  auto* out = static_cast<char*>(ABuffer);
  if (IsNestedData(AData)) {
    ComPtr<IKXDataScaled> scaled;
    // Scaling set on the nested level is taken off here and put on each element below, because
    // only the elements hold samples.
    const TKXDataPtr plain = GetPlainData(AData, scaled);
    const ComPtr<IArrayNew> array = plain->GetArray();
    int64_t written = 0;
    for (int64_t i = array->GetLow(); i <= array->GetHigh() && written < ACount; ++i) {
      const TKXDataPtr element = ScaleDataAs(GetNestedElement(array.get(), i), scaled);
      // A given start treats the elements as one running index: with AStart 100 and 30 positions
      // written, the next element is asked for index 130 on.
      const int64_t start = AStart == kNoStart ? kNoStart : AStart + written;
      written += FillTypedBuffer(element, out + written * size, AElementType, int32_t(ACount - written), start, AFill);
    }
    return written;
  }
  TSection64 range;
  int64_t n = ACount;
  // Data with a known range is cut at its end: range 0..5, start 0 and ACount 10 give n = 6.
  // Without a known range the caller must supply the start.
  if (GetIndexRange(AData, range)) {
    if (AStart == kNoStart) AStart = range.nBegin;
    if (range.nEnd < AStart) return 0;
    n = std::min<int64_t>(ACount, range.nEnd - AStart + 1);
  } else if (AStart == kNoStart) {
    throw EKXDMissingInputRangeSection();
  }
  if (n <= 0) return 0;
  TKXDataPtr plain;
  double gain = 1, offset = 0;
  if (!TryGetPlainDataGainOffsetWithArray(AData, plain, gain, offset))
    throw EKXDUnsupportedDataAs<EKXDUnsupportedInputDataType>(AElementType, nullptr);
  const ComPtr<IArrayNew> array = plain->GetArray();
  const int64_t low = array->GetLow();
  const int64_t high = array->GetHigh();
  // Splits the n positions into fill, samples, fill. For array 3..7, start 0 and n 10, before is 3
  // and insideEnd is 8: three fills, five samples, two fills. The clamps keep both within 0..n,
  // and insideEnd never below before, even when the array lies wholly outside the request.
  const int64_t before = std::clamp<int64_t>(low - AStart, 0, n);
  const int64_t insideEnd = std::clamp<int64_t>(high - AStart + 1, before, n);
  FillRawSamples(out, AElementType, before, AFill);
  FillRawSamples(out + insideEnd * size, AElementType, n - insideEnd, AFill);
  const int64_t inside = insideEnd - before;
  if (inside > 0) {
    const int64_t first = AStart + before;
    char* to = out + before * size;
    // Linear values are computed rather than read. Start 2, delta 0.5, first 4, gain 10 and offset
    // 1 give (2 + 4 * 0.5) * 10 + 1 = 41, then steps of 5.
    if (const auto linear = QueryAs<IKXDataLinear>(plain)) {
      FillRawSamplesLinear(to, AElementType, inside,
                           (linear->GetStart() + double(first) * linear->GetDelta()) * gain + offset,
                           linear->GetDelta() * gain);
    } else if (const auto numeric = QueryAs<IKXDataNumeric>(plain)) {
      FillTypedBufferFromValues(numeric.get(), to, AElementType, first, int32_t(inside), gain, offset);
    } else {
      const TKXVarType type = array->GetElementType();
      // Index and section items are positions, not samples. ConvertDataType turns a plain array of
      // these types into marks before it would get here.
      if (type >= vtIndex32 && type <= vtSection64)
        throw EKXDUnsupportedDataAs<EKXDUnsupportedInputDataType>(type, nullptr);
      const TArrayData from(array.get());
      ConvertRawSamples(from.As<const char>() + (first - low) * array->GetElementSize(), to, type, AElementType, inside,
                        gain, offset);
    }
  }
  return n;
}

namespace {

// One new array holding the single sample of each item; false when an item does not hold
// exactly one sample or no common element type exists.
bool GatherSingleSamples(const std::vector<TKXDataPtr>& items, int64_t low, TKXVarType type,
                         const TKxRecordInfo* recordInfo, ComPtr<IArrayNew>& result) {
  // The items must not be empty, since arrays[0] is read below; PackNestedData returns earlier
  // when there are no elements.
  const int32_t n = CheckedCount(int64_t(items.size()));
  std::vector<ComPtr<IArrayNew>> arrays;
  for (const TKXDataPtr& item : items) {
    const ComPtr<IArrayNew> array = item ? item->GetArray() : nullptr;
    if (!array) throw EKXDUnsupportedInputData();
    // A wrong sample count is an ordinary refusal that makes PackNestedData hand back its input,
    // whereas a missing array raises and ends in null.
    if (ArrayCount(array.get()) != 1) return false;
    arrays.push_back(array);
  }
  // Records are copied byte for byte without conversion, so each item must carry the very same
  // record info.
  if (recordInfo) {
    result = arrays[0]->GetRecordInfo() == recordInfo ? TKXArray::CreateAs(arrays[0].get(), n, low, 0)
                                                      : TKXArray::CreateEx(vtRecord, recordInfo, n, low);
    const TArrayData out(result.get());
    for (int32_t i = 0; i < n; ++i) {
      if (arrays[size_t(i)]->GetRecordInfo() != recordInfo) throw EKXDUnsupportedInputData();
      arrays[size_t(i)]->GetItemRaw(arrays[size_t(i)]->GetLow(),
                                    out.As<char>() + int64_t(i) * result->GetElementSize());
    }
    return true;
  }
  result = TKXArray::Create(type, n, low);
  // Remembers the last item's type. A run of items of one type then looks up the common type once,
  // as the result type was already widened to take them.
  TKXVarType previous = type;
  for (int32_t i = 0; i < n; ++i) {
    IArrayNew* item = arrays[size_t(i)].get();
    const TKXVarType s = item->GetElementType();
    if (s != type && s != previous) {
      const TKXVarType common = CommonVarType(s, type);
      if (common == vtUndefined) return false;
      if (common != type) {
        // Widening keeps what was gathered so far: at i = 2 of n = 5 the two finished items are
        // converted and three places are left for the rest. At i = 0 nothing has been written, so
        // a new array will do. The final type can therefore differ from the requested one.
        const ComPtr<IArrayNew> gathered = i == 0 ? nullptr : SliceChecked(result.get(), low, i);
        result = gathered ? ConvertArray(gathered.get(), common, 1, 0, n - i) : TKXArray::Create(common, n, low);
        if (!result) return false;
        type = common;
      }
    }
    previous = s;
    // Taken anew for each item, because widening may just have replaced the result array.
    const TArrayData out(result.get());
    if (s == type) {
      item->GetItemRaw(item->GetLow(), out.As<char>() + int64_t(i) * result->GetElementSize());
    } else {
      const TArrayData from(item);
      if (!ConvertRawSamples(from.Pointer(), out.As<char>() + int64_t(i) * result->GetElementSize(), s, type, 1, 1, 0))
        return false;
    }
  }
  return true;
}

// The unscaled elements, when all are scaled alike: the packed set puts that scaling on their raw
// samples once. Elements scaled otherwise share no raw samples.
bool SameScaledRawSamples(const std::vector<TKXDataPtr>& elements, std::vector<TKXDataPtr>& plain) {
  ComPtr<IKXDataScaled> scaled;
  double firstGain = 1, firstOffset = 0;
  for (const TKXDataPtr& e : elements) {
    double gain = 1, offset = 0;
    // A null element is kept as null here so that both lists stay parallel; GatherSingleSamples
    // raises on it.
    plain.push_back(e ? GetPlainDataGainOffset(e, scaled, gain, offset) : nullptr);
    if (plain.size() == 1) {
      firstGain = gain;
      firstOffset = offset;
    } else if (gain != firstGain || offset != firstOffset) {
      return false;
    }
  }
  return true;
}

// Finds one base that can stand under all elements: the shared object itself, or for equal linear
// axes a range section over the first one spanning them all. Axes with arrays 0..9 and 10..19 give
// the section 0..19. Elements are dereferenced unchecked, so GatherSingleSamples must have
// accepted them first.
bool CommonElementBase(const std::vector<TKXDataPtr>& elements, uint32_t flags, TKXDataPtr& base) {
  base = elements[0]->GetBase();
  if (std::all_of(elements.begin(), elements.end(), [&](const TKXDataPtr& e) { return e->GetBase() == base; }))
    return true;
  const TKXDataPtr first = StripRangeSection(elements[0]->GetBase());
  if (!QueryAs<IKXDataLinear>(first)) return false;
  int64_t lo = first->GetArray()->GetLow();
  int64_t hi = first->GetArray()->GetHigh();
  for (const TKXDataPtr& e : elements) {
    const TKXDataPtr b = StripRangeSection(e->GetBase());
    if (!QueryAs<IKXDataLinear>(b) || !SameBase(first, b)) return false;
    lo = std::min(lo, b->GetArray()->GetLow());
    hi = std::max(hi, b->GetArray()->GetHigh());
  }
  base = MakeRangeSection(first, lo, hi, 0, flags & (kDataContinuation | kDataFinal));
  return true;
}

}  // namespace

// Each element supplies the sample at its own index, so the result keeps the nested array's low,
// flags and base. The type and record info default to those of the first element's unscaled
// samples.
TKXDataPtr PackNestedData(const TKXDataPtr& AData, bool AWithBase, TKXVarType AElementType,
                          const TKxRecordInfo* ARecordInfo, TKXVarType ABaseElementType) {
  try {
    const ComPtr<IArrayNew> array = AData ? AData->GetArray() : nullptr;
    if (!array) return {};
    if (array->GetElementType() != vtIKXData) return AData;
    const int64_t n = ArrayCount(array.get());
    const int64_t low = array->GetLow();
    if (n == 0) {
      // There is no element to take a type from, so an empty plain array can be made only when the
      // caller names one.
      if (AElementType == vtUndefined) return AData;
      const auto factory = CreateDataFactory(AData);
      factory->SetArray(TKXArray::CreateEx(AElementType, ARecordInfo, 0, low));
      return factory->Build();
    }
    std::vector<TKXDataPtr> elements;
    for (int64_t i = low; i <= array->GetHigh(); ++i) elements.push_back(GetNestedElement(array.get(), i));
    const TKXDataPtr e0 = elements[0];
    if (!e0 || !e0->GetArray()) throw EKXDUnsupportedInputData();
    std::vector<TKXDataPtr> samples;
    if (!SameScaledRawSamples(elements, samples)) return AData;
    const ComPtr<IArrayNew> e0Array = samples[0]->GetArray();
    if (AElementType == vtUndefined) AElementType = e0Array->GetElementType();
    if (!ARecordInfo) ARecordInfo = e0Array->GetRecordInfo();
    // A single element can stand for the whole set if its index, type and record info already fit
    // and no base of the nested set would be lost.
    if (n == 1 && e0Array->GetLow() == low && e0Array->GetElementType() == AElementType &&
        e0Array->GetRecordInfo() == ARecordInfo && !AData->GetBase())
      return e0;
    // Starting from the first element keeps its scaling on the set, which suits the raw samples
    // gathered below because all elements share that scaling.
    const auto factory = CreateDataFactory(e0);
    factory->SetFlags(AData->GetFlags());
    factory->SetBase(AData->GetBase());
    ComPtr<IArrayNew> gathered;
    if (!GatherSingleSamples(samples, low, AElementType, ARecordInfo, gathered)) return AData;
    factory->SetArray(gathered);
    const TKXDataPtr e0Base = e0->GetBase();
    // A base on the nested set takes precedence. Otherwise the elements' own one-item bases are
    // gathered the same way and laid over the common base; if there is no common base, the result
    // goes without one.
    if (AWithBase && !AData->GetBase() && e0Base && e0Base->GetArray()) {
      TKXDataPtr common;
      if (CommonElementBase(elements, AData->GetFlags(), common)) {
        std::vector<TKXDataPtr> bases;
        for (const TKXDataPtr& e : elements) bases.push_back(e->GetBase());
        const auto baseFactory = CreateDataFactory(e0Base);
        baseFactory->SetFlags(AData->GetFlags() & (kDataContinuation | kDataFinal));
        baseFactory->SetBase(common);
        ComPtr<IArrayNew> baseArray;
        const TKXVarType baseType =
            ABaseElementType != vtUndefined ? ABaseElementType : e0Base->GetArray()->GetElementType();
        if (!GatherSingleSamples(bases, low, baseType, e0Base->GetArray()->GetRecordInfo(), baseArray)) return AData;
        baseFactory->SetArray(baseArray);
        factory->SetBase(baseFactory->Build());
      }
    }
    return factory->Build();
  } catch (const std::exception&) {
    return {};
  }
}
