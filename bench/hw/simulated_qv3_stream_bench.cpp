// SPDX-License-Identifier: GPL-3.0-or-later
// The read path of a QV3 stream record through the simulated USB stack:
// korvex_hw_oscilloscope_get_data of one filled stream buffer (two channels of
// 65536 12-bit samples, interleaved 16-bit words), against memcpy of the same
// bytes.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "drivers/tests/qv3_eeprom_image.h"
#include "hardware/hardware_sleep.h"
#include "libkorvex-hw.h"
#include "no_sleep.h"
#include "usb/image_lookup.h"

namespace {

using namespace korvex::hw;
using namespace korvex::hw::usb_testing;

constexpr uint64_t kStreamSamples = 65536;
constexpr uint16_t kStreamChannels = 2;
// 65536 samples * 2 channels * 2 bytes = 262144 bytes for each fill.
constexpr uint64_t kBufferBytes = kStreamSamples * kStreamChannels * 2;
constexpr const char* kStreamPath = "7-1";
constexpr uint8_t kStreamPipe = 0x86;
constexpr uint16_t kUsbQv3Product = 9;

// compressBound gives the worst-case size for the buffer, compress2 overwrites size with the
// length really used, and the resize cuts the unused tail, so the vector's size is the packed
// length that gets installed.
std::vector<uint8_t> placeholderImage() {
  const std::vector<uint8_t> plain(64, 0x11);
  uLongf size = compressBound(plain.size());
  std::vector<uint8_t> packed(size);
  compress2(packed.data(), &size, plain.data(), plain.size(), Z_BEST_COMPRESSION);
  packed.resize(size);
  return packed;
}

class SimulatedQv3Stream {
 public:
  SimulatedQv3Stream() {
    korvex_usb_sim_reset();
    setHardwareSleep(&noSleep);
    // The installed entries point into the vectors kept in images_. Growing the outer vector moves
    // the inner ones without moving their bytes, so the first pointer stays valid after the second
    // push_back. The 64 is the unpacked length and must match placeholderImage().
    for (const char* name : {kImageQV3FpgaStart, kImageQV3Fpga12}) {
      images_.push_back(placeholderImage());
      installImage(name, {static_cast<uint32_t>(images_.back().size()), images_.back().data(), 64});
    }
    korvex_usb_sim_controller_attach(kStreamPath, KORVEX_USB_SIM_CONTROLLER_FX2, 2, 2, 39, 0);
    const std::vector<uint8_t> eeprom = qv3Image();
    korvex_usb_sim_controller_write(kStreamPath, KORVEX_USB_SIM_SPACE_EEPROM, 0, eeprom.data(), eeprom.size());
    korvex_hw_init();
    const korvex_usb_sim_device device = simInstrument(kStreamPath, kUsbQv3Product);
    korvex_usb_sim_plug(&device);
    korvex_hw_devicelist_update();
    // Polls for at most 400 * 5 ms = 2 s and then goes on with or without a device.
    for (int i = 0; i < 400 && korvex_hw_devicelist_get_count() == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    item_ = korvex_hw_devicelist_get_item_by_index(0);
    scope_ = korvex_hw_devicelistitem_open_oscilloscope(item_);
    korvex_hw_oscilloscope_set_measure_mode(scope_, KORVEX_HW_MEASURE_MODE_STREAM);
    korvex_hw_oscilloscope_set_resolution(scope_, 12);
    for (uint16_t ch = 0; ch < kStreamChannels; ++ch) korvex_hw_oscilloscope_channel_set_enabled(scope_, ch, true);
    korvex_hw_oscilloscope_set_sample_rate(scope_, 10e3);
    // The length the driver settled on is kept, since it may differ from the one asked for;
    // start() insists on exactly 65536.
    recordLength_ = korvex_hw_oscilloscope_set_record_length(scope_, kStreamSamples);
  }
  // Takes things down in reverse: scope before its list item, both before the library ends, and
  // the images are removed while images_ still holds their bytes.
  ~SimulatedQv3Stream() {
    if (scope_ != 0) korvex_hw_oscilloscope_stop(scope_);
    korvex_hw_object_close(scope_);
    korvex_hw_object_close(item_);
    korvex_hw_fini();
    korvex_usb_sim_reset();
    for (const char* name : {kImageQV3FpgaStart, kImageQV3Fpga12}) removeImage(name);
    setHardwareSleep(nullptr);
  }

  bool start() { return scope_ != 0 && recordLength_ == kStreamSamples && korvex_hw_oscilloscope_start(scope_); }

  // One buffer's worth of bytes arrives on the stream pipe.
  bool fill() const {
    korvex_usb_sim_endpoint_pattern(kStreamPath, kStreamPipe, kBufferBytes);
    // Gives the data up to 2000 waits of 1 ms, then reports failure instead of hanging the
    // benchmark.
    for (int i = 0; i < 2000; ++i) {
      if (korvex_hw_oscilloscope_is_data_ready(scope_)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  // Needs kStreamChannels vectors with room for kStreamSamples floats each, because only bare
  // pointers are passed on.
  uint64_t read(std::vector<std::vector<float>>& values) const {
    float* buffers[kStreamChannels];
    for (uint16_t ch = 0; ch < kStreamChannels; ++ch) buffers[ch] = values[ch].data();
    return korvex_hw_oscilloscope_get_data(scope_, buffers, kStreamChannels, 0, kStreamSamples);
  }

 private:
  std::vector<std::vector<uint8_t>> images_;
  korvex_hw_handle item_ = 0;
  korvex_hw_handle scope_ = 0;
  uint64_t recordLength_ = 0;
};

void BM_Qv3StreamGetData(benchmark::State& state) {
  SimulatedQv3Stream qv3;
  if (!qv3.start()) {
    state.SkipWithError("no simulated QV3 streaming 65536-sample records");
    return;
  }
  std::vector<std::vector<float>> values(kStreamChannels, std::vector<float>(kStreamSamples));
  for (auto _ : state) {
    state.PauseTiming();
    const bool filled = qv3.fill();
    state.ResumeTiming();
    if (!filled || qv3.read(values) != kStreamSamples) {
      state.SkipWithError("stream buffer or read failed");
      break;
    }
    benchmark::ClobberMemory();
  }
  // Counts the 262144 raw bytes that arrived, not the 524288 bytes of floats written, so the rate
  // compares directly with the memcpy peer.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBufferBytes));
}
BENCHMARK(BM_Qv3StreamGetData)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: the buffer's raw bytes copied once.
void BM_MemcpyQv3StreamBytes(benchmark::State& state) {
  std::vector<uint8_t> source(kBufferBytes, 1);
  std::vector<uint8_t> target(source.size());
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), source.size());
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
}
BENCHMARK(BM_MemcpyQv3StreamBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
