/*
 * Checks which open instrument or generator each stored entry of a desktop is given, using plain
 * values without devices or windows. A match takes the stored entries, the facts of the open
 * devices, a rule for product groups and, for instruments, a question to the user; SameGroupOfTen
 * and TAsked stand in for the last two. In the result, Assigned has one element per entry, an
 * index into the open devices or kNewDemoDevice or kNoDevice, and Taken has one flag per open
 * device. The last test covers the separate decision whether to offer a combination.
 */
#include "main/desktop_device_matching.h"

#include <gtest/gtest.h>

namespace {

// highestActive is a channel index, so 1 needs an instrument with two channels; -1 means that no
// channel sets a minimum.
TDemoDeviceChunkInfo Stored(uint32_t number, uint32_t kind, uint32_t channels, bool demo = false,
                            int32_t highestActive = -1) {
  TDemoDeviceChunkInfo info;
  info.dwNumber = number;
  info.dwKind = kind;
  info.dwChannelCount = channels;
  info.bDemo = demo;
  info.nHighestActiveChannelIndex = highestActive;
  return info;
}

// Integer division makes the groups: 13 and 14 both give 1, while 30 gives 3.
bool SameGroupOfTen(uint32_t a, uint32_t b) { return a / 10 == b / 10; }

// Answers every question with the same value and notes which entry and open device it was about.
// The callable from Ask keeps a pointer to this object, so the object must outlive the match.
struct TAsked {
  std::vector<std::pair<int32_t, int32_t>> questions;
  bool answer = false;
  TAskForDemo Ask() {
    return [this](int32_t entry, int32_t open) {
      questions.emplace_back(entry, open);
      return answer;
    };
  }
};

TEST(DesktopDeviceMatching, StoredInstrumentsFindTheirSerialNumbersWhateverTheOrder) {
  TAsked asked;
  // Kind and channel count are equal throughout, so only the number decides: entry 0 with 222
  // finds open index 1, entry 1 with 111 finds index 0.
  const TDeviceAssignment a = MatchStoredInstruments({Stored(222, 5, 2), Stored(111, 5, 2)}, {{111, 5, 2}, {222, 5, 2}},
                                                     SameGroupOfTen, asked.Ask());
  EXPECT_EQ(a.Assigned, (std::vector<int32_t>{1, 0}));
  EXPECT_TRUE(asked.questions.empty());
}

TEST(DesktopDeviceMatching, PassesGoFromSerialNumberToProductToGroupToChannelCount) {
  struct Case {
    const char* what;
    std::vector<TOpenDeviceFacts> open;
    int32_t expected;
  };
  // Number 7 is in no open list, so the first pass never decides. Each of the first three cases
  // puts a rival at index 0 that a later pass would choose: kind 14 with four channels loses to
  // kind 13 with two. In the last case nothing matches the four channels, and without an enabled
  // channel even the one-channel instrument at index 0 is enough.
  const TDemoDeviceChunkInfo entry = Stored(7, 13, 4);
  const Case cases[] = {
      {"product id before group", {{1, 14, 4}, {2, 13, 2}}, 1},
      {"group before channel count", {{1, 30, 4}, {2, 14, 2}}, 1},
      {"channel count before the first free", {{1, 30, 2}, {2, 40, 4}}, 1},
      {"the first free with enough channels", {{1, 30, 1}, {2, 40, 8}}, 0},
  };
  for (const Case& c : cases) {
    TAsked asked;
    const TDeviceAssignment a = MatchStoredInstruments({entry}, c.open, SameGroupOfTen, asked.Ask());
    EXPECT_EQ(a.Assigned, std::vector<int32_t>{c.expected}) << c.what;
  }
}

TEST(DesktopDeviceMatching, AStoredDemoInstrumentIsMatchedByChannelsOnlyThenAskedThenMadeAnew) {
  TAsked asked;
  // Same number and product id as the open one, but a demo: only its channel count counts.
  TDeviceAssignment a =
      MatchStoredInstruments({Stored(111, 5, 4, true)}, {{111, 5, 2}, {9, 9, 4}}, SameGroupOfTen, asked.Ask());
  EXPECT_EQ(a.Assigned, std::vector<int32_t>{1});
  // The first free one has enough channels for the highest enabled channel (index 1).
  a = MatchStoredInstruments({Stored(111, 5, 4, true, 1)}, {{111, 5, 2}}, SameGroupOfTen, asked.Ask());
  EXPECT_EQ(a.Assigned, std::vector<int32_t>{0});
  EXPECT_TRUE(asked.questions.empty());
  // Too few channels: the user is asked about the first free one; No takes it, Yes a demo.
  a = MatchStoredInstruments({Stored(111, 5, 4, true, 3)}, {{111, 5, 2}}, SameGroupOfTen, asked.Ask());
  EXPECT_EQ(a.Assigned, std::vector<int32_t>{0});
  asked.answer = true;
  a = MatchStoredInstruments({Stored(111, 5, 4, true, 3)}, {{111, 5, 2}}, SameGroupOfTen, asked.Ask());
  EXPECT_EQ(a.Assigned, std::vector<int32_t>{kNewDemoDevice});
  EXPECT_EQ(a.Taken, std::vector<bool>{true}) << "the asked-about instrument is not offered again";
  // One question for each of the last two matches; the list is not cleared between them.
  EXPECT_EQ(asked.questions.size(), 2u);
}

TEST(DesktopDeviceMatching, WithoutOpenInstrumentsEveryEntryTakesADemoAndNobodyIsAsked) {
  TAsked asked;
  const TDeviceAssignment a = MatchStoredInstruments({Stored(1, 5, 2), Stored(2, 0, 4, true), Stored(3, 2, 8)}, {},
                                                     SameGroupOfTen, asked.Ask());
  EXPECT_EQ(a.Assigned, std::vector<int32_t>(3, kNewDemoDevice));
  EXPECT_TRUE(asked.questions.empty());
}

TEST(DesktopDeviceMatching, CombinedEntriesAreNotIdentifiedByNumberOrProduct) {
  TAsked asked;
  // Open index 0 has the entry's number 5 but only two channels. The entry goes to index 1, which
  // has the stored four.
  const TDeviceAssignment a =
      MatchStoredInstruments({Stored(5, kCombinedDeviceKind, 4)}, {{5, 2, 2}, {6, 1, 4}}, SameGroupOfTen, asked.Ask());
  EXPECT_EQ(a.Assigned, std::vector<int32_t>{1});
  EXPECT_EQ(a.Taken, (std::vector<bool>{false, true})) << "the free instrument is left to be stopped";
}

TEST(DesktopDeviceMatching, GeneratorsTakeNumberProductGroupThenTheFirstFreeOne) {
  const std::vector<TOpenDeviceFacts> open{{1, 50, 0}, {2, 61, 0}, {3, 70, 0}};
  // Number 3 finds index 2. Kind 62 shares group 6 with 61 at index 1. Kind 99 matches nothing and
  // gets index 0, the one left.
  TDeviceAssignment a = MatchStoredGenerators({Stored(3, 0, 0), Stored(0, 62, 0), Stored(0, 99, 0)}, open,
                                              {false, false, false}, SameGroupOfTen);
  EXPECT_EQ(a.Assigned, (std::vector<int32_t>{2, 1, 0}));
  // A generator that cannot load settings is taken from the start; entries left keep none.
  a = MatchStoredGenerators({Stored(1, 50, 0), Stored(0, 0, 0), Stored(0, 0, 0)}, open, {true, false, false},
                            SameGroupOfTen);
  EXPECT_EQ(a.Assigned, (std::vector<int32_t>{1, 2, kNoDevice}));
}

TEST(DesktopDeviceMatching, TheCombinationIsOfferedOnlyWhenTheOpenChainedInstrumentsMakeTheStoredOne) {
  const TDemoDeviceChunkInfo combined = Stored(0, kCombinedDeviceKind, 8), plain = Stored(7, 5, 2);
  const std::vector<TDemoDeviceChunkInfo> twoOf13{Stored(1, 13, 4), Stored(2, 13, 4)};
  using Open = std::vector<TOpenDeviceFacts>;
  // members runs parallel to entries: one list per entry, empty for an entry that is not combined.
  struct Case {
    const char* what;
    std::vector<TDemoDeviceChunkInfo> entries;
    std::vector<std::vector<TDemoDeviceChunkInfo>> members;
    Open open;
    bool offered;
  };
  // In the first case the open kinds 13 and 20 are accepted for two stored members of kind 13,
  // since each has four channels, and the third instrument of kind 5 does not disturb the offer; a
  // third one of kind 13 does. A single instrument with eight channels is refused, although the
  // stored members also add up to eight.
  const Case cases[] = {
      {"two chained instruments of the stored channels",
       {plain, combined},
       {{}, twoOf13},
       Open{{1, 13, 4}, {2, 20, 4}, {3, 5, 2}},
       true},
      {"both library devices", {combined}, {twoOf13}, Open{{1, 13, 4, true}, {2, 15, 4, true}}, true},
      {"one library device, one not", {combined}, {twoOf13}, Open{{1, 13, 4, true}, {2, 15, 4}}, false},
      {"other channel counts", {combined}, {twoOf13}, Open{{1, 13, 2}, {2, 13, 4}}, false},
      {"three chained instruments", {combined}, {twoOf13}, Open{{1, 13, 4}, {2, 13, 4}, {3, 13, 0}}, false},
      {"fewer open than members", {combined}, {twoOf13}, Open{{1, 13, 8}}, false},
      {"two combined entries", {combined, combined}, {twoOf13, twoOf13}, Open{{1, 13, 4}, {2, 13, 4}}, false},
      {"a first member of another product",
       {combined},
       {{Stored(1, 5, 4), Stored(2, 13, 4)}},
       Open{{1, 13, 4}, {2, 13, 4}},
       false},
      {"a combined entry without members", {combined}, {{}}, Open{{1, 13, 4}, {2, 13, 4}}, false},
      {"no combined entry", {plain}, {{}}, Open{{1, 13, 4}}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(OfferToCombine(c.entries, c.members, c.open), c.offered) << c.what;
}

}  // namespace
