/*
 * Checks what a combination makes of its members at construction: the master, the serial number,
 * the merged capabilities and the trigger port names. Tests edit the fakes' information first and
 * create the combination afterwards, because the merged information is what creation yields.
 * Channel numbers run on from member to member, whereas trigger ports carry the member number in
 * the top byte of their identifier. Later queries are routed back to a member by these two
 * schemes. Members return to their uncombined state when the combination is destroyed.
 */
#include "combined/combined_oscilloscope.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "combined/tests/test_combined.h"
#include "hardware/verifiers/qv3_verifier.h"
#include "hardware/verifiers/qv4_pd3_verifier.h"

namespace korvex::hw::testing {
namespace {

// The index is the member count halved and rounded down: 3 members give 1 and 4 give 2. With two
// members the second is the master.
TEST(CombinedOscilloscope, MasterIsTheMiddleMember) {
  const struct {
    size_t members;
    size_t master;
  } cases[] = {{2, 1}, {3, 1}, {4, 2}};
  for (const auto& c : cases) {
    auto fakes = makeFakes(c.members);
    auto combined = TestCombined::create(fakes);
    EXPECT_EQ(combined->getMasterIndex(), c.master) << c.members;
    EXPECT_EQ(combined->getMaster().get(), fakes[c.master].get()) << c.members;
  }
}

// The combined serial is the lowest member serial plus 10,000,000, so 30000 and 25000 give
// 10025000 from the second member. Equal serials take the first member as the source.
TEST(CombinedOscilloscope, SerialNumberComesFromTheLowestMember) {
  const struct {
    uint32_t first, second;
    uint32_t combined;
    size_t source;
  } cases[] = {{30000, 25000, 10025000, 1}, {25000, 25000, 10025000, 0}, {7, 30000, 10000007, 0}};
  for (const auto& c : cases) {
    auto fakes = makeFakes(2);
    fakes[0]->getDeviceInfo().serialNumber = c.first;
    fakes[1]->getDeviceInfo().serialNumber = c.second;
    auto combined = TestCombined::create(fakes);
    EXPECT_EQ(combined->getDeviceInfo().serialNumber, c.combined) << c.first << "/" << c.second;
    EXPECT_EQ(combined->getSerialSource().get(), fakes[c.source].get()) << c.first << "/" << c.second;
    EXPECT_EQ(combined->getDeviceInfo().name, "Combined Instrument");
    EXPECT_EQ(combined->getDeviceInfo().nameShort, "CI");
    EXPECT_EQ(combined->getDeviceInfo().productId, 2u);
  }
  // Adding 10,000,000 to this value gives exactly 2^32, which is 0 in 32 bits. Both members hold
  // it, so that it is also the lowest. A plain 0 is refused as well, although its sum would be a
  // usable 10,000,000.
  const uint32_t wrapsToZero = 0xFFFFFFFFu - 9'999'999u;
  for (const auto& [first, second] : {std::pair{30000u, 0u}, std::pair{wrapsToZero, wrapsToZero}}) {
    auto fakes = makeFakes(2);
    fakes[0]->getDeviceInfo().serialNumber = first;
    fakes[1]->getDeviceInfo().serialNumber = second;
    try {
      TestCombined::create(fakes);
      ADD_FAILURE() << second;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "Invalid serial number") << second;
    }
  }
}

TEST(CombinedOscilloscope, MergesTheMembersCapabilities) {
  auto fakes = makeFakes(2);
  // Just 20 MHz is left as a common frequency, since the first member does not offer 30 MHz.
  fakes[1]->editInfo().clockSourceFrequencies = {20e6, 30e6};
  fakes[1]->editInfo().resolutions = {8, 12, 14};
  fakes[1]->editInfo().resolutionEnhanced = {true, false, false};
  fakes[1]->editInfo().recordLengthMax = {5000, 2000000};
  // The rate tables have one entry per resolution, so they are cut to three along with the
  // resolution list.
  for (auto& table : fakes[1]->editInfo().sampleRateMax) table.resize(3);
  for (auto& table : fakes[1]->editInfo().sampleRateMin) table.resize(3);
  auto combined = TestCombined::create(fakes);
  const OscilloscopeInfo& info = combined->getInfo();
  EXPECT_EQ(info.channels.size(), 4u);
  EXPECT_EQ(info.resolutions, (std::vector<uint8_t>{8, 12, 14}));
  // The third resolution counts as enhanced although the second member says false for it.
  EXPECT_EQ(info.resolutionEnhanced, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(info.sampleRateMax[kMeasureModeBlock].size(), 3u);
  EXPECT_EQ(info.clockSourceFrequencies, std::vector<double>{20e6});
  EXPECT_EQ(info.clockSources, 3u);
  EXPECT_EQ(info.clockOutputs, 1u);
  EXPECT_TRUE(info.clockOutputFrequencies.empty());
  // Each mode takes the smaller limit: 5000 comes from the second member, and its 2000000 is cut
  // to the first member's 1000000.
  EXPECT_EQ(info.recordLengthMax, (std::array<uint64_t, 2>{5000, 1000000}));
  EXPECT_EQ(info.segmentCountMax, 1u);

  fakes = makeFakes(2);
  // Without any common frequency the clock source value drops from 3 to 2, so the choice that
  // needs a frequency is no longer offered.
  fakes[1]->editInfo().clockSourceFrequencies = {30e6};
  EXPECT_EQ(TestCombined::create(fakes)->getInfo().clockSources, 2u);
}

// QV3 lists 8, 12, 14 and 16 bits, QV4 only 12, 14 and 16: the rates of a
// resolution must be that resolution's in either order.
TEST(CombinedOscilloscope, SampleRatesFollowTheirResolution) {
  auto qv3 = std::make_shared<FakeOscilloscope>(2, fillQV3OscilloscopeInfo);
  auto qv4 = std::make_shared<FakeOscilloscope>(2, [](OscilloscopeInfo& info) { fillQV4OscilloscopeInfo(info, 9); });
  qv4->getDeviceInfo().serialNumber = 30000;
  // 12 bits is index 1 in the QV3 tables but index 0 in the QV4 ones, so merging rates by position
  // would mix resolutions. Running both orders shows that the result does not depend on which
  // member comes first. Each combination ends with its pass and releases the two fakes for the
  // next.
  for (const auto& fakes : {std::vector{qv3, qv4}, std::vector{qv4, qv3}}) {
    auto combined = TestCombined::create(fakes);
    const OscilloscopeInfo& info = combined->getInfo();
    ASSERT_EQ(info.resolutions, (std::vector<uint8_t>{12, 14, 16}));
    EXPECT_EQ(info.sampleRateMax[kMeasureModeBlock], (std::vector<double>{50e6, 3.125e6, 195312.5}));
    EXPECT_EQ(info.sampleRateMin[kMeasureModeBlock], (std::vector<double>{1, 1, 1}));
    EXPECT_EQ(info.sampleRateMax[kMeasureModeStream], (std::vector<double>{10e3, 10e3, 10e3}));
  }
}

TEST(CombinedOscilloscope, NamesTriggerPortsByMember) {
  auto fakes = makeFakes(2);
  fakes[1]->getDeviceInfo().nameShort = "QV5";
  fakes[1]->getDeviceInfo().nameSuffix = "A";
  auto combined = TestCombined::create(fakes);
  const auto& inputs = combined->getInfo().triggerInputs;
  ASSERT_EQ(inputs.size(), 4u);
  // The top byte is the member number counted from 1, and the rest is the member's own identifier:
  // input 1 of the first member is 0x01000001.
  EXPECT_EQ(inputs[1].id, 0x01000001u);
  EXPECT_EQ(inputs[2].id, 0x02000000u);
  // The name joins the short name, suffix and serial number of the member with the name of its
  // port, so equal ports of two members can be told apart.
  EXPECT_EQ(inputs[2].name, "QV5A(20001).EXT 1");
  EXPECT_EQ(inputs[3].kinds, 0b10u);
  ASSERT_EQ(combined->getInfo().triggerOutputs.size(), 2u);
  EXPECT_EQ(combined->getInfo().triggerOutputs[1].id, 0x02000000u);
}

TEST(CombinedOscilloscope, ForwardsQueriesByChannelAndIdentifier) {
  auto fakes = makeFakes(2);
  fakes[1]->channels[1].rawMax = 99;
  auto combined = TestCombined::create(fakes);
  // Member numbers 0 and 3 lie outside the two members and answer false. The others are looked up
  // with the top byte removed, so 0x02000001 asks the second member about its input 1.
  const struct {
    uint32_t id;
    bool triggered;
  } inputs[] = {{0x00000001, false}, {0x01000001, true}, {0x02000001, true}, {0x02000000, false}, {0x03000001, false}};
  for (const auto& c : inputs) EXPECT_EQ(combined->isTriggerInputTriggered(c.id), c.triggered) << c.id;
  // With two channels per member, channel 3 is channel 1 of the second member, the one given 99
  // above.
  EXPECT_EQ(combined->getDataRawValueMax(3), 99);
  EXPECT_TRUE(combined->isChannelTriggered(2));
  EXPECT_FALSE(combined->isChannelTriggered(3));
  // Channels past the combination get the neutral answer.
  EXPECT_FALSE(combined->isChannelTriggered(4));
  EXPECT_EQ(combined->getDataRawValueMax(4), 0);
  EXPECT_FALSE(combined->setEarthlockEnabled(4, true));
  // No raw type could serve as a neutral answer, so this query throws.
  EXPECT_THROW(combined->getDataRawType(4), std::out_of_range);
  // The refused earthlock call must not have reached a member under some wrapped channel number.
  EXPECT_EQ(fakes[0]->earthlockCalls + fakes[1]->earthlockCalls, 0);
}

TEST(CombinedOscilloscope, MemberRemovalMarksTheCombinationRemovedOnce) {
  auto fakes = makeFakes(3);
  auto combined = TestCombined::create(fakes);
  int removals = 0;
  combined->removedSignal().connect([&removals] { ++removals; });
  fakes[2]->setRemoved();
  // A second member going must not announce the combination's removal again.
  fakes[0]->setRemoved();
  EXPECT_TRUE(combined->isRemoved());
  EXPECT_EQ(removals, 1);
}

TEST(CombinedOscilloscope, ReleasesTheMembersFromCombination) {
  auto fakes = makeFakes(2);
  fakes[0]->setCombineMode(kCombineModeCable);
  fakes[0]->setCombineOption1(true);
  // The temporary holds the last reference, so reset destroys the combination here and the members
  // are released before the checks.
  TestCombined::create(fakes).reset();
  EXPECT_EQ(fakes[0]->getCombineMode(), kCombineModeNone);
  EXPECT_FALSE(fakes[0]->getCombineOption1());
}

}  // namespace
}  // namespace korvex::hw::testing
