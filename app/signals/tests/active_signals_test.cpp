/*
 * Checks how the active-signal list adds, finds, moves and clears signals, and which callbacks it
 * sends on the way. The fixture counts the notices and records the list length seen during a
 * removal, which tells whether observers run before or after the entry is dropped.
 */
#include "signals/active_signals.h"
#include "signals/tests/test_signal.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class ActiveSignalsTest : public ::testing::Test {
 protected:
  ActiveSignalsTest() : list(NewObject<TActiveSignals>()) {
    list->OnSignalAdded = [this](TActiveSignals*, IInterface*) { ++added; };
    list->OnSignalRemoved = [this](TActiveSignals* l, IInterface*) {
      ++removed;
      countSeenOnRemoval = l->Count();
    };
  }
  ComPtr<TActiveSignals> list;
  int added = 0, removed = 0, countSeenOnRemoval = -1;
};

TEST_F(ActiveSignalsTest, AddingTwiceListsOnceAndLeavesOnce) {
  list->Add(nullptr);
  EXPECT_EQ(added, 0);
  auto signal = MakeTestSignal();
  list->Add(signal.get());
  list->Add(signal.get());
  // The second Add sends a notice too although the list keeps one entry, so an observer must cope
  // with hearing of the same signal twice.
  EXPECT_EQ(added, 2);
  EXPECT_EQ(list->Count(), 1);
  // Deleting the signal is enough to take it off the list; the test makes no removal call of its
  // own.
  signal->Delete();
  EXPECT_EQ(removed, 1);
  EXPECT_EQ(countSeenOnRemoval, 1);  // still listed while observers hear of it
  EXPECT_EQ(list->Count(), 0);
}

TEST_F(ActiveSignalsTest, IndexOfWalksFromAStartIndex) {
  auto a = MakeTestSignal(), b = MakeTestSignal();
  list->Add(a.get());
  list->Add(b.get());
  EXPECT_EQ(list->IndexOf(TTestSignal::kClassGUID, 0), 0);
  // The start index itself is searched, so a walk over all matches continues at the last hit plus
  // one.
  EXPECT_EQ(list->IndexOf(TTestSignal::kClassGUID, 1), 1);
  EXPECT_EQ(list->IndexOf(TTestSignal::kClassGUID, 2), -1);
  EXPECT_EQ(list->IndexOf(QUuid(), 0), -1);
  EXPECT_EQ(list->GetSignal(2), nullptr);
  EXPECT_EQ(list->GetSignal(-1), nullptr);
}

TEST_F(ActiveSignalsTest, MovesFollowTheBeforeAfterRules) {
  std::vector<ComPtr<TTestSignal>> s{MakeTestSignal(), MakeTestSignal(), MakeTestSignal()};
  for (auto& x : s) list->Add(x.get());
  // Gives the signals' creation numbers, counted from 1, in their present list order.
  const auto order = [&] {
    std::vector<int> o;
    for (int i = 0; i < list->Count(); ++i)
      for (int k = 0; k < 3; ++k)
        if (list->GetSignal(i).get() == static_cast<ISignal*>(s[size_t(k)].get())) o.push_back(k + 1);
    return o;
  };
  list->Move(s[0].get(), s[0].get(), true);
  EXPECT_EQ(order(), (std::vector<int>{1, 2, 3}));
  // false places the first signal behind the second and true places it in front, so moving 1
  // behind 3 turns 1, 2, 3 into 2, 3, 1.
  list->Move(s[0].get(), s[2].get(), false);
  EXPECT_EQ(order(), (std::vector<int>{2, 3, 1}));
  list->Move(s[0].get(), s[1].get(), true);
  EXPECT_EQ(order(), (std::vector<int>{1, 2, 3}));
  list->Move(s[2].get(), s[0].get(), true);
  EXPECT_EQ(order(), (std::vector<int>{3, 1, 2}));
}

TEST_F(ActiveSignalsTest, ClearHidesEveryObjectOnce) {
  list->Clear();
  EXPECT_EQ(removed, 0);
  auto a = MakeTestSignal(), b = MakeTestSignal();
  list->Add(a.get());
  list->Add(b.get());
  list->Clear();
  EXPECT_EQ(list->Count(), 0);
  EXPECT_EQ(removed, 2);
}

}  // namespace
