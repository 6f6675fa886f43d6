#include "devicemodel/one_shot_timer.h"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <utility>

#include "devicemodel/failure_report.h"
#include "devicemodel/thread_name.h"

namespace korvex::hw {
namespace {

// Halves round away from zero; a negative or unusable interval fires at once.
std::chrono::milliseconds delayOf(double interval) {
  constexpr double kLongest = 1e15;  // about 30000 years, far inside the clock's range
  const double ms = interval * 1000.0;
  if (!(ms > 0.0)) return std::chrono::milliseconds(0);
  return std::chrono::milliseconds(std::llround(std::fmin(ms, kLongest)));
}

}  // namespace

// Shared with the thread, so a timer destroyed from its own callback leaves
// the thread valid state to finish with.
struct OneShotTimer::State {
  std::function<void()> callback;
  double interval = 0.0;
  std::mutex lock;
  std::condition_variable wakeUp;
  bool stopRequested = false;
};

OneShotTimer::OneShotTimer(std::function<void()> callback, double interval) : state_(std::make_shared<State>()) {
  state_->callback = std::move(callback);
  state_->interval = interval;
  // The thread starts by taking the lock, so its callback cannot run (and
  // call stop) before the thread's id is known here.
  std::lock_guard lock(state_->lock);
  thread_ = std::make_unique<std::thread>(&OneShotTimer::run, state_);
  threadId_ = thread_->get_id();
}

OneShotTimer::~OneShotTimer() { stop(); }

void OneShotTimer::stop() {
  if (threadId_ == std::this_thread::get_id()) {
    // Inside the callback, which runs with the lock held.
    state_->stopRequested = true;
    if (thread_) thread_->detach();
    thread_.reset();
    return;
  }
  {
    std::lock_guard lock(state_->lock);
    state_->stopRequested = true;
  }
  state_->wakeUp.notify_all();
  if (thread_) {
    thread_->join();
    thread_.reset();
  }
}

void OneShotTimer::run(std::shared_ptr<State> state) {
  setThreadName("hw-timer");
  std::unique_lock lock(state->lock);
  const auto deadline = std::chrono::steady_clock::now() + delayOf(state->interval);
  while (!state->stopRequested) {
    if (state->wakeUp.wait_until(lock, deadline) != std::cv_status::timeout) continue;
    if (state->stopRequested) break;
    // Held during the call: stop() from another thread waits until it returns.
    try {
      state->callback();
    } catch (...) {
      reportBackgroundFailure("timer callback");
    }
    break;
  }
}

}  // namespace korvex::hw
