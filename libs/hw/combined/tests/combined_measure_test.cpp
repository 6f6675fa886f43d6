#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "combined/tests/test_combined.h"

namespace korvex::hw::testing {
namespace {

using Raised = std::vector<std::pair<Event, uint32_t>>;

TEST(CombinedMeasure, BlockDataReadyFiresOnceAllMembersReported) {
  auto fakes = makeFakes(3);
  auto combined = TestCombined::create(fakes);
  ASSERT_TRUE(combined->start(settingsFor(*combined, kMeasureModeBlock), false));
  fakes[0]->raise(Event::DataReady);
  fakes[1]->raise(Event::DataReady);
  EXPECT_EQ(combined->raised(fakes), Raised{});
  fakes[2]->raise(Event::DataReady);
  fakes[0]->raise(Event::DataReady);
  EXPECT_EQ(combined->raised(fakes), (Raised{{Event::DataReady, 0}}));
}

TEST(CombinedMeasure, StreamDataReadyWaitsForMembersWithEnabledChannels) {
  const struct {
    bool secondEnabled;
    std::vector<size_t> reports;  // member indexes, in order
    size_t events;
  } cases[] = {
      {false, {0}, 1}, {false, {0, 0, 1}, 2}, {true, {0, 0}, 0}, {true, {0, 0, 1}, 1}, {true, {0, 0, 1, 1}, 2},
  };
  for (const auto& c : cases) {
    auto fakes = makeFakes(2);
    auto combined = TestCombined::create(fakes);
    OscilloscopeSettings settings = settingsFor(*combined, kMeasureModeStream);
    settings.channels[0].enabled = true;
    settings.channels[3].enabled = c.secondEnabled;
    ASSERT_TRUE(combined->start(settings, false));
    for (const size_t member : c.reports) {
      fakes[member]->raise(Event::DataReady);
      fakes[member]->flush();
    }
    EXPECT_EQ(combined->raised(fakes), Raised(c.events, {Event::DataReady, 0})) << c.reports.size();
  }
}

TEST(CombinedMeasure, FoldsOverflowsTriggersAndEarthlockErrors) {
  auto fakes = makeFakes(2, 4);
  auto combined = TestCombined::create(fakes);
  ASSERT_TRUE(combined->start(settingsFor(*combined, kMeasureModeBlock), false));
  fakes[0]->raise(Event::DataOverflow);
  fakes[1]->raise(Event::DataOverflow);
  fakes[0]->raise(Event::Triggered);
  EXPECT_EQ(combined->raised(fakes), (Raised{{Event::DataOverflow, 0}}));
  fakes[1]->raise(Event::Triggered);
  fakes[1]->raise(Event::EarthlockError, 1);
  fakes[1]->raise(Event::BatteryChanged, 40);
  EXPECT_EQ(combined->raised(fakes), (Raised{{Event::DataOverflow, 0},
                                             {Event::Triggered, 0},
                                             {Event::EarthlockError, 5},
                                             {Event::BatteryChanged, 0}}));
}

// Member reports run on the member's thread; nothing may be thrown there.
TEST(CombinedMeasure, DataReadyOutsideBlockAndStreamIsDropped) {
  auto fakes = makeFakes(2);
  auto combined = TestCombined::create(fakes);
  ASSERT_TRUE(combined->start(settingsFor(*combined, kMeasureModeNone), false));
  fakes[0]->eventsOnCallingThread = true;
  EXPECT_NO_THROW(fakes[0]->raise(Event::DataReady));
  EXPECT_EQ(combined->raised(fakes), Raised{});
}

TEST(CombinedMeasure, StartsSlavesBeforeTheMasterWithTheirShare) {
  auto fakes = makeFakes(3);
  auto combined = TestCombined::create(fakes);
  OscilloscopeSettings settings = settingsFor(*combined, kMeasureModeBlock);
  settings.channels[2].enabled = true;
  settings.triggerInputs[3].enabled = true;
  ASSERT_TRUE(combined->start(settings, false));
  EXPECT_EQ(fakes[1]->starts, 2);
  EXPECT_FALSE(fakes[1]->startFlag());
  const OscilloscopeSettings master = fakes[1]->startedSettings();
  ASSERT_EQ(master.channels.size(), 2u);
  EXPECT_TRUE(master.channels[0].enabled);
  EXPECT_TRUE(master.triggerInputs[1].enabled);
  EXPECT_EQ(master.triggerTimeout, 1);
  EXPECT_EQ(fakes[2]->startedSettings().triggerTimeout, -1);
  EXPECT_FALSE(fakes[2]->startedSettings().channels[0].enabled);
}

// Accepts only the initialising start.
class InitOnlyOscilloscope : public FakeOscilloscope {
 public:
  bool start(const OscilloscopeSettings& settings, bool initOnly) override {
    FakeOscilloscope::start(settings, initOnly);
    return initOnly;
  }
};

TEST(CombinedMeasure, EveryStartFailureStopsAllMembers) {
  enum Refusal { Final, Always };
  const struct {
    const char* what;
    size_t refusing;
    Refusal refusal;
  } cases[] = {{"master init", 1, Always}, {"first slave", 0, Always}, {"last slave", 2, Always},
               {"master final", 1, Final}};
  for (const auto& c : cases) {
    auto fakes = makeFakes(3);
    if (c.refusal == Final) fakes[c.refusing] = std::make_shared<InitOnlyOscilloscope>();
    fakes[c.refusing]->acceptStart = c.refusal != Always;
    auto combined = TestCombined::create(fakes);
    EXPECT_FALSE(combined->start(settingsFor(*combined, kMeasureModeBlock), false)) << c.what;
    for (const auto& fake : fakes) EXPECT_EQ(fake->stops, 1) << c.what;
  }
}

TEST(CombinedMeasure, InitOnlyStartIsNotSupported) {
  auto fakes = makeFakes(2);
  auto combined = TestCombined::create(fakes);
  try {
    combined->start(settingsFor(*combined, kMeasureModeBlock), true);
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Not supported");
  }
  EXPECT_EQ(fakes[0]->starts + fakes[1]->starts, 0);
}

TEST(CombinedMeasure, ShortSettingsFailTheStartCleanly) {
  auto fakes = makeFakes(2);
  auto combined = TestCombined::create(fakes);
  OscilloscopeSettings settings = settingsFor(*combined, kMeasureModeBlock);
  settings.channels.resize(3);
  EXPECT_FALSE(combined->start(settings, false));
  EXPECT_EQ(fakes[0]->stops + fakes[1]->stops, 2);
}

TEST(CombinedMeasure, GetDataReadsEveryMemberIntoItsSlice) {
  auto fakes = makeFakes(2, 1);
  fakes[0]->channels[0].samples = {1, 2, 3};
  fakes[1]->channels[0].samples = {7, 8, 9};
  auto combined = TestCombined::create(fakes);
  int16_t a[3]{}, b[3]{};
  void* buffers[] = {a, b};
  EXPECT_EQ(combined->getData(buffers, 2, 0, 3), 3u);
  EXPECT_EQ(a[2], 3);
  EXPECT_EQ(b[0], 7);
  // A caller's channel count that covers only the first member.
  int16_t c[3]{};
  void* first[] = {c};
  EXPECT_EQ(combined->getData(first, 1, 1, 2), 0u);
  EXPECT_EQ(c[0], 2);
  EXPECT_EQ(fakes[1]->dataReads, 1);
}

TEST(CombinedMeasure, ProbelinkResultsAreConcatenated) {
  auto fakes = makeFakes(2);
  fakes[1]->probelinkResult = {3, 4, 5};
  auto combined = TestCombined::create(fakes);
  EXPECT_EQ(*combined->getProbelinkData(), (std::vector<uint8_t>{7, 9, 3, 4}));
}

// Members whose stop reports nothing stopped never report data ready either.
TEST(CombinedMeasure, BlockStopWaitIsBounded) {
  auto fakes = makeFakes(2);
  for (const auto& fake : fakes) fake->stopResult = 0;
  auto combined = TestCombined::create(fakes);
  ASSERT_TRUE(combined->start(settingsFor(*combined, kMeasureModeBlock), false));
  const auto begin = std::chrono::steady_clock::now();
  EXPECT_EQ(combined->stop(), 0u);
  EXPECT_LT(std::chrono::steady_clock::now() - begin, 3 * AbstractHardwareOscilloscopeCombined::kStopSettleTimeout);
  for (const auto& fake : fakes) EXPECT_EQ(fake->stops, 1);
}

TEST(CombinedMeasure, BlockStopEndsWhenAMemberIsRemoved) {
  auto fakes = makeFakes(2);
  fakes[0]->stopResult = 0;
  auto combined = TestCombined::create(fakes);
  ASSERT_TRUE(combined->start(settingsFor(*combined, kMeasureModeBlock), false));
  std::thread remover([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    fakes[1]->setRemoved();
  });
  const auto begin = std::chrono::steady_clock::now();
  EXPECT_EQ(combined->stop(), 0u);
  remover.join();
  EXPECT_LT(std::chrono::steady_clock::now() - begin, AbstractHardwareOscilloscopeCombined::kStopSettleTimeout / 2);
}

}  // namespace
}  // namespace korvex::hw::testing
