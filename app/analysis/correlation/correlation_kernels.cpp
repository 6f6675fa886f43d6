#include "analysis/correlation/correlation_kernels.h"

#include "analysis/filters/math_status.h"

#include "libkorvex-m.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <new>
#include <vector>

namespace {

// Scratch that reports a failed allocation as the math library's out-of-memory status.
template <class T>
std::vector<T> CorrelationScratch(int64_t ACount) {
  try {
    return std::vector<T>(size_t(ACount));
  } catch (const std::bad_alloc&) {
    CheckMathStatus(KORVEX_M_OUT_OF_MEMORY);
  } catch (const std::length_error&) {
    CheckMathStatus(KORVEX_M_OUT_OF_MEMORY);
  }
  return {};
}

struct TPlanRelease {
  void operator()(korvex_m_dft_plan* plan) const { korvex_m_dft_plan_destroy(plan); }
};
using TOwnedPlan = std::unique_ptr<korvex_m_dft_plan, TPlanRelease>;

void ForwardTransform(std::vector<double>& AReal, std::vector<korvex_m_complex_f64>& ASpectrum) {
  korvex_m_dft_plan* plan = nullptr;
  CheckMathStatus(korvex_m_dft_plan_create_r2c_1d_f64(AReal.data(), AReal.size(), ASpectrum.data(), ASpectrum.size(), &plan));
  const TOwnedPlan owned(plan);
  CheckMathStatus(
      korvex_m_dft_plan_execute_r2c_1d_f64(plan, AReal.data(), AReal.size(), ASpectrum.data(), ASpectrum.size()));
}

// The lags as the circular correlation of the padded inputs (unscaled by the length L).
std::vector<double> CircularCorrelation(const double* A, int64_t NA, const double* B, int64_t NB, int64_t L) {
  const int64_t bins = L / 2 + 1;
  std::vector<double> real = CorrelationScratch<double>(L);
  std::vector<korvex_m_complex_f64> spectrumA = CorrelationScratch<korvex_m_complex_f64>(bins);
  std::copy(A, A + NA, real.begin());
  ForwardTransform(real, spectrumA);
  auto* a = reinterpret_cast<std::complex<double>*>(spectrumA.data());
  if (B == A && NB == NA) {
    for (int64_t k = 0; k < bins; ++k) a[k] = std::norm(a[k]);
  } else {
    std::vector<korvex_m_complex_f64> spectrumB = CorrelationScratch<korvex_m_complex_f64>(bins);
    std::fill(real.begin(), real.end(), 0.0);
    std::copy(B, B + NB, real.begin());
    ForwardTransform(real, spectrumB);
    const auto* b = reinterpret_cast<const std::complex<double>*>(spectrumB.data());
    for (int64_t k = 0; k < bins; ++k) a[k] *= std::conj(b[k]);
  }
  korvex_m_dft_plan* plan = nullptr;
  CheckMathStatus(korvex_m_idft_plan_create_c2r_1d_f64(spectrumA.data(), spectrumA.size(), real.data(), real.size(), &plan));
  const TOwnedPlan owned(plan);
  CheckMathStatus(
      korvex_m_idft_plan_execute_c2r_1d_f64(plan, spectrumA.data(), spectrumA.size(), real.data(), real.size()));
  return real;
}

void CorrelateByTransform(const double* A, int64_t NA, const double* B, int64_t NB, int64_t AFirstLag, int64_t ACount,
                          double* AResult) {
  const int64_t L = FastTransformLength(NA + NB - 1);
  const std::vector<double> circular = CircularCorrelation(A, NA, B, NB, L);
  const double scale = 1.0 / double(L);
  for (int64_t j = 0; j < ACount; ++j) {
    const int64_t k = AFirstLag + j;
    AResult[j] = circular[size_t(k >= 0 ? k : L + k)] * scale;
  }
}

void CorrelateDirectly(const double* A, int64_t NA, const double* B, int64_t NB, int64_t AFirstLag, int64_t ACount,
                       double* AResult) {
  for (int64_t j = 0; j < ACount; ++j) {
    const int64_t k = AFirstLag + j;
    const int64_t first = std::max<int64_t>(0, -k), end = std::min(NB, NA - k);
    const double* a = A + k;
    double sum = 0;
    for (int64_t i = first; i < end; ++i) sum += a[i] * B[i];
    AResult[j] = sum;
  }
}

}  // namespace

int64_t FastTransformLength(int64_t ALength) {
  if (ALength <= 1) return 1;
  int64_t best = int64_t(1) << int(std::ceil(std::log2(double(ALength))));
  for (int64_t p5 = 1; p5 < best; p5 *= 5)
    for (int64_t p35 = p5; p35 < best; p35 *= 3) {
      int64_t n = p35;
      while (n < ALength) n *= 2;
      best = std::min(best, n);
    }
  return best;
}

TCorrelationAlgorithm ResolveCorrelationAlgorithm(TCorrelationAlgorithm AAlgorithm, int64_t NA, int64_t NB) {
  if (AAlgorithm != caAuto) return AAlgorithm;
  // Measured on this machine's math library: the loop costs about one unit per product, a
  // transform of L points about kTransformCostPerPointLog units per L log2 L.
  constexpr double kTransformCostPerPointLog = 3.0;
  const double L = double(FastTransformLength(NA + NB - 1));
  const double transforms = 3 * kTransformCostPerPointLog * L * std::log2(std::max(L, 2.0));
  return double(NA) * double(NB) <= transforms ? caDirect : caFFT;
}

void Correlate(const double* A, int64_t NA, const double* B, int64_t NB, int64_t AFirstLag, int64_t ACount,
               TCorrelationAlgorithm AAlgorithm, TCorrelationNormalization ANormalization, double* AResult) {
  if (ACount <= 0) return;
  if (ResolveCorrelationAlgorithm(AAlgorithm, NA, NB) == caDirect)
    CorrelateDirectly(A, NA, B, NB, AFirstLag, ACount, AResult);
  else
    CorrelateByTransform(A, NA, B, NB, AFirstLag, ACount, AResult);
  if (ANormalization == cnBiased) {
    const double scale = 1.0 / double(std::max(NA, NB));
    for (int64_t j = 0; j < ACount; ++j) AResult[j] *= scale;
  } else if (ANormalization == cnUnbiased) {
    for (int64_t j = 0; j < ACount; ++j) {
      const int64_t k = AFirstLag + j;
      AResult[j] /= double(std::min(NB, NA - k) - std::max<int64_t>(0, -k));
    }
  }
}
