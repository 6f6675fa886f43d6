// SPDX-License-Identifier: GPL-3.0-or-later
// The read path of a completed QV4 block through the simulated USB stack:
// korvex_hw_oscilloscope_get_data of four channels of 131072 samples (16-bit
// words in the instrument's rings), in volts and in resistance coupling,
// against memcpy of the same bytes.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "drivers/tests/qv4_eeprom_tree.h"
#include "hardware/hardware_sleep.h"
#include "libkorvex-hw.h"
#include "no_sleep.h"
#include "usb/image_lookup.h"
#include "usb/usb_vendor.h"
#include "usb_sim.h"
#include "usb_sim_controller.h"

namespace {

using namespace korvex::hw;
using namespace korvex::hw::usb_testing;

constexpr uint64_t kSamples = 131072;
constexpr uint16_t kChannels = 4;
constexpr const char* kPath = "5-1";

const korvex_usb_sim_endpoint kEndpoints[] = {
    {0x01, false, 512, 0}, {0x81, false, 512, 0}, {0x02, false, 512, 0},
    {0x04, false, 512, 0}, {0x86, false, 512, 0}, {0x88, false, 512, 0},
};

class SimulatedQv4 {
 public:
  // The simulated controller gets its memory contents before the hardware library starts, and the
  // device is plugged in after that, so it is complete when it is first found.
  SimulatedQv4() {
    korvex_usb_sim_reset();
    setHardwareSleep(&noSleep);
    std::vector<uint8_t> plain(64, 0x11);
    uLongf size = compressBound(plain.size());
    // The buffer is sized for the worst case. compress2 then lowers size to the bytes really
    // written, and that is the length installed, next to the plain length of 64. The buffer is a
    // member because the installed entry points into it.
    image_.resize(size);
    compress2(image_.data(), &size, plain.data(), plain.size(), Z_BEST_COMPRESSION);
    installImage(kImageQV4FpgaInternalClock, {static_cast<uint32_t>(size), image_.data(), 64});
    korvex_usb_sim_controller_attach(kPath, KORVEX_USB_SIM_CONTROLLER_FX2, 2, 2, 39, 0);
    const std::vector<uint8_t> eeprom = storedQv4Root(standardChunks());
    korvex_usb_sim_controller_write(kPath, KORVEX_USB_SIM_SPACE_EEPROM, 9, eeprom.data(), eeprom.size());
    korvex_usb_sim_controller_download_register(kPath, 12, 0x5A);
    std::vector<uint8_t> ring(kSamples * 2 + 1024);
    // The 16-bit words climb from 0x8000 in steps of 74 and wrap below 0xFFF0: offset 2 gives
    // 0x804A, offset 884 gives 0xFFC4 and offset 886 gives 0x801E. Every channel's ring receives
    // the same bytes.
    for (size_t i = 0; i < ring.size(); i += 2) putLe(ring, i, 0x8000 + (i * 37 % 0x7FF0), 2);
    for (uint8_t ch = 0; ch < kChannels; ++ch)
      korvex_usb_sim_controller_write(kPath, KORVEX_USB_SIM_SPACE_RING(ch), 0, ring.data(), ring.size());
    const uint8_t events[] = {6, 4};
    korvex_usb_sim_controller_write(kPath, KORVEX_USB_SIM_SPACE_START_EVENTS, 0, events, sizeof events);
    korvex_hw_init();
    korvex_usb_sim_device device{};
    device.path = kPath;
    device.vendor_id = kMakerUsbVendorId;
    device.product_id = kUsbQv4;
    device.bcd_usb = 0x0200;
    device.max_packet_size0 = 64;
    device.protocol = KORVEX_USB_SIM_FX2;
    device.endpoints = kEndpoints;
    device.endpoint_count = 6;
    korvex_usb_sim_plug(&device);
    korvex_hw_devicelist_update();
    // The device may be listed some time after the update, so the count is polled for about two
    // seconds. Running out of time is not reported here; the caller learns of it through ready().
    for (int i = 0; i < 400 && korvex_hw_devicelist_get_count() == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    item_ = korvex_hw_devicelist_get_item_by_index(0);
    scope_ = korvex_hw_devicelistitem_open_oscilloscope(item_);
    korvex_hw_oscilloscope_set_measure_mode(scope_, KORVEX_HW_MEASURE_MODE_BLOCK);
    korvex_hw_oscilloscope_set_sample_rate(scope_, 1e6);
    recordLength_ = korvex_hw_oscilloscope_set_record_length(scope_, kSamples);
    korvex_hw_oscilloscope_trigger_set_timeout(scope_, 0);
  }
  // The library is ended before the simulator, the image and the sleep hook it works with are
  // taken away. The image's bytes are freed after this body, once nothing installed points to
  // them.
  ~SimulatedQv4() {
    korvex_hw_object_close(scope_);
    korvex_hw_object_close(item_);
    korvex_hw_fini();
    korvex_usb_sim_reset();
    removeImage(kImageQV4FpgaInternalClock);
    setHardwareSleep(nullptr);
  }

  bool ready() const { return scope_ != 0 && recordLength_ == kSamples; }

  // This also enables all four channels, so it has to run before measure() for the read to cover
  // them.
  void setCoupling(uint64_t coupling) {
    for (uint16_t ch = 0; ch < kChannels; ++ch) {
      korvex_hw_oscilloscope_channel_set_enabled(scope_, ch, true);
      korvex_hw_oscilloscope_channel_set_coupling(scope_, ch, coupling);
    }
  }

  // Waits for at least two seconds before giving up, in sleeps of a millisecond. That coarse step
  // does no harm, since the caller has paused the clock.
  bool measure() const {
    if (!korvex_hw_oscilloscope_start(scope_)) return false;
    for (int i = 0; i < 2000; ++i) {
      if (korvex_hw_oscilloscope_is_data_ready(scope_)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  // Needs one vector for each of the four channels, each with room for 131072 floats, as the
  // library writes straight into them.
  uint64_t read(std::vector<std::vector<float>>& values) const {
    float* buffers[kChannels];
    for (uint16_t ch = 0; ch < kChannels; ++ch) buffers[ch] = values[ch].data();
    return korvex_hw_oscilloscope_get_data(scope_, buffers, kChannels, 0, kSamples);
  }

 private:
  std::vector<uint8_t> image_;
  korvex_hw_handle item_ = 0;
  korvex_hw_handle scope_ = 0;
  uint64_t recordLength_ = 0;
};

void readBlocks(benchmark::State& state, uint64_t coupling) {
  SimulatedQv4 qv4;
  if (!qv4.ready()) {
    state.SkipWithError("no simulated QV4 with a 131072-sample record");
    return;
  }
  qv4.setCoupling(coupling);
  // The vectors are filled with zeros here, so their memory is already touched before the first
  // timed read.
  std::vector<std::vector<float>> values(kChannels, std::vector<float>(kSamples));
  for (auto _ : state) {
    state.PauseTiming();
    const bool measured = qv4.measure();
    state.ResumeTiming();
    // The count returned is per channel, so it is compared with 131072 and not with four times
    // that.
    if (!measured || qv4.read(values) != kSamples) {
      state.SkipWithError("measurement or read failed");
      break;
    }
    benchmark::ClobberMemory();
  }
  // Counts the raw 16-bit words, 131072 * 4 * 2 = 1048576 bytes a block, and not the floats
  // written, which take twice as much. The memcpy peer counts the same bytes, so the two rates
  // compare directly.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSamples * kChannels * 2));
}

void BM_Qv4BlockGetData(benchmark::State& state) { readBlocks(state, KORVEX_HW_COUPLING_DCV); }
BENCHMARK(BM_Qv4BlockGetData)->Unit(benchmark::kMillisecond)->UseRealTime();

// Differs from the volts run only in the coupling, so a gap between the two comes from how the
// samples are converted.
void BM_Qv4BlockGetDataResistance(benchmark::State& state) { readBlocks(state, KORVEX_HW_COUPLING_OHM); }
BENCHMARK(BM_Qv4BlockGetDataResistance)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: the block's raw bytes copied once.
void BM_MemcpyQv4BlockBytes(benchmark::State& state) {
  std::vector<uint8_t> source(kSamples * kChannels * 2, 1);
  std::vector<uint8_t> target(source.size());
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), source.size());
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
}
BENCHMARK(BM_MemcpyQv4BlockBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
