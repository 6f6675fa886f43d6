/*
 * Throws through the virtual Raise, so a cancel exception keeps its own type when caught.
 */
#include "core/tasks/thread_exception.h"

#include "core/tasks/kx_task_thread.h"

void EThread::RaiseInThread(const TKxTaskThread* AThread) const {
  if (AThread && AThread == TKxTaskThread::Current()) Raise();
}

void EThread::Raise() const { throw *this; }

void EThreadCancel::Raise() const { throw *this; }
