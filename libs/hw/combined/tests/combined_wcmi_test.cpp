/*
 * Checks a combined oscilloscope built from fake wireless members: how it shares work between
 * them, picks a master, sets up the radio, synchronises clocks and merges their events. Most tests
 * build the fakes first and put the combined device over them, so both sides stay reachable. A
 * test then scripts a fake's registers with edit(), calls start() or raises events on the fakes,
 * and reads the outcome from snapshot(), the fakes' counters or the events that raised() returns.
 * Time comes from a hand-driven clock that the fixture installs before each test and removes
 * afterwards, so tests that depend on elapsed time must move it themselves.
 */
#include "combined/combined_wcmi.h"

#include <gtest/gtest.h>

#include <barrier>
#include <cmath>
#include <cstring>
#include <limits>

#include "combined/member_chunks.h"
#include "combined/tests/test_combined.h"
#include "combined/tests/test_wireless.h"
#include "hardware/hardware_sleep.h"
#include "hardware/verifiers/combined_verifier.h"

namespace korvex::hw {
namespace {

using testing::FakeModuleRegisters;
using testing::FakeWirelessMember;
using testing::makeWirelessMembers;
using testing::settingsFor;
using testing::TestWireless;

// Current time of the test clock. It moves when a test adds to it, which lets a time limit be hit
// to the exact unit. It is atomic so that a thread other than the test's may read it.
std::atomic<int64_t> gNow{1};
int64_t testClock() { return gNow.load(); }
// Stands in for a real sleep: it gives up the processor and returns, so waiting code runs through
// its polls without spending the requested time.
void noSleep(std::chrono::milliseconds) { std::this_thread::yield(); }

class Wireless : public ::testing::Test {
 protected:
  void SetUp() override {
    // Resets the shared counter, because a previous test may have advanced it by minutes.
    gNow = 1000;
    previousClock_ = setMonotonicClock(&testClock);
  }
  void TearDown() override {
    setMonotonicClock(previousClock_);
    // Drops a sleep replacement that the test may have installed, so that it cannot leak into the
    // next one.
    setHardwareSleep(nullptr);
  }
  // Must run before settings() or ask(), which both dereference the combined device. The fixture
  // keeps its own references to the fakes, so a test can change a member after the device has been
  // built.
  void combine(size_t count) {
    fakes = makeWirelessMembers(count);
    combined = TestWireless::over(fakes);
  }
  OscilloscopeSettings settings(int32_t mode) { return settingsFor(*combined, mode); }
  void triggerAll() {
    for (const auto& fake : fakes) fake->raise(Event::Triggered);
  }
  static int count(const std::vector<Event>& events, Event event) {
    return static_cast<int>(std::count(events.begin(), events.end(), event));
  }
  uint32_t ask(uint32_t code, const void* input, uint32_t inputSize, void* output, uint32_t* outputSize) {
    return combined->objectIo(code, input, inputSize, output, outputSize);
  }

  std::vector<std::shared_ptr<FakeWirelessMember>> fakes;
  std::shared_ptr<TestWireless> combined;

 private:
  MonotonicClock previousClock_ = nullptr;
};

TEST(WirelessParts, ChunksOfMembers) {
  struct Case {
    size_t members, threads;
    std::vector<size_t> counts;
  };
  // Members are spread as evenly as possible and the earlier chunks take the remainder: 7 members
  // on 3 threads give 2 each with 1 left over, hence 3, 2, 2. Surplus threads get no chunk, zero
  // threads count as one, and no members give no chunks.
  for (const Case& c : {Case{1, 8, {1}}, Case{3, 8, {1, 1, 1}}, Case{8, 8, {1, 1, 1, 1, 1, 1, 1, 1}},
                        Case{7, 3, {3, 2, 2}}, Case{10, 4, {3, 3, 2, 2}}, Case{2, 0, {2}}, Case{0, 4, {}}}) {
    std::vector<size_t> counts;
    size_t next = 0;
    for (const MemberChunk chunk : memberChunks(c.members, c.threads)) {
      // Each chunk has to begin where the one before it ended, so no member is skipped or handled
      // twice.
      EXPECT_EQ(chunk.first, next);
      next += chunk.count;
      counts.push_back(chunk.count);
    }
    EXPECT_EQ(counts, c.counts) << c.members << " on " << c.threads;
  }
}

TEST(WirelessParts, ClockOutputNearestReference) {
  struct Case {
    std::vector<double> list;
    uint64_t index;
  };
  // The expected indices follow from the distance to 16369000. In the list 16368000, 16370000 both
  // lie 1000 away and the later entry wins; with 16370001 the distances are 1000 and 1001, so the
  // first wins. An empty list still yields index 0, so a caller cannot tell it from a real match.
  for (const Case& c : {Case{{16369000, 20e6}, 0}, Case{{20e6, 30e6}, 0}, Case{{1e6, 16369000}, 1},
                        Case{{1e6, 10e6}, 1}, Case{{16368000, 16370000}, 1}, Case{{16368000, 16370001}, 0},
                        Case{{10e6, 16e6, 17e6}, 1}, Case{{10e6, 16.5e6, 20e6}, 1}, Case{{}, 0}}) {
    EXPECT_EQ(clockOutputIndexNearReference(c.list), c.index) << ::testing::PrintToString(c.list);
  }
}

TEST_F(Wireless, ConstructionNarrowsResolutionsAndInstallsTheWirelessVerifier) {
  combine(2);
  EXPECT_EQ(combined->getInfo().resolutions, (std::vector<uint8_t>{14, 16}));
  EXPECT_EQ(combined->getInfo().resolutionEnhanced, (std::vector<bool>{true, true}));
  for (const auto& rates : combined->getInfo().sampleRateMin) {
    for (double rate : rates) EXPECT_GE(rate, 1000.0);
  }
  EXPECT_NE(std::dynamic_pointer_cast<HardwareOscilloscopeVerifyCombinedWCMI>(combined->getVerifier()), nullptr);
  for (const auto& fake : fakes) EXPECT_EQ(fake->getCombineMode(), kCombineModeWireless);
  // Before any start the first member is the master.
  EXPECT_EQ(combined->getMaster(), fakes[0]);
}

TEST_F(Wireless, ClockSynchronisedServiceFollowsTheMembersNeeds) {
  struct Case {
    bool answers;
    uint8_t flag;
    uint8_t expected;
  };
  // The second member alone decides the answer here: a flag of 0, or no answer to the flag
  // request, is enough to make the whole combination report 0.
  for (const Case c : {Case{true, 1, 1}, Case{true, 0, 0}, Case{false, 1, 0}}) {
    fakes = makeWirelessMembers(2);
    fakes[1]->answersClockFlag = c.answers;
    fakes[1]->clockFlag = c.flag;
    combined = TestWireless::over(fakes);
    // Starts at a value that is neither 0 nor 1, so a service that reports success without writing
    // its output is noticed.
    uint8_t answer = 7;
    uint32_t size = 1;
    EXPECT_EQ(ask(HardwareOscilloscopeCombinedWCMI::kIoClockSynchronized, nullptr, 0, &answer, &size), kIoDone);
    EXPECT_EQ(answer, c.expected);
    EXPECT_EQ(ask(HardwareOscilloscopeCombinedWCMI::kIoClockSynchronized, nullptr, 0, &answer, nullptr),
              kIoBadArguments);
    // The output size must match exactly; a larger buffer is refused as well.
    size = 2;
    EXPECT_EQ(ask(HardwareOscilloscopeCombinedWCMI::kIoClockSynchronized, nullptr, 0, &answer, &size), kIoBadArguments);
  }
}

TEST_F(Wireless, SignalStrengthOfAMember) {
  combine(2);
  // The register holds the signed strength as its unsigned bit pattern, 4294967225 for -71. The
  // service has to turn it back into a signed number before converting it to double.
  fakes[1]->edit([](FakeModuleRegisters& m) { m.mcu[{0x37, 6}] = static_cast<uint32_t>(-71); });
  double strength = 0;
  uint32_t size = 8;
  uint32_t serial = fakes[1]->getDeviceInfo().serialNumber;
  EXPECT_EQ(ask(HardwareOscilloscopeCombinedWCMI::kIoSignalStrength, &serial, 4, &strength, &size), kIoDone);
  EXPECT_EQ(strength, -71.0);
  serial = fakes[0]->getDeviceInfo().serialNumber;
  EXPECT_EQ(ask(HardwareOscilloscopeCombinedWCMI::kIoSignalStrength, &serial, 4, &strength, &size), kIoDone);
  // The request succeeds although there is no strength to report. Callers must therefore test the
  // value for NaN and not rely on the status alone.
  EXPECT_TRUE(std::isnan(strength));
  // No member has this serial number, which is reported as not available and not as a bad
  // argument.
  serial = 99;
  EXPECT_EQ(ask(HardwareOscilloscopeCombinedWCMI::kIoSignalStrength, &serial, 4, &strength, &size), kIoNotAvailable);
  serial = fakes[1]->getDeviceInfo().serialNumber;
  EXPECT_EQ(ask(HardwareOscilloscopeCombinedWCMI::kIoSignalStrength, &serial, 2, &strength, &size), kIoBadArguments);
  size = 4;
  EXPECT_EQ(ask(HardwareOscilloscopeCombinedWCMI::kIoSignalStrength, &serial, 4, &strength, &size), kIoBadArguments);
  EXPECT_EQ(ask(HardwareOscilloscopeCombinedWCMI::kIoSignalStrength, nullptr, 4, &strength, &size), kIoBadArguments);
  // Restores the valid size, since otherwise the argument check would answer before the failing
  // register read is reached.
  size = 8;
  fakes[1]->edit([](FakeModuleRegisters& m) { m.failReads = true; });
  EXPECT_EQ(ask(HardwareOscilloscopeCombinedWCMI::kIoSignalStrength, &serial, 4, &strength, &size), kIoNotAvailable);
}

TEST_F(Wireless, InternalTriggerPorts) {
  combine(2);
  OscilloscopeSettings block = settings(kMeasureModeBlock);
  OscilloscopeSettings stream = settings(kMeasureModeStream);
  struct Case {
    bool master;
    size_t index;
    bool blockEnabled, streamEnabled;
    int32_t kind;
  };
  // Port 0 listens in stream mode whatever the role, but in block mode only on a member that is
  // not the master. Port 1 is known, with kind 1, yet stays disabled; port 2 is past the known
  // ports and gets kind 0.
  for (const Case c : {Case{false, 0, true, true, 1}, Case{true, 0, false, true, 1}, Case{true, 1, false, false, 1},
                       Case{false, 1, false, false, 1}, Case{false, 2, false, false, 0}}) {
    fakes[1]->setCombineOption1(c.master);
    const TriggerInputSettings inBlock = combined->getInternalTriggerInput(*fakes[1], block, c.index);
    const TriggerInputSettings inStream = combined->getInternalTriggerInput(*fakes[1], stream, c.index);
    EXPECT_EQ(inBlock.enabled, c.blockEnabled) << c.master << "/" << c.index;
    EXPECT_EQ(inStream.enabled, c.streamEnabled) << c.master << "/" << c.index;
    EXPECT_EQ(inBlock.kind, c.kind);
  }
  for (const bool master : {false, true}) {
    fakes[1]->setCombineOption1(master);
    for (size_t index : {0, 1}) {
      for (const auto& s : {block, stream}) {
        const TriggerOutputSettings out = combined->getInternalTriggerOutput(*fakes[1], s, index);
        // The output is the counterpart of the input: in block mode the master drives port 0 and
        // the other members listen on it. The event is filled in even when the output is disabled.
        EXPECT_EQ(out.enabled, master && index == 0 && s.measureMode == kMeasureModeBlock);
        EXPECT_EQ(out.event, 4);
      }
    }
  }
}

// Each member's step waits until every member has entered it: the run ends
// only when the steps overlap.
TEST_F(Wireless, MemberStepsRunInParallel) {
  // hardware_concurrency() may return 0 when the number is unknown; the test is then skipped too.
  const size_t n = std::min<size_t>(std::thread::hardware_concurrency(), 4);
  if (n < 2) GTEST_SKIP() << "one hardware thread";
  combine(n);
  // Expects exactly one arrival per member. Were two steps to share a thread, the first would
  // block in the barrier and the second would never start, so a regression shows up as a hang and
  // not as a failed check.
  std::barrier all(static_cast<std::ptrdiff_t>(n));
  std::vector<int> visited(n, 0);
  EXPECT_TRUE(combined->forEachMemberParallel([&](size_t position, AbstractHardwareOscilloscope&) {
    all.arrive_and_wait();
    // Needs no lock, because each step writes the element of its own position.
    ++visited[position];
  }));
  EXPECT_EQ(visited, std::vector<int>(n, 1));
  // An exception thrown inside a step is turned into a false result and does not reach the caller.
  EXPECT_FALSE(combined->forEachMemberParallel([](size_t position, AbstractHardwareOscilloscope&) {
    if (position == 1) throw std::runtime_error("step");
  }));
}

TEST_F(Wireless, StartSetsTheRadioUpAndChoosesTheMaster) {
  combine(3);
  OscilloscopeSettings s = settings(kMeasureModeBlock);
  // Two members have a triggering channel, the first through channel 0 and the third through
  // channel 5. The later one is expected to become master, so index 2 wins over index 0.
  s.channels[0].triggerEnabled = true;
  s.channels[5].triggerEnabled = true;
  ASSERT_TRUE(combined->start(s, false));
  EXPECT_EQ(combined->getMasterIndex(), 2u);
  EXPECT_EQ(combined->getMaster(), fakes[2]);
  const uint32_t serial = combined->getDeviceInfo().serialNumber;
  for (size_t i = 0; i < fakes.size(); ++i) {
    const auto registers = fakes[i]->snapshot();
    EXPECT_EQ(registers.mcu.at({0x36, 1}), 869500000u);
    // All members receive the serial number of the combined device, not their own.
    EXPECT_EQ(registers.mcu.at({0x37, 2}), serial);
    // The role registers have to agree with the chosen master: it gets 0 here and 1 in the next
    // register, while the other members get 3 and 0.
    EXPECT_EQ(registers.mcu.at({0x37, 9}), i == 2 ? 0u : 3u);
    EXPECT_EQ(registers.mcu.at({0x36, 5}), i == 2 ? 1u : 0u);
    EXPECT_EQ(fakes[i]->getCombineOption1(), i == 2);
    EXPECT_EQ(fakes[i]->startedSettings().clockOutput, 2);
    EXPECT_EQ(fakes[i]->startedSettings().clockOutputFrequencyIndex, 1u);
    // In block mode no start command is written; the stream start further down does write this
    // register.
    EXPECT_EQ(registers.writes.count({0x36, 4}), 0u);
  }
  // No channel trigger keeps the master; stream mode takes the first member
  // and sends it the start command.
  ASSERT_TRUE(combined->start(settings(kMeasureModeBlock), false));
  EXPECT_EQ(combined->getMasterIndex(), 2u);
  ASSERT_TRUE(combined->start(settings(kMeasureModeStream), false));
  EXPECT_EQ(combined->getMasterIndex(), 0u);
  EXPECT_EQ(fakes[0]->snapshot().writes.at({0x36, 4}), 1);
  // A start with the second argument set is refused by an exception, even with settings that were
  // accepted before.
  EXPECT_THROW(combined->start(s, true), std::runtime_error);
}

TEST_F(Wireless, RadioFailuresEndOrRefuseTheStart) {
  combine(2);
  fakes[1]->edit([](FakeModuleRegisters& m) { m.failWrites = true; });
  EXPECT_THROW(combined->start(settings(kMeasureModeBlock), false), std::runtime_error);  // radio set-up
  fakes[1]->edit([](FakeModuleRegisters& m) { m.failWrites = false; });
  // This successful start is needed to fill the cache. Without it the next failure would come from
  // the radio set-up, which throws, and not from the role strobe, which makes start() return
  // false.
  ASSERT_TRUE(combined->start(settings(kMeasureModeBlock), false));
  // The radio set-up is cached now; the role strobe goes out every time.
  const int starts = fakes[0]->starts + fakes[1]->starts;
  fakes[1]->edit([](FakeModuleRegisters& m) { m.failWriteOf = {0x37, 14}; });
  EXPECT_FALSE(combined->start(settings(kMeasureModeBlock), false));
  // The strobe fails before any member is started, so there is nothing to stop.
  EXPECT_EQ(fakes[0]->starts + fakes[1]->starts, starts);
}

// The members were started before the start command failed.
TEST_F(Wireless, AFailedStreamStartCommandLeavesNothingMeasuring) {
  combine(2);
  fakes[0]->edit([](FakeModuleRegisters& m) { m.failWriteOf = {0x36, 4}; });
  // Taken as a baseline, so that stops made before the failing start do not count. Afterwards the
  // total must have grown by one stop for each of the two members.
  const int stops = fakes[0]->stops + fakes[1]->stops;
  EXPECT_THROW(combined->start(settings(kMeasureModeStream), false), std::runtime_error);
  EXPECT_GT(fakes[0]->starts, 0);
  EXPECT_EQ(fakes[0]->stops + fakes[1]->stops, stops + 2);
}

class WirelessClock : public Wireless {
 protected:
  // Builds the fakes directly and not through combine(), so that clockFlag is already 0 when the
  // combined device is created over them. With that flag the combination counts as not
  // synchronised and a stream start has work to do.
  void SetUp() override {
    Wireless::SetUp();
    fakes = makeWirelessMembers(2);
    for (const auto& fake : fakes) {
      fake->clockFlag = 0;
      fake->edit([](FakeModuleRegisters& m) {
        m.linkStatus = 1;
        m.clockCount = 16369000;
      });
    }
    combined = TestWireless::over(fakes);
  }
  // Uses operator[] so that a register never written counts as 0, where at() would throw.
  int linkSyncs() { return fakes[0]->snapshot().writes[{0x36, 10}]; }
  // Puts both members into link status 2, in which their clock counts can be compared. With status
  // 1 on a member, correctClockRates() fails.
  void latched(uint32_t first, uint32_t second) {
    fakes[0]->edit([first](FakeModuleRegisters& m) {
      m.linkStatus = 2;
      m.clockCount = first;
    });
    fakes[1]->edit([second](FakeModuleRegisters& m) {
      m.linkStatus = 2;
      m.clockCount = second;
    });
  }
  uint8_t synchronised() {
    uint8_t answer = 9;
    uint32_t size = 1;
    ask(HardwareOscilloscopeCombinedWCMI::kIoClockSynchronized, nullptr, 0, &answer, &size);
    return answer;
  }
};

// Follows the synchronisation through successive stream starts: the first leaves the link alone,
// the second synchronises it, a later one corrects the clock rates, and after that success further
// starts do neither.
TEST_F(WirelessClock, SequenceOverStarts) {
  const OscilloscopeSettings s = settings(kMeasureModeStream);
  ASSERT_TRUE(combined->start(s, false));
  EXPECT_EQ(linkSyncs(), 0);
  ASSERT_TRUE(combined->start(s, false));
  EXPECT_EQ(linkSyncs(), 1);
  EXPECT_EQ(fakes[1]->snapshot().mcu.at({0x37, 9}), 3u);
  EXPECT_EQ(fakes[1]->snapshot().writes.at({0x37, 11}), 1);
  latched(16369000, 16369100);
  // One unit short of 10000000000 since the link synchronisation, so this start must not correct
  // yet. The single unit added below reaches the limit exactly, which shows that the limit itself
  // is enough.
  gNow += 9999999999;
  ASSERT_TRUE(combined->start(s, false));
  EXPECT_EQ(fakes[1]->corrections, 0);
  gNow += 1;
  ASSERT_TRUE(combined->start(s, false));
  EXPECT_EQ(fakes[1]->corrections, 1);
  // The first member is the reference for the others and is never corrected itself.
  EXPECT_EQ(fakes[0]->corrections, 0);
  EXPECT_EQ(synchronised(), 1);
  // Even a long pause does not cause a new synchronisation once one has succeeded.
  gNow += 300000000000;
  ASSERT_TRUE(combined->start(s, false));
  EXPECT_EQ(linkSyncs(), 1);
  EXPECT_EQ(fakes[1]->corrections, 1);
}

TEST_F(WirelessClock, AFailedSynchronisationForcesAFullOneNextTime) {
  const OscilloscopeSettings s = settings(kMeasureModeStream);
  combined->start(s, false);
  combined->start(s, false);
  latched(1000000, 2000000);  // too far apart
  gNow += 20000000000;
  combined->start(s, false);
  EXPECT_EQ(synchronised(), 0);
  // The failed correction does not synchronise the link within the same start; that is left to the
  // next one, which does it after a single clock unit.
  EXPECT_EQ(linkSyncs(), 1);
  gNow += 1;
  combined->start(s, false);
  EXPECT_EQ(linkSyncs(), 2);
  // This long after the second link synchronisation the start begins a third at once, whereas
  // after 20000000000 units it had only tried the correction.
  gNow += 240000000001;
  combined->start(s, false);
  EXPECT_EQ(linkSyncs(), 3);
}

TEST_F(WirelessClock, CorrectionTolerance) {
  struct Case {
    uint32_t second;
    bool succeeds;
  };
  // The permitted difference between the counts is exclusive: 9999 passes in either direction and
  // 10000 fails.
  for (const Case c : {Case{16369000 + 9999, true}, Case{16369000 - 9999, true}, Case{16369000 + 10000, false}}) {
    latched(16369000, c.second);
    EXPECT_EQ(combined->correctClockRates(), c.succeeds) << c.second;
  }
  latched(16369000, 16368000);
  fakes[1]->corrections = 0;
  ASSERT_TRUE(combined->correctClockRates());
  const double ratio = 16369000.0 / 16368000.0;
  // The correction is in parts per million relative to the first member. Here the second member
  // counted 1000 too few, so the result is 1000 / 16368000 * 1000000, about +61.09: a slow clock
  // gets a positive value.
  EXPECT_DOUBLE_EQ(fakes[1]->lastCorrection, -((16369000.0 - ratio * 16369000.0) / 16369000.0 * 1000000.0));
  fakes[1]->correctionResult = kIoNotAvailable;
  EXPECT_FALSE(combined->correctClockRates());
  fakes[1]->edit([](FakeModuleRegisters& m) { m.linkStatus = 1; });
  // Lets the member accept corrections again, so that the remaining failure comes from its link
  // status alone.
  fakes[1]->correctionResult = kIoDone;
  EXPECT_FALSE(combined->correctClockRates());
}

// A member latching no count would receive an infinite correction.
TEST_F(WirelessClock, AZeroCountSendsNoCorrection) {
  // Three members are needed so that a healthy one sits beside the one without a count; its
  // correction must stay finite.
  fakes = makeWirelessMembers(3);
  combined = TestWireless::over(fakes);
  for (const auto& fake : fakes)
    fake->edit([](FakeModuleRegisters& m) {
      m.linkStatus = 2;
      m.clockCount = 16369000;
    });
  fakes[2]->edit([](FakeModuleRegisters& m) { m.clockCount = 0; });
  EXPECT_FALSE(combined->correctClockRates());
  EXPECT_EQ(fakes[2]->corrections, 0);
  EXPECT_TRUE(std::isfinite(fakes[1]->lastCorrection));
}

TEST_F(Wireless, LinkSynchronisation) {
  combine(2);
  for (const auto& fake : fakes) fake->edit([](FakeModuleRegisters& m) { m.linkStatus = 1; });
  EXPECT_TRUE(combined->synchronizeLink());
  EXPECT_EQ(fakes[0]->snapshot().mcu.at({0x37, 9}), 0u);
  EXPECT_EQ(fakes[1]->snapshot().mcu.at({0x37, 9}), 3u);
  // One member without a link is enough to fail the synchronisation.
  fakes[1]->edit([](FakeModuleRegisters& m) { m.linkStatus = 0; });
  EXPECT_FALSE(combined->synchronizeLink());
  fakes[0]->edit([](FakeModuleRegisters& m) { m.failWrites = true; });
  EXPECT_FALSE(combined->synchronizeLink());
}

TEST_F(Wireless, OneMember) {
  combine(1);
  ASSERT_TRUE(combined->start(settings(kMeasureModeBlock), false));
  fakes[0]->edit([](FakeModuleRegisters& m) { m.timingStatus = 0; });  // the master is not checked
  fakes[0]->completeMeasurement();
  const auto events = combined->raised(fakes);
  EXPECT_EQ(count(events, Event::Triggered), 1);
  EXPECT_EQ(count(events, Event::DataReady), 1);
  EXPECT_EQ(count(events, Event::RadioLinkFailure), 0);
  // Link status 2 alone does not make the correction succeed: with one member there is no other
  // clock to compare.
  fakes[0]->edit([](FakeModuleRegisters& m) { m.linkStatus = 2; });
  EXPECT_FALSE(combined->correctClockRates());
}

TEST_F(Wireless, ValidTriggerRaisesTriggeredAndDataReady) {
  combine(2);
  ASSERT_TRUE(combined->start(settings(kMeasureModeBlock), false));
  for (const auto& fake : fakes) fake->completeMeasurement();
  const auto events = combined->raised(fakes);
  // Both members triggered and delivered data, yet listeners of the combined device must see each
  // event once.
  EXPECT_EQ(count(events, Event::Triggered), 1);
  EXPECT_EQ(count(events, Event::DataReady), 1);
  EXPECT_EQ(count(events, Event::RadioLinkFailure), 0);
}

TEST_F(Wireless, InvalidSlaveTimingRaisesRadioLinkFailureWithoutData) {
  combine(2);
  ASSERT_TRUE(combined->start(settings(kMeasureModeBlock), false));
  // The timing of a member other than the master is checked after the trigger. A bad status
  // replaces both Triggered and DataReady with a single failure event.
  fakes[1]->edit([](FakeModuleRegisters& m) { m.timingStatus = 1; });
  for (const auto& fake : fakes) fake->completeMeasurement();
  auto events = combined->raised(fakes);
  EXPECT_EQ(count(events, Event::RadioLinkFailure), 1);
  EXPECT_EQ(count(events, Event::Triggered), 0);
  EXPECT_EQ(count(events, Event::DataReady), 0);

  // Stream data are never validated and are not held back by that failure.
  OscilloscopeSettings stream = settings(kMeasureModeStream);
  for (auto& channel : stream.channels) channel.enabled = true;
  ASSERT_TRUE(combined->start(stream, false));
  for (const auto& fake : fakes) fake->raise(Event::DataReady);
  events = combined->raised(fakes);
  EXPECT_EQ(count(events, Event::DataReady), 1);
}

TEST_F(Wireless, ALateTriggerRaisesRadioLinkFailureOnly) {
  // Installed before the measurement starts, so that waiting for the missing trigger costs no real
  // time.
  setHardwareSleep(&noSleep);
  combine(2);
  ASSERT_TRUE(combined->start(settings(kMeasureModeBlock), false));
  fakes[0]->raise(Event::Triggered);
  // The failure has to be seen before the second member triggers. Raised earlier, that trigger
  // could still arrive in time and complete a valid one.
  ASSERT_TRUE(combined->waitFor(Event::RadioLinkFailure));
  fakes[1]->raise(Event::Triggered);
  const auto events = combined->raised(fakes);
  EXPECT_EQ(count(events, Event::RadioLinkFailure), 1);
  EXPECT_EQ(count(events, Event::Triggered), 0);
}

TEST_F(Wireless, BlockAlignmentByTheRadioDelay) {
  combine(3);
  OscilloscopeSettings s = settings(kMeasureModeBlock);
  // At this rate one millisecond is 1000 samples, which makes the expected shift easy to follow.
  s.sampleRate = 1e6;
  ASSERT_TRUE(combined->start(s, false));
  fakes[0]->edit([](FakeModuleRegisters& m) {
    m.transitTicks = 100500 * 2;  // 2 ms plus the fixed delay of PHY 0
    m.transitStatus = 2;
  });
  fakes[0]->extraOffset = 5;
  fakes[1]->memorySize = 1000;
  fakes[1]->memoryPosition = 10;
  fakes[2]->memorySize = 0;
  fakes[2]->memoryPosition = 10;
  for (const auto& fake : fakes) fake->completeMeasurement();
  const auto events = combined->raised(fakes);
  EXPECT_EQ(count(events, Event::DataReady), 1);
  // shift = trunc(3.730865 ms * 1 MHz) + 5 = 3735; (10 + 1000 - 3735) wraps.
  EXPECT_EQ(fakes[1]->memoryPosition, (uint64_t{10} + 1000 - 3735) % 1000);
  // A memory size of 0 leaves the position alone, as taking a remainder by 0 would be undefined.
  EXPECT_EQ(fakes[2]->memoryPosition, 10u);
  // The master is the reference for the alignment and its own position is not moved.
  EXPECT_EQ(fakes[0]->memoryPosition, 0u);
}

// An unreadable radio delay of the master must not swallow the data.
TEST_F(Wireless, AnUnreadableDelayShiftsByTheExtraOffsetAlone) {
  combine(2);
  ASSERT_TRUE(combined->start(settings(kMeasureModeBlock), false));
  fakes[0]->extraOffset = 3;
  fakes[1]->memorySize = 100;
  fakes[1]->memoryPosition = 50;
  for (const auto& fake : fakes) fake->raise(Event::Triggered);
  // Collects the trigger events while the registers can still be read, so that the failure set
  // next affects the data step and not the trigger check.
  combined->raised(fakes);
  fakes[0]->edit([](FakeModuleRegisters& m) { m.failReads = true; });
  for (const auto& fake : fakes) fake->raise(Event::DataReady);
  const auto events = combined->raised(fakes);
  EXPECT_EQ(count(events, Event::DataReady), 1);
  // Without a delay the shift is just the extra offset of 3: (50 + 100 - 3) % 100 = 47.
  EXPECT_EQ(fakes[1]->memoryPosition, 47u);
}

}  // namespace
}  // namespace korvex::hw
