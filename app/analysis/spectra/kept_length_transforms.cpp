/*
 * Keeps a window and a plan for each record length, made on first use and looked up through At,
 * which also marks the length as used. ForgetUnused then drops the unmarked lengths.
 */
#include "analysis/spectra/kept_length_transforms.h"

#include "analysis/filters/math_status.h"
#include "processing/fourier/windows.h"

#include "libkorvex-m.h"

TKeptLengthTransforms::TLength& TKeptLengthTransforms::At(int64_t n) {
  std::unique_ptr<TLength>& length = FLengths[n];
  if (!length) length = std::make_unique<TLength>();
  length->used = true;
  return *length;
}

void TKeptLengthTransforms::WeighFlatTop(double* data, int64_t n) {
  std::vector<double>& window = At(n).window;
  if (window.empty()) {
    // The routine's weight times 1 is the weight itself.
    window.assign(size_t(n), 1.0);
    ApplyWindowInPlace(window.data(), uint64_t(n), wtFlatTop, true, 0);
  }
  CheckMathStatus(korvex_m_mul_f64(data, window.data(), data, uint64_t(n)));
}

void TKeptLengthTransforms::Forward(const double* in, int64_t n, korvex_m_complex_f64* out, bool divideByN) {
  TKeptDFTPlan& kept = At(n).plan;
  const int32_t before = kept.Created();
  // For 1000 samples there are 501 bins, Nyquist included.
  const auto count = uint64_t(n), bins = uint64_t(n / 2 + 1);
  korvex_m_dft_plan* plan = kept.Forward(in, count, out, bins);
  // The difference is 1 when a plan was made and 0 when the kept one fitted.
  FPlansCreated += kept.Created() - before;
  // Without a plan the library's one-shot call plans itself, or reports why it cannot.
  if (divideByN)
    CheckMathStatus(plan ? korvex_m_dft_plan_execute_r2c_1d_divn_f64(plan, in, count, out, bins, false)
                         : korvex_m_dft_divn_f64(in, count, out, bins, false));
  else
    CheckMathStatus(plan ? korvex_m_dft_plan_execute_r2c_1d_f64(plan, in, count, out, bins)
                         : korvex_m_dft_f64(in, count, out, bins));
}

// A surviving length loses its mark, so it must be used again before the next call to survive that
// one too.
void TKeptLengthTransforms::ForgetUnused() {
  for (auto it = FLengths.begin(); it != FLengths.end();) {
    if (it->second->used) {
      it->second->used = false;
      ++it;
    } else {
      it = FLengths.erase(it);
    }
  }
}
