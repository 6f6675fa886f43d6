/*
 * Checks the texts for trigger kinds, conditions, sources and input or output IDs. The texts are
 * looked up in shared string tables, so the fixture fills these once before the first test with
 * short markers that show which entry was used. Inputs that have no text give "?", the marker for
 * undefined, and functions with a bool result also return false.
 */
#include "instruments/trigger_texts.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"

#include <gtest/gtest.h>

namespace {

class TriggerTextsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const std::pair<uint32_t, const char*> texts[] = {{KXID_UNDEFINED, "?"},
                                                      {KXID_TRIGGER, "Trigger"},
                                                      {KXID_RISING_EDGE, "Rising"},
                                                      {KXID_FALLING_EDGE, "Falling"},
                                                      {KXID_NEGATIVE_PULSE, "NegPulse"},
                                                      {KXID_NONE, "None"},
                                                      {KXID_OUTSIDE, "Outside"},
                                                      {KXID_EXTERNAL, "EXT"},
                                                      {KXID_EXTERNAL_10008E, "EXTA"},
                                                      {KXID_GENERATOR_START, "GStart"},
                                                      {KXID_GENERATOR_NEW_PERIOD, "GNew"},
                                                      {KXID_GENERATOR_STOP, "GStop"},
                                                      {KXID_AND, "and"},
                                                      {KXID_OR, "or"},
                                                      {KXID_TRIGGER_INPUT, "In"}};
    for (const auto& [id, text] : texts) UIStrings->AddItem(id, text);
    // The second table exists only between suite setup and teardown, and its "Input" differs from
    // "In" in the first table, so a result reveals which table it came from.
    EnglishStrings = std::make_unique<TKXIDWideStrings>();
    EnglishStrings->AddItem(KXID_TRIGGER_INPUT, "Input");
    EnglishStrings->AddItem(KXID_UNDEFINED, "undefined");
  }
  static void TearDownTestSuite() { EnglishStrings.reset(); }
};

TEST_F(TriggerTextsTest, KindsAndConditionsBySingleBitMasks) {
  struct Case {
    int32_t mask;
    bool ok;
    const char* text;
  };
  // Kinds and conditions treat an empty mask differently: 0 is accepted as a kind, with the
  // general "Trigger" text, but fails as a condition. Masks with several bits, such as 3, fail for
  // both, and so does 512, although it is a single bit.
  for (const Case& c : {Case{1, true, "Rising"}, Case{2, true, "Falling"}, Case{256, true, "NegPulse"},
                        Case{0, true, "Trigger"}, Case{512, false, "?"}, Case{3, false, "?"}, Case{-1, false, "?"}}) {
    QString text;
    EXPECT_EQ(TriggerKindToText(c.mask, text), c.ok) << c.mask;
    EXPECT_EQ(text, c.text) << c.mask;
  }
  for (const Case& c : {Case{1, true, "None"}, Case{16, true, "Outside"}, Case{0, false, "?"}, Case{32, false, "?"},
                        Case{6, false, "?"}}) {
    QString text;
    EXPECT_EQ(TriggerConditionToText(c.mask, text), c.ok) << c.mask;
    EXPECT_EQ(text, c.text) << c.mask;
  }
}

TEST_F(TriggerTextsTest, SourceBits) {
  struct Case {
    int32_t bit;
    bool ok;
    const char* text;
  };
  // Channels count up from bit 0, so bit 31 is "Ch32". The other sources sit at the top, from bit
  // 57 to bit 63; 32 and 56 are tested as bits next to the gap.
  for (const Case& c :
       {Case{0, true, "Ch1"}, Case{31, true, "Ch32"}, Case{32, false, "?"}, Case{56, false, "?"},
        Case{57, true, "EXT3"}, Case{58, true, "GStop"}, Case{59, true, "GNew"}, Case{60, true, "GStart"},
        Case{61, true, "EXT2"}, Case{62, true, "EXTA"}, Case{63, true, "EXT"}, Case{-1, false, "?"}}) {
    QString text;
    EXPECT_EQ(TriggerSourceToText(c.bit, text), c.ok) << c.bit;
    EXPECT_EQ(text, c.text) << c.bit;
  }
}

TEST_F(TriggerTextsTest, SourceMasksJoinAndGroupThenOrSources) {
  // Shifted as unsigned and then converted, since bit 63 is the sign bit of the signed mask.
  constexpr int64_t ext1 = int64_t(1ull << 63);
  struct Case {
    int64_t sourceOR, sourceAND;
    const char* text;
  };
  // The AND sources form one group, which is then joined with the OR sources: 0b10 with Ch1 and
  // EXT gives "((Ch1 and EXT) or Ch2)". A group of one source loses its own brackets and isn't
  // repeated when the OR mask already has it.
  for (const Case& c :
       {Case{0b11, 0, "(Ch1 or Ch2)"}, Case{0b11, 0b1, "(Ch1 or Ch2)"},  // the AND source triggers alone anyway
        Case{0b10, 0b1 | ext1, "((Ch1 and EXT) or Ch2)"}, Case{0, 0b101, "(Ch1 and Ch3)"},
        Case{0b10, 0b1, "(Ch1 or Ch2)"},
        Case{int64_t(0xFFull << 32) | 0b1, int64_t(1ull << 40), "(Ch1)"},  // unused bits
        Case{0, 0, "()"}}) {
    EXPECT_EQ(TriggerSourcesToText(c.sourceOR, c.sourceAND), c.text) << c.text;
  }
}

TEST_F(TriggerTextsTest, InputIDsToSourceBits) {
  struct Case {
    uint32_t id;
    int64_t source;
  };
  // A device number of 1 in front is ignored, so 0x1200000 gives the same bit as 0x200000; with
  // device 2 the result is 0, meaning no source.
  for (const Case& c :
       {Case{0x200000, int64_t(1ull << 60)}, Case{0x200001, int64_t(1ull << 58)}, Case{0x200002, int64_t(1ull << 59)},
        Case{0x300100, int64_t(1ull << 63)}, Case{0x300200, int64_t(1ull << 61)}, Case{0x300300, int64_t(1ull << 57)},
        Case{0x1200000, int64_t(1ull << 60)}, Case{0x2200000, 0}, Case{0x100100, 0},
        Case{0x300400, 0}}) {  // an input ID, not a text ID
    EXPECT_EQ(TriggerInputIDToSource(c.id), c.source) << std::hex << c.id;
  }
}

TEST_F(TriggerTextsTest, InputAndOutputIDsWithDevicePrefix) {
  const TSubDeviceInfoDynArray none;
  const TSubDeviceInfoDynArray members{{"M", 1}, {"N", 2}};
  struct Case {
    uint32_t id;
    const char* input;
    const char* output;
  };
  // The first constant is a text ID that serves here as a plain number, read as the input of
  // channel 3. Inputs need an exact ID, while outputs ignore the low digits: 0x300201 is "?" as an
  // input but "In2" as an output.
  for (const Case& c : {Case{KXID_GATED_PERIODS, "Ch3", "?"}, Case{0x100301, "?", "?"}, Case{0x200000, "GStart", "?"},
                        Case{0x200001, "GStop", "?"}, Case{0x200002, "GNew", "?"}, Case{0x200003, "?", "?"},
                        Case{0x300200, "In2", "In2"}, Case{0x300201, "?", "In2"}, Case{0x400000, "?", "?"},
                        Case{0x1300100, "Device1.In1", "Device1.In1"}}) {
    EXPECT_EQ(TriggerInputIDToText(c.id, none, false), c.input) << std::hex << c.id;
    EXPECT_EQ(TriggerOutputIDToText(c.id, none, false), c.output) << std::hex << c.id;
  }
  // The device number is looked up among the members: 1 gives "M" and 2 gives "N". Number 3 has no
  // member, so the general "Device3" is used.
  EXPECT_EQ(TriggerInputIDToText(0x1300100, members, false), "M.In1");
  EXPECT_EQ(TriggerInputIDToText(0x2300100, members, false), "N.In1");
  EXPECT_EQ(TriggerInputIDToText(0x3300100, members, false), "Device3.In1");
  EXPECT_EQ(TriggerOutputIDToText(0x2300100, members, false), "N.In1");
  EXPECT_EQ(TriggerInputIDToText(0x300100, none, true), "Input1");  // the second text table
  EXPECT_EQ(TriggerOutputIDToText(0x100, none, true), "undefined");
}

}  // namespace
