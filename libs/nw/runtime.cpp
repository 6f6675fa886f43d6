#include "runtime.h"

#include <boost/asio/post.hpp>

namespace korvex::nw {

Runtime::Runtime() : work_(io_.get_executor()) {
  ioThread_ = std::thread([this] { io_.run(); });
  try {
    callbackThread_ = std::thread([this] { runCallbacks(); });
  } catch (...) {
    // The socket thread runs already: it must end before the members it runs on go, and a
    // thread still joinable when it is destroyed would end the process.
    work_.reset();
    ioThread_.join();
    throw;
  }
}

Runtime::~Runtime() { stop(); }

void Runtime::stop() {
  {
    std::lock_guard lock(lock_);
    if (stopped_) return;
    stopped_ = true;
  }
  std::vector<std::shared_ptr<Closable>> alive;
  {
    std::lock_guard lock(lock_);
    for (auto& weak : tracked_)
      if (auto object = weak.lock()) alive.push_back(std::move(object));
  }
  for (auto& object : alive) boost::asio::post(io_, [object] { object->close(); });
  // The socket thread ends once the aborted operations have completed.
  work_.reset();
  ioThread_.join();
  for (auto& object : alive) object->release();
  {
    std::lock_guard lock(lock_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (callbackThread_.get_id() == std::this_thread::get_id()) {
    // Null in the destructor, which the callback thread never runs (it would hold this).
    keptByCallbackThread_ = weak_from_this().lock();
    callbackThread_.detach();
    return;
  }
  // Connect completions and close events posted by the aborts still reach
  // their callbacks: every attempt is answered exactly once.
  callbackThread_.join();
}

void Runtime::callback(std::function<void()> job) {
  {
    std::lock_guard lock(lock_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void Runtime::track(const std::shared_ptr<Closable>& object) {
  std::lock_guard lock(lock_);
  std::erase_if(tracked_, [](const auto& weak) { return weak.expired(); });
  tracked_.push_back(object);
}

void Runtime::runCallbacks() {
  std::unique_lock lock(lock_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) {
      // The last thing this thread does with the runtime: it may free it.
      const std::shared_ptr<Runtime> last = std::move(keptByCallbackThread_);
      lock.unlock();
      return;
    }
    auto job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    try {
      job();
    } catch (const std::exception&) {
      // A message that cannot be copied out for its callback is dropped.
    }
    job = nullptr;
    lock.lock();
  }
}

}  // namespace korvex::nw
