#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hardware/verifiers/combined_verifier.h"
#include "kxiss_server_fixture.h"
#include "network/oscilloscope_kxiss.h"
#include "network/oscilloscope_verify_kxiss.h"
#include "network/verifier_by_kind.h"
#include "oscilloscope_description_bytes.h"

namespace korvex::hw::test {
namespace {

using nw::sim::Reply;

constexpr uint32_t kFx2Kind = 0x1002;
constexpr uint32_t kCombinedKind = 0x1000;

uint32_t versionOf(uint32_t kind) { return createVerifierByKind(kind, OscilloscopeInfo{})->getVersion(); }

std::vector<uint8_t> instrument(const std::vector<uint8_t>& verifier) {
  return WireBytes().raw(twoChannelDescription()).raw(verifier);
}

class NetworkOscilloscopeOpen : public KXISSServerFixture {
 protected:
  std::shared_ptr<AbstractHardwareOscilloscope> open(Reply info) {
    DeviceRecord record;
    record.serialNumber = 1001;
    ScriptedKXISSServer remote(std::vector<DeviceRecord>{record});
    remote.on(KXISSScpGetInfo, std::move(info));
    makeServer(remote.url());
    if (!server->connect(false)) return nullptr;
    auto scope = server->openOscilloscope(1001);
    requests = remote.requests(1);
    return scope;
  }
  std::shared_ptr<AbstractHardwareOscilloscope> open(const std::vector<uint8_t>& verifier,
                                                     const std::vector<uint8_t>* combination) {
    return open(Reply::data(scopeInfoReply(instrument(verifier), combination)));
  }

  std::vector<nw::sim::Request> requests;
};

TEST_F(NetworkOscilloscopeOpen, TheServerOpensTheInstrumentFromItsDescription) {
  const std::vector<uint8_t> noCombination;
  const auto opened = open(verifierBlock(kFx2Kind, versionOf(kFx2Kind), {}), &noCombination);
  const auto scope = std::dynamic_pointer_cast<HardwareOscilloscopeKXISS>(opened);
  ASSERT_NE(scope, nullptr);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].command, KXISSScpGetInfo);
  EXPECT_TRUE(requests[1].payload.empty());

  EXPECT_EQ(scope->getDeviceInfo().serialNumber, 12345u);
  EXPECT_EQ(scope->getDeviceInfo().name, "Handyscope QV6");
  const auto& info = scope->getInfo();
  ASSERT_EQ(info.channels.size(), 2u);
  EXPECT_EQ(info.channels[1].connectorType, 3);
  ASSERT_EQ(info.triggerInputs.size(), 1u);
  EXPECT_EQ(info.triggerInputs[0].name, "EXT 1");
  EXPECT_EQ(scope->channelEnables(), (std::vector<bool>{false, false}));
  EXPECT_TRUE(scope->memberDescriptions().empty());
  for (uint16_t ch = 0; ch < 3; ++ch) {
    EXPECT_EQ(scope->getDataRawType(ch), DataRawType{0}) << ch;
    EXPECT_EQ(scope->getDataRawValueMax(ch), 0) << ch;
    EXPECT_FALSE(scope->isRangeMaxReachable(ch)) << ch;
  }
  EXPECT_FALSE(scope->isTriggerInputTriggered(7));

  // The network verifier, over the record, with the server's local verifier.
  const auto verifier = std::dynamic_pointer_cast<HardwareOscilloscopeVerifyKXISS>(scope->getVerifier());
  ASSERT_NE(verifier, nullptr);
  ASSERT_NE(verifier->localVerifier(), nullptr);
  EXPECT_EQ(verifier->localVerifier()->getKind(), kFx2Kind);
  EXPECT_EQ(&verifier->info(), &info);
}

struct VerifierCase {
  const char* what;
  std::vector<uint8_t> verifier;
  std::optional<std::vector<uint8_t>> combination;
  bool opens;
  std::optional<uint32_t> localKind;  // none: no local verifier
  std::size_t members = 0;
};

TEST_F(NetworkOscilloscopeOpen, VerifierAndCombinationBlocks) {
  const uint32_t fx2 = versionOf(kFx2Kind);
  const uint32_t combined = versionOf(kCombinedKind);
  const auto twoMembers = WireBytes().raw(combinationMember(2, kFx2Kind, fx2)).raw(combinationMember(4, kFx2Kind, fx2));
  const auto badMember = WireBytes().raw(combinationMember(2, kFx2Kind, fx2)).raw(combinationMember(1, 0x7777, fx2));
  const std::vector<VerifierCase> cases = {
      {"unknown kind", verifierBlock(0x7777, fx2, {}), std::vector<uint8_t>{}, true, std::nullopt},
      {"other version", verifierBlock(kFx2Kind, fx2 + 1, {}), std::vector<uint8_t>{}, true, std::nullopt},
      {"wrong data length", verifierBlock(kFx2Kind, fx2, {1}), std::vector<uint8_t>{}, false, std::nullopt},
      {"no combination block", verifierBlock(kFx2Kind, fx2, {}), std::nullopt, false, std::nullopt},
      {"combined, empty combination", verifierBlock(kCombinedKind, combined, {}), std::vector<uint8_t>{}, true,
       std::nullopt},
      {"combined, two members", verifierBlock(kCombinedKind, combined, {}), twoMembers, true, kCombinedKind, 2},
      {"combined, unknown member", verifierBlock(kCombinedKind, combined, {}), badMember, true, std::nullopt, 2},
  };
  for (const auto& c : cases) {
    const auto scope = std::dynamic_pointer_cast<HardwareOscilloscopeKXISS>(
        open(c.verifier, c.combination ? &*c.combination : nullptr));
    ASSERT_EQ(scope != nullptr, c.opens) << c.what;
    if (!scope) continue;
    const auto verifier = std::dynamic_pointer_cast<HardwareOscilloscopeVerifyKXISS>(scope->getVerifier());
    ASSERT_NE(verifier, nullptr) << c.what;
    EXPECT_EQ(verifier->localVerifier() ? std::optional(verifier->localVerifier()->getKind()) : std::nullopt,
              c.localKind)
        << c.what;
    EXPECT_EQ(scope->memberDescriptions().size(), c.members) << c.what;
  }
}

TEST_F(NetworkOscilloscopeOpen, AFailedOrCutDescriptionOpensNothing) {
  const std::vector<uint8_t> noCombination;
  auto full = scopeInfoReply(instrument(verifierBlock(kFx2Kind, versionOf(kFx2Kind), {})), &noCombination);
  // Cut inside the description.
  const auto cut = std::vector<uint8_t>(full.begin(), full.begin() + std::ptrdiff_t(full.size() / 2));
  EXPECT_EQ(open(Reply::data(cut)), nullptr);
  EXPECT_EQ(open(Reply::error(9)), nullptr);
  setRequestTimeoutOverrideForTesting(0.2);
  EXPECT_EQ(open(Reply::none()), nullptr);
}

}  // namespace
}  // namespace korvex::hw::test
