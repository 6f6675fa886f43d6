// SPDX-License-Identifier: GPL-3.0-or-later
// An instrument server whose replies and notifications the input chooses:
// the info and device-list replies, then any server message with any payload,
// reaching a KXISSServer that lists its instruments, and then the end of the
// server's side of the connection. Nothing may crash, the device list stays
// within the server's bound, and the end of the connection, which comes after
// every message, disconnects the server.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "../tests/kxiss_server_script.h"
#include "api/event_loop.h"
#include "devicemodel/device_list.h"
#include "korvex_nw_testing.h"
#include "libkorvex-nw.h"
#include "network/kxiss_server.h"
#include "network/request_cycle.h"

namespace {

using namespace korvex::hw;
using korvex::nw::sim::LoopbackServer;
using korvex::nw::sim::Reply;

constexpr std::array<uint32_t, 9> kServerMessages = {
    KXISSSrvHello,         KXISSSrvGetInfo,       KXISSSrvHasWiFi,           KXISSSrvHasWebUI,     KXISSSrvDeviceAdded,
    KXISSSrvDeviceRemoved, KXISSSrvGetDeviceList, KXISSSrvDeviceOpenChanged, KXISSSrvWiFiGetStatus};
constexpr std::size_t kMostListed = 256;
// Only a hang takes this long: every way of the attempt ends far sooner.
constexpr auto kLongestEnd = std::chrono::seconds(60);

std::vector<uint8_t> payloadFrom(FuzzedDataProvider& input) {
  return input.ConsumeBytes<uint8_t>(input.ConsumeIntegralInRange<std::size_t>(0, 512));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const bool started = [] {
    // A port per input would leave thousands of sockets waiting to close, until none is free.
    korvex_nw_testing_set_dialer(LoopbackServer::usePortlessTransport(), nullptr);
    korvex_nw_init();
    setRequestTimeoutOverrideForTesting(0.2);
    return true;
  }();
  (void)started;
  FuzzedDataProvider input(data, size);
  test::ScriptedKXISSServer remote;
  // The first replies are the input's, or the scripted good ones.
  if (input.ConsumeBool()) remote.on(KXISSSrvGetInfo, Reply::data(payloadFrom(input)));
  if (input.ConsumeBool()) remote.on(KXISSSrvGetDeviceList, Reply::data(payloadFrom(input)));
  EventLoop loop;
  loop.start();
  {
    DeviceList list{loop};
    {
      const auto server = std::make_shared<KXISSServer>(remote.url(), list);
      std::mutex lock;
      std::condition_variable statusChanged;
      server->setEventCallback([&](Event event, uint32_t) {
        if (event != Event::ServerStatusChanged) return;
        // Before the server lets its instruments go: the list is at its fullest.
        if (server->getStatus() == AbstractKXIPServer::Disconnecting && list.getCount() > kMostListed) std::abort();
        { std::lock_guard guard(lock); }
        statusChanged.notify_all();
      });
      server->connect(input.ConsumeBool());
      while (input.remaining_bytes() > 0) {
        const uint32_t command = input.PickValueInArray(kServerMessages);
        remote.notify(0, command, payloadFrom(input));
      }
      // The end reaches the server after every message before it, as its connection's loss.
      remote.halfClose(0, LoopbackServer::Direction::Sending);
      {
        std::unique_lock guard(lock);
        if (!statusChanged.wait_for(guard, kLongestEnd,
                                    [&] { return server->getStatus() == AbstractKXIPServer::Disconnected; })) {
          std::fputs("the server stays connected to a peer that has gone\n", stderr);
          std::abort();
        }
      }
      server->setEventCallback({});
      if (list.getCount() > kMostListed) std::abort();
      server->disconnect(true);
    }
    list.removeAll();
    // The list's last jobs run while it is still there.
    loop.stop();
  }
  return 0;
}
