/*
 * Runs the block-mode triggers over small hand-made chunks of samples and checks in which chunk,
 * and at which index, each one fires. A table gives every case a factory, its chunks and the
 * expected hit. Each case builds a fresh trigger and searches its chunks in order until one hits,
 * so what a trigger remembers between two searches is tested along with the search inside one
 * chunk. A second test checks that a chunk without samples leaves that memory alone.
 */
#include "hardware/emulated_block_triggers.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace korvex::hw {
namespace {

using Trigger = AbstractVirtualBlockModeTrigger<int16_t>;
using Chunks = std::vector<std::vector<int16_t>>;

// The position counts from the start of the chunk that fired, not from the first sample fed. For
// example {1, 1} is the second sample of the second chunk.
struct Hit {
  int chunk = -1;  // -1: never fires
  uint32_t position = 0;
};

// Feeds the chunks in order until the condition fires.
Hit firstHit(Trigger& trigger, const Chunks& chunks) {
  for (size_t c = 0; c < chunks.size(); ++c) {
    // Set anew for each chunk to a value larger than any index in these short chunks, so a search
    // that writes a position without firing is noticed.
    uint32_t position = 12345;
    const bool fired = trigger.search(chunks[c].data(), static_cast<uint32_t>(chunks[c].size()), position);
    // Chunks after the hit are not searched, so the table says nothing about a trigger that is
    // used again after firing.
    if (fired) return {static_cast<int>(c), position};
    EXPECT_EQ(position, 12345U) << "a miss leaves the position untouched";
  }
  return {};
}

struct Case {
  const char* name;
  // A factory instead of a finished trigger, because a trigger changes while it searches and must
  // start fresh in its own case.
  std::function<std::unique_ptr<Trigger>()> make;
  Chunks chunks;
  Hit expected;
};

// A sample at or below arm makes the trigger ready, and a later or the same sample at or above
// level fires it. With (100, 90) the samples 95, 90, 95, 100 arm at index 1 and fire at index 3.
std::unique_ptr<Trigger> rising(int16_t level, int16_t arm) {
  return std::make_unique<VirtualBlockModeTriggerRisingEdge<int16_t>>(level, arm);
}
std::unique_ptr<Trigger> falling(int16_t level, int16_t arm) {
  return std::make_unique<VirtualBlockModeTriggerFallingEdge<int16_t>>(level, arm);
}
std::unique_ptr<Trigger> inside(int16_t low, int16_t high) {
  return std::make_unique<VirtualBlockModeTriggerInsideWindow<int16_t>>(low, high);
}
std::unique_ptr<Trigger> outside(int16_t low, int16_t high) {
  return std::make_unique<VirtualBlockModeTriggerOutsideWindow<int16_t>>(low, high);
}
// The threshold counts samples, and the run must exceed it: with 3 the fourth inside sample in a
// row fires. Two at the end of one chunk and two at the start of the next give index 1 in the
// second chunk.
std::unique_ptr<Trigger> insideLonger(int16_t low, int16_t high, uint32_t threshold) {
  return std::make_unique<VirtualBlockModeTriggerInsideWindowLongerThan<int16_t>>(low, high, threshold);
}
// Each side of the window has its own run. After -20, -20, -20 a 20 counts as 1, so four samples
// of 20 are needed and the hit is at index 6.
std::unique_ptr<Trigger> outsideLonger(int16_t low, int16_t high, uint32_t threshold) {
  return std::make_unique<VirtualBlockModeTriggerOutsideWindowLongerThan<int16_t>>(low, high, threshold);
}

TEST(VirtualBlockModeTriggers, FireWhereTheirConditionIsMet) {
  // An expected hit of {} keeps the default chunk of -1, which means that the trigger must stay
  // silent through all chunks of the case.
  const Case cases[] = {
      {"rising: a sample at the arm level arms", [] { return rising(100, 90); }, {{95, 90, 95, 100}}, {0, 3}},
      {"rising: starting above, it must first fall to the arm level",
       [] { return rising(100, 90); },
       {{120, 110, 100, 80, 99, 101}},
       {0, 5}},
      {"rising: arming and crossing in different chunks",
       [] { return rising(100, 90); },
       {{120, 50, 60}, {70, 99}, {100, 130}},
       {2, 0}},
      {"rising: never armed", [] { return rising(100, 90); }, {{120, 110}, {200, 150}}, {}},
      {"rising: arms and fires on one sample when the levels are equal", [] { return rising(0, 0); }, {{5, 0}}, {0, 1}},
      {"falling: mirror image", [] { return falling(-100, -90); }, {{-95, -80, -99}, {-101}}, {1, 0}},
      {"falling: a low start must first rise to the arm level",
       [] { return falling(-100, -90); },
       {{-200, -150, -90, -100}},
       {0, 3}},
      {"inside: a first sample inside fires at 0", [] { return inside(-10, 10); }, {{3, 50}}, {0, 0}},
      {"inside: coming from below", [] { return inside(-10, 10); }, {{-50, -20}, {-11, -10}}, {1, 1}},
      {"inside: coming from above", [] { return inside(-10, 10); }, {{50, 11, 10}}, {0, 2}},
      {"inside: a jump across the window fires at the far side", [] { return inside(-10, 10); }, {{-50, 50}}, {0, 1}},
      {"outside: stays inside, then leaves in a later chunk",
       [] { return outside(-10, 10); },
       {{-10, 0, 10}, {5, 11}},
       {1, 1}},
      {"outside: below", [] { return outside(-10, 10); }, {{0, -11}}, {0, 1}},
      {"inside longer than 3: fourth consecutive inside sample across chunks",
       [] { return insideLonger(-10, 10, 3); },
       {{50, 50, 0, 0}, {0, 0, 0}},
       {1, 1}},
      {"inside longer than 3: an outside sample restarts the count",
       [] { return insideLonger(-10, 10, 3); },
       {{0, 0, 0, 50, 0, 0, 0, 0}},
       {0, 7}},
      {"outside longer than 3: below across chunks",
       [] { return outsideLonger(-10, 10, 3); },
       {{0, -20, -20}, {-20, -20, -20}},
       {1, 1}},
      {"outside longer than 3: above across chunks",
       [] { return outsideLonger(-10, 10, 3); },
       {{0, 20, 20, 20}, {20}},
       {1, 0}},
      {"outside longer than 3: a jump to the other side restarts the count at 1",
       [] { return outsideLonger(-10, 10, 3); },
       {{-20, -20, -20, 20, 20, 20, 20}},
       {0, 6}},
      {"outside longer than 3: an inside sample restarts the count",
       [] { return outsideLonger(-10, 10, 3); },
       {{-20, -20, -20, 0, -20, -20, -20}},
       {}},
  };
  for (const Case& c : cases) {
    auto trigger = c.make();
    const Hit hit = firstHit(*trigger, c.chunks);
    EXPECT_EQ(hit.chunk, c.expected.chunk) << c.name;
    // A miss has no meaningful position, so only the chunk is compared for those cases.
    if (c.expected.chunk >= 0) {
      EXPECT_EQ(hit.position, c.expected.position) << c.name;
    }
  }
}

TEST(VirtualBlockModeTriggers, AnEmptyChunkChangesNothing) {
  // The inside window decides on its first sample: an empty chunk must not use that up.
  auto trigger = inside(-10, 10);
  // Not 0, so that the last check proves the second search wrote the position itself.
  uint32_t position = 7;
  EXPECT_FALSE(trigger->search(nullptr, 0, position));
  const int16_t inWindow[] = {0};
  EXPECT_TRUE(trigger->search(inWindow, 1, position));
  EXPECT_EQ(position, 0U);
}

}  // namespace
}  // namespace korvex::hw
