#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Binary interleaved rows from a stream: DataCount slots per row, each as wide as its column's
// element type, little-endian, rows back to back from StartOffset. Declared gaps hold bytes
// that are not read in place of a column's value.

#include "sinks/import/interleaved_loader.h"

#include <memory>

class TStream;

class TCustomWorkerLoadInterleavedBinary : public TWorkerLoadInterleaved {
 public:
  ~TCustomWorkerLoadInterleavedBinary() override;
  void SetDataCount(int32_t n) override;
  void Reset() override;

 protected:
  TCustomWorkerLoadInterleavedBinary() = default;
  void DoProcess() override;

  TStream* FStream = nullptr;
  bool FOwnsStream = false;
  int64_t FStartOffset = 0;
  std::vector<TKXVarType> FTypes;
  std::vector<int32_t> FSkipIndices;
  std::vector<int32_t> FSkipDataSizes;
};

class TWorkerLoadInterleavedBinary : public TCustomWorkerLoadInterleavedBinary {
 public:
  TWorkerLoadInterleavedBinary() = default;
  using TKXDataWorkerMO::Process;

  TStream* Stream() const { return FStream; }
  void SetStream(TStream* AStream) { FStream = AStream; }
  bool OwnsStream() const { return FOwnsStream; }
  void SetOwnsStream(bool AOwns) { FOwnsStream = AOwns; }
  int64_t StartOffset() const { return FStartOffset; }
  void SetStartOffset(int64_t AOffset) { FStartOffset = AOffset; }
  std::vector<TKXVarType>& Types() { return FTypes; }
  // One gap of nSize bytes in place of column nIndex; gaps are declared in ascending order.
  void AddSkipGap(int32_t nIndex, int32_t nSize);
};

// The most bytes one row may take, and the size of one read buffer.
inline constexpr int32_t kInterleavedRowLimit = 0xA00000;
