/*
 * Checks the array helpers, the two owning lists and the timers. The lists are tested through logs
 * that show the order of freeing and notifying. The timer tests need a running event loop, which
 * the Timers fixture supplies by processing events for a limited time.
 */
#include "signals/routines/constant_arrays.h"
#include "signals/routines/kx_timers.h"
#include "signals/routines/notify_lists.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <string>
#include <vector>

namespace {

TEST(ConstantArrays, CopyTakesHighestPlusOneElements) {
  const uint32_t cardinals[] = {7, 8, 9};
  QVector<uint32_t> out{1, 2, 3, 4};
  // The second argument is the highest index, not a length: -1 means no elements, and 2 means
  // three. Earlier content of the target is replaced, even by nothing.
  EXPECT_EQ(CardinalsToArray(cardinals, -1, out), 0);
  EXPECT_TRUE(out.isEmpty());
  EXPECT_EQ(CardinalsToArray(cardinals, 2, out), 3);
  EXPECT_EQ(out, (QVector<uint32_t>{7, 8, 9}));
  const int32_t integers[] = {-1, 5};
  QVector<int32_t> ints;
  EXPECT_EQ(IntegersToArray(integers, 1, ints), 2);
  EXPECT_EQ(ints, (QVector<int32_t>{-1, 5}));
  const uint32_t colors[] = {0xFF0000u, 0x00FF00u};
  QVector<uint32_t> palette{9};
  EXPECT_EQ(ColorsToArray(colors, 0, palette), 1);
  EXPECT_EQ(palette, (QVector<uint32_t>{0xFF0000u}));
  EXPECT_EQ(ColorsToArray(colors, -5, palette), 0);
  EXPECT_TRUE(palette.isEmpty());
}

TEST(ConstantArrays, SearchesFindTheFirstExactMatch) {
  const int32_t integers[] = {4, -2, 4};
  EXPECT_EQ(IndexOfInteger(4, integers, 2), 0);
  EXPECT_EQ(IndexOfInteger(4, integers, -1), -1);
  EXPECT_TRUE(ContainsInteger(-2, integers, 2));
  // With 0 as highest index only the first element is searched, so the -2 at index 1 is not found.
  EXPECT_FALSE(ContainsInteger(-2, integers, 0));
  const uint32_t cardinals[] = {0xFFFFFFFFu, 3};
  EXPECT_EQ(IndexOfCardinal(3, cardinals, 1), 1);
  EXPECT_FALSE(ContainsCardinal(4, cardinals, 1));
  const QString texts[] = {"Volt", "volt", "Volt"};
  EXPECT_EQ(IndexOfText("volt", texts, 2), 1);
  EXPECT_EQ(IndexOfText("VOLT", texts, 2), -1);
  EXPECT_EQ(IndexOfText("Volt", texts, 2), 0);
  EXPECT_EQ(IndexOfText("Volt", texts, -1), -1);
  // The largest cardinal is found as an ordinary value and is not mixed up with the result -1 for
  // "not found".
  EXPECT_EQ(IndexOfCardinal(0xFFFFFFFFu, cardinals, 1), 0);
  EXPECT_TRUE(ContainsCardinal(3, cardinals, 1));
}

// Records what the list reports and whether a deleted block was already gone.
struct TrackedBlock {
  explicit TrackedBlock(std::vector<std::string>& log) : log(log) {}
  ~TrackedBlock() { log.push_back("freed"); }
  std::vector<std::string>& log;
};

class TrackingOwnerList : public TOwnerList<TrackedBlock> {
 public:
  explicit TrackingOwnerList(std::vector<std::string>& log) : log(log) {}
  std::vector<std::string>& log;

 protected:
  void Notify(TListNotification action) override {
    log.push_back(action == TListNotification::lnAdded       ? "added"
                  : action == TListNotification::lnExtracted ? "extracted"
                                                             : "deleted");
  }
};

TEST(OwnerList, DeletingFreesTheBlockBeforeNotifyingAndExtractingKeepsIt) {
  // Declared before the list, so it outlives the list and the blocks, which write to it when they
  // are destroyed.
  std::vector<std::string> log;
  TrackingOwnerList list(log);
  list.Add(std::make_unique<TrackedBlock>(log));
  list.Add(std::make_unique<TrackedBlock>(log));
  list.Delete(0);
  // The block is gone by the time "deleted" is reported, so Notify must not touch it.
  EXPECT_EQ(log, (std::vector<std::string>{"added", "added", "freed", "deleted"}));
  log.clear();
  // Ownership passes to taken; "freed" is logged only when that pointer is reset.
  std::unique_ptr<TrackedBlock> taken = list.Extract(list.Item(0));
  EXPECT_EQ(log, (std::vector<std::string>{"extracted"}));
  EXPECT_EQ(list.Count(), 0);
  taken.reset();
  EXPECT_EQ(log.back(), "freed");
}

TEST(ObjectListEx, NotifyRunsWhileAnOwnedItemIsStillIntact) {
  std::vector<std::string> seen;
  // The list owns its strings. The handler reads *item, which works only while the string has not
  // been freed yet.
  TObjectListEx<std::string> list(true);
  list.OnNotify = [&](TObjectListEx<std::string>& sender, std::string* item, TListNotification action) {
    EXPECT_EQ(&sender, &list);
    seen.push_back(*item + (action == TListNotification::lnDeleted ? " deleted" : " other"));
  };
  list.Add(new std::string("a"));
  std::string* b = new std::string("b");
  list.Add(b);
  list.Delete(0);
  EXPECT_EQ(list.Extract(b), b);
  // Extract ended the list's ownership, so the test has to free the string itself.
  delete b;
  EXPECT_EQ(seen, (std::vector<std::string>{"a other", "b other", "a deleted", "b other"}));
}

class Timers : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!QCoreApplication::instance()) {
      // QCoreApplication keeps references to argc and argv, so they have to live as long as the
      // application; hence all are static.
      static int argc = 1;
      static char name[] = "signals_test";
      static char* argv[] = {name, nullptr};
      static QCoreApplication app(argc, argv);
    }
  }
  static void PumpFor(int milliseconds) {
    PumpUntil([] { return false; }, milliseconds);
  }
  // Returns when done() holds or the time is up, without telling which, so callers check the
  // outcome afterwards.
  template <class F>
  static void PumpUntil(F done, int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
};

TEST_F(Timers, OneShotFiresOncePerEnabling) {
  TKxTimerOneShot timer;
  timer.SetInterval(20);
  int fired = 0;
  bool reenable = true;
  timer.SetOnTimer([&] {
    ++fired;
    EXPECT_FALSE(timer.Enabled());
    // The timer is already disabled when the handler runs. Enabling it again in the first call
    // brings exactly one more firing; the second call leaves it off.
    if (reenable) {
      reenable = false;
      timer.SetEnabled(true);
    }
  });
  PumpUntil([&] { return fired == 2; }, 5000);
  PumpFor(100);  // several more intervals: it stays quiet
  EXPECT_EQ(fired, 2);
}

TEST_F(Timers, DelayFiresOneIntervalAfterTheLastStart) {
  TKxTimerDelay timer;
  timer.SetInterval(400);
  QElapsedTimer clock;
  clock.start();
  qint64 lastStart = 0;
  // How long after the start before it each firing came; a machine that stalls for a whole
  // interval rightly lets it run out in the loop.
  std::vector<qint64> firedAfter;
  int firedSinceLastStart = 0;
  timer.SetOnTimer([&] {
    firedAfter.push_back(clock.elapsed() - lastStart);
    ++firedSinceLastStart;
  });
  // The loop lasts longer than one interval, so a timer that Start did not set back would fire
  // within it.
  while (clock.elapsed() < 600) {
    timer.Start();
    lastStart = clock.elapsed();
    // No events are processed between Start and this line, so no firing is lost by the reset.
    firedSinceLastStart = 0;
    PumpFor(20);  // far below the interval
  }
  PumpUntil([&] { return firedSinceLastStart > 0; }, 5000);
  PumpFor(100);  // a second firing would come now
  EXPECT_EQ(firedSinceLastStart, 1);
  // 5 % of 400 ms allows 380; 350 leaves some more room.
  for (const qint64 after : firedAfter) EXPECT_GE(after, 350);  // Qt's coarse timers may fire 5 % early
}

}  // namespace
