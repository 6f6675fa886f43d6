/*
 * Runs tasks on a fixed set of worker threads. enqueue puts a shared task at the back of queue_; a
 * worker removes it from the front, or a caller does so through take, and whoever removed it runs
 * or cancels it. finish then records the outcome under the task's own mutex and wakes its waiters.
 * queue_mutex_ is never held while a task function runs.
 */
#include "thread_pool.h"

#include <pthread.h>

#include <algorithm>
#include <string>

namespace korvex::tp {

namespace {

void name_this_thread(uint64_t index) {
  // The kernel keeps at most 15 characters of a thread name.
  std::string name = "tp-work-" + std::to_string(index);
  // pthread_setname_np rejects a longer name instead of cutting it: index 12345678 gives 16
  // characters and becomes tp-work-1234567.
  name.resize(std::min<size_t>(name.size(), 15));
  pthread_setname_np(pthread_self(), name.c_str());
}

}  // namespace

void ThreadPoolTask::run() {
  try {
    function_(argument_);
  } catch (...) {
    // A throwing task must neither end its worker nor cross into the caller of korvex_tp_wait.
  }
  finish(&ThreadPoolTask::done_);
}

void ThreadPoolTask::mark_cancelled() { finish(&ThreadPoolTask::cancelled_); }

void ThreadPoolTask::finish(bool ThreadPoolTask::*flag) {
  {
    std::lock_guard lock(mutex_);
    this->*flag = true;
  }
  // Sent after unlocking, when a waiter may already have returned and dropped its reference, so
  // the thread running or cancelling the task must hold one of its own.
  finished_.notify_all();
}

bool ThreadPoolTask::finished() const {
  std::lock_guard lock(mutex_);
  return done_ || cancelled_;
}

void ThreadPoolTask::wait() const {
  std::unique_lock lock(mutex_);
  finished_.wait(lock, [this] { return done_ || cancelled_; });
}

ThreadPool::ThreadPool(uint64_t thread_count) : thread_count_(std::max<uint64_t>(thread_count, 1)) {
  try {
    for (uint64_t index = 0; index < thread_count_; ++index)
      workers_.emplace_back([this, index](std::stop_token stop) { work(stop, index); });
  } catch (...) {
    stop_and_join();
    throw;
  }
}

ThreadPool::~ThreadPool() { stop_and_join(); }

void ThreadPool::stop_and_join() {
  // All are asked to stop before the first join, so they wind down together.
  for (auto& worker : workers_) worker.request_stop();
  for (auto& worker : workers_) worker.join();
}

void ThreadPool::work(std::stop_token stop, uint64_t index) {
  name_this_thread(index);
  for (;;) {
    std::shared_ptr<ThreadPoolTask> task;
    {
      std::unique_lock lock(queue_mutex_);
      // Leaves only on an empty queue, so a stop never drops queued tasks.
      if (!wake_up_.wait(lock, stop, [this] { return !queue_.empty(); })) return;
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    busy_workers_.fetch_add(1, std::memory_order_relaxed);
    task->run();
    // Runs after the task's waiters wake, so a finished task may briefly still be counted.
    busy_workers_.fetch_sub(1, std::memory_order_relaxed);
  }
}

std::shared_ptr<ThreadPoolTask> ThreadPool::enqueue(korvex_tp_task_function function, void* argument) {
  auto task = std::make_shared<ThreadPoolTask>(this, function, argument);
  {
    std::lock_guard lock(queue_mutex_);
    queue_.push_back(task);
  }
  wake_up_.notify_one();
  return task;
}

bool ThreadPool::take(const ThreadPoolTask* task) {
  std::lock_guard lock(queue_mutex_);
  const auto found =
      std::find_if(queue_.begin(), queue_.end(), [task](const auto& queued) { return queued.get() == task; });
  // A worker got there first, or the task was never in this queue.
  if (found == queue_.end()) return false;
  queue_.erase(found);
  return true;
}

void ThreadPool::run_as_caller(ThreadPoolTask& task) {
  busy_callers_.fetch_add(1, std::memory_order_relaxed);
  task.run();
  busy_callers_.fetch_sub(1, std::memory_order_relaxed);
}

uint64_t ThreadPool::queued() const {
  std::lock_guard lock(queue_mutex_);
  return queue_.size();
}

}  // namespace korvex::tp
