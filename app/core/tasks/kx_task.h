#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A unit of background work. Started, it runs on a worker of the task system; when its body
// ends without being cancelled it reports through OnReadyDirect on the worker and OnReady on
// the main thread. Unless kept alive it then frees itself, so its creator must not touch it
// after OnReady (or after its body, when it has no OnReady).

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

class TKxTaskScheduler;
class TKxTaskThread;

class TKxCustomTask {
 public:
  using TNotifyEvent = std::function<void(TKxCustomTask* ASender)>;

  TKxCustomTask() = default;
  virtual ~TKxCustomTask() = default;
  TKxCustomTask(const TKxCustomTask&) = delete;
  TKxCustomTask& operator=(const TKxCustomTask&) = delete;

  // Queues the task behind (or, for StartFirst, ahead of) every waiting task. Any thread, also
  // a worker inside OnReadyDirect. A completed task that was kept alive runs again.
  void Start() { StartOn(nullptr, false); }
  // Interface of this area; no caller in the program yet.
  void StartFirst() { StartOn(nullptr, true); }
  // The same on a scheduler of another pool.
  void StartOn(TKxTaskScheduler* AScheduler, bool bFirst);

  // Only the first call counts. A task whose body has not started never runs it; a running
  // task that allows forced cancelling stops at its body's next CheckCancelled; a task already
  // ready still gets its OnReady, whose handler may test Cancelled. Any thread.
  void Cancel();
  // Destroys a task that is not being processed; one that is destroys itself once completed.
  void Free();

  bool KeepAliveWhenReady() const { return (FState.load() & kKeepAliveBit) != 0; }
  void SetKeepAliveWhenReady(bool AValue);
  bool AllowForcedCancelling() const { return FAllowForcedCancelling.load(); }
  void SetAllowForcedCancelling(bool AValue) { FAllowForcedCancelling.store(AValue); }
  bool Cancelled() const { return FCancelled.load() != 0; }
  // Interface of this area; no caller in the program yet.
  bool Ready() const { return FReady.load(); }
  // Counts from the start of the body until completion; a sub-task lowers its parent's count
  // when its own body ends.
  int32_t Processing() const { return FState.load() >> kProcessingShift; }

  // A safe point of a long body: raises EThreadCancel "<class> was cancelled." once the task
  // was cancelled by force.
  void CheckCancelled() const;
  QString ClassName() const;

 protected:
  // The body, on a worker thread.
  virtual void DoExecute() = 0;
  // Called by Cancel for a task whose body has not started.
  virtual void CancelPending() {}

  // The task whose count this one's body lowers when it ends; the caller has raised it.
  void SetParent(TKxCustomTask* AParent) { FParent = AParent; }
  void RaiseProcessing() { FState.fetch_add(kProcessingOne); }
  // Tasks that Cancel passes the cancellation on to while this one's body runs.
  std::vector<TKxCustomTask*> FSubTasksExecuting;

  TNotifyEvent FOnReady;
  TNotifyEvent FOnReadyDirect;

 private:
  friend class TKxTaskThread;
  friend class TKxQueueTasksReady;
  friend class TKxTaskScheduler;

  // The processing count and the keep-alive flag share one word, so that completion and Free
  // agree on who destroys the task however they race.
  static constexpr int32_t kKeepAliveBit = 1;
  static constexpr int32_t kProcessingShift = 1;
  static constexpr int32_t kProcessingOne = 1 << kProcessingShift;

  void RunInThread(TKxTaskThread* AThread);
  // Runs OnReady on the main thread and completes the task.
  void DoReady();
  // Ends processing and destroys the task unless it is kept alive.
  void Complete();
  void RunBody();

  std::atomic<const TKxTaskThread*> FThread{nullptr};
  TKxCustomTask* FParent = nullptr;
  std::atomic<int32_t> FState{0};
  std::atomic<bool> FAllowForcedCancelling{false};
  std::atomic<int32_t> FCancelled{0};
  std::atomic<bool> FCancelledByForce{false};
  std::atomic<bool> FReady{false};
};

// The task that application code derives from: its two notifications are public.
class TKxTask : public TKxCustomTask {
 public:
  void SetOnReady(TNotifyEvent AHandler) { FOnReady = std::move(AHandler); }
  void SetOnReadyDirect(TNotifyEvent AHandler) { FOnReadyDirect = std::move(AHandler); }
};
