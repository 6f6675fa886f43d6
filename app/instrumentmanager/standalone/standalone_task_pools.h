#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The background work of standalone instruments on two pools of the task system that all of
// them share: "Disk" runs one task at a time (folder moves, scans, local deletions), "Network"
// one per processor (downloads, deletions on the instrument), each first in, first out. A
// task's messages and its end reach the message window of its instrument in the order the task
// sent them; a window that is gone drops them.

#include <QString>
#include <QVariant>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

class TKxTaskScheduler;
class TKxThreadPool;
class TWindowHandle;
struct TMessage;

enum class TStandalonePool : uint8_t { Disk, Network };

class TStandaloneTaskPools {
 public:
  TStandaloneTaskPools();
  // Cancels the tasks still queued or running and waits until no worker is left.
  ~TStandaloneTaskPools();
  TStandaloneTaskPools(const TStandaloneTaskPools&) = delete;
  TStandaloneTaskPools& operator=(const TStandaloneTaskPools&) = delete;

  TKxTaskScheduler& Scheduler(TStandalonePool pool);
  uint32_t ThreadCount(TStandalonePool pool) const;

 private:
  std::unique_ptr<TKxThreadPool> FDiskPool, FNetworkPool;
  std::unique_ptr<TKxTaskScheduler> FDisk, FNetwork;
};

// The window messages of a task: a message of the body (wParam its kind, the payload a
// QVariant) and its end (the payload the error text, none when it succeeded). lParam is the
// task's serial number.
constexpr uint32_t kStandaloneTaskMessage = 0x0400 + 1210;
constexpr uint32_t kStandaloneTaskEnd = 0x0400 + 1211;

// What a body sees of its task, on the worker.
class TStandaloneTaskContext {
 public:
  virtual bool Cancelled() const = 0;
  virtual void Post(uint64_t kind, const QVariant& value) = 0;

 protected:
  ~TStandaloneTaskContext() = default;
};

// Runs on the worker; an exception fails the task with its message.
using TStandaloneTaskBody = std::function<void(TStandaloneTaskContext& context)>;

// One started task as its instrument holds it, on the main thread.
class TStandaloneTask {
 public:
  TStandaloneTask(TStandaloneTaskPools& pools, TStandalonePool pool, const TWindowHandle& window, uint64_t serial,
                  TStandaloneTaskBody body);
  // Lets go of the task; one still running finishes on its own and its messages are dropped
  // with the window.
  ~TStandaloneTask();
  TStandaloneTask(const TStandaloneTask&) = delete;
  TStandaloneTask& operator=(const TStandaloneTask&) = delete;

  uint64_t Serial() const { return FSerial; }
  // Asks the body to stop (a waiting task never runs it) and waits for its end at most limit;
  // true when it ended. Its end message comes all the same.
  bool Terminate(std::chrono::milliseconds limit);

  // The end message's error text; empty when the task succeeded.
  static const QString* EndError(const TMessage& message);

  // What the task and its holder share, so that either may go first.
  struct TShared;

 private:
  std::shared_ptr<TShared> FShared;
  uint64_t FSerial;
};
