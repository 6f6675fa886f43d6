/*
 * Carries a task from its start through its body to its handlers and its end. RunInThread runs the
 * body on a worker, then either hands the task to the ready queue, whose DoReady completes it, or
 * completes it at once. The count and flag in FState decide who deletes it.
 */
#include "core/tasks/kx_task.h"

#include "core/tasks/kx_queue_tasks_ready.h"
#include "core/tasks/kx_task_scheduler.h"
#include "core/tasks/kx_task_thread.h"
#include "core/tasks/string_poster.h"
#include "core/tasks/task_system.h"
#include "core/tasks/thread_exception.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <typeinfo>

namespace {

QString TaskFailureText(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("Unknown exception");
  }
}

}  // namespace

void TKxCustomTask::StartOn(TKxTaskScheduler* AScheduler, bool bFirst) {
  FReady.store(false);
  (AScheduler ? AScheduler : TaskScheduler)->Add(this, bFirst);
}

void TKxCustomTask::Cancel() {
  if (FCancelled.fetch_add(1) != 0) return;
  if (FReady.load()) return;
  // The task stays queued: RunInThread later sees that it was cancelled, skips the body and
  // completes it.
  if (Processing() == 0) {
    CancelPending();
    return;
  }
  const TKxTaskThread* thread = FThread.load();
  if (thread && FAllowForcedCancelling.load()) {
    const EThreadCancel cancel(ClassName() + QStringLiteral(" was cancelled."));
    // From the mark on, the body may stop and the task free itself: nothing of it is touched
    // after this store.
    FCancelledByForce.store(true);
    cancel.RaiseInThread(thread);
    return;
  }
  for (TKxCustomTask* sub : FSubTasksExecuting) sub->Cancel();
}

void TKxCustomTask::Free() {
  // The old word tells who deletes: if it holds a count, that is left to Complete. A running task
  // that is kept alive goes from 3 to 2 here, then to 0 in Complete, which deletes it.
  if ((FState.fetch_and(~kKeepAliveBit) >> kProcessingShift) == 0) delete this;
}

void TKxCustomTask::SetKeepAliveWhenReady(bool AValue) {
  if (AValue)
    FState.fetch_or(kKeepAliveBit);
  else
    FState.fetch_and(~kKeepAliveBit);
}

void TKxCustomTask::CheckCancelled() const {
  if (FCancelledByForce.load()) throw EThreadCancel(ClassName() + QStringLiteral(" was cancelled."));
}

QString TKxCustomTask::ClassName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return QString::fromLatin1(status == 0 && name ? name.get() : mangled);
}

void TKxCustomTask::RunInThread(TKxTaskThread* AThread) {
  FThread.store(AThread);
  FReady.store(false);
  if (FCancelled.load() == 0) RunBody();
  FThread.store(nullptr);
  AThread->LeaveRunningTask();
  // Either branch may end with the task destroyed, so no member is touched afterwards.
  if (FReady.load() && FOnReady)
    TasksReady->Add(this);
  else
    Complete();
}

void TKxCustomTask::RunBody() {
  int32_t state = FState.load();
  // A failed swap reloads the word, so a keep-alive change made meanwhile is not lost.
  while (!FState.compare_exchange_weak(state, (state & kKeepAliveBit) | kProcessingOne)) {
  }
  try {
    DoExecute();
    if (FCancelled.load() == 0) {
      // Set before the handler runs, so a Cancel called from there returns early, as for any ready
      // task.
      FReady.store(true);
      if (FOnReadyDirect) FOnReadyDirect(this);
    }
  } catch (const EThreadCancel&) {
  } catch (...) {
    // A failed body completes as not ready, so nothing waits for it forever.
    FReady.store(false);
    PostDebugLine(TaskFailureText(std::current_exception()));
  }
  if (FParent) {
    FParent->FState.fetch_sub(kProcessingOne);
    // Cleared so that another run does not lower the parent's count again.
    FParent = nullptr;
  }
}

void TKxCustomTask::DoReady() {
  try {
    // RunInThread queues only tasks that have this handler; an exception from it must not keep
    // Complete from running.
    FOnReady(this);
  } catch (...) {
    PostDebugLine(TaskFailureText(std::current_exception()));
  }
  Complete();
}

void TKxCustomTask::Complete() {
  int32_t state = FState.load();
  while (!FState.compare_exchange_weak(state, state & kKeepAliveBit)) {
  }
  if ((state & kKeepAliveBit) == 0) delete this;
}
