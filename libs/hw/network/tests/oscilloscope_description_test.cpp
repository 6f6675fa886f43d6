/*
 * Feeds hand-built bytes to the description, verifier and combination readers and compares the
 * results with what was written. The helpers read and verifierOf wrap a byte vector in a
 * DataUnpacker and let exceptions through, so tests can check for them. Failures take two forms:
 * truncated descriptions and wrongly sized verifier states throw, while an unknown verifier kind,
 * a version mismatch or an unusable combination block gives null. Expected values come from the
 * defaults in the byte builders, so a change there has to be matched here.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

#include "hardware/verifiers/combined_verifier.h"
#include "hardware/verifiers/qv6_verifier.h"
#include "network/oscilloscope_description.h"
#include "network/verifier_by_kind.h"
#include "oscilloscope_description_bytes.h"

namespace korvex::hw::test {
namespace {

// Starts from a fresh record, so nothing carries over from one description to the next.
OscilloscopeInfo read(const std::vector<uint8_t>& bytes) {
  OscilloscopeInfo info;
  DataUnpacker reader(bytes.data(), bytes.size());
  readOscilloscopeDescription(reader, info);
  return info;
}

TEST(OscilloscopeDescription, FillsTheCapabilityRecord) {
  const auto info = read(twoChannelDescription());
  EXPECT_EQ(info.measureModes, 3u);
  EXPECT_EQ(info.resolutions, (std::vector<uint8_t>{8, 12}));
  // The flags travel as bits, highest first: {false, true} is packed into the single byte 0x40.
  EXPECT_EQ(info.resolutionEnhanced, (std::vector<bool>{false, true}));
  EXPECT_EQ(info.clockSources, 2u);
  EXPECT_EQ(info.clockOutputs, 6u);
  EXPECT_EQ(info.recordLengthMax[kMeasureModeBlock], 64000000u);
  // Needs more than 32 bits, so a reader that narrowed the length would fail here.
  EXPECT_EQ(info.recordLengthMax[kMeasureModeStream], 1ull << 40);
  EXPECT_EQ(info.sampleRateMax[kMeasureModeBlock], (std::vector<double>{1e9, 5e8}));
  EXPECT_EQ(info.sampleRateMax[kMeasureModeStream], (std::vector<double>{1e7, 5e6}));
  // The header writes four rate tables: block maximum, stream maximum, block minimum, stream
  // minimum. {10, 10} is the fourth, so a swapped order shows up.
  EXPECT_EQ(info.sampleRateMin[kMeasureModeStream], (std::vector<double>{10, 10}));
  EXPECT_EQ(info.segmentCountMax, 1024u);
  // No trailing byte is sent here, so the answer comes from the pre-sample count of 1 being
  // nonzero.
  EXPECT_TRUE(info.hasPresamplesValid);
  EXPECT_EQ(info.streamDataRateMax, 2e8);
  // Two frequency lists follow each other in the header; this is the second, and the first holds
  // only 10e6.
  EXPECT_EQ(info.clockOutputFrequencies, (std::vector<double>{10e6, 20e6}));
  ASSERT_EQ(info.channels.size(), 2u);
  const auto& ch = info.channels[0];
  EXPECT_EQ(ch.couplings, 3u);
  EXPECT_TRUE(ch.isDifferential);
  EXPECT_FALSE(ch.isIsolated);
  EXPECT_EQ(ch.ranges[0], (std::vector<double>{0.2, 0.4}));
  EXPECT_EQ(ch.ranges[1], (std::vector<double>{0.8}));
  // The builder writes 100 + i for entry i, so the last of the 15 entries reads 114.
  EXPECT_EQ(ch.triggerConditions[14], 114u);
  EXPECT_EQ(ch.bandwidths, (std::vector<double>{5e6, 2e8}));
  EXPECT_EQ(ch.connectorType, 2);
  // The connector is converted, not copied: 4 on the wire becomes 3, while the first channel's 2
  // stays 2.
  EXPECT_EQ(info.channels[1].connectorType, 3);
  EXPECT_TRUE(ch.hasProbelink);
  EXPECT_FALSE(ch.hasEarthlock);
  EXPECT_EQ(ch.earthlockThresholdMax, 5);
  ASSERT_EQ(info.triggerInputs.size(), 1u);
  EXPECT_EQ(info.triggerInputs[0].name, "EXT 1");
  EXPECT_EQ(info.triggerInputs[0].kinds, 3u);
  ASSERT_EQ(info.triggerOutputs.size(), 1u);
  EXPECT_EQ(info.triggerOutputs[0].events, 5u);
}

TEST(OscilloscopeDescription, EdgeCasesOfTheHeaderAndChannels) {
  struct Case {
    const char* what;
    uint64_t presamples;
    std::vector<uint8_t> trailing;
    uint32_t connector;
    uint32_t conditions;
    bool presamplesValid;
    int32_t connectorType;
  };
  // A trailing byte overrides the pre-sample count in both directions: count 5 with byte 0 gives
  // false, count 0 with byte 1 gives true. Connector 8 reads as 1, the same as connector 1.
  const Case cases[] = {
      {"no trailing byte", 5, {}, 1, 15, true, 1},      {"the byte decides", 5, {0}, 1, 15, false, 1},
      {"the byte sets", 0, {1}, 1, 15, true, 1},        {"connector 8", 0, {}, 8, 15, false, 1},
      {"20 condition entries", 0, {}, 2, 20, false, 2}, {"3 condition entries", 0, {}, 2, 3, false, 2},
  };
  for (const auto& c : cases) {
    HeaderFields f;
    f.presamples = c.presamples;
    f.trailing = c.trailing;
    const auto info = read(description(header(1, 0, 0, f), {channel(c.connector, c.conditions)}));
    EXPECT_EQ(info.hasPresamplesValid, c.presamplesValid) << c.what;
    // The connector follows the condition list on the wire, so a correct value in the 20-entry
    // case shows that the surplus entries were consumed.
    EXPECT_EQ(info.channels[0].connectorType, c.connectorType) << c.what;
    // With 3 entries sent, kinds 0 to 2 read 100, 101 and 102 and the remaining ones stay 0.
    for (uint32_t k = 0; k < kTriggerKindCount; ++k)
      EXPECT_EQ(info.channels[0].triggerConditions[k], k < c.conditions ? 100 + k : 0) << c.what;
  }
}

TEST(OscilloscopeDescription, ShortListsAndEarlyEndsAreOutOfRange) {
  std::vector<HeaderFields> shortLists;
  HeaderFields enhanced;
  // One flag against two resolutions; the rate tables below are shortened to one entry in the same
  // way, one table per case.
  enhanced.enhanced = {true};
  shortLists.push_back(enhanced);
  for (std::size_t table = 0; table < 4; ++table) {
    HeaderFields f;
    f.rates[table] = {1};
    shortLists.push_back(f);
  }
  for (const auto& f : shortLists) {
    EXPECT_THROW(
        {
          try {
            read(description(header(0, 0, 0, f), {}));
          } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "DataUnpacker: Out of range");
            // Rethrown so that the surrounding EXPECT_THROW still sees the exception after its
            // text was compared.
            throw;
          }
        },
        std::out_of_range);
  }
  const auto full = description(header(3, 0, 0), {channel(), channel(), channel()});
  // The cuts drop the final byte, reach back into the last channel, and stop inside the header,
  // whose fields alone take more than 100 bytes.
  for (const std::size_t cut : {full.size() - 1, full.size() - 40, std::size_t(80)}) {
    std::vector<uint8_t> shorter(full.begin(), full.begin() + std::ptrdiff_t(cut));
    EXPECT_THROW(read(shorter), std::out_of_range) << cut;
  }
  // A channel count far beyond the bytes reads only what is there.
  EXPECT_THROW(read(description(header(65535, 0, 0), {channel()})), std::out_of_range);
}

std::shared_ptr<AbstractHardwareOscilloscopeVerify> verifierOf(const std::vector<uint8_t>& bytes,
                                                               const OscilloscopeInfo& info) {
  DataUnpacker reader(bytes.data(), bytes.size());
  return createVerifierFromBlock(reader, info);
}

TEST(OscilloscopeVerifierBlock, BuildsTheLocalVerifierWithTheServersState) {
  const OscilloscopeInfo info;
  const auto model = createVerifierByKind(0x1009, info);
  QV6VerifyState state;
  // Starting from a real verifier's state keeps the other fields as they were, so only the changed
  // rate differs.
  std::memcpy(&state, model->getData(), sizeof state);
  state.rate8Bit1Channel = 1.5e9;
  std::vector<uint8_t> data(sizeof state);
  std::memcpy(data.data(), &state, sizeof state);
  const uint32_t version = model->getVersion();

  const auto built =
      std::dynamic_pointer_cast<HardwareOscilloscopeVerifyQV6>(verifierOf(verifierBlock(0x1009, version, data), info));
  // The cast also gives null for another verifier type, so this covers both a refused block and a
  // wrong class.
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(built->state().rate8Bit1Channel, 1.5e9);

  EXPECT_EQ(verifierOf(verifierBlock(0x7777, version, data), info), nullptr);
  // The version must match exactly: one higher gives null even though kind and data are right.
  EXPECT_EQ(verifierOf(verifierBlock(0x1009, version + 1, data), info), nullptr);
  EXPECT_NE(verifierOf(verifierBlock(0x1002, createVerifierByKind(0x1002, info)->getVersion(), {}), info), nullptr);
  // The block's own length field shrinks with the data, so it is the comparison with the state
  // size that fails, not a bounds check.
  data.pop_back();
  try {
    verifierOf(verifierBlock(0x1009, version, data), info);
    ADD_FAILURE() << "a short state was taken";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Verify data size doesn't match!!!");
  }
  // Too long is refused as well. std::out_of_range is not a runtime_error, so a bounds failure
  // would not satisfy this check.
  data.resize(1000);
  EXPECT_THROW(verifierOf(verifierBlock(0x1009, version, data), info), std::runtime_error);
  // A length beyond the block.
  EXPECT_THROW(verifierOf(WireBytes().block(WireBytes().u32(0x1009).u32(version).u32(52)), info), std::out_of_range);
}

// A server's state may hold any rates; verifying with them still answers.
TEST(OscilloscopeVerifierBlock, AStateOfUnusableRatesStillAnswers) {
  OscilloscopeInfo info;
  info.resolutions = {8, 12, 14};
  info.measureModes = 3;
  info.recordLengthMax = {1000000, 1000000};
  // Each table holds three rates, one for each of the three resolutions above.
  info.sampleRateMax = {std::vector<double>{1e6, 1e6, 1e6}, std::vector<double>{1e9, 5e8, 1e8}};
  info.sampleRateMin = {std::vector<double>{1, 1, 1}, std::vector<double>{1, 1, 1}};
  info.channels.resize(2);
  const auto model = createVerifierByKind(0x1009, info);
  for (const double rate :
       {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    QV6VerifyState state;
    // Copied afresh for each rate, so no value from the previous round remains.
    std::memcpy(&state, model->getData(), sizeof state);
    state.rate8Bit1Channel = state.rate8Bit2Channels = state.rate12Bit1Channel = rate;
    state.rate12Bit2Channels = state.rate14Bit = rate;
    state.memorySamples = 0;
    std::vector<uint8_t> data(sizeof state);
    std::memcpy(data.data(), &state, sizeof state);
    const auto verify = verifierOf(verifierBlock(0x1009, model->getVersion(), data), info);
    ASSERT_NE(verify, nullptr);
    const ChannelEnables both{true, true};
    for (const uint8_t resolution : {8, 12, 14}) {
      // The results are ignored on purpose, since no particular answer is expected; the calls only
      // have to return without throwing.
      verify->verifySampleRate(1e8, kMeasureModeBlock, resolution, both);
      verify->verifyRecordLength(5000, kMeasureModeBlock, resolution, both);
      verify->verifyTriggerDelay(0.1, kMeasureModeBlock, 1e8);
      verify->verifyTriggerTimeout(1, kMeasureModeBlock, 1e8);
      verify->isChannelAvailable(1, kMeasureModeBlock, 1e8, resolution, both);
      // Declared inside the loop so that each resolution starts with the same three rates.
      double rates[3] = {1e6, 1e8, 1e9};
      verify->verifySampleRates(rates, 3, kMeasureModeBlock, 2, resolution, both);
    }
  }
}

TEST(OscilloscopeCombination, HandsTheMemberVerifiersToTheCombinedOne) {
  const OscilloscopeInfo info;
  const uint32_t fx2Version = createVerifierByKind(0x1002, info)->getVersion();
  const auto member = [&](uint16_t channels, uint32_t kind) { return combinationMember(channels, kind, fx2Version); };
  const auto apply = [&](const std::vector<uint8_t>& bytes, std::shared_ptr<AbstractHardwareOscilloscopeVerify> local,
                         std::deque<OscilloscopeInfo>& members) {
    // Member descriptions are appended to the caller's deque, which keeps existing elements in
    // place as it grows at the back.
    return applyCombination(DataUnpacker(bytes.data(), bytes.size()), std::move(local), members);
  };

  std::deque<OscilloscopeInfo> members;
  auto combined = createVerifierByKind(0x1000, info);
  const auto kept = apply(WireBytes().raw(member(2, 0x1002)).raw(member(4, 0x1002)), combined, members);
  // On success the same local verifier comes back, now holding the two member verifiers.
  ASSERT_EQ(kept, combined);
  EXPECT_EQ(std::dynamic_pointer_cast<AbstractHardwareOscilloscopeVerifyCombined>(kept)->members().size(), 2u);
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[1].channels.size(), 4u);

  // Emptied because apply appends; the count checked further down relies on starting from zero.
  members.clear();
  EXPECT_EQ(apply({}, createVerifierByKind(0x1000, info), members), nullptr);
  // The second member's verifier kind is unknown, which rejects the whole combination although the
  // first member is usable.
  EXPECT_EQ(
      apply(WireBytes().raw(member(1, 0x1002)).raw(member(1, 0x7777)), createVerifierByKind(0x1000, info), members),
      nullptr);
  EXPECT_EQ(members.size(), 2u);  // what was read stays
  auto cut = std::vector<uint8_t>(member(1, 0x1002));
  cut.resize(cut.size() - 3);
  // A truncated member gives null here, whereas read throws on a truncated description.
  EXPECT_EQ(apply(cut, createVerifierByKind(0x1000, info), members), nullptr);

  // Any other local verifier is not touched, whatever the block holds.
  const auto fx2 = createVerifierByKind(0x1002, info);
  EXPECT_EQ(apply({1, 2, 3}, fx2, members), fx2);
}

}  // namespace
}  // namespace korvex::hw::test
