/*
 * Cuts an element array, and where needed its base, down to the chosen positions. DoProcess checks
 * both inputs and turns the selection into verified 64-bit positions; these drive the same raw
 * copy for the elements and for an index or section base, so the entries of both stay paired. When
 * everything is kept, the input itself is passed on uncopied; when nothing is kept, no output is
 * set.
 */
#include "buselements/filters/worker_selection_extractor.h"

#include "arrays/array_routines.h"
#include "arrays/kx_array.h"
#include "data/array_services.h"
#include "data/data_factory.h"
#include "data/data_queries.h"

#include <cmath>
#include <cstring>
#include <vector>

void TWorkerSelectionExtractor::InvalidateCache() {
  TKXDataWorkerMISO::InvalidateCache();
  FLastHigh = -1;
}

TKXDataPtr TWorkerSelectionExtractor::GetEmptyResult() {
  const auto empty = NewData<TKXCustomData>();
  empty->SetFlags(kDataFinal);
  return empty;
}

namespace {

// The positions as 64-bit values, checked strictly ascending and inside the elements: the
// worker can be called by any code, and a bad selection must never copy outside the arrays.
template <class T>
std::vector<int64_t> CheckedPositions(const void* data, int64_t ns, int64_t ne) {
  std::vector<int64_t> positions(static_cast<size_t>(ns));
  const T* p = static_cast<const T*>(data);
  // Starting at -1 lets position 0 pass. With ne = 5, the list 0, 3, 4 is accepted, while 0, 3, 3
  // fails on the repeat and 0, 5 on the upper bound.
  int64_t previous = -1;
  for (int64_t i = 0; i < ns; ++i) {
    const int64_t position = int64_t(p[i]);
    if (position <= previous || position >= ne) throw EKXDUnsupportedInputData();
    positions[size_t(i)] = previous = position;
  }
  return positions;
}

std::vector<int64_t> SelectionPositions(IArrayNew* selection, int64_t ne) {
  const int64_t ns = data_arrays::ArrayCount(selection);
  if (ns == 0) return {};
  const data_arrays::TArrayData data(selection);
  switch (selection->GetElementType()) {
    case vtUInt8: return CheckedPositions<uint8_t>(data.Pointer(), ns, ne);
    case vtUInt16: return CheckedPositions<uint16_t>(data.Pointer(), ns, ne);
    case vtUInt32: return CheckedPositions<uint32_t>(data.Pointer(), ns, ne);
    default: throw EKXDUnsupportedInputData();
  }
}

// Copies the selected elements, or with invert the blocks between them, as raw bytes.
void CopySelectedElements(const std::vector<int64_t>& positions, const uint8_t* source, uint8_t* destination,
                          int64_t elementSize, int64_t ne, bool invert) {
  if (!invert) {
    for (const int64_t p : positions) {
      std::memcpy(destination, source + p * elementSize, size_t(elementSize));
      destination += elementSize;
    }
    return;
  }
  // Each pass copies the gap before a position, and the extra last pass copies the tail up to ne.
  // Positions 1, 2, 4 of 6 elements leave the gaps 0, none, 3 and 5, so three elements are
  // written. The destination must have room for ne minus the number of positions.
  int64_t from = 0;
  for (size_t i = 0; i <= positions.size(); ++i) {
    const int64_t to = i < positions.size() ? positions[i] : ne;
    if (to > from) {
      std::memcpy(destination, source + from * elementSize, size_t((to - from) * elementSize));
      destination += (to - from) * elementSize;
    }
    from = to + 1;
  }
}

// The selected part of an array, as a new explicit array without gain and offset from nLow on.
ComPtr<IArrayNew> SelectedArray(IArrayNew* array, const std::vector<int64_t>& positions, int64_t count, int64_t nLow,
                                bool invert) {
  const int64_t ne = data_arrays::ArrayCount(array);
  const ComPtr<IArrayNew> result = TKXArray::CreateAs(array, data_arrays::CheckedCount(count), nLow, kCreateAsAll);
  {
    const data_arrays::TArrayData source(array), destination(result.get());
    CopySelectedElements(positions, source.As<uint8_t>(), destination.As<uint8_t>(), result->GetElementSize(), ne,
                         invert);
  }
  // The raw copy duplicates references held in elements without counting them, so the new array's
  // elements are counted here.
  AddRefArrayElements(result.get(), 0, -1);
  return result;
}

bool HoldsIndexOrSections(const TKXDataPtr& data) {
  const ComPtr<IArrayNew> array = data ? data->GetArray() : nullptr;
  // The range test relies on the order of the type values: a type placed between these two would
  // count as index or section.
  return array && array->GetElementType() >= vtIndex32 && array->GetElementType() <= vtSectionFloat64;
}

}  // namespace

void TWorkerSelectionExtractor::DoProcess() {
  if (InputCount() != 2) throw EKXDUnsupportedInputCount();
  const TKXDataPtr input = GetInput(0);
  ComPtr<IKXDataScaled> scaled;
  const TKXDataPtr elements = GetPlainData(input, scaled);
  double gain = 1, offset = 0;
  const TKXDataPtr selection = GetPlainDataGainOffset(GetInput(1), scaled, gain, offset);
  if (!elements || !selection) throw EKXDUnsupportedInputData();
  if (!(elements->GetFlags() & kDataContinuation)) InvalidateCache();
  // Positions are used as stored, counted from the first element. The selector adds the input's
  // low index as a whole offset, which is accepted but not applied here; a gain or a fractional
  // offset would not describe positions.
  if (gain != 1 || offset != std::trunc(offset)) throw EKXDUnsupportedInputData();
  const ComPtr<IArrayNew> selectionArray = selection->GetArray();
  const TKXVarType selectionType = selectionArray ? selectionArray->GetElementType() : vtUndefined;
  if (selectionType != vtUInt8 && selectionType != vtUInt16 && selectionType != vtUInt32)
    throw EKXDUnsupportedInputData();

  const ComPtr<IArrayNew> elementArray = elements->GetArray();
  const int64_t ne = data_arrays::ArrayCount(elementArray.get());
  const std::vector<int64_t> positions = SelectionPositions(selectionArray.get(), ne);
  const int64_t ns = int64_t(positions.size());
  const int64_t count = FInvertSelection ? ne - ns : ns;
  // Also true for an empty input, and for an inverted empty selection: 5 - 0 = 5 elements kept.
  if (count == ne) {
    GetOutput(0) = input;
    return;
  }
  if (count <= 0) return;

  const auto builder = CreateDataFactory(input, true);
  builder->SetArray(SelectedArray(builder->GetArray().get(), positions, count, FLastHigh + 1, FInvertSelection));
  const TKXDataPtr base = builder->GetBase();
  if (HoldsIndexOrSections(base)) {
    const auto baseBuilder = CreateDataFactory(base, true);
    const ComPtr<IArrayNew> baseArray = baseBuilder->GetArray();
    // Base entry k belongs to element k; a base shorter than the elements cannot be cut alike.
    if (data_arrays::ArrayCount(baseArray.get()) < ne) throw EKXDUnsupportedInputData();
    // A longer base is trimmed to ne first, because the inverted copy runs to the end of its
    // source: with 4 elements, 1 selected and a base of 6, it would write 5 entries into room for
    // 3.
    const ComPtr<IArrayNew> aligned = baseArray->Slice(baseArray->GetLow(), data_arrays::CheckedCount(ne));
    baseBuilder->SetArray(SelectedArray(aligned.get(), positions, count, FLastHigh + 1, FInvertSelection));
    builder->SetBase(baseBuilder->Build());
  }
  GetOutput(0) = builder->Build();
}
