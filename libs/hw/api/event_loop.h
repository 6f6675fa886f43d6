// SPDX-License-Identifier: GPL-3.0-or-later
// One thread that runs posted jobs one after another, in posting order.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

namespace korvex::hw {

class EventLoop {
 public:
  using Job = std::function<void()>;

  EventLoop();
  // Stops a loop that is still running; jobs that never ran are dropped.
  ~EventLoop();
  EventLoop(const EventLoop&) = delete;
  EventLoop& operator=(const EventLoop&) = delete;

  // Both throw std::runtime_error "Unexpected state" outside stopped and running.
  void start();
  // Runs the jobs queued so far, then ends the thread. Called from a job of
  // this loop it cannot wait for its own thread: the thread ends after the
  // current batch, and jobs queued behind it wait for the next start.
  void stop();
  // Allowed in every state; a job posted while stopped runs after the next start.
  void post(Job job);

 private:
  struct Queue;
  static void run(std::shared_ptr<Queue> queue);

  // Shared with the thread, so a loop stopped or destroyed by one of its own
  // jobs leaves the thread valid state to finish with.
  std::shared_ptr<Queue> queue_;
  std::thread thread_;
  std::atomic<int32_t> state_;
};

}  // namespace korvex::hw
