// SPDX-License-Identifier: GPL-3.0-or-later
// Noise generation beside the raw std::mt19937 draws it is made of: the
// integer forms cost about one draw per sample, the real forms and added
// noise two, so samples per second compare as draws per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "libkorvex-m.h"

namespace {

const uint32_t kSeed = 5489;

template <class T, class Fill>
void run_noise(benchmark::State& state, Fill fill) {
  std::vector<T> data(state.range(0), T(100));
  for (auto _ : state) {
    fill(data.data(), data.size());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// One raw draw per sample, kept so the compiler cannot drop it.
template <int DrawsPerSample>
void raw_draws(uint32_t* data, uint64_t count) {
  std::mt19937 mt(kSeed);
  for (uint64_t i = 0; i < count; ++i) {
    uint32_t x = mt();
    for (int d = 1; d < DrawsPerSample; ++d) x ^= mt();
    data[i] = x;
  }
}

void BM_noise_u16_korvex(benchmark::State& s) {
  run_noise<uint16_t>(s, [](uint16_t* d, uint64_t n) { korvex_m_waveform_noise_u16(d, n, 0, 65535, &kSeed); });
}
void BM_noise_u16_mt19937_one_draw(benchmark::State& s) { run_noise<uint32_t>(s, raw_draws<1>); }

void BM_noise_f64_korvex(benchmark::State& s) {
  run_noise<double>(s, [](double* d, uint64_t n) { korvex_m_waveform_noise_f64(d, n, -1, 1, &kSeed); });
}
void BM_add_noise_f32_korvex(benchmark::State& s) {
  run_noise<float>(s, [](float* d, uint64_t n) { korvex_m_add_noise_f32(d, n, 0.25f, 0, 200, nullptr); });
}
void BM_add_noise_u16_korvex(benchmark::State& s) {
  run_noise<uint16_t>(s, [](uint16_t* d, uint64_t n) { korvex_m_add_noise_u16(d, n, 8, 0, 4095, nullptr); });
}
void BM_add_noise_u8_korvex(benchmark::State& s) {
  run_noise<uint8_t>(s, [](uint8_t* d, uint64_t n) { korvex_m_add_noise_u8(d, n, 1, 0, 255, nullptr); });
}
void BM_noise_real_mt19937_two_draws(benchmark::State& s) { run_noise<uint32_t>(s, raw_draws<2>); }

}  // namespace

BENCHMARK(BM_noise_u16_korvex)->Arg(1 << 10)->Arg(1 << 16);
BENCHMARK(BM_noise_u16_mt19937_one_draw)->Arg(1 << 10)->Arg(1 << 16);
BENCHMARK(BM_noise_f64_korvex)->Arg(1 << 10)->Arg(1 << 16);
BENCHMARK(BM_add_noise_f32_korvex)->Arg(1 << 10)->Arg(1 << 16);
BENCHMARK(BM_add_noise_u16_korvex)->Arg(1 << 10)->Arg(1 << 16);
BENCHMARK(BM_add_noise_u8_korvex)->Arg(1 << 10)->Arg(1 << 16);
BENCHMARK(BM_noise_real_mt19937_two_draws)->Arg(1 << 10)->Arg(1 << 16);
