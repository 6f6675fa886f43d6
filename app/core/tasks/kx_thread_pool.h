#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Limits the number of live workers. A worker exists only while there is work: it ends once no task
// came for a moment after its last one.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

class TKxCustomTask;
class TKxTaskScheduler;
class TKxTaskThread;

class TKxThreadPool {
 public:
  // At most AThreadCount workers at once (at least one).
  explicit TKxThreadPool(uint32_t AThreadCount);
  // Waits for the workers still alive; Shutdown must have stopped them taking work.
  ~TKxThreadPool();
  TKxThreadPool(const TKxThreadPool&) = delete;
  TKxThreadPool& operator=(const TKxThreadPool&) = delete;

  // Runs ATask on a new worker when a slot is free; one attempt, false when the pool is full or
  // the attempt lost a race.
  bool Execute(TKxCustomTask* ATask);
  bool IsIdle() const { return FActiveThreadCount.load() == 0; }
  bool IsFullyUtilized() const { return FActiveThreadCount.load() >= int32_t(FThreadCount); }
  uint32_t ThreadCount() const { return FThreadCount; }

  // Raised on the ending worker when no worker is left.
  std::function<void(TKxThreadPool* ASender)> OnIdle;

  // Cancels the running tasks, lets workers take no more tasks and waits until none is alive.
  void Shutdown();
  bool IsShutDown() const { return FShutDown.load(); }

 private:
  friend class TKxTaskScheduler;
  friend class TKxTaskThread;
  // Called by a worker that found no more work; true when it got its slot back because work
  // came in meanwhile.
  bool ThreadTerminated();
  void Enlist(TKxTaskThread* AThread);
  // The worker's last touch of the pool.
  void Discharge(TKxTaskThread* AThread);

  const uint32_t FThreadCount;
  std::atomic<int32_t> FActiveThreadCount{0};
  TKxTaskScheduler* FScheduler = nullptr;
  std::atomic<bool> FShutDown{false};
  // Workers alive, including those past their last task; only their start and end lock it.
  std::mutex FWorkersLock;
  std::vector<TKxTaskThread*> FWorkers;
  std::atomic<int32_t> FLiveThreads{0};
};
