// SPDX-License-Identifier: GPL-3.0-or-later
// The valid instrument built from a description: construction in two phases, the fresh table,
// reads and writes of instrument, channel and trigger settings with their corrections.
#include "instruments/tests/test_frequencies.h"
#include "instruments/tests/test_valid_hw.h"

#include "instruments/control_settings.h"
#include "objectmodel/values/math_errors.h"
#include "signals/settings/setting_encodings.h"

#include <gtest/gtest.h>

namespace ss = scope_setting;
namespace ts = trigger_setting;

namespace {

// Ranges are stored as fixed-point numbers with 32 fraction bits, so 80 * kVolt is 80 V, and a
// range in amperes uses the same scale. Trigger levels are fractions with 52 fraction bits: 0 is
// the bottom of the range, kOne the top and kOne / 2 the middle.
constexpr int64_t kVolt = int64_t(1) << 32;
constexpr int64_t kOne = int64_t(1) << 52;

using ValidHW = ValidHWTest;

TEST_F(ValidHW, ConstructionReachesTheDriversCapabilityOperations) {
  auto hw = Build("[Scope]\nChannelCount=3\nTriggerInputCount=1\n[TriggerInput1]\nID=$300100\n");
  EXPECT_EQ(hw->adjusted, 1);
  // The order of the reads counts as well as their number, because the whole vector is compared.
  EXPECT_EQ(hw->readIndices, (std::vector<int32_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(hw->GetChannelCount(), 3u);
  ASSERT_TRUE(hw->TriggerInputs());
  EXPECT_EQ(hw->TriggerInputs()->GetCount(), 1);
  EXPECT_EQ(hw->TriggerInputs()->GetInputObject(0)->GetID(), 0x300100u);
  EXPECT_EQ(hw->GetName(0, nfNoNumber), "Custom");
  EXPECT_EQ(hw->GetNameShort(), "CSTM");
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(hw->ValidChannel(i)->GetChannelNr(), i);
  EXPECT_TRUE(QueryAs<IControl>(hw->OwnUnknown()));
}

TEST_F(ValidHW, AFailingDescriptionFailsTheConstruction) {
  // The measure mode list is present but empty. The exception has to leave NewObject itself, so a
  // caller is not handed a half-built instrument.
  EXPECT_THROW(NewObject<TTestValidHW>("[Scope]\nMeasureModes=\n"), Exception);
}

TEST_F(ValidHW, AFreshInstrumentHasItsMasksChangeSetsAndTheNotSentMarker) {
  auto hw = Build("[Scope]\nChannelCount=2\n");
  TSettingsTable& t = hw->Table();
  // Two resolutions or more but only fixed: Resolution stays writable; ResolutionMode not.
  EXPECT_EQ(hw->Value(htHW, sgNext, ss::SupportsGet, -1), 0x3DFF02F);  // no clock frequency lists
  // Index -1 addresses the instrument, indices from 0 a channel. These masks hold one bit per
  // setting number, so a description that offers more choices changes the expected constants.
  EXPECT_EQ(hw->Value(htHW, sgNext, ss::SupportsSet, -1), 0x3029038);  // one clock source and output
  EXPECT_EQ(hw->Value(htHW, sgCur, ss::SupportsSet, -1), 0x18);
  EXPECT_EQ(hw->Value(htHW, sgNext, ss::SupportsSet, 0), 0x9C0);  // no Earthlock, no bandwidths
  for (int32_t index = -1; index < 2; ++index) {
    for (THWTR kind : {htHW, htTR}) {
      for (TSettingIndex s = 0; s < 64; ++s) EXPECT_EQ(hw->Value(kind, sgDevice, s, index), 123);
      // Settings 0 and 1 are themselves masks. The change set must cover their union plus a few
      // fixed bits: 12, 15 and 17 for instrument settings, 3, 4 and 14 for trigger settings.
      // Nothing may be marked as changed yet.
      const TSettingMask expected = TSettingMask(hw->Value(kind, sgNext, 0, index)) |
                                    TSettingMask(hw->Value(kind, sgNext, 1, index)) | (kind == htHW ? 0x29000 : 0x4018);
      EXPECT_EQ(t.ChangeSet(index, kind, sgNext), expected);
      EXPECT_EQ(t.Changed(index, kind, sgNext), 0u);
    }
  }
  // The defaults of the next settings: 100 MHz, 5000 samples, the largest range.
  EXPECT_EQ(hw->NextSettings()->GetSampleFrequency(), 1e8);
  EXPECT_EQ(hw->NextSettings()->GetDataSize(), 5000);
  EXPECT_EQ(hw->Value(htHW, sgNext, ss::Range, 0), 80 * kVolt);
  EXPECT_EQ(hw->Value(htHW, sgNext, ss::Resolution, -1), 12);
  EXPECT_EQ(hw->ControlSettingsObject()->GetInterval(), 33u);
}

TEST_F(ValidHW, RangeReadWithMinusOneGivesItsPositionInTheList) {
  auto hw = Build("[Scope]\nChannelCount=1\n[ChDefault]\nRangesV=2;4;8\n");
  // StoreValue puts 3 V in the table as it is, though the list has no such range; PutNextValue
  // below would correct it. The answer expected for -1 equals the number of list entries not above
  // the stored range: 3 V gives 1 (just 2 V), 4 V gives 2 (2 V and 4 V).
  hw->Table().StoreValue(htHW, sgNext, ss::Range, 0, 3 * kVolt);
  int64_t value = -1;
  EXPECT_EQ(hw->GetHWValue(sgNext, ss::Range, 0, value), S_OK);
  EXPECT_EQ(value, 1);
  hw->Table().StoreValue(htHW, sgNext, ss::Range, 0, 4 * kVolt);
  value = -1;
  hw->GetHWValue(sgNext, ss::Range, 0, value);
  EXPECT_EQ(value, 2);
  // Writing 3 V moves up to 4 V.
  EXPECT_EQ(hw->PutNextValue(ss::Range, 0, 3 * kVolt), 1);
  EXPECT_EQ(hw->Value(htHW, sgNext, ss::Range, 0), 4 * kVolt);
  // List entries outside the list answer 0 and E_NOTIMPL.
  value = 7;
  EXPECT_EQ(hw->GetHWValue(sgNext, ss::Ranges, 0, value), E_NOTIMPL);
  EXPECT_EQ(value, 0);
}

TEST_F(ValidHW, SampleFrequencyListHoldsTheSelectableFrequencies) {
  auto hw = Build("[Scope]\nChannelCount=1\n");
  // The items asked for the list when the events were connected.
  EXPECT_TRUE(hw->SampleFrequenciesValid());
  // The argument goes in as a zero-based list position and comes back as the frequency there:
  // position 3 holds 10 MHz, while the list starts at 100 MHz. The constant kHz stands for one
  // hertz in units of 2^-24 Hz, not for a kilohertz.
  int64_t value = 3;
  EXPECT_EQ(hw->GetNextValue(ss::SampleFrequencies, -1, value), S_OK);
  EXPECT_TRUE(hw->SampleFrequenciesValid());
  EXPECT_EQ(value, 10000000 * kHz);
  EXPECT_EQ(hw->SampleFrequencies().first(), 100000000 * kHz);
}

TEST_F(ValidHW, RefusedValuesChangeNothingAndNotifyNothing) {
  auto hw = Build("[Scope]\nChannelCount=1\n");
  int32_t notices = 0;
  const TNotifySettingMask handler{&notices, [](void* n, IInterface*, uint64_t) { ++*static_cast<int32_t*>(n); }};
  hw->NextSettings()->AddChangeHandler(handler);
  // Mode 1 is stream and 2 is block, so 3 asks for both at once and is invalid. E_INVALIDARG marks
  // a malformed value or index, E_NOTIMPL a well-formed request that this instrument does not
  // offer.
  EXPECT_EQ(hw->PutNextValue(ss::Mode, -1, 3), E_INVALIDARG);
  EXPECT_EQ(hw->PutNextValue(ss::SampleFrequency, -1, -1), E_INVALIDARG);
  EXPECT_EQ(hw->PutNextValue(ss::ClockSource, -1, 1), E_NOTIMPL);  // only internal
  EXPECT_EQ(hw->PutNextValue(ss::Ranges, 0, 0), E_NOTIMPL);
  EXPECT_EQ(hw->PutNextValue(ss::Mode, 5, 1), E_INVALIDARG);
  EXPECT_EQ(notices, 0);
  EXPECT_EQ(hw->Value(htHW, sgNext, ss::Mode, -1), 2);
  // The handler points at a local counter that is destroyed before hw, so it must be removed while
  // the counter still exists.
  hw->NextSettings()->RemoveChangeHandler(handler);
}

TEST_F(ValidHW, SampleFrequencyMovesOntoTheClockAndTheTimeFollows) {
  auto hw = Build("[Scope]\nChannelCount=1\n");
  // The clock of 100 MHz is divided by whole numbers. 100 / 30 is about 3.3, so the divider
  // becomes 3 and the frequency 33.33 MHz. The result 1 reports a value accepted with a
  // correction, while S_LIMITED below reports one cut off at the maximum.
  EXPECT_EQ(hw->PutNextValue(ss::SampleFrequency, -1, 30000000 * kHz), 1);
  EXPECT_EQ(hw->Value(htHW, sgNext, ss::SampleFrequency, -1), RoundToInt64(100e6 / 3 * 16777216.0));
  EXPECT_EQ(hw->Value(htHW, sgNext, ss::SampleFrequency, 0), hw->Value(htHW, sgNext, ss::SampleFrequency, -1));
  EXPECT_EQ(hw->Value(htHW, sgNext, ss::FixedBaseSettings, -1), 3);
  // The record length stays at 5000 samples, so the time gives way: 5000 / 33.33 MHz is 150
  // microseconds. FixedBaseSettings is 3 after a write of the frequency and 0 after a write of the
  // time, as the next test shows.
  EXPECT_NEAR(hw->NextSettings()->GetMeasurementTime(), 5000 / (100e6 / 3), 1e-9);
  EXPECT_EQ(hw->PutNextValue(ss::SampleFrequency, -1, 0), 1);  // 1 Hz x 2^-24, then the clock
  EXPECT_EQ(hw->PutNextValue(ss::SampleFrequency, -1, 200000000 * kHz), S_LIMITED);
}

TEST_F(ValidHW, WritingTheMeasurementTimeFitsFrequencyAndLength) {
  auto hw = Build("[Scope]\nChannelCount=1\n");
  // At 100 MHz, 10 ms would need 1,000,000 samples, which is over the cap of 100,000. The
  // frequency therefore drops to 100,000 / 0.01 s = 10 MHz.
  hw->NextSettings()->SetMeasurementTime(0.01);
  EXPECT_EQ(hw->Value(htHW, sgNext, ss::FixedBaseSettings, -1), 0);
  EXPECT_EQ(hw->NextSettings()->GetDataSize(), 100000);  // the time-based cap
  EXPECT_NEAR(hw->NextSettings()->GetSampleFrequency(), 1e7, 1);
}

TEST_F(ValidHW, WritingResolutionSelectsFixedResolutionMode) {
  auto hw = Build("[Scope]\nChannelCount=1\nResolutionModes=FIXED;AUTONATIVE\nResolution=8\n");
  EXPECT_EQ(hw->Value(htHW, sgNext, ss::ResolutionMode, -1), 2);
  // The instrument starts in the automatic mode (2) although the description names a resolution.
  // Writing 13 bits picks the next higher one, 14, and also switches the mode to fixed (1), since
  // an automatic mode could replace the chosen value.
  EXPECT_EQ(hw->PutNextValue(ss::Resolution, -1, 13), 1);  // up to 14
  EXPECT_EQ(hw->Value(htHW, sgNext, ss::Resolution, -1), 14);
  EXPECT_EQ(hw->Value(htHW, sgNext, ss::ResolutionMode, -1), 1);
}

TEST_F(ValidHW, ChangingCouplingFromDCVToDCAGivesTheAmpereRanges) {
  auto hw = Build("[Scope]\nChannelCount=1\n[ChDefault]\nCouplings=DCV;ACV;DCA\n");
  EXPECT_EQ(hw->Value(htHW, sgNext, ss::RangeCount, 0), 9);
  // Couplings are single bits, and 4 is DCA. The range list changes with the unit, so the count
  // and the selected range must follow in the same write, and the channel's own settings object
  // must show the new count too.
  EXPECT_EQ(hw->PutNextValue(ss::Coupling, 0, 4), S_OK);
  EXPECT_EQ(hw->Value(htHW, sgNext, ss::RangeCount, 0), 5);
  EXPECT_EQ(hw->Value(htHW, sgNext, ss::Range, 0), RoundToInt64(0.4 * 4294967296.0));
  EXPECT_EQ(hw->ValidChannel(0)->NextSettings()->GetRangeCount(), 5);
  EXPECT_EQ(hw->PutNextValue(ss::Coupling, 0, 16), E_NOTIMPL);  // not offered
  // 17 is 16 + 1, two couplings at once, and so malformed. 16 alone is one coupling that the
  // description does not list.
  EXPECT_EQ(hw->PutNextValue(ss::Coupling, 0, 17), E_INVALIDARG);
}

TEST_F(ValidHW, ClearingUsedLeavesBothSourcesSettingItJoinsOR) {
  auto hw = Build("[Scope]\nChannelCount=2\n");
  // The source masks hold one bit per channel: OR = 3 means channels 0 and 1, AND = 2 means
  // channel 1. Clearing Used on channel 1 takes bit 1 out of both, leaving 1 and 0. Setting it
  // again restores the OR bit alone, so membership of AND is lost in the round trip.
  EXPECT_EQ(hw->SetTRNextIndex(ts::SourceOR, -1, 3), S_OK);
  EXPECT_EQ(hw->SetTRNextIndex(ts::SourceAND, -1, 2), S_OK);
  EXPECT_EQ(hw->Value(htTR, sgNext, ts::Used, 1), 1);
  EXPECT_EQ(hw->SetTRNextIndex(ts::Used, 1, 0), S_OK);
  EXPECT_EQ(hw->Value(htTR, sgNext, ts::SourceOR, -1), 1);
  EXPECT_EQ(hw->Value(htTR, sgNext, ts::SourceAND, -1), 0);
  EXPECT_EQ(hw->SetTRNextIndex(ts::Used, 1, 1), S_OK);
  EXPECT_EQ(hw->Value(htTR, sgNext, ts::SourceOR, -1), 3);
  EXPECT_EQ(hw->Value(htTR, sgNext, ts::SourceAND, -1), 0);
}

TEST_F(ValidHW, WindowLevelsDragEachOther) {
  auto hw = Build("[Scope]\nChannelCount=1\n");
  EXPECT_EQ(hw->SetTRNextIndex(ts::Kind, 0, 4), S_OK);  // in window
  EXPECT_EQ(hw->SetTRNextIndex(ts::Level, 0, kOne / 2), S_OK);
  EXPECT_EQ(hw->SetTRNextIndex(ts::Level2, 0, kOne / 4), S_OK);
  // Level is the upper bound and Level2 the lower. Writing 1/8 to Level would put it below Level2
  // at 1/4, so Level2 is pulled down to 1/8; the write of Level2 below pushes Level up in the same
  // way. The bound just written wins.
  EXPECT_EQ(hw->SetTRNextIndex(ts::Level, 0, kOne / 8), S_OK);
  EXPECT_EQ(hw->Value(htTR, sgNext, ts::Level2, 0), kOne / 8);
  EXPECT_EQ(hw->SetTRNextIndex(ts::Level2, 0, kOne / 2), S_OK);
  EXPECT_EQ(hw->Value(htTR, sgNext, ts::Level, 0), kOne / 2);
  EXPECT_EQ(hw->SetTRNextIndex(ts::Level, 0, kOne * 2), S_LIMITED);
  EXPECT_EQ(hw->SetTRNextIndex(ts::Kind, 0, 16), E_INVALIDARG);  // edge is not offered
}

TEST_F(ValidHW, BlockToStreamToBlockRestoresTheFirstBlockPeriod) {
  auto hw = Build("[Scope]\nChannelCount=1\n");
  // 20,000 samples at 1 MHz last 20 ms. These values differ from the defaults, so their return at
  // the end proves that they were remembered and not just reset.
  ASSERT_EQ(hw->PutNextValue(ss::SampleFrequency, -1, 1000000 * kHz), S_OK);
  ASSERT_EQ(hw->PutNextValue(ss::DataSize, -1, 20000), S_OK);
  const int64_t time = hw->Value(htHW, sgNext, ss::MeasurementTime, -1);
  ASSERT_EQ(hw->PutNextValue(ss::Mode, -1, 1), S_OK);
  EXPECT_EQ(hw->Mode(), mmStream);
  // The stream values prepared at initialisation: 10 kHz, half a second.
  EXPECT_EQ(hw->Value(htHW, sgNext, ss::SampleFrequency, -1), 10000 * kHz);
  EXPECT_EQ(hw->Value(htHW, sgNext, ss::DataSize, -1), 5000);
  EXPECT_EQ(hw->Value(htTR, sgNext, ts::PreSamples, -1), 0);
  EXPECT_FALSE(hw->Value(htHW, sgNext, ss::SupportsSet, -1) & SettingBit(ss::MeasurementTime));
  // Changing the stream frequency must not leak into the block settings that are brought back by
  // the next mode change.
  ASSERT_EQ(hw->PutNextValue(ss::SampleFrequency, -1, 1000 * kHz), S_OK);
  ASSERT_EQ(hw->PutNextValue(ss::Mode, -1, 2), S_OK);
  EXPECT_EQ(hw->Mode(), mmBlock);
  EXPECT_EQ(hw->Value(htHW, sgNext, ss::SampleFrequency, -1), 1000000 * kHz);
  EXPECT_EQ(hw->Value(htHW, sgNext, ss::DataSize, -1), 20000);
  EXPECT_EQ(hw->Value(htHW, sgNext, ss::MeasurementTime, -1), time);
  EXPECT_EQ(hw->Value(htHW, sgNext, ss::FixedBaseSettings, -1), 3);
  EXPECT_TRUE(hw->Value(htHW, sgNext, ss::SupportsSet, -1) & SettingBit(ss::MeasurementTime));
  EXPECT_TRUE(hw->ModeSettingsStackStream().isEmpty());
  EXPECT_FALSE(hw->ModeSettingsStackBlock().isEmpty());
}

TEST_F(ValidHW, AShortStreamRecordLastsAtLeastAFortiethOfASecond) {
  auto hw = Build("[Scope]\nChannelCount=1\n");
  ASSERT_EQ(hw->PutNextValue(ss::Mode, -1, 1), S_OK);
  ASSERT_EQ(hw->PutNextValue(ss::SampleFrequency, -1, 1000 * kHz), S_OK);
  // At 1 kHz, 10 samples last 10 ms. The minimum of 1/40 s is 25 ms, hence 25 samples. The result
  // is S_OK in spite of the correction, so a caller has to read the length back to notice it.
  EXPECT_EQ(hw->PutNextValue(ss::DataSize, -1, 10), S_OK);
  EXPECT_EQ(hw->Value(htHW, sgNext, ss::DataSize, -1), 25);
}

TEST_F(ValidHW, WhileStreamingTheWriteMaskReadsOnlyTheCounts) {
  auto hw = Build("[Scope]\nChannelCount=1\n");
  ASSERT_EQ(hw->PutNextValue(ss::Mode, -1, 1), S_OK);
  hw->RequestMeasurements(-1);
  int64_t mask = 0;
  EXPECT_EQ(hw->GetCurrentValue(ss::SupportsSet, -1, mask), S_OK);
  EXPECT_EQ(mask, 0x18);
  // Next settings are refused as well while the stream runs, though the same write is accepted in
  // stream mode before the start. SetSetting4(0) then ends the measurement.
  EXPECT_EQ(hw->PutNextValue(ss::SampleFrequency, -1, 1000 * kHz), E_NOTIMPL);
  hw->SetSetting4(0);
  EXPECT_FALSE(hw->Running());
}

TEST_F(ValidHW, InitializeOneOpensEverySettingForWriting) {
  auto hw = Build("[Scope]\nChannelCount=1\n");
  // Current settings normally refuse writes. Initialize(1) lifts that until Initialize(0).
  EXPECT_EQ(hw->PutCurrentValue(ss::DataSize, -1, 100), E_NOTIMPL);
  hw->ControlSettingsObject()->Initialize(1);
  EXPECT_EQ(hw->InitState(), 1);
  EXPECT_EQ(hw->PutCurrentValue(ss::DataSize, -1, 100), S_OK);
  EXPECT_EQ(hw->Value(htHW, sgCur, ss::DataSize, -1), 100);
  hw->ControlSettingsObject()->Initialize(0);
  EXPECT_EQ(hw->PutControlSetting(6, 2), E_INVALIDARG);
  EXPECT_EQ(hw->PutControlSetting(3, 2), E_NOTIMPL);
}

TEST_F(ValidHW, NativeSupportsOfAnUnknownKindAreEmpty) {
  auto hw = Build("[Scope]\nChannelCount=1\n");
  // Bits 8 to 15 of the options hold the kind and the bits from 16 up the index plus one. 0x10200
  // is therefore index 0 with kind 2, and 0x10000 is index 0 with kind 0.
  EXPECT_EQ(hw->GetNativeSupports(0x10200, 1), 0u);
  EXPECT_NE(hw->GetNativeSupports(0x10000, 1), 0u);
}

TEST_F(ValidHW, SpecialTimeBaseDataSizeMaxStepsDownOntoItsPowerOfTenAndTheSetting) {
  EXPECT_EQ(GetSpecialTimeBaseDataSizeMax(524288), 100000);
  // 50,000 is not kept but steps down to 40,000, whereas 100,000 is kept. The largest int64 must
  // come out at the same cap without overflowing on the way.
  EXPECT_EQ(GetSpecialTimeBaseDataSizeMax(50000), 40000);
  EXPECT_EQ(GetSpecialTimeBaseDataSizeMax(100000), 100000);
  EXPECT_EQ(GetSpecialTimeBaseDataSizeMax(INT64_MAX), 100000);
}

TEST_F(ValidHW, CloneAsksTheFactoryWithTheModelAndTheDescription) {
  QString asked;
  // The factory belongs to the class, not to one instrument, and this one captures a local by
  // reference. It must be reset before the test ends, or a later Clone would write to a destroyed
  // string. Returning null is enough, because just the description is examined.
  TCustomHW::SetCloneFactory([&asked](uint32_t, const QString& description) {
    asked = description;
    return ComPtr<IInstrument>();
  });
  auto custom = Build("[Scope]\nChannelCount=1\n");
  custom->Clone();
  EXPECT_TRUE(asked.startsWith("[Scope]")) << asked.toStdString();
  auto model = Build("KX450");
  model->Clone();
  EXPECT_TRUE(asked.startsWith("KX450[")) << asked.toStdString();
  TCustomHW::SetCloneFactory(nullptr);
}

TEST_F(ValidHW, TheTriggerOfACouplingGroupIsRememberedPerKindGroup) {
  auto hw = Build("[Scope]\nChannelCount=1\n[ChDefault]\nTriggerLevelModes=RELATIVE;ABSOLUTE\n");
  EXPECT_EQ(hw->Value(htTR, sgNext, ts::LevelMode, 0), 2);  // absolute
  ASSERT_EQ(hw->SetTRNextIndex(ts::Level, 0, kOne / 4), S_OK);
  ASSERT_EQ(hw->SetTRNextIndex(ts::Kind, 0, 4), S_OK);  // a window: its own memory
  EXPECT_EQ(hw->Value(htTR, sgNext, ts::Level, 0), kOne * 3 / 4);
  EXPECT_EQ(hw->Value(htTR, sgNext, ts::Level2, 0), kOne / 4);
  ASSERT_EQ(hw->SetTRNextIndex(ts::Kind, 0, 1), S_OK);  // back to rising: the level returns
  EXPECT_EQ(hw->Value(htTR, sgNext, ts::Level, 0), kOne / 4);
  ASSERT_EQ(hw->ChannelTriggerSettings(0).size(), 2);  // volts with edges and windows
}

TEST_F(ValidHW, AbsoluteLevelsKeepTheirValueWhenTheRangeChanges) {
  auto hw = Build("[Scope]\nChannelCount=1\n[ChDefault]\nRangesV=2;4;8\nTriggerLevelModes=ABSOLUTE\n");
  ASSERT_EQ(hw->SetTRNextIndex(ts::Level, 0, kOne * 3 / 4), S_OK);  // 4 V in the 8 V range
  ASSERT_EQ(hw->PutNextValue(ss::Range, 0, 4 * kVolt), S_OK);
  // A level fraction f lies at (2f - 1) times the range. 3/4 in the 8 V range is 0.5 * 8 = 4 V. In
  // the 4 V range the same voltage needs f = (4 / 4 + 1) / 2 = 1, so the stored fraction changes
  // to keep the voltage.
  EXPECT_EQ(hw->Value(htTR, sgNext, ts::Level, 0), kOne);  // 4 V at the top of the 4 V range
  EXPECT_EQ(hw->Value(htHW, sgNext, ss::AutoRanging, 0), 0);
}

}  // namespace
