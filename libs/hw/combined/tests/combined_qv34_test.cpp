// SPDX-License-Identifier: GPL-3.0-or-later
// The cable-combined QV3/QV4 instrument over fake members: the hidden cable
// trigger input and the trigger-position correction after a block.
#include <gtest/gtest.h>

#include <future>
#include <map>

#include "combined/combined_qv34.h"
#include "hardware/tests/fake_oscilloscope.h"

namespace korvex::hw::testing {
namespace {

// The test model is chosen by these two product ids; any other id counts as QV34Model::Other.
constexpr uint32_t kQV3 = 13;
constexpr uint32_t kQV4 = 15;

// A member whose first trigger input is the cable input the combination has to hide. It completes
// by itself once started, so a block runs to its data ready without the test raising it.
class FlaggedMember : public FakeOscilloscope {
 public:
  FlaggedMember(uint32_t productId, uint32_t serial) : FakeOscilloscope(2) {
    getDeviceInfo().productId = productId;
    getDeviceInfo().serialNumber = serial;
    editInfo().triggerInputs = {{0x300100, "CMI", 0b11}, {0, "EXT 1", 0b11}};
    completeOnStart = true;
  }
  // A clear flag marks the member that triggered, which becomes the reference for the others.
  bool getMeasurementFlag() override { return flag; }
  std::atomic<bool> flag{false};
};

// Models by product id; the moves are recorded instead of reaching a driver.
class TestQV34 : public HardwareOscilloscopeCombinedQV34 {
 public:
  using HardwareOscilloscopeCombinedQV34::HardwareOscilloscopeCombinedQV34;
  // The loop's last jobs record into this object's fields: they run first.
  ~TestQV34() override { settle(); }
  // The members are flushed first, so that their reports have put their jobs on the loop; the
  // marker posted afterwards then runs behind those jobs. In the other order a late report could
  // add a job after the marker.
  void settle() {
    for (const auto& member : getMembers())
      if (auto* fake = dynamic_cast<FakeOscilloscope*>(member.get())) fake->flush();
    std::promise<void> done;
    eventLoop().post([&done] { done.set_value(); });
    done.get_future().wait();
  }

  // Waits as settle does, then empties the record, so each call returns the moves made since the
  // one before.
  std::map<uint32_t, int32_t> moves(const std::vector<std::shared_ptr<FlaggedMember>>& members) {
    for (const auto& member : members) member->flush();
    std::promise<void> done;
    eventLoop().post([&done] { done.set_value(); });
    done.get_future().wait();
    std::lock_guard lock(mutex_);
    return std::exchange(moves_, {});
  }

 protected:
  QV34Model modelOf(const AbstractHardwareOscilloscope& member) const override {
    const uint32_t id = member.getDeviceInfo().productId;
    return id == kQV3 ? QV34Model::QV3 : id == kQV4 ? QV34Model::QV4 : QV34Model::Other;
  }
  // Called on another thread than the test's, hence the lock. A move by 0 is recorded too, which
  // lets a test tell it from no move at all.
  void movePosition(AbstractHardwareOscilloscope& member, int32_t adjustment) override {
    std::lock_guard lock(mutex_);
    moves_[member.getDeviceInfo().serialNumber] = adjustment;
  }

 private:
  std::mutex mutex_;
  std::map<uint32_t, int32_t> moves_;
};

// Serial numbers are the positions counted from 1; the expected moves below use them as keys.
std::vector<std::shared_ptr<FlaggedMember>> flaggedMembersOf(const std::vector<uint32_t>& products) {
  std::vector<std::shared_ptr<FlaggedMember>> members;
  for (size_t i = 0; i < products.size(); ++i)
    members.push_back(std::make_shared<FlaggedMember>(products[i], static_cast<uint32_t>(1 + i)));
  return members;
}

std::shared_ptr<TestQV34> combine(const std::vector<std::shared_ptr<FlaggedMember>>& members) {
  auto combined = std::make_shared<TestQV34>(
      std::vector<AbstractHardwareOscilloscopeCombined::Member>(members.begin(), members.end()));
  combined->afterConstruction();
  return combined;
}

// The lists take the combination's sizes, so the hidden cable input has no entry that a caller
// could set.
OscilloscopeSettings settingsFor(const AbstractHardwareOscilloscope& combined, int32_t mode, double rate) {
  OscilloscopeSettings settings;
  settings.measureMode = mode;
  settings.sampleRate = rate;
  settings.triggerTimeout = 1;
  settings.channels.resize(combined.getInfo().channels.size());
  settings.triggerInputs.resize(combined.getInfo().triggerInputs.size());
  settings.triggerOutputs.resize(combined.getInfo().triggerOutputs.size());
  return settings;
}

TEST(CombinedQV34, AdjustmentTable) {
  using M = QV34Model;
  struct Case {
    M reference;
    double rate;
    int32_t qv3, qv4;
  };
  // A rate within about 1 Hz still counts as the named one: 25 MHz less 0.5 gives -7 for a QV3
  // against a QV4, less 2 gives -6. A rate that is not a number falls to the same values as 1 MHz,
  // and an Other reference moves nothing.
  const Case cases[] = {
      {M::QV3, 50e6, -1, -2}, {M::QV3, 25e6, -1, -3},         {M::QV3, 1e6, -1, -4},      {M::QV4, 50e6, -8, -9},
      {M::QV4, 25e6, -7, -9}, {M::QV4, 25e6 - 0.5, -7, -9},   {M::QV4, 25e6 - 2, -6, -9}, {M::QV4, 50e6 + 0.9, -8, -9},
      {M::Other, 50e6, 0, 0}, {M::QV3, std::nan(""), -1, -4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qv34Adjustment(c.reference, c.rate, M::QV3), c.qv3) << c.rate;
    EXPECT_EQ(qv34Adjustment(c.reference, c.rate, M::QV4), c.qv4) << c.rate;
  }
}

TEST(CombinedQV34, TheCableTriggerInputIsHiddenAndArmedAtEveryStart) {
  const auto members = flaggedMembersOf({kQV3, kQV4});
  const auto combined = combine(members);
  EXPECT_EQ(combined->getMaster(), members[1]);
  ASSERT_EQ(combined->getInfo().triggerInputs.size(), 2u) << "one input of each member left";
  for (const auto& input : combined->getInfo().triggerInputs) EXPECT_NE(input.id & 0xFFFFFF, 0x300100u);
  // The slave carries option 3 and the master option 1.
  EXPECT_TRUE(members[0]->getCombineOption3());
  EXPECT_TRUE(members[1]->getCombineOption1());

  OscilloscopeSettings settings = settingsFor(*combined, kMeasureModeBlock, 50e6);
  // The caller switches off all the inputs it can see, yet slot 0 of each member must come out
  // enabled with kind 1, because the combination fills it in itself.
  for (auto& input : settings.triggerInputs) input = {false, 0};
  ASSERT_TRUE(combined->start(settings, false));
  for (const auto& member : members) {
    const OscilloscopeSettings started = member->startedSettings();
    ASSERT_EQ(started.triggerInputs.size(), 2u);
    EXPECT_TRUE(started.triggerInputs[0].enabled);
    EXPECT_EQ(started.triggerInputs[0].kind, 1);
  }
  // Called for its waiting; the returned moves are not needed.
  combined->moves(members);
}

TEST(CombinedQV34, MembersThatDidNotTriggerAreMovedAgainstTheReference) {
  struct Case {
    const char* what;
    std::vector<uint32_t> products;
    std::vector<bool> flags;
    int32_t mode;
    double rate;
    std::map<uint32_t, int32_t> moves;  // by serial number
  };
  // The reference itself is left out of the expected moves. In the third case the first QV4 is the
  // reference at 25 MHz, so the QV3 with serial 2 moves by -7 and the other QV4 by -9. When no
  // flag is clear, both members are moved by 0, and stream mode moves none.
  const Case cases[] = {
      {"triggered by the QV3 at 50 MHz", {kQV3, kQV4}, {false, true}, kMeasureModeBlock, 50e6, {{2, -2}}},
      {"triggered by the QV4 at 50 MHz", {kQV3, kQV4}, {true, false}, kMeasureModeBlock, 50e6, {{1, -8}}},
      {"QV4 reference at 25 MHz", {kQV4, kQV3, kQV4}, {false, true, true}, kMeasureModeBlock, 25e6, {{2, -7}, {3, -9}}},
      {"no reference", {kQV3, kQV4}, {true, true}, kMeasureModeBlock, 50e6, {{1, 0}, {2, 0}}},
      {"stream mode", {kQV3, kQV4}, {false, true}, kMeasureModeStream, 50e6, {}},
  };
  for (const Case& c : cases) {
    const auto members = flaggedMembersOf(c.products);
    // The flags are set before the start, because the fakes complete on their own and data ready
    // may follow at once.
    for (size_t i = 0; i < members.size(); ++i) members[i]->flag = c.flags[i];
    const auto combined = combine(members);
    ASSERT_TRUE(combined->start(settingsFor(*combined, c.mode, c.rate), false)) << c.what;
    // Reports are raised by hand in stream mode, so that the empty result does not come from a
    // want of data ready.
    if (c.mode == kMeasureModeStream)
      for (const auto& member : members) member->raise(Event::DataReady);
    EXPECT_EQ(combined->moves(members), c.moves) << c.what;
  }
}

}  // namespace
}  // namespace korvex::hw::testing
