// SPDX-License-Identifier: GPL-3.0-or-later
// Measuring with a network oscilloscope and driving a network generator
// through the C interface only, against the scripted server.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "api/tests/api_fixture.h"
#include "api/tests/test_values.h"
#include "hardware/verifiers/generator_verify.h"
#include "hardware/verifiers/oscilloscope_verify.h"
#include "libkorvex-hw.h"
#include "network/tests/generator_description_bytes.h"
#include "network/tests/kxiss_server_script.h"
#include "network/tests/kxiss_test_support.h"
#include "network/tests/oscilloscope_description_bytes.h"
#include "network/verifier_by_kind.h"
#include "resident_memory.h"
#include "wire.h"

namespace korvex::hw::testing {
namespace {

using nw::sim::Reply;
using nw::sim::Request;
using test::waitUntil;
using test::WireBytes;

constexpr std::size_t kInstrumentConnection = 1;  // behind the server's own
constexpr uint32_t kU16Flag = 1u << 5;

struct Events {
  std::mutex lock;
  std::vector<uint32_t> seen;
  static void record(void* data, uint32_t event, uint32_t) {
    auto* self = static_cast<Events*>(data);
    std::lock_guard guard(self->lock);
    self->seen.push_back(event);
  }
  std::size_t count(uint32_t event) {
    std::lock_guard guard(lock);
    return std::size_t(std::count(seen.begin(), seen.end(), event));
  }
};

// The sample at a position of a channel, as the server serves it.
uint16_t served(uint16_t channel, uint64_t position) { return uint16_t(channel * 1000 + position % 1000); }

std::vector<uint8_t> record(uint16_t channel, uint64_t start, uint32_t count) {
  WireBytes w;
  for (uint32_t i = 0; i < count; ++i) w.u16(served(channel, start + i));
  return w;
}

std::vector<uint8_t> records(uint32_t count, const std::vector<std::vector<uint8_t>>& data) {
  WireBytes w;
  w.u32(count).u16(uint16_t(data.size())).u16(0);
  for (const auto& d : data) w.u32(0).block(d);
  return w;
}

std::vector<uint8_t> dataReady(uint64_t validPreSamples) {
  WireBytes w;
  w.block(WireBytes().u64(validPreSamples));
  for (int i = 0; i < 2; ++i) w.block(WireBytes().u32(kU16Flag).u64(0).u64(32768).u64(65535).u8(1));
  return w;
}

class NetworkInstrumentWalk : public ApiTest {
 protected:
  // Connects a server that offers an oscilloscope (5001) and a generator (5002).
  void connect() {
    remote.on(KXISSScpGetInfo, Reply::data(test::scopeInfoReply(scopeInstrument(), &noCombination)));
    ASSERT_TRUE(korvex_hw_network_servers_add(remote.url().c_str(), kTerminated, &server));
    ASSERT_TRUE(korvex_hw_server_connect(server, false));
  }
  static std::vector<uint8_t> scopeInstrument() {
    const uint32_t fx2 = createVerifierByKind(0x1002, OscilloscopeInfo{})->getVersion();
    return WireBytes().raw(test::twoChannelDescription()).raw(test::verifierBlock(0x1002, fx2, {}));
  }
  korvex_hw_handle openScope() {
    const korvex_hw_handle item = korvex_hw_devicelist_get_item_by_serial_number(5001);
    const korvex_hw_handle scope = korvex_hw_devicelistitem_open_oscilloscope(item);
    korvex_hw_object_close(item);
    if (scope != 0) korvex_hw_object_set_event_callback(scope, &Events::record, &events);
    return scope;
  }
  void TearDown() override {
    for (const korvex_hw_handle h : {device, server})
      if (h != 0) korvex_hw_object_close(h);
    ApiTest::TearDown();
  }

  test::ScriptedKXISSServer remote{{{.serialNumber = 5001, .types = 1, .availableTypes = 1},
                                    {.serialNumber = 5002, .types = 2, .availableTypes = 2}}};
  const std::vector<uint8_t> noCombination{};
  korvex_hw_handle server = 0;
  korvex_hw_handle device = 0;
  Events events;
};

TEST_F(NetworkInstrumentWalk, ATwoChannelBlockIsMeasuredAndReadAsServed) {
  connect();
  device = openScope();
  ASSERT_NE(device, 0u);
  remote.on(KXISSScpStart, Reply::empty());
  remote.on(KXISSScpGetData, [](const Request& request) {
    uint32_t start = 0;
    uint32_t count = 0;
    std::memcpy(&start, request.payload.data(), 4);
    std::memcpy(&count, request.payload.data() + 4, 4);
    return Reply::data(records(count, {record(0, start, count), record(1, start, count)}));
  });
  korvex_hw_oscilloscope_set_measure_mode(device, KORVEX_HW_MEASURE_MODE_BLOCK);
  const uint64_t length = korvex_hw_oscilloscope_set_record_length(device, 1000);
  ASSERT_GT(length, 0u);
  korvex_hw_oscilloscope_channel_set_enabled(device, 0, true);
  korvex_hw_oscilloscope_channel_set_enabled(device, 1, true);
  ASSERT_TRUE(korvex_hw_oscilloscope_start(device));
  remote.notify(kInstrumentConnection, KXISSScpDataReady, dataReady(length));
  ASSERT_TRUE(waitUntil([&] { return korvex_hw_oscilloscope_is_data_ready(device); }));
  EXPECT_EQ(events.count(KORVEX_HW_EVENT_DATA_READY), 1u);

  std::vector<uint16_t> first(length, 0);
  std::vector<uint16_t> second(length, 0);
  void* buffers[2] = {first.data(), second.data()};
  ASSERT_EQ(korvex_hw_oscilloscope_get_data_raw(device, buffers, 2, 0, length), length);
  for (uint64_t i = 0; i < length; ++i) {
    ASSERT_EQ(first[i], served(0, i)) << i;
    ASSERT_EQ(second[i], served(1, i)) << i;
  }
  const auto requests = remote.requests(kInstrumentConnection);
  EXPECT_EQ(requests.back().command, KXISSScpGetData);
  remote.on(KXISSScpStop, Reply::empty());
  korvex_hw_oscilloscope_stop(device);
}

TEST_F(NetworkInstrumentWalk, AStreamRunDeliversBlockAfterBlockAndReportsItsOverflowOnce) {
  connect();
  device = openScope();
  ASSERT_NE(device, 0u);
  remote.on(KXISSScpStart, Reply::empty());
  remote.on(KXISSScpStop, Reply::empty());
  korvex_hw_oscilloscope_set_measure_mode(device, KORVEX_HW_MEASURE_MODE_STREAM);
  const uint64_t length = korvex_hw_oscilloscope_set_record_length(device, 100);
  ASSERT_GT(length, 0u);
  korvex_hw_oscilloscope_channel_set_enabled(device, 0, true);
  korvex_hw_oscilloscope_channel_set_enabled(device, 1, false);
  ASSERT_TRUE(korvex_hw_oscilloscope_start(device));
  remote.notify(kInstrumentConnection, KXISSScpDataReady, dataReady(0));

  std::vector<uint16_t> samples(length, 0);
  void* buffers[2] = {samples.data(), nullptr};
  const auto n = uint32_t(length);
  for (uint64_t block = 0; block < 3; ++block) {
    // Each block arrives in two notifications.
    remote.notify(kInstrumentConnection, KXISSScpStreamData,
                  records(n / 2, {record(0, block * n, n / 2), record(1, 0, n / 2)}));
    remote.notify(kInstrumentConnection, KXISSScpStreamData,
                  records(n - n / 2, {record(0, block * n + n / 2, n - n / 2)}));
    ASSERT_TRUE(waitUntil([&] { return korvex_hw_oscilloscope_is_data_ready(device); })) << block;
    ASSERT_EQ(korvex_hw_oscilloscope_get_data_raw(device, buffers, 2, 0, length), length) << block;
    for (uint64_t i = 0; i < length; ++i) ASSERT_EQ(samples[i], served(0, block * n + i)) << block << " " << i;
  }
  remote.notify(kInstrumentConnection, KXISSScpDataOverflow, {});
  remote.notify(kInstrumentConnection, KXISSScpDataOverflow, {});
  ASSERT_TRUE(waitUntil([&] { return korvex_hw_oscilloscope_is_data_overflow(device); }));
  EXPECT_TRUE(waitUntil([&] { return events.count(KORVEX_HW_EVENT_DATA_OVERFLOW) == 1; }));
  EXPECT_EQ(events.count(KORVEX_HW_EVENT_DATA_READY), 3u);
  EXPECT_TRUE(korvex_hw_oscilloscope_stop(device));
}

TEST_F(NetworkInstrumentWalk, AProbeTestReportsItsResultsPerChannel) {
  connect();
  device = openScope();
  ASSERT_NE(device, 0u);
  remote.on(KXISSScpStartProbelink, Reply::empty());
  ASSERT_TRUE(korvex_hw_oscilloscope_has_probelink(device));
  ASSERT_TRUE(korvex_hw_oscilloscope_start_probelink(device));
  EXPECT_EQ(remote.requests(kInstrumentConnection).back().command, KXISSScpStartProbelink);
  remote.notify(kInstrumentConnection, KXISSScpProbelinkResult, WireBytes().u32(2).u8(1).u8(2));
  ASSERT_TRUE(waitUntil([&] { return korvex_hw_oscilloscope_is_probelink_completed(device); }));
  uint8_t results[2] = {};
  EXPECT_EQ(korvex_hw_oscilloscope_get_probelink_data(device, results, 2), 2u);
  EXPECT_EQ(results[0], 1);
  EXPECT_EQ(results[1], 2);
}

// Every verification answers the value asked, as an accepting server would.
Reply echoFirstValue(const Request& request) {
  return Reply::data({request.payload.begin(), request.payload.begin() + 8});
}

TEST_F(NetworkInstrumentWalk, ANetworkGeneratorIsSetUpLoadedStartedAndWatched) {
  for (const uint32_t code :
       {KXISSGenVerifyAmplitude, KXISSGenVerifyFrequency, KXISSGenVerifyOffset, KXISSGenVerifyPhase,
        KXISSGenVerifySymmetry, KXISSGenVerifyWidth, KXISSGenVerifyLeadingEdgeTime, KXISSGenVerifyTrailingEdgeTime,
        KXISSGenVerifyDataLength, KXISSGenVerifyBurstSegmentCount})
    remote.on(code, &echoFirstValue);
  for (const uint32_t code :
       {KXISSGenStart, KXISSGenStop, KXISSGenSetOutputEnable, KXISSGenSetSignalType, KXISSGenSetAmplitude,
        KXISSGenSetFrequency, KXISSGenSetOffset, KXISSGenSetPhase, KXISSGenSetSymmetry, KXISSGenSetData,
        KXISSGenSetWidth, KXISSGenSetLeadingEdgeTime, KXISSGenSetTrailingEdgeTime, KXISSGenSetOutputInvert})
    remote.on(code, Reply::empty());
  remote.on(KXISSGenGetStatus, Reply::data(WireBytes().u32(2 | 4)));
  // The server's own verifier: every question goes to it.
  remote.on(KXISSGenGetInfo,
            Reply::data(test::generatorInfoReply(test::generatorDescription({.triggerInputs = 0, .triggerOutputs = 0}),
                                                 test::verifierBlock(0x2003, 5, {}))));
  connect();
  const korvex_hw_handle item = korvex_hw_devicelist_get_item_by_serial_number(5002);
  device = korvex_hw_devicelistitem_open_generator(item);
  korvex_hw_object_close(item);
  ASSERT_NE(device, 0u);
  korvex_hw_object_set_event_callback(device, &Events::record, &events);

  // Settings reach the instrument while its output is on.
  korvex_hw_generator_set_output_enable(device, true);
  EXPECT_DOUBLE_EQ(korvex_hw_generator_set_amplitude(device, 2.0), 2.0);
  EXPECT_DOUBLE_EQ(korvex_hw_generator_set_frequency(device, 2500), 2500);
  korvex_hw_generator_set_signal_type(device, KORVEX_HW_SIGNALTYPE_ARBITRARY);
  std::vector<uint16_t> wave(1000);
  for (std::size_t i = 0; i < wave.size(); ++i) wave[i] = uint16_t(i * 60);
  korvex_hw_generator_set_data_raw(device, wave.data(), wave.size());
  EXPECT_EQ(korvex_hw_get_last_status(), KORVEX_HW_STATUS_SUCCESS);
  ASSERT_TRUE(korvex_hw_generator_start(device));

  const auto requests = remote.requests(kInstrumentConnection);
  const auto data =
      std::find_if(requests.rbegin(), requests.rend(), [](const Request& r) { return r.command == KXISSGenSetData; });
  ASSERT_NE(data, requests.rend());
  ASSERT_EQ(data->payload.size(), 2000u);
  EXPECT_EQ(std::memcmp(data->payload.data(), wave.data(), 2000), 0);
  const auto amplitude = std::find_if(requests.rbegin(), requests.rend(),
                                      [](const Request& r) { return r.command == KXISSGenSetAmplitude; });
  ASSERT_NE(amplitude, requests.rend());
  EXPECT_EQ(amplitude->payload, std::vector<uint8_t>(WireBytes().f64(2.0)));
  EXPECT_EQ(requests.back().command, KXISSGenStart);
  EXPECT_TRUE(korvex_hw_generator_is_running(device));
  EXPECT_EQ(korvex_hw_generator_get_status(device), 2u);

  remote.notify(kInstrumentConnection, KXISSDevEvent, WireBytes().u32(6).u32(0));
  remote.notify(kInstrumentConnection, KXISSGenControllableChanged, {0});
  ASSERT_TRUE(waitUntil([&] { return events.count(KORVEX_HW_EVENT_CONTROLLABLE_CHANGED) == 1; }));
  EXPECT_EQ(events.count(KORVEX_HW_EVENT_BURST_COMPLETED), 1u);
  EXPECT_FALSE(korvex_hw_generator_is_controllable(device));
}

// The serial numbers that device-added callbacks told.
struct ToldAdditions {
  std::mutex lock;
  std::vector<uint32_t> serials;
  static void record(void* data, uint32_t, uint32_t serialNumber) {
    auto* self = static_cast<ToldAdditions*>(data);
    std::lock_guard guard(self->lock);
    self->serials.push_back(serialNumber);
  }
  bool told(uint32_t serialNumber) {
    std::lock_guard guard(lock);
    return std::find(serials.begin(), serials.end(), serialNumber) != serials.end();
  }
};

// A frame header announcing a payload of the given length.
std::vector<uint8_t> announcedFrame(uint32_t command, uint32_t length) {
  const auto header = nw::encodeHeader({0, 0, command, 0, length});
  return {header.begin(), header.end()};
}

// A server on the list that is connected again and again while `running`
// holds, each time playing its part on the new connection, then dropped.
std::thread keepConnecting(nw::sim::LoopbackServer& remote, const std::atomic<bool>& running,
                           std::function<void(std::size_t connection)> play) {
  return std::thread([&remote, &running, play = std::move(play)] {
    korvex_hw_handle handle = 0;
    if (!korvex_hw_network_servers_add(remote.url().c_str(), kTerminated, &handle)) return;
    while (running) {
      const std::size_t connection = remote.connectionCount();
      if (!korvex_hw_server_connect(handle, true) ||
          !remote.waitForConnections(connection + 1, std::chrono::seconds(1))) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      play(connection);
      korvex_hw_server_disconnect(handle, true);
    }
    korvex_hw_server_remove(handle, true);
    korvex_hw_object_close(handle);
  });
}

TEST_F(NetworkInstrumentWalk, MeasurementsKeepArrivingIntactWhileHostileServersRunBeside) {
  constexpr auto kDuration = std::chrono::seconds(3);
  // However slow the machine: the soak ends after both.
  constexpr std::size_t kLeastMeasurements = 20;
  std::atomic<uint64_t> shift{0};  // each measurement is served other samples
  remote.on(KXISSScpStart, Reply::empty());
  remote.on(KXISSScpStop, Reply::empty());
  remote.on(KXISSScpGetData, [&shift](const Request& request) {
    uint32_t start = 0;
    uint32_t count = 0;
    std::memcpy(&start, request.payload.data(), 4);
    std::memcpy(&count, request.payload.data() + 4, 4);
    const uint64_t from = start + shift.load();
    return Reply::data(records(count, {record(0, from, count), record(1, from, count)}));
  });
  connect();
  device = openScope();
  ASSERT_NE(device, 0u);
  korvex_hw_oscilloscope_set_measure_mode(device, KORVEX_HW_MEASURE_MODE_BLOCK);
  const uint64_t length = korvex_hw_oscilloscope_set_record_length(device, 1000);
  ASSERT_GT(length, 0u);
  korvex_hw_oscilloscope_channel_set_enabled(device, 0, true);
  korvex_hw_oscilloscope_channel_set_enabled(device, 1, true);

  test::ScriptedKXISSServer resetting, trickling, oversized, flooding;
  nw::sim::LoopbackServer silent;  // answers nothing, so it never finishes connecting
  const std::size_t before = nw::sim::residentBytes();
  std::atomic<bool> running{true};
  std::vector<std::thread> hostiles;
  hostiles.push_back(keepConnecting(resetting, running, [&](std::size_t connection) {
    auto frame = announcedFrame(KXISSSrvDeviceAdded, 4096);
    frame.resize(frame.size() + 100, 0xAA);
    resetting.writeRaw(connection, frame);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    resetting.reset(connection);
  }));
  hostiles.push_back(
      keepConnecting(silent, running, [](std::size_t) { std::this_thread::sleep_for(std::chrono::milliseconds(50)); }));
  hostiles.push_back(keepConnecting(trickling, running, [&](std::size_t connection) {
    for (const uint8_t byte : announcedFrame(KXISSSrvDeviceAdded, 64)) {
      if (!running) break;
      trickling.writeRaw(connection, {byte});
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }));
  // Past the framing limit, or a large frame that never comes whole.
  hostiles.push_back(keepConnecting(oversized, running, [&](std::size_t connection) {
    auto frame = announcedFrame(KXISSSrvDeviceAdded, connection % 2 == 0 ? 0xFFFFFFFFu : 200u * 1024u * 1024u);
    frame.resize(frame.size() + 1024 * 1024, 0x11);
    oversized.writeRaw(connection, frame);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }));
  // A new instrument in every message, far more than a server may list.
  hostiles.push_back(keepConnecting(flooding, running, [&](std::size_t connection) {
    flooding.stream(connection, [serial = uint32_t(100000)]() mutable {
      if (serial == 120000) return std::vector<uint8_t>{};
      const auto payload = test::packDeviceRecord({.serialNumber = serial++});
      auto frame = announcedFrame(KXISSSrvDeviceAdded, uint32_t(payload.size()));
      frame.insert(frame.end(), payload.begin(), payload.end());
      return frame;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }));

  std::size_t measured = 0;
  bool intact = true;
  std::size_t peak = before;
  auto longestWait = std::chrono::steady_clock::duration::zero();
  std::vector<uint16_t> first(length, 0);
  std::vector<uint16_t> second(length, 0);
  void* buffers[2] = {first.data(), second.data()};
  const auto end = std::chrono::steady_clock::now() + kDuration;
  while (intact && (measured < kLeastMeasurements || std::chrono::steady_clock::now() < end)) {
    shift = (measured * 37) % 1000;
    const auto asked = std::chrono::steady_clock::now();
    intact = korvex_hw_oscilloscope_start(device);
    remote.notify(kInstrumentConnection, KXISSScpDataReady, dataReady(length));
    intact = intact && waitUntil([&] { return korvex_hw_oscilloscope_is_data_ready(device); });
    intact = intact && korvex_hw_oscilloscope_get_data_raw(device, buffers, 2, 0, length) == length;
    for (uint64_t i = 0; intact && i < length; ++i)
      intact = first[i] == served(0, shift + i) && second[i] == served(1, shift + i);
    if (!intact) break;
    ++measured;
    longestWait = std::max(longestWait, std::chrono::steady_clock::now() - asked);
    peak = std::max(peak, nw::sim::residentBytes());
  }
  // The library's own events still come while the hostile servers go on.
  ToldAdditions additions;
  korvex_hw_devicelist_set_callback_device_added(&ToldAdditions::record, &additions);
  remote.deviceAdded({.serialNumber = 5003});
  const bool additionTold = waitUntil([&] { return additions.told(5003); });
  running = false;
  for (auto& thread : hostiles) thread.join();
  // What the hostile servers listed leaves with them: the list keeps up. Well over a thousand
  // removals are told under the thread checker too, on a busy machine, so the bound only
  // separates seconds from the minutes a list that fell behind took.
  const bool hostileInstrumentsGone =
      waitUntil([] { return korvex_hw_devicelist_get_count() == 3; }, std::chrono::seconds(20));
  EXPECT_TRUE(intact) << "measurement " << measured;
  EXPECT_LT(longestWait, std::chrono::seconds(2));
  EXPECT_TRUE(additionTold);
  EXPECT_TRUE(hostileInstrumentsGone) << korvex_hw_devicelist_get_count() << " instruments listed";
  korvex_hw_devicelist_set_callback_device_added(nullptr, nullptr);
  RecordProperty("measurements", int(measured));
  RecordProperty("longest_ms", int(std::chrono::duration_cast<std::chrono::milliseconds>(longestWait).count()));
  EXPECT_LT(peak, before + 256u * 1024u * 1024u + nw::sim::kSanitizerQuarantineBytes);
}

}  // namespace
}  // namespace korvex::hw::testing
