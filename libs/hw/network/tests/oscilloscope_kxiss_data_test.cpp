#include <gtest/gtest.h>

#include <array>
#include <numeric>

#include "network_scope_fixture.h"

namespace korvex::hw::test {
namespace {

using nw::sim::Reply;

constexpr uint32_t kU16Flag = 1u << 5;  // 16-bit unsigned samples
constexpr uint32_t kU8Flag = 1u << 4;

// Data ready: valid pre-samples, then per channel its raw type flag, minimum,
// zero, maximum and range-maximum flag.
std::vector<uint8_t> dataReady(uint64_t preSamples, std::vector<uint32_t> flags) {
  WireBytes w;
  w.block(WireBytes().u64(preSamples));
  for (std::size_t i = 0; i < flags.size(); ++i)
    w.block(WireBytes().u32(flags[i]).u64(10 + i).u64(2048).u64(4095).u8(i == 1 ? 1 : 0));
  return w;
}

std::vector<uint8_t> samples(uint16_t first, std::size_t n) {
  WireBytes w;
  for (std::size_t i = 0; i < n; ++i) w.u16(uint16_t(first + i));
  return w;
}

// Sample count, record count, two ignored bytes, then each record.
std::vector<uint8_t> records(uint32_t sampleCount, const std::vector<std::vector<uint8_t>>& data) {
  WireBytes w;
  w.u32(sampleCount).u16(uint16_t(data.size())).u16(0);
  for (const auto& d : data) w.u32(0).block(d);
  return w;
}

class NetworkScopeData : public NetworkScopeTest {
 protected:
  void startIn(int32_t mode, bool secondChannel = true, uint64_t recordLength = 4) {
    server.on(KXISSScpStart, Reply::empty());
    auto s = settings();
    s.measureMode = mode;
    s.recordLength = recordLength;
    s.channels[1].enabled = secondChannel;
    ASSERT_TRUE(scope->start(s, false));
  }
  // Reads into two buffers that carry guard words behind `length` samples.
  uint32_t read(uint64_t start, uint32_t length, bool first = true, bool second = true) {
    for (auto& b : buffers) b.fill(0xEEEE);
    void* pointers[2] = {first ? buffers[0].data() : nullptr, second ? buffers[1].data() : nullptr};
    return scope->getData(pointers, 2, start, length);
  }
  std::vector<uint16_t> got(std::size_t channel, std::size_t n) {
    return {buffers[channel].begin(), buffers[channel].begin() + std::ptrdiff_t(n)};
  }
  static std::vector<uint16_t> run(uint16_t first, std::size_t n) {
    std::vector<uint16_t> v(n);
    std::iota(v.begin(), v.end(), first);
    return v;
  }

  std::array<std::array<uint16_t, 16>, 2> buffers{};
};

TEST_F(NetworkScopeData, ABlockMeasurementIsAnnouncedAndReadOnRequest) {
  startIn(kMeasureModeBlock);
  notifyAndSettle(KXISSScpDataReady, dataReady(3, {kU16Flag, kU8Flag}));
  EXPECT_EQ(count(Event::DataReady), 1u);
  EXPECT_EQ(scope->getValidPreSampleCount(), 3u);
  EXPECT_EQ(scope->getDataRawType(0), DataRawType::UInt16);
  EXPECT_EQ(scope->getDataRawType(1), DataRawType::UInt8);
  EXPECT_EQ(scope->getDataRawValueMin(1), 11);
  EXPECT_EQ(scope->getDataRawValueZero(0), 2048);
  EXPECT_EQ(scope->getDataRawValueMax(0), 4095);
  EXPECT_FALSE(scope->isRangeMaxReachable(0));
  EXPECT_TRUE(scope->isRangeMaxReachable(1));
  EXPECT_EQ(scope->getMeasuredSegmentCount(), 1u);

  server.on(KXISSScpGetData, Reply::data(records(4, {samples(100, 4), WireBytes().u8(1).u8(2).u8(3).u8(4)})));
  EXPECT_EQ(read(2, 4), 4u);
  EXPECT_EQ(sent().back().payload, std::vector<uint8_t>(WireBytes().u32(2).u32(4).u16(2).bits({true, true})));
  EXPECT_EQ(got(0, 5), (std::vector<uint16_t>{100, 101, 102, 103, 0xEEEE}));
  EXPECT_EQ(got(1, 3), (std::vector<uint16_t>{0x0201, 0x0403, 0xEEEE}));
}

TEST_F(NetworkScopeData, BlockReadsNeverDeliverMoreThanAskedOrHeld) {
  startIn(kMeasureModeBlock);
  notifyAndSettle(KXISSScpDataReady, dataReady(0, {kU16Flag, kU16Flag}));
  struct Case {
    const char* what;
    Reply reply;
    bool first, second;
    uint32_t result;
    std::size_t copied;  // samples written into the first buffer
  };
  const Case cases[] = {
      // The server's count beyond what was asked once overran the buffers.
      {"more samples than asked", Reply::data(records(8, {samples(1, 8), samples(1, 8)})), true, true, 4, 4},
      {"a record shorter than the count", Reply::data(records(4, {samples(1, 2), samples(1, 4)})), true, true, 2, 2},
      {"no buffers", Reply::data(records(4, {})), false, false, 4, 0},
      {"fewer samples than asked", Reply::data(records(3, {samples(1, 3), samples(1, 3)})), true, true, 3, 3},
      {"a record beyond the channels", Reply::data(records(4, {samples(1, 4), samples(1, 4), samples(1, 4)})), true,
       true, 4, 4},
      {"error reply", Reply::error(2), true, true, 0, 0},
      {"cut short", Reply::data({4, 0, 0, 0, 2}), true, true, 0, 0},
      {"a record cut inside its samples", Reply::data([] {
         auto r = records(4, {samples(1, 4), samples(1, 4)});
         r.resize(r.size() - 3);
         return r;
       }()),
       true, true, 0, 4},
      {"a record missing", Reply::data(WireBytes().u32(4).u16(2).u16(0).u32(0).block(samples(1, 4))), true, true, 0, 4},
      {"an odd byte in a record", Reply::data(records(4, {WireBytes().raw(samples(1, 3)).u8(9), samples(1, 4)})), true,
       true, 3, 3},
      {"bytes after the records", Reply::data(WireBytes().raw(records(4, {samples(1, 4), samples(1, 4)})).u32(7)), true,
       true, 4, 4},
  };
  for (const auto& c : cases) {
    server.on(KXISSScpGetData, c.reply);
    EXPECT_EQ(read(0, 4, c.first, c.second), c.result) << c.what;
    EXPECT_EQ(got(0, c.copied), run(1, c.copied)) << c.what;
    EXPECT_EQ(buffers[0][c.copied], 0xEEEE) << c.what;
    EXPECT_EQ(buffers[1][4], 0xEEEE) << c.what;
  }
  EXPECT_EQ(sent()[sent().size() - 9].payload,
            std::vector<uint8_t>(WireBytes().u32(0).u32(4).u16(2).bits({false, false})));
}

TEST_F(NetworkScopeData, StreamedRecordsWaitInRingsUntilRead) {
  startIn(kMeasureModeStream);
  EXPECT_EQ(scope->channelEnables(), (std::vector<bool>{true, true}));
  EXPECT_EQ(read(0, 4), 0u);  // no rings yet
  notifyAndSettle(KXISSScpDataReady, dataReady(0, {kU16Flag, kU16Flag}));
  EXPECT_EQ(count(Event::DataReady), 0u);
  EXPECT_EQ(scope->getMeasuredSegmentCount(), 0u);
  EXPECT_EQ(read(0, 4), 0u);  // nothing streamed yet

  // Six samples per channel: one block full, two samples into the next.
  notifyAndSettle(KXISSScpStreamData, records(6, {samples(0, 6), samples(100, 6)}));
  EXPECT_EQ(count(Event::DataReady), 1u);
  EXPECT_EQ(read(0, 4), 4u);
  EXPECT_EQ(got(0, 5), (std::vector<uint16_t>{0, 1, 2, 3, 0xEEEE}));
  EXPECT_EQ(got(1, 4), run(100, 4));
  EXPECT_EQ(read(0, 4), 0u);

  // The second channel runs behind; the first channel's block is read once
  // the second is there.
  notifyAndSettle(KXISSScpStreamData, records(2, {samples(6, 2)}));
  EXPECT_EQ(count(Event::DataReady), 1u);
  EXPECT_EQ(read(0, 4), 0u);
  notifyAndSettle(KXISSScpStreamData, records(2, {{}, samples(106, 2)}));
  EXPECT_EQ(count(Event::DataReady), 2u);
  EXPECT_EQ(read(0, 4), 4u);
  EXPECT_EQ(got(0, 4), run(4, 4));
  EXPECT_EQ(got(1, 4), run(104, 4));

  // From a later position, the rest of the record.
  notifyAndSettle(KXISSScpStreamData, records(4, {samples(8, 4), samples(108, 4)}));
  EXPECT_EQ(read(1, 4), 3u);
  EXPECT_EQ(got(0, 4), (std::vector<uint16_t>{9, 10, 11, 0xEEEE}));
  EXPECT_EQ(count(Event::DataOverflow), 0u);
}

TEST_F(NetworkScopeData, StreamRecordsOfChannelsWithoutRingsAreSkipped) {
  startIn(kMeasureModeStream, false);
  // A type flag that is no single type bit gives no type, and no ring.
  notifyAndSettle(KXISSScpDataReady, dataReady(0, {3, kU16Flag}));
  EXPECT_EQ(scope->getDataRawType(0), DataRawType{0});
  notifyAndSettle(KXISSScpStreamData, records(4, {samples(0, 4), samples(0, 4), samples(0, 4)}));
  EXPECT_EQ(count(Event::DataReady), 0u);
  EXPECT_EQ(read(0, 4), 0u);

  startIn(kMeasureModeStream, false);
  notifyAndSettle(KXISSScpDataReady, dataReady(0, {kU16Flag, kU16Flag}));
  // A second data ready in the same run makes no new rings.
  notifyAndSettle(KXISSScpStreamData, records(2, {samples(0, 2)}));
  notifyAndSettle(KXISSScpDataReady, dataReady(0, {kU16Flag, kU16Flag}));
  notifyAndSettle(KXISSScpStreamData, records(2, {samples(2, 2), samples(50, 2)}));
  EXPECT_EQ(count(Event::DataReady), 1u);
  EXPECT_EQ(read(0, 4, true, true), 4u);
  EXPECT_EQ(got(0, 4), run(0, 4));
  EXPECT_EQ(got(1, 1), std::vector<uint16_t>{0xEEEE});
}

TEST_F(NetworkScopeData, OverflowIsReportedOncePerFullStart) {
  startIn(kMeasureModeStream, false, 1);
  notifyAndSettle(KXISSScpDataReady, dataReady(0, {kU16Flag, kU16Flag}));
  server.notify(0, KXISSScpDataOverflow, {});
  notifyAndSettle(KXISSScpDataOverflow, {});
  EXPECT_EQ(count(Event::DataOverflow), 1u);
  // Stream data is dropped while the overflow stands.
  notifyAndSettle(KXISSScpStreamData, records(1, {samples(0, 1)}));
  EXPECT_EQ(count(Event::DataReady), 0u);

  // A full start clears it; 50 unread blocks then run the ring full.
  startIn(kMeasureModeStream, false, 1);
  notifyAndSettle(KXISSScpDataReady, dataReady(0, {kU16Flag, kU16Flag}));
  notifyAndSettle(KXISSScpStreamData, records(52, {samples(0, 52)}));
  EXPECT_EQ(count(Event::DataReady), 50u);
  EXPECT_EQ(count(Event::DataOverflow), 2u);
  notifyAndSettle(KXISSScpStreamData, records(1, {samples(0, 1)}));
  EXPECT_EQ(count(Event::DataOverflow), 2u);
  EXPECT_EQ(read(0, 1), 1u);
  EXPECT_EQ(got(0, 1), std::vector<uint16_t>{0});
}

TEST_F(NetworkScopeData, AStartWithTheFlagKeepsTheRunOfTheFullStart) {
  startIn(kMeasureModeStream, false);
  notifyAndSettle(KXISSScpDataReady, dataReady(0, {kU16Flag, kU16Flag}));
  notifyAndSettle(KXISSScpStreamData, records(4, {samples(0, 4)}));
  server.on(KXISSScpStartEx, Reply::empty());
  auto s = settings();
  s.measureMode = kMeasureModeBlock;
  s.channels[1].enabled = true;
  ASSERT_TRUE(scope->start(s, true));
  EXPECT_EQ(sent().back().command, KXISSScpStartEx);
  EXPECT_EQ(scope->channelEnables(), (std::vector<bool>{true, false}));
  EXPECT_EQ(read(0, 4), 4u);
  EXPECT_EQ(got(0, 4), run(0, 4));
}

TEST_F(NetworkScopeData, ProbeTestResultsAreStoredPerChannel) {
  notifyAndSettle(KXISSScpProbelinkResult, WireBytes().u32(3).u8(2).u8(3).u8(1));
  EXPECT_EQ(count(Event::DataReady), 1u);
  ASSERT_NE(scope->getProbelinkData(), nullptr);
  EXPECT_EQ(*scope->getProbelinkData(), (std::vector<uint8_t>{2, 0}));
}

TEST_F(NetworkScopeData, NotificationsTooShortChangeNothing) {
  startIn(kMeasureModeBlock);
  notifyAndSettle(KXISSScpDataReady, dataReady(3, {kU16Flag, kU16Flag}));
  notifyAndSettle(KXISSScpTriggered, WireBytes()
                                         .block(WireBytes().u8(1).u8(0))
                                         .block(WireBytes().u8(1))
                                         .block(WireBytes().u8(0))
                                         .block(WireBytes().u8(0)));
  const auto full = dataReady(9, {kU8Flag, kU8Flag});
  const std::vector<std::vector<uint8_t>> cuts = {
      {full.begin(), full.end() - 1},
      WireBytes().block(WireBytes().u32(1)),
      {},
  };
  for (const auto& cut : cuts) notifyAndSettle(KXISSScpDataReady, cut);
  notifyAndSettle(KXISSScpTriggered, WireBytes().block(WireBytes().u8(0).u8(1)).block(WireBytes().u8(0)));
  notifyAndSettle(KXISSScpProbelinkResult, WireBytes().u32(4).u8(1));
  notifyAndSettle(KXISSScpStreamData, {1, 2});
  EXPECT_EQ(count(Event::DataReady), 1u);
  EXPECT_EQ(count(Event::Triggered), 1u);
  EXPECT_EQ(scope->getValidPreSampleCount(), 3u);
  EXPECT_EQ(scope->getDataRawType(1), DataRawType::UInt16);
  EXPECT_TRUE(scope->isTimeoutTriggered());
  EXPECT_TRUE(scope->isChannelTriggered(0));
  EXPECT_EQ(*scope->getProbelinkData(), (std::vector<uint8_t>{0, 0}));
}

TEST_F(NetworkScopeData, NothingIsReadBeforeAFullStart) {
  EXPECT_EQ(read(0, 4), 0u);
  EXPECT_EQ(scope->getData(nullptr, 2, 0, 4), 0u);
  EXPECT_TRUE(sent().empty());
}

}  // namespace
}  // namespace korvex::hw::test
