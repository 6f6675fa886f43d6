#include "api/event_loop.h"

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

#include "devicemodel/failure_report.h"
#include "devicemodel/thread_name.h"

namespace korvex::hw {
namespace {

constexpr int32_t kRunning = 0;
constexpr int32_t kStopping = 1;
constexpr int32_t kStopped = 2;

}  // namespace

struct EventLoop::Queue {
  std::mutex mutex;
  std::condition_variable wake;
  std::vector<Job> jobs;
  // A loop restarted after stopping from inside a job may briefly have two
  // threads; the newer one waits until the older one has left, so jobs never
  // run in parallel.
  bool runnerActive = false;
  // Touched only by the thread that holds the runner slot.
  bool running = true;
};

EventLoop::EventLoop() : queue_(std::make_shared<Queue>()), state_(kStopped) {}

EventLoop::~EventLoop() {
  if (state_.load() == kRunning) stop();
}

void EventLoop::start() {
  int32_t expected = kStopped;
  if (!state_.compare_exchange_strong(expected, kRunning)) throw std::runtime_error("Unexpected state");
  try {
    thread_ = std::thread(&EventLoop::run, queue_);
  } catch (...) {
    state_.store(kStopped);
    throw;
  }
}

void EventLoop::stop() {
  int32_t expected = kRunning;
  if (!state_.compare_exchange_strong(expected, kStopping)) throw std::runtime_error("Unexpected state");
  if (thread_.get_id() == std::this_thread::get_id()) {
    // This thread holds the runner slot and is inside a job: it leaves after
    // the current batch and takes no further one.
    queue_->running = false;
    thread_.detach();
  } else {
    post([queue = queue_.get()] { queue->running = false; });
    thread_.join();
  }
  state_.store(kStopped);
}

void EventLoop::post(Job job) {
  // Woken under the lock: once it is released the job may already have run
  // and destroyed this loop, so nothing of it may be touched afterwards.
  std::lock_guard lock(queue_->mutex);
  queue_->jobs.push_back(std::move(job));
  queue_->wake.notify_all();
}

void EventLoop::run(std::shared_ptr<Queue> queue) {
  setThreadName("hw-event-loop");
  std::vector<Job> batch;
  {
    std::unique_lock lock(queue->mutex);
    queue->wake.wait(lock, [&] { return !queue->runnerActive; });
    queue->runnerActive = true;
  }
  queue->running = true;
  while (queue->running) {
    {
      std::unique_lock lock(queue->mutex);
      queue->wake.wait(lock, [&] { return !queue->jobs.empty(); });
      // The queue keeps the batch's storage for the next round.
      batch.swap(queue->jobs);
    }
    for (Job& job : batch) {
      // One failing job must not take the loop, and with it the library, down.
      try {
        job();
      } catch (...) {
        reportBackgroundFailure("event-loop job");
      }
    }
    batch.clear();
  }
  {
    std::lock_guard lock(queue->mutex);
    queue->runnerActive = false;
  }
  queue->wake.notify_all();
}

}  // namespace korvex::hw
