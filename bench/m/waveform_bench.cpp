// SPDX-License-Identifier: GPL-3.0-or-later
// Waveform generation and a window shared out over the thread pool, beside the
// same call confined to one processor (the library then creates no task) and a
// plain single-threaded loop computing the same per-sample formula.
#include <benchmark/benchmark.h>
#include <sched.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "bench_support.h"
#include "libkorvex-m.h"

namespace {

// Confines the calling thread to its first allowed processor while alive.
class OneProcessor {
 public:
  OneProcessor() {
    sched_getaffinity(0, sizeof all_, &all_);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
      if (CPU_ISSET(cpu, &all_)) {
        CPU_SET(cpu, &one);
        break;
      }
    }
    sched_setaffinity(0, sizeof one, &one);
  }
  ~OneProcessor() { sched_setaffinity(0, sizeof all_, &all_); }

 private:
  cpu_set_t all_;
};

constexpr double kPeriod = 1000.3;

template <class T, class Generate>
void run_waveform(benchmark::State& state, Generate generate) {
  std::vector<T> data(state.range(0));
  double phase = 0;
  for (auto _ : state) {
    generate(data.data(), data.size(), &phase);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The symmetric cosine exactly as the library evaluates each sample.
void loop_cosine_u16(uint16_t* data, uint64_t count, double* phase) {
  const double step = 2 * std::numbers::pi / kPeriod, start = (*phase + *phase) * std::numbers::pi;
  for (uint64_t i = 0; i < count; ++i) {
    double v = 30000 * std::cos(static_cast<double>(i) * step + start) + 32768;
    v = 0 > v ? 0 : (65535 < v ? 65535 : v);
    data[i] = static_cast<uint16_t>(std::round(v));
  }
  *phase = std::fmod(static_cast<double>(count) / kPeriod + *phase, 1.0);
}

void cosine_u16(uint16_t* data, uint64_t count, double* phase) {
  korvex_m_waveform_cosine_u16(data, count, kPeriod, 30000, 32768, phase, 0.5, 0, 65535);
}

void triangle_f32(float* data, uint64_t count, double* phase) {
  korvex_m_waveform_triangle_f32(data, count, kPeriod, 1, 0, phase, 0.5, -1, 1);
}

void loop_triangle_f32(float* data, uint64_t count, double* phase) {
  const double s = 0.5, a = 1, o = 0, inverse = 1 / kPeriod;
  const double rise = (a + a) / s, fall = (a + a) / (1 - s), bottom = o - a, fall_base = (a + o) + s * fall;
  const double start = 0.5 * s + *phase;
  for (uint64_t i = 0; i < count; ++i) {
    const double p = static_cast<double>(i) * inverse + start;
    const double x = p - std::trunc(p);
    double v = s > x ? x * rise + bottom : fall_base - x * fall;
    v = -1 > v ? -1 : (1 < v ? 1 : v);
    data[i] = static_cast<float>(v);
  }
  *phase = std::fmod(static_cast<double>(count) / kPeriod + *phase, 1.0);
}

void BM_waveform_cosine_u16_korvex(benchmark::State& s) { run_waveform<uint16_t>(s, cosine_u16); }
void BM_waveform_cosine_u16_korvex_one_cpu(benchmark::State& s) {
  OneProcessor one;
  run_waveform<uint16_t>(s, cosine_u16);
}
void BM_waveform_cosine_u16_loop(benchmark::State& s) { run_waveform<uint16_t>(s, loop_cosine_u16); }

void BM_waveform_triangle_f32_korvex(benchmark::State& s) { run_waveform<float>(s, triangle_f32); }
void BM_waveform_triangle_f32_korvex_one_cpu(benchmark::State& s) {
  OneProcessor one;
  run_waveform<float>(s, triangle_f32);
}
void BM_waveform_triangle_f32_loop(benchmark::State& s) { run_waveform<float>(s, loop_triangle_f32); }

// The window functions share out their work the same way.
void BM_window_hanning_f64_korvex(benchmark::State& s) {
  run_waveform<double>(s, [](double* d, uint64_t n, double*) { korvex_m_window_hanning_f64(d, d, n, true); });
}
void BM_window_hanning_f64_korvex_one_cpu(benchmark::State& s) {
  OneProcessor one;
  BM_window_hanning_f64_korvex(s);
}

// The normalised Hann weight exactly as the library forms it, in place.
void loop_hanning_f64(double* data, uint64_t n, double*) {
  const double last = static_cast<double>(n - 1);
  for (uint64_t i = 0; i < n; ++i) {
    const double w = (1 - std::cos((static_cast<double>(i) * 6.283185307179586) / last)) * 0.5;
    data[i] = (w * 2.0) * data[i];
  }
}
void BM_window_hanning_f64_loop(benchmark::State& s) { run_waveform<double>(s, loop_hanning_f64); }

}  // namespace

// The sizes and those around the least share of a task, where splitting starts to pay.
void waveform_sizes(benchmark::internal::Benchmark* b) {
  for (int64_t n : {1 << 10, 1 << 12, 1 << 14, 1 << 15, 1 << 16, 1 << 17, 1 << 20}) b->Arg(n);
  b->UseRealTime();
}

BENCHMARK(BM_waveform_cosine_u16_korvex)->Apply(waveform_sizes);
BENCHMARK(BM_waveform_cosine_u16_korvex_one_cpu)->Apply(waveform_sizes);
BENCHMARK(BM_waveform_cosine_u16_loop)->Apply(waveform_sizes);
BENCHMARK(BM_waveform_triangle_f32_korvex)->Apply(waveform_sizes);
BENCHMARK(BM_waveform_triangle_f32_korvex_one_cpu)->Apply(waveform_sizes);
BENCHMARK(BM_waveform_triangle_f32_loop)->Apply(waveform_sizes);
BENCHMARK(BM_window_hanning_f64_korvex)->Apply(waveform_sizes);
BENCHMARK(BM_window_hanning_f64_korvex_one_cpu)->Apply(waveform_sizes);
BENCHMARK(BM_window_hanning_f64_loop)->Apply(waveform_sizes);

namespace {

// The demo's samples, synthesized at each processor level on one processor: an 8-bit cosine,
// triangle and square of a block of 2^20 samples, as the demo oscilloscope streams them. Beside
// them the plain loop of one std::cos and one rounding per sample, and memset of the same bytes:
// what writing them costs at least.
constexpr int64_t kDemoBlock = 1 << 20;
constexpr uint32_t kLevelOptions[] = {KORVEX_M_OPT_SSE42, KORVEX_M_OPT_AVX,     KORVEX_M_OPT_AVX2,
                                      KORVEX_M_OPT_FMA3,  KORVEX_M_OPT_AVX512F, KORVEX_M_OPT_AVX512CD};
const char* const kLevelNames[] = {"generic", "sse42", "avx2", "avx512"};

// Level 0 is the generic form, 1 SSE4.2, 2 AVX2, 3 AVX-512, each with the levels below it; false
// where this processor lacks it. The options go back to what the processor offers on leaving.
class Level {
 public:
  explicit Level(int64_t level) {
    for (uint32_t id : kLevelOptions) korvex_m_setopt(id, 0);
    const std::vector<std::vector<uint32_t>> wanted = {{},
                                                       {KORVEX_M_OPT_SSE42},
                                                       {KORVEX_M_OPT_AVX, KORVEX_M_OPT_AVX2, KORVEX_M_OPT_FMA3},
                                                       {KORVEX_M_OPT_AVX512F, KORVEX_M_OPT_AVX512CD}};
    for (int64_t k = 0; k <= level; ++k)
      for (uint32_t id : wanted[static_cast<size_t>(k)]) available_ = available_ && korvex_m_setopt(id, 1) == 0;
  }
  ~Level() {
    for (uint32_t id : kLevelOptions) korvex_m_setopt(id, 1);
  }
  Level(const Level&) = delete;
  Level& operator=(const Level&) = delete;
  bool available() const { return available_; }

 private:
  bool available_ = true;
};

template <class Generate>
void run_demo_block(benchmark::State& state, Generate generate) {
  OneProcessor one;
  const Level level(state.range(0));
  if (!level.available()) {
    state.SkipWithError("this processor lacks the level");
    return;
  }
  state.SetLabel(kLevelNames[state.range(0)]);
  std::vector<uint8_t> data(kDemoBlock);
  double phase = 0;
  for (auto _ : state) {
    generate(data.data(), data.size(), &phase);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kDemoBlock);
}

void BM_demo_block_cosine_u8(benchmark::State& s) {
  run_demo_block(s, [](uint8_t* d, uint64_t n, double* p) {
    korvex_m_waveform_cosine_u8(d, n, kPeriod, 100, 128, p, 0.5, 0, 255);
  });
}
void BM_demo_block_triangle_u8(benchmark::State& s) {
  run_demo_block(s, [](uint8_t* d, uint64_t n, double* p) {
    korvex_m_waveform_triangle_u8(d, n, kPeriod, 100, 128, p, 0.5, 0, 255);
  });
}
void BM_demo_block_square_u8(benchmark::State& s) {
  run_demo_block(
      s, [](uint8_t* d, uint64_t n, double* p) { korvex_m_waveform_square_u8(d, n, kPeriod, 28, 228, p, 0.5); });
}

// The peer: one std::cos and one rounding per sample, as the synthesis was written before it
// took vectors.
void BM_demo_block_cosine_u8_loop(benchmark::State& state) {
  OneProcessor one;
  run_waveform<uint8_t>(state, [](uint8_t* data, uint64_t count, double* phase) {
    const double step = 2 * std::numbers::pi / kPeriod, start = (*phase + *phase) * std::numbers::pi;
    for (uint64_t i = 0; i < count; ++i) {
      double v = 100 * std::cos(static_cast<double>(i) * step + start) + 128;
      v = 0 > v ? 0 : (255 < v ? 255 : v);
      data[i] = static_cast<uint8_t>(std::round(v));
    }
    *phase = std::fmod(static_cast<double>(count) / kPeriod + *phase, 1.0);
  });
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

// The limit: the same bytes written once.
void BM_demo_block_memset_u8(benchmark::State& state) {
  OneProcessor one;
  run_waveform<uint8_t>(state, [](uint8_t* data, uint64_t count, double*) { std::memset(data, 128, count); });
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void demo_levels(benchmark::internal::Benchmark* b) {
  for (int64_t level = 0; level < 4; ++level) b->Arg(level);
  b->UseRealTime();
}

}  // namespace

BENCHMARK(BM_demo_block_cosine_u8)->Apply(demo_levels);
BENCHMARK(BM_demo_block_triangle_u8)->Apply(demo_levels);
BENCHMARK(BM_demo_block_square_u8)->Apply(demo_levels);
BENCHMARK(BM_demo_block_cosine_u8_loop)->Arg(kDemoBlock)->UseRealTime();
BENCHMARK(BM_demo_block_memset_u8)->Arg(kDemoBlock)->UseRealTime();
