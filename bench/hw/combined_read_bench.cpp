// SPDX-License-Identifier: GPL-3.0-or-later
// The parallel read-out of a combined instrument: korvex_hw_oscilloscope_get_data
// of every channel of a completed ten-million-sample block of a combination of
// four demo members, against four single demo instruments read one after
// another and against memcpy of the same bytes. A parallel read should take
// about the slowest member's time, not the sum. Records are taken with the
// clock paused; only the reads are timed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "api/combined_device_builder.h"
#include "combined/combined_oscilloscope.h"
#include "libkorvex-hw.h"

namespace {

using korvex::hw::AbstractHardwareOscilloscope;
using korvex::hw::AbstractHardwareOscilloscopeCombined;
using korvex::hw::CombinedMembers;
using korvex::hw::OscilloscopeInfo;
using korvex::hw::OscilloscopeSettings;

constexpr uint64_t kSamples = 10000000;
constexpr uint32_t kMembers = 4;
constexpr uint32_t kDemoModel = 24;  // four channels each

// Demo members have no cable to pass the master's trigger on: each one
// triggers at once.
class DemoCombination : public AbstractHardwareOscilloscopeCombined {
 public:
  static std::shared_ptr<AbstractHardwareOscilloscope> create(const CombinedMembers& members) {
    auto combined = std::make_shared<DemoCombination>(members);
    combined->eventLoop().start();
    combined->afterConstruction();
    return combined;
  }
  using AbstractHardwareOscilloscopeCombined::AbstractHardwareOscilloscopeCombined;
  ~DemoCombination() override { eventLoop().stop(); }

 protected:
  void prepareMasterSettings(const OscilloscopeSettings&, const OscilloscopeInfo&, OscilloscopeSettings& s) override {
    s.triggerTimeout = 0;
  }
  void prepareSlaveSettings(const OscilloscopeSettings&, const OscilloscopeInfo&, OscilloscopeSettings& s) override {
    s.triggerTimeout = 0;
  }
};

korvex_hw_handle openDemo() {
  const korvex_hw_handle item =
      korvex_hw_devicelist_get_item_by_serial_number(korvex_hw_devicelist_create_demo_device(kDemoModel));
  const korvex_hw_handle scope = korvex_hw_devicelistitem_open_oscilloscope(item);
  korvex_hw_object_close(item);
  return scope;
}

// Every channel on, block mode at 1 GS/s, triggering at once; true when the
// whole record length was taken.
bool configure(korvex_hw_handle scope) {
  const uint16_t channels = korvex_hw_oscilloscope_get_channel_count(scope);
  for (uint16_t ch = 0; ch < channels; ++ch) korvex_hw_oscilloscope_channel_set_enabled(scope, ch, true);
  korvex_hw_oscilloscope_set_measure_mode(scope, KORVEX_HW_MEASURE_MODE_BLOCK);
  korvex_hw_oscilloscope_set_resolution(scope, 8);
  korvex_hw_oscilloscope_set_sample_rate(scope, 1e9);
  korvex_hw_oscilloscope_trigger_set_timeout(scope, 0);
  return korvex_hw_oscilloscope_set_record_length(scope, kSamples) == kSamples;
}

// Measures one record; false when none arrives within ten seconds.
bool measure(korvex_hw_handle scope) {
  if (!korvex_hw_oscilloscope_start(scope)) return false;
  for (int i = 0; i < 10000; ++i) {
    if (korvex_hw_oscilloscope_is_data_ready(scope)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// Output buffers for every channel of the scopes, one after another.
struct Buffers {
  explicit Buffers(size_t channels) : values(channels, std::vector<float>(kSamples, 1.0F)) {
    for (auto& channel : values) pointers.push_back(channel.data());
  }
  std::vector<std::vector<float>> values;
  std::vector<float*> pointers;
};

class Library {
 public:
  Library() {
    korvex_hw_init();
    // The demo QV6 is a wireless model: each carries a module, set up alike.
    korvex::hw::CombinedDeviceSupport support;
    support.wirelessTriggerModule = [](AbstractHardwareOscilloscope&) {
      return korvex::hw::WirelessModuleProbe{true, 1};
    };
    support.wirelessFactory = &DemoCombination::create;
    previous_ = korvex::hw::setCombinedDeviceSupport(std::move(support));
  }
  ~Library() {
    korvex::hw::setCombinedDeviceSupport(std::move(previous_));
    korvex_hw_fini();
  }

 private:
  korvex::hw::CombinedDeviceSupport previous_;
};

void BM_CombinedGetData(benchmark::State& state) {
  Library library;
  korvex_hw_handle members[kMembers] = {};
  for (korvex_hw_handle& member : members) member = openDemo();
  const korvex_hw_handle scope = korvex_hw_devicelist_create_and_open_combined_device(members, kMembers);
  if (scope == 0 || !configure(scope)) {
    state.SkipWithError("no combined oscilloscope with a 10 M record");
    return;
  }
  const uint16_t channels = korvex_hw_oscilloscope_get_channel_count(scope);
  Buffers buffers(channels);
  for (auto _ : state) {
    state.PauseTiming();
    const bool measured = measure(scope);
    state.ResumeTiming();
    if (!measured ||
        korvex_hw_oscilloscope_get_data(scope, buffers.pointers.data(), channels, 0, kSamples) != kSamples) {
      state.SkipWithError("measurement or read failed");
      break;
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * channels * kSamples * sizeof(float)));
  korvex_hw_object_close(scope);
  for (const korvex_hw_handle member : members) korvex_hw_object_close(member);
}
BENCHMARK(BM_CombinedGetData)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The peer: four instruments of the same model read one after another.
void BM_MembersOneAfterAnother(benchmark::State& state) {
  Library library;
  std::vector<korvex_hw_handle> scopes;
  size_t channels = 0;
  for (uint32_t i = 0; i < kMembers; ++i) {
    scopes.push_back(openDemo());
    if (!configure(scopes.back())) {
      state.SkipWithError("no demo oscilloscope with a 10 M record");
      return;
    }
    channels += korvex_hw_oscilloscope_get_channel_count(scopes.back());
  }
  Buffers buffers(channels);
  for (auto _ : state) {
    state.PauseTiming();
    bool measured = true;
    for (const korvex_hw_handle scope : scopes) measured = measured && measure(scope);
    state.ResumeTiming();
    size_t first = 0;
    for (const korvex_hw_handle scope : scopes) {
      const uint16_t count = korvex_hw_oscilloscope_get_channel_count(scope);
      measured = measured && korvex_hw_oscilloscope_get_data(scope, buffers.pointers.data() + first, count, 0,
                                                             kSamples) == kSamples;
      first += count;
    }
    if (!measured) {
      state.SkipWithError("measurement or read failed");
      break;
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * channels * kSamples * sizeof(float)));
  for (const korvex_hw_handle scope : scopes) korvex_hw_object_close(scope);
}
BENCHMARK(BM_MembersOneAfterAnother)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The same number of calibrated sample bytes copied once.
void BM_MemcpySameBytes(benchmark::State& state) {
  constexpr size_t kBytes = size_t{kMembers} * 4 * kSamples * sizeof(float);
  std::vector<uint8_t> source(kBytes, 1);
  std::vector<uint8_t> target(kBytes, 0);
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), kBytes);
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_MemcpySameBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
