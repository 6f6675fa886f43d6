/*
 * Measures the distance from each sample position to the one before it and bases the result on the
 * positions themselves. DoProcess uses the first position after a reset only as a starting point,
 * then subtracts along the list. FCacheLastIndex carries the latest position into the next block,
 * so blocks must arrive in order and InvalidateCache must come before an unrelated signal.
 */
#include "decoders/sent/index_to_length_worker.h"

#include "arrays/kx_array.h"
#include "data/array_services.h"
#include "data/data_crop.h"
#include "data/data_flags.h"
#include "data/empty_data.h"

namespace {

// The parameter last is both input and output: it enters as the position before the list and
// leaves as the final one. With last = 100, positions 130 and 190 give 30 and 60, and last becomes
// 190.
template <class TPosition>
void WritePositionDistances(const TPosition* positions, uint64_t* distances, int64_t n, int64_t& last) {
  for (int64_t i = 0; i < n; ++i) {
    const int64_t p = int64_t(positions[i]);
    distances[i] = uint64_t(p) - uint64_t(last);  // decreasing positions wrap as two's complement
    last = p;
  }
}

}  // namespace

void TWorkerIndexToLength::InvalidateCache() {
  TKXDataWorkerSISO::InvalidateCache();
  FCacheValid = false;
  FCacheLastIndex = 0;
}

TKXDataPtr TWorkerIndexToLength::GetEmptyResult() {
  const auto base = NewData<TKXCustomData>();
  base->SetArray(TKXArray::Create(vtIndex32, 0, 0));
  base->SetBase(DefaultLinearBase());
  base->SetFlags(kDataFinal);
  const auto result = NewData<TKXCustomData>();
  result->SetArray(TKXArray::Create(vtUInt64, 0, 0));
  result->SetBase(base);
  result->SetFlags(kDataFinal);
  return result;
}

void TWorkerIndexToLength::DoProcess() {
  GetOutput(0) = nullptr;
  const TKXDataPtr input = GetInput(0);
  const ComPtr<IArrayNew> array = input ? input->GetArray() : nullptr;
  const TKXVarType type = array ? array->GetElementType() : vtUndefined;
  // Other element types give no output and leave the cache untouched.
  if (type != vtIndex32 && type != vtIndex64) return;
  const int64_t count = data_arrays::ArrayCount(array.get());
  TKXDataPtr positions = input;
  if (!FCacheValid) {
    // An empty block cannot supply a starting point, so the cache stays invalid and the next block
    // is tried.
    if (count == 0) return;
    const data_arrays::TArrayData first(array.get());
    FCacheLastIndex = type == vtIndex32 ? int64_t(first.As<int32_t>()[0]) : first.As<int64_t>()[0];
    FCacheValid = true;
    if (count == 1) return;
    // The first position ends no known interval and is cut off, so that distances and positions
    // stay equal in number.
    positions = CropData(input, array->GetLow() + 1, count - 1, 0, 0, 0);
  }
  const ComPtr<IArrayNew> chosen = positions->GetArray();
  const int64_t n = data_arrays::ArrayCount(chosen.get());
  const ComPtr<IArrayNew> distances = TKXArray::Create(vtUInt64, data_arrays::CheckedCount(n), chosen->GetLow());
  if (n > 0) {
    const data_arrays::TArrayData from(chosen.get());
    const data_arrays::TArrayData to(distances.get());
    if (type == vtIndex32)
      WritePositionDistances(from.As<int32_t>(), to.As<uint64_t>(), n, FCacheLastIndex);
    else
      WritePositionDistances(from.As<int64_t>(), to.As<uint64_t>(), n, FCacheLastIndex);
  }
  const uint32_t inputFlags = input->GetFlags();
  const auto result = NewData<TKXCustomData>();
  result->SetArray(distances);
  // The cropped list gets the flags of the whole input back; an uncropped input serves as the base
  // directly.
  result->SetBase(positions == input ? input : SetDataFlagsMasked(positions, ~0u, inputFlags, false));
  result->SetFlags((inputFlags & kDataFinal) | (InStream() ? kDataContinuation : 0));
  GetOutput(0) = result;
}
