/*
 * Feeds short hand-made sample blocks to triggers from createSoftwareTrigger and checks where the
 * first hit falls. channel() makes the settings, pulse() the samples, and run() passes the blocks
 * in time order to one trigger, whose search keeps its state from call to call. A hit is an index
 * below the block size; an answer equal to the size means there was none.
 */
#include "drivers/demo/software_trigger.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvex::hw::Trigger {
namespace {

OscilloscopeChannelSettings channel(int32_t kind, int32_t condition = 0, double time1 = 0, double time2 = 0) {
  OscilloscopeChannelSettings c;
  c.triggerEnabled = true;
  c.triggerKind = kind;
  c.triggerCondition = condition;
  c.triggerTimes = {time1, time2};
  return c;
}

// Upper level 100 (hysteresis 10), lower level 50 (hysteresis 10).
constexpr Levels kLevels{100, 110, 90, 50, 60, 40};

// Feeds the blocks one after another; answers the block and position of the
// first hit, or {-1, -1}.
std::pair<int, int64_t> run(Trigger& trigger, const std::vector<std::vector<uint8_t>>& blocks) {
  for (size_t b = 0; b < blocks.size(); ++b) {
    const uint64_t hit = trigger.search(blocks[b].data(), blocks[b].size());
    if (hit < blocks[b].size()) return {static_cast<int>(b), static_cast<int64_t>(hit)};
  }
  return {-1, -1};
}

// The first sample after the pulse has index before + width, which is where a finished pulse
// fires. With 0 for after in one block and before in the next, two calls describe one pulse across
// the border.
std::vector<uint8_t> pulse(size_t before, uint8_t level, size_t width, size_t after, uint8_t base = 0) {
  std::vector<uint8_t> s(before, base);
  s.insert(s.end(), width, level);
  s.insert(s.end(), after, base);
  return s;
}

struct Case {
  const char* name;
  OscilloscopeChannelSettings settings;
  std::vector<std::vector<uint8_t>> blocks;
  std::pair<int, int64_t> expected;
};

TEST(SoftwareTrigger, FindsEachKindAcrossBlocks) {
  const double rate = 1;  // times in samples
  // A rising edge fires at 100 itself but arms below 90, so {95, 99, 100, 120} stays silent. The
  // window limits 50 and 100 count as inside, 49 and 101 as outside. The pulse over two blocks has
  // 5 + 6 = 11 samples and ends at index 6 of the second. The runt at 70 passes 50 without
  // reaching 100.
  const std::vector<Case> cases{
      {"rising edge armed in one block fires at the start of the next", channel(0), {{120, 80}, {100, 120}}, {1, 0}},
      {"rising without going below the arm level does not fire", channel(0), {{95, 99, 100, 120}}, {-1, -1}},
      {"falling edge", channel(1), {{120, 120, 105, 100}}, {0, 3}},
      {"inside window already inside fires at once", channel(2), {{70, 70}}, {0, 0}},
      {"inside window from above remembers the side", channel(2), {{150}, {120, 99}}, {1, 1}},
      {"outside window staying inside", channel(3), {{60, 70, 100, 50}}, {-1, -1}},
      {"outside window", channel(3), {{60, 49}}, {0, 1}},
      {"enter window from above", channel(5), {{120, 105, 100}}, {0, 2}},
      {"exit window", channel(6), {{70, 70, 101}}, {0, 2}},
      {"pulse of exactly 10 samples is not longer than 10", channel(7, 2, 10), {pulse(2, 120, 10, 3)}, {-1, -1}},
      {"pulse of 11 samples spanning blocks fires at its end",
       channel(7, 2, 10),
       {pulse(2, 120, 5, 0), pulse(0, 120, 6, 3)},
       {1, 6}},
      {"condition above 4 never fires", channel(7, 5, 10), {pulse(2, 120, 20, 3)}, {-1, -1}},
      {"positive runt fires the positive search", channel(10, 0), {pulse(2, 70, 4, 3)}, {0, 6}},
      {"positive runt fires the either search", channel(12, 0), {pulse(2, 70, 4, 3)}, {0, 6}},
      {"positive runt does not fire the negative search", channel(11, 0), {pulse(2, 70, 4, 3)}, {-1, -1}},
      {"interval with condition none fires at the second edge", channel(13, 0), {{0, 120, 0, 0, 120, 0}}, {0, 4}},
  };
  for (const Case& c : cases) {
    auto trigger = createSoftwareTrigger(c.settings, DataRawType::UInt8, rate, kLevels);
    ASSERT_NE(trigger, nullptr) << c.name;
    EXPECT_EQ(run(*trigger, c.blocks), c.expected) << c.name;
  }
}

// The sample 10 arms the edge. The empty block answers 0, which is its size and so no hit, and
// must keep the arming for 200 to fire at index 0.
TEST(SoftwareTrigger, EmptyBlockLeavesTheSearchWhereItWas) {
  auto trigger = createSoftwareTrigger(channel(0), DataRawType::UInt16, 1, kLevels);
  const std::vector<uint16_t> low{10};
  const std::vector<uint16_t> high{200};
  EXPECT_EQ(trigger->search(low.data(), 1), 1u);
  EXPECT_EQ(trigger->search(nullptr, 0), 0u);
  EXPECT_EQ(trigger->search(high.data(), 1), 0u);
}

TEST(SoftwareTrigger, FloatSamplesUseTheLevelsInTheChannelUnit) {
  auto trigger = createSoftwareTrigger(channel(0), DataRawType::Float32, 1, Levels{1.5, 1.6, 1.4, 0, 0, 0});
  const std::vector<float> samples{0.0f, 1.45f, 1.49f, 1.5f};
  EXPECT_EQ(trigger->search(samples.data(), samples.size()), 3u);
}

TEST(SoftwareTrigger, TimesBecomeSampleCountsAtTheSampleRate) {
  // 10 µs at 1 MS/s: 10 samples, so a pulse of 11 fires and one of 10 does not.
  auto longer = createSoftwareTrigger(channel(7, 2, 10e-6), DataRawType::UInt8, 1e6, kLevels);
  // The second pulse ends at 2 + 11 = 13. Were 10e-6 * 1e6 cut down to 9 samples, the first block
  // would already fire.
  EXPECT_EQ(run(*longer, {pulse(2, 120, 10, 3), pulse(2, 120, 11, 3)}), (std::pair<int, int64_t>{1, 13}));
}

TEST(SoftwareTrigger, NoTriggerForUnsupportedKindsAndSampleTypes) {
  EXPECT_EQ(createSoftwareTrigger(channel(9), DataRawType::UInt8, 1, kLevels), nullptr);
  EXPECT_EQ(createSoftwareTrigger(channel(15), DataRawType::UInt8, 1, kLevels), nullptr);
  // Kind 0 works with the sample types used above, so here the null comes from the type alone.
  for (DataRawType type : {DataRawType::Int16, DataRawType::UInt32, DataRawType::Float64})
    EXPECT_EQ(createSoftwareTrigger(channel(0), type, 1, kLevels), nullptr);
}

}  // namespace
}  // namespace korvex::hw::Trigger
