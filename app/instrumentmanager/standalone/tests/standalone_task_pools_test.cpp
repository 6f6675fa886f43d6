/*
 * Checks the order in which pool tasks run, end and terminate, judged by the messages they send to
 * a window. TTaskGate supplies bodies that post one text and then hold their thread until the gate
 * opens or the task is cancelled. TTaskLogWindow turns the messages into lines of text, and
 * PumpUntil runs the event loop until the expected number is there. The log is then compared as a
 * whole, so order counts as much as content.
 */
#include "instrumentmanager/standalone/standalone_task_pools.h"

#include "core/objects/exception.h"
#include "core/platform/message_queue.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace {

// A window that writes down what the tasks sent it, in the order it arrived.
struct TTaskLogWindow {
  // Task 1 posting "a" logs "1:a"; its end logs "1:end", or "1:end stopped" when it carries an
  // error. The handler captures this, so the window object must stay where it was built.
  TTaskLogWindow()
      : window([this](const TMessage& m) {
          const QString* error = TStandaloneTask::EndError(m);
          if (m.Msg == kStandaloneTaskMessage)
            log << QStringLiteral("%1:%2").arg(m.LParam).arg(static_cast<const QVariant*>(m.Payload.get())->toString());
          else if (m.Msg == kStandaloneTaskEnd)
            log << QStringLiteral("%1:end%2").arg(m.LParam).arg(error ? QStringLiteral(" ") + *error : QString());
          return intptr_t(0);
        }) {}
  bool PumpUntil(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
      if (timer.elapsed() > 60000) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      QThread::msleep(1);
    }
    return true;
  }
  // Declared before the window, so the log exists before the handler can run and is destroyed
  // after it.
  QStringList log;
  TMessageWindow window;
};

// A body that waits until it is released or told to stop.
struct TTaskGate {
  std::atomic<bool> open{false};
  std::atomic<int> running{0}, most{0};
  // The body keeps pointers to the gate and to text, so both must outlive the task: the tests
  // declare the gate ahead of its tasks.
  TStandaloneTaskBody Body(const char* text, bool fail = false) {
    return [this, text, fail](TStandaloneTaskContext& context) {
      const int now = ++running;
      // Raises most to now unless another thread has stored more. A failed exchange reloads seen:
      // with now 2 and a 3 stored meanwhile, the loop ends and the 3 stays.
      for (int seen = most.load(); now > seen && !most.compare_exchange_weak(seen, now);) {
      }
      context.Post(0, QString::fromLatin1(text));
      while (!open && !context.Cancelled()) QThread::msleep(1);
      --running;
      if (fail || context.Cancelled()) throw Exception(QStringLiteral("stopped"));
    };
  }
};

}  // namespace

TEST(StandaloneTaskPools, TheDiskPoolRunsOneTaskAtATimeInTurnAndEachEndFollowsItsMessages) {
  TStandaloneTaskPools pools;
  EXPECT_EQ(pools.ThreadCount(TStandalonePool::Disk), 1u);
  EXPECT_EQ(pools.ThreadCount(TStandalonePool::Network), uint32_t(std::max(1, QThread::idealThreadCount())));
  TTaskLogWindow w;
  TTaskGate gate;
  TStandaloneTask first(pools, TStandalonePool::Disk, w.window.Handle(), 1, gate.Body("a"));
  TStandaloneTask second(pools, TStandalonePool::Disk, w.window.Handle(), 2, gate.Body("b", true));
  TStandaloneTask third(pools, TStandalonePool::Disk, w.window.Handle(), 3, gate.Body("c"));
  ASSERT_TRUE(w.PumpUntil([&] { return !w.log.isEmpty(); }));
  // Gives a wrongly parallel second task time to start while the gate is shut; it would lift most
  // to 2.
  QThread::msleep(50);
  gate.open = true;
  ASSERT_TRUE(w.PumpUntil([&] { return w.log.size() == 6; }));
  EXPECT_EQ(w.log, QStringList({"1:a", "1:end", "2:b", "2:end stopped", "3:c", "3:end"}));
  EXPECT_EQ(gate.most.load(), 1);
}

TEST(StandaloneTaskPools, ATerminatedTaskEndsAtOnceAndAWaitingOneNeverRuns) {
  TStandaloneTaskPools pools;
  TTaskLogWindow w;
  TTaskGate gate;
  TStandaloneTask running(pools, TStandalonePool::Disk, w.window.Handle(), 1, gate.Body("a"));
  TStandaloneTask waiting(pools, TStandalonePool::Disk, w.window.Handle(), 2, gate.Body("b"));
  ASSERT_TRUE(w.PumpUntil([&] { return !w.log.isEmpty(); }));
  // The first task still holds the only disk thread, so this one ends without its body having run:
  // the log gets no "2:b", and its end comes ahead of the first one's.
  EXPECT_TRUE(waiting.Terminate(std::chrono::milliseconds(2000)));
  EXPECT_TRUE(running.Terminate(std::chrono::milliseconds(2000)));
  ASSERT_TRUE(w.PumpUntil([&] { return w.log.size() == 3; }));
  EXPECT_EQ(w.log, QStringList({"1:a", "2:end The task was cancelled.", "1:end stopped"}));
  // A task that has ended waits no more.
  EXPECT_TRUE(running.Terminate(std::chrono::milliseconds(0)));
}
