// SPDX-License-Identifier: GPL-3.0-or-later
// A device list with its event loop, the network library, and a server under
// test whose status events are recorded.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

#include "api/event_loop.h"
#include "devicemodel/device_list.h"
#include "kxiss_server_script.h"
#include "kxiss_test_support.h"
#include "libkorvex-nw.h"
#include "network/kxiss_server.h"
#include "network/request_cycle.h"

namespace korvex::hw::test {

class KXISSServerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    korvex_nw_init();
    loop.start();
  }
  void TearDown() override {
    server.reset();
    list.removeAll();
    loop.stop();
    setRequestTimeoutOverrideForTesting(0);
    korvex_nw_fini();
  }

  std::shared_ptr<KXISSServer> makeServer(const std::string& url) {
    server = std::make_shared<KXISSServer>(url, list);
    server->setEventCallback([this](Event event, uint32_t) {
      std::lock_guard guard(eventLock);
      events.push_back(event);
    });
    return server;
  }
  std::vector<Event> seenEvents() {
    std::lock_guard guard(eventLock);
    return events;
  }
  std::size_t eventCount() { return seenEvents().size(); }
  // The device list's items that a server listed, by serial number.
  std::shared_ptr<DeviceListItemKXISS> listed(uint32_t serialNumber) {
    return std::dynamic_pointer_cast<DeviceListItemKXISS>(list.getItemBySerialNumber(serialNumber));
  }
  bool connected() {
    return waitUntil([&] { return server->getStatus() == AbstractKXIPServer::Connected; });
  }

  EventLoop loop;
  DeviceList list{loop};
  std::shared_ptr<KXISSServer> server;
  std::mutex eventLock;
  std::vector<Event> events;
};

}  // namespace korvex::hw::test
