// SPDX-License-Identifier: GPL-3.0-or-later
// The QV3 generator's largest waveform memory, a 262144-sample asymmetric
// sine: its construction against the math library's cosine of the same
// length, and its upload through the simulated USB stack against memcpy of
// its 512 KiB.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "drivers/qv3/qv3_waveform.h"
#include "libkorvex-m.h"
#include "libkorvex-usb.h"
#include "simulated_fx2_controller.h"
#include "usb/fx2.h"
#include "usb/usb_io.h"
#include "usb/usb_vendor.h"
#include "usb_sim.h"
#include "usb_sim_controller.h"

namespace {

using namespace korvex::hw;

constexpr size_t kMemorySamples = 262144;
constexpr const char* kQv3Path = "6-1";
constexpr uint16_t kUsbQv3 = 9;

GeneratorSettings asymmetricSine() {
  GeneratorSettings settings;
  settings.signalType = 0;
  settings.symmetry = 0.1;  // stretched to the largest memory
  return settings;
}

void BM_Qv3AsymmetricSineMemory(benchmark::State& state) {
  const GeneratorSettings settings = asymmetricSine();
  if (buildQV3Waveform(settings, true).size() != kMemorySamples) {
    state.SkipWithError("not the largest memory");
    return;
  }
  for (auto _ : state) {
    std::vector<uint16_t> samples = buildQV3Waveform(settings, true);
    benchmark::DoNotOptimize(samples.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kMemorySamples));
}
BENCHMARK(BM_Qv3AsymmetricSineMemory)->Unit(benchmark::kMillisecond);

// The peer: the math library's asymmetric cosine into a buffer of the same length.
void BM_MathCosineU16(benchmark::State& state) {
  korvex_m_init();
  std::vector<uint16_t> samples(kMemorySamples);
  for (auto _ : state) {
    double phase = 0;
    korvex_m_waveform_cosine_u16(samples.data(), kMemorySamples, kMemorySamples, 32767, 32768, &phase, 0.1, 0, 65535);
    benchmark::DoNotOptimize(samples.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kMemorySamples));
  korvex_m_fini();
}
BENCHMARK(BM_MathCosineU16)->Unit(benchmark::kMillisecond);

std::shared_ptr<FX2> simulatedController() { return OpenSimulatedFx2(kQv3Path, kUsbQv3, false); }

void BM_Qv3WaveformUpload(benchmark::State& state) {
  std::shared_ptr<FX2> controller = simulatedController();
  const std::vector<uint16_t> samples = buildQV3Waveform(asymmetricSine(), true);
  const QV3WaveformStep step = qv3WaveformStep(samples.size());
  for (auto _ : state) {
    if (!controller || !controller->writeWaveformStepped(step.mask, step.step, samples.data(), samples.size() * 2)) {
      state.SkipWithError("upload failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * samples.size() * 2));
  controller.reset();
  CloseSimulatedFx2();
}
// The simulator keeps every upload: a fixed count bounds its memory.
BENCHMARK(BM_Qv3WaveformUpload)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(64);

void BM_MemcpyWaveformBytes(benchmark::State& state) {
  std::vector<uint8_t> source(kMemorySamples * 2, 1);
  std::vector<uint8_t> target(source.size());
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), source.size());
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
}
BENCHMARK(BM_MemcpyWaveformBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
