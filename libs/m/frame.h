// SPDX-License-Identifier: GPL-3.0-or-later
// What every kernel family of libkorvex-m shares: statuses, the exception
// that carries one, the export frame, option and level tests, dispatch-slot
// registration and the split of a computation over the processors.
#pragma once

#include <cstdint>
#include <new>
#include <stdexcept>

namespace korvex::m {

enum Status : int32_t {
  kSuccess = 0,
  kFailed = -1,
  kErrorDataLength = -2,
  kOutOfMemory = -3,
  kInvalidPlan = -4,
  kNullptr = -5,
};

// Thrown inside the library to abandon an operation; never leaves it.
class StatusError : public std::runtime_error {
 public:
  explicit StatusError(int32_t status);
  int32_t status() const noexcept { return status_; }

 private:
  int32_t status_;
};

[[noreturn]] void fail(int32_t status);
inline void require(bool ok, int32_t status) {
  if (!ok) fail(status);
}

// The frame of every export: run the body, turn any exception into a status.
template <class Body>
int32_t guarded(Body&& body) noexcept {
  try {
    body();
    return kSuccess;
  } catch (const StatusError& e) {
    return e.status();
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  } catch (...) {
    return kFailed;
  }
}

// Option ids as the public header numbers them.
enum OptionId : uint32_t {
  kOptSse = 1,
  kOptSse2 = 2,
  kOptSse3 = 3,
  kOptSsse3 = 4,
  kOptSse41 = 5,
  kOptSse42 = 6,
  kOptAvx = 7,
  kOptAvx2 = 8,
  kOptNeon = 9,
  kOptIpp = 10,
  kOptFftw3 = 11,
  kOptFftw3f = 12,
  kOptFma3 = 14,
  kOptAvx512f = 15,
  kOptAvx512bw = 16,
  kOptAvx512dq = 17,
  kOptAvx512cd = 18,
};

bool option_on(uint32_t id) noexcept;

// Levels for direct option tests; each is tested on its own options only.
inline bool level_sse42() noexcept { return option_on(kOptSse42); }
inline bool level_avx() noexcept { return option_on(kOptAvx); }
inline bool level_avx2() noexcept { return option_on(kOptAvx2) && option_on(kOptFma3); }
inline bool level_avx512() noexcept { return option_on(kOptAvx512f) && option_on(kOptAvx512cd); }

// A family with dispatch slots registers its refresher once at load time; the
// frame calls every refresher at the first init and after every option change.
void register_slot_family(void (*refresh)());
struct SlotFamily {
  explicit SlotFamily(void (*refresh)()) { register_slot_family(refresh); }
};

// Computes body(params, begin, end) over the indices 0..n-1, split into
// chunks on the default thread-pool context with the calling thread taking the
// last chunk. Every chunk holds at least least_per_task indices, so that its
// work outweighs its round trip through the pool: a call of fewer than twice as
// many runs wholly on the calling thread. Returns only after every task has
// finished; throws StatusError(kOutOfMemory) when storage for tasks cannot be had.
using IndexRangeBody = void (*)(const void* params, uint64_t begin, uint64_t end);
void split_over_processors(uint64_t n, const void* params, IndexRangeBody body, uint64_t least_per_task);

// The work one task must carry for its round trip through the pool (queueing, a
// worker's wake-up, the caller's wait) to pay, in nanoseconds of one processor.
// Chosen with the waveform benchmarks: on a busy machine the round trip took up
// to a few hundred microseconds, on a quiet one tens.
inline constexpr double kTaskWorkNanoseconds = 250000;

// The least indices per task for a body that spends the given time on each; a
// body that costs nothing is never split.
constexpr uint64_t least_indices_per_task(double nanoseconds_per_index) {
  const double least = kTaskWorkNanoseconds / nanoseconds_per_index;
  return least < 1e18 ? static_cast<uint64_t>(least) + 1 : UINT64_MAX;
}

}  // namespace korvex::m
