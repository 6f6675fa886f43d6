// Combining at start-up and after loading: the library refuses to combine its demo instruments,
// so the group goes to the application's combination, sorted by number.
#include "binding/combi_startup.h"

#include "binding/combi_hw.h"
#include "binding/tests/libkorvex_hw_fixture.h"
#include "instruments/demo_hw.h"
#include "signals/settings/instrument_interfaces.h"

#include <gtest/gtest.h>

namespace {

class CombiStartupTest : public LibKorvexHWTest {
 protected:
  void TearDown() override {
    SetCombinationFactory(nullptr);
    LibKorvexHWTest::TearDown();
  }
};

TEST_F(CombiStartupTest, ALibraryRefusalLeadsToTheApplicationsCombination) {
  TInstrumentList scopes;
  for (uint32_t product : {20u, 13u, 15u})
    scopes.push_back(ComPtr<IInterface>(static_cast<IInstrument*>(OpenScope(false, product).get())));
  std::vector<uint32_t> numbers;
  int calls = 0;
  SetCombinationFactory([&](TInstrumentList& group) {
    ++calls;
    for (const ComPtr<IInterface>& member : group) numbers.push_back(QueryAs<IKXObject>(member.get())->GetNumber());
    // Stands in for the combination: an instrument with channels.
    return QueryAs<IInstrument>(group.front().get());
  });
  const auto made = CreateCombinedInstruments(CombiTypeBit(ctLibKorvex), &scopes);
  EXPECT_EQ(calls, 1);
  ASSERT_EQ(made.size(), 1u);
  ASSERT_EQ(numbers.size(), 3u);
  EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));
  // A combination without channels is not kept. The default combined instrument takes only
  // instruments with a coupling connection, which library instruments lack: it stays empty.
  SetCombinationFactory([](TInstrumentList&) { return ComPtr<IInstrument>(); });
  EXPECT_TRUE(CreateCombinedInstruments(CombiTypeBit(ctLibKorvex), &scopes).empty());
  SetCombinationFactory(nullptr);
  EXPECT_TRUE(CreateCombinedInstruments(CombiTypeBit(ctLibKorvex), &scopes).empty());
}

TEST_F(CombiStartupTest, WithoutTheLibraryTheGroupBecomesACombinedInstrumentInTheDeviceList) {
  std::vector<ComPtr<TDemoHW>> demos;
  TInstrumentList group;
  for (int i = 0; i < 2; ++i) {
    demos.emplace_back(NewObject<TDemoHW>(QStringLiteral("QV3")));
    group.push_back(ComPtr<IInterface>(static_cast<IInstrument*>(demos.back().get())));
  }
  const size_t openBefore = GetDeviceList().GetOpenDevices(DeviceKindBit(dkScope)).size();
  const auto made = CreateCombinedInstruments(CombiTypeBit(ctDemo), &group);
  ASSERT_EQ(made.size(), 1u);
  auto* combination = dynamic_cast<TCombiHW*>(made[0].get());
  ASSERT_NE(combination, nullptr);
  EXPECT_EQ(combination->GetInstrumentCount(), 2);
  EXPECT_EQ(made[0]->GetChannelCount(), demos[0]->GetChannelCount() + demos[1]->GetChannelCount());
  EXPECT_EQ(GetDeviceList().GetOpenDevices(DeviceKindBit(dkScope)).size(), openBefore + 1);
  combination->HideNotify();
  for (auto& demo : demos) demo->HideNotify();
}

TEST_F(CombiStartupTest, StartUpCombinationCanBeSwitchedOff) {
  int calls = 0;
  SetCombinationFactory([&](TInstrumentList&) {
    ++calls;
    return ComPtr<IInstrument>();
  });
  ini_->WriteBool("Instrument", "Auto create combi instruments", false);
  EXPECT_TRUE(AutoCreateCombiInstruments().empty());
  ini_->WriteBool("Instrument", "Auto create combi instruments", true);
  EXPECT_TRUE(AutoCreateCombiInstruments().empty()) << "no boards among the open instruments";
  EXPECT_EQ(calls, 0);
}

}  // namespace
