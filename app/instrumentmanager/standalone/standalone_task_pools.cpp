/*
 * Runs task bodies on worker threads and reports to a window by posted messages. Each
 * TStandaloneTask starts a TStandaloneBackgroundTask, and the two communicate through one TShared:
 * the worker records its end there, and Terminate waits for it. What a body posts travels as
 * kStandaloneTaskMessage and the outcome as a single kStandaloneTaskEnd, both carrying the serial
 * so that the receiver can tell tasks apart. Where both mutexes are held, taskLock is taken before
 * lock.
 */
#include "instrumentmanager/standalone/standalone_task_pools.h"

#include "core/objects/exception.h"
#include "core/platform/message_queue.h"
#include "core/tasks/kx_task.h"
#include "core/tasks/kx_task_scheduler.h"
#include "core/tasks/kx_thread_pool.h"

#include <QThread>

#include <condition_variable>
#include <exception>
#include <mutex>

// The schedulers refer to the pools, so the pools are declared first in the class: they are built
// before the schedulers and destroyed after them.
TStandaloneTaskPools::TStandaloneTaskPools()
    : FDiskPool(std::make_unique<TKxThreadPool>(1)),
      FNetworkPool(std::make_unique<TKxThreadPool>(uint32_t(std::max(1, QThread::idealThreadCount())))),
      FDisk(std::make_unique<TKxTaskScheduler>(*FDiskPool)),
      FNetwork(std::make_unique<TKxTaskScheduler>(*FNetworkPool)) {}

TStandaloneTaskPools::~TStandaloneTaskPools() {
  FDisk->Shutdown();
  FNetwork->Shutdown();
}

TKxTaskScheduler& TStandaloneTaskPools::Scheduler(TStandalonePool pool) {
  return pool == TStandalonePool::Disk ? *FDisk : *FNetwork;
}

uint32_t TStandaloneTaskPools::ThreadCount(TStandalonePool pool) const {
  return (pool == TStandalonePool::Disk ? FDiskPool : FNetworkPool)->ThreadCount();
}

namespace {

class TStandaloneBackgroundTask;

}  // namespace

struct TStandaloneTask::TShared {
  TWindowHandle window;
  uint64_t serial = 0;
  // Guards ended and pairs with endSignal. The window and serial need no lock, as they are set
  // before the task starts and only read afterwards.
  std::mutex lock;
  std::condition_variable endSignal;
  bool ended = false;
  // Null once the task has destroyed itself. A lock of its own, since cancelling a waiting task
  // ends it under this one.
  std::mutex taskLock;
  TStandaloneBackgroundTask* task = nullptr;

  // The first end counts: a task cancelled while waiting may still be picked up by a worker.
  void End(const QString* error) {
    {
      std::lock_guard guard(lock);
      if (ended) return;
      ended = true;
    }
    // Done outside the lock, so a woken waiter need not block on it. Terminate may return before
    // the message below is posted.
    endSignal.notify_all();
    PostMessage(window, kStandaloneTaskEnd, 0, intptr_t(serial),
                error ? std::make_shared<QString>(*error) : TMessagePayload());
  }
};

namespace {

QString StandaloneTaskFailureText(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const Exception& e) {
    return e.Message();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("Unknown exception");
  }
}

class TStandaloneBackgroundTask : public TKxTask, private TStandaloneTaskContext {
 public:
  TStandaloneBackgroundTask(std::shared_ptr<TStandaloneTask::TShared> shared, TStandaloneTaskBody body)
      : FShared(std::move(shared)), FBody(std::move(body)) {}
  ~TStandaloneBackgroundTask() override {
    // Waits while Terminate is calling Cancel, so the task is not freed in the middle of that
    // call. The guard is released before FShared goes, so the mutex still exists when it is
    // unlocked.
    std::lock_guard guard(FShared->taskLock);
    FShared->task = nullptr;
  }

  // Without the qualifier this function would call itself.
  bool Cancelled() const override { return TKxTask::Cancelled(); }
  void Post(uint64_t kind, const QVariant& value) override {
    PostMessage(FShared->window, kStandaloneTaskMessage, kind, intptr_t(FShared->serial),
                std::make_shared<QVariant>(value));
  }

 protected:
  void DoExecute() override {
    if (Cancelled()) {
      const QString cancelled = QStringLiteral("The task was cancelled.");
      FShared->End(&cancelled);
      return;
    }
    try {
      FBody(*this);
    } catch (...) {
      const QString error = StandaloneTaskFailureText(std::current_exception());
      FShared->End(&error);
      return;
    }
    // A body that returns early on seeing Cancelled() also ends here, as a success; it has to
    // throw to report a failure.
    FShared->End(nullptr);
  }
  void CancelPending() override {
    const QString cancelled = QStringLiteral("The task was cancelled.");
    FShared->End(&cancelled);
  }

 private:
  std::shared_ptr<TStandaloneTask::TShared> FShared;
  TStandaloneTaskBody FBody;
};

}  // namespace

TStandaloneTask::TStandaloneTask(TStandaloneTaskPools& pools, TStandalonePool pool, const TWindowHandle& window,
                                 uint64_t serial, TStandaloneTaskBody body)
    : FShared(std::make_shared<TShared>()), FSerial(serial) {
  FShared->window = window;
  FShared->serial = serial;
  auto* task = new TStandaloneBackgroundTask(FShared, std::move(body));
  // Must precede StartOn: once started, the task may finish and clear this pointer at any moment,
  // and a later store would leave it pointing at a destroyed object.
  FShared->task = task;
  task->StartOn(&pools.Scheduler(pool), false);
}

TStandaloneTask::~TStandaloneTask() = default;

bool TStandaloneTask::Terminate(std::chrono::milliseconds limit) {
  {
    // The task cannot destroy itself while the lock is held, and Cancel waits for nothing.
    std::lock_guard taskGuard(FShared->taskLock);
    if (FShared->task) static_cast<TKxTask*>(FShared->task)->Cancel();
  }
  // taskLock is free again by now, so the worker can destroy the task during the wait. The
  // predicate also covers an end that came before the wait; at the limit the result is false and
  // the task runs on.
  std::unique_lock guard(FShared->lock);
  return FShared->endSignal.wait_for(guard, limit, [this] { return FShared->ended; });
}

const QString* TStandaloneTask::EndError(const TMessage& message) {
  // Meant for kStandaloneTaskEnd only: the payload of a kStandaloneTaskMessage is a QVariant,
  // which this cast would misread. The payload keeps ownership of the text.
  return static_cast<const QString*>(message.Payload.get());
}
