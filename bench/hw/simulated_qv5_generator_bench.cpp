// SPDX-License-Identifier: GPL-3.0-or-later
// The QV5 generator's largest tables, 16 Mi samples: a sine table as
// setSignalType builds it (table and low-bit mask) against the math library's
// cosine filling the same count, and an arbitrary waveform uploaded through
// setData over the simulated USB stack against memcpy of the same 32 MiB.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "chunk_id.h"
#include "devicemodel/iff_chunk.h"
#include "drivers/qv5/hardware_generator_qv5.h"
#include "drivers/qv5/qv5_waveform.h"
#include "hardware/hardware_sleep.h"
#include "libkorvex-m.h"
#include "libkorvex-usb.h"
#include "no_sleep.h"
#include "simulated_fx2_controller.h"
#include "usb/fx2.h"
#include "usb/usb_io.h"
#include "usb/usb_vendor.h"
#include "usb_sim.h"
#include "usb_sim_controller.h"

namespace {

using namespace korvex::hw;

constexpr uint64_t kTableSamples = 16 * 1024 * 1024;
constexpr const char* kQv5Path = "6-2";
constexpr uint16_t kUsbQv5 = 27;

GeneratorSettings sineTable() {
  GeneratorSettings settings;
  settings.signalType = kSignalSine;
  settings.symmetry = 0.5;
  settings.amplitude = 1;
  settings.frequency = {1, 14.3};
  // The sample frequency keeps the length as asked.
  settings.frequencyMode = kFrequencyModeSample;
  settings.dataLength = kTableSamples;
  return settings;
}

void BM_Qv5SineTable(benchmark::State& state) {
  const GeneratorSettings settings = sineTable();
  korvex_m_init();
  for (auto _ : state) {
    QV5WaveShape shape;
    std::vector<uint16_t> table = buildQV5Waveform(settings, kTableSamples, false, 8e-9, shape);
    korvex_m_andc_u16(table.data(), table.data(), table.size(), 0xFFFC);
    benchmark::DoNotOptimize(table.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kTableSamples));
  korvex_m_fini();
}
BENCHMARK(BM_Qv5SineTable)->Unit(benchmark::kMillisecond);

// The peer: the math library's cosine into a buffer of the same length.
void BM_MathCosineU16SameCount(benchmark::State& state) {
  korvex_m_init();
  std::vector<uint16_t> samples(kTableSamples);
  for (auto _ : state) {
    double phase = 0;
    korvex_m_waveform_cosine_u16(samples.data(), kTableSamples, kTableSamples, 32767, 32768, &phase, 0.5, 0, 65535);
    benchmark::DoNotOptimize(samples.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kTableSamples));
  korvex_m_fini();
}
BENCHMARK(BM_MathCosineU16SameCount)->Unit(benchmark::kMillisecond);

std::shared_ptr<FX2> simulatedQv5Controller() { return OpenSimulatedFx2(kQv5Path, kUsbQv5, true); }

// The least info tree the generator takes: identity, fine offsets, offsets and gains.
std::unique_ptr<IffChunk> generatorTree() {
  auto root = std::make_unique<IffChunk>(IffChunk::kRiff, id("EINS"));
  const std::vector<uint8_t> identity(34, 0);
  root->setChunkData(id("EIDT"), identity.data(), static_cast<uint32_t>(identity.size()));
  IffChunk& generator = root->addList(IffChunk::kRiff, id("EGEN"));
  const std::vector<uint16_t> codes(36, 0x8000);
  generator.setChunkData(id("EFOF"), codes.data(), 50);
  generator.setChunkData(id("EOFF"), codes.data(), 50);
  generator.setChunkData(id("EGAI"), codes.data(), 72);
  return root;
}

void BM_Qv5ArbitraryUpload(benchmark::State& state) {
  const HardwareSleep previous = setHardwareSleep(&noSleep);
  korvex_m_init();
  std::shared_ptr<FX2> controller = simulatedQv5Controller();
  std::unique_ptr<HardwareGeneratorQV5> generator;
  if (controller) generator = std::make_unique<HardwareGeneratorQV5>(controller, *generatorTree());
  GeneratorSettings settings;
  settings.signalType = kSignalArbitrary;
  settings.frequencyMode = kFrequencyModeSample;
  settings.frequency = {1, 100e6};
  settings.dataLength = kTableSamples;
  settings.data.assign(kTableSamples * 2, 0x5A);
  settings.outputEnable = true;
  if (generator) generator->setOutputOn(settings);
  for (auto _ : state) {
    if (!generator) {
      state.SkipWithError("no simulated generator");
      break;
    }
    generator->setData(settings);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kTableSamples * 2));
  generator.reset();
  controller.reset();
  CloseSimulatedFx2();
  korvex_m_fini();
  setHardwareSleep(previous);
}
// The simulator keeps every upload: a fixed count bounds its memory.
BENCHMARK(BM_Qv5ArbitraryUpload)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);

void BM_MemcpyArbitraryBytes(benchmark::State& state) {
  std::vector<uint8_t> source(kTableSamples * 2, 1);
  std::vector<uint8_t> target(source.size());
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), source.size());
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
}
BENCHMARK(BM_MemcpyArbitraryBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
