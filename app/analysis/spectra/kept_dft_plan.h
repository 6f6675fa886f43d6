#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A real DFT plan of the math library kept between blocks: it is made anew only when the length
// changes or a buffer lies in another alignment class than the one the plan was made for.

#include <cstdint>

struct korvex_m_dft_plan;
struct korvex_m_complex_f64;

class TKeptDFTPlan {
 public:
  TKeptDFTPlan() = default;
  ~TKeptDFTPlan() { Free(); }
  TKeptDFTPlan(const TKeptDFTPlan&) = delete;
  TKeptDFTPlan& operator=(const TKeptDFTPlan&) = delete;

  // A forward (real to complex) plan fitting the buffers, made when needed; null when the
  // library cannot make one.
  korvex_m_dft_plan* Forward(const double* in, uint64_t n, korvex_m_complex_f64* out, uint64_t bins);
  // An inverse (complex to real) plan, likewise.
  korvex_m_dft_plan* Inverse(const korvex_m_complex_f64* in, uint64_t bins, double* out, uint64_t n);
  void Free();
  // How many plans this object has made.
  int32_t Created() const { return FCreated; }

 private:
  korvex_m_dft_plan* FPlan = nullptr;
  bool FInverse = false;
  uint64_t FLength = 0;
  int32_t FAlignmentIn = 0;
  int32_t FAlignmentOut = 0;
  int32_t FCreated = 0;
};
