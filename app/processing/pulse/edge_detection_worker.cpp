#include "processing/pulse/edge_detection_worker.h"

#include "processing/pulse/edge_search.h"

#include "arrays/element_block.h"
#include "arrays/element_dispatch.h"
#include "arrays/implicit_array_kinds.h"
#include "arrays/kx_array.h"
#include "data/array_services.h"
#include "data/data_factory.h"
#include "data/data_flags.h"
#include "data/data_queries.h"
#include "data/empty_data.h"
#include "data/nested_crop.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr uint32_t kPartFlags = kDataContinuation | kDataFinal;

// Positions are searched part by part into room for the part's edges, so a long input with few
// edges needs no position memory of its own length; the room is never zero-filled.
constexpr int64_t kSearchPart = 65536;

template <class P>
using TEdgePositions = std::vector<P, TKxDefaultInitAllocator<P>>;

template <class T, class P>
TEdgeSearchResult SearchParts(const T* x, int64_t n, T low, T high, TTriState& state, int64_t start,
                              TEdgePositions<P>& positions) {
  TEdgeSearchResult all;
  for (int64_t at = 0; at < n; at += kSearchPart) {
    const int64_t count = std::min(kSearchPart, n - at);
    const size_t used = positions.size();
    positions.resize(used + size_t(count));
    const TEdgeSearchResult found =
        SearchEdges<T, P>(x + at, count, low, high, state, P(start + at), positions.data() + used);
    positions.resize(used + size_t(found.Count));
    // Room for the rest at the first part's density, so the positions are seldom moved.
    if (at == 0 && count < n)
      positions.reserve(size_t(found.Count) + size_t(double(found.Count) / double(count) * double(n - count) * 1.25) +
                        size_t(kSearchPart));
    if (all.Count == 0) all.FirstRising = found.FirstRising;
    all.Count += found.Count;
  }
  return all;
}

template <class T>
TEdgeSearchResult SearchTyped(const void* samples, int64_t n, double rawLow, double rawHigh, TTriState& state,
                              int64_t start, TEdgePositions<int32_t>& positions32, TEdgePositions<int64_t>& positions64,
                              bool use32) {
  const auto* x = static_cast<const T*>(samples);
  if constexpr (!std::is_floating_point_v<T>) {
    // An integer sample cannot be compared with a level that is no number: nothing is decisive.
    if (std::isnan(rawLow) || std::isnan(rawHigh)) return {};
  }
  // A negative gain swaps the raw levels: the higher one is the upper level all the same.
  const bool swapped = rawLow > rawHigh;
  const T low = RawLevel<T>(rawLow, swapped), high = RawLevel<T>(rawHigh, !swapped);
  return use32 ? SearchParts<T, int32_t>(x, n, low, high, state, start, positions32)
               : SearchParts<T, int64_t>(x, n, low, high, state, start, positions64);
}

ComPtr<IArrayNew> PolarityArray(int64_t n, int64_t low, bool firstRising) {
  // Even indices hold a rising edge exactly when the first edge is rising and sits at an even index.
  const TWordBool rising{0xFFFF}, falling{0};
  const bool evenRising = firstRising != bool(low & 1);
  const TWordBool even = evenRising ? rising : falling, odd = evenRising ? falling : rising;
  if (low >= std::numeric_limits<int32_t>::min() && low + n - 1 <= std::numeric_limits<int32_t>::max())
    return ComPtr<IArrayNew>(new TArrayAlternating<TWordBool>(even, odd, int32_t(n), int32_t(low)));
  // Numbering beyond the implicit arrays' 32-bit range: the same values, stored.
  const ComPtr<IArrayNew> values = TKXArray::Create(vtBool16, int32_t(n), low);
  const data_arrays::TArrayData out(values.get());
  for (int64_t k = 0; k < n; ++k) out.As<TWordBool>()[k] = ((low + k) & 1) ? odd : even;
  return values;
}

}  // namespace

TKXDataPtr TWorkerDetectEdges::Perform(const TKXDataPtr& AInput, double dHighLevel, double dLowLevel) {
  const ComPtr<TWorkerDetectEdges> worker(NewObject<TWorkerDetectEdges>());
  worker->SetHighLevel(dHighLevel);
  worker->SetLowLevel(dLowLevel);
  return worker->Process(AInput);
}

void TWorkerDetectEdges::SetHighLevel(double value) {
  if (value == FHighLevel) return;  // a NaN never equals: it counts as a change
  FHighLevel = value;
  DoPropertyChanged(QStringLiteral("HighLevel"));
}

void TWorkerDetectEdges::SetLowLevel(double value) {
  if (value == FLowLevel) return;
  FLowLevel = value;
  DoPropertyChanged(QStringLiteral("LowLevel"));
}

void TWorkerDetectEdges::InvalidateCache() {
  TKXDataWorkerSISO::InvalidateCache();
  FCache = {};
}

TKXDataPtr TWorkerDetectEdges::GetEmptyResult() {
  const TKXDataPtr sections = CreateEmptySectionData(nullptr, kDataFinal, 0, 0, true);
  const ComPtr<IKXDataFactory> positions = CreateDataFactory(CreateEmptyTypedData(vtIndex32, 0));
  positions->SetBase(sections);
  const ComPtr<IKXDataFactory> polarity = CreateDataFactory(CreateEmptyTypedData(vtBool16, 0));
  polarity->SetBase(positions->Build());
  return polarity->Build();
}

void TWorkerDetectEdges::DoProcess() {
  const TKXDataPtr input = GetInput(0);
  if (!IsNumericData(input)) throw EKXDUnsupportedInputData();
  TKXDataPtr plain;
  double gain = 1, offset = 0;
  if (!TryGetPlainDataGainOffset(input, plain, gain, offset)) plain = input;
  // Numeric data without a sample array (a source that has measured nothing yet) has no edges.
  const ComPtr<IArrayNew> array = plain->GetArray();
  const double rawHigh = (FHighLevel - offset) / gain, rawLow = (FLowLevel - offset) / gain;
  const int64_t start = array ? array->GetLow() : 0, count = data_arrays::ArrayCount(array.get());
  const TKXVarType type = array ? array->GetElementType() : vtFloat64;
  const uint32_t flags = input->GetFlags() & kPartFlags;
  const bool positions32bit = !array || (array->GetHigh() <= std::numeric_limits<int32_t>::max() &&
                                         start >= std::numeric_limits<int32_t>::min());
  if (type < vtInt8 || type > vtFloat64) throw EKXDUnsupportedInputDataType(type, nullptr);
  TEdgeSearchResult found;
  TEdgePositions<int32_t> positions32;
  TEdgePositions<int64_t> positions64;
  if (count > 0) {
    const data_arrays::TArrayData samples(array.get());
    DispatchNumber(type, [&](auto sample) {
      found = SearchTyped<decltype(sample)>(samples.Pointer(), count, rawLow, rawHigh, FCache.LastValue, start,
                                            positions32, positions64, positions32bit);
    });
  }
  const ComPtr<IArrayNew> positions =
      positions32bit ? TKXArray::CreateOfRaw(vtIndex32, positions32.data(), data_arrays::CheckedCount(found.Count),
                                             FCache.nNextLow)
                     : TKXArray::CreateOfRaw(vtIndex64, positions64.data(), data_arrays::CheckedCount(found.Count),
                                             FCache.nNextLow);

  TSection64 range = kEmptyRange;
  GetBaseRange(input->GetBase(), range, nullptr, false);
  const TKXDataPtr section =
      CreateSectionData(range.nBegin, range.nEnd, input->GetBase(), flags, 0, FCache.nNextSectionLow);
  const ComPtr<IKXDataFactory> positionData = CreateDataFactory(nullptr);
  positionData->SetArray(positions);
  positionData->SetBase(section);
  positionData->SetFlags(flags | kDataContinuous);
  const ComPtr<IKXDataFactory> polarityData = CreateDataFactory(nullptr);
  polarityData->SetArray(PolarityArray(found.Count, FCache.nNextLow, found.FirstRising));
  polarityData->SetBase(positionData->Build());
  polarityData->SetFlags(flags | kDataContinuous);
  GetOutput(0) = polarityData->Build();

  FCache.bValid = true;
  ++FCache.nNextSectionLow;
  FCache.nNextLow += found.Count;
}
