/*
 * Loads each built-in model by its short name through the same loading and limit reading a real
 * description takes, then compares names, counts and selected limits with fixed expectations. A
 * description text starts with a model's short name, which picks the base description, and the INI
 * sections after it are laid over that base. Text that starts with no short name leaves the custom
 * defaults.
 */
#include "instruments/builtin_models.h"
#include "instruments/capability_description.h"

#include <gtest/gtest.h>

namespace {

// The description must be loaded before ReadLimits, which fills the limits the tests look at from
// it.
class TModelInstrument : public TCapabilityDescription {
 public:
  explicit TModelInstrument(const QString& text) {
    LoadDescription(text);
    ReadLimits();
  }
};

TEST(BuiltinModels, EveryModelLoadsWithItsNamesAndCounts) {
  struct Case {
    TScopeType type;
    const char* shortName;
    const char* longName;
    int32_t channels, triggerInputs, triggerOutputs;
  };
  const Case cases[] = {
      {stQV3, "QV3", "Tavrin QV3", 2, 4, 0},
      {stZRM5000, "ZRM5000", "ZRM5000", 2, 4, 0},
      {stPellorin3, "PL3", "Pellorin 3", 2, 4, 0},
      {stQV4, "QV4", "Tavrin QV4", 4, 0, 0},
      {stZRM5004, "ZRM5004", "ZRM5004", 4, 0, 0},
      {stQV4D, "QV4D", "Tavrin QV4 DIFF", 4, 0, 0},
      {stRZ4D, "RZ4D", "Zephlyn RZ4 DIFF", 4, 0, 0},
      {stZRM5004D, "ZRM5004D", "ZRM5004D", 4, 0, 0},
      {stZRM5004DW, "ZRM5004DW", "ZRM5004DW", 4, 0, 0},
      {stQV805, "QV805", "KorvexLAB QV805", 2, 0, 0},
      {stM8834, "M8834-30", "Model 8834-30", 3, 0, 0},
      {stPD3, "PD3", "Stilvan PD3", 1, 0, 0},
      {stKX450, "KX450", "Tavrin KX450", 1, 0, 0},
      {stQV5, "QV5", "Tavrin QV5", 2, 6, 3},
      {stRZ5, "RZ5", "Zephlyn RZ5", 2, 6, 3},
      {stQV6, "QV6", "Tavrin QV6", 4, 3, 0},
      {stRZ6, "RZ6", "Zephlyn RZ6", 4, 3, 0},
      {stQV6D, "QV6D", "Tavrin QV6 DIFF", 4, 3, 0},
      {stRZ6D, "RZ6D", "Zephlyn RZ6 DIFF", 4, 3, 0},
      {stZRM605004D, "ZRM605004D", "ZRM605004D", 4, 3, 0},
      {stZRM605004DW, "ZRM605004DW", "ZRM605004DW", 4, 3, 0},
      {stZRM610004D, "ZRM610004D", "ZRM610004D", 4, 3, 0},
      {stZRM610004DW, "ZRM610004DW", "ZRM610004DW", 4, 3, 0},
  };
  // Stops the test before the loop when a scope type is added without a row here.
  ASSERT_EQ(std::size(cases), size_t(kScopeTypeLast));
  for (const Case& c : cases) {
    // The short name is the whole description text, so every value compared below comes from the
    // built-in model.
    const TModelInstrument hw{QString::fromLatin1(c.shortName)};
    EXPECT_EQ(hw.ScopeType(), c.type) << c.shortName;
    EXPECT_EQ(hw.DescriptionNameShort(), c.shortName);
    EXPECT_EQ(hw.DescriptionName(), c.longName);
    EXPECT_EQ(hw.ChannelCount(), c.channels) << c.shortName;
    EXPECT_EQ(hw.TriggerInputCount(), c.triggerInputs) << c.shortName;
    EXPECT_EQ(hw.TriggerOutputCount(), c.triggerOutputs) << c.shortName;
  }
}

// Several short names are prefixes of others: ZRM5004DW also starts with ZRM5004D and ZRM5004, so
// taking the first match instead of the longest would load the wrong model.
TEST(BuiltinModels, TheLongestShortNameAtTheStartWins) {
  struct Case {
    const char* text;
    TScopeType type;
  };
  // The match is case-sensitive and starts at the first character: "qv3" and " QV3" give stNone.
  // What follows the name, such as "[Scope]", does not disturb it.
  const Case cases[] = {
      {"ZRM5004DW", stZRM5004DW},
      {"ZRM5004D[Scope]", stZRM5004D},
      {"ZRM5004", stZRM5004},
      {"QV6D", stQV6D},
      {"QV6", stQV6},
      {"qv3", stNone},
      {"ZRM610004DW", stZRM610004DW},
      {"M8834-30", stM8834},
      {" QV3", stNone},
      {"", stNone},
  };
  for (const Case& c : cases) EXPECT_EQ(ScopeTypeOfDescription(c.text), c.type) << c.text;
}

TEST(BuiltinModels, AGivenTextIsLaidOverTheModelsDescription) {
  // The text changes only the key it names: the channel count goes from the model's 2 to 4, while
  // the 6 trigger inputs stay.
  const TModelInstrument qv5{QStringLiteral("QV5\r\n[Scope]\r\nChannelCount=4\r\n")};
  EXPECT_EQ(qv5.ChannelCount(), 4);
  EXPECT_EQ(qv5.TriggerInputCount(), 6);
  EXPECT_TRUE(qv5.Limits().bHasConnectionTest);
  EXPECT_EQ(qv5.Limits().nTriggerInputIndexExt1, 0);
  EXPECT_EQ(qv5.TriggerOutputLimits()[2].dwID, 0x300300u);
  EXPECT_EQ(qv5.TriggerOutputLimits()[2].toeTriggerEvents, 0x18);

  // No line break is needed between the short name and the first section. Name replaces the long
  // name only.
  const TModelInstrument named{QStringLiteral("QV3[Scope]\nName=Bench scope\n")};
  EXPECT_EQ(named.DescriptionName(), "Bench scope");
  EXPECT_EQ(named.DescriptionNameShort(), "QV3");

  const TModelInstrument lower{QStringLiteral("qv3")};
  EXPECT_EQ(lower.ScopeType(), stNone);
  EXPECT_EQ(lower.DescriptionName(), "Custom");
  EXPECT_EQ(lower.ChannelCount(), 2);
}

TEST(BuiltinModels, DerivedDescriptionsCarryTheirDifferences) {
  const TModelInstrument rz6d{QStringLiteral("RZ6D")};
  // ReadChannelBool counts channels from 1, the limits list from 0. The default passed is false,
  // so true can only come from the description.
  for (int32_t nr = 1; nr <= 4; ++nr) {
    EXPECT_TRUE(rz6d.ReadChannelBool(nr, "InputDifferential", false));
    EXPECT_TRUE(rz6d.ChannelLimits()[nr - 1].bHasEarthlock);
  }
  EXPECT_EQ(rz6d.ChannelLimits()[0].darBandwidths.size(), 4);

  const TModelInstrument m8834{QStringLiteral("M8834-30")};
  // Bits 0 to 2 are the three channels; bit 62 is a source that is no channel.
  EXPECT_EQ(m8834.Limits().narTriggerSources[mmBlock], int64_t(7) | int64_t(1) << 62);
  EXPECT_EQ(m8834.Limits().byarSharedHardware, (QList<QList<uint8_t>>{{1, 2}}));
  // Only the third channel has more than DCV and ACV (0x3).
  EXPECT_EQ(m8834.ChannelLimits()[2].dwCouplings, 0x1Fu);
  EXPECT_EQ(m8834.ChannelLimits()[0].dwCouplings, 0x3u);

  const TModelInstrument zrm605004d{QStringLiteral("ZRM605004D")};
  EXPECT_EQ(zrm605004d.Limits().narSampleFrequencyExceptions[2].size(), 1);
  EXPECT_EQ(zrm605004d.ChannelLimits()[0].narAllRanges[cuOhm].size(), 9);
  EXPECT_FALSE(zrm605004d.ChannelLimits()[0].bHasEarthlock);

  const TModelInstrument kx450{QStringLiteral("KX450")};
  // Index 2 is the kind with bit 2, INWINDOW; 0x5 is NONE and LONGER.
  EXPECT_EQ(kx450.ChannelLimits()[0].nararTriggerConditions[mmBlock][2], 0x5);
  EXPECT_EQ(kx450.Limits().byarResolutions, QList<uint8_t>{16});
}

}  // namespace
