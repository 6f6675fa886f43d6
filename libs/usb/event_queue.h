// SPDX-License-Identifier: GPL-3.0-or-later
// A first-in first-out queue whose own thread hands every element to one handler.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "thread_name.h"

namespace korvex::usb {

template <typename T>
class EventQueue : public std::enable_shared_from_this<EventQueue<T>> {
 public:
  explicit EventQueue(std::function<void(T)> handler) : handler_(std::move(handler)) {}

  ~EventQueue() {
    if (!thread_.joinable()) return;
    // The delivery thread may hold the last reference itself (a handler that
    // closed its own device); it cannot join itself.
    if (thread_.get_id() == std::this_thread::get_id())
      thread_.detach();
    else
      thread_.join();
  }

  EventQueue(const EventQueue&) = delete;
  EventQueue& operator=(const EventQueue&) = delete;

  void start(const std::string& name) {
    thread_ = std::thread([self = this->shared_from_this(), name]() mutable {
      setThreadName(name);
      self->deliver();
      self.reset();
    });
  }

  void post(T element) {
    std::lock_guard lock(mutex_);
    if (stop_) return;
    queue_.push_back(std::move(element));
    wake_.notify_all();
  }

  // Returns once every element posted before has been handled (or the queue
  // stopped). Never on the delivery thread, which would wait for itself.
  void drain() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return stop_ || (queue_.empty() && !delivering_); });
  }

  // Elements not yet delivered are dropped. A handler running on another
  // thread is waited for, so that once this returns the caller may free what
  // the handler uses; on the delivery thread itself it cannot be.
  void stop() {
    std::deque<T> dropped;
    std::unique_lock lock(mutex_);
    stop_ = true;
    dropped.swap(queue_);
    wake_.notify_all();
    idle_.notify_all();
    if (thread_.get_id() != std::this_thread::get_id()) idle_.wait(lock, [this] { return !delivering_; });
  }

 private:
  void deliver() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
      if (stop_) return;
      T element = std::move(queue_.front());
      queue_.pop_front();
      delivering_ = true;
      lock.unlock();
      handler_(std::move(element));
      lock.lock();
      delivering_ = false;
      idle_.notify_all();
    }
  }

  std::function<void(T)> handler_;
  std::deque<T> queue_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  bool stop_ = false;
  bool delivering_ = false;
  std::thread thread_;
};

}  // namespace korvex::usb
