/*
 * Exercises the device list, from opening and closing single items up to searches on another
 * thread. Fake items open fake devices, and a log subscribed to the list's events turns them into
 * strings, so that whole sequences can be compared. The background tests use searchers whose slow
 * step sleeps or waits at a gate. The end of such a search is delivered through the Qt event loop,
 * so the tests must pump it, and what the search's thread touches is held by shared pointers apart
 * from the searcher.
 */
#include "signals/devices/device_list.h"

#include "core/objects/hide_object.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <string>
#include <vector>

namespace {

// A device that counts its holders through the hide notice like real instruments.
class FakeDevice : public TInterfacedHideObject {
 public:
  FakeDevice() : TInterfacedHideObject(nullptr) {}
};

class FakeItem : public TCustomDeviceListItem {
 public:
  bool failOpen = false;
  bool failWhenOpen = false;  // a descendant's bookkeeping that fails once the device is taken

  // The base goes first, so "cannot open" is already reported when this throws. Testing IsOpen()
  // limits the failure to the time the device is held; the update during the rollback, with the
  // item closed again, passes.
  void UpdateCanOpen() override {
    TCustomDeviceListItem::UpdateCanOpen();
    if (failWhenOpen && IsOpen()) throw std::runtime_error("late failure");
  }

 protected:
  ComPtr<IInterface> OpenDevice() override {
    // Thrown before a device exists, so there is nothing to roll back.
    if (failOpen) throw std::runtime_error("no such device");
    return ComPtr<IInterface>(static_cast<IHide*>(NewObject<FakeDevice>()));
  }
};

// Records the list's events by name.
struct ListLog {
  std::vector<std::string> events;
  void Added(TCustomDeviceList*, TCustomDeviceListItem* i) { events.push_back("added " + i->Name.toStdString()); }
  void Removed(TCustomDeviceList*, TCustomDeviceListItem* i) {
    events.push_back("removed " + i->Name.toStdString());  // the item is still readable here
  }
  void Opened(TCustomDeviceList*, TCustomDeviceListItem*) { events.push_back("opened"); }
  void Closing(TCustomDeviceList*, TCustomDeviceListItem*) { events.push_back("closing"); }
  void Closed(TCustomDeviceList*, TCustomDeviceListItem*) { events.push_back("closed"); }
  void CanOpen(TCustomDeviceList*, TCustomDeviceListItem* i) {
    // Asks the item during the notice, so the text shows the state it had by then.
    events.push_back(i->CanOpen() ? "can open" : "cannot open");
  }
};

class TestList : public TCustomDeviceList {
 public:
  // Nothing to search for: the tests put the items in themselves.
  void Update(bool) override {}
};

class DeviceListTest : public ::testing::Test {
 protected:
  DeviceListTest() {
    list.OnItemAdded.Add(&log, &ListLog::Added);
    list.OnItemRemoved.Add(&log, &ListLog::Removed);
    list.OnDeviceOpened.Add(&log, &ListLog::Opened);
    list.OnDeviceClosing.Add(&log, &ListLog::Closing);
    list.OnDeviceClosed.Add(&log, &ListLog::Closed);
    list.OnItemCanOpenChanged.Add(&log, &ListLog::CanOpen);
  }
  // Gives out a bare `new`: an added item belongs to the list, and one that was extracted is the
  // test's to delete again.
  static FakeItem* Item(const char* name, TDeviceKinds kinds = DeviceKindBit(dkScope)) {
    auto* item = new FakeItem;
    item->Name = name;
    item->Kinds = kinds;
    return item;
  }
  // Declared before the list and so destroyed after it: handlers called while the list goes still
  // find the log.
  ListLog log;
  TestList list;
};

TEST_F(DeviceListTest, OpenAndCloseReachTheListInOrder) {
  FakeItem* item = Item("a");
  list.Items().Add(item);
  item->Open();
  EXPECT_TRUE(item->IsOpen());
  EXPECT_FALSE(item->CanOpen());
  item->Open();  // already open: nothing
  item->Close();
  EXPECT_FALSE(item->IsOpen());
  item->Close();  // already closed: nothing
  // The item stops being openable before "opened" is reported and becomes openable again after
  // "closed". The repeated Open and Close left no entries.
  EXPECT_EQ(log.events,
            (std::vector<std::string>{"added a", "cannot open", "opened", "closing", "closed", "can open"}));
}

TEST_F(DeviceListTest, AnItemAddedOpenAlsoReportsItsDevice) {
  FakeItem* item = Item("b");
  // Not in a list yet, the item has nobody to tell that it cannot be opened; the list reports
  // "opened" when it takes the item in.
  item->Open();
  list.Items().Add(item);
  EXPECT_EQ(log.events, (std::vector<std::string>{"added b", "opened"}));
}

TEST_F(DeviceListTest, DeletedItemsLeaveReadableAndStopReportingToTheList) {
  FakeItem* item = Item("c");
  list.Items().Add(item);
  list.Items().Delete(0);
  EXPECT_EQ(log.events, (std::vector<std::string>{"added c", "removed c"}));
  FakeItem* kept = Item("d");
  list.Items().Add(kept);
  list.Items().Extract(kept);
  // Drops what adding and extracting reported, so that anything logged below comes from Open.
  log.events.clear();
  kept->Open();
  EXPECT_TRUE(log.events.empty());
  delete kept;
}

TEST_F(DeviceListTest, ItemsDestroyedElsewhereLeaveAsExtracted) {
  FakeItem* item = Item("e");
  list.Items().Add(item);
  item->Open();
  log.events.clear();
  delete item;  // drops the device first (closed notice), then leaves the list
  // Unlike Close, destruction gives no "closing" notice.
  EXPECT_EQ(log.events, (std::vector<std::string>{"closed", "can open", "removed e"}));
  EXPECT_EQ(list.Items().Count(), 0);
}

TEST_F(DeviceListTest, OpenNeverRaises) {
  FakeItem* failing = Item("f");
  failing->failOpen = true;
  list.Items().Add(failing);
  log.events.clear();
  EXPECT_NO_THROW(failing->Open());
  // The exception stays inside Open, and the item remains openable for another try. No event is
  // logged because the failure came before a device was taken.
  EXPECT_FALSE(failing->IsOpen());
  EXPECT_TRUE(failing->CanOpen());
  EXPECT_TRUE(log.events.empty());
}

TEST_F(DeviceListTest, AFailureAfterTheDeviceWasTakenRollsTheItemBack) {
  FakeItem* item = Item("g");
  item->failWhenOpen = true;
  list.Items().Add(item);
  log.events.clear();
  EXPECT_NO_THROW(item->Open());
  EXPECT_FALSE(item->IsOpen());
  EXPECT_TRUE(item->CanOpen());
  // "cannot open" came before the throw, "opened" was not reached, and the rollback lets the
  // device go with "closed" but without "closing".
  EXPECT_EQ(log.events, (std::vector<std::string>{"cannot open", "closed", "can open"}));
}

TEST_F(DeviceListTest, OpenDevicesByKind) {
  FakeItem* scope = Item("s", DeviceKindBit(dkScope));
  FakeItem* both = Item("sg", DeviceKindBit(dkScope) | DeviceKindBit(dkGenerator));
  // Stays closed, so it must be missing from the generator result although its kind matches.
  FakeItem* closed = Item("x", DeviceKindBit(dkGenerator));
  for (FakeItem* i : {scope, both, closed}) list.Items().Add(i);
  scope->Open();
  both->Open();
  // An empty mask matches no device rather than all of them. The generator bit finds "sg" alone,
  // the scope bit "s" and "sg".
  EXPECT_TRUE(list.GetOpenDevices(0).empty());
  EXPECT_EQ(list.GetOpenDevices(DeviceKindBit(dkGenerator)).size(), 1u);
  EXPECT_EQ(list.GetOpenDevices(DeviceKindBit(dkScope)).size(), 2u);
}

TEST(DeviceListItem, DisplayNameAndPathItems) {
  int created = 0;
  TDeviceListItemPath item(
      [&](const QString& path) {
        // Counts the calls, to show that one Open creates one device.
        ++created;
        EXPECT_EQ(path, "usb:3-1");
        return ComPtr<IInterface>(static_cast<IHide*>(NewObject<FakeDevice>()));
      },
      "usb:3-1");
  item.NameShort = "X1";
  item.Number = 12345;
  EXPECT_EQ(DeviceListItemDisplayName(item), "X1(12345)");
  item.Open();
  EXPECT_EQ(created, 1);
  EXPECT_TRUE(item.IsOpen());
  // The item keeps the device alive: dropping our references does not close it.
  EXPECT_TRUE(item.Device());
}

TEST(DeviceList, SearchersFillTheListAndUpdateInOrder) {
  struct Searcher : TCustomDeviceListItemSearcher {
    using TCustomDeviceListItemSearcher::TCustomDeviceListItemSearcher;
    // Must point at a vector before the first update, because Update writes through it.
    std::vector<int>* order = nullptr;
    int tag = 0;
    void Update(bool) override { order->push_back(tag); }
  };
  std::vector<int> order;
  TDeviceList list;
  auto* first = new Searcher(&list);
  auto* second = new Searcher(&list);
  first->order = second->order = &order;
  first->tag = 1;
  second->tag = 2;
  list.Searchers().Add(first);
  list.Searchers().Add(second);
  // The tags show that the list updates its searchers in the order they were added.
  list.Update(true);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  auto* item = new FakeItem;
  // One call enters the item in both the searcher's own list and the device list.
  first->AddItem(item);
  EXPECT_EQ(list.Items().Count(), 1);
  EXPECT_EQ(first->Items().Count(), 1);
  list.Items().Delete(0);  // the searcher's own list follows
  EXPECT_EQ(first->Items().Count(), 0);
}

// A searcher whose slow step sleeps, as the hardware library's waits for network instruments; its
// end adds the device it found.
class SlowSearcher : public TCustomDeviceListItemSearcher {
 public:
  using TCustomDeviceListItemSearcher::TCustomDeviceListItemSearcher;
  // Plain integers are enough: the begin and end steps run on the list's thread, not on the
  // search's.
  int begun = 0, ended = 0;
  // Shared with the search's thread, which touches nothing of the searcher itself.
  std::shared_ptr<std::atomic<bool>> searching = std::make_shared<std::atomic<bool>>(false);

 protected:
  void BeginSearch() override { ++begun; }
  std::function<void()> SearchWork() override {
    return [searching = searching] {
      *searching = true;
      // Long enough for a second request, or the searcher's deletion, to fall within the search.
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      *searching = false;
    };
  }
  void EndSearch() override {
    ++ended;
    auto* item = new FakeItem;
    item->Name = "found";
    AddItem(item);
  }
};

class BackgroundSearch : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!QCoreApplication::instance()) {
      // QCoreApplication keeps references to argc and argv, so they must live as long as it does.
      static int argc = 1;
      static char name[] = "device_list_test";
      static char* argv[] = {name, nullptr};
      static QCoreApplication app(argc, argv);
    }
  }
  // Reports no time-out itself; the expectation after it fails instead. With a condition that
  // stays false it just runs the loop for the given time.
  template <class F>
  static void PumpUntil(F done, int milliseconds = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
};

TEST_F(BackgroundSearch, TheLoopRunsWhileItSearchesAndEveryCallerHearsOfItsEndOnce) {
  TDeviceList list;
  auto* searcher = new SlowSearcher(&list);
  list.Searchers().Add(searcher);
  std::vector<int> itemsAtDone;
  list.UpdateInBackground([&] { itemsAtDone.push_back(list.Items().Count()); });
  EXPECT_TRUE(itemsAtDone.empty());  // nothing waited for the search
  // A second call during the search waits for the same search.
  searcher->UpdateInBackground([&] { itemsAtDone.push_back(list.Items().Count()); });
  PumpUntil([&] { return itemsAtDone.size() == 2; });
  EXPECT_EQ(itemsAtDone, (std::vector<int>{1, 1}));  // each after the found device was taken in
  // Both callers shared one search; a search per caller would give 2 here and two found items.
  EXPECT_EQ(searcher->begun, 1);
  EXPECT_EQ(searcher->ended, 1);
  // A direct update runs the same three steps at once.
  list.Update(true);
  EXPECT_EQ(searcher->ended, 2);
}

TEST_F(BackgroundSearch, ASearcherThatGoesDuringItsSearchWaitsForItAndCallsNobody) {
  TDeviceList list;
  auto* searcher = new SlowSearcher(&list);
  list.Searchers().Add(searcher);
  bool called = false;
  list.UpdateInBackground([&] { called = true; });
  // Waits until the slow step has really begun, so that the deletion falls in the middle of it.
  PumpUntil([&] { return searcher->searching->load(); });
  delete searcher;
  PumpUntil([] { return false; }, 200);  // a message from the search would be delivered by now
  EXPECT_FALSE(called);
  EXPECT_EQ(list.Searchers().Count(), 0);
  // Without searchers the update is over at once.
  list.UpdateInBackground([&] { called = true; });
  EXPECT_TRUE(called);
}

// A searcher whose slow step waits at a gate that only stopping the search opens; the wait's
// limit only keeps a failing test from hanging.
class GatedSearcher : public TCustomDeviceListItemSearcher {
 public:
  enum class TOutcome { Running, Stopped, TimedOut };
  struct TGate {
    std::mutex lock;
    std::condition_variable opened;
    bool open = false;
    // Atomic because the test reads it without taking the lock.
    std::atomic<TOutcome> outcome = TOutcome::Running;
  };

  using TCustomDeviceListItemSearcher::TCustomDeviceListItemSearcher;
  // Must be called here: once the base destructor runs, virtual calls no longer reach this class's
  // StopSearch, and the gate would stay shut.
  ~GatedSearcher() override { AbandonBackgroundSearch(); }
  std::shared_ptr<TGate> gate = std::make_shared<TGate>();

 protected:
  std::function<void()> SearchWork() override {
    return [gate = gate] {
      std::unique_lock lock(gate->lock);
      // The predicate also covers a gate opened before the wait began. False means the minute
      // passed with the gate still shut.
      const bool stopped = gate->opened.wait_for(lock, std::chrono::minutes(1), [&] { return gate->open; });
      gate->outcome = stopped ? TOutcome::Stopped : TOutcome::TimedOut;
    };
  }
  void StopSearch() override {
    // Setting the flag under the lock keeps the waiter from missing it between its check and its
    // sleep.
    std::lock_guard lock(gate->lock);
    gate->open = true;
    gate->opened.notify_all();
  }
};

TEST_F(BackgroundSearch, ASearcherThatGoesStopsItsSearchInsteadOfWaitingItsTime) {
  TDeviceList list;
  auto* searcher = new GatedSearcher(&list);
  list.Searchers().Add(searcher);
  // A share of the test's own, since Clear destroys the searcher and the outcome is read
  // afterwards.
  const std::shared_ptr<GatedSearcher::TGate> gate = searcher->gate;
  bool called = false;
  list.UpdateInBackground([&] { called = true; });
  EXPECT_EQ(gate->outcome.load(), GatedSearcher::TOutcome::Running);
  list.Searchers().Clear();  // as the program's exit lets its searchers go
  // Read without pumping the loop: Clear came back only after the search's function had finished.
  EXPECT_EQ(gate->outcome.load(), GatedSearcher::TOutcome::Stopped);
  PumpUntil([] { return false; }, 200);  // a message from the search would be delivered by now
  EXPECT_FALSE(called);
}

}  // namespace
