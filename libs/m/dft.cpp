// SPDX-License-Identifier: GPL-3.0-or-later
// Exported real DFTs: one-shot calls and plans, forward and inverse, f32 and
// f64. The back end is chosen from the options when a plan is made and stays
// with the plan.
#include <cstdint>
#include <type_traits>

#include "dft_plan.h"
#include "frame.h"
#include "handle_registry.h"
#include "libkorvex-m.h"

namespace korvex::m {
namespace {

template <class T>
using Complex = std::complex<T>;
// The matching struct of the C interface: double selects the f64 one, any other T the f32 one.
template <class T>
using CComplex = std::conditional_t<std::is_same_v<T, double>, korvex_m_complex_f64, korvex_m_complex_f32>;

// Reinterprets the caller's buffer in place without copying, which relies on the C struct having
// the layout of std::complex<T>: real part, then imaginary part.
template <class T>
Complex<T>* as_complex(CComplex<T>* p) {
  return reinterpret_cast<Complex<T>*>(p);
}
template <class T>
const Complex<T>* as_complex(const CComplex<T>* p) {
  return reinterpret_cast<const Complex<T>*>(p);
}

// One registry holds the plans of both directions and both sample types. give_out adds to it,
// destroy_plan removes from it, and the other calls look a handle up here before using it.
korvex::HandleRegistry<korvex_m_dft_plan> gPlans;

// The empty callback turns the registry read into a plain membership test. The caller gets no hold
// on the plan, so a plan must not be destroyed while another call is still using it.
bool is_live(const korvex_m_dft_plan* handle) {
  return gPlans.read(handle, [](const korvex_m_dft_plan&) {});
}
// Only live handles are read; a plan is never used after its destroy.
const AbstractDFT* as_plan(const korvex_m_dft_plan* handle) { return reinterpret_cast<const AbstractDFT*>(handle); }
AbstractDFT* as_plan(korvex_m_dft_plan* handle) { return reinterpret_cast<AbstractDFT*>(handle); }
// The handle is the address of the AbstractDFT base. Taking the base pointer as the parameter
// matters: casting a derived pointer directly could give a different address, and as_plan would
// then cast back to the wrong place.
korvex_m_dft_plan* give_out(AbstractDFT* plan) {
  auto* handle = reinterpret_cast<korvex_m_dft_plan*>(plan);
  gPlans.add(handle);
  return handle;
}

void destroy_plan(korvex_m_dft_plan* handle) {
  // Removal from the registry decides who deletes: a handle that is no longer registered is
  // ignored, and of two competing destroy calls just the one whose removal succeeds frees the
  // plan.
  if (handle != nullptr && gPlans.remove(handle)) delete as_plan(handle);
}

// Each sample type has its own option, so f32 and f64 transforms can run on different back ends in
// the same process.
template <class T>
bool fftw_chosen() {
  return option_on(std::is_same_v<T, double> ? kOptFftw3 : kOptFftw3f);
}

// Lengths reach the back ends as signed 32-bit numbers; 0 has no transform.
void require_length(uint64_t bins, uint64_t n) {
  // The spectrum of n real samples needs n / 2 + 1 bins: 5 for n = 8 and 4 for n = 7. This test
  // runs first, so n = 0 gives kFailed when bins is 1 and kErrorDataLength otherwise.
  require(bins == n / 2 + 1, kErrorDataLength);
  require(n > 0 && n <= INT32_MAX, kFailed);
}

template <class T>
std::unique_ptr<AbstractDFTR2C1D<T>> create_r2c(const T* src, uint64_t n, Complex<T>* dst, uint64_t bins) {
  require_length(bins, n);
  // FFTW receives the buffers as well as the length; the built-in plan is made from the length
  // alone.
  return fftw_chosen<T>() ? make_fftw_r2c<T>(n, src, dst) : make_builtin_r2c<T>(n);
}

// n has to be passed along with bins because bins alone is ambiguous: 5 bins fit both n = 8 and n
// = 9.
template <class T>
std::unique_ptr<AbstractIDFTC2R1D<T>> create_c2r(const Complex<T>* src, uint64_t bins, T* dst, uint64_t n) {
  require_length(bins, n);
  return fftw_chosen<T>() ? make_fftw_c2r<T>(n, src, dst) : make_builtin_c2r<T>(n);
}

// guarded() for bodies that produce a status of their own.
template <class Body>
int32_t guarded_status(Body&& body) noexcept {
  // If the body throws, the assignment never happens and `status` is still kSuccess. That is why
  // the status from guarded() is looked at first.
  int32_t status = kSuccess;
  const int32_t caught = guarded([&] { status = body(); });
  return caught != kSuccess ? caught : status;
}

// The plan behind a handle, if it fits the call; else StatusError.
template <class Plan>
Plan& fitting_plan(korvex_m_dft_plan* handle, const void* src, uint64_t src_count, const void* dst,
                   uint64_t dst_count) {
  require(handle != nullptr, kNullptr);
  // This has to come before any use of the plan, since an unregistered handle may point to freed
  // memory.
  require(is_live(handle), kInvalidPlan);
  AbstractDFT* plan = as_plan(handle);
  // Counts are in the order of the transform: n then bins for a forward plan, bins then n for an
  // inverse one. The addresses are passed on before the null test below, so matchesAlignment must
  // be able to take null.
  require(plan->checkInputCount(src_count) && plan->checkOutputCount(dst_count) && plan->matchesAlignment(src, dst),
          kInvalidPlan);
  // Tells direction and sample type apart, which the untyped handle does not: an f64 plan given to
  // an f32 call, or an inverse plan given to a forward call, ends as kInvalidPlan.
  auto* typed = dynamic_cast<Plan*>(plan);
  require(typed != nullptr, kInvalidPlan);
  // Tested last, so a null buffer together with a wrong count reports kInvalidPlan rather than
  // kNullptr.
  require(src != nullptr && dst != nullptr, kNullptr);
  return *typed;
}

// A one-shot call runs a plan made for it on FFTW, which plans on the caller's
// buffers, and a lent one on the built-in back end.
template <class T, class Run>
int32_t one_shot_r2c(const T* src, uint64_t n, CComplex<T>* dst, uint64_t bins, Run&& run) {
  return guarded_status([&] {
    // Arguments are checked before a back end is chosen, so bad input gives the same status on
    // either one.
    require(src != nullptr && dst != nullptr, kNullptr);
    require_length(bins, n);
    // The temporary plan lives until the end of the full expression, so `run` has finished before
    // the plan is destroyed.
    if (fftw_chosen<T>()) return run(*make_fftw_r2c<T>(n, src, as_complex<T>(dst)));
    // The named variable keeps the lent plan held until `run` has returned.
    const auto plan = lend_builtin_r2c<T>(n);
    return run(*plan);
  });
}

template <class T>
int32_t dft(const T* src, uint64_t n, CComplex<T>* dst, uint64_t bins) {
  return one_shot_r2c(src, n, dst, bins,
                      [&](AbstractDFTR2C1D<T>& plan) { return plan.execute(src, n, as_complex<T>(dst), bins); });
}

// Differs from dft() just in the method it runs; the checks and the choice of back end are shared
// through one_shot_r2c.
template <class T>
int32_t dft_divn(const T* src, uint64_t n, CComplex<T>* dst, uint64_t bins, bool single_sided) {
  return one_shot_r2c(src, n, dst, bins, [&](AbstractDFTR2C1D<T>& plan) {
    return plan.executeDivN(src, n, as_complex<T>(dst), bins, single_sided);
  });
}

// The inverse of dft(), with the same order of checks but bins as the input count and n as the
// output count.
template <class T>
int32_t idft(const CComplex<T>* src, uint64_t bins, T* dst, uint64_t n) {
  return guarded_status([&] {
    require(src != nullptr && dst != nullptr, kNullptr);
    require_length(bins, n);
    if (fftw_chosen<T>())
      return make_fftw_c2r<T>(n, as_complex<T>(src), dst)->execute(as_complex<T>(src), bins, dst, n);
    // As in the forward call, the lent plan stays held until execute has returned.
    const auto plan = lend_builtin_c2r<T>(n);
    return plan->execute(as_complex<T>(src), bins, dst, n);
  });
}

// Every create call stores a handle: the plan, or null when it fails.
template <class Create>
int32_t create_plan(korvex_m_dft_plan** out, Create&& create) {
  // Checked outside guarded() because without `out` there is nowhere to store a handle, not even
  // the null one.
  if (out == nullptr) return kNullptr;
  *out = nullptr;
  // If create() or the registration throws, `*out` keeps the null stored above and guarded() turns
  // the exception into the returned status.
  return guarded([&] {
    auto plan = create();
    *out = give_out(plan.get());
    // Ownership is given up after the handle is registered. Releasing earlier would leak the plan
    // if the registration threw.
    plan.release();
  });
}

// The lambda delays the work so that the length checks inside create_r2c throw within
// create_plan's guarded() call.
template <class T>
int32_t plan_create_r2c(const T* src, uint64_t n, CComplex<T>* dst, uint64_t bins, korvex_m_dft_plan** out) {
  return create_plan(out, [&] { return create_r2c<T>(src, n, as_complex<T>(dst), bins); });
}

template <class T>
int32_t plan_create_c2r(const CComplex<T>* src, uint64_t bins, T* dst, uint64_t n, korvex_m_dft_plan** out) {
  return create_plan(out, [&] { return create_c2r<T>(as_complex<T>(src), bins, dst, n); });
}

// The buffers need not be the ones the plan was created with; fitting_plan asks for matching
// counts and alignment, not for the same addresses.
template <class T>
int32_t plan_execute_r2c(korvex_m_dft_plan* handle, const T* src, uint64_t n, CComplex<T>* dst, uint64_t bins) {
  return guarded_status([&] {
    return fitting_plan<AbstractDFTR2C1D<T>>(handle, src, n, dst, bins).execute(src, n, as_complex<T>(dst), bins);
  });
}

// Uses the same plan as the unscaled call. Scaling is chosen at execution, so one forward plan
// serves both.
template <class T>
int32_t plan_execute_r2c_divn(korvex_m_dft_plan* handle, const T* src, uint64_t n, CComplex<T>* dst, uint64_t bins,
                              bool single_sided) {
  return guarded_status([&] {
    return fitting_plan<AbstractDFTR2C1D<T>>(handle, src, n, dst, bins)
        .executeDivN(src, n, as_complex<T>(dst), bins, single_sided);
  });
}

// Here bins is the input count and n the output count, so they reach fitting_plan in the opposite
// order to the forward calls.
template <class T>
int32_t plan_execute_c2r(korvex_m_dft_plan* handle, const CComplex<T>* src, uint64_t bins, T* dst, uint64_t n) {
  return guarded_status([&] {
    return fitting_plan<AbstractIDFTC2R1D<T>>(handle, src, bins, dst, n).execute(as_complex<T>(src), bins, dst, n);
  });
}

// Without a plan the result is the address modulo 16, so 0x1008 gives 8. With a live plan, the
// plan answers by its own measure. A handle that is not registered gives kInvalidPlan through the
// same return value.
int32_t alignment_of(const korvex_m_dft_plan* handle, const void* address) noexcept {
  if (handle == nullptr) return static_cast<int32_t>(reinterpret_cast<uintptr_t>(address) & 15U);
  if (!is_live(handle)) return kInvalidPlan;
  return as_plan(handle)->alignmentOf(address);
}

}  // namespace

// Runs the plain transform, then scales the output in place. For n = 8 two-sided, all 5 bins are
// divided by 8. Single-sided, the divisor becomes 4 and bin 0 is halved first, so bin 0 still ends
// up divided by 8 while bins 1 to 4, the last one included, are divided by 4.
template <class T>
int32_t AbstractDFTR2C1D<T>::executeDivN(const T* input, uint64_t n, std::complex<T>* output, uint64_t bins,
                                         bool single_sided) {
  const int32_t status = execute(input, n, output, bins);
  // After a failed transform the output is left unscaled and the status is passed on.
  if (status != kSuccess) return status;
  T divisor = static_cast<T>(n);
  if (single_sided) {
    // Halving bin 0 cancels the halved divisor for that bin. bins must be at least 1 here, which
    // require_length ensures for the calls above.
    output[0] *= T(0.5);
    divisor *= T(0.5);
  }
  for (uint64_t k = 0; k < bins; ++k) output[k] /= divisor;
  return kSuccess;
}

// executeDivN is defined in this source file, so both sample types are instantiated here for the
// back ends that derive from the class.
template class AbstractDFTR2C1D<float>;
template class AbstractDFTR2C1D<double>;

}  // namespace korvex::m

using namespace korvex::m;

extern "C" {

// The exported functions fix the sample type and forward their arguments; checks and exception
// handling happen in the templates above.
KORVEX_EXPORT int32_t korvex_m_dft_f32(const float* src, uint64_t n, korvex_m_complex_f32* dst, uint64_t bins) {
  return dft<float>(src, n, dst, bins);
}
KORVEX_EXPORT int32_t korvex_m_dft_f64(const double* src, uint64_t n, korvex_m_complex_f64* dst, uint64_t bins) {
  return dft<double>(src, n, dst, bins);
}
KORVEX_EXPORT int32_t korvex_m_dft_divn_f32(const float* src, uint64_t n, korvex_m_complex_f32* dst, uint64_t bins,
                                            bool single_sided) {
  return dft_divn<float>(src, n, dst, bins, single_sided);
}
KORVEX_EXPORT int32_t korvex_m_dft_divn_f64(const double* src, uint64_t n, korvex_m_complex_f64* dst, uint64_t bins,
                                            bool single_sided) {
  return dft_divn<double>(src, n, dst, bins, single_sided);
}
// On success the caller owns `*plan` and must hand it to a destroy function; on failure `*plan` is
// null, provided `plan` itself is not.
KORVEX_EXPORT int32_t korvex_m_dft_plan_create_r2c_1d_f32(const float* src, uint64_t n, korvex_m_complex_f32* dst,
                                                          uint64_t bins, korvex_m_dft_plan** plan) {
  return plan_create_r2c<float>(src, n, dst, bins, plan);
}
KORVEX_EXPORT int32_t korvex_m_dft_plan_create_r2c_1d_f64(const double* src, uint64_t n, korvex_m_complex_f64* dst,
                                                          uint64_t bins, korvex_m_dft_plan** plan) {
  return plan_create_r2c<double>(src, n, dst, bins, plan);
}
KORVEX_EXPORT int32_t korvex_m_dft_plan_execute_r2c_1d_f32(korvex_m_dft_plan* plan, const float* src, uint64_t n,
                                                           korvex_m_complex_f32* dst, uint64_t bins) {
  return plan_execute_r2c<float>(plan, src, n, dst, bins);
}
KORVEX_EXPORT int32_t korvex_m_dft_plan_execute_r2c_1d_f64(korvex_m_dft_plan* plan, const double* src, uint64_t n,
                                                           korvex_m_complex_f64* dst, uint64_t bins) {
  return plan_execute_r2c<double>(plan, src, n, dst, bins);
}
KORVEX_EXPORT int32_t korvex_m_dft_plan_execute_r2c_1d_divn_f32(korvex_m_dft_plan* plan, const float* src, uint64_t n,
                                                                korvex_m_complex_f32* dst, uint64_t bins,
                                                                bool single_sided) {
  return plan_execute_r2c_divn<float>(plan, src, n, dst, bins, single_sided);
}
KORVEX_EXPORT int32_t korvex_m_dft_plan_execute_r2c_1d_divn_f64(korvex_m_dft_plan* plan, const double* src, uint64_t n,
                                                                korvex_m_complex_f64* dst, uint64_t bins,
                                                                bool single_sided) {
  return plan_execute_r2c_divn<double>(plan, src, n, dst, bins, single_sided);
}
// Returns nothing, so a null or unregistered handle is ignored without a report.
KORVEX_EXPORT void korvex_m_dft_plan_destroy(korvex_m_dft_plan* plan) { destroy_plan(plan); }
KORVEX_EXPORT int32_t korvex_m_dft_alignment_of(const korvex_m_dft_plan* plan, const void* address) {
  return alignment_of(plan, address);
}

// This layer adds no scaling to the inverse; there is no counterpart to the divn calls.
KORVEX_EXPORT int32_t korvex_m_idft_f32(const korvex_m_complex_f32* src, uint64_t bins, float* dst, uint64_t n) {
  return idft<float>(src, bins, dst, n);
}
KORVEX_EXPORT int32_t korvex_m_idft_f64(const korvex_m_complex_f64* src, uint64_t bins, double* dst, uint64_t n) {
  return idft<double>(src, bins, dst, n);
}
KORVEX_EXPORT int32_t korvex_m_idft_plan_create_c2r_1d_f32(const korvex_m_complex_f32* src, uint64_t bins, float* dst,
                                                           uint64_t n, korvex_m_dft_plan** plan) {
  return plan_create_c2r<float>(src, bins, dst, n, plan);
}
KORVEX_EXPORT int32_t korvex_m_idft_plan_create_c2r_1d_f64(const korvex_m_complex_f64* src, uint64_t bins, double* dst,
                                                           uint64_t n, korvex_m_dft_plan** plan) {
  return plan_create_c2r<double>(src, bins, dst, n, plan);
}
KORVEX_EXPORT int32_t korvex_m_idft_plan_execute_c2r_1d_f32(korvex_m_dft_plan* plan, const korvex_m_complex_f32* src,
                                                            uint64_t bins, float* dst, uint64_t n) {
  return plan_execute_c2r<float>(plan, src, bins, dst, n);
}
KORVEX_EXPORT int32_t korvex_m_idft_plan_execute_c2r_1d_f64(korvex_m_dft_plan* plan, const korvex_m_complex_f64* src,
                                                            uint64_t bins, double* dst, uint64_t n) {
  return plan_execute_c2r<double>(plan, src, bins, dst, n);
}
// Does the same as the forward destroy call: the registry is shared, so either function frees a
// plan of either direction.
KORVEX_EXPORT void korvex_m_idft_plan_destroy(korvex_m_dft_plan* plan) { destroy_plan(plan); }
// Also shared with the forward side; a null plan asks for the address modulo 16.
KORVEX_EXPORT int32_t korvex_m_idft_alignment_of(const korvex_m_dft_plan* plan, const void* address) {
  return alignment_of(plan, address);
}

}  // extern "C"
