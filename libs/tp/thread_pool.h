// SPDX-License-Identifier: GPL-3.0-or-later
// A pool of worker threads taking tasks from a first-in first-out queue.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "libkorvex-tp.h"

namespace korvex::tp {

class ThreadPool;

class ThreadPoolTask {
 public:
  ThreadPoolTask(ThreadPool* context, korvex_tp_task_function function, void* argument)
      : context_(context), function_(function), argument_(argument) {}

  ThreadPool* context() const { return context_; }
  // Only the thread that took the task out of its queue may run or cancel it.
  void run();
  void mark_cancelled();
  bool finished() const;
  void wait() const;

 private:
  void finish(bool ThreadPoolTask::*flag);

  ThreadPool* const context_;
  const korvex_tp_task_function function_;
  void* const argument_;
  mutable std::mutex mutex_;
  mutable std::condition_variable finished_;
  bool done_ = false;
  bool cancelled_ = false;
};

class ThreadPool {
 public:
  // Throws when memory or threads cannot be had; the workers already
  // started are stopped and joined first.
  explicit ThreadPool(uint64_t thread_count);
  // Runs the queue dry, then ends the workers.
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  std::shared_ptr<ThreadPoolTask> enqueue(korvex_tp_task_function function, void* argument);
  // True when the task was still queued: the caller now owns running or cancelling it.
  bool take(const ThreadPoolTask* task);
  void run_as_caller(ThreadPoolTask& task);

  uint64_t thread_count() const { return thread_count_; }
  uint64_t busy_workers() const { return busy_workers_.load(std::memory_order_relaxed); }
  uint64_t busy_callers() const { return busy_callers_.load(std::memory_order_relaxed); }
  uint64_t queued() const;

 private:
  void work(std::stop_token stop, uint64_t index);
  void stop_and_join();

  const uint64_t thread_count_;
  std::atomic<uint64_t> busy_workers_{0};
  std::atomic<uint64_t> busy_callers_{0};
  std::deque<std::shared_ptr<ThreadPoolTask>> queue_;
  mutable std::mutex queue_mutex_;
  std::condition_variable_any wake_up_;
  std::vector<std::jthread> workers_;
};

}  // namespace korvex::tp

// The opaque handles of the exported interface.
struct korvex_tp_context_s : korvex::tp::ThreadPool {
  using ThreadPool::ThreadPool;
};

struct korvex_tp_task_s {
  std::shared_ptr<korvex::tp::ThreadPoolTask> task;
};
