#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "hardware/buffer_pool.h"
#include "hardware/hardware_root.h"
#include "hardware/settings_records.h"
#include "kxiss_test_support.h"
#include "network/kxiss_codes.h"
#include "network/oscilloscope_verify_kxiss.h"
#include "network/request_cycle.h"
#include "wire_bytes.h"

namespace korvex::hw::test {
namespace {

using nw::sim::LoopbackServer;
using nw::sim::Reply;

constexpr uint64_t k64MiB = uint64_t(64) << 20;

// A local verifier that tells which questions reached it.
class RecordingVerify : public AbstractHardwareOscilloscopeVerify {
 public:
  explicit RecordingVerify(const OscilloscopeInfo& info) : AbstractHardwareOscilloscopeVerify(info) {}
  uint64_t verifyRecordLength(uint64_t recordLength, int32_t measureMode, uint8_t,
                              const ChannelEnables&) const override {
    asked = recordLength;
    askedMode = measureMode;
    return recordLength;
  }
  double verifySampleRate(double, int32_t, uint8_t, const ChannelEnables&) const override { return 11; }
  void verifySampleRates(double* rates, uint64_t count, int32_t, int32_t, uint8_t,
                         const ChannelEnables&) const override {
    for (uint64_t i = 0; i < count; ++i) rates[i] = 12;
  }
  uint32_t verifySegmentCount(uint32_t, uint64_t, const ChannelEnables&) const override { return 13; }
  double verifyTriggerDelay(double, int32_t, double) const override { return 14; }
  double verifyTriggerTimeout(double, int32_t, double) const override { return 15; }
  bool isChannelAvailable(uint16_t, int32_t, double, uint8_t, const ChannelEnables&) const override { return true; }
  bool isChannelTriggerAvailable(uint16_t, int32_t, double, uint8_t, const ChannelEnables&,
                                 const ChannelEnables&) const override {
    return true;
  }
  double verifyTriggerTime(uint16_t, uint32_t, double, int32_t, double, int32_t, int32_t) const override { return 16; }

  mutable uint64_t asked = 0;
  mutable int32_t askedMode = -1;
};

class NetworkScopeVerify : public ::testing::Test {
 protected:
  void SetUp() override {
    korvex_nw_init();
    connection = connectTo(server);
    ASSERT_NE(connection, nullptr);
    verify.setConnection(connection);
    setRequestTimeoutOverrideForTesting(0.2);
  }
  void TearDown() override {
    setRequestTimeoutOverrideForTesting(0);
    connection.reset();
    korvex_nw_fini();
  }
  std::shared_ptr<RecordingVerify> withLocal() {
    auto local = std::make_shared<RecordingVerify>(info);
    verify.setLocalVerifier(local);
    return local;
  }

  LoopbackServer server;
  std::shared_ptr<Korvex::Network::Connection> connection;
  OscilloscopeInfo info;
  HardwareOscilloscopeVerifyKXISS verify{info};
};

TEST_F(NetworkScopeVerify, IdentifiesItselfAsTheNetworkKindAtVersionFive) {
  EXPECT_EQ(verify.getKind(), 0x100Au);
  EXPECT_EQ(verify.getVersion(), 5u);
  EXPECT_EQ(verify.getDataSize(), 0u);
}

TEST_F(NetworkScopeVerify, BlockRecordsAreCutToTheTransferCapBeforeTheLocalVerifier) {
  const auto local = withLocal();
  struct Case {
    uint64_t asked;
    uint8_t resolution;
    ChannelEnables enables;
    uint64_t reachingLocal;
  };
  const Case cases[] = {
      {20000000, 12, {true, true, true, true}, 12500000},
      {200000000, 8, {false, false}, 100000000},  // no enabled channel counts as one
      {200000000, 8, {}, 100000000},
      {1000, 16, {true, true}, 1000},
      {25000000, 16, {true, true}, 25000000},  // exactly at the cap
      {UINT64_MAX, 14, {true}, 50000000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(verify.verifyRecordLength(c.asked, kMeasureModeBlock, c.resolution, c.enables), c.reachingLocal)
        << c.asked;
    EXPECT_EQ(local->askedMode, kMeasureModeBlock);
  }
  EXPECT_TRUE(server.requests(0).empty());
}

TEST_F(NetworkScopeVerify, StreamRecordsAreLimitedToHalfTheBudgetWithoutARequest) {
  struct Case {
    uint64_t asked;
    uint8_t resolution;
    uint64_t expected;
  };
  const Case cases[] = {
      {UINT64_MAX, 8, 33554432}, {UINT64_MAX, 16, 16777216}, {UINT64_MAX, 1, 33554432},
      {UINT64_MAX, 9, 16777216}, {1000, 16, 1000},
  };
  for (const auto& c : cases) EXPECT_EQ(streamRecordLengthLimit(c.asked, c.resolution, k64MiB), c.expected);
  const uint64_t limit = streamRecordLengthLimit(UINT64_MAX, 8, memoryBudget());
  EXPECT_EQ(verify.verifyRecordLength(UINT64_MAX, kMeasureModeStream, 8, {true}), limit);
  withLocal();
  EXPECT_EQ(verify.verifyRecordLength(UINT64_MAX, kMeasureModeStream, 8, {true}), limit);
  EXPECT_EQ(verify.verifyRecordLength(1000, kMeasureModeNone, 8, {true}), 0u);
  EXPECT_TRUE(server.requests(0).empty());
}

TEST_F(NetworkScopeVerify, WithALocalVerifierNothingIsAsked) {
  withLocal();
  const ChannelEnables on{true};
  double rates[2] = {1, 2};
  EXPECT_EQ(verify.verifySampleRate(1e6, kMeasureModeBlock, 8, on), 11);
  verify.verifySampleRates(rates, 2, kMeasureModeBlock, 0, 8, on);
  EXPECT_EQ(rates[1], 12);
  EXPECT_EQ(verify.verifySegmentCount(1, 100, on), 13u);
  EXPECT_EQ(verify.verifyTriggerDelay(0, kMeasureModeBlock, 1e6), 14);
  EXPECT_EQ(verify.verifyTriggerTimeout(0, kMeasureModeBlock, 1e6), 15);
  EXPECT_TRUE(verify.isChannelAvailable(0, kMeasureModeBlock, 1e6, 8, on));
  EXPECT_TRUE(verify.isChannelTriggerAvailable(0, kMeasureModeBlock, 1e6, 8, on, on));
  EXPECT_EQ(verify.verifyTriggerTime(0, 0, 1, kMeasureModeBlock, 1e6, 0, 0), 16);
  EXPECT_TRUE(server.requests(0).empty());
}

// Each question without a local verifier: the exact request, then the
// answer of a well-sized reply, of a reply of another size and of an error.
TEST_F(NetworkScopeVerify, WithoutALocalVerifierEachQuestionIsOneRequest) {
  struct Case {
    const char* what;
    uint32_t command;
    std::vector<uint8_t> payload;
    std::vector<uint8_t> reply;
    std::function<double()> call;
    double answer;
  };
  const ChannelEnables enables{true, false, true};
  const Case cases[] = {
      {"record length", KXISSScpVerifyRecordLength, WireBytes().u64(5000).u8(1).u8(12).bits({true, false, true}),
       WireBytes().u64(4096), [&] { return double(verify.verifyRecordLength(5000, kMeasureModeBlock, 12, enables)); },
       4096},
      {"sample rate", KXISSScpVerifySampleRate, WireBytes().f64(3e6).u8(255).u8(8).bits({true, false, true}),
       WireBytes().f64(2.5e6), [&] { return verify.verifySampleRate(3e6, kMeasureModeNone, 8, enables); }, 2.5e6},
      {"segment count", KXISSScpVerifySegmentCount, WireBytes().u32(7).u64(1000).bits({true, false, true}).u8(1),
       WireBytes().u32(6), [&] { return double(verify.verifySegmentCount(7, 1000, enables)); }, 6},
      {"trigger delay", KXISSScpVerifyTriggerDelay, WireBytes().f64(0.25).u8(1).f64(1e6), WireBytes().f64(0.5),
       [&] { return verify.verifyTriggerDelay(0.25, kMeasureModeBlock, 1e6); }, 0.5},
      {"trigger timeout", KXISSScpVerifyTriggerTimeout, WireBytes().f64(-1).u8(255).f64(1e6), WireBytes().f64(-1),
       [&] { return verify.verifyTriggerTimeout(-1, kMeasureModeNone, 1e6); }, -1},
      {"channel available", KXISSScpIsChannelAvailable,
       WireBytes().u16(2).u8(0).f64(1e6).u8(14).bits({true, false, true}), WireBytes().u8(1),
       [&] { return double(verify.isChannelAvailable(2, kMeasureModeStream, 1e6, 14, enables)); }, 1},
      {"channel trigger available", KXISSScpIsChannelTriggerAvailable,
       WireBytes().u16(1).u8(255).f64(2e6).u8(8).bits({true, false, true}).bits({false, true}), WireBytes().u8(1),
       [&] {
         return double(verify.isChannelTriggerAvailable(1, kMeasureModeNone, 2e6, 8, enables, {false, true}));
       },
       1},
      {"trigger time", KXISSScpVerifyTriggerTime, WireBytes().u16(3).u32(1).f64(0.001).u8(255).f64(1e6).u8(255).u8(255),
       WireBytes().f64(0.002),
       [&] {
         return verify.verifyTriggerTime(3, 1, 0.001, kMeasureModeNone, 1e6, kTriggerKindNone, kTriggerConditionNone);
       },
       0.002},
  };
  std::size_t sent = 0;
  for (const auto& c : cases) {
    std::vector<uint8_t> longer = c.reply;
    longer.push_back(0);
    const std::vector<uint8_t> shorter(c.reply.begin(), c.reply.end() - 1);
    const Reply replies[] = {Reply::data(c.reply), Reply::data(longer), Reply::data(shorter), Reply::error(5),
                             Reply::none()};
    for (std::size_t i = 0; i < std::size(replies); ++i) {
      server.on(c.command, replies[i]);
      EXPECT_EQ(c.call(), i == 0 ? c.answer : 0.0) << c.what << " reply " << i;
      ASSERT_TRUE(server.waitForRequests(0, ++sent, std::chrono::seconds(5)));
      const auto request = server.requests(0).back();
      EXPECT_EQ(request.command, c.command) << c.what;
      EXPECT_EQ(request.payload, c.payload) << c.what;
    }
  }
}

TEST_F(NetworkScopeVerify, SampleRatesTakeWhatTheServerReturnsAndFailureZeroesAll) {
  struct Case {
    const char* what;
    Reply reply;
    std::vector<double> after;
  };
  const Case cases[] = {
      {"all", Reply::data(WireBytes().u32(3).f64(10).f64(20).f64(30)), {10, 20, 30}},
      {"fewer", Reply::data(WireBytes().u32(1).f64(10)), {10, 2, 3}},
      {"more", Reply::data(WireBytes().u32(4).f64(10).f64(20).f64(30).f64(40)), {10, 20, 30}},
      {"count beyond the payload", Reply::data(WireBytes().u32(3).f64(10)), {0, 0, 0}},
      {"error", Reply::error(5), {0, 0, 0}},
      {"no reply", Reply::none(), {0, 0, 0}},
  };
  for (const auto& c : cases) {
    server.on(KXISSScpVerifySampleRates, c.reply);
    std::vector<double> rates{1, 2, 3};
    verify.verifySampleRates(rates.data(), 3, kMeasureModeBlock, kAutoResolutionNone, 8, {true});
    EXPECT_EQ(rates, c.after) << c.what;
  }
  const std::vector<uint8_t> expected = WireBytes().u32(3).f64(1).f64(2).f64(3).u8(1).u8(255).u8(8).bits({true});
  EXPECT_EQ(server.requests(0).front().payload, expected);
}

TEST(NetworkScopeVerifyUnconnected, AnswersZeroWithoutAConnection) {
  OscilloscopeInfo info;
  HardwareOscilloscopeVerifyKXISS verify(info);
  double rates[2] = {1, 2};
  verify.verifySampleRates(rates, 2, kMeasureModeBlock, 0, 8, {true});
  EXPECT_EQ(rates[0], 0);
  EXPECT_EQ(rates[1], 0);
  EXPECT_EQ(verify.verifySampleRate(1e6, kMeasureModeBlock, 8, {true}), 0);
  EXPECT_FALSE(verify.isChannelAvailable(0, kMeasureModeBlock, 1e6, 8, {true}));
  verify.verifySampleRates(nullptr, 2, kMeasureModeBlock, 0, 8, {true});
}

}  // namespace
}  // namespace korvex::hw::test
