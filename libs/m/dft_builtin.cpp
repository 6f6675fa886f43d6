// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in DFT back end: plans on the library's own FFT, which keeps its
// twiddles and scratch between executions.
#include "dft_plan.h"
#include "fft_real.h"

namespace korvex::m {
namespace lib::builtin {

// Adapts fft::RealFFT to the abstract forward and inverse plan interfaces, with factories that
// return the plans as base-class pointers. The length is fixed at construction, where the base
// class derives the bin count from it: n = 8 gives 5 bins. Executions of one plan share the
// scratch inside fft_, so they must not overlap in time.
template <class T>
class DFTR2C1D final : public AbstractDFTR2C1D<T> {
 public:
  explicit DFTR2C1D(uint64_t n) : AbstractDFTR2C1D<T>(n), fft_(n) {}

  // The counts are unnamed because fft_ already holds the length; buffers must match the counts
  // the plan was made for.
  int32_t execute(const T* input, uint64_t, std::complex<T>* output, uint64_t) override {
    fft_.forward(input, output);
    return 0;
  }

 private:
  fft::RealFFT<T> fft_;
};

template <class T>
class IDFTC2R1D final : public AbstractIDFTC2R1D<T> {
 public:
  explicit IDFTC2R1D(uint64_t n) : AbstractIDFTC2R1D<T>(n), fft_(n) {}

  int32_t execute(const std::complex<T>* input, uint64_t, T* output, uint64_t) override {
    fft_.inverse(input, output);
    return 0;
  }

 private:
  fft::RealFFT<T> fft_;
};

}  // namespace lib::builtin

template <class T>
std::unique_ptr<AbstractDFTR2C1D<T>> make_builtin_r2c(uint64_t n) {
  return std::make_unique<lib::builtin::DFTR2C1D<T>>(n);
}

template <class T>
std::unique_ptr<AbstractIDFTC2R1D<T>> make_builtin_c2r(uint64_t n) {
  return std::make_unique<lib::builtin::IDFTC2R1D<T>>(n);
}

// The header only declares the factories, so other source files can link just the precisions
// instantiated here.
template std::unique_ptr<AbstractDFTR2C1D<float>> make_builtin_r2c<float>(uint64_t);
template std::unique_ptr<AbstractDFTR2C1D<double>> make_builtin_r2c<double>(uint64_t);
template std::unique_ptr<AbstractIDFTC2R1D<float>> make_builtin_c2r<float>(uint64_t);
template std::unique_ptr<AbstractIDFTC2R1D<double>> make_builtin_c2r<double>(uint64_t);

}  // namespace korvex::m
