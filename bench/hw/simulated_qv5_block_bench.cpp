// SPDX-License-Identifier: GPL-3.0-or-later
// The read path of a QV5 segmented block through the simulated USB stack:
// 64 segments of two channels with 32768 samples each, read segment by
// segment through the driver's getData, against memcpy of the same bytes.
// The reads counter is the block reads per measurement, which the driver
// batches across segments (1 to 2 MiB each).
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "chunk_id.h"
#include "devicemodel/iff_chunk.h"
#include "drivers/qv5/hardware_oscilloscope_qv5.h"
#include "libkorvex-m.h"
#include "libkorvex-tp.h"
#include "libkorvex-usb.h"
#include "simulated_fx2_controller.h"
#include "usb/fx2.h"
#include "usb/usb_io.h"
#include "usb/usb_vendor.h"
#include "usb_sim.h"
#include "usb_sim_controller.h"

namespace {

using namespace korvex::hw;

// Drives the QV5 driver class directly on a simulated controller, below the public interface. Each
// iteration starts a measurement, queues the register answers that describe 64 finished segments,
// and calls the data-ready handler by hand, all with the timer paused. Only the segment-by-segment
// read is timed. The simulator's command log is then scanned from a mark taken just before the
// read, which yields the number of block reads.
constexpr uint32_t kSegments = 64;
constexpr uint32_t kSegmentSamples = 32768;
constexpr uint16_t kQv5Channels = 2;
constexpr const char* kBoardPath = "8-1";
constexpr uint16_t kUsbQv5Product = 27;
// (32768 + 1024) * 2 = 67584, the figure from which measure() derives each segment's answer for
// register 2.
constexpr uint32_t kRing = (kSegmentSamples + 1024) * 2;  // two channels

// The least info tree a QV5 runs from.
std::unique_ptr<IffChunk> infoTree() {
  auto root = std::make_unique<IffChunk>(IffChunk::kRiff, id("EINS"));
  std::vector<uint8_t> identity(34, 0);
  identity[2] = 22;
  root->setChunkData(id("EIDT"), identity.data(), static_cast<uint32_t>(identity.size()));
  IffChunk& scope = root->addList(IffChunk::kRiff, id("ESCP"));
  const uint8_t steps[4] = {20, 21, 22, 23};
  scope.setChunkData(id("EFSG"), steps, 4);
  // Each channel chunk stores its index, 0 or 1, as the four bytes of the uint32_t.
  for (uint32_t number = 0; number < 2; ++number) {
    IffChunk& channel = scope.addList(IffChunk::kRiff, id("ECHN"));
    channel.setChunkData(id("NUM "), &number, 4);
  }
  return root;
}

// Sends the first size bytes of value as they lie in memory, so size may be at most 4; on a
// little-endian host a size of 2 sends the low half.
void queueRegister(uint16_t address, uint32_t value, uint32_t size) {
  uint8_t bytes[4];
  std::memcpy(bytes, &value, 4);
  korvex_usb_sim_controller_register_queue(kBoardPath, address, bytes, size);
}

// Owns the scope and the library set-up around it. When the controller can't be opened, scope_
// stays null and measure() returns false, so readAll() must only follow a successful measure().
class SimulatedQv5 {
 public:
  SimulatedQv5() {
    korvex_m_init();
    korvex_tp_init();
    if (auto controller = OpenSimulatedFx2(kBoardPath, kUsbQv5Product, true))
      scope_ = std::make_unique<HardwareOscilloscopeQV5>(controller, *infoTree(), kQv5Channels);
    settings_.measureMode = kMeasureModeBlock;
    settings_.resolution = 12;
    settings_.clockSource = 1;
    settings_.recordLength = kSegmentSamples;
    settings_.sampleRate = 1e6;
    settings_.segmentCount = kSegments;
    settings_.triggerTimeout = 0;
    settings_.triggerInputs.resize(6);
    settings_.triggerOutputs.resize(3);
    settings_.channels.resize(kQv5Channels);
    for (auto& channel : settings_.channels) {
      channel.enabled = true;
      channel.coupling = 1;
      channel.rangeIndex = 4;
    }
  }
  // The scope is destroyed explicitly because members otherwise outlive the destructor body, and
  // it would then go after the controller and the libraries it was built on.
  ~SimulatedQv5() {
    scope_.reset();
    CloseSimulatedFx2();
    korvex_tp_fini();
    korvex_m_fini();
  }

  // A finished measurement with its segment status collected.
  bool measure() {
    if (!scope_ || !scope_->start(settings_, false)) return false;
    queueRegister(10, 0, 2);
    // Each segment gets six answers: 67584 - 7 = 67577 for register 2, then zeros for the other
    // five, two bytes wide for register 22 and one byte for the rest. With the single answer for
    // register 10 that makes 1 + 64 * 6 = 385 queued values, all in place before the handler runs.
    for (uint32_t s = 0; s < kSegments; ++s) {
      queueRegister(2, kRing - 7, 4);
      for (uint16_t reg : {22, 1, 9, 16, 20}) queueRegister(reg, 0, reg == 22 ? 2 : 1);
    }
    scope_->eventDataReady();
    return scope_->getMeasuredSegmentCount() == kSegments;
  }

  // getData takes no segment number, so the order of the calls decides where data belongs: call s
  // fills from s * 32768, for example 98304 for s = 3. Each vector must hold 64 * 32768 = 2097152
  // samples.
  bool readAll(std::vector<std::vector<uint16_t>>& values) {
    for (uint32_t s = 0; s < kSegments; ++s) {
      void* buffers[kQv5Channels] = {values[0].data() + s * kSegmentSamples, values[1].data() + s * kSegmentSamples};
      if (scope_->getData(buffers, kQv5Channels, 0, kSegmentSamples) != kSegmentSamples) return false;
    }
    return true;
  }

 private:
  std::unique_ptr<HardwareOscilloscopeQV5> scope_;
  OscilloscopeSettings settings_;
};

// Looks at the commands from first up to the present count and tallies those whose first byte is
// 0x03. Fetching one byte is enough for that.
uint64_t blockReadsSince(uint64_t first) {
  uint64_t reads = 0;
  const uint64_t count = korvex_usb_sim_controller_command_count(kBoardPath);
  for (uint64_t i = first; i < count; ++i) {
    uint8_t code = 0;
    korvex_usb_sim_controller_command_get(kBoardPath, i, &code, 1);
    if (code == 0x03) ++reads;
  }
  return reads;
}

void BM_Qv5SegmentedBlockGetData(benchmark::State& state) {
  SimulatedQv5 qv5;
  std::vector<std::vector<uint16_t>> values(kQv5Channels, std::vector<uint16_t>(uint64_t{kSegments} * kSegmentSamples));
  uint64_t reads = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const bool measured = qv5.measure();
    // Taken after measure(), so that commands sent by the start and the status collection stay out
    // of the tally.
    const uint64_t first = korvex_usb_sim_controller_command_count(kBoardPath);
    state.ResumeTiming();
    if (!measured || !qv5.readAll(values)) {
      state.SkipWithError("measurement or read failed");
      break;
    }
    benchmark::ClobberMemory();
    // Walking the log is bookkeeping and must not count as read time.
    state.PauseTiming();
    reads = blockReadsSince(first);
    state.ResumeTiming();
  }
  // reads is overwritten in each pass, so the counter shows the last measurement and not a sum.
  state.counters["reads"] = static_cast<double>(reads);
  // 64 * 32768 * 2 channels * 2 bytes = 8 MiB per iteration, the same size as the memcpy peer's
  // source.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSegments * kSegmentSamples * kQv5Channels * 2));
}
// The simulator keeps every command: a fixed count bounds its memory.
BENCHMARK(BM_Qv5SegmentedBlockGetData)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

// The peer: the measurement's raw bytes copied once.
void BM_MemcpyQv5SegmentedBlockBytes(benchmark::State& state) {
  std::vector<uint8_t> source(uint64_t{kSegments} * kSegmentSamples * kQv5Channels * 2, 1);
  std::vector<uint8_t> target(source.size());
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), source.size());
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
}
BENCHMARK(BM_MemcpyQv5SegmentedBlockBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
