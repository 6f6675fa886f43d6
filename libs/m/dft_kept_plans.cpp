// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in plans kept for the one-shot transforms: a few, least recently
// returned dropped first, and no more memory than a bound. Setting up a plan
// costs several of its executions (twiddles, the chirp and its transform, fresh
// pages for its scratch), which a one-shot call paid every time.
#include <algorithm>
#include <mutex>
#include <vector>

#include "dft_plan.h"
#include "fft_real.h"
#include "frame.h"

namespace korvex::m {
namespace {

constexpr size_t kKeptPlans = 4;
// A one-shot call leaves at most this much memory behind; longer transforms
// set up each time, which their execution outweighs.
constexpr double kKeptBytes = 64.0 * (1 << 20);

enum Direction : uint64_t { kForward = 0, kInverse = 1 };

// Plans differ by direction, precision, the kernels of the processor level they
// were made at, and length (below 2^31).
template <class T>
uint64_t key_of(Direction direction, uint64_t n) {
  const uint64_t precision = sizeof(T) == sizeof(double);
  return n | direction << 32 | precision << 33 | uint64_t{level_avx2()} << 34;
}

struct KeptPlan {
  uint64_t key;
  std::unique_ptr<AbstractDFT> plan;
  double bytes;
};

class KeptPlans {
 public:
  std::unique_ptr<AbstractDFT> take(uint64_t key) {
    std::lock_guard lock(lock_);
    const auto found = std::find_if(plans_.begin(), plans_.end(), [&](const KeptPlan& p) { return p.key == key; });
    if (found == plans_.end()) return nullptr;
    std::unique_ptr<AbstractDFT> plan = std::move(found->plan);
    bytes_ -= found->bytes;
    plans_.erase(found);
    return plan;
  }

  // Keeps plan as the most recent; what no longer fits is freed outside the lock.
  void give(uint64_t key, std::unique_ptr<AbstractDFT> plan, double bytes) noexcept {
    std::vector<KeptPlan> dropped;
    try {
      dropped.reserve(kKeptPlans);
      std::lock_guard lock(lock_);
      const bool kept = std::any_of(plans_.begin(), plans_.end(), [&](const KeptPlan& p) { return p.key == key; });
      if (kept || bytes > kKeptBytes) return;  // another call of this length returned its plan first
      while (!plans_.empty() && (plans_.size() == kKeptPlans || bytes_ + bytes > kKeptBytes)) {
        bytes_ -= plans_.front().bytes;
        dropped.push_back(std::move(plans_.front()));
        plans_.erase(plans_.begin());
      }
      plans_.push_back({key, std::move(plan), bytes});
      bytes_ += bytes;
    } catch (...) {
      // Without room to keep it the plan is freed: the next call sets up again.
    }
  }

  void clear() noexcept {
    std::vector<KeptPlan> dropped;
    std::lock_guard lock(lock_);
    dropped.swap(plans_);
    bytes_ = 0;
  }

 private:
  std::mutex lock_;
  std::vector<KeptPlan> plans_;  // least recently returned first
  double bytes_ = 0;
};

// Never destroyed: a caller's static object may run the last fini, which frees the plans, after
// this library's statics are gone.
KeptPlans& kept_plans() {
  static KeptPlans* const plans = new KeptPlans;
  return *plans;
}

template <class Plan, class T, class Make>
LentPlan<Plan> lend(Direction direction, uint64_t n, Make&& make) {
  const uint64_t key = key_of<T>(direction, n);
  const double bytes = fft::RealFFT<T>::footprint(n);
  std::unique_ptr<AbstractDFT> kept = kept_plans().take(key);
  if (kept) return LentPlan<Plan>(std::unique_ptr<Plan>(static_cast<Plan*>(kept.release())), key, bytes);
  return LentPlan<Plan>(make(n), key, bytes);
}

}  // namespace

template <class Plan>
LentPlan<Plan>::~LentPlan() {
  if (plan_) kept_plans().give(key_, std::move(plan_), bytes_);
}

template <class T>
LentPlan<AbstractDFTR2C1D<T>> lend_builtin_r2c(uint64_t n) {
  return lend<AbstractDFTR2C1D<T>, T>(kForward, n, make_builtin_r2c<T>);
}

template <class T>
LentPlan<AbstractIDFTC2R1D<T>> lend_builtin_c2r(uint64_t n) {
  return lend<AbstractIDFTC2R1D<T>, T>(kInverse, n, make_builtin_c2r<T>);
}

void release_kept_plans() noexcept { kept_plans().clear(); }

template class LentPlan<AbstractDFTR2C1D<float>>;
template class LentPlan<AbstractDFTR2C1D<double>>;
template class LentPlan<AbstractIDFTC2R1D<float>>;
template class LentPlan<AbstractIDFTC2R1D<double>>;
template LentPlan<AbstractDFTR2C1D<float>> lend_builtin_r2c<float>(uint64_t);
template LentPlan<AbstractDFTR2C1D<double>> lend_builtin_r2c<double>(uint64_t);
template LentPlan<AbstractIDFTC2R1D<float>> lend_builtin_c2r<float>(uint64_t);
template LentPlan<AbstractIDFTC2R1D<double>> lend_builtin_c2r<double>(uint64_t);

}  // namespace korvex::m
