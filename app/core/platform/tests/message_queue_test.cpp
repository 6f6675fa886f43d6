/*
 * Runs message windows against a real Qt event loop to check delivery order, payload lifetime,
 * destroyed receivers, holds and modal windows. A test creates a window whose handler records what
 * it receives, posts to its handle from the test thread or a worker, pumps the loop, and compares
 * the records. Windows made on the test thread deliver only while that thread pumps, so their
 * handlers can write plain locals without a lock; counters touched by several threads are atomic.
 * Payloads are watched through weak pointers, which show when the queue has let go of them.
 */
#include "core/platform/message_queue.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr uint32_t kDataReady = 2371;
constexpr uint32_t kDownloadDone = kWmUser + 1;

class MessageQueueTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // One application per process; the test binary has no main of its own to
    // create it.
    if (!QCoreApplication::instance()) {
      // QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so these
      // must be static like the application itself.
      static int argc = 1;
      static char name[] = "message_queue_test";
      static char* argv[] = {name, nullptr};
      static QCoreApplication app(argc, argv);
    }
  }

  // Pumps the queue the way the main loop does until done() holds or the time
  // is up.
  static bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 60s) {
    // done() is tested before the deadline, so a condition that already holds returns true without
    // pumping at all. The short sleep in each round leaves time for worker threads.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }

  static void PumpFor(std::chrono::milliseconds span) {
    // The condition never holds, so this ends by the time limit and the false result is dropped.
    // Tests use it to give an unwanted delivery the chance to happen.
    PumpUntil([] { return false; }, span);
  }
};

// A payload that notes when it is freed.
TMessagePayload TrackedPayload(std::vector<std::weak_ptr<void>>& track, int value) {
  // The weak pointer does not keep the payload alive: once the caller and the queue have dropped
  // their shared pointers it expires. The vector has no lock, so only one thread may use it at a
  // time.
  auto payload = std::make_shared<int>(value);
  track.push_back(payload);
  return payload;
}

bool AllFreed(const std::vector<std::weak_ptr<void>>& track) {
  for (const auto& weak : track)
    if (!weak.expired()) return false;
  return true;
}

struct Received {
  std::thread::id thread;
  uint32_t msg;
  uint64_t wParam;
  intptr_t lParam;
};

TEST_F(MessageQueueTest, PostsFromManyThreadsArriveOnceInOrderOnTheMainThread) {
  // 4 threads with 2000 posts each make 8000 messages. WParam carries the thread number and LParam
  // the running index, which together identify each message.
  constexpr int kThreads = 4;
  constexpr int kPerThread = 2000;
  std::vector<Received> received;
  TMessageWindow window([&](const TMessage& m) {
    received.push_back({std::this_thread::get_id(), m.Msg, m.WParam, m.LParam});
    return 0;
  });
  const TWindowHandle handle = window.Handle();

  std::atomic<int> refused{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop changes it while the threads already run.
    workers.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i)
        if (!PostMessage(handle, kDataReady, t, i)) ++refused;
    });
  }
  // Pump while the workers still post, as the main loop would.
  ASSERT_TRUE(PumpUntil([&] { return received.size() >= size_t(kThreads * kPerThread); }));
  for (auto& w : workers) w.join();
  // The count was reached with the last expected message; pumping a little longer lets a duplicate
  // show up as a size above 8000.
  PumpFor(20ms);

  EXPECT_EQ(refused, 0);
  ASSERT_EQ(received.size(), size_t(kThreads * kPerThread));
  // next[t] is the index expected from thread t. After 0 and 1 it is 2, so a lost 2 shows when 3
  // arrives, and a repeated 1 shows as well. The order between different threads is left open.
  std::vector<intptr_t> next(kThreads, 0);
  for (const auto& r : received) {
    EXPECT_EQ(r.thread, std::this_thread::get_id());
    EXPECT_EQ(r.msg, kDataReady);
    // Stops the test before an unexpected thread number could index past the end of next.
    ASSERT_LT(r.wParam, uint64_t(kThreads));
    EXPECT_EQ(r.lParam, next[r.wParam]) << "thread " << r.wParam << " out of order";
    next[r.wParam] = r.lParam + 1;
  }
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(next[t], kPerThread) << "thread " << t;
}

TEST_F(MessageQueueTest, PayloadReachesTheHandlerAndIsFreedAfterwards) {
  std::vector<std::weak_ptr<void>> track;
  std::vector<int> values;
  TMessageWindow window([&](const TMessage& m) {
    values.push_back(*std::static_pointer_cast<int>(m.Payload));
    return 0;
  });
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i)
      EXPECT_TRUE(PostMessage(window.Handle(), kDownloadDone, 0, 0, TrackedPayload(track, i)));
  });
  // Joining before the first pump shows that posting succeeds while no loop runs, and ends the
  // worker's use of track before this thread reads it.
  worker.join();
  ASSERT_TRUE(PumpUntil([&] { return values.size() == 3; }));
  EXPECT_EQ(values, (std::vector<int>{0, 1, 2}));
  // The third value is recorded inside the handler, but PumpUntil looks at the condition only
  // after processEvents returns. By then the queue must have dropped its reference to the last
  // payload.
  EXPECT_TRUE(AllFreed(track));
}

TEST_F(MessageQueueTest, AThrowingHandlerDoesNotStopTheQueue) {
  std::vector<uint64_t> handled;
  TMessageWindow window([&](const TMessage& m) -> intptr_t {
    // Recorded before the throw, so message 1 counts as handled too. Reaching 2 then proves that
    // the exception ended neither the pump nor the messages behind it.
    handled.push_back(m.WParam);
    if (m.WParam == 1) throw std::runtime_error("handler failed");
    return 0;
  });
  for (uint64_t i = 0; i < 3; ++i) EXPECT_TRUE(PostMessage(window.Handle(), kDownloadDone, i, 0, {}));
  ASSERT_TRUE(PumpUntil([&] { return handled.size() == 3; }));
  EXPECT_EQ(handled, (std::vector<uint64_t>{0, 1, 2}));
}

TEST_F(MessageQueueTest, GoneReceiverRefusesPostsAndCallsNothing) {
  int calls = 0;
  std::vector<std::weak_ptr<void>> track;
  auto window = std::make_unique<TMessageWindow>([&](const TMessage&) { return ++calls; });
  // The handle is copied out first, because it has to outlive the window for the post below.
  const TWindowHandle handle = window->Handle();
  window.reset();

  // A refused post must not keep the payload: the temporary dies with this statement, and AllFreed
  // confirms that no other owner is left.
  EXPECT_FALSE(PostMessage(handle, kDataReady, 1, 2, TrackedPayload(track, 1)));
  const TWindowHandle never;
  EXPECT_FALSE(PostMessage(never, kDataReady));
  PumpFor(20ms);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(AllFreed(track));
}

TEST_F(MessageQueueTest, PendingMessagesOfADestroyedReceiverAreDroppedAndFreed) {
  int calls = 0;
  std::vector<std::weak_ptr<void>> track;
  auto window = std::make_unique<TMessageWindow>([&](const TMessage&) { return ++calls; });
  // The handle is read on this thread while the capture is built, so the worker never touches the
  // window object itself.
  std::thread worker([&, handle = window->Handle()] {
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(PostMessage(handle, kDownloadDone, 0, 0, TrackedPayload(track, i)));
  });
  worker.join();
  // Nothing has been pumped yet, so all 100 messages are still pending when the window goes.
  window.reset();
  // Checked before pumping: destroying the window must itself release the payloads, not some later
  // round of the loop.
  EXPECT_TRUE(AllFreed(track));
  PumpFor(20ms);
  EXPECT_EQ(calls, 0);
}

// A worker keeps posting while the main thread destroys the receiver: every
// accepted message is either handled before the end or freed with the receiver,
// and nothing is handled afterwards.
TEST_F(MessageQueueTest, ReceiverDestroyedWhileAWorkerPosts) {
  std::atomic<bool> stop{false};
  std::atomic<int> accepted{0};
  int handled = 0;
  std::vector<std::weak_ptr<void>> track;  // only the worker writes it until joined
  auto window = std::make_unique<TMessageWindow>([&](const TMessage&) { return ++handled; });
  std::thread worker([&, handle = window->Handle()] {
    // The worker ends at the first refused post or when stop is set, whichever it meets first.
    while (!stop) {
      if (PostMessage(handle, kDataReady, 0, 0, TrackedPayload(track, 0)))
        ++accepted;
      else
        break;
    }
  });
  // Waiting for 50 handled messages makes sure that the window is destroyed in the middle of a
  // running stream of posts.
  ASSERT_TRUE(PumpUntil([&] { return handled >= 50; }));
  window.reset();
  // Taken right after the destruction; any later handler call would make handled differ from it.
  const int handledAtDestroy = handled;
  stop = true;
  worker.join();
  PumpFor(20ms);

  EXPECT_EQ(handled, handledAtDestroy);
  // Accepted can be larger, since messages still pending at the destruction were accepted but
  // dropped unhandled.
  EXPECT_GE(accepted, handled);
  EXPECT_TRUE(AllFreed(track));
}

}  // namespace

TEST_F(MessageQueueTest, TakenMessagesComeOutInOrderAndAreNeverDeliveredAgain) {
  std::vector<std::pair<uint32_t, uint64_t>> delivered;
  TMessageWindow window([&](const TMessage& m) {
    delivered.emplace_back(m.Msg, m.WParam);
    return 0;
  });
  std::vector<std::weak_ptr<void>> track;
  // The two kinds alternate: kDataReady with 0, 1, 2 and kDownloadDone with 10, 11, 12. Taking one
  // kind therefore has to reach past messages of the other.
  for (uint64_t i = 0; i < 3; ++i) {
    ASSERT_TRUE(PostMessage(window.Handle(), kDataReady, i));
    ASSERT_TRUE(PostMessage(window.Handle(), kDownloadDone, 10 + i, 0, TrackedPayload(track, int(i))));
  }
  for (uint64_t i = 0; i < 3; ++i) {
    // taken lives for one round of the loop, so its payload is released before AllFreed looks.
    const std::optional<TMessage> taken = window.TakeMessage(kDownloadDone);
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(taken->WParam, 10 + i);
  }
  EXPECT_FALSE(window.TakeMessage(kDownloadDone).has_value());
  EXPECT_TRUE(AllFreed(track));
  // The loop now delivers what is left, which must be the three kDataReady messages in their
  // posted order.
  PumpFor(30ms);
  const std::vector<std::pair<uint32_t, uint64_t>> expected{{kDataReady, 0}, {kDataReady, 1}, {kDataReady, 2}};
  EXPECT_EQ(delivered, expected);
}

TEST_F(MessageQueueTest, AHoldKeepsMessagesUntilTheLastHoldEnds) {
  std::vector<std::pair<uint32_t, uint64_t>> delivered;
  TMessageWindow window([&](const TMessage& m) {
    delivered.emplace_back(m.Msg, m.WParam);
    return 0;
  });
  BeginMessageHold();
  // Holds add up: two begins need two ends before anything is delivered.
  BeginMessageHold();
  EXPECT_TRUE(MessagesHeld());
  for (uint64_t i = 0; i < 3; ++i) ASSERT_TRUE(PostMessage(window.Handle(), kDataReady, i));
  PumpFor(60ms);
  EndMessageHold();
  PumpFor(30ms);
  EXPECT_TRUE(delivered.empty()) << "one hold is still taken";
  EndMessageHold();
  EXPECT_FALSE(MessagesHeld());
  // Posted after the hold has ended but before any pumping, so it must come out behind the three
  // messages that were kept.
  ASSERT_TRUE(PostMessage(window.Handle(), kDownloadDone, 9));
  PumpFor(30ms);
  const std::vector<std::pair<uint32_t, uint64_t>> expected{
      {kDataReady, 0}, {kDataReady, 1}, {kDataReady, 2}, {kDownloadDone, 9}};
  EXPECT_EQ(delivered, expected);
}

TEST_F(MessageQueueTest, AHoldLeavesWindowsOfOtherThreadsAndAnUnmatchedEndDoesNothing) {
  // No hold is taken here, so this end must leave the state as it was.
  EndMessageHold();
  EXPECT_FALSE(MessagesHeld());
  std::atomic<int> delivered{0};
  std::unique_ptr<TMessageWindow> window;
  QThread worker;
  worker.start();
  QObject context;
  // Functions invoked through context run on the worker, which makes the window belong to that
  // thread. The blocking call also ensures that window is set before this thread uses it.
  context.moveToThread(&worker);
  QMetaObject::invokeMethod(
      &context,
      [&] {
        window = std::make_unique<TMessageWindow>([&](const TMessage&) {
          ++delivered;
          return 0;
        });
      },
      Qt::BlockingQueuedConnection);
  // The hold is taken on the test thread, while the worker's own event loop delivers the message;
  // hence the atomic counter.
  BeginMessageHold();
  ASSERT_TRUE(PostMessage(window->Handle(), kDataReady));
  EXPECT_TRUE(PumpUntil([&] { return delivered == 1; }));
  EndMessageHold();
  // The window is destroyed on the thread that created it, and before quit(), because the blocking
  // call needs the worker's event loop to answer.
  QMetaObject::invokeMethod(
      &context, [&] { window.reset(); }, Qt::BlockingQueuedConnection);
  worker.quit();
  worker.wait();
}

TEST_F(MessageQueueTest, AModalWindowKeepsTheMessagesOfWindowsThatWaitForItUntilTheLastOneCloses) {
  std::vector<uint64_t> waiting, measuring;
  TMessageWindow asks([&](const TMessage& m) {
    waiting.push_back(m.WParam);
    return 0;
  });
  // Only this window waits for modal windows; data keeps the default and shows that other windows
  // still receive.
  asks.SetWaitsForModalWindows(true);
  TMessageWindow data([&](const TMessage& m) {
    measuring.push_back(m.WParam);
    return 0;
  });
  // Optionals let the test end each scope at a chosen point instead of at the end of the block.
  std::optional<TModalWindowScope> outer(std::in_place), inner(std::in_place);
  EXPECT_TRUE(ModalWindowOpen());
  for (uint64_t i = 0; i < 3; ++i) {
    ASSERT_TRUE(PostMessage(asks.Handle(), kWmUser, i));
    ASSERT_TRUE(PostMessage(data.Handle(), kDataReady, i));
  }
  // Whatever is queued comes out now: a message that waits is kept however long the loop runs.
  EXPECT_TRUE(PumpUntil([&] { return measuring.size() == 3; }));
  QCoreApplication::sendPostedEvents();
  EXPECT_TRUE(waiting.empty());
  inner.reset();
  QCoreApplication::sendPostedEvents();
  EXPECT_TRUE(waiting.empty()) << "one modal window is still open";
  // A hold that ends meanwhile does not let them out either.
  BeginMessageHold();
  EndMessageHold();
  QCoreApplication::sendPostedEvents();
  EXPECT_TRUE(waiting.empty());
  outer.reset();
  EXPECT_FALSE(ModalWindowOpen());
  EXPECT_TRUE(PumpUntil([&] { return waiting.size() == 3; }));
  EXPECT_EQ(waiting, std::vector<uint64_t>({0, 1, 2}));
  EXPECT_EQ(measuring, std::vector<uint64_t>({0, 1, 2}));
  EndModalWindow();  // unmatched: nothing happens
  EXPECT_FALSE(ModalWindowOpen());
}
