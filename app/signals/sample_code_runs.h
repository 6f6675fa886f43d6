#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A record's samples as the stored codes that give them, for readers that go through a record
// in blocks without a Float64 copy of the whole of it: sample First + i of a run is
// Codes[i] * Gain + Offset, converted as ConvertRawSamples converts (a run without codes gives
// zeros). The runs follow one another from sample 0 without gaps; their codes stay where they
// are while the runs live.

#include "arrays/array_interfaces.h"

#include <cstdint>
#include <vector>

struct TSampleCodeRun {
  int64_t First = 0;
  int64_t Count = 0;
  const void* Codes = nullptr;
  TKXVarType CodeType = vtUndefined;
  double Gain = 1;
  double Offset = 0;
};

class TSampleCodeRuns {
 public:
  // Zeros up to sample first + count.
  void AddZeros(int64_t count);
  // count codes of the array from its item index first on.
  void AddCodes(IArrayNew* array, int64_t first, int64_t count, double gain, double offset);
  // Zeros from the end of the runs up to sample count.
  void EndAt(int64_t count);
  void Clear();

  const std::vector<TSampleCodeRun>& Runs() const { return FRuns; }
  int64_t Count() const { return FRuns.empty() ? 0 : FRuns.back().First + FRuns.back().Count; }
  // ACount samples from AFirst on as Float64 into ABuffer; the runs must cover them.
  void ReadFloat64(int64_t AFirst, int64_t ACount, double* ABuffer) const;
  // The run that holds sample AIndex (the runs must cover it).
  const TSampleCodeRun& RunAt(int64_t AIndex) const;

 private:
  std::vector<TSampleCodeRun> FRuns;
  std::vector<ComPtr<IArrayNewAccessor>> FHeld;
};
