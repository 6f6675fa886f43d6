#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <thread>

#include "network/data_packer.h"
#include "network_scope_fixture.h"

namespace korvex::hw::test {
namespace {

using nw::sim::Reply;

// The start message for the fixture's instrument, written out field by field.
std::vector<uint8_t> startMessage(const OscilloscopeSettings& s, double clockSource, double clockOutput,
                                  const std::array<double, 2>& ranges, const std::array<double, 2>& bandwidths) {
  WireBytes settingsBlock;
  settingsBlock.u8(uint8_t(s.measureMode == 2 ? 255 : s.measureMode))
      .u8(uint8_t(s.clockSource))
      .u8(uint8_t(s.clockOutput == 3 ? 255 : s.clockOutput))
      .u8(s.resolution)
      .f64(s.sampleRate)
      .u64(s.recordLength)
      .u32(s.segmentCount)
      .f64(s.preSampleRatio)
      .u64(s.presamplesValid ? std::numeric_limits<uint64_t>::max() : 0)
      .f64(s.triggerTimeout)
      .f64(s.triggerDelay)
      .f64(clockSource)
      .f64(clockOutput)
      .u8(s.presamplesValid);
  WireBytes message;
  message.block(settingsBlock);
  for (std::size_t i = 0; i < 2; ++i) {
    const auto& c = s.channels[i];
    message.block(WireBytes()
                      .u8(c.enabled)
                      .u8(uint8_t(c.coupling))
                      .f64(ranges[i])
                      .u8(c.triggerEnabled)
                      .u8(uint8_t(c.triggerKind == 15 ? 255 : c.triggerKind))
                      .f64(c.triggerLevels[0])
                      .f64(c.triggerLevels[1])
                      .f64(c.triggerHystereses[0])
                      .f64(c.triggerHystereses[1])
                      .u8(uint8_t(c.triggerCondition == 5 ? 255 : c.triggerCondition))
                      .f64(c.triggerTimes[0])
                      .f64(bandwidths[i])
                      .f64(c.triggerTimes[1]));
  }
  message.block(WireBytes().u8(s.triggerInputs[0].enabled).u8(s.triggerInputs[0].kind == 15 ? 255 : 0));
  message.block(WireBytes().u8(s.triggerOutputs[0].enabled).u8(s.triggerOutputs[0].event == 6 ? 255 : 0));
  return message;
}

using NetworkScopeControl = NetworkScopeTest;

TEST_F(NetworkScopeControl, AStartSendsTheWholeSettingsRecord) {
  server.on(KXISSScpStart, Reply::empty());
  server.on(KXISSScpStartEx, Reply::empty());
  auto s = settings();
  s.clockOutput = 3;  // none
  s.clockOutputFrequencyIndex = 1;
  s.presamplesValid = true;
  s.preSampleRatio = 0.25;
  s.triggerTimeout = -1;
  s.triggerDelay = 1e-3;
  s.channels[0].rangeIndex = 1;
  s.channels[0].bandwidthIndex = 1;
  s.channels[0].triggerEnabled = true;
  s.channels[0].triggerKind = 3;
  s.channels[0].triggerLevels = {0.5, 0.25};
  s.channels[0].triggerHystereses = {0.05, 0.1};
  s.channels[0].triggerTimes = {1e-6, 2e-6};
  s.channels[1].coupling = 1;
  s.channels[1].triggerKind = 15;
  s.channels[1].triggerCondition = 5;
  s.triggerInputs[0] = {true, 15};
  s.triggerOutputs[0] = {true, 6};
  ASSERT_TRUE(scope->start(s, false));
  s.segmentCount = 3;
  ASSERT_TRUE(scope->start(s, true));
  const auto requests = sent();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].command, KXISSScpStart);
  const auto expected = startMessage(s, 10e6, 20e6, {0.4, 0.8}, {2e8, 5e6});
  auto first = expected;
  first[4 + 4 + 8 + 8] = 1;  // the first start's segment count
  EXPECT_EQ(requests[0].payload, first);
  EXPECT_EQ(requests[0].payload.size(), 4 + 73 + 2 * (4 + 69) + 2 * (4 + 2));
  EXPECT_EQ(requests[1].command, KXISSScpStartEx);
  EXPECT_EQ(requests[1].payload, expected);
}

TEST_F(NetworkScopeControl, AStartThatCannotBeDescribedSendsNothing) {
  server.on(KXISSScpStart, Reply::empty());
  struct Case {
    const char* what;
    void (*change)(OscilloscopeSettings&);
  };
  const Case cases[] = {
      {"range index past the coupling's list", [](OscilloscopeSettings& s) { s.channels[1].rangeIndex = 2; }},
      {"coupling without ranges", [](OscilloscopeSettings& s) { s.channels[0].coupling = 2; }},
      {"bandwidth index past the list", [](OscilloscopeSettings& s) { s.channels[0].bandwidthIndex = 2; }},
      // Each read beyond a non-empty list before the network start refused it.
      {"clock source frequency index past the list", [](OscilloscopeSettings& s) { s.clockSourceFrequencyIndex = 1; }},
      {"clock output frequency index past the list", [](OscilloscopeSettings& s) { s.clockOutputFrequencyIndex = 2; }},
      {"fewer channel settings than channels", [](OscilloscopeSettings& s) { s.channels.resize(1); }},
      {"no trigger input settings", [](OscilloscopeSettings& s) { s.triggerInputs.clear(); }},
  };
  for (const auto& c : cases) {
    auto s = settings();
    c.change(s);
    EXPECT_FALSE(scope->start(s, false)) << c.what;
  }
  EXPECT_TRUE(sent().empty());
  auto s = settings();
  s.segmentCount = 5;
  s.channels[0].rangeIndex = 9;
  EXPECT_FALSE(scope->start(s, false));
  // A refused start leaves the segment count of the last start.
  EXPECT_EQ(scope->getMeasuredSegmentCount(), 0u);
}

TEST_F(NetworkScopeControl, FailedStartsReportFalse) {
  EXPECT_TRUE(sent().empty());
  server.on(KXISSScpStart, Reply::error(3));
  EXPECT_FALSE(scope->start(settings(), false));
  setRequestTimeoutOverrideForTesting(0.2);
  server.on(KXISSScpStart, Reply::none());
  EXPECT_FALSE(scope->start(settings(), false));
}

TEST_F(NetworkScopeControl, AProbeTestSendsOnlyTheChannelEnables) {
  server.on(KXISSScpStartProbelink, Reply::empty());
  auto s = settings();
  s.probelinkTest = true;
  s.measureMode = kMeasureModeBlock;
  s.segmentCount = 4;
  s.channels[0].enabled = false;
  s.channels[1].rangeIndex = 7;  // never looked at
  ASSERT_TRUE(scope->start(s, false));
  const auto requests = sent();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].command, KXISSScpStartProbelink);
  EXPECT_EQ(requests[0].payload, std::vector<uint8_t>(WireBytes().bits({false, true})));
  EXPECT_EQ(scope->getMeasuredSegmentCount(), 0u);
  server.on(KXISSScpStartProbelink, Reply::error(1));
  EXPECT_FALSE(scope->start(s, false));
}

TEST_F(NetworkScopeControl, StopForceTriggerAndEarthlockAreRequests) {
  server.on(KXISSScpStop, Reply::empty());
  server.on(KXISSScpForceTrigger, Reply::error(2));
  server.on(KXISSScpSetEarthlockEnabled, Reply::empty());
  server.on(KXISSScpSetEarthlockThreshold, Reply::empty());
  EXPECT_NE(scope->stop(), 0u);
  EXPECT_FALSE(scope->forceTrigger());
  EXPECT_TRUE(scope->setEarthlockEnabled(1, true));
  EXPECT_TRUE(scope->setEarthlockThreshold(1, 0.5));
  const auto requests = sent();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[0].command, KXISSScpStop);
  EXPECT_TRUE(requests[0].payload.empty());
  EXPECT_EQ(requests[1].command, KXISSScpForceTrigger);
  EXPECT_EQ(requests[2].payload, std::vector<uint8_t>(WireBytes().u16(1).u8(1)));
  EXPECT_EQ(requests[3].payload, std::vector<uint8_t>(WireBytes().u16(1).f64(0.5)));
  server.on(KXISSScpStop, Reply::error(5));
  EXPECT_EQ(scope->stop(), 0u);
}

TEST_F(NetworkScopeControl, TriggerStateIsCachedForOneSegmentAndAskedForMore) {
  server.on(KXISSScpStart, Reply::empty());
  server.on(KXISSScpIsTimeoutTriggered, Reply::data({1}));
  server.on(KXISSScpIsForceTriggered, Reply::data({1, 0}));  // two bytes: false
  server.on(KXISSScpIsChannelTriggered, Reply::data({1}));
  server.on(KXISSScpIsTriggerInputTriggered, Reply::data({1}));
  // Before a start and with one segment: the last notification, no request.
  notifyAndSettle(KXISSScpTriggered, WireBytes()
                                         .block(WireBytes().u8(0).u8(1))
                                         .block(WireBytes().u8(0))
                                         .block(WireBytes().u8(2))
                                         .block(WireBytes().u8(1)));
  EXPECT_EQ(count(Event::Triggered), 1u);
  EXPECT_FALSE(scope->isTimeoutTriggered());
  EXPECT_TRUE(scope->isForceTriggered());
  EXPECT_FALSE(scope->isChannelTriggered(0));
  EXPECT_TRUE(scope->isChannelTriggered(1));
  EXPECT_FALSE(scope->isChannelTriggered(2));
  EXPECT_TRUE(scope->isTriggerInputTriggered(7));
  EXPECT_FALSE(scope->isTriggerInputTriggered(8));
  EXPECT_TRUE(sent().empty());

  auto s = settings();
  s.segmentCount = 2;
  ASSERT_TRUE(scope->start(s, false));
  EXPECT_TRUE(scope->isTimeoutTriggered());
  EXPECT_FALSE(scope->isForceTriggered());
  EXPECT_TRUE(scope->isChannelTriggered(1));
  EXPECT_TRUE(scope->isTriggerInputTriggered(8));
  const auto requests = sent();
  ASSERT_EQ(requests.size(), 5u);
  EXPECT_EQ(requests[3].payload, std::vector<uint8_t>(WireBytes().u16(1)));
  EXPECT_EQ(requests[4].payload, std::vector<uint8_t>(WireBytes().u32(8)));
  EXPECT_EQ(scope->getMeasuredSegmentCount(), 2u);
}

TEST_F(NetworkScopeControl, CombinationModeIsToldToTheServerAndStoredWhenAccepted) {
  // Object I/O replies: a payload-free success, or a refusal.
  server.on(KXISSDevObjectIo, [](const nw::sim::Request& request) {
    uint32_t code = 0;
    std::memcpy(&code, request.payload.data(), 4);
    return code == 0x5001A ? Reply::error(5) : Reply::data(WireBytes().u32(0));
  });
  const auto codes = [&] {
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> out;
    for (const auto& r : sent()) {
      // Code, the input as counted bytes, the output capacity.
      uint32_t code = 0;
      std::memcpy(&code, r.payload.data(), 4);
      out.emplace_back(code, std::vector<uint8_t>(r.payload.begin() + 8, r.payload.end() - 4));
    }
    return out;
  };
  using Sent = std::vector<std::pair<uint32_t, std::vector<uint8_t>>>;
  scope->setCombineMode(kCombineModeCable);
  EXPECT_EQ(scope->getCombineMode(), kCombineModeCable);
  scope->setCombineOption2(true);
  scope->setCombineOption2(true);  // already stored: nothing sent
  EXPECT_TRUE(scope->getCombineOption2());
  EXPECT_EQ(codes(), (Sent{{0x50019, {}}, {0x50014, {1}}, {0x50016, {1}}}));

  scope->setCombineMode(kCombineModeWireless);  // refused
  EXPECT_EQ(scope->getCombineMode(), kCombineModeCable);
  scope->setCombineMode(3);
  scope->setCombineMode(kCombineModeNone);  // clears the option on the server too
  EXPECT_EQ(scope->getCombineMode(), kCombineModeNone);
  EXPECT_FALSE(scope->getCombineOption2());
  const auto all = codes();
  const Sent tail(all.begin() + 3, all.end());
  EXPECT_EQ(tail, (Sent{{0x5001A, {}}, {0x50014, {1}}, {0x50014, {0}}, {0x5000C, {}}, {0x50016, {0}}, {0x50014, {0}}}));
}

TEST_F(NetworkScopeControl, ServiceHooksAskTheServerAndNeverAnswerUnsetBytes) {
  struct Case {
    const char* what;
    Reply reply;
    uint64_t memory;
    bool flag;
  };
  const auto answer = [](std::vector<uint8_t> bytes) {
    return Reply::data(WireBytes().u32(uint32_t(bytes.size())).raw(bytes));
  };
  const Case cases[] = {
      {"full answers", answer({0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x08}), 0x0877665544332211ull, true},
      {"one byte", answer({1}), 0, true},
      {"zero flag", answer({0}), 0, false},
      {"four bytes", answer({1, 2, 3, 4}), 0, false},
      {"error", Reply::error(5), 0, false},
  };
  for (const auto& c : cases) {
    server.on(KXISSDevObjectIo, c.reply);
    EXPECT_EQ(scope->getMemorySize(), c.memory) << c.what;
    EXPECT_EQ(scope->getMemoryPosition(), c.memory) << c.what;
    // The flag takes a one-byte answer only.
    const bool oneByte = std::string(c.what) == "one byte" || std::string(c.what) == "zero flag";
    EXPECT_EQ(scope->getMeasurementFlag(), oneByte && c.flag) << c.what;
  }
  server.on(KXISSDevObjectIo, Reply::data(WireBytes().u32(0)));
  scope->setMemoryPosition(0x0102030405060708ull);
  const auto last = sent().back();
  EXPECT_EQ(last.payload, std::vector<uint8_t>(WireBytes().u32(0x50011).u32(8).u64(0x0102030405060708ull).u32(0)));

  // Through the service entry: the base's shape checks first, the server second.
  uint64_t value = 0;
  uint32_t size = 8;
  server.on(KXISSDevObjectIo, answer({8, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(scope->objectIo(0x5000F, nullptr, 0, &value, &size), kIoDone);
  EXPECT_EQ(value, 8u);
  size = 4;
  EXPECT_EQ(scope->objectIo(0x5000F, nullptr, 0, &value, &size), kIoBadArguments);
  uint8_t byte = 0;
  size = 1;
  server.on(KXISSDevObjectIo, answer({42}));
  EXPECT_EQ(scope->objectIo(0x123456, nullptr, 0, &byte, &size), kIoDone);
  EXPECT_EQ(byte, 42);
}

TEST_F(NetworkScopeControl, EarthlockErrorsOfTheServerNameTheirChannel) {
  server.notify(0, KXISSDevEvent, WireBytes().u32(9).u32(1));
  server.notify(0, KXISSDevEvent, WireBytes().u32(9).u32(0x10001));  // names no channel
  server.notify(0, KXISSDevEvent, WireBytes().u32(6).u32(1));
  server.notify(0, KXISSDevEvent, WireBytes().u32(9).u32(0));
  ASSERT_TRUE(waitUntil([&] { return seen().size() == 2; }));
  EXPECT_EQ(seen(), (std::vector<std::pair<Event, uint32_t>>{{Event::EarthlockError, 1}, {Event::EarthlockError, 0}}));
}

}  // namespace
}  // namespace korvex::hw::test

namespace korvex::hw::test {
namespace {

// The network thread reports the loss while the hardware is still being
// built; it must reach the hardware's event loop without touching the
// half-built object (a race that ThreadSanitizer shows).
TEST(NetworkScopeConstruction, AConnectionLostWhileOpeningEndsTheOpen) {
  korvex_nw_init();
  {
    nw::sim::LoopbackServer server;
    server.on(KXISSScpGetInfo, nw::sim::Reply::none());
    auto connection = connectTo(server);
    ASSERT_NE(connection, nullptr);
    std::thread closer([&] {
      server.waitForRequests(0, 1, std::chrono::seconds(5));
      server.close(0);
    });
    EXPECT_THROW(HardwareOscilloscopeKXISS scope(connection), std::exception);
    closer.join();
  }
  {
    nw::sim::LoopbackServer server;
    const uint32_t fx2 = createVerifierByKind(0x1002, OscilloscopeInfo{})->getVersion();
    const std::vector<uint8_t> noCombination;
    const auto instrument = WireBytes().raw(twoChannelDescription()).raw(verifierBlock(0x1002, fx2, {}));
    server.on(KXISSScpGetInfo, nw::sim::Reply::data(scopeInfoReply(instrument, &noCombination)));
    auto connection = connectTo(server);
    ASSERT_NE(connection, nullptr);
    // The loss arrives right behind the description, or before it.
    std::thread closer([&] {
      server.waitForRequests(0, 1, std::chrono::seconds(5));
      server.close(0);
    });
    try {
      HardwareOscilloscopeKXISS scope(connection);
      EXPECT_TRUE(waitUntil([&] { return scope.isRemoved(); }));
    } catch (const std::exception&) {
      // Lost before the reply came back: nothing was opened.
    }
    closer.join();
  }
  korvex_nw_fini();
}

}  // namespace
}  // namespace korvex::hw::test
