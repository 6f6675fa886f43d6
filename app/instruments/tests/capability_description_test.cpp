/*
 * Feeds small INI texts to TCapabilityDescription through a subclass that loads and reads them on
 * construction, and checks the limits that result. The cases cover the defaults of an empty text,
 * the message of each refused description, values that are clamped or dropped, and the fall back
 * from a numbered section to its default section. Numbers in the text count channels and trigger
 * inputs from 1, while the limits index them from 0.
 */
#include "instruments/capability_description.h"
#include "instruments/tests/test_frequencies.h"

#include "core/objects/exception.h"

#include <gtest/gtest.h>

namespace {

// Stands in for the valid instrument: loads and reads a description, noting the indices read.
class TDescribedInstrument : public TCapabilityDescription {
 public:
  // The two calls stand in the constructor body, where the members are already constructed and
  // virtual calls reach the overrides below. Called from a base class constructor they would miss
  // them.
  explicit TDescribedInstrument(const QString& text, QString adjustedChannelCount = {})
      : FAdjustedChannelCount(std::move(adjustedChannelCount)) {
    LoadDescription(text);
    ReadLimits();
  }
  // The arguments of ReadCapabilities in call order. There is one index more than channels and
  // trigger inputs together: two channels without inputs give 0, 1, 2.
  QList<int32_t> indicesRead;

 protected:
  // Writes the count into the loaded INI, as a derived instrument may do to correct its
  // description; an empty text leaves the INI alone.
  void AdjustCapabilities(TMemIniFile& ini) override {
    if (!FAdjustedChannelCount.isEmpty()) ini.WriteString("Scope", "ChannelCount", FAdjustedChannelCount);
  }
  // Notes the index and passes the call on, since without the base call no limits would be read.
  void ReadCapabilities(int32_t index) override {
    indicesRead << index;
    TCapabilityDescription::ReadCapabilities(index);
  }

 private:
  QString FAdjustedChannelCount;
};

// Gives the message of the exception that loading raises, or a null string when the text is
// accepted. A null string equals an empty one, so rows with an empty message are those that must
// pass.
QString ErrorOf(const char* text) {
  try {
    TDescribedInstrument hw{QString::fromLatin1(text)};
  } catch (const Exception& e) {
    return e.Message();
  }
  return {};
}

TEST(CapabilityDescription, AnEmptyDescriptionGivesTheCustomDefaults) {
  const TDescribedInstrument hw{QString()};
  const TScopeLimits& l = hw.Limits();
  EXPECT_EQ(hw.ScopeType(), stNone);
  EXPECT_EQ(hw.DescriptionName(), "Custom");
  EXPECT_EQ(hw.DescriptionNameShort(), "CSTM");
  EXPECT_EQ(hw.ChannelCount(), 2);
  EXPECT_EQ(hw.TriggerInputCount(), 0);
  EXPECT_EQ(hw.StartMeasuringMode(), mmBlock);
  // Bit 0 is STREAM and bit 1 BLOCK, so 3 is both.
  EXPECT_EQ(l.MeasuringModes, 3);
  EXPECT_EQ(l.byarResolutions, (QList<uint8_t>{8, 12, 14, 16}));
  // An index into the resolutions and not a bit count: entry 1 is 12 bits.
  EXPECT_EQ(l.byResolutionIndexDefault, 1);
  // kHz is one hertz in the unit of the limits, not a kilohertz: further down the text 1G reads as
  // 1000000000 * kHz.
  EXPECT_EQ(l.narSampleFrequencyMax[mmBlock], QList<int64_t>{100000000 * kHz});
  EXPECT_EQ(l.narSampleFrequencyMax[mmStream], QList<int64_t>{10000 * kHz});
  EXPECT_EQ(l.nDataSizeMax[mmBlock], 131072);
  EXPECT_EQ(l.nDataSizeMax[mmStream], 131072);
  EXPECT_EQ(l.nSampleClockDividerMax, 1024 * 1024 * 1024);
  // One shift for each of the four default resolutions.
  EXPECT_EQ(l.byarSampleFrequencyScalerShifts, QList<uint8_t>(4, 0));
  // Bits 0 and 1 are the two channels; streams have no trigger source by default.
  EXPECT_EQ(l.narTriggerSources[mmBlock], 3);
  EXPECT_EQ(l.narTriggerSources[mmStream], 0);
  // -1 says that there is no such trigger input.
  EXPECT_EQ(l.nTriggerInputIndexExt1, -1);
  EXPECT_TRUE(l.bAndTriggeringPossible);
  ASSERT_EQ(hw.ChannelLimits().size(), 2);
  const TChannelLimits& ch = hw.ChannelLimits()[0];
  EXPECT_EQ(ch.dwCouplings, 3u);
  EXPECT_EQ(ch.narAllRanges[cuV].size(), 9);
  // Ranges are held with 32 fraction bits, so this is 80.
  EXPECT_EQ(ch.narAllRanges[cuV].last(), int64_t(80) << 32);
  EXPECT_EQ(ch.narTriggerKinds[mmBlock], 0xF);
  EXPECT_EQ(ch.narTriggerKinds[mmStream], 0);
  EXPECT_EQ(hw.indicesRead, (QList<int32_t>{0, 1, 2}));
}

TEST(CapabilityDescription, EachFailedCheckGivesItsMessage) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Lists are measured against the resolutions, four by default: two scaler shifts or two stream
  // data sizes are refused, while a single block frequency passes. 0.01n is above zero as text but
  // too small to be stored as a positive frequency. With 200 channels, 55 inputs pass and 56 do
  // not: the indices run from 0 to channels plus inputs, and 255 is the last that fits 8 bits.
  const Case cases[] = {
      {"[Scope]\nMeasureModes=", "ValidHW: INI is incorrect. Scope must support at least one MeasuringMode."},
      {"[Scope]\nResolutions=8;12\nResolutionModes=FIXED;AUTOALL",
       "ValidHW: INIResolutions and INIEnhancedResolutions must have equal size."},
      {"[Scope]\nSampleFrequencyMaxStream=", "ValidHW: INI List of samplefrequencies is incorrect."},
      {"[Scope]\nSampleFrequencyScalerShifts=0;4",
       "ValidHW: sINISampleFrequencyScalerShifts must contain ResolutionCount integers."},
      {"[Scope]\nMainSampleClockFrequency=0.01n", "ValidHW: nMainSampleClockFrequency should be positive."},
      {"[Scope]\nSampleClockDividerMax=0", "ValidHW: SampleClockDividerMin/Max values are invalid."},
      {"[Scope]\nSampleClockDividerMin=8\nSampleClockDividerMax=4",
       "ValidHW: SampleClockDividerMin/Max values are invalid."},
      {"[Scope]\nDataSizeMaxBlock=", "ValidHW: INI List of record lengths is incorrect."},
      {"[Scope]\nDualRateStream=1;2", "ValidHW: INI sINIDualRate and sINIResolutions lengths do not correspond."},
      {"[Scope]\nSampleFrequencyMaxBlock=200M;100M",
       "ValidHW: INI sINISampleFrequencyMax and sINIResolutions lengths do not correspond."},
      {"[Scope]\nDataSizeMaxStream=1k;2k",
       "ValidHW: INI sINIDataSizeMax and sINIResolutions lengths do not correspond."},
      // Counts that would size tables wrongly or not fit the 8-bit index of the selector.
      {"[Scope]\nChannelCount=-1",
       "ValidHW: INI ChannelCount, TriggerInputCount or TriggerOutputCount is out of range."},
      {"[Scope]\nTriggerInputCount=-2",
       "ValidHW: INI ChannelCount, TriggerInputCount or TriggerOutputCount is out of range."},
      {"[Scope]\nTriggerOutputCount=-1",
       "ValidHW: INI ChannelCount, TriggerInputCount or TriggerOutputCount is out of range."},
      {"[Scope]\nTriggerOutputCount=2000000000",
       "ValidHW: INI ChannelCount, TriggerInputCount or TriggerOutputCount is out of range."},
      {"[Scope]\nChannelCount=200\nTriggerInputCount=56",
       "ValidHW: INI ChannelCount, TriggerInputCount or TriggerOutputCount is out of range."},
      // What passes.
      {"[Scope]\nResolutions=8;12\nResolutionModes=FIXED", ""},
      {"[Scope]\nSampleFrequencyMaxBlock=200M", ""},
      {"[Scope]\nChannelCount=200\nTriggerInputCount=55", ""},
  };
  // The whole message is compared, so a text refused by a different check than the intended one
  // fails too.
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.text), QString::fromLatin1(c.message)) << c.text;
}

TEST(CapabilityDescription, IntegerListsRefuseNonIntegers) {
  try {
    // 1k is a valid integer with its suffix; 2.5 is not, and the error names that item alone
    // instead of the whole list.
    TDescribedInstrument hw{QStringLiteral("[Scope]\nDataSizeMaxBlock=1k;2.5")};
    FAIL() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message().toStdString(), "'2.5' is not a valid integer value");
  }
}

TEST(CapabilityDescription, ModesResolutionsAndFrequenciesAreReadAndClamped) {
  const TDescribedInstrument hw{QStringLiteral(
      "[Scope]\nMeasureModes=STREAM\nResolutions=8;0;50\nResolution=50\nSampleFrequencyMaxStream=1G;200G\n"
      "ClockSources=INTERNAL;EXTERNAL\nClockSourceFrequenciesEXTERNAL=10M;16.369M\n"
      "SampleFrequencyExceptions=50M/2,50M;;100M\nTriggerSourcesStream=CH1;EXT\n")};
  const TScopeLimits& l = hw.Limits();
  // Without BLOCK among the modes the instrument cannot start in the usual block mode.
  EXPECT_EQ(hw.StartMeasuringMode(), mmStream);
  EXPECT_EQ(l.MeasuringModes, 1);
  // The 0 is dropped and the 50 cut to 40, so three entries leave two.
  EXPECT_EQ(l.byarResolutions, (QList<uint8_t>{8, 40}));
  EXPECT_EQ(l.byResolutionIndexDefault, 0);  // 50 is no entry: the clamped 40 is not it
  // 200G is limited: the constant is 100000000000 times 2^24.
  EXPECT_EQ(l.narSampleFrequencyMax[mmStream], (QList<int64_t>{1000000000 * kHz, 0x174876E800000000}));
  // A mode that the instrument does not have gets no frequencies.
  EXPECT_TRUE(l.narSampleFrequencyMax[mmBlock].isEmpty());
  EXPECT_EQ(l.darClockSourceFrequencies[csExternal], (QList<double>{10e6, 16.369e6}));
  // EXTERNAL is bit 0 and INTERNAL bit 1.
  EXPECT_EQ(l.nClockSources, 3);
  ASSERT_EQ(l.narSampleFrequencyExceptions.size(), 3);
  // Semicolons separate the groups, commas the frequencies within one, and a slash divides: 50M/2
  // is 25 MHz. The empty second group is kept, so that the third keeps its position.
  EXPECT_EQ(l.narSampleFrequencyExceptions[0], (QList<int64_t>{25000000 * kHz, 50000000 * kHz}));
  EXPECT_TRUE(l.narSampleFrequencyExceptions[1].isEmpty());
  // CH1 is bit 0 and EXT bit 63. The shift is done unsigned because bit 63 is the sign bit of
  // int64_t.
  EXPECT_EQ(l.narTriggerSources[mmStream], int64_t(uint64_t(1) << 63 | 1));
  // The default description has no stream trigger kinds; here, with stream trigger sources given,
  // the channel has the four default ones.
  EXPECT_EQ(hw.ChannelLimits()[0].narTriggerKinds[mmStream], 0xF);
}

TEST(CapabilityDescription, ChannelNumbersOfNoChannelAreDropped) {
  const TDescribedInstrument hw{
      QStringLiteral("[Scope]\nChannelCount=3\nResolutions=8;12\nDualRateBlock=1,0,4;3\nSharedHW=2,3;0,9\n")};
  const TScopeLimits& l = hw.Limits();
  // With three channels, "1,0,4" keeps only channel 1, as index 0, because 0 and 4 name no
  // channel; "3" becomes index 2.
  EXPECT_EQ(l.byarDualRateChannels[mmBlock], (QList<QList<uint8_t>>{{0}, {2}}));
  // Empty lists are checked as empty: comparing one without storage passes a null pointer to memcmp.
  ASSERT_EQ(l.byarDualRateChannels[mmStream].size(), 1);
  EXPECT_TRUE(l.byarDualRateChannels[mmStream][0].isEmpty());
  // The second group loses both of its numbers but stays in the list as an empty group.
  ASSERT_EQ(l.byarSharedHardware.size(), 2);
  EXPECT_EQ(l.byarSharedHardware[0], (QList<uint8_t>{1, 2}));
  EXPECT_TRUE(l.byarSharedHardware[1].isEmpty());
}

TEST(CapabilityDescription, ChannelKeysFallBackToTheDefaultSection) {
  const TDescribedInstrument hw{
      QStringLiteral("[Scope]\nChannelCount=3\n[ChDefault]\nCouplings=DCV;ACV;Ohm\nHasEarthlock=1\n"
                     "[Ch1]\nCouplings=\nTriggerKindsBlock=\n[Ch2]\nCouplings=ACV\nHasEarthlock=0\nTriggerKindsBlock=\n"
                     "[Ch3]\nTriggerKindsBlock=RISING\n")};
  const QList<TChannelLimits>& ch = hw.ChannelLimits();
  // The empty Couplings of [Ch1] counts as missing, so the three of [ChDefault] apply: DCV 0x1,
  // ACV 0x2 and Ohm 0x10.
  EXPECT_EQ(ch[0].dwCouplings, 0x13u);
  EXPECT_TRUE(ch[0].bHasEarthlock);
  EXPECT_EQ(ch[1].dwCouplings, 0x2u);
  // A 0 in the channel's own section is a value and wins over the 1 of the default section.
  EXPECT_FALSE(ch[1].bHasEarthlock);
  // An empty key in a channel section falls back to the default kinds.
  EXPECT_EQ(ch[0].narTriggerKinds[mmBlock], 0xF);
  EXPECT_EQ(ch[2].narTriggerKinds[mmBlock], 0x1);
  // Each of the three channels has at least one trigger kind left, so each is a trigger source.
  EXPECT_EQ(hw.Limits().narTriggerSources[mmBlock], 7);
  // The threshold is held with 52 fraction bits; the conversion cuts off what is left of 0.2
  // beyond them.
  EXPECT_EQ(ch[0].nEarthlockThresholdMax, int64_t(0.2 * double(int64_t(1) << 52)));

  // Empty kinds in the default section take every channel out of the trigger sources.
  const TDescribedInstrument none{QStringLiteral("[ChDefault]\nTriggerKindsBlock=\n")};
  EXPECT_EQ(none.Limits().narTriggerSources[mmBlock], 0);
}

// The list of conditions is positional over all trigger kinds, not over those the channel has.
// Conditions at the position of a kind the channel lacks are dropped, as LONGER is for FALLING at
// position 1.
TEST(CapabilityDescription, ConditionsBelongToTheKindAtTheirPosition) {
  const TDescribedInstrument hw{QStringLiteral(
      "[Scope]\nChannelCount=1\n[ChDefault]\nTriggerKindsBlock=RISING;INWINDOW;EDGE\n"
      "TriggerConditionsBlock=SHORTER;LONGER;NONE,LONGER;NONE,LONGER;INSIDE,OUTSIDE;;;;;;;;;;;OUTSIDE\n")};
  const auto& conditions = hw.ChannelLimits()[0].nararTriggerConditions[mmBlock];
  EXPECT_EQ(conditions[0], 0x2);  // RISING
  EXPECT_EQ(conditions[1], 0);    // FALLING is no kind of this channel
  EXPECT_EQ(conditions[2], 0x5);  // INWINDOW
  EXPECT_EQ(conditions[3], 0);
  // INSIDE is 0x8 and OUTSIDE 0x10.
  EXPECT_EQ(conditions[4], 0x18);  // EDGE
  EXPECT_EQ(hw.ChannelLimits()[0].nararTriggerConditions[mmStream][0], 0);
}

TEST(CapabilityDescription, TriggerInputsAndOutputsAreReadPerIndex) {
  const TDescribedInstrument hw{
      QStringLiteral("[Scope]\nChannelCount=1\nTriggerInputCount=3\nTriggerOutputCount=2\n"
                     "[TriggerInputDefault]\nTriggerKindsBlock=RISING\n[TriggerInput1]\nID=$200000\nAvailableStream=1\n"
                     "[TriggerInput2]\nID=$1300100\nTriggerKindsBlock=FALLING\n[TriggerInput3]\nID=$300100\n"
                     "[TriggerOutputDefault]\nTriggerEvents=OSCILLOSCOPE_RUNNING\n[TriggerOutput2]\nID=7\n"
                     "TriggerEvents=GENERATOR_STOP;generator_start\n")};
  // One channel and three inputs give the indices 0 to 4; the two outputs add none.
  EXPECT_EQ(hw.indicesRead, (QList<int32_t>{0, 1, 2, 3, 4}));
  const QList<TTriggerInputLimits>& in = hw.TriggerInputLimits();
  EXPECT_EQ(in[0].dwID, 0x200000u);
  EXPECT_TRUE(in[0].barAvailable[mmStream]);
  // No section has AvailableBlock: block mode is available unless denied, stream mode only where
  // it is granted, as the next check shows.
  EXPECT_TRUE(in[0].barAvailable[mmBlock]);
  EXPECT_FALSE(in[1].barAvailable[mmStream]);
  EXPECT_EQ(in[0].narTriggerKinds[mmBlock], 1);
  EXPECT_EQ(in[1].narTriggerKinds[mmBlock], 2);
  // Counts the trigger inputs from 0 without the channel before them, so 1 is [TriggerInput2].
  EXPECT_EQ(hw.Limits().nTriggerInputIndexExt1, 1);
  const QList<TTriggerOutputLimits>& out = hw.TriggerOutputLimits();
  ASSERT_EQ(out.size(), 2);
  // There is no [TriggerOutput1], so the event comes from the default section.
  EXPECT_EQ(out[0].toeTriggerEvents, 0x8);
  EXPECT_EQ(out[1].dwID, 7u);
  // The events are a set: neither their order nor the lower case of generator_start matters.
  EXPECT_EQ(out[1].toeTriggerEvents, 0x3);
}

TEST(CapabilityDescription, AdjustCapabilitiesRunsBeforeTheCountsAreRead) {
  const TDescribedInstrument hw{QStringLiteral("[Scope]\nChannelCount=1"), QStringLiteral("3")};
  // The text says 1 and the adjustment writes 3. Had the count been read first, the instrument
  // would still have one channel.
  EXPECT_EQ(hw.ChannelCount(), 3);
  EXPECT_EQ(hw.ChannelLimits().size(), 3);
}

}  // namespace
