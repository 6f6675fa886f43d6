#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What the length search of the noise reductor needs at each record length, kept between
// records: the normalised flat-top window's weights and a forward DFT plan. Records of one
// periodic signal lead the search to the same lengths again, where both are ready.

#include "analysis/spectra/kept_dft_plan.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class TKeptLengthTransforms {
 public:
  // data[0 .. n-1] times the normalised flat-top window of n points (the weights the window
  // routine gives, so the products are its own).
  void WeighFlatTop(double* data, int64_t n);
  // The n / 2 + 1 bins of in[0 .. n-1], unscaled or divided by n.
  void Forward(const double* in, int64_t n, korvex_m_complex_f64* out, bool divideByN);
  // Lets go of the lengths not used since the last call, so that what is kept stays that of one record.
  void ForgetUnused();
  // How many forward plans were made, over all lengths.
  int32_t PlansCreated() const { return FPlansCreated; }

 private:
  struct TLength {
    std::vector<double> window;
    TKeptDFTPlan plan;
    bool used = false;
  };
  TLength& At(int64_t n);

  std::map<int64_t, std::unique_ptr<TLength>> FLengths;
  int32_t FPlansCreated = 0;
};
