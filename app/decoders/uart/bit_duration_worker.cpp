#include "decoders/uart/bit_duration_worker.h"

#include "workers/histogram/histogram_worker.h"

#include "arrays/kx_array.h"
#include "data/array_services.h"
#include "data/data_join.h"
#include "data/data_queries.h"
#include "data/empty_data.h"

#include <cmath>
#include <limits>

namespace {

// The edges of a section list are e(first) .. e(first + edges - 1).
template <class TSection>
int64_t EdgeAt(const TSection* sections, int64_t i) {
  return i & 1 ? sections[i >> 1].nEnd : sections[i >> 1].nBegin;
}

template <class TSection, class TDistance>
void EdgeDistancesOf(const TSection* sections, int64_t first, int64_t edges, int32_t distance, TDistance* out,
                     TDistance& lo, TDistance& hi) {
  const auto edge = [sections, first](int64_t i) { return EdgeAt(sections, first + i); };
  for (int64_t i = 0; i + distance < edges; ++i) {
    const TDistance d = TDistance(edge(i + distance) - edge(i));
    out[i] = d;
    if (i == 0 || d < lo) lo = d;
    if (i == 0 || d > hi) hi = d;
  }
}

template <class TSection>
ComPtr<IArrayNew> EdgePositionsOf(const TSection* sections, int64_t first, int64_t edges, TKXVarType type) {
  ComPtr<IArrayNew> positions = TKXArray::Create(type, data_arrays::CheckedCount(edges), 0);
  const data_arrays::TArrayData raw(positions.get());
  auto* out = static_cast<decltype(sections->nBegin)*>(raw.Pointer());
  for (int64_t i = 0; i < edges; ++i) out[i] = EdgeAt(sections, first + i);
  return positions;
}

// A run that begins with the first sample of a record, or is closed at its last, was cut there:
// that border is no edge of the line, and a distance to it is shorter than the line's. The
// record's extent is that of the sections' base.
template <class TSection>
void LeaveOutRecordBorders(const TKXDataPtr& AData, const TSection* sections, int64_t& first, int64_t& edges) {
  const TKXDataPtr base = AData->GetBase();
  const ComPtr<IArrayNew> extent = base ? base->GetArray() : nullptr;
  if (!extent || edges < 2) return;
  const uint32_t flags = AData->GetFlags();
  if (!(flags & kDataContinuation) && EdgeAt(sections, first) == extent->GetLow()) {
    ++first;
    --edges;
  }
  if (flags & kDataFinal && edges > 0 && EdgeAt(sections, first + edges - 1) == extent->GetHigh()) --edges;
}

template <class TCount>
void SumShortestBins(const TCount* counts, int64_t bins, int64_t first, uint64_t& weights, uint64_t& total) {
  // 64-bit sums: long distances times many edges overflow 32 bits.
  for (int64_t k = 0; k < std::min<int64_t>(bins, 3); ++k) {
    weights += uint64_t(first + k) * uint64_t(counts[k]);
    total += uint64_t(counts[k]);
  }
}

// Of a bit duration: a run's edges move by the hysteresis on slow edges, never by a quarter bit.
constexpr double kLeastRunOfBit = 0.75;

double RoundHalfEven(double x) { return std::nearbyint(x); }

}  // namespace

TKXDataPtr SectionEdgeDistances(const TKXDataPtr& AData, int32_t ADistance) {
  try {
    const ComPtr<IArrayNew> array = AData ? AData->GetArray() : nullptr;
    if (!array) return nullptr;
    const TKXVarType type = array->GetElementType();
    if (type != vtSection32 && type != vtSection64) return nullptr;
    int64_t first = 0, edges = 2 * data_arrays::ArrayCount(array.get());
    const data_arrays::TArrayData raw(edges > 0 ? array.get() : nullptr);
    if (type == vtSection32)
      LeaveOutRecordBorders(AData, raw.As<TSection32>(), first, edges);
    else
      LeaveOutRecordBorders(AData, raw.As<TSection64>(), first, edges);
    if (ADistance < 1 || ADistance > edges - 1) return nullptr;
    const int64_t count = edges - ADistance;
    const auto result = NewData<TKXDataRanged>();
    ComPtr<IArrayNew> distances;
    double lo = 0, hi = 0;
    if (type == vtSection32) {
      distances = TKXArray::Create(vtUInt32, data_arrays::CheckedCount(count), 0);
      const data_arrays::TArrayData out(distances.get());
      uint32_t a = 0, b = 0;
      EdgeDistancesOf(raw.As<TSection32>(), first, edges, ADistance, out.As<uint32_t>(), a, b);
      lo = a;
      hi = b;
    } else {
      distances = TKXArray::Create(vtInt64, data_arrays::CheckedCount(count), 0);
      const data_arrays::TArrayData out(distances.get());
      int64_t a = 0, b = 0;
      EdgeDistancesOf(raw.As<TSection64>(), first, edges, ADistance, out.As<int64_t>(), a, b);
      lo = double(a);
      hi = double(b);
    }
    result->SetArray(distances);
    result->SetMin(lo);
    result->SetMax(hi);
    result->SetFlags(kDataFinal);
    if (ADistance == 1) {
      const auto positions = NewData<TKXCustomData>();
      positions->SetArray(type == vtSection32 ? EdgePositionsOf(raw.As<TSection32>(), first, edges, vtIndex32)
                                              : EdgePositionsOf(raw.As<TSection64>(), first, edges, vtIndex64));
      positions->SetBase(AData->GetBase());
      result->SetBase(positions);
    }
    return result;
  } catch (const std::exception&) {
    return nullptr;
  }
}

TKXDataPtr FixedSizeHistogram(const TKXDataPtr& AData, int32_t ADataSize) {
  const auto worker = NewData<TWorkerHistogram>();
  worker->SetMode(hmFixedDataSize);
  worker->SetAutoRangeMin(true);
  worker->SetAutoRangeMax(true);
  worker->SetDataSize(ADataSize);
  worker->SetNormalize(false);
  return worker->Process(AData);
}

double EstimateBitDuration(const TKXDataPtr& ASections, int32_t AEdgeDistance) {
  constexpr double kNoEstimate = std::numeric_limits<double>::quiet_NaN();
  const TKXDataPtr d = SectionEdgeDistances(ASections, AEdgeDistance);
  const auto ranged = QueryAs<IKXDataRanged>(d);
  if (!ranged) return kNoEstimate;
  const double span = RoundHalfEven(ranged->GetMax() - ranged->GetMin());
  const TKXDataPtr h = FixedSizeHistogram(d, span > INT32_MAX ? INT32_MAX : int32_t(span));
  const ComPtr<IArrayNew> counts = h ? h->GetArray() : nullptr;
  if (!counts) return kNoEstimate;
  const int64_t bins = data_arrays::ArrayCount(counts.get());
  const int64_t first = int64_t(RoundHalfEven(ranged->GetMin()));
  uint64_t weights = 0, total = 0;
  {
    const data_arrays::TArrayData raw(bins > 0 ? counts.get() : nullptr);
    switch (counts->GetElementType()) {
      case vtUInt8: SumShortestBins(raw.As<uint8_t>(), bins, first, weights, total); break;
      case vtUInt16: SumShortestBins(raw.As<uint16_t>(), bins, first, weights, total); break;
      case vtUInt32: SumShortestBins(raw.As<uint32_t>(), bins, first, weights, total); break;
      default: return kNoEstimate;
    }
  }
  const auto root = QueryAs<IKXDataLinear>(GetRootBase(ASections, true));
  if (!root || total == 0) return kNoEstimate;
  const double samples = double(weights) / (double(total) * AEdgeDistance);
  // No bit is shorter than the shortest run: a few long runs (a short record) measure a multiple.
  if (AEdgeDistance > 1)
    if (const auto runs = QueryAs<IKXDataRanged>(SectionEdgeDistances(ASections, 1));
        runs && runs->GetMin() < kLeastRunOfBit * samples)
      return kNoEstimate;
  return root->GetDelta() * samples;
}

TKXDataPtr TWorkerBitDuration::GetEmptyResult() { return CreateEmptyData(); }

void TWorkerBitDuration::DoProcess() {
  const TKXDataPtr input = GetInput(0);
  TKXDataPtr& output = GetOutput(0);
  if (input && !(input->GetFlags() & kDataContinuation)) {
    FBitDurationValid = false;
    FCollected.reset();
  }
  output = input;
  bool is32 = false;
  if (FBitDurationValid || !IsSectionIntData(input, is32)) return;

  // A part that does not join the collected ones follows lost samples: the collection starts
  // again from it, as a new stream would.
  const TKXDataPtr joined = FCollected ? CatData(FCollected, input) : nullptr;
  FCollected = joined ? joined : input;
  const int64_t sections = data_arrays::ArrayCount(FCollected->GetArray().get());
  output.reset();
  if (!(input->GetFlags() & kDataFinal) && 2 * sections < int64_t(FEdgeCount) + FEdgeDistance - 1) return;
  const double x = EstimateBitDuration(FCollected, FEdgeDistance);
  if (!std::isnan(x)) {
    FBitDuration = x;
    FBitDurationValid = true;
    output = FCollected;
  } else if (FCollected->GetFlags() & kDataFinal && QueryAs<IKXDataLinear>(GetRootBase(FCollected, true))) {
    // A record too short to measure still decodes, at the rate in force.
    output = FCollected;
  }
  FCollected.reset();
}
