#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>

#include "api/data_raw_type.h"
#include "generator_description_bytes.h"
#include "hardware/verifiers/generator_verify.h"
#include "kxiss_test_support.h"
#include "network/generator_kxiss.h"
#include "network/generator_verify_kxiss.h"
#include "network/kxiss_codes.h"
#include "network/request_cycle.h"
#include "network/verifier_by_kind.h"

namespace korvex::hw::test {
namespace {

using nw::sim::Reply;

uint32_t versionOf(uint32_t kind) { return createVerifierByKind(kind, GeneratorInfo{})->getVersion(); }

class NetworkGenerator : public ::testing::Test {
 protected:
  void SetUp() override { korvex_nw_init(); }
  void TearDown() override {
    generator.reset();
    setRequestTimeoutOverrideForTesting(0);
    korvex_nw_fini();
  }

  // Opens a generator on a fresh connection; the description request is
  // the connection's first.
  void open(const std::vector<uint8_t>& reply) {
    server.on(KXISSGenGetInfo, Reply::data(reply));
    auto connection = connectTo(server);
    ASSERT_NE(connection, nullptr);
    // Counted once the server has answered: it may accept a connection
    // only after the client sees it open.
    try {
      generator = std::make_shared<HardwareGeneratorKXISS>(std::move(connection));
    } catch (...) {
      connections = server.connectionCount();
      throw;
    }
    connections = server.connectionCount();
    generator->eventSignal().connect([this](Event event, uint32_t) {
      std::lock_guard guard(lock);
      events.push_back(event);
    });
  }
  void openTypical() { open(generatorInfoReply(generatorDescription(), verifierBlock(0x2000, versionOf(0x2000), {}))); }
  std::vector<nw::sim::Request> sent() {
    auto all = server.requests(connections - 1);
    all.erase(all.begin());
    return all;
  }
  std::vector<Event> seen() {
    std::lock_guard guard(lock);
    return events;
  }
  static GeneratorSettings settings() {
    GeneratorSettings s;
    s.burstCount = 3;
    s.mode = 0;
    s.outputEnable = true;
    s.signalType = kSignalSine;
    s.amplitude = 2.5;
    s.amplitudeAutoRanging = true;
    s.amplitudeRangeIndex = 1;
    s.frequency = {1000, 2e6};
    s.frequencyMode = kFrequencyModeSignal;
    s.offset = 0.5;
    s.phase = 0.25;
    s.symmetry = 0.5;
    s.width = 1e-6;
    s.leadingEdgeTime = 1e-8;
    s.trailingEdgeTime = 2e-8;
    s.dataLength = 1000;
    s.data.assign(2000, 0x5A);
    s.burstSampleCount = 7;
    s.burstSegmentCount = 9;
    s.triggerInputs = {{true, 1}};
    s.triggerOutputs = {{false, 6}};
    return s;
  }
  // The start block, written out field by field.
  static std::vector<uint8_t> startBlock(const GeneratorSettings& s, uint8_t mode, uint8_t type, double frequency,
                                         uint8_t frequencyMode, const std::vector<uint8_t>& data) {
    WireBytes block;
    block.u64(s.burstCount).u8(mode).u8(s.outputEnable).u8(type).f64(s.amplitude).u8(s.amplitudeAutoRanging);
    block.u32(uint32_t(s.amplitudeRangeIndex)).f64(frequency).u8(frequencyMode).f64(s.offset).f64(s.phase);
    block.f64(s.symmetry).u64(s.dataLength).block(data).f64(s.width).f64(s.leadingEdgeTime);
    block.f64(s.trailingEdgeTime).u64(s.burstSampleCount).u64(s.burstSegmentCount);
    return block;
  }

  nw::sim::LoopbackServer server;
  std::size_t connections = 0;
  std::shared_ptr<HardwareGeneratorKXISS> generator;
  std::mutex lock;
  std::vector<Event> events;
};

TEST_F(NetworkGenerator, TheDescriptionFillsTheCapabilityRecord) {
  GeneratorFields fields;
  fields.frequencyModes = {1, 1, 1, 1, 1, 3, 1, 9, 9};
  fields.frequencyMax0 = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  open(generatorInfoReply(generatorDescription(fields), verifierBlock(0x2000, versionOf(0x2000), {})));
  EXPECT_EQ(server.requests(0).front().command, KXISSGenGetInfo);
  EXPECT_EQ(generator->getDeviceInfo().serialNumber, 12345u);
  const GeneratorInfo& info = generator->getInfo();
  EXPECT_EQ(info.connectorType, 3);
  EXPECT_EQ(info.dataRawType, int32_t(DataRawType::UInt16));
  EXPECT_TRUE(info.isDifferential);
  EXPECT_EQ(info.impedance, 50);
  EXPECT_EQ(info.resolution, 14);
  EXPECT_EQ(info.modes, 0xF03u);
  EXPECT_EQ(info.burstCountMax, 1000u);
  EXPECT_EQ(info.signalTypes, 0x27u);
  EXPECT_EQ(info.amplitudeRanges, (std::vector<double>{1.2, 12}));
  EXPECT_EQ(info.dataLengthMax, 65536u);
  EXPECT_EQ(info.frequencyModes[5], 3u);
  EXPECT_EQ(info.frequencyModes[6], 1u);  // the eighth and ninth entries are dropped
  EXPECT_EQ(info.frequencyMax[0][6], 7);
  EXPECT_EQ(info.frequencyMin[1], 1);
  EXPECT_EQ(info.frequencyMax[1][5], 1e8);
  EXPECT_EQ(info.phaseMax, 360);
  EXPECT_EQ(info.outputValueMin, -12);
  EXPECT_TRUE(info.outputValueLimited);
  EXPECT_EQ(info.widthMin, 2e-8);
  EXPECT_TRUE(info.hasOutputInvert);
  EXPECT_EQ(info.edgeTimeMin, 5e-9);
  EXPECT_EQ(info.edgeTimeSignalTypes, 0x40u);
  EXPECT_EQ(info.burstSampleCountMin, 2u);
  EXPECT_EQ(info.burstSegmentCountMax, 4096u);
  EXPECT_EQ(info.phaseSignalTypes, 0x67u);
  ASSERT_EQ(info.triggerInputs.size(), 1u);
  EXPECT_EQ(info.triggerInputs[0].id, 0x300100u);
  ASSERT_EQ(info.triggerOutputs.size(), 1u);
  EXPECT_EQ(info.triggerOutputs[0].events, 0x5u);
  EXPECT_EQ(generator->getVerifier()->getKind(), 0x2000u);
  EXPECT_EQ(generator->getAmplitudeRangeIndex(), 0u);
}

TEST_F(NetworkGenerator, TheVerifierIsLocalWhereItCanBeAndTheServerOtherwise) {
  struct Case {
    const char* what;
    std::vector<uint8_t> block;
    bool opens;
    uint32_t kind;
  };
  const uint32_t fx2 = versionOf(0x2000);
  const Case cases[] = {
      {"local", verifierBlock(0x2000, fx2, {}), true, 0x2000},
      {"local with data", verifierBlock(0x2000, fx2, {1}), false, 0},
      {"other version", verifierBlock(0x2000, fx2 + 1, {1}), true, 0x2003},
      {"unknown kind", verifierBlock(0x7777, fx2, {}), true, 0x2003},
      {"an oscilloscope kind", verifierBlock(0x1002, 3, {}), true, 0x2003},
      {"the network verifier's kind", verifierBlock(0x2003, versionOf(0x2003), {}), true, 0x2003},
  };
  for (const auto& c : cases) {
    try {
      open(generatorInfoReply(generatorDescription(), c.block));
      ASSERT_TRUE(c.opens) << c.what;
    } catch (const std::runtime_error& e) {
      EXPECT_FALSE(c.opens) << c.what;
      EXPECT_STREQ(e.what(), "Verify data size doesn't match!!!");
      continue;
    }
    EXPECT_EQ(generator->getVerifier()->getKind(), c.kind) << c.what;
    if (c.kind != 0x2003) continue;
    // The server answers the verifications, on the generator's connection.
    server.on(KXISSGenVerifyPhase, Reply::data(WireBytes().f64(90)));
    EXPECT_EQ(generator->getGeneratorVerifier()->verifyPhase(100, kSignalSine), 90) << c.what;
    EXPECT_EQ(sent().back().command, KXISSGenVerifyPhase) << c.what;
  }
}

TEST_F(NetworkGenerator, ADescriptionCutShortOpensNothing) {
  const auto full = generatorInfoReply(generatorDescription(), verifierBlock(0x2000, versionOf(0x2000), {}));
  for (const std::size_t keep : {std::size_t(3), full.size() / 2, full.size() - 1}) {
    EXPECT_THROW(open({full.begin(), full.begin() + std::ptrdiff_t(keep)}), std::out_of_range) << keep;
  }
}

TEST_F(NetworkGenerator, StartSendsTheWholeRecordWithArbitraryDataOnlyForArbitrary) {
  openTypical();
  server.on(KXISSGenStart, Reply::empty());
  auto s = settings();
  generator->start(s);
  const std::vector<uint8_t> triggers = WireBytes().block(WireBytes().u8(1).u8(1)).block(WireBytes().u8(0).u8(255));
  const auto sine = startBlock(s, 0, 0, 1000, 0, {});
  EXPECT_EQ(sine.size(), 109u);
  EXPECT_EQ(sent().back().payload, std::vector<uint8_t>(WireBytes().block(sine).raw(triggers)));

  s.signalType = kSignalArbitrary;
  s.frequencyMode = kFrequencyModeSample;
  generator->start(s);
  EXPECT_EQ(sent().back().payload,
            std::vector<uint8_t>(WireBytes().block(startBlock(s, 0, 5, 2e6, 1, s.data)).raw(triggers)));

  // None values travel as 255; without a frequency mode there is no frequency.
  s.mode = 12;
  s.signalType = 7;
  s.frequencyMode = 2;
  generator->start(s);
  EXPECT_EQ(sent().back().payload,
            std::vector<uint8_t>(WireBytes().block(startBlock(s, 255, 255, 0.0, 255, {})).raw(triggers)));

  s.triggerOutputs.clear();
  EXPECT_THROW(generator->start(s), std::runtime_error);
  EXPECT_EQ(sent().size(), 3u);
}

TEST_F(NetworkGenerator, EachSetterSendsItsOwnSetting) {
  openTypical();
  using Setter = void (HardwareGeneratorKXISS::*)(const GeneratorSettings&);
  struct Case {
    Setter setter;
    uint32_t command;
    std::vector<uint8_t> payload;
  };
  auto s = settings();
  s.outputInvert = true;
  const Case cases[] = {
      {&HardwareGeneratorKXISS::setOutputOn, KXISSGenSetOutputEnable, {1}},
      {&HardwareGeneratorKXISS::setOutputInvert, KXISSGenSetOutputInvert, {1}},
      {&HardwareGeneratorKXISS::setSignalType, KXISSGenSetSignalType, {0}},
      {&HardwareGeneratorKXISS::setAmplitude, KXISSGenSetAmplitude, WireBytes().f64(2.5)},
      {&HardwareGeneratorKXISS::setFrequency, KXISSGenSetFrequency, WireBytes().u8(0).f64(1000)},
      {&HardwareGeneratorKXISS::setOffset, KXISSGenSetOffset, WireBytes().f64(0.5)},
      {&HardwareGeneratorKXISS::setPhase, KXISSGenSetPhase, WireBytes().f64(0.25)},
      {&HardwareGeneratorKXISS::setSymmetry, KXISSGenSetSymmetry, WireBytes().f64(0.5)},
      {&HardwareGeneratorKXISS::setWidth, KXISSGenSetWidth, WireBytes().f64(1e-6)},
      {&HardwareGeneratorKXISS::setLeadingEdgeTime, KXISSGenSetLeadingEdgeTime, WireBytes().f64(1e-8)},
      {&HardwareGeneratorKXISS::setTrailingEdgeTime, KXISSGenSetTrailingEdgeTime, WireBytes().f64(2e-8)},
      {&HardwareGeneratorKXISS::setData, KXISSGenSetData, std::vector<uint8_t>(2000, 0x5A)},
      {&HardwareGeneratorKXISS::stop, KXISSGenStop, {}},
  };
  for (const auto& c : cases) {
    server.on(c.command, Reply::error(1));  // an error reply still counts as done
    EXPECT_NO_THROW(((*generator).*c.setter)(s)) << c.command;
    EXPECT_EQ(sent().back().command, c.command);
    EXPECT_EQ(sent().back().payload, c.payload) << c.command;
  }
  s.frequencyMode = kFrequencyModeSample;
  generator->setFrequency(s);
  EXPECT_EQ(sent().back().payload, std::vector<uint8_t>(WireBytes().u8(1).f64(2e6)));
  s.signalType = 7;
  generator->setSignalType(s);
  EXPECT_EQ(sent().back().payload, std::vector<uint8_t>{255});
}

TEST_F(NetworkGenerator, DataIsSentOnlyAsFarAsTheRecordHoldsIt) {
  openTypical();
  server.on(KXISSGenSetData, Reply::empty());
  auto s = settings();
  const std::size_t before = sent().size();
  // Once read past the record's data and wrapped its 32-bit byte count.
  for (const uint64_t length : {uint64_t(1001), uint64_t(1) << 31, ~uint64_t(0)}) {
    s.dataLength = length;
    EXPECT_THROW(generator->setData(s), std::runtime_error) << length;
  }
  EXPECT_EQ(sent().size(), before);
  s.dataLength = 0;
  generator->setData(s);
  EXPECT_TRUE(sent().back().payload.empty());
}

TEST_F(NetworkGenerator, ALostLinkReachesTheCaller) {
  openTypical();
  setRequestTimeoutOverrideForTesting(0.2);
  const auto s = settings();
  // No reply: the request times out.
  EXPECT_THROW(generator->start(s), std::exception);
  EXPECT_THROW(generator->setAmplitude(s), std::exception);
  server.close(connections - 1);
  EXPECT_TRUE(waitUntil([&] { return generator->isRemoved(); }));
  EXPECT_THROW(generator->stop(s), std::exception);
  EXPECT_THROW(generator->setData(s), std::exception);
  EXPECT_EQ(generator->getStatus(), kGeneratorStatusNone);
}

TEST_F(NetworkGenerator, TheStatusMaskBecomesAStatus) {
  openTypical();
  struct Case {
    std::vector<uint8_t> reply;
    uint32_t status;
  };
  const Case cases[] = {
      {WireBytes().u32(4), 4}, {WireBytes().u32(5), 0}, {WireBytes().u32(8), 3}, {WireBytes().u32(16), 4},
      {WireBytes().u32(3), 4}, {WireBytes().u32(2), 1}, {WireBytes().u32(6), 1}, {WireBytes().u32(0), 4},
      {{1, 0, 0}, 4},          {{1, 0, 0, 0, 0}, 4},
  };
  for (const auto& c : cases) {
    server.on(KXISSGenGetStatus, Reply::data(c.reply));
    EXPECT_EQ(generator->getStatus(), c.status) << c.reply.size() << " " << int(c.reply[0]);
  }
  EXPECT_TRUE(sent().back().payload.empty());
  EXPECT_EQ(generatorStatusFromMask(0x80000004u), 4u);
}

TEST_F(NetworkGenerator, NotificationsOfTheServer) {
  openTypical();
  const auto settle = [&](std::size_t events) { return waitUntil([&] { return seen().size() == events; }); };
  server.notify(connections - 1, KXISSGenAmplitudeRangeChanged, WireBytes().u32(2));
  server.notify(connections - 1, KXISSGenControllableChanged, {1});  // unchanged: no event
  server.notify(connections - 1, KXISSGenControllableChanged, {});   // too short: dropped
  server.notify(connections - 1, KXISSGenAmplitudeRangeChanged, {7, 0});
  server.notify(connections - 1, KXISSDevEvent, WireBytes().u32(9).u32(0));
  server.notify(connections - 1, KXISSDevEvent, WireBytes().u32(6).u32(0));
  server.notify(connections - 1, KXISSGenControllableChanged, {0});
  ASSERT_TRUE(settle(2)) << seen().size();
  EXPECT_EQ(seen(), (std::vector<Event>{Event::BurstCompleted, Event::ControllableChanged}));
  EXPECT_FALSE(generator->isControllable());
  EXPECT_EQ(generator->getAmplitudeRangeIndex(), 2u);
}

}  // namespace
}  // namespace korvex::hw::test
