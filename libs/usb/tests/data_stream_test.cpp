// SPDX-License-Identifier: GPL-3.0-or-later
// Data streams: the buffer ring, its events, overruns, short reads and stops.
#include <algorithm>

#include "sim_fixture.h"

namespace {

constexpr uint32_t kFilled = KORVEX_USB_DEVICE_EVENT_STREAM_BUFFER_FILLED;
constexpr uint32_t kEnded = KORVEX_USB_DEVICE_EVENT_STREAM_ENDED;
constexpr uint32_t kStarted = KORVEX_USB_DEVICE_EVENT_STREAM_STARTED;
constexpr uint32_t kStopped = KORVEX_USB_DEVICE_EVENT_STREAM_STOPPED;
constexpr uint8_t kStreamEndpoint = 0x86;         // 512-byte packets, 2,097,152-byte transfers
constexpr uint8_t kSmallTransferEndpoint = 0x82;  // 512-byte packets, 4096-byte transfers

class DataStream : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    handle = plugAndOpen(simDevice(kPath));
    ASSERT_NE(handle, nullptr);
  }

  // Events up to and including the first one that ends the stream.
  std::vector<uint32_t> eventsUntil(uint32_t last) { return eventsUntil(events, last); }

  static std::vector<uint32_t> eventsUntil(Recorder<uint32_t>& recorder, uint32_t last) {
    for (size_t n = 1; n < 1000; ++n) {
      const auto seen = recorder.waitFor(n);
      if (seen.size() < n || seen.back() == last) return seen;
    }
    return recorder.values();
  }

  void expectNextBuffer(uint64_t size, uint64_t offset) { expectNextBuffer(handle, size, offset); }

  // Locks the next buffer, checks that it continues the endpoint's pattern at
  // offset, and unlocks it.
  static void expectNextBuffer(korvex_usb_handle handle, uint64_t size, uint64_t offset) {
    void* data = nullptr;
    uint64_t length = 0;
    ASSERT_EQ(korvex_usb_data_stream_buffer_lock(handle, &data, &length), 0);
    ASSERT_EQ(length, size);
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (uint64_t i = 0; i < size; ++i) ASSERT_EQ(bytes[i], (offset + i) % 251) << "byte " << i << " at " << offset;
    ASSERT_EQ(korvex_usb_data_stream_buffer_unlock(handle), 0);
  }

  korvex_usb_handle handle = nullptr;
};

TEST_F(DataStream, FillsBuffersInOrderAndHandsThemOut) {
  // Two reads stay queued ahead of the filled buffers: six leave room for them.
  korvex_usb_sim_endpoint_pattern(kPath, kStreamEndpoint, 3 * 4096);
  ASSERT_EQ(korvex_usb_data_stream_start(handle, kStreamEndpoint, 4096, 6), 0);
  EXPECT_EQ(korvex_usb_data_stream_start(handle, kStreamEndpoint, 4096, 6), -8);
  EXPECT_EQ(events.waitFor(4), (std::vector<uint32_t>{kStarted, kFilled, kFilled, kFilled}));
  void* data = nullptr;
  uint64_t length = 0;
  ASSERT_EQ(korvex_usb_data_stream_buffer_lock(handle, &data, &length), 0);
  EXPECT_EQ(korvex_usb_data_stream_buffer_lock(handle, &data, &length), 1);  // one at a time
  ASSERT_EQ(korvex_usb_data_stream_buffer_unlock(handle), 0);
  EXPECT_EQ(korvex_usb_data_stream_buffer_unlock(handle), -1);
  expectNextBuffer(4096, 4096);
  expectNextBuffer(4096, 8192);
  EXPECT_EQ(korvex_usb_data_stream_buffer_lock(handle, &data, &length), 1);  // the fourth is not full
  EXPECT_EQ(deliveredEvents(handle).size(), 4u);
  ASSERT_EQ(korvex_usb_data_stream_stop(handle), 0);
  EXPECT_EQ(events.waitFor(5).back(), kStopped);
  EXPECT_EQ(korvex_usb_data_stream_stop(handle), -9);
  // A second stream starts afresh.
  korvex_usb_sim_endpoint_pattern(kPath, kStreamEndpoint, 4096);
  ASSERT_EQ(korvex_usb_data_stream_start(handle, kStreamEndpoint, 4096, 3), 0);
  EXPECT_EQ(events.waitFor(7),
            (std::vector<uint32_t>{kStarted, kFilled, kFilled, kFilled, kStopped, kStarted, kFilled}));
  expectNextBuffer(4096, 3 * 4096);
}

TEST_F(DataStream, ReadsRunningPastABufferCarryOverIntoTheNext) {
  const struct {
    uint8_t endpoint;
    uint64_t bufferSize;
  } cases[] = {
      {kStreamEndpoint, 1000},          // one 1024-byte read per buffer, overrun copied
      {kStreamEndpoint, 1000000},       // reads of 1,000,448 then 999,936 bytes
      {kSmallTransferEndpoint, 10000},  // three reads per buffer: 3584, 3584, 3072
      {kSmallTransferEndpoint, 8192},   // exactly two reads per buffer
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    const std::string path = "4-" + std::to_string(i + 1);
    const uint16_t product = static_cast<uint16_t>(0x0100 + i);
    plug(simDevice(path.c_str(), product));
    Recorder<uint32_t>& seenEvents = moreEvents.emplace_back();
    korvex_usb_handle streaming = openRecording(product, seenEvents);
    ASSERT_NE(streaming, nullptr);
    korvex_usb_sim_endpoint_pattern(path.c_str(), c.endpoint, 12 * c.bufferSize);
    ASSERT_EQ(korvex_usb_data_stream_start(streaming, c.endpoint, c.bufferSize, 8), 0) << c.bufferSize;
    const auto seen = eventsUntil(seenEvents, kEnded);
    ASSERT_EQ(seen.back(), kEnded) << c.bufferSize;  // nobody unlocked: an overrun ends it
    ASSERT_GE(std::count(seen.begin(), seen.end(), kFilled), 3) << c.bufferSize;
    for (uint64_t k = 0; k < 3; ++k) expectNextBuffer(streaming, c.bufferSize, k * c.bufferSize);
    ASSERT_EQ(korvex_usb_data_stream_stop(streaming), 0);
  }
}

TEST_F(DataStream, AClientThatNeverUnlocksEndsTheStream) {
  korvex_usb_sim_endpoint_pattern(kPath, kStreamEndpoint, 100 * 4096);
  ASSERT_EQ(korvex_usb_data_stream_start(handle, kStreamEndpoint, 4096, 3), 0);
  EXPECT_EQ(eventsUntil(kEnded), (std::vector<uint32_t>{kStarted, kFilled, kFilled, kEnded}));
  // The buffers already full stay lockable; the stream stays active until stopped.
  expectNextBuffer(4096, 0);
  expectNextBuffer(4096, 4096);
  void* data = nullptr;
  uint64_t length = 0;
  EXPECT_EQ(korvex_usb_data_stream_buffer_lock(handle, &data, &length), 1);
  EXPECT_EQ(korvex_usb_data_stream_start(handle, kStreamEndpoint, 4096, 3), -8);
  EXPECT_EQ(korvex_usb_data_stream_stop(handle), 0);
}

TEST_F(DataStream, AShortReadEndsTheStreamWithoutStaleBytes) {
  korvex_usb_sim_endpoint_pattern(kPath, kStreamEndpoint, 4096);
  korvex_usb_sim_endpoint_short(kPath, kStreamEndpoint, 100);
  korvex_usb_sim_endpoint_pattern(kPath, kStreamEndpoint, 10 * 4096);
  ASSERT_EQ(korvex_usb_data_stream_start(handle, kStreamEndpoint, 4096, 4), 0);
  EXPECT_EQ(eventsUntil(kEnded), (std::vector<uint32_t>{kStarted, kFilled, kEnded}));
  expectNextBuffer(4096, 0);
  void* data = nullptr;
  uint64_t length = 0;
  EXPECT_EQ(korvex_usb_data_stream_buffer_lock(handle, &data, &length), 1);
  EXPECT_EQ(korvex_usb_data_stream_stop(handle), 0);
}

TEST_F(DataStream, AShortReadInsideABufferEndsItToo) {
  // 10000-byte buffers take three reads; the second comes up short.
  korvex_usb_sim_endpoint_pattern(kPath, kSmallTransferEndpoint, 3584);
  korvex_usb_sim_endpoint_short(kPath, kSmallTransferEndpoint, 3000);
  korvex_usb_sim_endpoint_pattern(kPath, kSmallTransferEndpoint, 100000);
  ASSERT_EQ(korvex_usb_data_stream_start(handle, kSmallTransferEndpoint, 10000, 4), 0);
  EXPECT_EQ(eventsUntil(kEnded), (std::vector<uint32_t>{kStarted, kEnded}));
  void* data = nullptr;
  uint64_t length = 0;
  EXPECT_EQ(korvex_usb_data_stream_buffer_lock(handle, &data, &length), 1);
  EXPECT_EQ(korvex_usb_data_stream_stop(handle), 0);
}

TEST_F(DataStream, AStallEndsTheStream) {
  korvex_usb_sim_endpoint_pattern(kPath, kStreamEndpoint, 4096);
  korvex_usb_sim_endpoint_stall(kPath, kStreamEndpoint);
  ASSERT_EQ(korvex_usb_data_stream_start(handle, kStreamEndpoint, 4096, 4), 0);
  EXPECT_EQ(eventsUntil(kEnded), (std::vector<uint32_t>{kStarted, kFilled, kEnded}));
  expectNextBuffer(4096, 0);
  EXPECT_EQ(korvex_usb_data_stream_stop(handle), 0);
}

TEST_F(DataStream, StopRightAfterStart) {
  ASSERT_EQ(korvex_usb_data_stream_start(handle, kStreamEndpoint, 4096, 2), 0);
  ASSERT_EQ(korvex_usb_data_stream_stop(handle), 0);
  EXPECT_EQ(deliveredEvents(handle), (std::vector<uint32_t>{kStarted, kStopped}));
}

TEST_F(DataStream, UnpluggingWhileStreamingPostsNoStop) {
  korvex_usb_sim_endpoint_pattern(kPath, kStreamEndpoint, 4096);
  ASSERT_EQ(korvex_usb_data_stream_start(handle, kStreamEndpoint, 4096, 4), 0);
  EXPECT_EQ(events.waitFor(2), (std::vector<uint32_t>{kStarted, kFilled}));
  ASSERT_EQ(korvex_usb_sim_unplug(kPath), 0);
  // The end event comes only when the reader was re-queueing just as the device left.
  const auto seen = eventsUntil(256);
  ASSERT_EQ(seen.back(), 256u);
  void* data = nullptr;
  uint64_t length = 0;
  EXPECT_EQ(korvex_usb_data_stream_buffer_lock(handle, &data, &length), -12);
  EXPECT_EQ(korvex_usb_data_stream_stop(handle), -12);
  close(handle);  // stops and frees the stream; no event comes after it
  auto all = events.values();
  std::erase(all, kEnded);
  // More buffers may fill before the unplug lands; no stop event in any case.
  ASSERT_GE(all.size(), 3u);
  EXPECT_EQ(all.front(), kStarted);
  EXPECT_EQ(all.back(), 256u);
  for (size_t i = 1; i + 1 < all.size(); ++i) EXPECT_EQ(all[i], kFilled) << i;
}

TEST_F(DataStream, ClosingAStreamingDeviceStopsIt) {
  ASSERT_EQ(korvex_usb_data_stream_start(handle, kStreamEndpoint, 4096, 2), 0);
  close(handle);
  EXPECT_EQ(korvex_usb_sim_transfer_count(kPath, kStreamEndpoint), 2u);
}

TEST_F(DataStream, RefusedStarts) {
  EXPECT_EQ(korvex_usb_data_stream_start(handle, 0x87, 4096, 2), -10);
  EXPECT_EQ(korvex_usb_data_stream_start(handle, kStreamEndpoint, UINT64_MAX / 2, 4), -4);
  EXPECT_EQ(korvex_usb_data_stream_start(handle, kStreamEndpoint, 1ull << 40, 1ull << 40), -4);
  EXPECT_TRUE(deliveredEvents(handle).empty());
}

TEST_F(DataStream, BuffersSmallerThanOnePacketAreRefused) {
  // Each read is a whole packet; a smaller buffer cannot take it and its overrun.
  for (uint64_t size : {1u, 100u, 256u, 400u, 511u})
    EXPECT_EQ(korvex_usb_data_stream_start(handle, kStreamEndpoint, size, 8), -5) << size;
  EXPECT_TRUE(deliveredEvents(handle).empty());
  korvex_usb_sim_endpoint_pattern(kPath, kStreamEndpoint, 4 * 512);
  ASSERT_EQ(korvex_usb_data_stream_start(handle, kStreamEndpoint, 512, 8), 0);
  EXPECT_EQ(events.waitFor(5), (std::vector<uint32_t>{kStarted, kFilled, kFilled, kFilled, kFilled}));
  for (uint64_t offset = 0; offset < 4 * 512; offset += 512) expectNextBuffer(512, offset);
}

}  // namespace
