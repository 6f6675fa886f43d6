// SPDX-License-Identifier: GPL-3.0-or-later
// Reads from a network oscilloscope behind the scripted instrument server on
// loopback: a completed block of ten million 16-bit samples on one channel
// through korvex_hw_oscilloscope_get_data_raw, and a stream run at full
// speed through the stream rings and the same export. The peer of both is a
// plain blocking socket read of the same bytes over loopback.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "hardware/verifiers/oscilloscope_verify.h"
#include "libkorvex-hw.h"
#include "network/tests/kxiss_server_script.h"
#include "network/tests/oscilloscope_description_bytes.h"
#include "network/verifier_by_kind.h"

namespace {

using korvex::hw::test::WireBytes;

constexpr uint64_t kBlockSamples = 10000000;
constexpr uint64_t kStreamSamples = 1000000;
constexpr std::size_t kInstrumentConnection = 1;

// Each sample is its own index cut to 16 bits and stored low byte first, so sample 300 becomes the
// bytes 0x2C and 0x01. The ramp starts again at zero after 65536 samples.
std::vector<uint8_t> samples(uint64_t count) {
  std::vector<uint8_t> bytes(count * 2);
  for (uint64_t i = 0; i < count; ++i) {
    bytes[2 * i] = uint8_t(i);
    bytes[2 * i + 1] = uint8_t(i >> 8);
  }
  return bytes;
}

// A reply or notification holding one record of the samples.
std::vector<uint8_t> oneRecord(uint64_t count, const std::vector<uint8_t>& data) {
  // The count is narrowed to 32 bits, which both record lengths used here fit. It must equal the
  // number of two-byte samples in the data.
  return WireBytes().u32(uint32_t(count)).u16(1).u16(0).u32(0).block(data);
}

// The block run sends this after every start. The stream run sends it once, before its first data.
std::vector<uint8_t> dataReady() {
  WireBytes w;
  w.block(WireBytes().u64(~uint64_t(0)));
  for (int i = 0; i < 2; ++i) w.block(WireBytes().u32(1u << 5).u64(0).u64(32768).u64(65535).u8(1));
  return w;
}

// Polls until data is ready and gives up after ten seconds, so a lost notification ends in a
// reported error and not in a hang. It yields and does not sleep because the stream run waits with
// the clock running, where a sleep would be counted as read time.
bool waitFor(korvex_hw_handle scope) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!korvex_hw_oscilloscope_is_data_ready(scope)) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::yield();
  }
  return true;
}

// A network oscilloscope on the scripted server, channel 1 alone.
class RemoteScope {
 public:
  // A failed connection returns early and leaves the scope handle and the record length at zero.
  // Callers therefore have to ask ready() before they use the scope.
  RemoteScope(uint32_t measureMode, uint64_t recordLength) {
    korvex_hw_init();
    // The version is asked of the library's own verifier, so the scripted verifier block follows
    // it if it changes.
    const uint32_t fx2 = korvex::hw::createVerifierByKind(0x1002, korvex::hw::OscilloscopeInfo{})->getVersion();
    const std::vector<uint8_t> noCombination;
    // The replies are in place before the server is added and connected, so a request made while
    // connecting finds its answer.
    remote_.on(korvex::hw::KXISSScpGetInfo, korvex::nw::sim::Reply::data(korvex::hw::test::scopeInfoReply(
                                                WireBytes()
                                                    .raw(korvex::hw::test::twoChannelDescription())
                                                    .raw(korvex::hw::test::verifierBlock(0x1002, fx2, {})),
                                                &noCombination)));
    remote_.on(korvex::hw::KXISSScpStart, korvex::nw::sim::Reply::empty());
    remote_.on(korvex::hw::KXISSScpStop, korvex::nw::sim::Reply::empty());
    if (!korvex_hw_network_servers_add(remote_.url().c_str(), 0xFFFFFFFFu, &server_) ||
        !korvex_hw_server_connect(server_, false))
      return;
    const korvex_hw_handle item = korvex_hw_devicelist_get_item_by_serial_number(1);
    scope_ = korvex_hw_devicelistitem_open_oscilloscope(item);
    korvex_hw_object_close(item);
    korvex_hw_oscilloscope_channel_set_enabled(scope_, 0, true);
    korvex_hw_oscilloscope_channel_set_enabled(scope_, 1, false);
    korvex_hw_oscilloscope_set_measure_mode(scope_, measureMode);
    // The length the library returns is kept, not the one requested, so that ready() can tell when
    // the two differ.
    recordLength_ = korvex_hw_oscilloscope_set_record_length(scope_, recordLength);
  }
  // The scope is closed before its server, and the library ends last. The scripted server is a
  // member, so it is destroyed only after this body and is still there while the handles close.
  ~RemoteScope() {
    korvex_hw_object_close(scope_);
    korvex_hw_object_close(server_);
    korvex_hw_fini();
  }

  // Only an exact match will do: the benchmarks size their buffers by the requested length and
  // expect that same count from each read.
  bool ready(uint64_t recordLength) const { return scope_ != 0 && recordLength_ == recordLength; }
  korvex::nw::sim::LoopbackServer& remote() { return remote_; }
  korvex_hw_handle scope() const { return scope_; }

 private:
  korvex::hw::test::ScriptedKXISSServer remote_{{{.serialNumber = 1}}};
  korvex_hw_handle server_ = 0;
  korvex_hw_handle scope_ = 0;
  uint64_t recordLength_ = 0;
};

void BM_NetworkBlockGetDataRaw(benchmark::State& state) {
  RemoteScope remote(KORVEX_HW_MEASURE_MODE_BLOCK, kBlockSamples);
  if (!remote.ready(kBlockSamples)) {
    state.SkipWithError("no network oscilloscope with a 10 M record");
    return;
  }
  remote.remote().on(korvex::hw::KXISSScpGetData,
                     korvex::nw::sim::Reply::data(oneRecord(kBlockSamples, samples(kBlockSamples))));
  std::vector<uint16_t> values(kBlockSamples);
  // The second channel is disabled and gets no buffer, but its place stays in the array because
  // the read is told of two channels.
  void* buffers[2] = {values.data(), nullptr};
  for (auto _ : state) {
    state.PauseTiming();
    // The comma makes the order explicit: the notification goes out only once the start has
    // succeeded, and the result of the wait becomes the value. All of this happens with the clock
    // paused.
    const bool measured = korvex_hw_oscilloscope_start(remote.scope()) &&
                          (remote.remote().notify(kInstrumentConnection, korvex::hw::KXISSScpDataReady, dataReady()),
                           waitFor(remote.scope()));
    state.ResumeTiming();
    // A failed measurement skips the read. Otherwise the timed part is this one call, from
    // fetching the record to filling the caller's buffer.
    if (!measured ||
        korvex_hw_oscilloscope_get_data_raw(remote.scope(), buffers, 2, 0, kBlockSamples) != kBlockSamples) {
      state.SkipWithError("measurement or read failed");
      break;
    }
    benchmark::DoNotOptimize(values.data());
    state.PauseTiming();
    korvex_hw_oscilloscope_stop(remote.scope());
    state.ResumeTiming();
  }
  state.SetBytesProcessed(int64_t(state.iterations() * kBlockSamples * 2));
}
// Wall time is used because the server's share of the work is not in the processor time of the
// benchmark's own thread.
BENCHMARK(BM_NetworkBlockGetDataRaw)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NetworkStreamGetDataRaw(benchmark::State& state) {
  RemoteScope remote(KORVEX_HW_MEASURE_MODE_STREAM, kStreamSamples);
  if (!remote.ready(kStreamSamples) || !korvex_hw_oscilloscope_start(remote.scope())) {
    state.SkipWithError("no streaming network oscilloscope");
    return;
  }
  remote.remote().notify(kInstrumentConnection, korvex::hw::KXISSScpDataReady, dataReady());
  // The notification is built once, outside the loop, so filling two million bytes is not timed.
  const auto block = oneRecord(kStreamSamples, samples(kStreamSamples));
  std::vector<uint16_t> values(kStreamSamples);
  void* buffers[2] = {values.data(), nullptr};
  for (auto _ : state) {
    // The next block is sent only after the last one was read, so no more than one is under way.
    // Sending it is part of the timed work.
    remote.remote().notify(kInstrumentConnection, korvex::hw::KXISSScpStreamData, block);
    if (!waitFor(remote.scope()) ||
        korvex_hw_oscilloscope_get_data_raw(remote.scope(), buffers, 2, 0, kStreamSamples) != kStreamSamples) {
      state.SkipWithError("stream block missing");
      break;
    }
    benchmark::DoNotOptimize(values.data());
  }
  korvex_hw_oscilloscope_stop(remote.scope());
  state.SetBytesProcessed(int64_t(state.iterations() * kStreamSamples * 2));
}
BENCHMARK(BM_NetworkStreamGetDataRaw)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: a TCP connection on loopback whose far end writes the bytes as
// fast as the reader takes them.
class RawLoopback {
 public:
  // The port is left at zero for the system to choose, and getsockname then tells which one to
  // connect to. One thread can connect and then accept, because the listen queue completes the
  // connection first.
  explicit RawLoopback(std::size_t chunk) : bytes_(chunk, 0x5A) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::listen(listener, 1) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
      if (listener >= 0) ::close(listener);
      return;
    }
    reader_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (::connect(reader_, reinterpret_cast<sockaddr*>(&address), size) == 0)
      writer_ = ::accept(listener, nullptr, nullptr);
    ::close(listener);
    if (writer_ < 0) return;
    thread_ = std::thread([this] {
      // The flag is looked at only between chunks; within a chunk, a failed send ends the thread.
      while (!stop_.load()) {
        std::size_t sent = 0;
        while (sent < bytes_.size()) {
          // Without MSG_NOSIGNAL, a send after the reader has shut down could raise SIGPIPE and
          // end the whole process.
          const ssize_t n = ::send(writer_, bytes_.data() + sent, bytes_.size() - sent, MSG_NOSIGNAL);
          if (n <= 0) return;
          sent += std::size_t(n);
        }
      }
    });
  }
  ~RawLoopback() {
    // The flag alone cannot wake a send that waits for room, so the reading end is shut down as
    // well. The descriptors are closed after the join, so the thread cannot use a closed one.
    stop_ = true;
    if (reader_ >= 0) ::shutdown(reader_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    if (writer_ >= 0) ::close(writer_);
    if (reader_ >= 0) ::close(reader_);
  }
  bool ready() const { return writer_ >= 0; }
  bool read(uint8_t* into, std::size_t count) {
    std::size_t got = 0;
    // One recv may return less than was asked for, so it repeats until the count is reached. An
    // error or a closed peer gives false.
    while (got < count) {
      const ssize_t n = ::recv(reader_, into + got, count - got, 0);
      if (n <= 0) return false;
      got += std::size_t(n);
    }
    return true;
  }

 private:
  std::vector<uint8_t> bytes_;
  int reader_ = -1;
  int writer_ = -1;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

void BM_RawSocketRead(benchmark::State& state) {
  const auto count = std::size_t(state.range(0)) * 2;
  RawLoopback loopback(count);
  if (!loopback.ready()) {
    state.SkipWithError("no loopback connection");
    return;
  }
  std::vector<uint8_t> values(count);
  for (auto _ : state) {
    if (!loopback.read(values.data(), count)) {
      state.SkipWithError("read failed");
      break;
    }
    benchmark::DoNotOptimize(values.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations() * count));
}
// The arguments are sample counts, doubled to bytes in the benchmark: 20,000,000 and 2,000,000
// bytes, the same as the block and stream reads.
BENCHMARK(BM_RawSocketRead)->Arg(kBlockSamples)->Arg(kStreamSamples)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
