/*
 * Shared block handling for the interleaved loaders. StartBlock sizes the next block, NewColumn
 * builds each output set and hands out its write pointer, and ReleaseColumns gives the pointers
 * back. FReadCount ties blocks together: it sets the first index, the flags and the time stamp, so
 * a loader must raise it only after its columns are built.
 */
#include "sinks/import/interleaved_loader.h"

#include "arrays/data_exceptions.h"
#include "arrays/kx_array.h"
#include "data/data_crop.h"
#include "data/data_flags.h"

#include <cmath>

void TWorkerLoadInterleaved::SetDataCount(int32_t n) {
  FDataCount = n < 0 ? 0 : n;
  FUnits.resize(size_t(FDataCount));
  FMins.resize(size_t(FDataCount), 0);
  FMaxs.resize(size_t(FDataCount), 0);
}

int32_t TWorkerLoadInterleaved::StartBlock() {
  FTaken.clear();
  int64_t n = FDataLength;
  // With 1000 rows in total, 900 read and a block length of 300, the last block gets 100.
  if (FTotalDataLength - FReadCount < n) n = FTotalDataLength - FReadCount;
  if (n < 0) throw EKXDNegativeLength();
  return int32_t(n);
}

void* TWorkerLoadInterleaved::NewColumn(int32_t k, TKXVarType AType, int32_t n) {
  const bool isInteger = AType >= vtInt8 && AType <= vtUInt64;
  const double mn = size_t(k) < FMins.size() ? FMins[size_t(k)] : 0;
  const double mx = size_t(k) < FMaxs.size() ? FMaxs[size_t(k)] : 0;
  ComPtr<TKXDataNumeric> set;
  // Integer columns without a given range take the full range of their type; floating-point ones
  // stay unranged.
  if (mn != 0 || mx != 0 || isInteger) {
    const auto ranged = NewData<TKXDataRanged>();
    ranged->SetMin(mn != 0 || mx != 0 ? mn : VarTypeMinFloat(AType));
    ranged->SetMax(mn != 0 || mx != 0 ? mx : VarTypeMaxFloat(AType));
    set = ranged;
  } else {
    set = NewData<TKXDataNumeric>();
  }
  if (size_t(k) < FUnits.size()) set->SetUnit(FUnits[size_t(k)]);
  const int64_t first = FLowIndex + FReadCount;
  const ComPtr<IArrayNew> array = TKXArray::Create(AType, n, first);
  set->SetArray(array);

  const bool continuation = FReadCount > 0;
  // Final is judged by the planned n, before any row is read.
  const bool final = FReadCount + n == FTotalDataLength;
  if (FBase) {
    const TKXDataPtr cut = CropData(FBase, first, n, 1, 0, 0);
    set->SetBase(ChangeDataFlags(cut, continuation ? 0 : kDataContinuation, final ? kDataFinal : 0, false));
  }
  set->SetFlags(kDataContinuous | (continuation ? kDataContinuation : 0) | (final ? kDataFinal : 0));
  // The step times 1e9 gives the stamp's units: index 300 at a delta of 0.001 adds 300000000.
  if (const auto linear = QueryAs<IKXDataLinear>(FBase))
    set->SetTimeStamp(FBase->GetTimeStamp() + int64_t(std::nearbyint(double(first) * linear->GetDelta() * 1e9)));

  GetOutput(k) = set;
  void* pointer = array->GetDataPointer();
  FTaken.push_back({k, set, false});
  return pointer;
}

void TWorkerLoadInterleaved::ReleaseColumns() {
  for (TakenColumn& taken : FTaken)
    if (!taken.released) {
      // The flag makes a second call harmless, while the entry stays for Column until the next
      // StartBlock.
      taken.released = true;
      taken.data->GetArray()->ReleaseDataPointer();
    }
}

TKXCustomData* TWorkerLoadInterleaved::Column(int32_t k) const {
  for (const TakenColumn& taken : FTaken)
    if (taken.index == k) return taken.data.get();
  return nullptr;
}
