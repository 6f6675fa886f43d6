// SPDX-License-Identifier: GPL-3.0-or-later
// Network instruments without instruments: a connection to the loopback
// server and a fake instrument on the network hardware base.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "libkorvex-nw.h"
#include "loopback_server.h"
#include "network/hardware_kxiss.h"
#include "tests/wait_until.h"

namespace korvex::hw::test {

// An open connection to the server, or null.
inline std::shared_ptr<Korvex::Network::Connection> connectTo(const nw::sim::LoopbackServer& server) {
  struct Outcome {
    std::mutex lock;
    std::condition_variable done;
    // 1 stands for "no answer yet": the wait ends once the callback stores another value, and a
    // timeout leaves 1 here, so it returns null just as a failed connect does.
    korvex_nw_status status = 1;
  } outcome;
  korvex_nw_connection* handle = nullptr;
  const auto callback = [](void* user, korvex_nw_status status) {
    auto* self = static_cast<Outcome*>(user);
    std::lock_guard guard(self->lock);
    self->status = status;
    self->done.notify_all();
  };
  if (korvex_nw_client_connect_legacy(server.url().c_str(), callback, &outcome, &handle, 0) != 0) return nullptr;
  std::unique_lock guard(outcome.lock);
  // The predicate is tested before sleeping, so a callback that has already run is not missed.
  outcome.done.wait_for(guard, std::chrono::seconds(15), [&] { return outcome.status != 1; });
  // The handle is wrapped whatever the status, so on failure the Connection is destroyed on
  // return.
  auto connection = std::make_shared<Korvex::Network::Connection>(handle);
  return outcome.status == 0 ? connection : nullptr;
}

class FakeKXISSHardware : public AbstractHardwareKXISS {
 public:
  explicit FakeKXISSHardware(std::shared_ptr<Korvex::Network::Connection> connection)
      : AbstractHardwareKXISS(std::move(connection)) {
    // Started in the body, once lock_ and deviceEvents_ are constructed.
    eventLoop().start();
  }
  // A destructor body runs before the members go, so stop() is called while lock_ and
  // deviceEvents_ still exist.
  ~FakeKXISSHardware() override { eventLoop().stop(); }

  // Hands out a copy made under the lock, so a test can inspect it while onDeviceEvent appends
  // more.
  std::vector<std::pair<uint32_t, uint32_t>> deviceEvents() {
    std::lock_guard guard(lock_);
    return deviceEvents_;
  }

 protected:
  void onDeviceEvent(uint32_t code, uint32_t value) override {
    std::lock_guard guard(lock_);
    deviceEvents_.emplace_back(code, value);
  }

 private:
  std::mutex lock_;
  std::vector<std::pair<uint32_t, uint32_t>> deviceEvents_;
};

}  // namespace korvex::hw::test
