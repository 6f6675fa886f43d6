// SPDX-License-Identifier: GPL-3.0-or-later
// A combined instrument whose members are joined by coupling boards: the chain is configured in
// cable order when the members come together, again when one joins or leaves, and every board
// is left idle when the combination goes.
#include "binding/combi_hw.h"

#include "binding/tests/demo_on_i2c_bus.h"
#include "core/resources/tests/app_environment.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/settings/scope_settings.h"

#include <gtest/gtest.h>

namespace ss = scope_setting;

namespace {

// A simulated oscilloscope with a coupling board on its I2C bus; it measures as a real instrument
// would, so it is no demo instrument to the combination.
class TBoardScope : public TDemoOnI2CBus {
 public:
  TBoardScope()
      : TDemoOnI2CBus(QStringLiteral("QV3[Scope]\r\nClockSources=EXTERNAL;INTERNAL;EXTERNAL_DIFFERENTIAL"), false) {}
};

constexpr uint8_t kLED0 = 0x01, kLED1 = 0x02, kLED2 = 0x04, kLED3 = 0x08, kLED4 = 0x10;
constexpr uint8_t kPullUpsDisabled = 0x20, kClockOutput = 0x40, kBusResistor = 0x80;
constexpr uint8_t kIdle = kPullUpsDisabled;

// Scopes 0..3 are made in this order, so their numbers ascend and members keep that order. The
// cable runs from the board of scope 2 (line 1) to scope 0 (line 0), and from scope 0 (line 1)
// to scope 1 (line 0): the chain is 2 - 0 - 1. Scope 3 can be cabled to scope 1's free line.
class CombiHWBoardsTest : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    for (int i = 0; i < 4; ++i) {
      scopes[i] = ComPtr<TBoardScope>(NewObject<TBoardScope>());
      scopes[i]->bus.boards[0x27] = &boards[i];
    }
    boards[2].Cable(1, boards[0], 0);
    boards[0].Cable(1, boards[1], 0);
  }
  void TearDown() override {
    if (combi) combi->HideNotify();
    combi = nullptr;
    for (auto& scope : scopes) scope->HideNotify();
    for (auto& scope : scopes) scope = nullptr;
    AppEnvironmentTest::TearDown();
  }
  IInstrument* Scope(int i) const { return static_cast<IInstrument*>(scopes[i].get()); }
  IInstrument* Combined() const { return static_cast<IInstrument*>(combi.get()); }
  void Combine(std::initializer_list<int> which) {
    TInstrumentList list;
    for (int i : which) list.push_back(ComPtr<IInterface>(Scope(i)));
    combi = ComPtr<TCombiHW>(NewObject<TCombiHW>());
    ASSERT_TRUE(combi->AddMultiple(list));
  }
  uint8_t Outputs(int board) const { return boards[board].registers[2]; }
  // The clock source goes into both planes; an instrument takes it in its next settings and
  // measures with it from the next start.
  void ExpectClockSources(std::initializer_list<std::pair<int, TClockSource>> expected) const {
    for (const auto& [scope, source] : expected)
      EXPECT_EQ(int(Scope(scope)->GetNextInstrumentSettings()->GetClockSource()), int(source)) << "scope " << scope;
  }

  TSimulatedBoard boards[4];
  ComPtr<TBoardScope> scopes[4];
  ComPtr<TCombiHW> combi;
};

TEST_F(CombiHWBoardsTest, TheChainIsConfiguredInCableOrderWhenTheMembersComeTogether) {
  Combine({1, 2, 0});
  ASSERT_EQ(combi->CombiType(), ctI2CCoupler);
  ASSERT_EQ(combi->GetInstrumentCount(), 3);
  EXPECT_EQ(combi->ClockMaster(), 2) << "the member at the head of the cable, not the first member";
  // Head scope 2: link and extension LED of line 1, clock output and pull-ups.
  EXPECT_EQ(Outputs(2), kLED2 | kLED3 | kLED4 | kClockOutput);
  // Middle scope 0: both link LEDs, no termination.
  EXPECT_EQ(Outputs(0), kLED0 | kLED2 | kLED4 | kPullUpsDisabled);
  // Tail scope 1: its link LED and the bus resistor.
  EXPECT_EQ(Outputs(1), kLED0 | kLED4 | kPullUpsDisabled | kBusResistor);
  ExpectClockSources({{2, csInternal}, {0, csExternalDifferential}, {1, csExternalDifferential}});
  for (int i = 0; i < 3; ++i) EXPECT_EQ(boards[i].registers[7], 0xFF) << "no detect line stays driven";
  EXPECT_EQ(Outputs(3), 0xFF) << "the board outside the combination was never touched";

  // The boards decide the clock: the combination offers no clock source to write.
  const ComPtr<IInstrumentSettings> next = Combined()->GetNextInstrumentSettings();
  EXPECT_EQ(next->Put(ss::ClockSource, 1 << csInternal), E_NOTIMPL);
}

TEST_F(CombiHWBoardsTest, TheChainIsConfiguredAgainWhenAMemberLeaves) {
  Combine({0, 1, 2});
  ASSERT_EQ(combi->ClockMaster(), 2);
  // The head leaves: scope 0 heads what is left of the chain.
  ASSERT_TRUE(combi->Extract(2));
  ASSERT_EQ(combi->GetInstrumentCount(), 2);
  EXPECT_EQ(combi->ClockMaster(), 0);
  EXPECT_EQ(Outputs(0), kLED2 | kLED3 | kLED4 | kClockOutput);
  EXPECT_EQ(Outputs(1), kLED0 | kLED4 | kPullUpsDisabled | kBusResistor);
  EXPECT_EQ(Outputs(2), kIdle) << "the board that left is idle: no clock output beside the new head's";
  EXPECT_EQ(boards[2].registers[7], 0xFF);
  ExpectClockSources({{0, csInternal}, {1, csExternalDifferential}});

  // One member left: its board alone, clock master 0, no clock source written.
  ASSERT_TRUE(combi->Extract(0));
  EXPECT_EQ(combi->ClockMaster(), 0);
  EXPECT_EQ(Outputs(1), kLED4 | kPullUpsDisabled);
  EXPECT_EQ(Outputs(0), kIdle);
}

TEST_F(CombiHWBoardsTest, AMemberCabledLaterJoinsTheChainAndAnUncabledOneIsRefused) {
  Combine({0, 1});
  EXPECT_EQ(combi->ClockMaster(), 0);
  EXPECT_FALSE(combi->CanAdd(Scope(3))) << "its board sees no board of the combination";
  combi->Add(Scope(3));
  EXPECT_EQ(combi->GetInstrumentCount(), 2);
  EXPECT_EQ(Outputs(3), kIdle) << "the probe leaves the refused board idle";

  boards[1].Cable(1, boards[3], 0);
  ASSERT_TRUE(combi->CanAdd(Scope(3)));
  combi->Add(Scope(3));
  ASSERT_EQ(combi->GetInstrumentCount(), 3);
  EXPECT_EQ(combi->ClockMaster(), 0);
  EXPECT_EQ(Outputs(1), kLED0 | kLED2 | kLED4 | kPullUpsDisabled) << "the old tail is in the middle now";
  EXPECT_EQ(Outputs(3), kLED0 | kLED4 | kPullUpsDisabled | kBusResistor) << "the new tail ends the bus";
  ExpectClockSources({{0, csInternal}, {1, csExternalDifferential}, {3, csExternalDifferential}});
}

TEST_F(CombiHWBoardsTest, AnExtensionOnTheTailMakesItsMemberTheClockMaster) {
  boards[1].extensionConnected[1] = true;
  Combine({0, 1, 2});
  EXPECT_EQ(combi->ClockMaster(), 1);
  EXPECT_EQ(Outputs(1), kLED0 | kLED3 | kLED4) << "pull-ups on the tail, no clock output";
  EXPECT_EQ(Outputs(2), kLED2 | kLED4 | kPullUpsDisabled | kBusResistor) << "the bus resistor moves to the head";
  ExpectClockSources({{0, csExternalDifferential}, {1, csExternalDifferential}, {2, csExternalDifferential}});
}

TEST_F(CombiHWBoardsTest, BoardsAreIdleWhenTheCombinationGoes) {
  Combine({0, 1, 2});
  combi->HideNotify();
  combi = nullptr;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Outputs(i), kIdle) << "board " << i;
    EXPECT_EQ(boards[i].registers[7], 0xFF) << "board " << i;
  }
}

}  // namespace
