// SPDX-License-Identifier: GPL-3.0-or-later
// A network oscilloscope built straight on a connection to a scripted
// server: two channels, one trigger input (id 7), one trigger output, a local
// verifier, so nothing but the test's own requests reach the server. Events
// the hardware raises are recorded.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "kxiss_test_support.h"
#include "hardware/verifiers/oscilloscope_verify.h"
#include "network/kxiss_codes.h"
#include "network/oscilloscope_kxiss.h"
#include "network/request_cycle.h"
#include "network/verifier_by_kind.h"
#include "oscilloscope_description_bytes.h"

namespace korvex::hw::test {

class NetworkScopeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    korvex_nw_init();
    const std::vector<uint8_t> noCombination;
    const uint32_t fx2 = createVerifierByKind(0x1002, OscilloscopeInfo{})->getVersion();
    const auto instrument = WireBytes().raw(twoChannelDescription()).raw(verifierBlock(0x1002, fx2, {}));
    server.on(KXISSScpGetInfo, nw::sim::Reply::data(scopeInfoReply(instrument, &noCombination)));
    auto connection = connectTo(server);
    ASSERT_NE(connection, nullptr);
    scope = std::make_shared<HardwareOscilloscopeKXISS>(std::move(connection));
    scope->eventSignal().connect([this](Event event, uint32_t value) {
      std::lock_guard guard(lock);
      events.emplace_back(event, value);
    });
  }
  void TearDown() override {
    scope.reset();
    setRequestTimeoutOverrideForTesting(0);
    korvex_nw_fini();
  }

  // The requests after the description, in order.
  std::vector<nw::sim::Request> sent() {
    auto all = server.requests(0);
    all.erase(all.begin());
    return all;
  }
  std::vector<std::pair<Event, uint32_t>> seen() {
    std::lock_guard guard(lock);
    return events;
  }
  std::size_t count(Event event) {
    std::size_t n = 0;
    for (const auto& e : seen()) n += e.first == event ? 1 : 0;
    return n;
  }
  // Sends a notification, then a marker notification behind it; once the
  // marker's event is seen the first one has been handled.
  void notifyAndSettle(uint32_t command, const std::vector<uint8_t>& payload) {
    const std::size_t before = count(Event::EarthlockError);
    server.notify(0, command, payload);
    server.notify(0, KXISSDevEvent, WireBytes().u32(9).u32(0));
    ASSERT_TRUE(waitUntil([&] { return count(Event::EarthlockError) > before; }));
  }
  // Settings a device level would pass for the two channels.
  static OscilloscopeSettings settings() {
    OscilloscopeSettings s;
    s.measureMode = kMeasureModeBlock;
    s.resolution = 12;
    s.clockSource = 1;
    s.recordLength = 1000;
    s.sampleRate = 1e6;
    s.segmentCount = 1;
    s.channels.resize(2);
    s.channels[0].enabled = true;
    s.channels[1].enabled = true;
    s.triggerInputs.resize(1);
    s.triggerOutputs.resize(1);
    return s;
  }

  nw::sim::LoopbackServer server;
  std::shared_ptr<HardwareOscilloscopeKXISS> scope;
  std::mutex lock;
  std::vector<std::pair<Event, uint32_t>> events;
};

}  // namespace korvex::hw::test
