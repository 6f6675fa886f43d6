#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Text interleaved rows: StartOffset header lines, then one row per line with columns split at
// ColumnSeparator. Declared skipped file columns are passed over; the others are data columns in
// order. Values are read with the application's number format and stored as 32-bit floats; an
// empty line ends a block.

#include "sinks/import/interleaved_loader.h"

#include <memory>

class TTextLines;

class TCustomWorkerLoadInterleavedASCII : public TWorkerLoadInterleaved {
 public:
  ~TCustomWorkerLoadInterleavedASCII() override;
  void SetDataCount(int32_t n) override;
  // Reopens the file from its start and drops the header lines.
  void Reset() override;

 protected:
  TCustomWorkerLoadInterleavedASCII() = default;
  void DoProcess() override;
  // Row ARow of the columns from one line; EConvertError for a field that is no number.
  void ReadRow(const QByteArray& ALine, const std::vector<float*>& AColumns, int32_t ARow) const;

  TTextLines* FSourceFile = nullptr;
  bool FOwnsFile = false;
  int64_t FStartOffset = 0;
  std::vector<TKXVarType> FTypes;
  std::vector<int32_t> FSkipIndices;
  char FColumnSeparator = ',';
  int64_t FLinesRead = 0;  // lines taken since the last reset, the empty ones that ended blocks too
};

class TWorkerLoadInterleavedASCII : public TCustomWorkerLoadInterleavedASCII {
 public:
  TWorkerLoadInterleavedASCII() = default;
  using TKXDataWorkerMO::Process;

  TTextLines* SourceFile() const { return FSourceFile; }
  // The creator assigns and opens the file.
  void SetSourceFile(TTextLines* AFile) { FSourceFile = AFile; }
  bool OwnsFile() const { return FOwnsFile; }
  void SetOwnsFile(bool AOwns) { FOwnsFile = AOwns; }
  int64_t StartOffset() const { return FStartOffset; }
  void SetStartOffset(int64_t ALines) { FStartOffset = ALines; }
  std::vector<TKXVarType>& Types() { return FTypes; }
  char ColumnSeparator() const { return FColumnSeparator; }
  void SetColumnSeparator(char ASeparator) { FColumnSeparator = ASeparator; }
  // Raises EInOutError when the file cannot be read.
  bool IsEndOfFile() const;
  // Lines taken after the header since the last reset: a block that took none read nothing.
  int64_t LinesRead() const { return FLinesRead; }
  // Passes file column nIndex over; skipped columns are declared in ascending order.
  void AddSkipGap(int32_t nIndex) { FSkipIndices.push_back(nIndex); }
};

// A field's value in the application's number format; raises EConvertError for a field that is
// no number (the loader adds the file and line). An empty field is 0.
float InterleavedFieldValue(const QByteArray& AField);
