// SPDX-License-Identifier: GPL-3.0-or-later
// DFT back ends on the run-time loaded FFTW libraries (double and single).
// The FFTW plan is made on the buffers of the first execution; later
// executions reuse it on their own buffers, which FFTW allows only for buffers
// of the alignment class recorded at creation (checked before every execution).
#include <mutex>
#include <type_traits>

#include "dft_plan.h"
#include "fftw_backend.h"
#include "frame.h"

namespace korvex::m {
namespace lib::fftw {

// FFTW's c2r transforms may overwrite their input unless told otherwise; the
// inverse takes a const spectrum, so its plans are made input-preserving.
constexpr unsigned kFftwPreserveInput = 1U << 4;

template <class T>
constexpr FftwPrecision kPrecision = std::is_same_v<T, double> ? FftwPrecision::Double : FftwPrecision::Single;

template <class T>
const FftwApi& loaded_api() {
  const FftwApi* api = fftw_api(kPrecision<T>);
  require(api != nullptr, kFailed);
  return *api;
}

// What forward and inverse share: the loaded entry points, the lazily made
// FFTW plan and its destruction under the library's planner mutex.
template <class T>
class FftwPlanHolder {
 public:
  FftwPlanHolder() : api_(loaded_api<T>()) {}
  FftwPlanHolder(const FftwPlanHolder&) = delete;
  FftwPlanHolder& operator=(const FftwPlanHolder&) = delete;
  ~FftwPlanHolder() {
    if (plan_ == nullptr) return;
    std::lock_guard lock(fftw_plan_mutex(kPrecision<T>));
    api_.destroy_plan(plan_);
  }

  int32_t alignment(const void* address) const noexcept { return api_.alignment_of(const_cast<void*>(address)); }

  // Runs the stored plan on the given buffers, making it first when needed.
  template <class Plan, class Execute>
  int32_t run(Plan plan_maker, Execute new_array_execute, uint64_t n, void* input, void* output, unsigned flags) {
    if (plan_ == nullptr) {
      {
        std::lock_guard lock(fftw_plan_mutex(kPrecision<T>));
        plan_ = (api_.*plan_maker)(static_cast<int32_t>(n), input, output, flags);
      }
      if (plan_ == nullptr) return kFailed;
      api_.execute(plan_);
      return kSuccess;
    }
    (api_.*new_array_execute)(plan_, input, output);
    return kSuccess;
  }

 private:
  const FftwApi& api_;
  void* plan_ = nullptr;
};

template <class T>
class DFTR2C1D final : public AbstractDFTR2C1D<T> {
 public:
  DFTR2C1D(uint64_t n, const T* input, std::complex<T>* output) : AbstractDFTR2C1D<T>(n) {
    this->recordAlignment(input, output);
  }

  int32_t alignmentOf(const void* address) const noexcept override { return holder_.alignment(address); }

  int32_t execute(const T* input, uint64_t n, std::complex<T>* output, uint64_t) override {
    // Planning with FFTW_ESTIMATE neither reads nor writes the buffers, and
    // the r2c transform leaves its input untouched.
    return holder_.run(&FftwApi::plan_dft_r2c_1d, &FftwApi::execute_dft_r2c, n, const_cast<T*>(input), output,
                       kFftwEstimate);
  }

 private:
  FftwPlanHolder<T> holder_;
};

template <class T>
class IDFTC2R1D final : public AbstractIDFTC2R1D<T> {
 public:
  IDFTC2R1D(uint64_t n, const std::complex<T>* input, T* output) : AbstractIDFTC2R1D<T>(n) {
    this->recordAlignment(input, output);
  }

  int32_t alignmentOf(const void* address) const noexcept override { return holder_.alignment(address); }

  int32_t execute(const std::complex<T>* input, uint64_t, T* output, uint64_t n) override {
    return holder_.run(&FftwApi::plan_dft_c2r_1d, &FftwApi::execute_dft_c2r, n, const_cast<std::complex<T>*>(input),
                       output, kFftwEstimate | kFftwPreserveInput);
  }

 private:
  FftwPlanHolder<T> holder_;
};

}  // namespace lib::fftw

template <class T>
std::unique_ptr<AbstractDFTR2C1D<T>> make_fftw_r2c(uint64_t n, const T* input, std::complex<T>* output) {
  return std::make_unique<lib::fftw::DFTR2C1D<T>>(n, input, output);
}

template <class T>
std::unique_ptr<AbstractIDFTC2R1D<T>> make_fftw_c2r(uint64_t n, const std::complex<T>* input, T* output) {
  return std::make_unique<lib::fftw::IDFTC2R1D<T>>(n, input, output);
}

template std::unique_ptr<AbstractDFTR2C1D<float>> make_fftw_r2c<float>(uint64_t, const float*, std::complex<float>*);
template std::unique_ptr<AbstractDFTR2C1D<double>> make_fftw_r2c<double>(uint64_t, const double*,
                                                                         std::complex<double>*);
template std::unique_ptr<AbstractIDFTC2R1D<float>> make_fftw_c2r<float>(uint64_t, const std::complex<float>*, float*);
template std::unique_ptr<AbstractIDFTC2R1D<double>> make_fftw_c2r<double>(uint64_t, const std::complex<double>*,
                                                                          double*);

}  // namespace korvex::m
