// SPDX-License-Identifier: GPL-3.0-or-later
// Which instruments belong together: demo groups, cabled boards, loose instruments, combined
// instruments left out, and the order of the groups.
#include "binding/combinable_instruments.h"

#include "binding/tests/demo_on_i2c_bus.h"
#include "core/resources/tests/app_environment.h"
#include "instruments/demo_hw.h"
#include "signals/demo_interfaces.h"
#include "signals/settings/combi_instrument_interfaces.h"
#include "signals/settings/instrument_interfaces.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// An instrument with a coupling connection and an I2C bus, with or without a board on it.
class TBoardInstrument : public TSimulatedI2CHost, public virtual ICoupling {
 public:
  bool GetHasDataOKIn() override { return false; }
  bool GetUseDataOKIn() override { return false; }
  void SetUseDataOKIn(bool) override {}

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    // The class answers for the one interface it adds and passes every other id on to its base.
    // Inheriting ICoupling is not enough by itself: without this line a query for it would go
    // straight to TSimulatedI2CHost.
    if (iid == ICoupling::IID) return Provide<ICoupling>(this, obj);
    return TSimulatedI2CHost::GetOwnInterface(iid, obj);
  }
};

// Also claims to be a combination.
class TCombinedBoardInstrument : public TBoardInstrument, public virtual ICombiInstrument {
 public:
  // The stubs describe an empty combination. What marks the object as combined is the answer to
  // ICombiInstrument::IID below, not its contents.
  ComPtr<IInstrument> GetInstrument(int32_t) override { return {}; }
  int32_t GetInstrumentCount() override { return 0; }
  bool CanAdd(IInstrument*) override { return false; }
  void Add(IInstrument*) override {}
  bool AddMultiple(std::vector<ComPtr<IInterface>>&) override { return false; }
  ComPtr<IInstrument> Extract(int32_t) override { return {}; }
  void BeginUpdate() override {}
  void EndUpdate() override {}
  void UpdateCouplerChain() override {}

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == ICombiInstrument::IID) return Provide<ICombiInstrument>(this, obj);
    return TBoardInstrument::GetOwnInterface(iid, obj);
  }
};

// A demo instrument that also has an I2C bus with a board on it.
class TDemoWithBoard : public TDemoOnI2CBus {
 public:
  TDemoWithBoard() : TDemoOnI2CBus(QStringLiteral("QV3"), true) {}
};

// Makes instruments with or without boards and keeps a reference to each one in made until the
// test ends. Tests pass the returned pointers to the search and compare the groups with those same
// pointers.
class CombinableInstrumentsTest : public AppEnvironmentTest {
 protected:
  void TearDown() override {
    // HideNotify has to run while made still holds its references, and both steps come before the
    // base class takes the environment down.
    for (auto& item : made) QueryAs<IHideNotify>(item.get())->HideNotify();
    made.clear();
    AppEnvironmentTest::TearDown();
  }
  template <class T = TBoardInstrument>
  ComPtr<IInterface> Board(TSimulatedBoard* board) {
    ComPtr<T> instrument(NewObject<T>());
    // A null board leaves address 0x27 empty, which is how a test gets a loose instrument.
    if (board) instrument->boards[0x27] = board;
    made.push_back(ComPtr<IInterface>(static_cast<ICoupling*>(instrument.get())));
    return made.back();
  }
  ComPtr<IInterface> Demo() {
    ComPtr<TDemoHW> demo(NewObject<TDemoHW>(QStringLiteral("QV3")));
    made.push_back(ComPtr<IInterface>(static_cast<IDemoInstrument*>(demo.get())));
    return made.back();
  }
  static bool Same(const TInstrumentList& a, const TInstrumentList& b) {
    // Compares pointers, not contents, so a group matches only if it holds the very interface
    // pointers that were passed in. With both end iterators given, lists of different length are
    // unequal.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const ComPtr<IInterface>& x, const ComPtr<IInterface>& y) { return x.get() == y.get(); });
  }
  // For groups whose inner order is not fixed. The lists are taken by value, so sorting leaves the
  // caller's order alone, and a member listed twice still makes a difference.
  static bool SameSet(TInstrumentList a, TInstrumentList b) {
    auto less = [](const ComPtr<IInterface>& x, const ComPtr<IInterface>& y) { return x.get() < y.get(); };
    std::sort(a.begin(), a.end(), less);
    std::sort(b.begin(), b.end(), less);
    return Same(a, b);
  }
  TInstrumentList made;
};

TEST_F(CombinableInstrumentsTest, DemoInstrumentsFormOneGroupInListOrder) {
  const TInstrumentList demos{Demo(), Demo(), Demo()};
  // Demo instruments offer ICoupling as well, yet their type must come out as ctDemo.
  ASSERT_TRUE(QueryAs<ICoupling>(demos[0].get()));
  EXPECT_EQ(GetCombiType(demos[0].get()), ctDemo);
  const auto groups = FindCombinableInstruments(CombiTypeBit(ctDemo), &demos);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_TRUE(Same(groups[0], demos));
  // One instrument has nothing to be combined with, so no group is returned at all, rather than a
  // group of one.
  const TInstrumentList one{demos[0]};
  EXPECT_TRUE(FindCombinableInstruments(CombiTypeBit(ctDemo), &one).empty());
}

TEST_F(CombinableInstrumentsTest, CabledBoardsFormAGroupWhicheverBoardStarts) {
  TSimulatedBoard boards[4];
  boards[0].Cable(1, boards[1], 0);
  boards[1].Cable(1, boards[2], 0);
  const TInstrumentList instruments{Board(&boards[0]), Board(&boards[1]), Board(&boards[2]), Board(&boards[3])};
  EXPECT_EQ(GetCombiType(instruments[0].get()), ctI2CCoupler);
  const TInstrumentList chained(instruments.begin(), instruments.begin() + 3);
  // The three orders begin with one end of the chain, with the uncabled board followed by the
  // middle one, and with the other end. The search therefore has to follow cables in both
  // directions.
  for (const TInstrumentList& order :
       {instruments, TInstrumentList{instruments[3], instruments[1], instruments[0], instruments[2]},
        TInstrumentList{instruments[2], instruments[3], instruments[0], instruments[1]}}) {
    const auto groups = FindCombinableInstruments(CombiTypeBit(ctI2CCoupler), &order);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_TRUE(SameSet(groups[0], chained));
    // Checked after each order and for the uncabled board too, because the next order searches the
    // same boards again and must not find lines still driven by the previous search.
    for (const TSimulatedBoard& board : boards) {
      EXPECT_EQ(board.registers[7], 0xFF) << "every board is left idle";
      EXPECT_EQ(board.registers[2], 0x20);
    }
  }
}

TEST_F(CombinableInstrumentsTest, LooseInstrumentsAreThoseWithoutBoards) {
  TSimulatedBoard boards[2];
  // The last instrument has no board either, but it answers to ICombiInstrument, so only the
  // instruments at 1 and 3 are expected in the loose group.
  const TInstrumentList instruments{Board(&boards[0]), Board(nullptr), Board(&boards[1]), Board(nullptr),
                                    Board<TCombinedBoardInstrument>(nullptr)};
  EXPECT_EQ(GetCombiType(instruments[1].get()), ctLoose);
  const auto groups = FindCombinableInstruments(CombiTypeBit(ctLoose), &instruments);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_TRUE(Same(groups[0], (TInstrumentList{instruments[1], instruments[3]})));
}

TEST_F(CombinableInstrumentsTest, ABoardThatSeesADeviceBeforehandBelongsNowhere) {
  TSimulatedBoard boards[3];
  boards[0].Cable(1, boards[1], 0);
  // By cable alone the boards would form the chain 0 - 1 - 2. The device on board 2's free line is
  // what takes that board out.
  boards[2].Cable(0, boards[1], 1);
  // Something else drives the third board's line 1.
  TSimulatedBoard stranger;
  stranger.registers[7] = 0xFE;
  stranger.registers[3] = 0x01;
  boards[2].Cable(1, stranger, 0);
  const TInstrumentList instruments{Board(&boards[0]), Board(&boards[1]), Board(&boards[2]), Board(nullptr),
                                    Board(nullptr)};
  const auto groups = FindCombinableInstruments(CombiTypeBit(ctI2CCoupler) | CombiTypeBit(ctLoose), &instruments);
  ASSERT_EQ(groups.size(), 2u) << "the board group, then the loose group";
  // Board 2 is missing from both groups: it is left out of the chain, and having a board it does
  // not count as loose either.
  EXPECT_TRUE(SameSet(groups[0], (TInstrumentList{instruments[0], instruments[1]})));
  EXPECT_TRUE(Same(groups[1], (TInstrumentList{instruments[3], instruments[4]})));
}

TEST_F(CombinableInstrumentsTest, DemosWithBoardsAreDemosAndGroupsComeInTheirOrder) {
  TSimulatedBoard boards[4];
  boards[0].Cable(1, boards[1], 0);
  ComPtr<TDemoWithBoard> demos[2] = {ComPtr<TDemoWithBoard>(NewObject<TDemoWithBoard>()),
                                     ComPtr<TDemoWithBoard>(NewObject<TDemoWithBoard>())};
  for (int i = 0; i < 2; ++i) {
    demos[i]->bus.boards[0x27] = &boards[2 + i];
    made.push_back(ComPtr<IInterface>(static_cast<IDemoInstrument*>(demos[i].get())));
  }
  EXPECT_EQ(GetCombiType(made[0].get()), ctDemo) << "a demo instrument, although it has a board";
  // The kinds are interleaved and a demo comes first, so the expected sequence of boards, loose
  // instruments and demos cannot come from the input order. Within the loose and demo groups the
  // input order does hold.
  const TInstrumentList instruments{made[0], Board(nullptr), Board(&boards[0]),
                                    made[1], Board(nullptr), Board(&boards[1])};
  // The mask 15 has its four lowest bits set, which takes in all three kinds used here.
  const auto groups = FindCombinableInstruments(15, &instruments);
  ASSERT_EQ(groups.size(), 3u) << "boards, loose instruments, demos";
  EXPECT_TRUE(SameSet(groups[0], (TInstrumentList{instruments[2], instruments[5]})));
  EXPECT_TRUE(Same(groups[1], (TInstrumentList{instruments[1], instruments[4]})));
  EXPECT_TRUE(Same(groups[2], (TInstrumentList{instruments[0], instruments[3]})));
  // In the cabled chain test a searched board ends with 0x20 in this register, so a remaining 0xFF
  // shows that the search did not touch it.
  EXPECT_EQ(boards[2].registers[2], 0xFF) << "the demos' boards are not probed";
}

}  // namespace
