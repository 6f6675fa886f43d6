// SPDX-License-Identifier: GPL-3.0-or-later
// The library's two threads: one runs every socket operation, the other
// makes every callback in order. They live from the first init to the last
// fini.
#pragma once

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace korvex::nw {

// Something that holds sockets of the running library and must let go of
// them before the library stops.
class Closable {
 public:
  virtual ~Closable() = default;
  // On the socket thread: close sockets and cancel waits.
  virtual void close() = 0;
  // After the socket thread ended: drop every socket object.
  virtual void release() = 0;
};

class Runtime : public std::enable_shared_from_this<Runtime> {
 public:
  // Starts both threads; raises std::system_error when either cannot start, with neither left
  // running.
  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  // Closes every tracked object and ends both threads; the last fini calls
  // it, and the process's exit. Work posted afterwards is never run. Called
  // from a callback (a fini or an exit() there), the callback thread cannot
  // wait for itself: it ends once that callback returns, if it ever does.
  void stop();
  Runtime& operator=(const Runtime&) = delete;

  boost::asio::io_context& io() { return io_; }
  // Runs on the callback thread, after every job posted before it.
  void callback(std::function<void()> job);
  void track(const std::shared_ptr<Closable>& object);

 private:
  void runCallbacks();

  boost::asio::io_context io_;
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
  std::mutex lock_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  bool stopped_ = false;
  std::vector<std::weak_ptr<Closable>> tracked_;
  // The runtime that a stop on the callback thread left to that thread: it
  // goes when the thread ends, never under the thread's feet.
  std::shared_ptr<Runtime> keptByCallbackThread_;
  std::thread ioThread_;
  std::thread callbackThread_;
};

// The running library, or null outside init and fini.
std::shared_ptr<Runtime> runtime();

}  // namespace korvex::nw
