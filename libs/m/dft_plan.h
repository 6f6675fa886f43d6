// SPDX-License-Identifier: GPL-3.0-or-later
// Real one-dimensional DFT plans: a forward (real to half spectrum) and an
// inverse (half spectrum to real) family, each with one class per back end.
// Handles given to callers point at AbstractDFT.
#pragma once

#include <complex>
#include <cstdint>
#include <memory>

namespace korvex::m {

class AbstractDFT {
 public:
  AbstractDFT(uint64_t input_count, uint64_t output_count) noexcept
      : input_count_(input_count), output_count_(output_count) {}
  AbstractDFT(const AbstractDFT&) = delete;
  AbstractDFT& operator=(const AbstractDFT&) = delete;
  virtual ~AbstractDFT() = default;

  virtual bool checkInputCount(uint64_t count) const noexcept { return count == input_count_; }
  virtual bool checkOutputCount(uint64_t count) const noexcept { return count == output_count_; }
  // Back ends whose executions depend on buffer alignment override this.
  virtual int32_t alignmentOf(const void*) const noexcept { return 0; }

  bool matchesAlignment(const void* input, const void* output) const noexcept {
    return alignmentOf(input) == input_alignment_ && alignmentOf(output) == output_alignment_;
  }

 protected:
  // Called by back ends that record the alignment of the creation buffers.
  void recordAlignment(const void* input, const void* output) noexcept {
    input_alignment_ = alignmentOf(input);
    output_alignment_ = alignmentOf(output);
  }

  uint64_t input_count_;
  int32_t input_alignment_ = 0;
  uint64_t output_count_;
  int32_t output_alignment_ = 0;
};

template <class T>
class AbstractDFTR2C1D : public AbstractDFT {
 public:
  explicit AbstractDFTR2C1D(uint64_t n) noexcept : AbstractDFT(n, n / 2 + 1) {}
  virtual int32_t execute(const T* input, uint64_t n, std::complex<T>* output, uint64_t bins) = 0;
  // execute, then scale to amplitudes: X/N, or X[0]/N and 2X[k]/N single-sided.
  int32_t executeDivN(const T* input, uint64_t n, std::complex<T>* output, uint64_t bins, bool single_sided);
};

template <class T>
class AbstractIDFTC2R1D : public AbstractDFT {
 public:
  explicit AbstractIDFTC2R1D(uint64_t n) noexcept : AbstractDFT(n / 2 + 1, n) {}
  virtual int32_t execute(const std::complex<T>* input, uint64_t bins, T* output, uint64_t n) = 0;
};

// Back-end factories; a construction failure throws StatusError.
template <class T>
std::unique_ptr<AbstractDFTR2C1D<T>> make_builtin_r2c(uint64_t n);
template <class T>
std::unique_ptr<AbstractIDFTC2R1D<T>> make_builtin_c2r(uint64_t n);
template <class T>
std::unique_ptr<AbstractDFTR2C1D<T>> make_fftw_r2c(uint64_t n, const T* input, std::complex<T>* output);
template <class T>
std::unique_ptr<AbstractIDFTC2R1D<T>> make_fftw_c2r(uint64_t n, const std::complex<T>* input, T* output);

// A built-in plan lent to one one-shot transform. Plans go back to the few kept
// for the lengths the one-shot calls were given last, so that a caller who
// transforms records of one length again and again sets up one plan; a plan is
// lent to one call at a time, and calls of one length on several threads at
// once each get a plan of their own.
template <class Plan>
class LentPlan {
 public:
  LentPlan(std::unique_ptr<Plan> plan, uint64_t key, double bytes) noexcept
      : plan_(std::move(plan)), key_(key), bytes_(bytes) {}
  LentPlan(LentPlan&&) noexcept = default;
  LentPlan(const LentPlan&) = delete;
  LentPlan& operator=(const LentPlan&) = delete;
  ~LentPlan();
  Plan& operator*() const noexcept { return *plan_; }
  Plan* operator->() const noexcept { return plan_.get(); }

 private:
  std::unique_ptr<Plan> plan_;
  uint64_t key_;  // direction, precision, level and length
  double bytes_;
};

// Construction failures throw StatusError, as make_builtin_* do.
template <class T>
LentPlan<AbstractDFTR2C1D<T>> lend_builtin_r2c(uint64_t n);
template <class T>
LentPlan<AbstractIDFTC2R1D<T>> lend_builtin_c2r(uint64_t n);
// Frees the kept plans; the library's last fini calls it.
void release_kept_plans() noexcept;

}  // namespace korvex::m
