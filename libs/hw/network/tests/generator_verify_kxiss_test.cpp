#include <gtest/gtest.h>

#include <functional>

#include "devicemodel/generator_modes.h"
#include "hardware/settings_records.h"
#include "kxiss_test_support.h"
#include "network/generator_verify_kxiss.h"
#include "network/kxiss_codes.h"
#include "network/request_cycle.h"
#include "network/verifier_by_kind.h"
#include "wire_bytes.h"

namespace korvex::hw::test {
namespace {

using nw::sim::LoopbackServer;
using nw::sim::Reply;

struct Question {
  const char* what;
  uint32_t command;
  std::vector<uint8_t> payload;
  std::function<double(const HardwareGeneratorVerifyKXISS&)> call;
  double fallback;
};

// Every question with arguments whose bytes differ, and none values where the
// payload carries a signal type or frequency mode.
std::vector<Question> questions() {
  using V = const HardwareGeneratorVerifyKXISS&;
  return {
      {"amplitude", KXISSGenVerifyAmplitude, WireBytes().f64(1.0).u8(255).u8(1).u32(3).f64(0.25).u8(1),
       [](V v) { return v.verifyAmplitude(1.0, kSignalTypeNone, true, 3, 0.25, true); }, 0},
      {"frequency", KXISSGenVerifyFrequency, WireBytes().f64(1e3).u8(255).u8(2).u64(64).f64(1e-3),
       [](V v) { return v.verifyFrequency(1e3, kFrequencyModeNone, 2, 64, 1e-3); }, 0},
      {"offset", KXISSGenVerifyOffset, WireBytes().f64(-0.5).u8(1).f64(2).u8(0),
       [](V v) { return v.verifyOffset(-0.5, 1, 2, false); }, 0},
      {"phase", KXISSGenVerifyPhase, WireBytes().f64(0.75).u8(0), [](V v) { return v.verifyPhase(0.75, 0); }, 0},
      {"symmetry", KXISSGenVerifySymmetry, WireBytes().f64(0.3).u8(2), [](V v) { return v.verifySymmetry(0.3, 2); },
       0.5},
      {"width", KXISSGenVerifyWidth, WireBytes().f64(2e-6).u8(6).f64(5e3),
       [](V v) { return v.verifyWidth(2e-6, 6, 5e3); }, 1e-6},
      {"leading edge", KXISSGenVerifyLeadingEdgeTime, WireBytes().f64(1e-8).u8(6).f64(1e3).f64(0.5).f64(1e-4).f64(2e-8),
       [](V v) { return v.verifyLeadingEdgeTime(1e-8, 6, 1e3, 0.5, 1e-4, 2e-8); }, 0},
      {"trailing edge", KXISSGenVerifyTrailingEdgeTime,
       WireBytes().f64(3e-8).u8(6).f64(1e3).f64(0.5).f64(1e-4).f64(4e-8),
       [](V v) { return v.verifyTrailingEdgeTime(3e-8, 6, 1e3, 0.5, 1e-4, 4e-8); }, 0},
      {"data length", KXISSGenVerifyDataLength, WireBytes().u64(1000).u8(5),
       [](V v) { return double(v.verifyDataLength(1000, 5)); }, 0},
      // The byte behind the count is 10 whatever the generator's mode.
      {"burst segment count", KXISSGenVerifyBurstSegmentCount, WireBytes().u64(4).u8(10).u8(5).u8(1).f64(2e3).u64(4096),
       [](V v) { return double(v.verifyBurstSegmentCount(4, 5, 1, 2e3, 4096)); }, 0},
  };
}

class NetworkGeneratorVerify : public ::testing::Test {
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

  LoopbackServer server;
  std::shared_ptr<Korvex::Network::Connection> connection;
  GeneratorInfo info;
  HardwareGeneratorVerifyKXISS verify{info};
};

TEST_F(NetworkGeneratorVerify, IdentifiesItselfAsTheNetworkKindAtVersionFive) {
  EXPECT_EQ(verify.getKind(), 0x2003u);
  EXPECT_EQ(verify.getVersion(), 5u);
  EXPECT_EQ(verify.getDataSize(), 0u);
}

// Each question is one exact request; only an 8-byte reply is an answer, any
// other reply or none gives the question's default.
TEST_F(NetworkGeneratorVerify, EachQuestionIsOneRequestAnsweredOnlyByEightBytes) {
  const double served = 123.25;
  const uint64_t servedCount = 77;
  std::size_t sent = 0;
  for (const auto& q : questions()) {
    const bool isCount = q.command == KXISSGenVerifyDataLength || q.command == KXISSGenVerifyBurstSegmentCount;
    const std::vector<uint8_t> answer = isCount ? WireBytes().u64(servedCount) : WireBytes().f64(served);
    const Reply replies[] = {Reply::data(answer),
                             Reply::data(WireBytes().u32(9)),
                             Reply::data(WireBytes().u64(1).u8(0)),
                             Reply::error(5),
                             Reply::empty(),
                             Reply::none()};
    for (std::size_t i = 0; i < std::size(replies); ++i) {
      server.on(q.command, replies[i]);
      const double expected = i != 0 ? q.fallback : isCount ? double(servedCount) : served;
      EXPECT_EQ(q.call(verify), expected) << q.what << " reply " << i;
      ASSERT_TRUE(server.waitForRequests(0, ++sent, std::chrono::seconds(5)));
      const auto request = server.requests(0).back();
      EXPECT_EQ(request.command, q.command) << q.what;
      EXPECT_EQ(request.payload, q.payload) << q.what;
    }
  }
}

TEST_F(NetworkGeneratorVerify, AClosedConnectionGivesTheDefaultsAtOnce) {
  server.close(0);
  ASSERT_TRUE(waitUntil(
      [&] { return verify.verifyAmplitude(1, 0, false, 0, 0, false) == 0 && verify.verifySymmetry(0.2, 0) == 0.5; }));
  const auto before = std::chrono::steady_clock::now();
  for (const auto& q : questions()) EXPECT_EQ(q.call(verify), q.fallback) << q.what;
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
}

TEST(NetworkGeneratorVerifyByKind, IsBuiltWithoutAConnectionAndSendsNothing) {
  const GeneratorInfo info;
  const auto verify = std::dynamic_pointer_cast<HardwareGeneratorVerifyKXISS>(createVerifierByKind(0x2003, info));
  ASSERT_NE(verify, nullptr);
  for (const auto& q : questions()) EXPECT_EQ(q.call(*verify), q.fallback) << q.what;
}

}  // namespace
}  // namespace korvex::hw::test
