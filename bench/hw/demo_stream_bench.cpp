// SPDX-License-Identifier: GPL-3.0-or-later
// A demo oscilloscope streaming its channels with their noise on, read through
// the library as a program would, block by block. The stream runs on the
// instrument's clock, so what it shows is the share of the samples due that
// arrived ("delivered"; 1 when nothing was lost), whether the run raised its
// overflow, and the processor seconds the process spent per second streamed
// ("cpu_per_s"), which a loaded machine does not raise. Beside it the same
// stream with the noise off, and the same bytes copied once (memcpy): what the
// reader must at least spend on them.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <cstring>
#include <thread>
#include <vector>

#include "libkorvex-hw.h"

namespace {

constexpr uint32_t kFourChannelDemo = 24;
constexpr uint16_t kDemoChannels = 4;
// Blocks of a tenth of a second, twenty of them.
constexpr double kBlocksPerSecond = 10;
constexpr uint64_t kDueBlocks = 20;

class DemoStream {
 public:
  DemoStream(uint16_t channels, double rate, uint8_t bits, bool noise) : channels_(channels) {
    korvex_hw_init();
    const uint32_t serial = korvex_hw_devicelist_create_demo_device(kFourChannelDemo);
    item_ = korvex_hw_devicelist_get_item_by_serial_number(serial);
    scope_ = korvex_hw_devicelistitem_open_oscilloscope(item_);
    for (uint16_t ch = 0; ch < kDemoChannels; ++ch) {
      korvex_hw_oscilloscope_channel_set_enabled(scope_, ch, ch < channels);
      korvex_hw_oscilloscope_channel_demo_set_noise_enabled(scope_, ch, noise);
    }
    korvex_hw_oscilloscope_set_measure_mode(scope_, KORVEX_HW_MEASURE_MODE_STREAM);
    korvex_hw_oscilloscope_set_resolution(scope_, bits);
    rate_ = korvex_hw_oscilloscope_set_sample_rate(scope_, rate);
    length_ = korvex_hw_oscilloscope_set_record_length(scope_, static_cast<uint64_t>(rate / kBlocksPerSecond));
  }
  ~DemoStream() {
    korvex_hw_object_close(scope_);
    korvex_hw_object_close(item_);
    korvex_hw_fini();
  }
  DemoStream(const DemoStream&) = delete;
  DemoStream& operator=(const DemoStream&) = delete;

  double rate() const { return rate_; }
  uint8_t resolution() const { return korvex_hw_oscilloscope_get_resolution(scope_); }
  uint64_t length() const { return length_; }

  struct Result {
    double delivered;
    bool overflow;
    double cpu_per_second;
  };
  // Streams kDueBlocks blocks' time and half a block more (the last one's
  // announcement on its way) and reads every block that comes.
  Result run(std::vector<std::vector<uint8_t>>& buffers) const {
    std::vector<void*> pointers;
    for (auto& b : buffers) pointers.push_back(b.data());
    uint64_t samples = 0;
    const double blockSeconds = static_cast<double>(length_) / rate_;
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>((kDueBlocks + 0.5) * blockSeconds));
    const double cpu_before = process_cpu_seconds();
    if (!korvex_hw_oscilloscope_start(scope_)) return {0, false, 0};
    while (std::chrono::steady_clock::now() < end) {
      if (!korvex_hw_oscilloscope_is_data_ready(scope_)) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        continue;
      }
      samples += korvex_hw_oscilloscope_get_data_raw(scope_, pointers.data(), channels_, 0, length_);
    }
    const bool overflow = korvex_hw_oscilloscope_is_data_overflow(scope_);
    korvex_hw_oscilloscope_stop(scope_);
    const double cpu = process_cpu_seconds() - cpu_before;
    return {static_cast<double>(samples) / static_cast<double>(kDueBlocks * length_), overflow,
            cpu / ((kDueBlocks + 0.5) * blockSeconds)};
  }

 private:
  static double process_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
  }

  uint16_t channels_;
  korvex_hw_handle item_ = 0;
  korvex_hw_handle scope_ = 0;
  double rate_ = 0;
  uint64_t length_ = 0;
};

// Arguments: the channels streamed, the sample rate of each, the resolution in
// bits, the noise on (1) or off (0).
void BM_DemoStream(benchmark::State& state) {
  const auto channels = static_cast<uint16_t>(state.range(0));
  const auto rate = static_cast<double>(state.range(1));
  const auto bits = static_cast<uint8_t>(state.range(2));
  const DemoStream demo(channels, rate, bits, state.range(3) != 0);
  if (demo.length() == 0 || demo.rate() < rate || demo.resolution() != bits) {
    state.SkipWithError("the demo oscilloscope does not stream at this rate");
    return;
  }
  // Two bytes cover every resolution the demo streams.
  std::vector<std::vector<uint8_t>> buffers(channels, std::vector<uint8_t>(demo.length() * 2));
  DemoStream::Result result{0, false, 0};
  for (auto _ : state) result = demo.run(buffers);
  state.counters["delivered"] = result.delivered;
  state.counters["overflow"] = result.overflow ? 1 : 0;
  state.counters["samples_per_s"] = result.delivered * rate * channels;
  state.counters["cpu_per_s"] = result.cpu_per_second;
}
BENCHMARK(BM_DemoStream)
    ->Args({4, 20000000, 8, 1})
    ->Args({4, 50000000, 8, 1})
    ->Args({4, 50000000, 8, 0})
    ->Args({1, 200000000, 8, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The peer: the bytes of a second of the same stream, copied once.
void BM_MemcpyOneSecondOfTheStream(benchmark::State& state) {
  const int64_t bytesPerSample = state.range(2) > 8 ? 2 : 1;
  const auto bytes = static_cast<size_t>(state.range(0) * state.range(1) * bytesPerSample);
  std::vector<uint8_t> source(bytes, 1), copy(bytes, 0);
  for (auto _ : state) {
    std::memcpy(copy.data(), source.data(), bytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_MemcpyOneSecondOfTheStream)
    ->Args({4, 20000000, 8})
    ->Args({4, 50000000, 8})
    ->Args({1, 200000000, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
