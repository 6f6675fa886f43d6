#include "core/tasks/kx_task.h"

#include "core/tasks/kx_queue_tasks_ready.h"
#include "core/tasks/kx_task_scheduler.h"
#include "core/tasks/kx_thread_pool.h"
#include "core/tasks/task_system.h"
#include "core/tasks/tests/task_test_support.h"
#include "core/tasks/thread_exception.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Holds bodies until opened.
class TGate {
 public:
  void Open() {
    FOpen.store(true);
    FOpen.notify_all();
  }
  void Wait() const { FOpen.wait(false); }

 private:
  std::atomic<bool> FOpen{false};
};

// What the probes of one scenario went through, by probe number.
struct TProbeLog {
  std::mutex Lock;
  std::vector<int> BodyOrder;
  std::map<int, int> ReadyDirect, Ready, CancelPending;
  std::map<int, std::thread::id> DestroyedOn;

  int Count(const std::map<int, int>& counts, int id) {
    std::lock_guard lock(Lock);
    auto it = counts.find(id);
    return it == counts.end() ? 0 : it->second;
  }
  bool Destroyed(int id) {
    std::lock_guard lock(Lock);
    return DestroyedOn.count(id) != 0;
  }
  void Note(std::map<int, int>& counts, int id) {
    std::lock_guard lock(Lock);
    ++counts[id];
  }
};

enum class TBody { Returns, Raises, LoopsUntilCancelled };

class TProbeTask : public TKxTask {
 public:
  TProbeTask(TProbeLog& log, int id, const TGate* gate = nullptr, TBody body = TBody::Returns)
      : FLog(log), FId(id), FGate(gate), FBody(body) {
    SetOnReadyDirect([this](TKxCustomTask*) { FLog.Note(FLog.ReadyDirect, FId); });
    SetOnReady([this](TKxCustomTask*) { FLog.Note(FLog.Ready, FId); });
  }
  ~TProbeTask() override {
    std::lock_guard lock(FLog.Lock);
    FLog.DestroyedOn[FId] = std::this_thread::get_id();
  }
  std::atomic<bool> BodyStarted{false};

 protected:
  void DoExecute() override {
    {
      std::lock_guard lock(FLog.Lock);
      FLog.BodyOrder.push_back(FId);
    }
    BodyStarted.store(true);
    if (FGate) FGate->Wait();
    if (FBody == TBody::Raises) throw std::runtime_error("probe failed");
    if (FBody == TBody::LoopsUntilCancelled)
      for (;;) {
        CheckCancelled();
        std::this_thread::sleep_for(100us);
      }
  }
  void CancelPending() override { FLog.Note(FLog.CancelPending, FId); }

 private:
  TProbeLog& FLog;
  const int FId;
  const TGate* FGate;
  const TBody FBody;
};

class KxTask : public task_test::TaskSystemTest {
 public:
  // Starts two probes that hold both workers until the gate opens.
  std::vector<TProbeTask*> OccupyWorkers(TGate& gate, int firstId = 100) {
    std::vector<TProbeTask*> holders;
    for (uint32_t i = 0; i < task_test::kWorkerLimit; ++i) {
      auto* t = new TProbeTask(Log, firstId + int(i), &gate);
      t->Start();
      holders.push_back(t);
    }
    for (TProbeTask* t : holders) EXPECT_TRUE(task_test::PumpUntil([t] { return t->BodyStarted.load(); }));
    return holders;
  }
  bool AllDestroyed(std::initializer_list<int> ids) {
    return task_test::PumpUntil([&] {
      for (int id : ids)
        if (!Log.Destroyed(id)) return false;
      return true;
    });
  }
  TProbeLog Log;
};

// More tasks than workers: the first run at once, the rest in the order of their start on the
// workers as they become free, a StartFirst task ahead of all waiting ones.
TEST_F(KxTask, WaitingTasksRunInOrderOfStartWithStartFirstAhead) {
  struct Case {
    const char* starts;  // per waiting task: 'S' Start, 'F' StartFirst; tasks are numbered 1, 2, ...
    std::vector<int> order;
  };
  const Case cases[] = {
      {"SSSS", {1, 2, 3, 4}},
      {"SSF", {3, 1, 2}},
      {"SFSF", {4, 2, 1, 3}},
  };
  for (const Case& c : cases) {
    TGate first, second;
    auto* holderA = new TProbeTask(Log, 100, &first);
    auto* holderB = new TProbeTask(Log, 101, &second);
    holderA->Start();
    holderB->Start();
    ASSERT_TRUE(task_test::PumpUntil([&] { return holderA->BodyStarted && holderB->BodyStarted; }));
    {
      std::lock_guard lock(Log.Lock);
      Log.BodyOrder.clear();
    }
    int id = 0;
    for (const char* s = c.starts; *s; ++s) {
      auto* t = new TProbeTask(Log, ++id);
      *s == 'F' ? t->StartFirst() : t->Start();
    }
    // One worker drains the waiting tasks, so their bodies start in queue order.
    first.Open();
    ASSERT_TRUE(task_test::PumpUntil([&] { return Log.Destroyed(id); })) << c.starts;
    second.Open();
    ASSERT_TRUE(AllDestroyed({100, 101}));
    std::lock_guard lock(Log.Lock);
    EXPECT_EQ(Log.BodyOrder, c.order) << c.starts;
    Log.DestroyedOn.clear();
  }
}

// The edge cases of one task's life, each as the counts it leaves.
TEST_F(KxTask, CancelFreeAndFailureEdgeCases) {
  struct Expected {
    int bodies, readyDirect, ready, cancelPending;
  };
  struct Case {
    const char* name;
    std::function<void(KxTask&)> run;  // ends once its probe, number 1, is gone
    Expected expected;
  };
  const Case cases[] = {
      {"cancelled before its body: released without body or reports",
       [](KxTask& f) {
         TGate gate;
         f.OccupyWorkers(gate);
         auto* t = new TProbeTask(f.Log, 1);
         t->Start();
         t->Cancel();
         gate.Open();
         EXPECT_TRUE(f.AllDestroyed({1, 100, 101}));
       },
       {0, 0, 0, 1}},
      {"a second cancel does nothing",
       [](KxTask& f) {
         TGate gate;
         f.OccupyWorkers(gate);
         auto* t = new TProbeTask(f.Log, 1);
         t->Start();
         t->Cancel();
         t->Cancel();
         gate.Open();
         EXPECT_TRUE(f.AllDestroyed({1, 100, 101}));
       },
       {0, 0, 0, 1}},
      {"a cancel after the body keeps the pending OnReady",
       [](KxTask& f) {
         auto* t = new TProbeTask(f.Log, 1);
         bool cancelledInReady = false;
         t->SetOnReady([&](TKxCustomTask* sender) {
           cancelledInReady = sender->Cancelled();
           f.Log.Note(f.Log.Ready, 1);
         });
         t->Start();
         // The main loop is not pumped, so the task waits in the ready queue.
         while (!t->Ready()) std::this_thread::sleep_for(100us);
         t->Cancel();
         EXPECT_TRUE(f.AllDestroyed({1}));
         EXPECT_TRUE(cancelledInReady);
       },
       {1, 1, 1, 0}},
      {"Free of a running task that is kept alive destroys it after completion",
       [](KxTask& f) {
         TGate gate;
         auto* t = new TProbeTask(f.Log, 1, &gate);
         t->SetKeepAliveWhenReady(true);
         t->Start();
         EXPECT_TRUE(task_test::PumpUntil([t] { return t->BodyStarted.load(); }));
         t->Free();
         EXPECT_FALSE(f.Log.Destroyed(1));
         gate.Open();
         EXPECT_TRUE(f.AllDestroyed({1}));
       },
       {1, 1, 1, 0}},
      {"a task without OnReady is destroyed on its worker",
       [](KxTask& f) {
         auto* t = new TProbeTask(f.Log, 1);
         t->SetOnReady({});
         t->Start();
         EXPECT_TRUE(f.AllDestroyed({1}));
         std::lock_guard lock(f.Log.Lock);
         EXPECT_NE(f.Log.DestroyedOn[1], std::this_thread::get_id());
       },
       {1, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    Log.BodyOrder.clear();
    Log.ReadyDirect.clear();
    Log.Ready.clear();
    Log.CancelPending.clear();
    Log.DestroyedOn.clear();
    c.run(*this);
    const int bodies = int(std::count(Log.BodyOrder.begin(), Log.BodyOrder.end(), 1));
    EXPECT_EQ(bodies, c.expected.bodies) << c.name;
    EXPECT_EQ(Log.Count(Log.ReadyDirect, 1), c.expected.readyDirect) << c.name;
    EXPECT_EQ(Log.Count(Log.Ready, 1), c.expected.ready) << c.name;
    EXPECT_EQ(Log.Count(Log.CancelPending, 1), c.expected.cancelPending) << c.name;
  }
}

// A body that fails completes as not ready: no OnReady, its parent's count lowered, the text in
// the debug log, and a later Free of the kept-alive task destroys it at once.
TEST_F(KxTask, AFailingBodyCompletesAsNotReady) {
  class TParentTask : public TKxTask {
   public:
    void Adopt(TKxCustomTask&) { RaiseProcessing(); }
    void DoExecute() override {}
  };
  class TChildTask : public TProbeTask {
   public:
    using TProbeTask::TProbeTask;
    void SetParentTask(TKxCustomTask* parent) { SetParent(parent); }
  };
  TParentTask parent;
  auto* t = new TChildTask(Log, 1, nullptr, TBody::Raises);
  parent.Adopt(*t);
  t->SetParentTask(&parent);
  t->SetKeepAliveWhenReady(true);
  t->Start();
  ASSERT_TRUE(task_test::PumpUntil([&] { return t->Processing() == 0 && !DebugLines().isEmpty(); }));
  EXPECT_EQ(parent.Processing(), 0);
  EXPECT_FALSE(t->Ready());
  EXPECT_EQ(DebugLines(), QStringList{QStringLiteral("probe failed")});
  task_test::PumpUntil([] { return false; }, 50ms);
  EXPECT_EQ(Log.Count(Log.Ready, 1), 0);
  EXPECT_EQ(Log.Count(Log.ReadyDirect, 1), 0);
  t->Free();
  EXPECT_TRUE(Log.Destroyed(1));
}

// A forced cancel stops a running body at its next safe point; without permission the task
// runs on and the cancel goes to its sub-tasks.
TEST_F(KxTask, ForcedCancelStopsTheBodyAtItsSafePoint) {
  auto* t = new TProbeTask(Log, 1, nullptr, TBody::LoopsUntilCancelled);
  t->SetAllowForcedCancelling(true);
  t->Start();
  ASSERT_TRUE(task_test::PumpUntil([t] { return t->BodyStarted.load(); }));
  t->Cancel();
  ASSERT_TRUE(AllDestroyed({1}));
  EXPECT_EQ(Log.Count(Log.Ready, 1), 0);
  EXPECT_TRUE(DebugLines().isEmpty());

  class TOuterTask : public TProbeTask {
   public:
    TOuterTask(TProbeLog& log, TKxCustomTask* sub, const TGate* gate) : TProbeTask(log, 2, gate) {
      FSubTasksExecuting.push_back(sub);
    }
  };
  TGate gate;
  auto* sub = new TProbeTask(Log, 3, nullptr, TBody::LoopsUntilCancelled);
  sub->SetAllowForcedCancelling(true);
  auto* outer = new TOuterTask(Log, sub, &gate);
  sub->Start();
  outer->Start();
  ASSERT_TRUE(task_test::PumpUntil([&] { return sub->BodyStarted && outer->BodyStarted; }));
  outer->Cancel();
  ASSERT_TRUE(AllDestroyed({3}));
  EXPECT_FALSE(Log.Destroyed(2));
  gate.Open();
  ASSERT_TRUE(AllDestroyed({2}));
  EXPECT_EQ(Log.Count(Log.Ready, 2), 0) << "the cancelled outer task reports nothing";
}

// Cancel called by the body itself raises at once, in the body.
TEST_F(KxTask, CancelFromInsideTheBodyRaisesAtOnce) {
  class TSelfCancellingTask : public TKxTask {
   public:
    explicit TSelfCancellingTask(std::atomic<int>& after) : FAfter(after) { SetAllowForcedCancelling(true); }
    void DoExecute() override {
      Cancel();
      FAfter.fetch_add(1);
    }

   private:
    std::atomic<int>& FAfter;
  };
  std::atomic<int> after{0};
  std::atomic<bool> gone{false};
  class TWatched : public TSelfCancellingTask {
   public:
    TWatched(std::atomic<int>& after, std::atomic<bool>& gone) : TSelfCancellingTask(after), FGone(gone) {}
    ~TWatched() override { FGone.store(true); }

   private:
    std::atomic<bool>& FGone;
  };
  (new TWatched(after, gone))->Start();
  ASSERT_TRUE(task_test::PumpUntil([&] { return gone.load(); }));
  EXPECT_EQ(after.load(), 0);
}

// An OnReady handler that raises is reported to the debug log, and the next ready task still
// gets its OnReady.
TEST_F(KxTask, AFailingOnReadyIsLoggedAndTheQueueGoesOn) {
  auto* failing = new TProbeTask(Log, 1);
  failing->SetOnReady([](TKxCustomTask*) { throw std::runtime_error("handler failed"); });
  auto* next = new TProbeTask(Log, 2);
  failing->Start();
  next->Start();
  ASSERT_TRUE(AllDestroyed({1, 2}));
  EXPECT_EQ(Log.Count(Log.Ready, 2), 1);
  ASSERT_TRUE(task_test::PumpUntil([this] { return !DebugLines().isEmpty(); }));
  EXPECT_EQ(DebugLines(), QStringList{QStringLiteral("handler failed")});
}

// Shut-down cancels running and waiting tasks, waits for the workers and drops the ready tasks
// nobody handles any more: every task is destroyed, none reports on the main thread.
TEST_F(KxTask, ShutDownCancelsWaitsAndDropsLateReadyTasks) {
  auto* ready = new TProbeTask(Log, 1);
  ready->Start();
  // The main loop is not pumped: the task waits in the ready queue.
  while (!ready->Ready()) std::this_thread::sleep_for(100us);
  auto* looping = new TProbeTask(Log, 2, nullptr, TBody::LoopsUntilCancelled);
  looping->SetAllowForcedCancelling(true);
  TGate gate;
  auto* gated = new TProbeTask(Log, 3, &gate);
  auto* waiting = new TProbeTask(Log, 4);
  looping->Start();
  gated->Start();
  waiting->Start();
  while (!looping->BodyStarted || !gated->BodyStarted) std::this_thread::sleep_for(100us);
  // The gated body ends only while the shut-down waits for it.
  std::thread opener([&] {
    std::this_thread::sleep_for(20ms);
    gate.Open();
  });
  FinalizeTaskSystem();
  opener.join();
  for (int id : {1, 2, 3, 4}) {
    EXPECT_TRUE(Log.Destroyed(id)) << id;
    EXPECT_EQ(Log.Count(Log.Ready, id), 0) << id;
  }
  EXPECT_EQ(Log.Count(Log.ReadyDirect, 1), 1);
  EXPECT_EQ(Log.Count(Log.ReadyDirect, 3), 0) << "a body cancelled while it ran reports nothing";
  std::lock_guard lock(Log.Lock);
  EXPECT_EQ(std::count(Log.BodyOrder.begin(), Log.BodyOrder.end(), 4), 0);
}

// Many tasks from several threads at once all run and report once on the main thread.
TEST_F(KxTask, TasksStartedFromManyThreadsEachReportOnce) {
  constexpr int kStarters = 4, kPerStarter = 500;
  std::atomic<int> ready{0};
  std::vector<std::thread> starters;
  const auto mainThread = std::this_thread::get_id();
  std::atomic<bool> offMain{false};
  for (int s = 0; s < kStarters; ++s)
    starters.emplace_back([&] {
      for (int i = 0; i < kPerStarter; ++i) {
        class TEmpty : public TKxTask {
          void DoExecute() override {}
        };
        auto* e = new TEmpty;
        e->SetOnReady([&](TKxCustomTask*) {
          if (std::this_thread::get_id() != mainThread) offMain.store(true);
          ready.fetch_add(1);
        });
        e->Start();
      }
    });
  for (auto& t : starters) t.join();
  ASSERT_TRUE(task_test::PumpUntil([&] { return ready.load() == kStarters * kPerStarter; }));
  EXPECT_FALSE(offMain.load());
}

// A pool of its own (as a disk or network pool is) keeps its own worker limit and still reports
// on the main thread.
TEST_F(KxTask, APoolOfItsOwnKeepsItsLimit) {
  class TCountingTask : public TKxTask {
   public:
    TCountingTask(std::atomic<int>& running, std::atomic<int>& most) : FRunning(running), FMost(most) {}
    void DoExecute() override {
      const int now = FRunning.fetch_add(1) + 1;
      for (int most = FMost.load(); now > most && !FMost.compare_exchange_weak(most, now);) {
      }
      std::this_thread::sleep_for(2ms);
      FRunning.fetch_sub(1);
    }

   private:
    std::atomic<int>& FRunning;
    std::atomic<int>& FMost;
  };
  TKxThreadPool disk(1);
  TKxTaskScheduler diskScheduler(disk);
  std::atomic<int> running{0}, most{0};
  int ready = 0;
  for (int i = 0; i < 6; ++i) {
    auto* t = new TCountingTask(running, most);
    t->SetOnReady([&](TKxCustomTask*) { ++ready; });
    t->StartOn(&diskScheduler, false);
  }
  ASSERT_TRUE(task_test::PumpUntil([&] { return ready == 6; }));
  EXPECT_EQ(most.load(), 1);
}

}  // namespace
