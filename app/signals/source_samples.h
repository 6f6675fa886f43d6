#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A source's samples as a save reads them, a block at a time: from the stored codes where the
// source holds its record as codes (an instrument channel, a processing output), else from its
// sample buffer. Reading builds no copy of the whole record.

#include "signals/sample_code_runs.h"

#include <cstdint>

class ISource;

class TSourceSamples {
 public:
  explicit TSourceSamples(ISource* source);
  TSourceSamples(const TSourceSamples&) = delete;
  TSourceSamples& operator=(const TSourceSamples&) = delete;

  // Whether there are samples to read (as GetDataPointer would give).
  bool Valid() const { return FBuffer != nullptr || FCoded; }
  // The raw data type of the samples (the source's DataTypeSI).
  uint32_t Type() const { return FType; }
  // ACount samples from AFirst on in Type(): a pointer into the source's buffer, or ABuffer
  // (room for ACount samples) filled from the codes.
  const char* Read(int64_t AFirst, int64_t ACount, void* ABuffer) const;
  // The source's buffer; null when the samples come from codes.
  const char* Buffer() const { return FBuffer; }
  // The codes the samples come from; null when they come from the buffer.
  const TSampleCodeRuns* Codes() const { return FCoded ? &FRuns : nullptr; }

 private:
  uint32_t FType = 0;
  const char* FBuffer = nullptr;
  bool FCoded = false;
  TSampleCodeRuns FRuns;
};
