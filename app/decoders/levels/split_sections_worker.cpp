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
  if (!runs || bool(memoryBase) != bool(inputBase) ||
      (inputBase && !TryJoinData(memoryBase, inputBase, base)))
    return AInput;
  const ComPtr<TKXCustomData> joined = DataToObject(AInput);
  joined->SetArray(runs);
  joined->SetBase(base);
  return joined;
}

void TWorkerSplitSections::DoProcess() {
  const TKXDataPtr input = GetInput(0);
  bool is32 = false;
  if (!IsSectionIntData(input, is32)) throw EKXDUnsupportedSectionData(ElementTypeOf(input));
  double d = FMinDistance;
  const bool hasBase = bool(input->GetBase());
  if (hasBase) {
    ComPtr<IKXDataLinear> linear;
    if (!FindBaseSupporting(input, linear)) throw EKXDUnsupportedInputBase();
    d /= linear->GetDelta();
  }
  const int64_t m = RoundedDistance(d);

  const TKXDataPtr joined = JoinWithMemory(input);
  const ComPtr<IArrayNew> runs = joined->GetArray();
  is32 = runs->GetElementType() == vtSection32;
  const ComPtr<TKXCustomData> result = NewData<TKXCustomData>();
  result->SetFlags(input->GetFlags() | (FStreamStarted ? kDataContinuation : 0));
  result->SetTimeStamp(joined->GetTimeStamp());
  TKXDataPtr& output = GetOutput(0);
  output = result;

  const int64_t low = runs->GetLow();
  const int64_t n = data_arrays::ArrayCount(runs.get());
  std::vector<TKXDataPtr> groups;
  if (n == 0) {
    FMemory = joined;
  } else {
    const data_arrays::TArrayData held(runs.get());
    const TSectionRuns r(held.Pointer(), is32);
    const TKXDataPtr base = joined->GetBase();
    const int64_t baseHigh = base && base->GetArray() ? base->GetArray()->GetHigh() : 0;
    const bool continuous = joined->GetFlags() & kDataContinuous;
    // Built here rather than cropped: a run set with a single run reads as a range section, whose
    // crops take base positions instead of run indexes. The runs are copied for the same reason
    // as the axis ranges.
    const int32_t size = runs->GetElementSize();
    const auto cut = [&](int64_t first, int64_t last, bool complete) {
      const ComPtr<TKXCustomData> part = DataToObject(joined);
      part->SetArray(TKXArray::CreateOfRaw(runs->GetElementType(), held.As<uint8_t>() + first * size,
                                           int32_t(last - first + 1), low + first));
      if (!base) {
      } else if (complete) {
        int64_t end = r.End(last);
        if (continuous && m > 0) end = std::min(end + m, last + 1 < n ? r.Begin(last + 1) - 1 : baseHigh);
        part->SetBase(OwnAxisRange(base, r.Begin(first), std::max(end, r.End(last))));
      } else {
        part->SetBase(CropDataFromTo(base, r.Begin(first), baseHigh, 1, 0, 0));
      }
      if (complete) part->SetFlags((part->GetFlags() & ~kDataContinuation) | kDataFinal);
      return TKXDataPtr(part);
    };
    int64_t first = 0;
    for (int64_t i = 0; i + 1 < n; ++i) {
      if (r.Begin(i + 1) - r.End(i) > m) {
        groups.push_back(cut(first, i, true));
        first = i + 1;
      }
    }
    FLastSectionEnd = r.End(n - 1);
    // The end of the stream completes the last group too; a group cut off there is the next
    // stage's to flag.
    const bool complete = (input->GetFlags() & kDataFinal) || (base && baseHigh - FLastSectionEnd > m);
    if (complete) {
      groups.push_back(cut(first, n - 1, true));
      FMemory.reset();
    } else {
      FMemory = cut(first, n - 1, false);
    }
  }
  if (groups.empty() && !hasBase) {
    output.reset();
    return;
  }
  result->SetArray(CreateNestedArray(groups, FLastHigh + 1));
  if (!(input->GetFlags() & kDataFinal)) {
    FStreamStarted = true;
    FLastHigh = result->GetArray()->GetHigh();
  }
}
