// SPDX-License-Identifier: GPL-3.0-or-later
// The cable-combined QV5/QV6 instrument over fake members: classification
// and masters, control lines, resolutions and clocks, the synchronisation
// decisions and measurement, and the alignment at data ready.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>

#include "combined/combined_qv56.h"
#include "devicemodel/hardware_exceptions.h"
#include "hardware/combi_detect.h"
#include "hardware/tests/fake_oscilloscope.h"

namespace korvex::hw::testing {
namespace {

// Product ids of the two families as the cases use them; further ids appear there as plain
// numbers.
constexpr uint32_t kQV5 = 22;
constexpr uint32_t kQV6 = 24;

// Remembers whether it was enabled and nothing else: lines read as false and writes to them are
// dropped.
class ControlLink : public AbstractCombiDetect {
 public:
  bool getState() override { return enabled; }
  bool getLine(uint8_t) override { return false; }
  void setEnabled(bool on) override { enabled = on; }
  void setLine(uint8_t, bool) override {}
  bool enabled = false;
};

// A member with the values the alignment reads, logging its record lengths.
class SyncMember : public FakeOscilloscope {
 public:
  // The samples start high, fall and rise again at index 4, which is the edge a synchronisation
  // has to find unless a test replaces them.
  SyncMember(uint32_t productId, uint32_t serial) : FakeOscilloscope(2) {
    getDeviceInfo().productId = productId;
    getDeviceInfo().serialNumber = serial;
    auto owned = std::make_unique<ControlLink>();
    // The plain pointer is taken before the move, after which owned is empty. It stays usable
    // because the link lives on in the member.
    link = owned.get();
    setCombineLink(std::move(owned));
    for (FakeChannel& channel : channels) {
      channel.type = DataRawType::UInt8;
      channel.rawMin = 0;
      channel.rawZero = 128;
      channel.rawMax = 255;
      channel.samples = {250, 250, 10, 10, 250};
    }
  }
  // A configure-only start, as the drivers make it, measures nothing.
  bool start(const OscilloscopeSettings& settings, bool configureOnly) override {
    // Returning here keeps such starts out of the log and out of the base class, so no data ready
    // follows them.
    if (configureOnly) return acceptStart;
    {
      std::lock_guard lock(logMutex);
      recordLengths.push_back(settings.recordLength);
    }
    return FakeOscilloscope::start(settings, configureOnly);
  }
  bool getMeasurementFlag() override { return flag; }
  // The hook runs before the base stop, so a test can act while the caller is still inside stop.
  uint32_t stop() override {
    if (onStop) onStop();
    return FakeOscilloscope::stop();
  }
  // A synchronisation is recognised by its record length of 5000. Tests that count them must use
  // another length for their blocks, as blockAt does with 1000.
  size_t syncStarts() {
    std::lock_guard lock(logMutex);
    return static_cast<size_t>(std::count(recordLengths.begin(), recordLengths.end(), 5000u));
  }

  ControlLink* link = nullptr;
  std::function<void()> onStop;
  std::atomic<bool> flag{false};
  uint32_t counter = 0;
  uint32_t factor = 2;
  std::mutex logMutex;
  std::vector<uint64_t> recordLengths;
};

class TestQV56 : public HardwareOscilloscopeCombinedQV56 {
 public:
  using HardwareOscilloscopeCombinedQV56::HardwareOscilloscopeCombinedQV56;
  // The loop's last jobs record into this object's fields: they run first.
  ~TestQV56() override { settle(); }
  // Members first and marker second, so the marker runs behind the jobs that the members' last
  // reports posted.
  void settle() {
    for (const auto& member : getMembers())
      if (auto* fake = dynamic_cast<FakeOscilloscope*>(member.get())) fake->flush();
    std::promise<void> done;
    eventLoop().post([&done] { done.set_value(); });
    done.get_future().wait();
  }

  // Returns once the member reports so far and the jobs they posted ran.
  std::vector<Event> raised(const std::vector<std::shared_ptr<SyncMember>>& members) {
    for (const auto& member : members) member->flush();
    std::promise<void> done;
    eventLoop().post([&done] { done.set_value(); });
    done.get_future().wait();
    std::lock_guard lock(mutex_);
    // Returns a copy of all events since the recording began; a test that wants the new ones has
    // to remember the earlier count.
    return events_;
  }
  // True when a job posted now runs within the time.
  bool loopAnswersWithin(std::chrono::milliseconds time) {
    // The job shares ownership of the promise, because it may run after the wait has timed out and
    // this function has returned.
    auto ran = std::make_shared<std::promise<void>>();
    auto future = ran->get_future();
    eventLoop().post([ran] { ran->set_value(); });
    return future.wait_for(time) == std::future_status::ready;
  }
  void record() {
    eventSignal().connect([this](Event event, uint32_t) {
      std::lock_guard lock(mutex_);
      events_.push_back(event);
    });
  }

 protected:
  // Stands in for reading the counter from a device, so the alignment works with the value the
  // test stored in the member.
  uint32_t syncCounter(AbstractHardwareOscilloscope& member) const override {
    const auto* fake = dynamic_cast<const SyncMember*>(&member);
    return fake ? fake->counter : 0;
  }
  uint32_t syncFactor(AbstractHardwareOscilloscope& member) const override {
    const auto* fake = dynamic_cast<const SyncMember*>(&member);
    return fake ? fake->factor : 0;
  }

 private:
  std::mutex mutex_;
  std::vector<Event> events_;
};

// Serial numbers rise with the position from 30000, so the members of one chain differ.
std::vector<std::shared_ptr<SyncMember>> membersOf(std::vector<uint32_t> productIds) {
  std::vector<std::shared_ptr<SyncMember>> members;
  for (size_t i = 0; i < productIds.size(); ++i)
    members.push_back(std::make_shared<SyncMember>(productIds[i], static_cast<uint32_t>(30000 + i)));
  return members;
}

// The chain is classified before the object is built, since the constructor takes the result. The
// recording is connected last, so events start to be collected once the combination is complete.
std::shared_ptr<TestQV56> combine(const std::vector<std::shared_ptr<SyncMember>>& members) {
  const std::vector<AbstractHardwareOscilloscopeCombined::Member> all(members.begin(), members.end());
  auto combined = std::make_shared<TestQV56>(all, HardwareOscilloscopeCombinedQV56::classify(all));
  combined->afterConstruction();
  combined->record();
  return combined;
}

// Enables all channels and selects clock source 1. Tests change single fields of the result to
// trigger or avoid a new synchronisation.
OscilloscopeSettings blockAt(const AbstractHardwareOscilloscope& combined, double rate) {
  OscilloscopeSettings settings;
  settings.measureMode = kMeasureModeBlock;
  settings.sampleRate = rate;
  settings.resolution = 8;
  settings.recordLength = 1000;
  settings.triggerTimeout = 1;
  settings.clockSource = 1;
  settings.channels.resize(combined.getInfo().channels.size());
  for (auto& channel : settings.channels) channel.enabled = true;
  settings.triggerInputs.resize(combined.getInfo().triggerInputs.size());
  settings.triggerOutputs.resize(combined.getInfo().triggerOutputs.size());
  return settings;
}

TEST(CombinedQV56, FamiliesChooseTheMasterAndTheControlLines) {
  // Kind 2 is a chain of QV6 and its master is the first member. Kind 0 is a mixed chain, mastered
  // by the QV6 at its end. Kinds 1 and 3 take the middle member, as index 2 of four. Control lines
  // are switched on at the two ends of the chain, except at an end that is the master: four
  // members with master 2 have them on at 0 and 3.
  struct Case {
    std::vector<uint32_t> products;
    int32_t kind;
    size_t master;
    std::vector<bool> controlLines;
  };
  const Case cases[] = {
      {{kQV6, kQV6, kQV6}, 2, 0, {false, false, true}},           {{kQV6, kQV5, kQV5}, 0, 0, {false, false, true}},
      {{kQV5, kQV5, kQV6}, 0, 2, {true, false, false}},           {{kQV5, kQV5}, 1, 1, {true, false}},
      {{kQV5, 35, kQV5, kQV5}, 1, 2, {true, false, false, true}}, {{33, 33}, 3, 1, {true, false}},
  };
  for (const Case& c : cases) {
    const auto members = membersOf(c.products);
    const auto combined = combine(members);
    EXPECT_EQ(combined->getFamilyKind(), c.kind) << c.products.size() << " members, kind " << c.kind;
    EXPECT_EQ(combined->getMasterIndex(), c.master) << "kind " << c.kind;
    for (size_t i = 0; i < members.size(); ++i) {
      const bool master = i == c.master;
      EXPECT_EQ(members[i]->link->enabled, c.controlLines[i]) << "kind " << c.kind << " member " << i;
      EXPECT_EQ(members[i]->getCombineMode(), kCombineModeCable);
      // The master carries options 1 and 2 and the others option 3, so no member has both roles.
      EXPECT_EQ(members[i]->getCombineOption1(), master);
      EXPECT_EQ(members[i]->getCombineOption2(), master);
      EXPECT_EQ(members[i]->getCombineOption3(), !master);
    }
  }
  // The members are held outside the inner block, so their links can still be read after the
  // combination has gone.
  const auto members = membersOf({kQV6, kQV6});
  {
    const auto combined = combine(members);
    EXPECT_TRUE(members[1]->link->enabled);
  }
  EXPECT_FALSE(members[1]->link->enabled) << "switched off when the combination goes";
}

// A chain cabled anew is combined again before the old combination is let go of, which may
// happen later and on another thread: the old one leaves the newer one's members as it set them.
TEST(CombinedQV56, AnOldCombinationEndingLateLeavesTheNewerOnesMembersCombined) {
  // The old combination is let go of once after the newer one is made and once on a second thread
  // during its making. In the second case either may touch the members first, and the result has
  // to be the same.
  for (const bool onAnotherThread : {false, true}) {
    const auto members = membersOf({kQV6, kQV6, kQV6});
    auto old = combine(members);
    // The first two members pass to the newer combination while the third stays with the old one
    // alone.
    const std::vector<std::shared_ptr<SyncMember>> pair(members.begin(), members.begin() + 2);
    std::shared_ptr<TestQV56> newer;
    if (onAnotherThread) {
      std::thread ending([&old] { old.reset(); });
      newer = combine(pair);
      // Joined before the checks, so the old combination has finished with the members by then.
      ending.join();
    } else {
      newer = combine(pair);
      old.reset();
    }
    for (size_t i = 0; i < pair.size(); ++i) {
      EXPECT_EQ(members[i]->getCombineMode(), kCombineModeCable) << onAnotherThread << " member " << i;
      EXPECT_EQ(members[i]->getCombineOption1(), i == 0) << onAnotherThread << " member " << i;
      // The second member is now the end of the chain, so its control line is on, whereas the old
      // combination had it on at the third.
      EXPECT_EQ(members[i]->link->enabled, i == 1) << onAnotherThread << " member " << i;
    }
    // The third member belongs to no newer combination, so the old one has to release it fully.
    EXPECT_EQ(members[2]->getCombineMode(), kCombineModeNone) << "released by the old combination";
    EXPECT_FALSE(members[2]->link->enabled);
  }
}

TEST(CombinedQV56, AMixedChainWithQv5DriversAtBothEndsIsRefused) {
  const auto members = membersOf({kQV5, kQV6, kQV5});
  try {
    // Neither end is a QV6, so no end can serve as the master of a mixed chain. The refusal comes
    // as an exception and not as a null pointer.
    HardwareOscilloscopeCombinedQV56::create({members.begin(), members.end()});
    ADD_FAILURE() << "accepted";
  } catch (const EInvalidQV56CombinedDevice& e) {
    EXPECT_STREQ(e.what(), "Invalid QV56 combi device!");
  }
  const auto accepted = membersOf({kQV6, kQV5, kQV5});
  // A QV6 at one end is enough for the same three products to be accepted.
  EXPECT_NE(HardwareOscilloscopeCombinedQV56::create({accepted.begin(), accepted.end()}), nullptr);
}

TEST(CombinedQV56, MixedFamiliesOfferTheFirstMembersFineResolutions) {
  // Mixing the families leaves just 14 and 16 bits, each with its own rate: 6.25 MHz and 3.125
  // MHz. The chain of a single family below keeps all four resolutions.
  const auto mixed = combine(membersOf({kQV6, kQV5}));
  EXPECT_EQ(mixed->getInfo().resolutions, (std::vector<uint8_t>{14, 16}));
  EXPECT_EQ(mixed->getInfo().resolutionEnhanced, (std::vector<bool>{true, true}));
  EXPECT_EQ(mixed->getInfo().sampleRateMax[kMeasureModeBlock], (std::vector<double>{6.25e6, 3.125e6}));
  const auto single = combine(membersOf({kQV6, kQV6}));
  EXPECT_EQ(single->getInfo().resolutions, (std::vector<uint8_t>{8, 12, 14, 16}));
}

TEST(CombinedQV56, TheMasterSharesAClockNearTheCommonFrequency) {
  // The index of the closest frequency is returned. For 10 and 20 MHz the middle is 15 MHz, so
  // 16.369 MHz goes to index 1 and 14 MHz to index 0. Targets outside the list take the nearer
  // end, and an empty list gives 0, which is then not an index that may be read.
  EXPECT_EQ(nearestIndex({10e6, 16e6, 20e6}, 16369000), 1u);
  EXPECT_EQ(nearestIndex({10e6, 20e6}, 16369000), 1u);
  EXPECT_EQ(nearestIndex({10e6, 20e6}, 14e6), 0u);
  EXPECT_EQ(nearestIndex({10e6, 20e6}, 15e6), 1u) << "the middle goes up";
  EXPECT_EQ(nearestIndex({10e6, 20e6}, 1), 0u);
  EXPECT_EQ(nearestIndex({10e6, 20e6}, 1e9), 1u);
  EXPECT_EQ(nearestIndex({}, 5), 0u);

  // Two QV5: the second is the master.
  const auto members = membersOf({kQV5, kQV5});
  // Both lists hold 16 MHz at index 1, the entry nearest to the common frequency. The lists are
  // changed before combining, so the combination sees them from the beginning.
  members[1]->editInfo().clockOutputFrequencies = {10e6, 16e6, 20e6};
  members[0]->editInfo().clockSourceFrequencies = {10e6, 16e6, 20e6};
  const auto combined = combine(members);
  ASSERT_TRUE(combined->start(blockAt(*combined, 1e6), false));
  const OscilloscopeSettings master = members[1]->startedSettings();
  // The master stays on the caller's clock source and puts its clock out, while the slave switches
  // to source 0 and takes that clock in. Both indexes have to mean the same frequency in their own
  // lists.
  EXPECT_EQ(master.clockSource, 1);
  EXPECT_EQ(master.clockOutput, 2);
  EXPECT_EQ(master.clockOutputFrequencyIndex, 1u);
  const OscilloscopeSettings slave = members[0]->startedSettings();
  EXPECT_EQ(slave.clockSource, 0);
  EXPECT_EQ(slave.clockSourceFrequencyIndex, 1u);
  EXPECT_EQ(slave.clockOutput, 0);

  OscilloscopeSettings external = blockAt(*combined, 1e6);
  external.clockSource = 0;
  // The index counts in the combination's list, so it has to be translated for each member: 20 MHz
  // is index 1 for the master but index 2 in the slave's list of 10, 16 and 20 MHz.
  external.clockSourceFrequencyIndex = 1;  // 20 MHz of the combination
  ASSERT_TRUE(combined->start(external, false));
  EXPECT_EQ(members[1]->startedSettings().clockSource, 0);
  EXPECT_EQ(members[1]->startedSettings().clockSourceFrequencyIndex, 1u);
  // With a clock from outside, the members take it directly and the master passes none on.
  EXPECT_EQ(members[1]->startedSettings().clockOutput, 0);
  EXPECT_EQ(members[0]->startedSettings().clockSourceFrequencyIndex, 2u);
  external.clockSourceFrequencyIndex = 7;
  EXPECT_FALSE(combined->start(external, false)) << "an index past the list";
}

TEST(CombinedQV56, SynchronisesWhenRateResolutionOrEnablesChange) {
  const auto members = membersOf({kQV6, kQV6});
  // Members that complete by themselves let each synchronisation end with data; without this the
  // second start would time out.
  for (const auto& member : members) member->completeOnStart = true;
  const auto combined = combine(members);
  struct Step {
    const char* what;
    double rate;
    bool secondChannel;
    bool probelink;
    size_t syncs;  // synchronisation starts of each member so far
  };
  // The counts are running totals. The first start has no stored rate and does not synchronise, so
  // the second does although its settings are the same. A changed enable synchronises again. A
  // Probelink start does not, but makes the next block start do so. The change to 100 kHz still
  // synchronises, going by the 1 MHz stored before; the last step finds 100 kHz stored and leaves
  // the count at 4.
  const Step steps[] = {
      {"first block start: no rate stored yet", 1e6, true, false, 0},
      {"second block start at 1 MHz", 1e6, true, false, 1},
      {"same rate, resolution and enables", 1e6, true, false, 1},
      {"one channel enable changed", 1e6, false, false, 2},
      {"a Probelink start", 1e6, false, true, 2},
      {"the block start after it", 1e6, false, false, 3},
      {"at 100 kHz and below the positions are reset", 1e5, false, false, 4},
      {"stored rate 100 kHz", 1e5, false, false, 4},
  };
  for (const Step& step : steps) {
    OscilloscopeSettings settings = blockAt(*combined, step.rate);
    settings.channels[1].enabled = step.secondChannel;
    settings.probelinkTest = step.probelink;
    ASSERT_TRUE(combined->start(settings, false)) << step.what;
    // Waits until the reports of this step are handled, so that none of them falls into the next
    // start.
    combined->raised(members);
    EXPECT_EQ(members[0]->syncStarts(), step.syncs) << step.what;
    EXPECT_EQ(members[1]->syncStarts(), step.syncs) << step.what;
  }
  // The last start was at 100 kHz, where the positions are reset, so both are 0 and do not count
  // as valid.
  EXPECT_FALSE(combined->isSyncValid());
  EXPECT_EQ(combined->getEdgePositions(), (std::vector<int64_t>{0, 0}));
  // Option 4 must not remain set once a start has returned.
  for (const auto& member : members) EXPECT_FALSE(member->getCombineOption4());
}

TEST(CombinedQV56, TheSynchronisationFindsEachMembersEdgeSilently) {
  const auto members = membersOf({kQV6, kQV6});
  for (const auto& member : members) member->completeOnStart = true;
  // This record falls at index 1 and rises at index 6, so the two members get different edges, 4
  // and 6.
  members[1]->channels[0].samples = {250, 10, 10, 10, 10, 10, 200};
  const auto combined = combine(members);
  OscilloscopeSettings settings = blockAt(*combined, 1e6);
  ASSERT_TRUE(combined->start(settings, false));
  // The first start makes no synchronisation, so its events are just counted and skipped in the
  // comparison below.
  const size_t before = combined->raised(members).size();
  ASSERT_TRUE(combined->start(settings, false));
  EXPECT_TRUE(combined->isSyncValid());
  EXPECT_EQ(combined->getEdgePositions(), (std::vector<int64_t>{4, 6}));
  const auto raised = combined->raised(members);
  // The second start measures twice, first to synchronise and then for the block, yet a single
  // pair of events may appear.
  EXPECT_EQ(std::vector<Event>(raised.begin() + static_cast<ptrdiff_t>(before), raised.end()),
            (std::vector<Event>{Event::Triggered, Event::DataReady}))
      << "the synchronisation record reaches no caller";
}

TEST(CombinedQV56, EdgeSearch) {
  // The high samples at the beginning are no rising edge: the signal has to be low first, so the
  // search gives index 4. The falling case mirrors this, and the 16-bit record shows that the
  // index counts samples and not bytes.
  const uint8_t rising[] = {250, 250, 10, 10, 250};
  EXPECT_EQ(findSyncEdge(rising, 5, DataRawType::UInt8, true, 0, 255), 4);
  const uint8_t falling[] = {10, 10, 200, 200, 10};
  EXPECT_EQ(findSyncEdge(falling, 5, DataRawType::UInt8, false, 0, 255), 4);
  const uint16_t wide[] = {60000, 1000, 1000, 60000};
  EXPECT_EQ(findSyncEdge(wide, 4, DataRawType::UInt16, true, 0, 65535), 3);
  // With 0 samples there is nothing to search, and the first 3 end while the signal is still low.
  // Both have to fail by exception, since no index could mean that nothing was found.
  for (const uint32_t count : {0u, 3u}) {
    try {
      findSyncEdge(rising, count, DataRawType::UInt8, true, 0, 255);
      ADD_FAILURE() << count;
    } catch (const ECombiSyncMeasurementFailed& e) {
      EXPECT_STREQ(e.what(), "Failed to find edge location!!!");
    }
  }
  // A raw type the search does not handle is refused as a wrong argument, apart from the failure
  // of a measurement.
  EXPECT_THROW(findSyncEdge(wide, 4, DataRawType::Int16, true, 0, 255), std::invalid_argument);
}

TEST(CombinedQV56, AFailedEdgeSearchSynchronisesAgainAtTheNextBlockStart) {
  const auto members = membersOf({kQV6, kQV6, kQV6});
  for (const auto& member : members) member->completeOnStart = true;
  const auto combined = combine(members);
  const OscilloscopeSettings first = blockAt(*combined, 1e6);
  ASSERT_TRUE(combined->start(first, false));
  // The first start just stores the rate; this one synchronises, which gives the count of 1 below.
  ASSERT_TRUE(combined->start(first, false));
  ASSERT_EQ(members[0]->syncStarts(), 1u);

  // The failed synchronisation already stored the new rate: the next start
  // at that rate would otherwise take the incomplete positions as valid.
  const OscilloscopeSettings second = blockAt(*combined, 2e6);
  // A record that stays low has no rising edge, so the search fails at the second of three
  // members, when the positions are incomplete.
  members[1]->channels[0].samples = {10, 10, 10};
  try {
    combined->start(second, false);
    ADD_FAILURE() << "started";
  } catch (const ECombiSyncMeasurementFailed& e) {
    EXPECT_STREQ(e.what(), "Failed to find edge location!!!");
  }
  // The failure leaves start by exception, and option 4 has to be cleared on that way out too.
  for (const auto& member : members) EXPECT_FALSE(member->getCombineOption4());
  // One position per member must remain even after a failure, so that indexing by member stays
  // within the list.
  EXPECT_EQ(combined->getEdgePositions().size(), members.size());

  members[1]->channels[0].samples = {250, 10, 250};
  ASSERT_TRUE(combined->start(second, false));
  // One synchronisation at 1 MHz, the failed one at 2 MHz and its repetition make 3.
  EXPECT_EQ(members[0]->syncStarts(), 3u) << "the next block start synchronised again";
  // The second member's new record is low at index 1 and high again at index 2.
  EXPECT_EQ(combined->getEdgePositions(), (std::vector<int64_t>{4, 2, 4}));
}

TEST(CombinedQV56, ASynchronisationWithoutDataTimesOut) {
  const auto members = membersOf({kQV6, kQV6});
  // These members do not complete on their own, so no data ready arrives. The first start below
  // returns all the same, because it neither synchronises nor waits for data.
  const auto combined = combine(members);
  const OscilloscopeSettings settings = blockAt(*combined, 1e6);
  ASSERT_TRUE(combined->start(settings, false));
  const uint32_t stops = members[0]->stops;
  try {
    combined->start(settings, false);
    ADD_FAILURE() << "started";
  } catch (const ECombiSyncMeasurementFailed& e) {
    EXPECT_STREQ(e.what(), "Sync measurement timeout!!!");
  }
  // The timed-out measurement has to be stopped, or the members would go on with the
  // synchronisation record. Just an increase is required, not an exact number of stops.
  EXPECT_GT(members[0]->stops, stops);
  for (const auto& member : members) EXPECT_FALSE(member->getCombineOption4());
}

// A member whose stop waits on the combination's event loop: the late
// synchronisation record queued there must not wait for the timed-out start.
TEST(CombinedQV56, TheTimedOutStartStopsWithoutHoldingTheSynchronisationLock) {
  const auto members = membersOf({kQV6, kQV6});
  const auto combined = combine(members);
  const OscilloscopeSettings settings = blockAt(*combined, 1e6);
  ASSERT_TRUE(combined->start(settings, false));
  bool loopAnswered = false;
  bool stopped = false;
  members[0]->onStop = [&] {
    // Several stops may follow; the probe runs in the first one alone.
    if (std::exchange(stopped, true)) return;
    for (const auto& member : members) {
      // The reports are raised on this thread, so their jobs are queued on the loop before the
      // probe is posted behind them.
      member->eventsOnCallingThread = true;
      member->raise(Event::DataReady);
    }
    // If start still held the lock here, the queued record would block the loop and the probe
    // would not run within 500 ms. A timed wait turns such a deadlock into a failed check.
    loopAnswered = combined->loopAnswersWithin(std::chrono::milliseconds(500));
  };
  EXPECT_THROW(combined->start(settings, false), ECombiSyncMeasurementFailed);
  EXPECT_TRUE(loopAnswered);
}

TEST(CombinedQV56, CountersAlignTheMembersAtDataReady) {
  struct Case {
    const char* what;
    uint32_t products;  // 5 or 6
    std::vector<uint32_t> counters;
    std::vector<bool> flags;
    std::vector<uint64_t> positions;
  };
  // The reference keeps position 0 and the other member is moved by the counter distance. With
  // both flags equal, set or clear, the first member is the reference, and the distance to a
  // counter that has wrapped is taken back from 4096, giving 3961. In the last case the second
  // member has the only clear flag, so the first one moves by 300 - 100 = 200.
  const Case cases[] = {
      {"counters across the wrap, both flags clear", 5, {65500, 100}, {false, false}, {0, 4096 - 135}},
      {"counters across the wrap, both flags set", 5, {65500, 100}, {true, true}, {0, 4096 - 135}},
      {"the only clear flag is the reference", 5, {100, 300}, {true, false}, {300 - 100, 0}},
  };
  for (const Case& c : cases) {
    const auto members = membersOf({kQV5, kQV5});
    for (size_t i = 0; i < members.size(); ++i) {
      // Counter and flag are set before the start, because these members complete at once and the
      // alignment reads both at data ready.
      members[i]->completeOnStart = true;
      members[i]->counter = c.counters[i];
      members[i]->flag = c.flags[i];
    }
    const auto combined = combine(members);
    ASSERT_TRUE(combined->start(blockAt(*combined, 1e6), false));
    // Waits for the data ready jobs, which set the positions compared in the next line.
    combined->raised(members);
    for (size_t i = 0; i < members.size(); ++i) EXPECT_EQ(members[i]->memoryPosition, c.positions[i]) << c.what;
  }
}

TEST(CombinedQV56, CorrectionsByFamilyFactorAndRate) {
  using F = QV56Family;
  struct Case {
    double rate;
    F reference;
    uint32_t referenceFactor;
    F member;
    uint32_t memberFactor;
    int64_t correction;
  };
  // Between two QV6 the sign depends on which factor is larger: 4 against 2 gives -2, 2 against 4
  // gives 2, and equal factors give 0. Across the families the value is not simply mirrored: at
  // 100 MHz with factor 2 it is 6 with the QV6 as reference but -5 with the QV5. For 60 MHz, for
  // infinity and for a value that is not a number, the correction is 0.
  const Case cases[] = {
      {100e6, F::QV6, 4, F::QV6, 2, -2},   {100e6, F::QV6, 8, F::QV6, 2, -2}, {100e6, F::QV6, 2, F::QV6, 4, 2},
      {100e6, F::QV6, 2, F::QV6, 2, 0},    {100e6, F::QV6, 4, F::QV5, 1, 4},  {100e6, F::QV6, 2, F::QV5, 1, 6},
      {100e6, F::QV5, 1, F::QV6, 8, -3},   {100e6, F::QV5, 1, F::QV6, 2, -5}, {10e6, F::QV6, 2, F::QV5, 1, 6},
      {1e3, F::QV5, 1, F::QV6, 2, -6},     {50e6, F::QV6, 2, F::QV5, 1, 5},   {20e6, F::QV5, 1, F::QV6, 2, -5},
      {60e6, F::QV6, 2, F::QV5, 1, 0},     {10e6, F::QV6, 2, F::QV6, 2, 0},   {std::nan(""), F::QV6, 2, F::QV5, 1, 0},
      {INFINITY, F::QV5, 1, F::QV6, 2, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qv56Correction(c.rate, c.reference, c.referenceFactor, c.member, c.memberFactor), c.correction)
        << c.rate << " " << c.referenceFactor << " " << c.memberFactor;
  }
}

}  // namespace
}  // namespace korvex::hw::testing
