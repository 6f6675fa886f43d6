// SPDX-License-Identifier: GPL-3.0-or-later
// The read path of a measured block: korvex_hw_oscilloscope_get_data on a
// completed record of ten million samples against memcpy of the same bytes.
// The demo instrument measures in real time, so each new record is taken
// with the clock paused and only the read is timed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "libkorvex-hw.h"

namespace {

constexpr uint64_t kSamples = 10000000;
constexpr uint32_t kDemoQV6 = 24;

// One demo oscilloscope with channel 1 alone, triggering at once.
class DemoScope {
 public:
  DemoScope() {
    korvex_hw_init();
    const uint32_t serial = korvex_hw_devicelist_create_demo_device(kDemoQV6);
    item_ = korvex_hw_devicelist_get_item_by_serial_number(serial);
    scope_ = korvex_hw_devicelistitem_open_oscilloscope(item_);
    const uint16_t channels = korvex_hw_oscilloscope_get_channel_count(scope_);
    for (uint16_t ch = 0; ch < channels; ++ch) korvex_hw_oscilloscope_channel_set_enabled(scope_, ch, ch == 0);
    korvex_hw_oscilloscope_set_measure_mode(scope_, KORVEX_HW_MEASURE_MODE_BLOCK);
    korvex_hw_oscilloscope_set_sample_rate(scope_, 1e9);
    recordLength_ = korvex_hw_oscilloscope_set_record_length(scope_, kSamples);
    korvex_hw_oscilloscope_trigger_set_timeout(scope_, 0);
  }
  ~DemoScope() {
    korvex_hw_object_close(scope_);
    korvex_hw_object_close(item_);
    korvex_hw_fini();
  }

  bool ready() const { return scope_ != 0 && recordLength_ == kSamples; }

  // Measures one record; false when none arrives within ten seconds.
  bool measure() const {
    if (!korvex_hw_oscilloscope_start(scope_)) return false;
    for (int i = 0; i < 10000; ++i) {
      if (korvex_hw_oscilloscope_is_data_ready(scope_)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  uint64_t read(float* values) const { return korvex_hw_oscilloscope_get_data_1ch(scope_, values, 0, kSamples); }

 private:
  korvex_hw_handle item_ = 0;
  korvex_hw_handle scope_ = 0;
  uint64_t recordLength_ = 0;
};

void BM_GetData(benchmark::State& state) {
  DemoScope demo;
  if (!demo.ready()) {
    state.SkipWithError("no demo oscilloscope with a 10 M record");
    return;
  }
  std::vector<float> values(kSamples, 1.0F);
  for (auto _ : state) {
    state.PauseTiming();
    const bool measured = demo.measure();
    state.ResumeTiming();
    if (!measured || demo.read(values.data()) != kSamples) {
      state.SkipWithError("measurement or read failed");
      break;
    }
    benchmark::DoNotOptimize(values.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSamples * sizeof(float)));
}
BENCHMARK(BM_GetData)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: the same number of calibrated sample bytes copied once.
void BM_MemcpySameBytes(benchmark::State& state) {
  std::vector<float> source(kSamples, 1.0F);
  std::vector<float> values(kSamples, 0.0F);
  for (auto _ : state) {
    std::memcpy(values.data(), source.data(), kSamples * sizeof(float));
    benchmark::DoNotOptimize(values.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSamples * sizeof(float)));
}
BENCHMARK(BM_MemcpySameBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
