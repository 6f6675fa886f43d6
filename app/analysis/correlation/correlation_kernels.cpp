#include "analysis/correlation/correlation_kernels.h"

#include "analysis/filters/math_status.h"

#include "libkorvex-m.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <new>
#include <vector>

namespace {

// Sizes scratch; a failed allocation is reported as the math library's out-of-memory status.
template <class T>
void SizeCorrelationScratch(std::vector<T>& AScratch, int64_t ACount) {
  try {
    AScratch.resize(size_t(ACount));
  } catch (const std::bad_alloc&) {
    CheckMathStatus(KORVEX_M_OUT_OF_MEMORY);
  } catch (const std::length_error&) {
    CheckMathStatus(KORVEX_M_OUT_OF_MEMORY);
  }
}

korvex_m_complex_f64* AsMathComplex(std::vector<std::complex<double>>& AValues) {
  return reinterpret_cast<korvex_m_complex_f64*>(AValues.data());
}

// A plan the library would not make: its status is not kept, so the general failure stands for it.
korvex_m_dft_plan* MadePlan(korvex_m_dft_plan* APlan) {
  if (!APlan) CheckMathStatus(KORVEX_M_FAILED);
  return APlan;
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
  // Measured in the benchmark (bench/analysis): a product of the loop costs about 0.3 ns, the
  // three transforms of L points together about 0.7 ns per L log2 L, so the loop wins while it
  // needs fewer than about 2.5 products per L log2 L (100000 by 16, not 100000 by 64 or 64 by 64).
  constexpr double kDirectProductsPerTransformPoint = 2.5;
  const double L = double(FastTransformLength(NA + NB - 1));
  const double transforms = kDirectProductsPerTransformPoint * L * std::log2(std::max(L, 2.0));
  return double(NA) * double(NB) <= transforms ? caDirect : caFFT;
}

void TCorrelator::Transform(const double* AInput, int64_t ACount, TKeptDFTPlan& APlan,
                            std::vector<std::complex<double>>& ASpectrum) {
  std::fill(std::copy(AInput, AInput + ACount, FReal.begin()), FReal.end(), 0.0);
  SizeCorrelationScratch(ASpectrum, int64_t(FReal.size() / 2 + 1));
  korvex_m_dft_plan* plan =
      MadePlan(APlan.Forward(FReal.data(), FReal.size(), AsMathComplex(ASpectrum), ASpectrum.size()));
  CheckMathStatus(korvex_m_dft_plan_execute_r2c_1d_f64(plan, FReal.data(), FReal.size(), AsMathComplex(ASpectrum),
                                                       ASpectrum.size()));
}

// The lags as the circular correlation of the inputs zero-padded to L >= NA + NB - 1, where no
// lag wraps onto another.
void TCorrelator::ByTransform(const double* A, int64_t NA, const double* B, int64_t NB, int64_t AFirstLag,
                              int64_t ACount, double* AResult) {
  const int64_t L = FastTransformLength(NA + NB - 1);
  SizeCorrelationScratch(FReal, L);
  Transform(A, NA, FForwardA, FSpectrumA);
  if (B == A && NB == NA) {
    for (std::complex<double>& a : FSpectrumA) a = std::norm(a);
  } else {
    Transform(B, NB, FForwardB, FSpectrumB);
    for (size_t k = 0; k < FSpectrumA.size(); ++k) FSpectrumA[k] *= std::conj(FSpectrumB[k]);
  }
  korvex_m_dft_plan* plan =
      MadePlan(FInverse.Inverse(AsMathComplex(FSpectrumA), FSpectrumA.size(), FReal.data(), FReal.size()));
  CheckMathStatus(korvex_m_idft_plan_execute_c2r_1d_f64(plan, AsMathComplex(FSpectrumA), FSpectrumA.size(),
                                                        FReal.data(), FReal.size()));
  const double scale = 1.0 / double(L);
  for (int64_t j = 0; j < ACount; ++j) {
    const int64_t k = AFirstLag + j;
    AResult[j] = FReal[size_t(k >= 0 ? k : L + k)] * scale;
  }
}

void TCorrelator::Correlate(const double* A, int64_t NA, const double* B, int64_t NB, int64_t AFirstLag, int64_t ACount,
                            TCorrelationAlgorithm AAlgorithm, TCorrelationNormalization ANormalization,
                            double* AResult) {
  if (ACount <= 0) return;
  if (ResolveCorrelationAlgorithm(AAlgorithm, NA, NB) == caDirect)
    CorrelateDirectly(A, NA, B, NB, AFirstLag, ACount, AResult);
  else
    ByTransform(A, NA, B, NB, AFirstLag, ACount, AResult);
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
