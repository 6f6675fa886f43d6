/*
 * Holds one DFT plan, forward or inverse, and hands it out again while direction, length and
 * buffer alignment match. A mismatch frees it before a new one is made, so a returned pointer is
 * good only until the next call that replaces it.
 */
#include "analysis/spectra/kept_dft_plan.h"

#include "libkorvex-m.h"

void TKeptDFTPlan::Free() {
  // The plan must go back to the library by the routine of its own direction.
  if (FInverse)
    korvex_m_idft_plan_destroy(FPlan);
  else
    korvex_m_dft_plan_destroy(FPlan);
  FPlan = nullptr;
}

korvex_m_dft_plan* TKeptDFTPlan::Forward(const double* in, uint64_t n, korvex_m_complex_f64* out, uint64_t bins) {
  // Direction is tested first, so the alignment query never gets a plan of the other kind.
  if (FPlan && (FInverse || FLength != n || korvex_m_dft_alignment_of(FPlan, in) != FAlignmentIn ||
                korvex_m_dft_alignment_of(FPlan, out) != FAlignmentOut))
    Free();
  if (FPlan) return FPlan;
  if (korvex_m_dft_plan_create_r2c_1d_f64(in, n, out, bins, &FPlan) != KORVEX_M_SUCCESS) {
    FPlan = nullptr;
    return nullptr;
  }
  ++FCreated;
  FInverse = false;
  FLength = n;
  FAlignmentIn = korvex_m_dft_alignment_of(FPlan, in);
  FAlignmentOut = korvex_m_dft_alignment_of(FPlan, out);
  return FPlan;
}

korvex_m_dft_plan* TKeptDFTPlan::Inverse(const korvex_m_complex_f64* in, uint64_t bins, double* out, uint64_t n) {
  if (FPlan && (!FInverse || FLength != n || korvex_m_idft_alignment_of(FPlan, in) != FAlignmentIn ||
                korvex_m_idft_alignment_of(FPlan, out) != FAlignmentOut))
    Free();
  if (FPlan) return FPlan;
  if (korvex_m_idft_plan_create_c2r_1d_f64(in, bins, out, n, &FPlan) != KORVEX_M_SUCCESS) {
    FPlan = nullptr;
    return nullptr;
  }
  ++FCreated;
  FInverse = true;
  FLength = n;
  FAlignmentIn = korvex_m_idft_alignment_of(FPlan, in);
  FAlignmentOut = korvex_m_idft_alignment_of(FPlan, out);
  return FPlan;
}
