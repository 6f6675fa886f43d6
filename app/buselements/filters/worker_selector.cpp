/*
 * Hands the input to the element filter along with one preallocated array per output, and wraps
 * what the filter leaves there as numeric data. FInStream and FLastHigh remember per output
 * whether a stream is running and where its numbering stopped; they are reset together with the
 * filter at the start and the end of a stream.
 */
#include "buselements/filters/worker_selector.h"

#include "arrays/kx_array.h"
#include "data/array_services.h"
#include "data/data_queries.h"

void TWorkerSelector::SetElementFilter(const ComPtr<IElementFilter>& AFilter) {
  if (AFilter.get() == FElementFilter.get()) return;
  FElementFilter = AFilter;
  // Runs after the assignment, so the new filter is the one reset, and before the notification, so
  // a handler finds no state of the old stream.
  InvalidateCache();
  if (FOnElementFilterChanged) FOnElementFilterChanged(this);
}

void TWorkerSelector::InvalidateCache() {
  TKXDataWorkerSIMO::InvalidateCache();
  if (FElementFilter) FElementFilter->Reset();
  FInStream.assign(FInStream.size(), false);
  FLastHigh.assign(FLastHigh.size(), -1);
}

TKXDataPtr TWorkerSelector::GetEmptyResult(int32_t) {
  const auto empty = NewData<TKXDataNumeric>();
  empty->SetArray(TKXArray::Create(vtFloat32, 0, 0));
  empty->SetFlags(kDataFinal);
  return empty;
}

namespace {

// Chosen by element count, not by the highest position: 255 elements use 8 bits, 256 already use
// 16.
TKXVarType SelectionTypeFor(int64_t count) {
  if (count <= 255) return vtUInt8;
  if (count <= 65535) return vtUInt16;
  return vtUInt32;
}

}  // namespace

void TWorkerSelector::DoProcess() {
  const TKXDataPtr input = GetInput(0);
  if (!input || !FElementFilter) throw EKXDUnsupportedInputData();
  const size_t outputs = size_t(OutputCount());
  FInStream.resize(outputs, false);
  FLastHigh.resize(outputs, -1);
  const uint32_t flags = input->GetFlags();
  if (!(flags & kDataContinuation)) InvalidateCache();
  if (outputs == 0) return;

  const ComPtr<IArrayNew> elements = input->GetArray();
  const int64_t low = elements ? elements->GetLow() : 0;
  const int64_t n = data_arrays::ArrayCount(elements.get());
  if (n > int64_t(UINT32_MAX)) throw EKXDUnsupportedInputData();
  const TKXVarType type = SelectionTypeFor(n);
  TElementSelections selections(outputs);
  // Sized for the case that every element passes. If the previous selection ended at index 2, this
  // one starts at 3.
  for (size_t k = 0; k < outputs; ++k)
    selections[k] = TKXArray::Create(type, data_arrays::CheckedCount(n), FLastHigh[k] + 1);
  if (!FElementFilter->Filter(input, selections)) throw EKXDUnsupportedInputData();

  for (size_t k = 0; k < outputs; ++k) {
    const auto selection = NewData<TKXDataNumeric>();
    selection->SetArray(selections[k]);
    selection->SetFlags((flags & kDataFinal) | (FInStream[k] ? kDataContinuation : 0));
    // Positions count from the first element; when the input starts at index 100, the offset makes
    // position 4 read as 104.
    GetOutput(int32_t(k)) = low != 0 ? ScaleData(selection, 1, double(low), kUnknownUnit) : TKXDataPtr(selection);
  }
  if (flags & kDataFinal) {
    InvalidateCache();
    return;
  }
  for (size_t k = 0; k < outputs; ++k) {
    FInStream[k] = true;
    FLastHigh[k] = selections[k] ? selections[k]->GetHigh() : FLastHigh[k];
  }
}
