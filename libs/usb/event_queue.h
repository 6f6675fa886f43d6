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
    queue_.push_back(std::move(element));
    wake_.notify_all();
  }

  // Elements not yet delivered are dropped; a handler already running finishes.
  void stop() {
    std::deque<T> dropped;
    std::lock_guard lock(mutex_);
    stop_ = true;
    dropped.swap(queue_);
    wake_.notify_all();
  }

 private:
  void deliver() {
    for (;;) {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
      if (stop_) return;
      T element = std::move(queue_.front());
      queue_.pop_front();
      lock.unlock();
      handler_(std::move(element));
    }
  }

  std::function<void(T)> handler_;
  std::deque<T> queue_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace korvex::usb
