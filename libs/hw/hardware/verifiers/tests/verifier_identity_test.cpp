// SPDX-License-Identifier: GPL-3.0-or-later
// Kind codes, interface versions and model state blocks: what a remote client
// compares before it trusts a verifier rebuilt on its side.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "hardware/verifiers/combined_verifier.h"
#include "hardware/verifiers/kx450_verifier.h"
#include "hardware/verifiers/qv3_generator_verifier.h"
#include "hardware/verifiers/qv3_verifier.h"
#include "hardware/verifiers/qv4_pd3_verifier.h"
#include "hardware/verifiers/qv5_generator_verifier.h"
#include "hardware/verifiers/qv5_verifier.h"
#include "hardware/verifiers/qv6_verifier.h"

namespace korvex::hw {
namespace {

// The three base classes share kind 0, so a kind identifies a verifier only from the combined and
// FX2 levels downwards. Oscilloscope kinds start at 0x1000 and generator kinds at 0x2000.
TEST(VerifierIdentity, KindsVersionsAndStateBlocksMatchTheModelTable) {
  // Empty records are enough, because the identity does not depend on the capabilities. They are
  // declared before the verifiers and so outlive them.
  const OscilloscopeInfo scope;
  const GeneratorInfo generator;
  struct Case {
    const char* name;
    // Holding the base type makes the calls below go through the virtual interface, as for a
    // caller that does not know the model.
    std::shared_ptr<AbstractHardwareVerify> verify;
    uint32_t kind;
    uint32_t version;
    uint32_t dataSize;
  };
  const Case cases[] = {
      {"root", std::make_shared<AbstractHardwareVerify>(), 0, 2, 0},
      {"oscilloscope", std::make_shared<AbstractHardwareOscilloscopeVerify>(scope), 0, 3, 0},
      {"generator", std::make_shared<AbstractHardwareGeneratorVerify>(generator), 0, 3, 0},
      {"combined", std::make_shared<AbstractHardwareOscilloscopeVerifyCombined>(scope), 0x1000, 6, 0},
      {"FX2", std::make_shared<AbstractHardwareOscilloscopeVerifyFX2>(scope), 0x1002, 5, 0},
      {"PD3", createPD3OscilloscopeVerify(scope), 0x1003, 7, 0},
      {"QV3", createQV3OscilloscopeVerify(scope), 0x1004, 7, 0},
      {"QV4", createQV4OscilloscopeVerify(scope), 0x1005, 7, 0},
      {"QV5", createQV5OscilloscopeVerify(scope), 0x1006, 9, 28},
      {"KX450", createKX450OscilloscopeVerify(scope), 0x1007, 7, 0},
      {"FX3", std::make_shared<AbstractHardwareOscilloscopeVerifyFX3>(scope), 0x1008, 5, 0},
      {"QV6", createQV6OscilloscopeVerify(scope, 0), 0x1009, 8, 52},
      {"generator FX2", std::make_shared<AbstractHardwareGeneratorVerifyFX2>(generator), 0x2000, 5, 0},
      {"QV3 generator", createQV3GeneratorVerify(generator), 0x2001, 8, 0},
      {"QV5 generator", createQV5GeneratorVerify(generator), 0x2002, 8, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.verify->getKind(), c.kind) << c.name;
    EXPECT_EQ(c.verify->getVersion(), c.version) << c.name;
    EXPECT_EQ(c.verify->getDataSize(), c.dataSize) << c.name;
    // A verifier without state must return a null pointer, and one with state must not, so that
    // size and pointer always agree.
    EXPECT_EQ(c.verify->getData() != nullptr, c.dataSize != 0) << c.name;
  }
}

TEST(VerifierIdentity, StateBlockCopiedIntoAFreshVerifierCarriesTheInstrumentLimits) {
  OscilloscopeInfo info;
  info.channels.resize(4);
  fillQV6OscilloscopeInfo(info, 24);
  auto slow = createQV6OscilloscopeVerify(info, kQV6SlowVariant);
  auto client = createQV6OscilloscopeVerify(info, 0);
  // A fatal assertion, because the copy below writes the source's size into the client's block.
  ASSERT_EQ(client->getDataSize(), slow->getDataSize());
  std::memcpy(client->getData(), slow->getData(), slow->getDataSize());
  const ChannelEnables one = {true, false, false, false};
  EXPECT_DOUBLE_EQ(client->verifySampleRate(800e6, kMeasureModeBlock, 8, one), 500e6);

  OscilloscopeInfo qv5Info;
  qv5Info.channels.resize(2);
  fillQV5OscilloscopeInfo(qv5Info, 2, 0);
  auto instrument = createQV5OscilloscopeVerify(qv5Info);
  auto qv5Client = createQV5OscilloscopeVerify(qv5Info);
  // The values differ from those in use elsewhere, so finding them in the client shows that they
  // came through the copy. Writing them directly relies on the block having the layout of
  // QV5VerifyState.
  const QV5VerifyState narrow{100e6, 50e6, 25e6, 4096};
  std::memcpy(instrument->getData(), &narrow, sizeof narrow);
  std::memcpy(qv5Client->getData(), instrument->getData(), instrument->getDataSize());
  // The block is compared byte by byte, which covers all four values at once.
  EXPECT_EQ(std::memcmp(qv5Client->getData(), &narrow, sizeof narrow), 0);
  // The client now decides by the copied limits: channel 1 is refused at 100 MHz beside channel 0,
  // a pair the QV5 tests accept at that rate.
  EXPECT_FALSE(qv5Client->isChannelAvailable(1, kMeasureModeBlock, 100e6, 8, {true, false}));
}

}  // namespace
}  // namespace korvex::hw
