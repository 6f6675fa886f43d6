#include "decoders/levels/split_sections_worker.h"

#include "decoders/levels/section_records.h"

#include "arrays/kx_array.h"
#include "data/array_services.h"
#include "data/base_index.h"
#include "data/data_crop.h"
#include "data/data_factory.h"
#include "data/data_flags.h"
#include "data/data_join.h"
#include "data/data_queries.h"
#include "data/empty_data.h"

#include <cmath>
#include <vector>

namespace {

constexpr double kDistanceLimit = 0x1p62;

// The distance in whole samples, halves to even.
int64_t RoundedDistance(double d) {
  const double r = std::nearbyint(d);
  if (!(r < kDistanceLimit)) return int64_t(kDistanceLimit);  // NaN too: nothing splits
  return r < -kDistanceLimit ? -int64_t(kDistanceLimit) : int64_t(r);
}

// A range of the time axis on an axis object of its own: the ranges of all frames on one shared
// axis would be slices of one root, whose list of slices every new one walks.
TKXDataPtr OwnAxisRange(const TKXDataPtr& base, int64_t begin, int64_t end) {
  const TKXDataPtr axis = StripRangeSection(base);
  if (const auto linear = QueryAs<IKXDataLinear>(axis)) {
    const ComPtr<IKXDataFactory> fresh = CreateDataFactory(axis);
    fresh->SetArray(nullptr);
    fresh->SetStart(linear->GetStart());
    fresh->SetDelta(linear->GetDelta());
    return MakeRangeSection(fresh->Build(), begin, end, 0, 0);
  }
  return MakeRangeSection(base, begin, end, 0, 0);
}

// Runs first .. last (positions in the array) as a set of their own, with the set's base. Copied
// rather than sliced or cropped: a run set with a single run reads as a range section, whose crops
// take base positions instead of run indexes, and slices of one root slow every new one down.
TKXDataPtr CopyRuns(const TKXDataPtr& runs, int64_t first, int64_t last) {
  const ComPtr<IArrayNew> array = runs->GetArray();
  const data_arrays::TArrayData held(array.get());
  const ComPtr<TKXCustomData> part = DataToObject(runs);
  part->SetArray(TKXArray::CreateOfRaw(array->GetElementType(), held.As<uint8_t>() + first * array->GetElementSize(),
                                       int32_t(last - first + 1), array->GetLow() + first));
  return part;
}

TKXVarType ElementTypeOf(const TKXDataPtr& data) {
  const ComPtr<IArrayNew> array = data->GetArray();
  return array ? array->GetElementType() : vtUndefined;
}

}  // namespace

TKXDataPtr TWorkerSplitSections::Perform(const TKXDataPtr& Sections, double dMinDistance) {
  try {
    const ComPtr<TWorkerSplitSections> worker = NewData<TWorkerSplitSections>();
    worker->SetMinDistance(dMinDistance);
    return worker->Process(Sections);
  } catch (const std::exception&) {
    return {};
  }
}

TKXDataPtr TWorkerSplitSections::GetEmptyResult() {
  const ComPtr<TKXCustomData> result = DataToObject(CreateEmptyTypedData(vtIKXData, 0));
  result->SetBase(CreateEmptyTypedData(vtSection32, 0));
  return result;
}

void TWorkerSplitSections::InvalidateCache() {
  TKXDataWorkerSISO::InvalidateCache();
  FStreamStarted = false;
  FLastHigh = -1;
  FMemory.reset();
}

TKXDataPtr TWorkerSplitSections::JoinWithMemory(const TKXDataPtr& AInput) const {
  if (!FMemory) return AInput;
  const ComPtr<IArrayNew> runs =
      CatArrayRanges(FMemory->GetArray().get(), AInput->GetArray().get(), kUnsetBound, INT64_MAX);
  TKXDataPtr base;
  const TKXDataPtr memoryBase = FMemory->GetBase(), inputBase = AInput->GetBase();
  // Held runs that cannot be put before the new ones (another axis, a gap) are given up.
  if (!runs || bool(memoryBase) != bool(inputBase) || (inputBase && !TryJoinData(memoryBase, inputBase, base)))
    return AInput;
  const ComPtr<TKXCustomData> joined = DataToObject(AInput);
  joined->SetArray(runs);
  joined->SetBase(base);
  return joined;
}

TSectionGroups TWorkerSplitSections::SplitRuns(const TKXDataPtr& AInput) {
  bool is32 = false;
  if (!IsSectionIntData(AInput, is32)) throw EKXDUnsupportedSectionData(ElementTypeOf(AInput));
  double d = FMinDistance;
  const bool hasBase = bool(AInput->GetBase());
  if (hasBase) {
    ComPtr<IKXDataLinear> linear;
    if (!FindBaseSupporting(AInput, linear)) throw EKXDUnsupportedInputBase();
    d /= linear->GetDelta();
  }
  const int64_t m = RoundedDistance(d);

  TSectionGroups result;
  result.Joined = JoinWithMemory(AInput);
  result.Flags = AInput->GetFlags() | (FStreamStarted ? kDataContinuation : 0);
  result.Low = FLastHigh + 1;
  const TKXDataPtr& joined = result.Joined;
  const ComPtr<IArrayNew> runs = joined->GetArray();
  const int64_t n = data_arrays::ArrayCount(runs.get());
  if (n == 0) {
    FMemory = joined;
    result.Emit = hasBase;
    return result;
  }
  const data_arrays::TArrayData held(runs.get());
  const TSectionRuns r(held.Pointer(), runs->GetElementType() == vtSection32);
  const TKXDataPtr base = joined->GetBase();
  const int64_t baseHigh = base && base->GetArray() ? base->GetArray()->GetHigh() : 0;
  const bool continuous = joined->GetFlags() & kDataContinuous;
  const auto group = [&](int64_t first, int64_t last) {
    int64_t end = r.End(last);
    if (base && continuous && m > 0)
      end = std::max(end, std::min(end + m, last + 1 < n ? r.Begin(last + 1) - 1 : baseHigh));
    result.Groups.push_back(TRunGroup{first, last, r.Begin(first), end});
  };
  int64_t first = 0;
  for (int64_t i = 0; i + 1 < n; ++i) {
    if (r.Begin(i + 1) - r.End(i) > m) {
      group(first, i);
      first = i + 1;
    }
  }
  FLastSectionEnd = r.End(n - 1);
  // The end of the stream completes the last group too; a group cut off there is the next stage's
  // to flag.
  if ((AInput->GetFlags() & kDataFinal) || (base && baseHigh - FLastSectionEnd > m)) {
    group(first, n - 1);
    FMemory.reset();
  } else {
    TKXDataPtr rest = CopyRuns(joined, first, n - 1);
    if (base) rest = SetDataBase(rest, CropDataFromTo(base, r.Begin(first), baseHigh, 1, 0, 0));
    FMemory = rest;
  }
  result.Emit = !result.Groups.empty() || hasBase;
  return result;
}

void TWorkerSplitSections::GroupsEmitted(const TSectionGroups& AGroups, uint32_t AInputFlags) {
  if (!AGroups.Emit || (AInputFlags & kDataFinal)) return;
  FStreamStarted = true;
  FLastHigh = AGroups.Low + int64_t(AGroups.Groups.size()) - 1;
}

void TWorkerSplitSections::DoProcess() {
  const TKXDataPtr input = GetInput(0);
  const TSectionGroups split = SplitRuns(input);
  if (!split.Emit) return;
  const TKXDataPtr base = split.Joined->GetBase();
  std::vector<TKXDataPtr> groups;
  for (const TRunGroup& g : split.Groups) {
    const ComPtr<TKXCustomData> part = DataToObject(CopyRuns(split.Joined, g.First, g.Last));
    if (base) part->SetBase(OwnAxisRange(base, g.RangeBegin, g.RangeEnd));
    part->SetFlags((part->GetFlags() & ~kDataContinuation) | kDataFinal);
    groups.push_back(part);
  }
  const ComPtr<TKXCustomData> result = NewData<TKXCustomData>();
  result->SetFlags(split.Flags);
  result->SetTimeStamp(split.Joined->GetTimeStamp());
  result->SetArray(CreateNestedArray(groups, split.Low));
  GetOutput(0) = result;
  GroupsEmitted(split, input->GetFlags());
}
