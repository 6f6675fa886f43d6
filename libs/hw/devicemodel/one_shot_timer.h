// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a function once, on a thread of its own, after a delay unless stopped first.
#pragma once

#include <functional>
#include <memory>
#include <thread>

namespace korvex::hw {

class OneShotTimer {
 public:
  // Starts the timer thread at once; the interval is rounded to whole milliseconds.
  OneShotTimer(std::function<void()> callback, double interval);
  ~OneShotTimer();
  OneShotTimer(const OneShotTimer&) = delete;
  OneShotTimer& operator=(const OneShotTimer&) = delete;

  // Afterwards the callback is not running and will not run. Called from the
  // callback itself (or the timer destroyed there) it cannot wait for its own
  // thread: the thread then ends on its own once the callback returns.
  void stop();

 private:
  struct State;
  static void run(std::shared_ptr<State> state);

  std::shared_ptr<State> state_;
  std::unique_ptr<std::thread> thread_;
  std::thread::id threadId_;
};

}  // namespace korvex::hw
