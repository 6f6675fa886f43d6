// The read path of a completed QV6 block through the simulated USB stack:
// the driver's getData of four 16-bit channels of 4 Mi samples each, as raw
// samples and converted to ohms, against memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "drivers/tests/qv6_driver_fixture.h"

namespace {

using namespace korvex::hw;
using namespace korvex::hw::usb_testing;

constexpr uint32_t kSamples = 4u << 20;
constexpr uint16_t kChannels = 4;

// The test fixture's simulated board, driven by hand.
class SimulatedQv6 : public Qv6DriverTest {
 public:
  explicit SimulatedQv6(bool ohms) {
    SetUp();
    std::vector<uint8_t> spans(QV6InfoBlock::kHalfSpansSize, 0);
    for (size_t at = 2304; at + 1 < spans.size(); at += 2) spans[at] = 0xD0, spans[at + 1] = 0x07;
    setChunk(scopeOf(*tree), "EDRA", spans);
    scope_ = &build(0x20);
    OscilloscopeSettings settings;
    settings.measureMode = kMeasureModeBlock;
    settings.resolution = 16;
    settings.sampleRate = 1e6;
    settings.recordLength = kSamples;
    settings.channels.resize(kChannels);
    for (auto& channel : settings.channels) {
      channel.enabled = true;
      channel.coupling = ohms ? 4 : 0;
      channel.rangeIndex = ohms ? 6 : 4;
    }
    started_ = scope_->start(settings, false);
    std::vector<uint8_t> ring(size_t{kSamples} * 2);
    for (size_t i = 0; i < ring.size(); i += 2) {
      const auto value = static_cast<uint16_t>(0x8000 + (i * 37 % 0x3FF0));
      std::memcpy(ring.data() + i, &value, 2);
    }
    for (uint16_t ch = 0; ch < kChannels; ++ch)
      korvex_usb_sim_controller_write(kPath, KORVEX_USB_SIM_SPACE_RING(ch), 0, ring.data(), ring.size());
    const uint8_t endWord[4] = {14, 0, 0, 0};
    korvex_usb_sim_controller_write(kPath, KORVEX_USB_SIM_SPACE_REGISTERS, 9, endWord, 4);
    korvex_usb_sim_controller_option(kPath, KORVEX_USB_SIM_OPTION_QV6_STATUS, 0x04);
    scope_->handleUsbEvent(1);
    for (auto& buffer : buffers_) buffer.resize(size_t{kSamples} * (ohms ? 4 : 2));
  }
  ~SimulatedQv6() override { TearDown(); }
  void TestBody() override {}

  bool started() const { return started_; }
  uint32_t read() {
    void* targets[kChannels];
    for (uint16_t ch = 0; ch < kChannels; ++ch) targets[ch] = buffers_[ch].data();
    return scope_->getData(targets, kChannels, 0, kSamples);
  }

 private:
  HardwareOscilloscopeQV6* scope_ = nullptr;
  bool started_ = false;
  std::vector<uint8_t> buffers_[kChannels];
};

void readRecord(benchmark::State& state, bool ohms) {
  SimulatedQv6 board(ohms);
  if (!board.started()) state.SkipWithError("start failed");
  for (auto _ : state) {
    if (board.read() != kSamples) state.SkipWithError("short read");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kChannels * kSamples * 2);
}

void BM_Qv6GetDataRaw(benchmark::State& state) { readRecord(state, false); }
void BM_Qv6GetDataOhms(benchmark::State& state) { readRecord(state, true); }

// The peer: copying the same raw bytes.
void BM_Qv6MemcpyPeer(benchmark::State& state) {
  std::vector<uint8_t> source(size_t{kChannels} * kSamples * 2, 0x5A);
  std::vector<uint8_t> target(source.size());
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), source.size());
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(source.size()));
}

BENCHMARK(BM_Qv6MemcpyPeer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Qv6GetDataRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Qv6GetDataOhms)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
