// SPDX-License-Identifier: GPL-3.0-or-later
// The read path of a completed QV6 block through the simulated USB stack:
// the driver's getData of four 16-bit channels of 4 Mi samples each, as raw
// samples and converted to ohms, and one channel of 10^7 samples through the
// public header, each against memcpy of the same bytes; the simulator's own
// share is the same read-out asked of the simulated board alone.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "drivers/tests/eventually.h"
#include "drivers/tests/qv6_driver_fixture.h"
#include "libkorvex-hw.h"

namespace {

using namespace korvex::hw;
using namespace korvex::hw::usb_testing;

// Compares three depths of the same read-out. SimulatedQv6 calls the driver class directly on a
// block completed by hand, PublicQv6 goes through device discovery and the public C interface, and
// BareQv6Board sends the read-out command itself over bulk USB. The last two share the ring
// pattern from publicRing(), so the difference between their rates is the cost above the
// simulator. All three reuse test fixtures outside a test runner, which is why they call SetUp and
// TearDown themselves and define an empty TestBody.
constexpr uint32_t kSamples = 4u << 20;
constexpr uint16_t kChannels = 4;

// The test fixture's simulated board, driven by hand.
class SimulatedQv6 : public Qv6DriverTest {
 public:
  // Leaves a finished block ready to read: info tree, start, ring contents, end registers, then
  // the event. The ohms flag picks coupling and range and doubles the size of an output sample.
  explicit SimulatedQv6(bool ohms) {
    SetUp();
    std::vector<uint8_t> spans(QV6InfoBlock::kHalfSpansSize, 0);
    // Writes the byte pair D0 07, which is 2000 as a little-endian 16-bit value, from offset 2304
    // to the end. The at + 1 test keeps the second byte inside the vector.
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
      // Keeps the 16-bit values between 0x8000 and 0xBFEF, repeating with the remainder: i = 0
      // gives 0x8000 and i = 2 gives 0x8000 + 74 = 0x804A.
      const auto value = static_cast<uint16_t>(0x8000 + (i * 37 % 0x3FF0));
      std::memcpy(ring.data() + i, &value, 2);
    }
    // Each channel's ring gets the same 8 MiB.
    for (uint16_t ch = 0; ch < kChannels; ++ch)
      korvex_usb_sim_controller_write(kPath, KORVEX_USB_SIM_SPACE_RING(ch), 0, ring.data(), ring.size());
    const uint8_t endWord[4] = {14, 0, 0, 0};
    korvex_usb_sim_controller_write(kPath, KORVEX_USB_SIM_SPACE_REGISTERS, 9, endWord, 4);
    korvex_usb_sim_controller_option(kPath, KORVEX_USB_SIM_OPTION_QV6_STATUS, 0x04);
    // The event is delivered by a direct call, so nothing has to be waited for. The rings,
    // register 9 and the status option are set first because the handler may look at them at once.
    scope_->handleUsbEvent(1);
    // Ohms take 4 bytes per sample and raw values 2, so a buffer is 16 MiB or 8 MiB.
    for (auto& buffer : buffers_) buffer.resize(size_t{kSamples} * (ohms ? 4 : 2));
  }
  ~SimulatedQv6() override { TearDown(); }
  void TestBody() override {}

  bool started() const { return started_; }
  // Returns the sample count per channel, which the caller compares with kSamples. The buffers are
  // reused, so no allocation falls into the timed loop.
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
  // No return is needed: an error set before the loop makes it run zero times, so read() isn't
  // reached on a scope that did not start.
  if (!board.started()) state.SkipWithError("start failed");
  // The same completed block is read again in each pass, without a new measurement in between.
  for (auto _ : state) {
    if (board.read() != kSamples) state.SkipWithError("short read");
  }
  // 4 channels * 4 Mi samples * 2 bytes = 32 MiB. The ohms run also counts raw bytes, although it
  // writes twice as many, so both rates share one scale.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kChannels * kSamples * 2);
}

void BM_Qv6GetDataRaw(benchmark::State& state) { readRecord(state, false); }
void BM_Qv6GetDataOhms(benchmark::State& state) { readRecord(state, true); }

// One channel of 10^7 12-bit samples read raw through the public header.
constexpr uint64_t kPublicSamples = 10000000;
// What the driver asks of the board for them: whole KiB and 2 KiB more.
constexpr size_t kPublicReadOut = (kPublicSamples * 2 & ~size_t{0x3FF}) + 0x800;

// The ring is 20001792 bytes: 20000000 rounded down to whole KiB is 19999744, plus 2048. The
// pattern depends on the index alone, so a second call gives identical bytes to compare with. As
// 37 is odd, each run of 256 bytes holds every byte value once.
std::vector<uint8_t> publicRing() {
  std::vector<uint8_t> ring(kPublicReadOut);
  for (size_t i = 0; i < ring.size(); ++i) ring[i] = static_cast<uint8_t>(i * 37);
  return ring;
}

// Construction can stop at several points, and ready_ turns true only after the last setup call,
// so callers must test ready() before measure(). Handles obtained before an early stop are still
// closed by the destructor.
class PublicQv6 : public Qv6BoardTest {
 public:
  PublicQv6() {
    SetUp();
    std::unique_ptr<IffChunk> tree = qv6InfoTree();
    // The EEPROM contents go in before the board is plugged and the library starts, so that
    // discovery finds them there.
    prepareBoard(qv6Eeprom(*tree));
    plugBoard(0x20);
    korvex_hw_init();
    korvex_hw_devicelist_update();
    if (!eventually([] { return korvex_hw_devicelist_get_count() >= 1; })) return;
    item_ = korvex_hw_devicelist_get_item_by_index(0);
    scope_ = korvex_hw_devicelistitem_open_oscilloscope(item_);
    if (scope_ == 0) return;
    korvex_hw_oscilloscope_set_measure_mode(scope_, KORVEX_HW_MEASURE_MODE_BLOCK);
    korvex_hw_oscilloscope_set_resolution(scope_, 12);
    korvex_hw_oscilloscope_set_sample_rate(scope_, 1e6);
    // The driver may settle on another length; anything but 10^7 would break the end word computed
    // below and the fixed buffer size.
    if (korvex_hw_oscilloscope_set_record_length(scope_, kPublicSamples) != kPublicSamples) return;
    korvex_hw_oscilloscope_trigger_set_timeout(scope_, 0);
    korvex_hw_oscilloscope_set_pre_sample_ratio(scope_, 0);
    for (uint16_t ch = 0; ch < 4; ++ch) korvex_hw_oscilloscope_channel_set_enabled(scope_, ch, ch == 0);
    const std::vector<uint8_t> ring = publicRing();
    korvex_usb_sim_controller_write(kPath, KORVEX_USB_SIM_SPACE_RING(0), 0, ring.data(), ring.size());
    // The record ends in memory word 14 + 10^7 / 8 and the start reports it done at once.
    const uint32_t endWord = 14 + kPublicSamples / 8;
    // Low byte first: 14 + 1250000 = 1250014 is 0x1312DE, stored as DE 12 13 00.
    const uint8_t endBytes[4] = {static_cast<uint8_t>(endWord), static_cast<uint8_t>(endWord >> 8),
                                 static_cast<uint8_t>(endWord >> 16), static_cast<uint8_t>(endWord >> 24)};
    const uint8_t marks[4] = {1, 1, 1, 1};
    korvex_usb_sim_controller_write(kPath, KORVEX_USB_SIM_SPACE_READ_VALUES, 9, endBytes, 4);
    korvex_usb_sim_controller_write(kPath, KORVEX_USB_SIM_SPACE_READ_VALUES, 256 + 9, marks, 4);
    korvex_usb_sim_controller_option(kPath, KORVEX_USB_SIM_OPTION_QV6_STATUS, 0x04);
    // The same event number that SimulatedQv6 passes to handleUsbEvent, stored here so that a
    // start raises it without help.
    const uint8_t events[] = {1};
    korvex_usb_sim_controller_write(kPath, KORVEX_USB_SIM_SPACE_START_EVENTS, 0, events, sizeof events);
    ready_ = true;
    values_.resize(kPublicSamples);
  }
  // The scope is closed before its list item, and the library is ended until it reports itself
  // uninitialized, all before TearDown takes the simulated board away.
  ~PublicQv6() override {
    if (scope_ != 0) korvex_hw_object_close(scope_);
    if (item_ != 0) korvex_hw_object_close(item_);
    while (korvex_hw_is_initialized()) korvex_hw_fini();
    TearDown();
  }
  void TestBody() override {}

  bool ready() const { return ready_; }
  // A block is read once: every read takes a measurement of its own.
  bool measure() {
    // A scope still running from the previous pass is stopped first, so that each start begins
    // afresh.
    if (korvex_hw_oscilloscope_is_running(scope_)) korvex_hw_oscilloscope_stop(scope_);
    return korvex_hw_oscilloscope_start(scope_) &&
           eventually([this] { return korvex_hw_oscilloscope_is_data_ready(scope_); });
  }
  uint64_t read() {
    // Four entries to match the channel count passed on; the disabled channels have null in place
    // of a buffer.
    void* buffers[4] = {values_.data(), nullptr, nullptr, nullptr};
    return korvex_hw_oscilloscope_get_data_raw(scope_, buffers, 4, 0, kPublicSamples);
  }

 private:
  korvex_hw_handle item_ = 0;
  korvex_hw_handle scope_ = 0;
  bool ready_ = false;
  std::vector<uint16_t> values_;
};

void BM_Qv6PublicGetDataRaw(benchmark::State& state) {
  PublicQv6 board;
  if (!board.ready()) {
    state.SkipWithError("no 10^7-sample block");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    const bool measured = board.measure();
    state.ResumeTiming();
    if (!measured || board.read() != kPublicSamples) {
      state.SkipWithError("measurement or read failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPublicSamples * 2));
}

// The simulated board alone, without any driver: the register writes and
// the read-out command of one channel's block, then its bytes.
class BareQv6Board : public UsbTest {
 public:
  // Builds the whole command once, so read() only has to send it. A failed open leaves handle_ at
  // 0, which the destructor takes as nothing to close.
  BareQv6Board() {
    SetUp();
    plugInstrument(KORVEX_USB_SIM_CONTROLLER_FX3, 0x20);
    const std::vector<uint8_t> ring = publicRing();
    korvex_usb_sim_controller_write(kPath, KORVEX_USB_SIM_SPACE_RING(0), 0, ring.data(), ring.size());
    const korvex_usb_device_list_item listed = entry(0x20);
    if (korvex_usb_open(
            &listed, [](korvex_usb_device_event, void*) {}, nullptr, &handle_) != 0)
      handle_ = 0;
    // Appends an 8-byte register write: 0x77, address, length 4, 0, then the value low byte first.
    // The read length 20001792 / 4 = 5000448 (0x4C4D00) goes out as 00 4D 4C 00.
    auto word = [this](uint8_t address, uint32_t value) {
      command_.insert(command_.end(),
                      {0x77, address, 4, 0, static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                       static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)});
    };
    // The one-byte form takes 5 bytes, so three of each make a 39-byte command. The writes are
    // sent in the order they are appended.
    auto byte = [this](uint8_t address, uint8_t value) {
      command_.insert(command_.end(), {0x77, address, 1, 0, value});
    };
    word(25, 0);                                          // read address
    word(20, static_cast<uint32_t>(kPublicReadOut / 4));  // read length in words
    word(15, 0x03F59D10);                                 // one channel's selection
    byte(19, 0x01);
    byte(19, 0x81);
    byte(24, 0x04);
    // Must equal the length announced in the command, because read() asks for exactly
    // block_.size() bytes.
    block_.resize(kPublicReadOut);
  }
  ~BareQv6Board() override {
    if (handle_ != 0) korvex_usb_close(handle_);
    TearDown();
  }
  void TestBody() override {}

  // The block read from address 0 holds the ring from its start.
  bool readsTheRing() { return read() && block_ == publicRing(); }
  // Each call resends the full command, read address included, so each read starts again at the
  // ring's beginning. The bytes are fetched only if the command was accepted.
  bool read() {
    return korvex_usb_bulk_write(handle_, 0x01, command_.data(), command_.size()) == 0 &&
           korvex_usb_bulk_read(handle_, 0x81, block_.data(), block_.size()) == 0;
  }

 private:
  korvex_usb_handle handle_ = 0;
  std::vector<uint8_t> command_;
  std::vector<uint8_t> block_;
};

void BM_Qv6SimulatorAloneRead(benchmark::State& state) {
  BareQv6Board board;
  // The contents are compared once before timing; inside the loop only the transfer status is
  // checked, which keeps the comparison out of the result.
  if (!board.readsTheRing()) {
    state.SkipWithError("no simulated board");
    return;
  }
  for (auto _ : state) {
    if (!board.read()) {
      state.SkipWithError("read-out failed");
      break;
    }
  }
  // Counts the 20000000 sample bytes and leaves out the 1792 extra ones transferred, to stay on
  // the same scale as the public read.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPublicSamples * 2));
}

// The peer: copying the same raw bytes.
void BM_Qv6MemcpyPeer(benchmark::State& state) {
  // The size comes from the registration: 33554432 bytes for the four-channel block and 20000000
  // for the public one.
  std::vector<uint8_t> source(static_cast<size_t>(state.range(0)), 0x5A);
  std::vector<uint8_t> target(source.size());
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), source.size());
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(source.size()));
}

BENCHMARK(BM_Qv6MemcpyPeer)
    ->Arg(int64_t{kChannels} * kSamples * 2)
    ->Arg(kPublicSamples * 2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Qv6GetDataRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Qv6GetDataOhms)->Unit(benchmark::kMillisecond);
// Wall time, since time the main thread spends waiting on USB transfers or other threads would not
// show in its CPU time.
BENCHMARK(BM_Qv6PublicGetDataRaw)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Qv6SimulatorAloneRead)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
