// SPDX-License-Identifier: GPL-3.0-or-later
// Uniform noise from MT19937. The draw-to-value mappings are written out here
// (the standard distributions map draws differently), so a given seed gives
// the same samples on every platform. The generator renews its whole state at
// a time and the kernels of the processor's level turn each block of draws
// into samples.
#include <atomic>
#include <cstdint>
#include <ctime>
#include <type_traits>

#include "frame.h"
#include "libkorvex-m.h"
#include "noise_levels.h"

namespace korvex::m {
namespace {

// Without a seed the clock is used; calls within one clock tick would then
// share a seed and give identical noise, so a per-process call counter is
// mixed in. Multiplying by an odd constant keeps distinct counts distinct.
uint32_t clock_seed() {
  static std::atomic<uint32_t> calls{0};
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const uint64_t nanoseconds = static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec);
  const uint32_t call = calls.fetch_add(1, std::memory_order_relaxed);
  return static_cast<uint32_t>(nanoseconds) ^ (call * 0x9e3779b9u);
}

// The generic form: the reference that every level reproduces.
void next_draws_generic(uint32_t* state, uint32_t* draws) {
  for (int i = 0; i < kStateWords; ++i) renew_word(state, draws, i);
}

template <class T>
void uniform_generic(T* out, const uint32_t* draws, uint64_t n, double lo, double width) {
  for (uint64_t i = 0; i < n; ++i) uniform_one(out + i, draws + 2 * i, lo, width);
}

template <class T>
void add_generic(T* data, const uint32_t* draws, uint64_t n, double a, double lo, double hi) {
  for (uint64_t i = 0; i < n; ++i) add_one(data + i, draws + 2 * i, a, lo, hi);
}

template <class T>
uint64_t codes_generic(T* data, uint64_t room, const uint32_t* draws, const CodeRange& range) {
  return codes_one_by_one(data, room, draws, kStateWords, range);
}

constexpr NoiseKernels kGenericKernels = {
    next_draws_generic,     uniform_generic<float>, uniform_generic<double>, add_generic<uint8_t>,
    add_generic<int16_t>,   add_generic<uint16_t>,  add_generic<float>,      add_generic<double>,
    codes_generic<uint8_t>, codes_generic<int16_t>, codes_generic<uint16_t>,
};

// The noise functions need no init: before it every option is off and the
// generic form runs.
const NoiseKernels& noise_kernels() {
  if (level_avx512()) return noise_kernels_avx512();
  if (level_avx2()) return noise_kernels_avx2();
  if (level_sse42()) return noise_kernels_sse42();
  return kGenericKernels;
}

// One generator per call, in the call's own storage: the state and the draws
// of its latest regeneration.
class Generator {
 public:
  explicit Generator(const uint32_t* seed) : kernels_(noise_kernels()) {
    state_[0] = seed ? *seed : clock_seed();
    for (uint32_t k = 1; k < kStateWords; ++k) state_[k] = 1812433253u * (state_[k - 1] ^ (state_[k - 1] >> 30)) + k;
  }
  const NoiseKernels& kernels() const { return kernels_; }
  // The next kStateWords draws.
  const uint32_t* next_block() {
    kernels_.next_draws(state_, draws_);
    return draws_;
  }

 private:
  const NoiseKernels& kernels_;
  uint32_t state_[kStateWords];
  uint32_t draws_[kStateWords];
};

// Runs kernel(data + done, draws, n) over the buffer, one block of draws,
// kValuesPerBlock values, at a time.
template <class T, class Kernel>
void per_block(T* data, uint64_t count, Generator& generator, Kernel kernel) {
  for (uint64_t done = 0; done < count; done += kValuesPerBlock) {
    const uint64_t n = count - done < kValuesPerBlock ? count - done : kValuesPerBlock;
    kernel(data + done, generator.next_block(), n);
  }
}

// The kernels of one sample type.
template <class T>
auto uniform_kernel(const NoiseKernels& k) {
  if constexpr (std::is_same_v<T, float>) return k.uniform_f32;
  if constexpr (std::is_same_v<T, double>) return k.uniform_f64;
}
template <class T>
auto add_kernel(const NoiseKernels& k) {
  if constexpr (std::is_same_v<T, uint8_t>) return k.add_u8;
  if constexpr (std::is_same_v<T, int16_t>) return k.add_i16;
  if constexpr (std::is_same_v<T, uint16_t>) return k.add_u16;
  if constexpr (std::is_same_v<T, float>) return k.add_f32;
  if constexpr (std::is_same_v<T, double>) return k.add_f64;
}
template <class T>
auto codes_kernel(const NoiseKernels& k) {
  if constexpr (std::is_same_v<T, uint8_t>) return k.codes_u8;
  if constexpr (std::is_same_v<T, int16_t>) return k.codes_i16;
  if constexpr (std::is_same_v<T, uint16_t>) return k.codes_u16;
}

// Every code from min to max equally likely, a sample for a draw, rarely more.
template <class T>
void integer_noise(T* data, uint64_t count, T min, T max, Generator& generator) {
  const uint32_t span = static_cast<uint32_t>(static_cast<int32_t>(max) - static_cast<int32_t>(min));
  const uint64_t span_codes = uint64_t{span} + 1;
  uint64_t i = 0;
  if (UINT32_MAX / span_codes <= 1) {
    // A span of 2^31 codes or more, which only a min above max gives (the span is taken modulo
    // 2^32), has the scaling 1, whose quotient the kernels do not compute: every draw below the
    // span is a sample, min plus the draw truncated to the type, the same at every level. The
    // whole 32-bit range keeps every draw.
    while (i < count) {
      const uint32_t* draws = generator.next_block();
      for (int k = 0; k < kStateWords && i < count; ++k)
        if (draws[k] < span_codes) data[i++] = static_cast<T>(min + draws[k]);
    }
    return;
  }
  const CodeRange range(min, span);
  const auto codes = codes_kernel<T>(generator.kernels());
  while (i < count) i += codes(data + i, count - i, generator.next_block(), range);
}

template <class T>
int32_t waveform_noise(T* data, uint64_t count, T min, T max, const uint32_t* seed) {
  return guarded([&] {
    require(count == 0 || data != nullptr, kNullptr);
    Generator generator(seed);
    if constexpr (std::is_floating_point_v<T>) {
      const double lo = static_cast<double>(min);
      const double width = static_cast<double>(max) - lo;
      const auto uniform = uniform_kernel<T>(generator.kernels());
      per_block(data, count, generator,
                [&](T* out, const uint32_t* draws, uint64_t n) { uniform(out, draws, n, lo, width); });
    } else {
      integer_noise(data, count, min, max, generator);
    }
  });
}

template <class T>
int32_t add_noise(T* data, uint64_t count, T amplitude, T min, T max, const uint32_t* seed) {
  return guarded([&] {
    require(count == 0 || data != nullptr, kNullptr);
    Generator generator(seed);
    const double a = static_cast<double>(amplitude);
    const double lo = static_cast<double>(min);
    const double hi = static_cast<double>(max);
    const auto add = add_kernel<T>(generator.kernels());
    per_block(data, count, generator,
              [&](T* out, const uint32_t* draws, uint64_t n) { add(out, draws, n, a, lo, hi); });
  });
}

}  // namespace
}  // namespace korvex::m

#define KORVEX_M_NOISE(suffix, T)                                                                                    \
  extern "C" int32_t korvex_m_waveform_noise_##suffix(T* data, uint64_t count, T min, T max, const uint32_t* seed) { \
    return korvex::m::waveform_noise<T>(data, count, min, max, seed);                                                \
  }                                                                                                                  \
  extern "C" int32_t korvex_m_add_noise_##suffix(T* data, uint64_t count, T amplitude, T min, T max,                 \
                                                 const uint32_t* seed) {                                             \
    return korvex::m::add_noise<T>(data, count, amplitude, min, max, seed);                                          \
  }

KORVEX_M_NOISE(u8, uint8_t)
KORVEX_M_NOISE(i16, int16_t)
KORVEX_M_NOISE(u16, uint16_t)
KORVEX_M_NOISE(f32, float)
KORVEX_M_NOISE(f64, double)
