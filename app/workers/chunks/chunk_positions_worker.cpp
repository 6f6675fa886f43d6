/*
 * Turns an input block into a block of constant true values whose base holds the boundary
 * positions. A call first decides whether the block continues the running stream, then builds the
 * positions, then the values over them. Two fields carry the stream's state from call to call, so
 * its blocks must pass through the same object in order.
 */
#include "workers/chunks/chunk_positions_worker.h"

#include "arrays/implicit_array_kinds.h"
#include "arrays/kx_array.h"
#include "data/array_services.h"
#include "data/data_factory.h"
#include "data/empty_data.h"

#include <limits>

TKXDataPtr TWorkerChunkPositions::GetEmptyResult() { return CreateEmptyTypedData(vtIndex32, 0); }

void TWorkerChunkPositions::DoProcess() {
  const TKXDataPtr input = GetInput(0);
  const ComPtr<IArrayNew> array = input->GetArray();
  if (!array) return;
  const uint32_t flags = input->GetFlags();
  // A final block or a missing continuation flag ends the run: the numbering then restarts at 0.
  FCacheValid = FCacheValid && (flags & kDataContinuation);
  if (!FCacheValid) FCachedHighIndex = -1;
  const int64_t low = array->GetLow(), high = array->GetHigh();
  // Blocks 0..99 and 100..149 give positions 0 and 100, numbered 0 and 1, then 150, numbered 2.
  const int32_t n = array->GetLength() == 0 ? 0 : (FCachedHighIndex >= 0 ? 1 : 2);

  const ComPtr<IKXDataFactory> positionsFactory = CreateDataFactory(nullptr);
  positionsFactory->SetBase(input->GetBase());
  positionsFactory->SetFlags(flags & (kDataContinuation | kDataFinal));
  // The largest value stored is high + 1, so high itself must stay below the 32-bit maximum.
  const bool fits32 = high < int64_t(std::numeric_limits<int32_t>::max()) && low >= std::numeric_limits<int32_t>::min();
  const ComPtr<IArrayNew> positions = TKXArray::Create(fits32 ? vtIndex32 : vtIndex64, n, FCachedHighIndex + 1);
  if (n > 0) {
    const data_arrays::TArrayData out(positions.get());
    const int64_t values[2] = {n == 2 ? low : high + 1, high + 1};
    for (int32_t i = 0; i < n; ++i) {
      if (fits32)
        out.As<TIndex32>()[i].nIndex = int32_t(values[i]);
      else
        out.As<TIndex64>()[i].nIndex = values[i];
    }
  }
  positionsFactory->SetArray(positions);
  FCacheValid = (flags & kDataFinal) == 0;
  const TKXDataPtr eventPositions = positionsFactory->Build();

  const ComPtr<IKXDataFactory> valuesFactory = CreateDataFactory(nullptr);
  valuesFactory->SetBase(eventPositions);
  valuesFactory->SetFlags(eventPositions->GetFlags());
  valuesFactory->SetTimeStamp(eventPositions->GetTimeStamp());
  const int64_t positionsLow = positions->GetLow();
  valuesFactory->SetArray(
      n <= 0 ? TKXArray::Create(vtBool16, 0, positionsLow)
             : ComPtr<IArrayNew>(new TArrayConstant<TWordBool>(TWordBool{0xFFFF}, n, int32_t(positionsLow))));
  TKXDataPtr& result = GetOutput(0);
  result = valuesFactory->Build();
  FCachedHighIndex = result->GetArray()->GetHigh();
}
