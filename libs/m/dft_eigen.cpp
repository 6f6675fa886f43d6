// The built-in DFT back end on Eigen's FFT module (kissfft engine). The
// engine keeps its per-length twiddles and scratch buffers between executions.
#include <unsupported/Eigen/FFT>

#include "dft_plan.h"

namespace korvex::m {
namespace lib::eigen {

// kissfft cannot factor a length of 1, so that length is answered directly.
template <class T>
class DFTR2C1D final : public AbstractDFTR2C1D<T> {
 public:
  explicit DFTR2C1D(uint64_t n) : AbstractDFTR2C1D<T>(n) { engine_.SetFlag(engine_.HalfSpectrum); }

  int32_t execute(const T* input, uint64_t n, std::complex<T>* output, uint64_t) override {
    if (n == 1)
      output[0] = std::complex<T>(input[0], 0);
    else
      engine_.fwd(output, input, static_cast<int32_t>(n));
    return 0;
  }

 private:
  Eigen::FFT<T> engine_;
};

template <class T>
class IDFTC2R1D final : public AbstractIDFTC2R1D<T> {
 public:
  explicit IDFTC2R1D(uint64_t n) : AbstractIDFTC2R1D<T>(n) {
    engine_.SetFlag(engine_.HalfSpectrum);
    engine_.SetFlag(engine_.Unscaled);
  }

  int32_t execute(const std::complex<T>* input, uint64_t, T* output, uint64_t n) override {
    if (n == 1)
      output[0] = input[0].real();
    else
      engine_.inv(output, input, static_cast<int32_t>(n));
    return 0;
  }

 private:
  Eigen::FFT<T> engine_;
};

}  // namespace lib::eigen

template <class T>
std::unique_ptr<AbstractDFTR2C1D<T>> make_eigen_r2c(uint64_t n) {
  return std::make_unique<lib::eigen::DFTR2C1D<T>>(n);
}

template <class T>
std::unique_ptr<AbstractIDFTC2R1D<T>> make_eigen_c2r(uint64_t n) {
  return std::make_unique<lib::eigen::IDFTC2R1D<T>>(n);
}

template std::unique_ptr<AbstractDFTR2C1D<float>> make_eigen_r2c<float>(uint64_t);
template std::unique_ptr<AbstractDFTR2C1D<double>> make_eigen_r2c<double>(uint64_t);
template std::unique_ptr<AbstractIDFTC2R1D<float>> make_eigen_c2r<float>(uint64_t);
template std::unique_ptr<AbstractIDFTC2R1D<double>> make_eigen_c2r<double>(uint64_t);

}  // namespace korvex::m
