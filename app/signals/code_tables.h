#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What every code of a run of 8- or 16-bit codes becomes in an integer output type, looked up
// in place of converting each sample. The table is made through the conversions a sample takes
// on its own (code to Float64 with the run's gain and offset, then to the output with the
// source's range), so a look-up writes the bytes the conversion would.

#include "signals/sample_code_runs.h"

#include <cstdint>
#include <vector>

class TCodeTable {
 public:
  // Whether a table serves the run's codes in that output type.
  static bool Serves(const TSampleCodeRun& run, uint32_t outType);
  TCodeTable(const TSampleCodeRun& run, uint32_t outType, bool clamp, double min, double max);

  // Made for codes of that type, gain and offset.
  bool Fits(const TSampleCodeRun& run) const;
  // Every code is written as it is stored.
  bool KeepsCodes() const { return FKind == kKeep; }
  // count codes into out, in the output type.
  void Map(const void* codes, int64_t count, char* out) const;

 private:
  enum TKind : uint8_t { kKeep, kFlipTopBit, kLookUp };
  // Made through the conversions: the kind the table has, and the table where it looks up.
  TKind Build(uint32_t outType, bool clamp, double min, double max);

  TKXVarType FCodeType;
  double FGain, FOffset;
  int32_t FCodeSize, FOutSize;
  TKind FKind = kLookUp;
  std::vector<char> FTable;  // one output value per code, by the code's bits read unsigned
};
