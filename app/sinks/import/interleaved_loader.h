#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Loaders of interleaved sample files: every row of the file holds one value of each column.
// Each Process call delivers the next DataLength rows, one data set per wanted column, so long
// files can be read in pieces or all at once.

#include "workers/worker_base.h"

#include <QString>

#include <cstdint>
#include <vector>

class TWorkerLoadInterleaved : public TKXDataWorkerMO {
 public:
  const TKXDataPtr& Base() const { return FBase; }
  void SetBase(const TKXDataPtr& ABase) { FBase = ABase; }
  int32_t DataCount() const { return FDataCount; }
  int32_t DataLength() const { return FDataLength; }
  void SetDataLength(int32_t n) { FDataLength = n; }
  int32_t TotalDataLength() const { return FTotalDataLength; }
  void SetTotalDataLength(int32_t n) { FTotalDataLength = n; }
  int64_t LowIndex() const { return FLowIndex; }
  void SetLowIndex(int64_t n) { FLowIndex = n; }
  int64_t ReadCount() const { return FReadCount; }
  // Filled by the creator once DataCount is set; 0 and 0 in Mins/Maxs means no range given.
  std::vector<QString>& Units() { return FUnits; }
  std::vector<double>& Mins() { return FMins; }
  std::vector<double>& Maxs() { return FMaxs; }

  virtual void SetDataCount(int32_t n);
  virtual void Reset() { FReadCount = 0; }

 protected:
  TWorkerLoadInterleaved() = default;

  // Forgets the previous block's columns and gives the rows of the next block: DataLength, cut
  // to what remains. Raises EKXDNegativeLength.
  int32_t StartBlock();
  // A new data set of n rows for column k, stored in output slot k, with its array's data
  // pointer taken for writing; the pointer is released by ReleaseColumns.
  void* NewColumn(int32_t k, TKXVarType AType, int32_t n);
  void ReleaseColumns();
  // Releases the taken pointers when a block is done, also when reading raises.
  struct TBlockScope {
    TWorkerLoadInterleaved& worker;
    ~TBlockScope() { worker.ReleaseColumns(); }
  };
  // The data set built for column k in the current block (null when none).
  TKXCustomData* Column(int32_t k) const;

  TKXDataPtr FBase;
  int32_t FDataCount = 0;
  std::vector<QString> FUnits;
  std::vector<double> FMins;
  std::vector<double> FMaxs;
  int64_t FLowIndex = 0;
  int64_t FReadCount = 0;
  int32_t FDataLength = 0;
  int32_t FTotalDataLength = 0;

 private:
  struct TakenColumn {
    int32_t index;
    ComPtr<TKXCustomData> data;
    bool released;
  };
  std::vector<TakenColumn> FTaken;
};
