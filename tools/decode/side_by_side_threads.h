#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Threads that a stage of the stream lends its worker for work side by side (TSideBySide): the
// caller takes tasks too, and returns when every task is done. Between runs the threads spin a
// while for the next, where each has a processor of its own, then sleep.

#include "workers/side_by_side.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

class TSideBySideThreads {
 public:
  // AThreads beside the caller's, started at the first run.
  TSideBySideThreads(int32_t AThreads, bool ASpin);
  ~TSideBySideThreads();
  TSideBySideThreads(const TSideBySideThreads&) = delete;
  TSideBySideThreads& operator=(const TSideBySideThreads&) = delete;

  // Runs ARun(0 .. ATasks - 1); the first failure of a task is raised again once all are done.
  void Run(int32_t ATasks, const std::function<void(int32_t)>& ARun);
  TSideBySide Runner() {
    return [this](int32_t ATasks, const std::function<void(int32_t)>& ARun) { Run(ATasks, ARun); };
  }

 private:
  void Serve();
  void TakeTasks();

  const int32_t FThreadCount;
  const bool FSpin;
  std::mutex FMutex;
  std::condition_variable FWake;
  const std::function<void(int32_t)>* FTask = nullptr;  // under the lock, with the counts
  int32_t FTasks = 0, FNext = 0;
  std::exception_ptr FFailure;
  bool FStop = false;
  std::atomic<uint64_t> FGeneration{0};
  std::atomic<int32_t> FDone{0};
  std::vector<std::thread> FThreads;
};
