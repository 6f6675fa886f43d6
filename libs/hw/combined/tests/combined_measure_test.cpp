/*
 * Drives a combination of fake members through start, event reports, data reads and stop, and
 * checks both what reaches the caller and what reaches each member. Settings are made for the
 * whole combination, and start hands each member its own slice of channels and trigger inputs. The
 * fakes then raise events, which the combination folds into its own; the list of raised events
 * grows over a test and is not cleared by reading it. Start has to come before the reports,
 * because the measure mode it sets decides how data ready is folded. The last tests bound the time
 * stop may wait for members that stay silent.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "combined/tests/test_combined.h"

namespace korvex::hw::testing {
namespace {

using Raised = std::vector<std::pair<Event, uint32_t>>;
// Bounds only a hang: far longer than any pause of a slow machine.
constexpr std::chrono::seconds kHangBound{30};

TEST(CombinedMeasure, BlockDataReadyFiresOnceAllMembersReported) {
  // Two of three reports raise nothing and the third completes the block. The extra report of the
  // first member afterwards must not raise a second event, since the round it would belong to has
  // only one report.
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
  // With two channels per member, channel 3 belongs to the second member. When it is disabled,
  // that member's reports do not count: reports 0, 0, 1 give two events. When it is enabled,
  // reports are paired and none is lost: 0, 0, 1 gives one event and 0, 0, 1, 1 gives two.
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
      // Waiting after each report keeps the order of the case, because different members deliver
      // on different threads.
      fakes[member]->flush();
    }
    EXPECT_EQ(combined->raised(fakes), Raised(c.events, {Event::DataReady, 0})) << c.reports.size();
  }
}

TEST(CombinedMeasure, FoldsOverflowsTriggersAndEarthlockErrors) {
  // Four channels per member make the earthlock channel 1 of the second member channel 5 of the
  // combination, 4 + 1.
  auto fakes = makeFakes(2, 4);
  auto combined = TestCombined::create(fakes);
  ASSERT_TRUE(combined->start(settingsFor(*combined, kMeasureModeBlock), false));
  fakes[0]->raise(Event::DataOverflow);
  fakes[1]->raise(Event::DataOverflow);
  fakes[0]->raise(Event::Triggered);
  // Two overflows give one event, while a single trigger gives none yet: an overflow counts from
  // any one member, a trigger needs both.
  EXPECT_EQ(combined->raised(fakes), (Raised{{Event::DataOverflow, 0}}));
  fakes[1]->raise(Event::Triggered);
  fakes[1]->raise(Event::EarthlockError, 1);
  // The member's value 40 is not passed on; the combination raises its own battery event with 0.
  fakes[1]->raise(Event::BatteryChanged, 40);
  EXPECT_EQ(
      combined->raised(fakes),
      (Raised{
          {Event::DataOverflow, 0}, {Event::Triggered, 0}, {Event::EarthlockError, 5}, {Event::BatteryChanged, 0}}));
}

// Member reports run on the member's thread; nothing may be thrown there.
TEST(CombinedMeasure, DataReadyOutsideBlockAndStreamIsDropped) {
  auto fakes = makeFakes(2);
  auto combined = TestCombined::create(fakes);
  ASSERT_TRUE(combined->start(settingsFor(*combined, kMeasureModeNone), false));
  // The handler now runs inside raise on the test's thread, where an exception would reach
  // EXPECT_NO_THROW instead of ending the member's thread.
  fakes[0]->eventsOnCallingThread = true;
  EXPECT_NO_THROW(fakes[0]->raise(Event::DataReady));
  EXPECT_EQ(combined->raised(fakes), Raised{});
}

// The master of three is the middle member. It is started twice, first to initialise and then for
// the measurement, so its last start flag must be false. Channel 2 and trigger input 3 of the
// combination are its channel 0 and input 1, as each member has two of both. The slave gets a
// trigger timeout of -1, so it does not end the wait for a trigger by itself, while the master
// keeps the caller's 1.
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
  // The base call still counts the start and stores the settings; only the answer differs.
  bool start(const OscilloscopeSettings& settings, bool initOnly) override {
    FakeOscilloscope::start(settings, initOnly);
    return initOnly;
  }
};

TEST(CombinedMeasure, EveryStartFailureStopsAllMembers) {
  enum Refusal { Final, Always };
  // Member 1 is the master. Final refuses just its second start, which takes a class of its own,
  // while Always refuses through acceptStart.
  const struct {
    const char* what;
    size_t refusing;
    Refusal refusal;
  } cases[] = {
      {"master init", 1, Always}, {"first slave", 0, Always}, {"last slave", 2, Always}, {"master final", 1, Final}};
  for (const auto& c : cases) {
    auto fakes = makeFakes(3);
    // The fake has to be replaced before the combination is created, since the combination keeps
    // the pointers it is given.
    if (c.refusal == Final) fakes[c.refusing] = std::make_shared<InitOnlyOscilloscope>();
    fakes[c.refusing]->acceptStart = c.refusal != Always;
    auto combined = TestCombined::create(fakes);
    EXPECT_FALSE(combined->start(settingsFor(*combined, kMeasureModeBlock), false)) << c.what;
    // One stop for each member is expected whichever start was refused, so a failed start leaves
    // no member measuring and stops none twice.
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
  // The refusal has to come before any member is touched, so no start is counted.
  EXPECT_EQ(fakes[0]->starts + fakes[1]->starts, 0);
}

TEST(CombinedMeasure, ShortSettingsFailTheStartCleanly) {
  auto fakes = makeFakes(2);
  auto combined = TestCombined::create(fakes);
  OscilloscopeSettings settings = settingsFor(*combined, kMeasureModeBlock);
  // Two members of two channels need four entries. With three, the second member's slice is
  // incomplete, and start has to answer false and stop both members instead of reading past the
  // end.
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
  // Reading from sample 1 puts the value 2 first in the buffer. The result is 0 although the first
  // member's samples were copied, because the second member has no buffer here; its read count
  // stays at the 1 of the earlier call.
  EXPECT_EQ(combined->getData(first, 1, 1, 2), 0u);
  EXPECT_EQ(c[0], 2);
  EXPECT_EQ(fakes[1]->dataReads, 1);
}

// Answers more samples than were asked for.
class GenerousOscilloscope : public FakeOscilloscope {
 public:
  // The base is asked for the true length, so the buffers are not overrun; just the returned count
  // is too large.
  uint32_t getData(void** buffers, uint16_t channelCount, uint64_t start, uint32_t length) override {
    return FakeOscilloscope::getData(buffers, channelCount, start, length) + 10;
  }
};

TEST(CombinedMeasure, GetDataClipsToTheCallersLengthAndChannels) {
  auto fakes = makeFakes(2, 2);
  fakes[0] = std::make_shared<GenerousOscilloscope>();
  fakes[1]->channels[0].samples = {4, 5};
  auto combined = TestCombined::create(fakes);
  int16_t a[2]{}, b[2]{}, c[2]{};
  // Three buffers end inside the second member: it reads only the first.
  void* buffers[] = {a, b, c};
  // The first member answers at least 10 samples, yet the combination may report no more than the
  // 2 the caller has room for.
  EXPECT_EQ(combined->getData(buffers, 3, 0, 2), 2u);
  EXPECT_EQ(c[1], 5);
}

// Hides the first member's first trigger input and drives it itself.
class InternalInputCombined : public TestCombined {
 public:
  using TestCombined::TestCombined;

 protected:
  // Comparing addresses limits this to the first member; the input with the same index on the
  // second one stays visible.
  bool isInternalTriggerInput(const AbstractHardwareOscilloscope& member, size_t input) const override {
    return &member == getMembers().front().get() && input == 0;
  }
  TriggerInputSettings getInternalTriggerInput(const AbstractHardwareOscilloscope&, const OscilloscopeSettings&,
                                               size_t) const override {
    return {true, 1};
  }
};

TEST(CombinedMeasure, InternalTriggerInputsAreHiddenAndSetByTheCombination) {
  auto fakes = makeFakes(2);
  auto combined = std::make_shared<InternalInputCombined>(
      std::vector<AbstractHardwareOscilloscopeCombined::Member>(fakes.begin(), fakes.end()));
  // A base constructor cannot reach the overrides of a derived class, so afterConstruction runs on
  // the finished object. The test does both steps by hand because it makes the object itself.
  combined->eventLoop().start();
  combined->afterConstruction();
  const auto& inputs = combined->getInfo().triggerInputs;
  // Two members with two inputs each give four, less the hidden one. The list now begins with
  // input 1 of member 1, and the caller's entry 0 refers to that input.
  ASSERT_EQ(inputs.size(), 3u);
  EXPECT_EQ(inputs[0].id, 0x01000001u);
  OscilloscopeSettings settings = settingsFor(*combined, kMeasureModeBlock);
  settings.triggerInputs[0] = {true, 7};
  ASSERT_TRUE(combined->start(settings, false));
  // The member still gets both of its inputs: the internal one with kind 1 is put back in slot 0,
  // and the caller's kind 7 moves to slot 1.
  const auto first = fakes[0]->startedSettings().triggerInputs;
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0].kind, 1);
  EXPECT_EQ(first[1].kind, 7);
  // The second member's input 0 is an ordinary one, so the internal setting must not leak into it.
  EXPECT_FALSE(fakes[1]->startedSettings().triggerInputs[0].enabled);
}

TEST(CombinedMeasure, ProbelinkResultsAreConcatenated) {
  auto fakes = makeFakes(2);
  fakes[1]->probelinkResult = {3, 4, 5};
  auto combined = TestCombined::create(fakes);
  // Each member contributes two bytes, so the 5 of the second member's longer result is dropped.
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
  // The settle timeout is what ends the wait; the added bound just leaves room for a slow machine.
  EXPECT_LT(std::chrono::steady_clock::now() - begin,
            AbstractHardwareOscilloscopeCombined::kStopSettleTimeout + kHangBound);
  for (const auto& fake : fakes) EXPECT_EQ(fake->stops, 1);
}

TEST(CombinedMeasure, BlockStopEndsWhenAMemberIsRemoved) {
  auto fakes = makeFakes(2);
  fakes[0]->stopResult = 0;
  auto combined = TestCombined::create(fakes);
  // Only the removal can end a wait this long before the test gives up on it.
  combined->setStopSettleTimeout(2 * kHangBound);
  // Asserted before the thread exists: a failing assertion returns from the test, and destroying a
  // joinable thread would end the process.
  ASSERT_TRUE(combined->start(settingsFor(*combined, kMeasureModeBlock), false));
  std::thread remover([&] {
    // The pause gives stop time to begin waiting, so that the removal arrives during the wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    fakes[1]->setRemoved();
  });
  const auto begin = std::chrono::steady_clock::now();
  EXPECT_EQ(combined->stop(), 0u);
  remover.join();
  // The settle timeout is 60 seconds here, so finishing within 30 shows that the removal ended the
  // wait.
  EXPECT_LT(std::chrono::steady_clock::now() - begin, kHangBound);
}

}  // namespace
}  // namespace korvex::hw::testing
