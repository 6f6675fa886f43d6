#include <gtest/gtest.h>

#include <vector>

#include "hardware/hardware_root.h"
#include "hardware/verifiers/generator_verify.h"
#include "hardware/verifiers/oscilloscope_verify.h"
#include "hardware/verifiers/qv6_verifier.h"
#include "network/verifier_by_kind.h"

namespace korvex::hw::test {
namespace {

TEST(VerifierByKind, BuildsTheLocalVerifierOfEachKnownKind) {
  const OscilloscopeInfo scope;
  const GeneratorInfo generator;
  std::vector<uint32_t> kinds{0, 0x0FFF, 0x1FFF, 0x2004};
  for (uint32_t kind = 0x1000; kind <= 0x100A; ++kind) kinds.push_back(kind);
  for (uint32_t kind = 0x2000; kind <= 0x2003; ++kind) kinds.push_back(kind);
  for (const uint32_t kind : kinds) {
    const bool scopeKind = kind >= 0x1000 && kind <= 0x1009 && kind != 0x1001;
    const bool generatorKind = kind >= 0x2000 && kind <= 0x2003;
    const auto forScope = createVerifierByKind(kind, scope);
    const auto forGenerator = createVerifierByKind(kind, generator);
    EXPECT_EQ(forScope != nullptr, scopeKind) << std::hex << kind;
    EXPECT_EQ(forGenerator != nullptr, generatorKind) << std::hex << kind;
    if (forScope) {
      EXPECT_EQ(forScope->getKind(), kind);
    }
    if (forGenerator) {
      EXPECT_EQ(forGenerator->getKind(), kind);
    }
  }
  // The QV6 verifier starts at full speed; the server's data block replaces it.
  const auto qv6 = std::dynamic_pointer_cast<HardwareOscilloscopeVerifyQV6>(createVerifierByKind(0x1009, scope));
  ASSERT_NE(qv6, nullptr);
  EXPECT_EQ(qv6->state().rate8Bit1Channel, 1e9);
}

}  // namespace
}  // namespace korvex::hw::test
