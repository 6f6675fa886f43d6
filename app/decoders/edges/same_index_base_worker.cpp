#include "decoders/edges/same_index_base_worker.h"

#include "decoders/edges/time_base_parts.h"

#include "arrays/kx_array.h"
#include "arrays/view_interfaces.h"
#include "data/array_services.h"
#include "data/data_crop.h"
#include "data/data_factory.h"
#include "data/data_flags.h"
#include "data/data_queries.h"
#include "data/empty_data.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <optional>

namespace {

constexpr uint32_t kSameBasePartFlags = kDataContinuation | kDataFinal;

void ReadPositions(IArrayNew* AIndex, bool AIs32, std::vector<int64_t>& APositions) {
  const int64_t n = data_arrays::ArrayCount(AIndex);
  if (n == 0) return;
  const data_arrays::TArrayData raw(AIndex);
  if (!raw.Pointer()) throw EKXDUnsupportedInputData();
  if (AIs32)
    APositions.insert(APositions.end(), raw.As<int32_t>(), raw.As<int32_t>() + n);
  else
    APositions.insert(APositions.end(), raw.As<int64_t>(), raw.As<int64_t>() + n);
}

// Appends the AN values of an array of two alternating Booleans (the polarities of edges)
// without making the array explicit first.
void AppendAlternatingLevels(IArrayNew* AValues, int64_t AN, TSameIndexBufferBytes& ATo) {
  if (AN <= 0) return;
  constexpr size_t size = sizeof(TWordBool);
  uint8_t pair[2][size] = {};
  for (int64_t k = 0; k < 2 && k < AN; ++k) AValues->GetItemRaw(AValues->GetLow() + k, pair[k]);
  const size_t at = ATo.size(), bytes = size_t(AN) * size;
  ATo.resize(at + bytes);
  uint8_t* const out = ATo.data() + at;
  std::memcpy(out, pair[0], size);
  if (AN > 1) std::memcpy(out + size, pair[1], size);
  // The pattern filled so far is copied after itself, doubling, instead of element by element.
  for (size_t done = std::min(bytes, 2 * size); done < bytes; done *= 2)
    std::memcpy(out + done, out, std::min(done, bytes - done));
}

// The count of APositions at or before AEnd.
size_t CountUpTo(const std::vector<int64_t>& APositions, int64_t AEnd) {
  return size_t(std::upper_bound(APositions.begin(), APositions.end(), AEnd) - APositions.begin());
}

// The ascending union of the buffered positions of every input up to AEnd.
void MergeCommonPositions(const std::vector<TCacheSameIndexBase>& ACache, int64_t AEnd, TSameIndexPositions& ACommon) {
  ACommon.clear();
  size_t total = 0;
  for (const TCacheSameIndexBase& entry : ACache) total += entry.InputBuffer.Positions.size();
  ACommon.reserve(total);
  std::vector<size_t> read(ACache.size(), 0);
  for (;;) {
    int64_t m = std::numeric_limits<int64_t>::max();
    bool any = false;
    for (size_t i = 0; i < ACache.size(); ++i) {
      const std::vector<int64_t>& p = ACache[i].InputBuffer.Positions;
      if (read[i] < p.size() && p[read[i]] < m) {
        m = p[read[i]];
        any = true;
      }
    }
    if (!any || m > AEnd) return;
    ACommon.push_back(m);
    for (size_t i = 0; i < ACache.size(); ++i) {
      const std::vector<int64_t>& p = ACache[i].InputBuffer.Positions;
      if (read[i] < p.size() && p[read[i]] == m) ++read[i];
    }
  }
}

template <size_t kSize>
void CopyCommonLevel(uint8_t* to, const uint8_t* from, size_t) {
  std::memcpy(to, from, kSize);
}
template <>
void CopyCommonLevel<0>(uint8_t* to, const uint8_t* from, size_t size) {
  if (size > 0) std::memcpy(to, from, size);  // a part without values has no storage to copy
}

// Where a line's levels are read: its buffered values one after another, and the level before
// its first change here, which is the level held from the last range or its first value (zero
// while it has none, and at every position when its positions carry no values).
class TLineLevelSource {
 public:
  explicit TLineLevelSource(const TCacheSameIndexBase& AEntry)
      : FSize(size_t(AEntry.InputBuffer.ElementSize)), FNone(FSize, 0) {
    const TSameIndexBufferBytes& values = AEntry.InputBuffer.Values;
    FValues = values.empty() ? FNone.data() : values.data();
    FStep = values.empty() ? 0 : FSize;
    FBefore = FValues;
    if (AEntry.LastValue) {
      FHeld.emplace(AEntry.LastValue.get());
      if (!FHeld->Pointer()) throw EKXDUnsupportedInputData();
      FBefore = static_cast<const uint8_t*>(FHeld->Pointer());
    }
  }
  size_t Size() const { return FSize; }
  // The distance between two changes' levels: 0 when every change has the one level Before.
  size_t Step() const { return FStep; }
  const uint8_t* Before() const { return FBefore; }
  // The level from the change at APosition on.
  const uint8_t* At(size_t APosition) const { return FValues + APosition * FStep; }

 private:
  size_t FSize, FStep = 0;
  std::vector<uint8_t> FNone;
  const uint8_t* FValues = nullptr;
  const uint8_t* FBefore = nullptr;
  std::optional<data_arrays::TArrayData> FHeld;
};

// Writes AEntry's level at every common position into AOut; the count of its positions used.
// Sizes and data are read into locals once: every byte written could alias the vectors'.
template <size_t kSize>
size_t FillCommonLevelsSized(const TCacheSameIndexBase& AEntry, const TSameIndexPositions& ACommon,
                             TSameIndexLevels& AOut) {
  const TCacheSameIndexBase::TInputBuffer& buffer = AEntry.InputBuffer;
  const TLineLevelSource source(AEntry);
  const size_t size = source.Size(), nc = ACommon.size(), np = buffer.Positions.size();
  AOut.resize(nc * size);
  uint8_t* const out = AOut.data();
  const int64_t* const common = ACommon.data();
  const int64_t* const positions = buffer.Positions.data();
  size_t k = 0, r = 0;
  for (; k < nc && !(np > 0 && positions[0] == common[k]); ++k)
    CopyCommonLevel<kSize>(out + k * size, source.Before(), size);
  for (; k < nc && r < np; ++k) {
    if (positions[r] == common[k]) ++r;  // a branch: a carried dependency through r would be slower
    CopyCommonLevel<kSize>(out + k * size, source.At(r - 1), size);
  }
  for (; k < nc; ++k) CopyCommonLevel<kSize>(out + k * size, source.At(r - 1), size);
  return r;
}

size_t FillCommonLevels(const TCacheSameIndexBase& AEntry, const TSameIndexPositions& ACommon, TSameIndexLevels& AOut) {
  switch (AEntry.InputBuffer.ElementSize) {
    case 1: return FillCommonLevelsSized<1>(AEntry, ACommon, AOut);
    case 2: return FillCommonLevelsSized<2>(AEntry, ACommon, AOut);
    case 4: return FillCommonLevelsSized<4>(AEntry, ACommon, AOut);
    case 8: return FillCommonLevelsSized<8>(AEntry, ACommon, AOut);
    default: return FillCommonLevelsSized<0>(AEntry, ACommon, AOut);
  }
}

// Whether the lines are merged by MergeTwoLines: two lines of plain values of one size (the clock
// and data of a bus), whose levels are copied as bytes.
bool MergesTwoLines(const std::vector<TCacheSameIndexBase>& ACache) {
  if (ACache.size() != 2 || ACache[0].InputBuffer.ElementSize != ACache[1].InputBuffer.ElementSize) return false;
  for (const TCacheSameIndexBase& line : ACache)
    if (line.InputBuffer.ElementType < vtBool8 || line.InputBuffer.ElementType > vtSectionFloat64) return false;
  const int32_t size = ACache[0].InputBuffer.ElementSize;
  return size == 1 || size == 2 || size == 4 || size == 8;
}

// The two lines merged and filled in one pass, each common position written with both lines'
// levels as the merge passes it, into room for AUsed[0] + AUsed[1] positions (each line's count
// of positions up to the range's end); the count of common positions.
template <size_t kSize, class P>
size_t MergeTwoLinesSized(const TCacheSameIndexBase* ALines, const size_t* AUsed, P* common, uint8_t* outA,
                          uint8_t* outB) {
  const TLineLevelSource sa(ALines[0]), sb(ALines[1]);
  const size_t na = AUsed[0], nb = AUsed[1];
  // Everything the loops read is in locals and the held levels are values: every byte written
  // could alias memory, which would otherwise be read again at each position.
  const int64_t* const a = ALines[0].InputBuffer.Positions.data();
  const int64_t* const b = ALines[1].InputBuffer.Positions.data();
  const uint8_t* const valuesA = sa.At(0);
  const uint8_t* const valuesB = sb.At(0);
  const size_t stepA = sa.Step(), stepB = sb.Step();
  std::array<uint8_t, kSize> levelA, levelB;
  std::memcpy(levelA.data(), sa.Before(), kSize);
  std::memcpy(levelB.data(), sb.Before(), kSize);
  size_t n = 0, i = 0, k = 0;
  const auto put = [&](int64_t position) {
    common[n] = P(position);
    std::memcpy(outA + n * kSize, levelA.data(), kSize);
    std::memcpy(outB + n * kSize, levelB.data(), kSize);
    ++n;
  };
  const auto takeA = [&] { std::memcpy(levelA.data(), valuesA + i * stepA, kSize); };
  const auto takeB = [&] { std::memcpy(levelB.data(), valuesB + k * stepB, kSize); };
  // Each line's run of changes before the other's next one is passed in a loop of its own: a
  // test of which line changes next would follow the data bits and mispredict at almost every
  // change of the data line, where a run's end mispredicts once.
  while (i < na && k < nb) {
    const int64_t y = b[k];
    for (; i < na && a[i] < y; ++i) {
      takeA();
      put(a[i]);
    }
    if (i == na) break;
    const int64_t x = a[i];
    for (; k < nb && b[k] < x; ++k) {
      takeB();
      put(b[k]);
    }
    if (k == nb) break;
    if (b[k] == x) {
      takeA();
      takeB();
      put(x);
      ++i;
      ++k;
    }
  }
  for (; i < na; ++i) {
    takeA();
    put(a[i]);
  }
  for (; k < nb; ++k) {
    takeB();
    put(b[k]);
  }
  return n;
}

template <class P>
size_t MergeTwoLines(const TCacheSameIndexBase* ALines, const size_t* AUsed, P* common, uint8_t* outA, uint8_t* outB) {
  switch (ALines[0].InputBuffer.ElementSize) {
    case 1: return MergeTwoLinesSized<1>(ALines, AUsed, common, outA, outB);
    case 2: return MergeTwoLinesSized<2>(ALines, AUsed, common, outA, outB);
    case 4: return MergeTwoLinesSized<4>(ALines, AUsed, common, outA, outB);
    default: return MergeTwoLinesSized<8>(ALines, AUsed, common, outA, outB);
  }
}

// The union of every line's positions up to AEnd and each line's level at each of them;
// AUsed gets each line's positions used.
void MergeCommonLines(const std::vector<TCacheSameIndexBase>& ACache, int64_t AEnd, TSameIndexPositions& ACommon,
                      std::vector<TSameIndexLevels>& ALevels, std::vector<size_t>& AUsed) {
  AUsed.assign(ACache.size(), 0);
  MergeCommonPositions(ACache, AEnd, ACommon);
  for (size_t i = 0; i < ACache.size(); ++i) AUsed[i] = FillCommonLevels(ACache[i], ACommon, ALevels[i]);
}

}  // namespace

void TWorkerSameIndexBase::ClearCache() {
  TKXDataWorkerMIMO::InvalidateCache();
  FInStream2 = false;
  FLastHigh = -1;
  FRootBase.reset();
  for (TCacheSameIndexBase& entry : FCache) entry = {};
}

void TWorkerSameIndexBase::InvalidateCache() { ClearCache(); }

TKXDataPtr TWorkerSameIndexBase::GetEmptyResult(int32_t) {
  const ComPtr<IKXDataFactory> empty = CreateDataFactory(nullptr);
  empty->SetFlags(kDataFinal);
  empty->SetBase(CreateEmptyTypedData(vtIndex32, 0));
  return empty->Build();
}

void TWorkerSameIndexBase::BufferInput(int32_t i, const TKXDataPtr& AInput) {
  const TKXDataPtr root = GetRootBase(AInput, false);
  if (FRootBase) {
    TKXDataPtr joined;
    if (root && ContinueTimeBase(FRootBase, root, joined)) {
      FRootBase = joined;
    } else {
      // A time base that does not continue the previous one: a new measurement.
      ClearCache();
      FRootBase = root;
    }
  } else {
    FRootBase = root;
  }
  const uint32_t flags = AInput->GetFlags();
  const TKXDataPtr index = AInput->GetBase();
  bool is32 = false;
  if (!(flags & kDataContinuous) || !index || !IsIndexIntData(index, is32)) return;
  TCacheSameIndexBase& entry = FCache[size_t(i)];
  if (!(flags & kDataContinuation)) {
    FLastHigh = -1;
    entry = {};
  }
  const ComPtr<IArrayNew> values = AInput->GetArray();
  const ComPtr<IArrayNew> positions = index->GetArray();
  const int64_t n = data_arrays::ArrayCount(values.get());
  if (n != data_arrays::ArrayCount(positions.get())) throw EKXDUnsupportedInputData();
  TCacheSameIndexBase::TInputBuffer& buffer = entry.InputBuffer;
  const TKXVarType type = values ? values->GetElementType() : vtUndefined;
  if (entry.Buffered && !buffer.Positions.empty() && type != buffer.ElementType) throw EKXDUnsupportedInputData();
  buffer.Template = AInput;
  buffer.ElementType = type;
  buffer.ElementSize = values ? values->GetElementSize() : 0;
  buffer.Index32 = is32;
  buffer.Final = (flags & kDataFinal) != 0;
  ReadPositions(positions.get(), is32, buffer.Positions);
  if (n > 0 && type == vtBool16 && QueryAs<IArrayNewAlternating>(values))
    AppendAlternatingLevels(values.get(), n, buffer.Values);
  else if (n > 0) {
    const data_arrays::TArrayData raw(values.get());
    if (!raw.Pointer()) throw EKXDUnsupportedInputData();
    const auto* bytes = static_cast<const uint8_t*>(raw.Pointer());
    buffer.Values.insert(buffer.Values.end(), bytes, bytes + n * buffer.ElementSize);
  }
  TSection64 section;
  if (TryGetRangeSection(index->GetBase(), section)) {
    if (!buffer.HasSection || !entry.Buffered) buffer.SectionBegin = section.nBegin;
    buffer.SectionEnd = section.nEnd;
    buffer.HasSection = true;
  } else {
    buffer.HasSection = false;
  }
  entry.Buffered = true;
}

void TWorkerSameIndexBase::DoProcess() {
  const int32_t count = InputCount();
  if (count < 1 || count != OutputCount()) throw EKXDUnsupportedInputCount();
  if (int32_t(FCache.size()) != count) {
    ClearCache();
    FCache.assign(size_t(count), {});
  }
  for (int32_t i = 0; i < count; ++i)
    if (const TKXDataPtr input = GetInput(i)) BufferInput(i, input);
  FCommonValues.resize(FCache.size());
  for (const TCacheSameIndexBase& entry : FCache)
    if (!entry.Buffered || entry.InputBuffer.Positions.empty()) {
      // An input without changes still lets the others advance when it tells its coverage.
      if (!entry.Buffered || !entry.InputBuffer.HasSection) {
        if (entry.Buffered) throw EKXDMissingInputRangeSection();
        return;
      }
    }
  if (!FRootBase) return;

  bool common32 = false;
  int64_t begin = std::numeric_limits<int64_t>::min(), end = std::numeric_limits<int64_t>::max();
  for (const TCacheSameIndexBase& entry : FCache) {
    const TCacheSameIndexBase::TInputBuffer& buffer = entry.InputBuffer;
    common32 = common32 || buffer.Index32;
    const int64_t first = buffer.HasSection ? buffer.SectionBegin : buffer.Positions.front();
    const int64_t last = buffer.HasSection ? buffer.SectionEnd : buffer.Positions.back();
    begin = std::max(begin, first);
    end = std::min(end, last);
    if (entry.LastValue && entry.LastValue->GetElementType() != buffer.ElementType) {
      ClearCache();
      return;
    }
  }
  FBegin = begin;

  // The merge: every common position takes each line's level at its last change at or before it.
  // Two lines are merged straight into the output arrays, made long enough for every position
  // and shortened to the common ones; more lines go through buffers.
  const int64_t low = FLastHigh + 1;
  const TKXVarType positionType = common32 ? vtIndex32 : vtIndex64;
  const bool twoLines = MergesTwoLines(FCache);
  std::vector<size_t> read(FCache.size(), 0);
  std::vector<ComPtr<IArrayNew>> outputs(FCache.size());
  ComPtr<IArrayNew> commonArray;
  int64_t produced = 0;
  if (twoLines) {
    for (size_t i = 0; i < 2; ++i) read[i] = CountUpTo(FCache[i].InputBuffer.Positions, end);
    const int32_t room = data_arrays::CheckedCount(int64_t(read[0] + read[1]));
    commonArray = TKXArray::CreateUnset(positionType, room, low);
    for (size_t i = 0; i < 2; ++i) outputs[i] = TKXArray::CreateUnset(FCache[i].InputBuffer.ElementType, room, low);
    if (room > 0) {
      const data_arrays::TArrayData out(commonArray.get()), outA(outputs[0].get()), outB(outputs[1].get());
      auto* const a = static_cast<uint8_t*>(outA.Pointer());
      auto* const b = static_cast<uint8_t*>(outB.Pointer());
      produced = int64_t(common32 ? MergeTwoLines(FCache.data(), read.data(), out.As<int32_t>(), a, b)
                                  : MergeTwoLines(FCache.data(), read.data(), out.As<int64_t>(), a, b));
    }
    TKXArray::Shorten(commonArray.get(), int32_t(produced));
    for (size_t i = 0; i < 2; ++i) TKXArray::Shorten(outputs[i].get(), int32_t(produced));
  } else {
    TSameIndexPositions& common = FCommonPositions;
    MergeCommonLines(FCache, end, common, FCommonValues, read);
    produced = int64_t(common.size());
    if (common32) {
      commonArray = TKXArray::CreateUnset(vtIndex32, data_arrays::CheckedCount(produced), low);
      if (produced > 0) {
        const data_arrays::TArrayData narrow(commonArray.get());
        std::copy(common.begin(), common.end(), narrow.As<int32_t>());
      }
    } else {
      commonArray = TKXArray::CreateOfRaw(vtIndex64, common.data(), data_arrays::CheckedCount(produced), low);
    }
    for (size_t i = 0; i < FCache.size(); ++i)
      outputs[i] = TKXArray::CreateOfRaw(FCache[i].InputBuffer.ElementType, FCommonValues[i].data(),
                                         data_arrays::CheckedCount(produced), low);
  }

  bool streamEnds = false;
  for (size_t i = 0; i < FCache.size(); ++i) {
    TCacheSameIndexBase::TInputBuffer& buffer = FCache[i].InputBuffer;
    const int64_t last = buffer.HasSection ? buffer.SectionEnd : buffer.Positions.back();
    if (last == end) {
      if (buffer.Final) {
        streamEnds = true;
        break;
      }
      FCache[i].Buffered = false;  // consumed: the next call waits for its next part
    }
    buffer.Positions.erase(buffer.Positions.begin(), buffer.Positions.begin() + int64_t(read[i]));
    buffer.Values.erase(buffer.Values.begin(), buffer.Values.begin() + int64_t(read[i]) * buffer.ElementSize);
    buffer.SectionBegin = end + 1;
  }

  const uint32_t partFlags = (FInStream2 ? kDataContinuation : 0) | (streamEnds ? kDataFinal : 0);
  TKXDataPtr rootPart;
  if (begin <= end) {
    rootPart = CropDataFromTo(FRootBase, std::max(begin, FRootBase->GetArray()->GetLow()),
                              std::min(end, FRootBase->GetArray()->GetHigh()), 1, 0, 0);
    if (end + 1 <= FRootBase->GetArray()->GetHigh())
      FRootBase = CropDataFromTo(FRootBase, end + 1, FRootBase->GetArray()->GetHigh(), 1, 0, 0);
  }
  const TKXDataPtr section =
      CreateSectionData(begin, end, rootPart ? rootPart : FRootBase, kDataContinuous | partFlags, 0, 0);
  FBegin = end + 1;

  const ComPtr<IKXDataFactory> baseFactory = CreateDataFactory(nullptr);
  baseFactory->SetArray(commonArray);
  baseFactory->SetBase(section);
  baseFactory->SetFlags(kDataContinuous | partFlags);
  const TKXDataPtr commonBase = baseFactory->Build();

  for (size_t i = 0; i < FCache.size(); ++i) {
    TCacheSameIndexBase& entry = FCache[i];
    const TCacheSameIndexBase::TInputBuffer& buffer = entry.InputBuffer;
    const ComPtr<IKXDataFactory> factory = CreateDataFactory(buffer.Template, true);
    const ComPtr<IArrayNew>& values = outputs[i];
    factory->SetExplicit(true);
    factory->SetImplicit(false);
    factory->SetArray(values);
    factory->SetBase(commonBase);
    factory->SetFlags((buffer.Template->GetFlags() & ~kSameBasePartFlags) | partFlags);
    GetOutput(int32_t(i)) = factory->Build();
    if (produced > 0) entry.LastValue = values->Slice(values->GetHigh(), 1);
  }
  if (streamEnds) {
    ClearCache();
    return;
  }
  FInStream2 = true;
  FLastHigh = low + produced - 1;
}
