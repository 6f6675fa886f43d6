#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The forward DFT of a block of real samples, unscaled. The default method runs the math
// library's real DFT plans (N div 2 + 1 bins); the internal method runs the transformer's own
// routines (N bins). What a method needs for the current length and buffers is built once and
// reused until the length, a buffer or the method changes.

#include "processing/fourier/internal_fft.h"

#include <cstdint>
#include <memory>
#include <vector>

struct korvex_m_dft_plan;
class TMixedRadixTransform;
class TRealInputTransform;

enum TFourierMethod : uint8_t { efmInternal, efmFFTW, efmIPP };
enum TInternalFourierMethod : uint8_t { ifmNone, ifmPowersOfTwo, ifmPFA, ifmDFT };

class TFourierTransformer {
 public:
  TFourierTransformer();
  ~TFourierTransformer();
  TFourierTransformer(const TFourierTransformer&) = delete;
  TFourierTransformer& operator=(const TFourierTransformer&) = delete;

  static void Perform(const double* ASrcReal, TComplex* ADestComplex, int32_t ACount);

  // Raises EFourierSize (or a subclass) for a length the method cannot transform.
  void Prepare();
  void Execute();

  const double* SrcReal() const { return FSrcReal; }
  void SetSrcReal(const double* value);
  TComplex* DestComplex() const { return FDestComplex; }
  // May be the memory of SrcReal.
  void SetDestComplex(TComplex* value);
  int32_t Count() const { return FCount; }
  void SetCount(int32_t value);
  // Interface of this area; no caller in the program yet.
  TFourierMethod FourierMethod() const { return FFourierMethod; }
  // Only efmInternal and efmIPP are taken; other values are ignored.
  void SetFourierMethod(TFourierMethod value);
  // Complex values that DestComplex must hold: N internally, N div 2 + 1 otherwise.
  int32_t DestComplexLengthMinimum() const;
  TInternalFourierMethod InternalMethod() const { return FInternalMethod; }

 private:
  void PreparePlan();
  void ReleasePlan();
  void PrepareInternalTables();
  void ResetInternalMethod();

  const double* FSrcReal = nullptr;
  TComplex* FDestComplex = nullptr;
  int32_t FCount = 0;
  TFourierMethod FFourierMethod = efmIPP;
  TInternalFourierMethod FInternalMethod = ifmNone;
  TFactorPlan FPFAPlan;
  // The internal method's tables for the current length: even lengths transform at half length,
  // odd ones (but 1) in full.
  std::unique_ptr<TRealInputTransform> FRealInput;
  std::unique_ptr<TMixedRadixTransform> FMixedRadix;
  korvex_m_dft_plan* FPlan = nullptr;
  std::vector<TComplex> FDestComplexTemp;  // the plan's output when it would overwrite its input
};
