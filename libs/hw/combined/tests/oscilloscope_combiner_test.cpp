// SPDX-License-Identifier: GPL-3.0-or-later
// Detection of cabled chains over fake instruments whose combination links
// sit on a bench of cables: chain order, one entry per chain, the check of
// listed chains, and entries that are never walked.
#include <gtest/gtest.h>

#include <future>
#include <map>
#include <optional>
#include <utility>

#include "api/event_loop.h"
#include "combined/oscilloscope_combiner.h"
#include "combined/tests/test_combined.h"
#include "devicemodel/device_list.h"
#include "devicemodel/hardware_exceptions.h"
#include "hardware/combi_detect.h"

namespace korvex::hw::testing {
namespace {

// Runs the combiner over fake instruments and checks which combined entries the device list ends
// up with. Each linked instrument owns a fake link, and the links of a test share one bench, whose
// cable map lets a link sense the level its peer drives. The combiner is given a factory that
// counts its calls and can be told to refuse. A test adds instruments, cables them, calls the
// combiner and drains the event loop before it looks at the list, because the work is done by jobs
// on that loop.
class FakeLink;

// Cables between the lines of fake links.
struct Bench {
  // Each cable is stored twice, once from either end, so a link finds its peer with one lookup.
  // Both entries have to be added and erased together.
  std::map<std::pair<const FakeLink*, uint8_t>, std::pair<const FakeLink*, uint8_t>> cables;
  int outOfRangeUses = 0;

  void cable(const FakeLink* a, uint8_t lineA, const FakeLink* b, uint8_t lineB) {
    cables[{a, lineA}] = {b, lineB};
    cables[{b, lineB}] = {a, lineA};
  }
  void unplug(const FakeLink* a, uint8_t lineA) {
    const auto end = cables.find({a, lineA});
    if (end == cables.end()) return;
    // The peer's entry goes first, because its key is read from the entry that the next line
    // erases.
    cables.erase(end->second);
    cables.erase(end);
  }
};

class FakeLink : public AbstractCombiDetect {
 public:
  explicit FakeLink(Bench& bench) : bench_(bench) {}
  bool getState() override { return false; }
  bool getLine(uint8_t line) override {
    // The comma counts the misuse and then returns false, so a wrong line shows up in the counter
    // and not as a bad array access.
    if (line > 1) return ++bench_.outOfRangeUses, false;
    // Sensing a line releases it: the level this link drove there earlier is no longer seen by its
    // peer.
    driven_[line].reset();
    const auto peer = bench_.cables.find({this, line});
    // A line without a cable reads low, and so does one whose peer drives nothing.
    return peer != bench_.cables.end() && peer->second.first->driven_[peer->second.second].value_or(false);
  }
  void setEnabled(bool) override {}
  void setLine(uint8_t line, bool level) override {
    if (line > 1) return void(++bench_.outOfRangeUses);
    driven_[line] = level;
  }

 private:
  Bench& bench_;
  std::optional<bool> driven_[2];
};

// An instrument entry whose hardware has a fake link.
class LinkedItem : public AbstractDeviceListItem {
 public:
  LinkedItem(Bench& bench, uint32_t serial, bool linked = true) : AbstractDeviceListItem(true) {
    auto hardware = std::make_shared<FakeOscilloscope>(2);
    hardware->getDeviceInfo().serialNumber = serial;
    if (linked) {
      auto owned = std::make_unique<FakeLink>(bench);
      // The raw pointer is taken before ownership moves to the hardware. It stays usable while the
      // hardware keeps the link, and is null for an instrument added with linked set to false.
      link = owned.get();
      hardware->setCombineLink(std::move(owned));
    }
    oscilloscopeHardware_ = hardware;
    updateInfo();
  }
  FakeLink* link = nullptr;
};

class OscilloscopeCombinerTest : public ::testing::Test {
 protected:
  void SetUp() override { loop.start(); }
  // The loop stops first so that no job is running when the combiner goes, and the combiner goes
  // before the list it refers to is emptied.
  void TearDown() override {
    loop.stop();
    combiner.reset();
    list.removeAll();
  }

  std::shared_ptr<LinkedItem> add(uint32_t serial, bool linked = true) {
    auto item = std::make_shared<LinkedItem>(bench, serial, linked);
    list.add(item);
    return item;
  }
  // Adding to the list starts detection runs on the loop; they must be over
  // before the bench changes, or they walk a half-cabled bench.
  void cable(const FakeLink* a, uint8_t lineA, const FakeLink* b, uint8_t lineB) {
    drain();
    bench.cable(a, lineA, b, lineB);
  }
  // Waits for the detection runs that the list's changes started.
  void drain() {
    // A round ends when a marker posted behind the waiting jobs has run. Jobs that those jobs post
    // land behind the marker, so the second and third rounds catch follow-up work up to two steps
    // deep.
    for (int round = 0; round < 3; ++round) {
      std::promise<void> done;
      loop.post([&] { done.set_value(); });
      done.get_future().wait();
    }
  }
  std::vector<std::shared_ptr<DeviceListItemCombinedOscilloscope>> combinedEntries() {
    std::vector<std::shared_ptr<DeviceListItemCombinedOscilloscope>> entries;
    for (uint32_t i = 0; i < list.getCount(); ++i)
      if (auto entry = std::dynamic_pointer_cast<DeviceListItemCombinedOscilloscope>(list.getItemByIndex(i)))
        entries.push_back(entry);
    return entries;
  }
  static std::vector<uint32_t> serials(const DeviceListItemCombinedOscilloscope& entry) {
    std::vector<uint32_t> result;
    for (const auto& member : entry.getMembers()) result.push_back(member->getDeviceInfo().serialNumber);
    return result;
  }

  Bench bench;
  EventLoop loop;
  DeviceList list{loop};
  int built = 0;
  bool refuse = false;
  // Declared after the loop, the list and the counters, since members are initialised in that
  // order and the combiner uses them.
  std::unique_ptr<OscilloscopeCombiner> combiner = std::make_unique<OscilloscopeCombiner>(
      list, [this](const CombinedMembers& members) -> std::shared_ptr<AbstractHardwareOscilloscope> {
        // Counted before the refusal, so built gives the number of attempts, not of successes.
        ++built;
        if (refuse) throw EInvalidQV56CombinedDevice("Invalid QV56 combi device!");
        return TestCombined::over(members);
      });
};

// The cables give the chain 300, 100, 200. Its ends are 300 and 200, so it is listed from 200.
// Serial 100 is the smallest of all but sits in the middle and therefore does not decide the
// direction.
TEST_F(OscilloscopeCombinerTest, AChainIsFoundFromItsMiddleAndRunsFromTheSmallerSerial) {
  auto b = add(100);
  auto a = add(300);
  auto c = add(200);
  add(400);  // cabled to nothing
  cable(a->link, 1, b->link, 0);
  cable(b->link, 1, c->link, 0);
  combiner->detectNewCombinations();
  drain();
  const auto entries = combinedEntries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(serials(*entries[0]), (std::vector<uint32_t>{200, 100, 300}));
  EXPECT_FALSE(entries[0]->isRemovable());
  for (const auto& member : {a, b, c}) EXPECT_TRUE(member->isInUse(DeviceType::Oscilloscope));
  EXPECT_EQ(bench.outOfRangeUses, 0) << "line 2 is never driven nor sensed";

  combiner->detectNewCombinations();
  drain();
  EXPECT_EQ(combinedEntries().size(), 1u) << "a second run finds the chain listed";
  EXPECT_EQ(built, 1);
}

TEST_F(OscilloscopeCombinerTest, ALoneInstrumentMakesNoEntry) {
  add(100);
  add(200, false);
  combiner->detectNewCombinations();
  drain();
  EXPECT_TRUE(combinedEntries().empty());
  EXPECT_EQ(built, 0);
}

TEST_F(OscilloscopeCombinerTest, AnUnpluggedChainIsRemovedAndItsInstrumentsOpenSingly) {
  auto a = add(100);
  auto b = add(200);
  cable(a->link, 1, b->link, 0);
  combiner->detectNewCombinations();
  drain();
  ASSERT_EQ(combinedEntries().size(), 1u);
  // Holding the hardware keeps it alive after its entry has left the list, so that its removed
  // state can still be checked.
  const std::shared_ptr<AbstractHardwareOscilloscope> combined = combinedEntries()[0]->getOscilloscopeHardware();

  combiner->updateCombinations();
  drain();
  EXPECT_EQ(combinedEntries().size(), 1u) << "still cabled";

  bench.unplug(a->link, 1);
  combiner->updateCombinations();
  drain();
  EXPECT_TRUE(combinedEntries().empty());
  EXPECT_FALSE(a->isInUse(DeviceType::Oscilloscope));
  EXPECT_FALSE(b->isInUse(DeviceType::Oscilloscope));
  EXPECT_TRUE(combined->isRemoved());
}

TEST_F(OscilloscopeCombinerTest, AChainTheFactoryRefusesStaysListedWithItsReason) {
  auto a = add(100);
  auto b = add(200);
  cable(a->link, 1, b->link, 0);
  refuse = true;
  combiner->detectNewCombinations();
  drain();
  const auto entries = combinedEntries();
  ASSERT_EQ(entries.size(), 1u);
  // The exception must not escape the detection run: the entry remains, without hardware, and
  // carries the error an attempt to open it would report.
  EXPECT_EQ(entries[0]->getOscilloscopeHardware(), nullptr);
  EXPECT_EQ(entries[0]->getOpenError(), OpenError::InvalidCombinedDevice);
  EXPECT_EQ(built, 1) << "a second run finds the entry listed";
}

// No cable joins the two instruments, so walking this entry like a detected chain would find it
// broken and remove it. The expected count of 3 is the two instruments plus the entry.
TEST_F(OscilloscopeCombinerTest, ACombinationMadeOnRequestIsNeverWalked) {
  auto a = add(100);
  auto b = add(200);
  auto entry = std::make_shared<DeviceListItemCombinedOscilloscope>(
      CombinedMembers{a->getOscilloscopeHardware(), b->getOscilloscopeHardware()},
      [](const CombinedMembers& members) { return TestCombined::over(members); }, true);
  list.add(entry);
  combiner->checkExistingCombinations();
  drain();
  EXPECT_FALSE(entry->isRemoved());
  EXPECT_EQ(list.getCount(), 3u);
}

}  // namespace
}  // namespace korvex::hw::testing
