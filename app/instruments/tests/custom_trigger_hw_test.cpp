/*
 * Checks the trigger side of an instrument: the forwarding of channel and input items, index
 * checks, defaults, start time and pre-samples, level display, saving and loading, copying between
 * channels, and a trigger that outlives its instrument. Trigger settings have tables of their own,
 * fed by ReportTrigger and read by TriggerTable, for the groups sgCur and sgNext. Index -1 is the
 * instrument, the channels follow from 0 and the external inputs come after the last channel.
 * Build keeps each instrument in a list so that TearDown can hide them all.
 */
#include "instruments/tests/test_trigger_instrument.h"

#include "core/iff/iff_stream.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "instruments/trigger_copy.h"
#include "instruments/trigger_texts.h"
#include "objectmodel/items/item_names.h"
#include "objectmodel/items/property_attributes.h"
#include "objectmodel/routines/general_routines.h"
#include "signals/settings/setting_encodings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ts = trigger_setting;
namespace ss = scope_setting;

namespace {

// Fractions are stored as integers in units of 2^-52, so 0.25 becomes 1125899906842624.
constexpr double kFraction = 4503599627370496.0;  // 2^52
const TSettingMask kInstrumentTrigger = 0x3 | SettingBit(ts::PreSamples) | SettingBit(ts::TimeOut) |
                                        SettingBit(ts::SourceOR) | SettingBit(ts::SourceAND) | SettingBit(ts::Delay);
const TSettingMask kChannelTrigger = 0x3 | SettingBit(ts::Used) | SettingBit(ts::PreSamples) | SettingBit(ts::Kind) |
                                     SettingBit(ts::Kinds) | SettingBit(ts::Level) | SettingBit(ts::Hysteresis) |
                                     SettingBit(ts::LevelMode) | SettingBit(ts::Level2);
// External inputs get this mask: they can be switched on as a source but have no level or kind.
const TSettingMask kUsedOnly = 0x3 | SettingBit(ts::Used);

class TriggerHWTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The item labels are built from this string table; the "Ch" entered here gives the "Ch1" and
    // "Ch2" in the item names below.
    EnglishStrings = std::make_unique<TKXIDWideStrings>();
    EnglishStrings->AddItem(KXID_CH, "Ch");
  }
  void TearDown() override {
    // The instruments are hidden while the string table still exists.
    for (auto& hw : built) hw->HideNotify();
    EnglishStrings.reset();
  }
  ComPtr<TTestTriggerHW> Build(int32_t channels, int32_t inputs, const QStringList& inputNames = {},
                               int32_t outputs = 0) {
    std::vector<uint32_t> ids;
    // Input IDs lie 0x100 apart, starting at the first external input.
    for (int32_t k = 0; k < inputs; ++k) ids.push_back(trigger_id::kExternal1 + uint32_t(k) * 0x100);
    built.push_back(MakeTestTriggerHW(channels, {kInstrumentTrigger, kChannelTrigger, kUsedOnly, inputs}, ids,
                                      inputNames, outputs));
    return built.back();
  }
  // The cast is unchecked and relies on the test instrument creating trigger channels only.
  static TCustomTriggerChannel* Channel(TTestTriggerHW* hw, int32_t i) {
    return static_cast<TCustomTriggerChannel*>(hw->ChannelObject(i));
  }
  static ComPtr<IKxInterfaceItem> Item(TTestTriggerHW* hw, const QString& name) {
    return FindInterfaceItem(hw->InterfaceItems(), name);
  }
  // A missing attribute gives NaN, which equals nothing, so a comparison with it fails instead of
  // passing by chance.
  static double Attribute(IKxInterfaceItem* item, const char* name) {
    QVariant value;
    return TryGetItemAttributeValue(item, QLatin1String(name), value) ? value.toDouble() : NAN;
  }
  std::vector<ComPtr<TTestTriggerHW>> built;
};

TEST_F(TriggerHWTest, ChannelTriggerItemsAreForwardedUnderTheChannelLabel) {
  auto hw = Build(2, 1, {}, 1);
  // The channels registered first, from 3500 downward: Used, Kind, LevelMode, Level,
  // Hysteresis, Level2 each.
  const ComPtr<IKxInterfaceItem> level1 = Item(hw.get(), "1048715.Ch1.Level");
  const ComPtr<IKxInterfaceItem> level2 = Item(hw.get(), "1048715.Ch2.Level");
  ASSERT_TRUE(level1 && level2);
  // Counting down from 3500, the first channel takes 3500 to 3495 with Level in fourth place at
  // 3497. The second starts at 3494, which puts its Level at 3491, and ends at 3489, so the
  // input's Used item gets 3488.
  EXPECT_EQ(level1->GetCategory(), 3497);
  EXPECT_EQ(level2->GetCategory(), 3491);
  EXPECT_TRUE(Item(hw.get(), "1048715.Ch2.Level2"));
  EXPECT_FALSE(Item(hw.get(), "1048715.Ch1.Condition"));  // not settable

  const QString input = TriggerInputIDToText(trigger_id::kExternal1, {}, true);
  const ComPtr<IKxInterfaceItem> used = Item(hw.get(), "1048715." + input + ".Used");
  ASSERT_TRUE(used);
  EXPECT_EQ(used->GetCategory(), 3488);
  EXPECT_FALSE(Item(hw.get(), "1048715." + input + ".Kind"));

  const QString output = TriggerOutputIDToText(trigger_id::kExternal1, {}, true);
  const ComPtr<IKxInterfaceItem> enabled = Item(hw.get(), "1049360." + output + ".Enabled");
  ASSERT_TRUE(enabled);
  // Output items have a numbering of their own, starting at 3000.
  EXPECT_EQ(enabled->GetCategory(), 3000);
  EXPECT_TRUE(Item(hw.get(), "1049360." + output + ".Event"));
  for (const char* name : {"PreSamples", "TimeOut", "Delay"}) EXPECT_TRUE(Item(hw.get(), name)) << name;
  EXPECT_FALSE(Item(hw.get(), "PreSamplesValid"));
}

TEST_F(TriggerHWTest, WithoutTriggerInputsNoChannelItemIsForwarded) {
  // With no inputs the channel items stay on the channel and are not repeated on the instrument.
  // The instrument then also denies ITriggerInputs, though it still has a trigger.
  auto hw = Build(2, 0);
  EXPECT_FALSE(Item(hw.get(), "1048715.Ch1.Level"));
  EXPECT_TRUE(Item(hw.get(), "PreSamples"));
  EXPECT_TRUE(FindInterfaceItem(Channel(hw.get(), 0)->InterfaceItems(), "Level"));
  EXPECT_FALSE(QueryAs<ITriggerInputs>(hw.get()));
  EXPECT_TRUE(QueryAs<IInstrumentTrigger>(hw.get()));
  EXPECT_TRUE(QueryAs<IChannelTrigger>(Channel(hw.get(), 0)));
}

TEST_F(TriggerHWTest, AnInputThatCanOnlyBeUsedShowsTheLastPartOfItsName) {
  auto hw = Build(1, 1, {"Generator 2.EXT 1"});
  const QString input = TriggerInputIDToText(trigger_id::kExternal1, {}, true);
  const ComPtr<IKxInterfaceItem> used = Item(hw.get(), "1048715." + input + ".Used");
  ASSERT_TRUE(used);
  // Only the display name takes the text after the last dot; the item is still found under the
  // name made from the input's ID.
  EXPECT_EQ(used->GetItemDisplayName(), "EXT 1");
}

TEST_F(TriggerHWTest, IndicesOutsideInstrumentChannelsAndInputsAreRefused) {
  auto hw = Build(2, 1);
  // With two channels and one input the valid indices are -1 to 2, so -2 and 3 lie just outside on
  // either side.
  for (int32_t index : {-2, 3}) {
    int64_t n = 5;
    EXPECT_EQ(hw->GetTRNextIndex(ts::Used, index, n), E_INVALIDARG) << index;
    EXPECT_EQ(n, 0);
    EXPECT_EQ(hw->SetTRCurrentIndex(ts::Used, index, 1), E_INVALIDARG) << index;
  }
  int64_t n = 5;
  // Index 2, the external input, is valid, so the base class gets past the index check and answers
  // that it implements nothing, leaving n as it was.
  EXPECT_EQ(hw->TCustomTriggerHW::GetTRNextIndex(ts::Used, 2, n), E_NOTIMPL);
  EXPECT_EQ(n, 5);
}

TEST_F(TriggerHWTest, DefaultsAreWrittenToTheCurrentTriggers) {
  auto hw = Build(1, 0);
  TInstrumentTriggerSettings* instrument = hw->Trigger()->SettingsObject(sgCur);
  EXPECT_DOUBLE_EQ(instrument->GetPreSamples(), 0.2);
  EXPECT_NEAR(instrument->GetTimeOut(), 0.1, 1e-9);
  // The mask has one bit per source; 1 means the first channel alone.
  EXPECT_EQ(instrument->GetSourceOR(), 1);
  TChannelTriggerSettings* channel = Channel(hw.get(), 0)->Trigger()->SettingsObject(sgCur);
  EXPECT_EQ(hw->TriggerTable(sgCur, 0)[ts::Kind], 1);  // rising edge
  EXPECT_DOUBLE_EQ(channel->GetLevel(), 0.5);
  EXPECT_NEAR(channel->GetHysteresis(), 0.05, 1e-12);
}

TEST_F(TriggerHWTest, TheChannelHearsItsCurrentTriggerSettingsThroughOnCurrentChangedCalled) {
  auto hw = Build(1, 0);
  TChannelTrigger* trigger = Channel(hw.get(), 0)->Trigger();
  // There is one handler, not a list. The channel's own is kept here and put back at the end,
  // because the replacement points to a local counter.
  const TNotifySettingMask channel = trigger->OnCurrentChangedCalled();
  ASSERT_TRUE(channel) << "the channel listens";
  EXPECT_EQ(channel.Data, static_cast<void*>(Channel(hw.get(), 0)));
  int calls = 0;
  const TNotifySettingMask counting{&calls, [](void* data, IInterface*, uint64_t) { ++*static_cast<int*>(data); }};
  trigger->SetOnCurrentChangedCalled(counting);
  EXPECT_EQ(trigger->OnCurrentChangedCalled(), counting);
  trigger->OnCurrentChangedCalled()(nullptr, 1);
  EXPECT_EQ(calls, 1);
  trigger->SetOnCurrentChangedCalled(channel);
  EXPECT_EQ(trigger->OnCurrentChangedCalled(), channel);
}

// 1000 samples at 1000 Hz last 1 s. With a quarter of them before the trigger, the trigger lies
// 0.75 s before the end, and that moment counts as the start.
TEST_F(TriggerHWTest, TheMeasurementStartsAtTheTrigger) {
  auto hw = Build(1, 0);
  hw->Report(sgCur, -1, ss::DataSize, 1000);
  hw->Report(sgCur, -1, ss::SampleFrequency, HertzToSetting(1000));
  hw->ReportTrigger(sgCur, -1, ts::PreSamples, int64_t(0.25 * kFraction));
  const double now = NowSeconds() / 86400;
  EXPECT_NEAR((now - hw->MeasurementStartTime()) * 86400, 0.75, 0.05);
  // Without a sample frequency there is no duration to subtract, and the start falls back to the
  // present.
  hw->Report(sgCur, -1, ss::SampleFrequency, 0);
  EXPECT_NEAR((hw->MeasurementStartTime() - now) * 86400, 0, 0.05);
}

TEST_F(TriggerHWTest, ChannelPreSamplesFollowTheCurrentFraction) {
  auto hw = Build(1, 0);
  TCustomTriggerChannel* channel = Channel(hw.get(), 0);
  channel->SetDataSize(1000);
  // The cast cuts off the decimals, so the stored fraction lies just below 0.2 and its product
  // with 1000 just below 200. The count therefore has to be rounded; cutting it would give 199.
  hw->ReportTrigger(sgCur, 0, ts::PreSamples, int64_t(0.2 * kFraction));
  EXPECT_EQ(channel->GetPreSamples(), 200);
}

TEST_F(TriggerHWTest, LevelItemsShowTheRangeInAbsoluteAndRelativeMode) {
  auto hw = Build(1, 0);
  hw->Report(sgNext, 0, ss::Coupling, int64_t(1) << clDCV);
  hw->Report(sgNext, 0, ss::Range, RangeToSetting(8));
  hw->ReportTrigger(sgNext, 0, ts::LevelMode, int64_t(1) << tlmAbsolute);
  TCustomTriggerChannel* channel = Channel(hw.get(), 0);
  const ComPtr<IKxInterfaceItem> level = FindInterfaceItem(channel->InterfaceItems(), "Level");
  const ComPtr<IKxInterfaceItem> hysteresis = FindInterfaceItem(channel->InterfaceItems(), "Hysteresis");
  ASSERT_TRUE(level && hysteresis);
  // Gain is the span from -8 to 8 and Offset its lower end, so a stored level of 0.5 stands for
  // 0.5 * 16 - 8 = 0 V.
  EXPECT_DOUBLE_EQ(Attribute(level.get(), "Gain"), 16);
  EXPECT_DOUBLE_EQ(Attribute(level.get(), "Offset"), -8);

  // The same item object must change its scale when the mode changes: relative levels are
  // percentages, and 0.5 stands for 50.
  hw->ReportTrigger(sgNext, 0, ts::LevelMode, int64_t(1) << tlmRelative);
  EXPECT_DOUBLE_EQ(Attribute(level.get(), "Gain"), 100);
  EXPECT_DOUBLE_EQ(Attribute(level.get(), "Offset"), 0);
}

TEST_F(TriggerHWTest, SettingsOnlyLoadLeavesTheCurrentTrigger) {
  // Declared before the stream that uses it, so it is destroyed after it.
  TMemoryStream memory;
  ComPtr<TIFFStream> iff(NewObject<TIFFStream>(&memory, false, false));
  auto source = Build(1, 1);
  // Current and next get different fractions, and neither is the default 0.2, so the checks can
  // tell which group was loaded.
  source->ReportTrigger(sgCur, -1, ts::PreSamples, int64_t(0.5 * kFraction));
  source->ReportTrigger(sgNext, -1, ts::PreSamples, int64_t(0.75 * kFraction));
  source->ReportTrigger(sgNext, 0, ts::Level, int64_t(0.25 * kFraction));
  // With one channel, index 1 is the external input.
  source->ReportTrigger(sgNext, 1, ts::Used, -1);
  PChunkItem chunk = iff->Root();
  bool parent = true;
  source->SaveToIFFStream(iff.get(), chunk, parent, 0);

  auto dest = Build(1, 1);
  dest->LoadFromIFFStream(iff.get(), chunk, instrument_chunk::kSettingsOnly);
  // The current value is still the default of the new instrument; only the next settings came from
  // the stream.
  EXPECT_EQ(dest->TriggerTable(sgCur, -1)[ts::PreSamples], int64_t(0.2 * kFraction));
  EXPECT_EQ(dest->TriggerTable(sgNext, -1)[ts::PreSamples], int64_t(0.75 * kFraction));
  EXPECT_EQ(dest->TriggerTable(sgNext, 0)[ts::Level], int64_t(0.25 * kFraction));
  EXPECT_EQ(dest->TriggerTable(sgNext, 1)[ts::Used], -1);

  // Without the flag the current trigger is loaded as well.
  dest->LoadFromIFFStream(iff.get(), chunk, 0);
  EXPECT_EQ(dest->TriggerTable(sgCur, -1)[ts::PreSamples], int64_t(0.5 * kFraction));
}

TEST_F(TriggerHWTest, CopyTriggerSettingsGivesOneChannelTheTriggerOfAnother) {
  auto hw = Build(2, 0);
  hw->ReportTrigger(sgNext, 0, ts::Level, int64_t(0.3 * kFraction));
  hw->ReportTrigger(sgNext, 0, ts::Used, -1);
  hw->ReportTrigger(sgNext, -1, ts::SourceOR, 1);
  CopyTriggerSettings(Channel(hw.get(), 0)->Trigger(), Channel(hw.get(), 1)->Trigger(), true);
  EXPECT_EQ(hw->TriggerTable(sgNext, 1)[ts::Level], int64_t(0.3 * kFraction));
  // After the copy the source channel is no longer used, and the OR mask has gained the bit of the
  // second channel: 1 | 2 = 3.
  EXPECT_EQ(hw->TriggerTable(sgNext, 0)[ts::Used], 0);
  EXPECT_EQ(hw->TriggerTable(sgNext, -1)[ts::SourceOR], 3);
}

// A channel's trigger (and with it the channel) held after the instrument was freed reads and
// writes nothing of the freed instrument.
TEST_F(TriggerHWTest, AChannelTriggerHeldPastItsInstrumentRefusesItsSettings) {
  // Made without Build, whose list would keep a reference and prevent the instrument from being
  // freed.
  ComPtr<TTestTriggerHW> hw = MakeTestTriggerHW(2, {kInstrumentTrigger, kChannelTrigger, kUsedOnly, 0});
  ComPtr<ITrigger> held = QueryAs<ITrigger>(hw->GetChannel(0).get());
  ASSERT_TRUE(held);
  hw->HideNotify();
  hw.reset();

  const ComPtr<ISettings> next = held->GetNext();
  ASSERT_TRUE(next);
  // Negative results are failure codes: both writing and reading must fail cleanly once there is
  // no instrument to ask.
  EXPECT_LT(next->Put(ts::Level, int64_t(0.3 * kFraction)), 0);
  int64_t level = -1;
  EXPECT_LT(next->Get(ts::Level, level), 0);
  held.reset();
}

}  // namespace
