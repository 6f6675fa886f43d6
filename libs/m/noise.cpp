// Uniform noise from MT19937. The draw-to-value mappings are written out here
// (the standard distributions map draws differently), so a given seed gives
// the same samples on every platform.
#include <atomic>
#include <cstdint>
#include <ctime>
#include <random>
#include <type_traits>

#include "frame.h"
#include "libkorvex-m.h"
#include "waveform_codes.h"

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

// The generator lives in the call's own storage and is discarded at return.
std::mt19937 generator_for(const uint32_t* seed) { return std::mt19937(seed ? *seed : clock_seed()); }

// Two draws make one number in [0, 1) with 53 significant bits.
double uniform_real(std::mt19937& mt) {
  const double r1 = static_cast<double>(mt());
  const double r2 = static_cast<double>(mt());
  const double c = (r1 + r2 * 0x1p32) * 0x1p-64;
  return c < 1.0 ? c : 1.0 - 0x1p-53;
}

// Every code from min to max equally likely: draws in the uneven top remainder
// of the 32-bit range are thrown away.
template <class T>
void integer_noise(T* data, uint64_t count, T min, T max, std::mt19937& mt) {
  const uint32_t span = static_cast<uint32_t>(static_cast<int32_t>(max) - static_cast<int32_t>(min));
  if (span == UINT32_MAX) {
    for (uint64_t i = 0; i < count; ++i) data[i] = static_cast<T>(min + mt());
    return;
  }
  const uint32_t range = span + 1;
  const uint32_t scaling = UINT32_MAX / range;
  const uint32_t limit = range * scaling;
  for (uint64_t i = 0; i < count; ++i) {
    uint32_t draw = mt();
    while (draw >= limit) draw = mt();
    data[i] = static_cast<T>(min + draw / scaling);
  }
}

template <class T>
int32_t waveform_noise(T* data, uint64_t count, T min, T max, const uint32_t* seed) {
  return guarded([&] {
    require(count == 0 || data != nullptr, kNullptr);
    std::mt19937 mt = generator_for(seed);
    if constexpr (std::is_floating_point_v<T>) {
      const double lo = static_cast<double>(min);
      const double width = static_cast<double>(max) - lo;
      for (uint64_t i = 0; i < count; ++i) data[i] = static_cast<T>(uniform_real(mt) * width + lo);
    } else {
      integer_noise(data, count, min, max, mt);
    }
  });
}

template <class T>
int32_t add_noise(T* data, uint64_t count, T amplitude, T min, T max, const uint32_t* seed) {
  return guarded([&] {
    require(count == 0 || data != nullptr, kNullptr);
    std::mt19937 mt = generator_for(seed);
    const double a = static_cast<double>(amplitude);
    for (uint64_t i = 0; i < count; ++i) {
      const double x = static_cast<double>(data[i]);
      const double noise = uniform_real(mt) * (a + a) - a;
      data[i] = limited_sample(noise + x, min, max);
    }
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
