// SPDX-License-Identifier: GPL-3.0-or-later
// The coupler chain over cabled simulated boards: order, LEDs, terminations, clock master and
// clock sources, with and without extensions.
#include "binding/coupler_chain.h"

#include "binding/i2c_coupler.h"
#include "binding/tests/simulated_i2c_boards.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Members are numbered by host, not by place in the chain: member 2 is the head A, 0 the middle B
// and 1 the tail C. Expected results are indexed by member.
class CouplerChainTest : public ::testing::Test {
 protected:
  // Members 0..3 carry boards B, C, A, D; the cable runs A - B - C, D hangs alone.
  CouplerChainTest() {
    for (int i = 0; i < 4; ++i) {
      hosts[i] = ComPtr<TSimulatedI2CHost>(NewObject<TSimulatedI2CHost>());
      hosts[i]->boards[0x27] = &boards[i];
    }
    a().Cable(1, b(), 0);
    b().Cable(1, c(), 0);
  }
  ~CouplerChainTest() override {
    // The couplers were built on the hosts' pointers, so they are destroyed before the hosts are
    // told to hide.
    couplers.clear();
    for (auto& host : hosts) host->HideNotify();
  }
  TSimulatedBoard& b() { return boards[0]; }
  TSimulatedBoard& c() { return boards[1]; }
  TSimulatedBoard& a() { return boards[2]; }
  void Open(int count) {
    for (int i = 0; i < count; ++i) couplers.push_back(std::make_unique<TI2CCoupler>(hosts[i].get()));
  }
  int32_t Configure() {
    std::vector<TI2CCoupler*> list;
    for (auto& coupler : couplers) list.push_back(coupler.get());
    // 255 marks a member whose clock source was never written, which the single board test relies
    // on.
    sources.assign(list.size(), TClockSource(255));
    return ConfigureCouplerChain(list,
                                 [this](int32_t member, TClockSource source) { sources[size_t(member)] = source; });
  }
  std::vector<int> LEDs(int member) {
    std::vector<int> on;
    for (int led = 0; led < 5; ++led)
      if (couplers[size_t(member)]->LED(led)) on.push_back(led);
    return on;
  }

  TSimulatedBoard boards[4];
  ComPtr<TSimulatedI2CHost> hosts[4];
  std::vector<std::unique_ptr<TI2CCoupler>> couplers;
  std::vector<TClockSource> sources;
};

TEST_F(CouplerChainTest, ChainWithoutExtension) {
  Open(4);
  EXPECT_EQ(Configure(), 2) << "the head's member is the clock master";
  // LED 0 goes with a neighbour towards the head and LED 2 with one towards the tail, so B in the
  // middle shows both.
  EXPECT_EQ(LEDs(2), (std::vector<int>{2, 3, 4}));  // A, the head
  EXPECT_EQ(LEDs(0), (std::vector<int>{0, 2, 4}));  // B
  EXPECT_EQ(LEDs(1), (std::vector<int>{0, 4}));     // C, the tail
  EXPECT_TRUE(LEDs(3).empty()) << "the unconnected board stays reset";
  EXPECT_TRUE(couplers[2]->PullUpsEnabled() && couplers[2]->ClockOutputEnabled());
  EXPECT_TRUE(couplers[1]->BusResistorEnabled());
  for (int i : {0, 1, 3}) EXPECT_FALSE(couplers[size_t(i)]->ClockOutputEnabled());
  // In member order B, C, A, D: only the head runs on its internal clock. D gets an external
  // source although it is not in the chain.
  EXPECT_EQ(sources, (std::vector<TClockSource>{csExternalDifferential, csExternalDifferential, csInternal,
                                                csExternalDifferential}));
  for (const TSimulatedBoard& board : boards) EXPECT_EQ(board.registers[7], 0xFF) << "no line stays driven";
}

TEST_F(CouplerChainTest, ExtensionsOnTheTailCountOverTheHead) {
  Open(3);
  a().extensionConnected[0] = true;
  c().extensionConnected[1] = true;
  EXPECT_EQ(Configure(), 1) << "the tail with the extension is the clock master";
  // Compared with the plain chain the ends swap roles: the tail has the pull-ups and the head the
  // bus resistor. No member puts out a clock, and even the master takes an external one.
  EXPECT_TRUE(couplers[1]->PullUpsEnabled());
  EXPECT_TRUE(couplers[2]->BusResistorEnabled());
  EXPECT_FALSE(couplers[2]->PullUpsEnabled());
  EXPECT_EQ(LEDs(1), (std::vector<int>{0, 3, 4}));
  EXPECT_EQ(LEDs(2), (std::vector<int>{1, 2, 4}));
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(couplers[size_t(i)]->ClockOutputEnabled());
  EXPECT_EQ(sources, std::vector<TClockSource>(3, csExternalDifferential));
}

TEST_F(CouplerChainTest, OneOrNoBoard) {
  // Without boards there is no master to name, hence -1 and not an index.
  EXPECT_EQ(ConfigureCouplerChain({}, nullptr), -1);
  Open(1);
  EXPECT_EQ(Configure(), 0);
  EXPECT_EQ(LEDs(0), (std::vector<int>{4}));
  EXPECT_EQ(sources, std::vector<TClockSource>(1, TClockSource(255))) << "no clock source written";
}

TEST_F(CouplerChainTest, FailingTransfersReadFalseAndTheChainCarriesOn) {
  Open(3);
  // C is cabled but does not answer, so the chain shrinks to A - B and the bus resistor that C
  // would carry moves to B.
  c().failing = true;
  EXPECT_EQ(Configure(), 2);
  EXPECT_EQ(LEDs(2), (std::vector<int>{2, 3, 4}));
  EXPECT_TRUE(couplers[0]->BusResistorEnabled()) << "B ends the chain it could find";
}

}  // namespace
