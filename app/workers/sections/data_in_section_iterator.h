#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Walks the samples of one section (a range of sub-base indexes) over the buffered data blocks
// of a worker, block by block: each piece is a raw pointer with element type, start and length,
// and the gain and offset that turn raw samples into values.

#include "arrays/records.h"
#include "data/data_deque.h"
#include "data/kx_data.h"

#include <cstdint>
#include <vector>

struct TKXArrayInfo {
  TKXDataPtr KXData;  // one level of scaling removed
  ComPtr<IArrayNewAccessor> DataAccessor;
  void* Data = nullptr;
  TKXVarType ElementType = vtUndefined;
  double Gain = 0;
  double Offset = 0;
  int64_t Low = 0, High = 0;
  int64_t LowSubBase = 0, HighSubBase = 0;
  ComPtr<IArrayNewAccessor> BaseAccessor;
  void* Base = nullptr;
  TKXVarType BaseElementType = vtUndefined;
  int64_t BaseLow = 0, BaseHigh = 0;
};

class TDataInSectionIterator {
 public:
  TDataInSectionIterator() = default;

  // Takes the arrays of every queued input into direct access; the queue must not change until
  // UnAccess. Raises EKXDUnsupportedData for an input with neither array nor numbers.
  void Access();
  void UnAccess();

  void SetSection(const TSection64& ASection);
  const TSection64& Section() const { return FSection; }
  void Rewind();
  bool Next();
  bool IsEmpty() const;

  TKXDataDeque* DataInputs() const { return FDataInputs; }
  void SetDataInputs(TKXDataDeque* AInputs) { FDataInputs = AInputs; }
  const TKXDataPtr& SubBase() const { return FSubBase; }
  void SetSubBase(const TKXDataPtr& ASubBase) { FSubBase = ASubBase; }

  // The current piece.
  void* Data() const { return FCurrentInfo.Data; }
  TKXVarType ElementType() const { return FCurrentInfo.ElementType; }
  double Gain() const { return FCurrentInfo.Gain; }
  double Offset() const { return FCurrentInfo.Offset; }
  void* Base() const { return FCurrentInfo.Base; }
  int32_t DataStart() const { return FDataStart; }
  int32_t DataLength() const { return FDataLength; }
  int64_t DataStartOffsetInSection() const { return FDataStartOffsetInSection; }
  // True on the first piece of a section that begins inside the buffered data: its
  // accumulation starts anew; False continues what an earlier block began.
  bool FirstData() const { return FFirstData; }
  int64_t KXDataOverlapBegin() const { return FCurrentDataSection.nBegin; }
  int64_t KXDataOverlapEnd() const { return FCurrentDataSection.nEnd; }
  // The queued input itself, with its scaling.
  TKXDataPtr GetKXData() const;

 private:
  bool FindFirstInput(int32_t& AInput) const;
  bool FindLastInput(int32_t AFirst, int32_t& AInput) const;

  TKXDataDeque* FDataInputs = nullptr;
  std::vector<TKXArrayInfo> aDataInputs;
  TKXDataPtr FSubBase;
  TSection64 FSection{0, -1};
  TSection32 FDataInputsSection{0, -1};
  TSection64 FDataSection{0, -1};
  int32_t FCurrentIndex = -1;
  bool FPieceGiven = false;  // since the last Rewind
  TKXArrayInfo FCurrentInfo;
  TSection64 FCurrentDataSection{0, -1};
  int32_t FDataStart = 0;
  int32_t FDataLength = 0;
  bool FFirstData = false;
  int64_t FDataStartOffsetInSection = 0;
};
