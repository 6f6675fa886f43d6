/*
 * Runs a forward transform of real samples in two steps: Prepare builds what the chosen method
 * needs, and Execute calls Prepare and then transforms. The library plan depends on both buffers
 * and the length, so the setter of each drops it; the internal tables depend on the length alone
 * and survive a change of buffer. The buffers belong to the caller and must stay valid while they
 * are in use. New samples in the same source buffer need only another Execute.
 */
#include "processing/fourier/fourier_transformer.h"

#include "arrays/lib_korvex_m.h"
#include "processing/fourier/fourier_errors.h"
#include "processing/fourier/mixed_radix_transform.h"
#include "processing/fourier/real_input_transform.h"

#include "libkorvex-m.h"

#include <cstring>

namespace {

bool IsPowerOfTwo(int32_t n) { return (n & (n - 1)) == 0; }

korvex_m_complex_f64* AsLibComplex(TComplex* p) { return reinterpret_cast<korvex_m_complex_f64*>(p); }

}  // namespace

TFourierTransformer::TFourierTransformer() = default;

TFourierTransformer::~TFourierTransformer() { ReleasePlan(); }

// Uses the default method, so ADestComplex needs ACount / 2 + 1 values. The plan is built and
// dropped within the call; for repeated blocks of one length, a kept object reuses it.
void TFourierTransformer::Perform(const double* ASrcReal, TComplex* ADestComplex, int32_t ACount) {
  TFourierTransformer transformer;
  transformer.SetSrcReal(ASrcReal);
  transformer.SetDestComplex(ADestComplex);
  transformer.SetCount(ACount);
  transformer.Execute();
}

void TFourierTransformer::SetSrcReal(const double* value) {
  if (value == FSrcReal) return;
  FSrcReal = value;
  ReleasePlan();
}

void TFourierTransformer::SetDestComplex(TComplex* value) {
  if (value == FDestComplex) return;
  FDestComplex = value;
  ReleasePlan();
}

void TFourierTransformer::SetCount(int32_t value) {
  if (value == FCount) return;
  FCount = value;
  ResetInternalMethod();
  ReleasePlan();
}

void TFourierTransformer::SetFourierMethod(TFourierMethod value) {
  if ((value != efmInternal && value != efmIPP) || value == FFourierMethod) return;
  FFourierMethod = value;
  ReleasePlan();
  ResetInternalMethod();
}

int32_t TFourierTransformer::DestComplexLengthMinimum() const {
  switch (FFourierMethod) {
    case efmInternal: return FCount;
    // The upper bins of a real signal are conjugates of the lower ones, so 8 samples need 5 bins
    // and 7 samples need 4.
    case efmIPP: return FCount / 2 + 1;
    default: throw Exception(QStringLiteral("TFourierTransformer unknown method"));
  }
}

void TFourierTransformer::Prepare() {
  if (FCount <= 0) return;
  switch (FFourierMethod) {
    case efmIPP:
      if (!FPlan) PreparePlan();
      break;
    case efmInternal:
      if (FInternalMethod == ifmNone) {
        // A length of 1 counts as a power of two here. Powers of two above 2^20 go on to the
        // factor plan, and a length that BuildFactorPlan refuses for its large prime ends as
        // ifmDFT.
        if (FCount <= 0x100000 && IsPowerOfTwo(FCount))
          FInternalMethod = ifmPowersOfTwo;
        else if (BuildFactorPlan(FCount, FPFAPlan))
          FInternalMethod = ifmPFA;
        else
          FInternalMethod = ifmDFT;
        PrepareInternalTables();
      }
      break;
    default: throw Exception(QStringLiteral("TFourierTransformer unknown/unsupported method"));
  }
}

// A plan belongs to one length and one buffer pair, so it is made here and dropped whenever
// either changes.
void TFourierTransformer::PreparePlan() {
  StartLibKorvexM();
  const uint64_t bins = uint64_t(DestComplexLengthMinimum());
  try {
    TComplex* target = FDestComplex;
    // Complex output is wider than the samples it comes from, so with a shared start the plan
    // writes to a scratch buffer instead. Execute takes a non-empty scratch buffer as the sign
    // that it must copy the result back.
    if (static_cast<const void*>(FSrcReal) == static_cast<const void*>(FDestComplex)) {
      FDestComplexTemp.resize(bins);
      target = FDestComplexTemp.data();
    }
    const int32_t status =
        korvex_m_dft_plan_create_r2c_1d_f64(FSrcReal, uint64_t(FCount), AsLibComplex(target), bins, &FPlan);
    switch (status) {
      case KORVEX_M_SUCCESS: break;
      case KORVEX_M_OUT_OF_MEMORY: throw EFourierOutOfMemory();
      case KORVEX_M_FAILED:
      case KORVEX_M_ERROR_DATA_LENGTH: throw EFourierSize();
      default: throw Exception(QStringLiteral("korvex_m_dft_plan_create_r2c_1d_f64 returned error %1").arg(status));
    }
  } catch (const std::bad_alloc&) {
    ReleasePlan();
    throw EFourierOutOfMemory();
  } catch (...) {
    ReleasePlan();
    throw;
  }
}

void TFourierTransformer::PrepareInternalTables() {
  try {
    // Even lengths take this route whatever the internal method. Among the odd ones, 1 is the sole
    // power of two and gets no table.
    if (FCount % 2 == 0)
      FRealInput = std::make_unique<TRealInputTransform>(FCount);
    else if (FInternalMethod == ifmPFA)
      FMixedRadix = std::make_unique<TMixedRadixTransform>(FCount, FPFAPlan);
    else if (FInternalMethod == ifmDFT)
      FMixedRadix = std::make_unique<TMixedRadixTransform>(FCount, FullFactorPlan(FCount));
  } catch (const std::bad_alloc&) {
    // Without the return to ifmNone, the next Prepare would take the missing tables for built.
    ResetInternalMethod();
    throw EFourierOutOfMemory();
  }
}

void TFourierTransformer::ResetInternalMethod() {
  FInternalMethod = ifmNone;
  FRealInput.reset();
  FMixedRadix.reset();
}

void TFourierTransformer::ReleasePlan() {
  // The plan goes before the scratch buffer it was created on.
  if (FPlan) korvex_m_dft_plan_destroy(FPlan);
  FPlan = nullptr;
  FDestComplexTemp = {};
}

void TFourierTransformer::Execute() {
  if (FCount <= 0) return;
  Prepare();
  switch (FFourierMethod) {
    case efmIPP: {
      const uint64_t bins = uint64_t(DestComplexLengthMinimum());
      TComplex* target = FDestComplexTemp.empty() ? FDestComplex : FDestComplexTemp.data();
      const int32_t status =
          korvex_m_dft_plan_execute_r2c_1d_f64(FPlan, FSrcReal, uint64_t(FCount), AsLibComplex(target), bins);
      if (status != KORVEX_M_SUCCESS) {
        // A plan that failed is not used again; the next Execute builds a new one.
        ReleasePlan();
        throw Exception(QStringLiteral("korvex_m_dft_plan_execute_r2c_1d_f64 returned error %1").arg(status));
      }
      // In place, this overwrites the samples, so the caller must refill them before the next
      // Execute.
      if (target != FDestComplex) std::memcpy(FDestComplex, target, bins * sizeof(TComplex));
      break;
    }
    case efmInternal:
      // The radix-2 routines turn the other way, which the conjugated bins keep.
      if (FRealInput)
        FRealInput->Transform(FSrcReal, FDestComplex, FInternalMethod == ifmDFT ? FCount / 2 : FCount,
                              FInternalMethod == ifmPowersOfTwo);
      else if (FMixedRadix)
        FMixedRadix->TransformReal(FSrcReal, FDestComplex, FInternalMethod == ifmDFT ? FCount / 2 : FCount);
      else
        RealToComplex(FSrcReal, FDestComplex, FCount);  // a single sample is its own transform
      break;
    default: break;  // Prepare has raised for any other method
  }
}
