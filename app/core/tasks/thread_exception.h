#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Exceptions meant for a worker thread. A task's body learns of them at its safe points, so a
// body is never interrupted in the middle of changing a lock or the heap.

#include "core/objects/exception.h"

class TKxTaskThread;

class EThread : public Exception {
 public:
  using Exception::Exception;
  // Raises this exception at once when AThread is the calling thread. Another thread is never
  // interrupted from outside: the task it runs was marked by its canceller, and the body's next
  // CheckCancelled raises there. Nothing happens for a null thread.
  void RaiseInThread(const TKxTaskThread* AThread) const;

 protected:
  [[noreturn]] virtual void Raise() const;
};

class EThreadCancel : public EThread {
 public:
  using EThread::EThread;

 protected:
  [[noreturn]] void Raise() const override;
};
