/*
 * Checks the instrument side: which interface items it registers and shows, value limits, the busy
 * count during measurements, channel lookup, names, cloning, the start time, the device record and
 * the lists derived from settings. Each test makes its own instrument with MakeTestHW and must
 * hide it at the end, as there is no fixture to do so. Report delivers a value as the device would
 * and triggers the reactions under test, while writing to Table only changes the stored value.
 */
#include "instruments/tests/test_instrument.h"

#include "objectmodel/items/interface_item.h"
#include "objectmodel/routines/general_routines.h"
#include "signals/devices/busy_counter.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace ss = scope_setting;

namespace {

// Turns setting indices into a mask, so Bits({0, 1}) is 3.
constexpr TSettingMask Bits(std::initializer_list<TSettingIndex> settings) {
  TSettingMask mask = 0;
  for (TSettingIndex s : settings) mask |= SettingBit(s);
  return mask;
}

const TSettingMask kHWInstrumentMask = Bits({0, 1, ss::MeasurementCount, ss::CountChange, ss::Mode, ss::SampleFrequency,
                                             ss::DataSize, ss::Resolution, ss::MeasurementTime});
const TSettingMask kHWChannelMask = Bits({0, 1, ss::Enabled, ss::Coupling, ss::Range, ss::AutoRanging});

// Gives null when no item of that name was registered, which the tests use as the sign of a
// missing item.
TKxInterfaceItemObject* Item(TCustomHW* hw, const char* name) {
  return hw->InterfaceItems()->InterfaceItemObjectOf(name);
}

TEST(CustomHW, ItemsAreRegisteredForTheNativelyWritableSettingsOnly) {
  auto bare = MakeTestHW(1, Bits({0, 1}), kHWChannelMask);
  QStringList names;
  for (int32_t i = 0; i < bare->InterfaceItems()->Count(); ++i)
    names << bare->InterfaceItems()->GetInterfaceItemObject(i)->GetItemName();
  // Sorting keeps the comparison independent of the order of registration.
  names.sort();
  EXPECT_EQ(names, (QStringList{"Alias", "Clear", "Close"}));

  auto hw = MakeTestHW(1, kHWInstrumentMask, kHWChannelMask);
  for (const char* name : {"Mode", "SampleFrequency", "DataSize", "Resolution", "MeasurementTime"})
    EXPECT_NE(Item(hw.get(), name), nullptr) << name;
  // None of these four is in kHWInstrumentMask, so no item may exist for them.
  for (const char* name : {"ClockSource", "ResolutionMode", "FixedBaseSettings", "ClockOutputFrequency"})
    EXPECT_EQ(Item(hw.get(), name), nullptr) << name;
  bare->HideNotify();
  hw->HideNotify();
}

TEST(CustomHW, VisibilityAndEnabledFollowTheSupportMasks) {
  // FixedBaseSettings is added to the mask so that its item exists; the item must stay hidden all
  // the same.
  auto hw = MakeTestHW(1, kHWInstrumentMask | SettingBit(ss::FixedBaseSettings), kHWChannelMask);
  EXPECT_TRUE(Item(hw.get(), "SampleFrequency")->GetVisible());
  EXPECT_FALSE(Item(hw.get(), "FixedBaseSettings")->GetVisible());  // never shown
  // The readable mask decides visibility and the writable mask decides whether an item is enabled.
  // Taking SampleFrequency out of the first hides its item but leaves DataSize enabled.
  hw->Report(1, -1, ss::SupportsGet, int64_t(kHWInstrumentMask & ~SettingBit(ss::SampleFrequency)));
  EXPECT_FALSE(Item(hw.get(), "SampleFrequency")->GetVisible());
  EXPECT_TRUE(Item(hw.get(), "DataSize")->GetEnabled());
  hw->Report(1, -1, ss::SupportsSet, int64_t(kHWInstrumentMask & ~SettingBit(ss::DataSize)));
  EXPECT_FALSE(Item(hw.get(), "DataSize")->GetEnabled());
  EXPECT_TRUE(Item(hw.get(), "Mode")->GetEnabled());
  hw->HideNotify();
}

TEST(CustomHW, DefaultsAndValueChecks) {
  auto hw = MakeTestHW(2, kHWInstrumentMask, kHWChannelMask);
  // Defaults reach the next settings at initialisation.
  EXPECT_EQ(hw->Table(1, -1)[ss::SampleFrequency], HertzToSetting(1e11));
  EXPECT_EQ(hw->Table(1, -1)[ss::DataSize], 5000);

  // Values below 1 are raised to 1 and reported as limited: both 0 and -5 become 1, while 7 passes
  // unchanged. Mode has no such check here.
  int64_t value = 0;
  EXPECT_EQ(hw->VerifyValue(ss::SampleFrequency, value), S_LIMITED);
  EXPECT_EQ(value, 1);
  value = -5;
  EXPECT_EQ(hw->VerifyValue(ss::DataSize, value), S_LIMITED);
  EXPECT_EQ(value, 1);
  value = 7;
  EXPECT_EQ(hw->VerifyValue(ss::DataSize, value), S_OK);
  EXPECT_EQ(hw->VerifyValue(ss::Mode, value), E_NOTIMPL);

  struct Case {
    int32_t index;
    HRESULT result;
    int64_t value;
  };
  // With two channels the valid indices run from -1, the instrument, to 1. An index outside is
  // refused and the value set to 0; a valid one reaches the base class, which implements nothing
  // and leaves the 9 alone.
  for (const Case& c :
       {Case{-2, E_INVALIDARG, 0}, Case{2, E_INVALIDARG, 0}, Case{-1, E_NOTIMPL, 9}, Case{1, E_NOTIMPL, 9}}) {
    value = 9;
    // The qualified call skips any override in the test instrument and reaches the base version.
    EXPECT_EQ(hw->TCustomHW::GetNextValue(ss::Mode, c.index, value), c.result) << c.index;
    EXPECT_EQ(value, c.value) << c.index;
    EXPECT_EQ(hw->TCustomHW::PutCurrentValue(ss::Mode, c.index, 1), c.result) << c.index;
  }
  hw->HideNotify();
}

TEST(CustomHW, MeasurementRequestsHoldTheDevicesBusy) {
  auto hw = MakeTestHW(1, kHWInstrumentMask, kHWChannelMask);
  // The counter is shared by all devices, so the test compares with its value at the start instead
  // of 0.
  const int32_t idle = DeviceBusyCounter().BusyCount();
  // The request itself takes the one hold. The reported start must not take a second, and the
  // reported end gives it back.
  hw->RequestMeasurements(-1);
  EXPECT_EQ(hw->Table(1, -1)[ss::MeasurementCount], -1);
  EXPECT_EQ(DeviceBusyCounter().BusyCount(), idle + 1);
  hw->Report(0, -1, ss::MeasurementCount, -1);  // the instrument starts
  EXPECT_EQ(DeviceBusyCounter().BusyCount(), idle + 1);
  hw->Report(0, -1, ss::MeasurementCount, 0);  // and finishes
  EXPECT_EQ(DeviceBusyCounter().BusyCount(), idle);

  hw->RequestMeasurements(3);
  // Set directly in the tables, without a report: the request is used up and the instrument looks
  // as if it were running, so the hold stays until the stop.
  hw->Table(1, -1)[ss::MeasurementCount] = 0;
  hw->Table(0, -1)[ss::CountChange] = 1;
  EXPECT_EQ(DeviceBusyCounter().BusyCount(), idle + 1);
  hw->SetSetting4(0);  // stop
  EXPECT_EQ(hw->Table(0, -1)[ss::CountChange], 0);
  EXPECT_EQ(DeviceBusyCounter().BusyCount(), idle);
  hw->HideNotify();
}

TEST(CustomHW, ChannelsAreReachedByPosition) {
  auto hw = MakeTestHW(2, kHWInstrumentMask, kHWChannelMask);
  EXPECT_EQ(hw->GetChannelCount(), 2u);
  EXPECT_EQ(hw->GetChannel(-1), nullptr);
  EXPECT_EQ(hw->GetChannel(2), nullptr);
  ASSERT_NE(hw->GetChannel(1), nullptr);
  EXPECT_EQ(hw->GetChannel(1)->GetChannelNr(), 1);
  EXPECT_EQ(hw->IndexOfOutput(QueryAs<ISource>(hw->GetChannel(1).get()).get()), 1);
  auto other = MakeTestHW(1, kHWInstrumentMask, kHWChannelMask);
  // The lookup goes by identity. This channel is at position 0 of the other instrument but is no
  // output of this one.
  EXPECT_EQ(hw->IndexOfOutput(QueryAs<ISource>(other->GetChannel(0).get()).get()), -1);
  EXPECT_EQ(hw->GetOutput(0), QueryAs<ISource>(hw->GetChannel(0).get()));
  hw->HideNotify();
  other->HideNotify();
}

TEST(CustomHW, NameCarriesTheNumberOrTheAlias) {
  auto hw = MakeTestHW(1, kHWInstrumentMask, kHWChannelMask);
  hw->SetSerialNumber(1234);
  EXPECT_EQ(hw->GetNumber(), 1234u);
  EXPECT_EQ(hw->GetName(0, 0), "Instrument(1234)");
  EXPECT_EQ(hw->GetName(0, nfNoNumber), "Instrument");
  hw->SetAlias("Bench");
  EXPECT_EQ(hw->GetName(0, nfAliasIfAvailable), "Bench");
  // The alias replaces the name only when the caller asks for it with the flag.
  EXPECT_EQ(hw->GetName(0, 0), "Instrument(1234)");
  hw->HideNotify();
}

TEST(CustomHW, CloneAsksTheInstalledFactory) {
  auto hw = MakeTestHW(1, kHWInstrumentMask, kHWChannelMask);
  hw->SetDeviceKind(77);
  // Without an installed factory there is nothing to build a clone with, and the result is null.
  EXPECT_EQ(hw->Clone(), nullptr);
  uint32_t asked = 0;
  TCustomHW::SetCloneFactory([&](uint32_t kind, const QString&) {
    asked = kind;
    return ComPtr<IInstrument>();
  });
  hw->Clone();
  EXPECT_EQ(asked, 77u);
  // The factory is static and its lambda refers to a local variable, so it must be removed before
  // the test returns.
  TCustomHW::SetCloneFactory(nullptr);
  hw->HideNotify();
}

TEST(CustomHW, MeasurementStartTimeFallsBackToNowWithoutASampleFrequency) {
  auto hw = MakeTestHW(1, kHWInstrumentMask, kHWChannelMask);
  hw->Report(0, -1, ss::DataSize, 1000);
  hw->Report(0, -1, ss::SampleFrequency, HertzToSetting(1));  // 1000 s of record
  // Times are counted in days, hence the division by 86400. The record lasts 1000 / 1 Hz = 1000 s,
  // about 0.0116 days, and the tolerance of 1e-6 days is roughly 0.09 s.
  const double before = NowSeconds() / 86400;
  EXPECT_NEAR(hw->MeasurementStartTime(), before - 1000.0 / 86400, 1e-6);
  // Dividing the data size by a frequency of 0 would give an infinite duration; the start time
  // must then be the present moment.
  hw->Report(0, -1, ss::SampleFrequency, 0);
  const double start = hw->MeasurementStartTime();
  EXPECT_TRUE(std::isfinite(start));
  EXPECT_NEAR(start, before, 1e-6);
  hw->HideNotify();
}

TEST(DeviceRecord, KeepsTheDriversLayout) {
  // The record is laid out for the driver, so its size is fixed, and dwSize inside it must state
  // the same number.
  EXPECT_EQ(sizeof(TDeviceInstrument), 672u);
  auto hw = MakeTestHW(0, kHWInstrumentMask, kHWChannelMask);
  const TDeviceInstrument& record = hw->DeviceInfo();
  EXPECT_EQ(record.DeviceBase.Base.dwSize, 672u);
  EXPECT_EQ(record.DeviceBase.Base.dwType, 1u);
  EXPECT_EQ(record.DeviceBase.GUID, TCustomHW::kClassGUID);
  EXPECT_STREQ(record.DeviceBase.sName, "nothing");
  // Comparing eight bytes covers the seven letters and the terminating zero.
  EXPECT_EQ(QByteArray(record.DeviceBase.sNameShort, 8), QByteArray("nothing\0", 8));
  hw->HideNotify();
}

}  // namespace

namespace {

TEST(CustomHW, ListsFollowTheNextSettings) {
  const TSettingMask lists =
      Bits({ss::SampleFrequencies, ss::SampleFrequencyCount, ss::DataSizeMax, ss::Resolutions, ss::ResolutionCount});
  auto hw = MakeTestHW(1, kHWInstrumentMask | lists, kHWChannelMask);
  // The count is reported before the frequencies, so the list is read with two entries.
  hw->Report(1, -1, ss::SampleFrequencyCount, 2);
  hw->Report(1, -1, ss::DataSizeMax, 1000000);
  hw->Report(1, -1, ss::SampleFrequencies, HertzToSetting(1e6));  // every entry 1 MHz
  TInstrumentSettings* next = hw->NextSettings();
  EXPECT_EQ(next->SampleFrequencys, (std::vector<double>{1e6, 1e6}));
  // 1-2-5 times from 100 samples of the highest frequency up to 10 s.
  ASSERT_EQ(next->MeasurementTimes.size(), 16u);
  // 100 samples at 1 MHz take 1e-4 s. Three steps in each of the five decades from 1e-4 up to 10
  // make 15, and the final 10 makes 16.
  EXPECT_NEAR(next->MeasurementTimes.front(), 1e-4, 1e-12);
  EXPECT_NEAR(next->MeasurementTimes[1], 2e-4, 1e-10);  // stepped with a single-precision decade
  EXPECT_NEAR(next->MeasurementTimes.back(), 10, 1e-9);

  // The entry is stored silently first; the reported count then makes the instrument read it three
  // times.
  hw->Table(1, -1)[ss::Resolutions] = 12;
  hw->Report(1, -1, ss::ResolutionCount, 3);
  EXPECT_EQ(hw->Resolutions(), (std::vector<int32_t>{12, 12, 12}));
  hw->HideNotify();
}

}  // namespace
