/*
 * Runs the typed instrument and channel settings, the coupling helpers and the time base against
 * an in-memory table, and compares the raw 64-bit values that reach it. The settings objects call
 * back into the FakeDriver through a captured pointer, so tests declare the driver first and it
 * outlives them. Most expectations follow from the fixed-point forms: hertz times 2^24, seconds
 * times 2^40, range times 2^32.
 */
#include "signals/settings/coupling_units.h"
#include "signals/settings/scope_settings.h"
#include "signals/settings/time_base.h"

#include "objectmodel/values/unit_constants.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <vector>

namespace {

namespace ss = scope_setting;

// A driver with a table of raw values; list settings answer entry-dependent values.
struct FakeDriver {
  std::map<TSettingIndex, int64_t> values;
  std::map<std::pair<TSettingIndex, int64_t>, int64_t> entries;  // (setting, entry) -> answer
  std::vector<std::pair<TSettingIndex, int64_t>> reads;          // (setting, entry)
  std::vector<std::pair<TSettingIndex, int64_t>> puts;
  TSettingMask readable = ~TSettingMask(0);
  TSettingMask writable = ~TSettingMask(0);

  // Accepts every put, whatever the writable mask says; that mask only shows in the answer for
  // setting 1.
  HRESULT Put(TSettingIndex s, int64_t n) {
    puts.emplace_back(s, n);
    values[s] = n;
    return S_OK;
  }
  HRESULT Get(TSettingIndex s, int64_t& n) {
    // Logged before n is overwritten, so the list shows the entry that was asked for. Settings 0
    // and 1 are left out, which keeps reads of the support masks from disturbing the expected
    // lists.
    if (s > 1) reads.emplace_back(s, n);
    if (s == 0) return n = int64_t(readable), S_OK;
    if (s == 1) return n = int64_t(writable), S_OK;
    if (!(readable & SettingBit(s))) return E_NOTIMPL;
    // A prepared answer for exactly this entry wins. Otherwise the current value is given whatever
    // n was, and a setting that was not filled in reads as 0.
    const auto entry = entries.find({s, n});
    n = entry != entries.end() ? entry->second : values[s];
    return S_OK;
  }
  template <class T>
  ComPtr<T> Make(TGetFunction verify = nullptr) {
    return ComPtr<T>(NewObject<T>(
        nullptr, [this](TSettingIndex s, int64_t n) { return Put(s, n); },
        [this](TSettingIndex s, int64_t& n) { return Get(s, n); }, [](uint32_t) { return ~TSettingMask(0); },
        std::move(verify)));
  }
};

TEST(ScopeSettings, HertzValuesAreLimitedFixedPoint) {
  FakeDriver driver;
  auto settings = driver.Make<TInstrumentSettings>();
  const struct {
    double hertz;
    int64_t raw;
  } cases[] = {{1e6, 16777216000000}, {1e12, std::numeric_limits<int64_t>::max()}, {0, 1}, {-5, 1}, {0.5, 8388608}};
  for (const auto& c : cases) {
    settings->SetSampleFrequency(c.hertz);
    EXPECT_EQ(driver.values[ss::SampleFrequency], c.raw) << c.hertz;
  }
  // Reads the raw value that the last case left in the table.
  EXPECT_DOUBLE_EQ(settings->GetSampleFrequency(), 0.5);
  settings->SetMeasurementTime(0.25);
  // 0.25 s * 2^40 is 2^38.
  EXPECT_EQ(driver.values[ss::MeasurementTime], int64_t(1) << 38);
}

TEST(ScopeSettings, EnumerationsReadTheirOwnBitsOnly) {
  FakeDriver driver;
  auto instrument = driver.Make<TInstrumentSettings>();
  auto channel = driver.Make<TChannelSettings>();
  const struct {
    int64_t raw;
    TCoupling coupling;
    TClockSource source;
    TMeasuringMode mode;
  } cases[] = {{0, clACV, csInternal, mmBlock},
               {1, clDCV, csExternal, mmStream},
               {2, clACV, csInternal, mmBlock},
               {3, clACV, csInternal, mmBlock},
               {4, clDCA, csExternalDifferential, mmBlock},
               {16, clOhm, csInternal, mmBlock}};
  for (const auto& c : cases) {
    // The same raw number goes into three settings, and each must judge it by its own bits. 4 is a
    // coupling and a clock source but no mode, so the mode falls back to mmBlock; 3 has two bits
    // set and gives the fallback in all three.
    driver.values[ss::Coupling] = driver.values[ss::ClockSource] = driver.values[ss::Mode] = c.raw;
    EXPECT_EQ(channel->GetCoupling(), c.coupling) << c.raw;
    EXPECT_EQ(instrument->GetClockSource(), c.source) << c.raw;
    EXPECT_EQ(instrument->GetMode(), c.mode) << c.raw;
  }
  channel->SetCoupling(clOhm);
  EXPECT_EQ(driver.values[ss::Coupling], 16);
  instrument->SetMode(mmBlock);
  EXPECT_EQ(driver.values[ss::Mode], 2);
  // Eight bits are offered and the lowest five remain: 0xFF becomes 0x1F.
  driver.entries[{ss::Couplings, -1}] = 0xFF;  // only five couplings exist
  EXPECT_EQ(channel->GetCouplings(), 0x1Fu);
  // From here on the driver answers E_NOTIMPL for this setting.
  driver.readable &= ~SettingBit(ss::Couplings);
  EXPECT_EQ(channel->GetCouplings(), 0u);  // a failed options read is the empty set
}

// Only the log matters here, the answers are ignored. Clock source frequencies count their entries
// from 1, so index 0 asks for entry 1, while resolutions and sample frequencies pass the index
// unchanged. The count is asked for with -1.
TEST(ScopeSettings, ListSettingsAskWithTheirEntryConvention) {
  FakeDriver driver;
  auto instrument = driver.Make<TInstrumentSettings>();
  instrument->GetClockSourceFrequencies(0);
  instrument->GetClockSourceFrequencyCount();
  instrument->GetResolutions(0);
  instrument->GetSampleFrequencies(3);
  EXPECT_EQ(driver.reads, (std::vector<std::pair<TSettingIndex, int64_t>>{{ss::ClockSourceFrequency, 1},
                                                                          {ss::ClockSourceFrequency, -1},
                                                                          {ss::Resolutions, 0},
                                                                          {ss::SampleFrequencies, 3}}));
}

TEST(ScopeSettings, ChannelValues) {
  FakeDriver driver;
  auto channel = driver.Make<TChannelSettings>();
  driver.values[ss::Range] = 858993459;  // 0.2 x 2^32 rounded down
  // The raw value stands for about 0.19999999995. Rounding to 9 decimals gives exactly 0.2, which
  // is why the comparison can be exact.
  EXPECT_EQ(channel->GetRange(), 0.2);
  channel->SetInputType(itSingleEndedEarthlock);
  EXPECT_EQ(driver.values[ss::EarthlockEnabled], -1);
  // Bit 32 alone is set, so the low half is 0 and reads as false.
  driver.values[ss::EarthlockEnabled] = 0x100000000;  // only the low 32 bits count
  EXPECT_EQ(channel->GetInputType(), itDifferential);
  driver.values[ss::EarthlockEnabled] = 7;
  EXPECT_EQ(channel->GetInputType(), itSingleEndedEarthlock);
  channel->SetEarthlockThreshold(4096);
  // 4096 A is beyond the 2048 A limit of the form with 52 fraction bits, so the largest value is
  // written.
  EXPECT_EQ(driver.values[ss::EarthlockThreshold], std::numeric_limits<int64_t>::max());
  driver.values[ss::Coupling] = 4;
  EXPECT_EQ(channel->GetRangeUnit(), UnitAmpere);
  // Bits 0 to 30: a channel stores none of its settings from 31 on.
  EXPECT_EQ(channel->SaveMask(), 0x7FFFFFFFu);
}

TEST(ScopeSettings, PublishedPropertiesReachTheTypedValues) {
  FakeDriver driver;
  auto channel = driver.Make<TChannelSettings>();
  // The property is written and read with different capitals and must be found both times. The
  // driver gets the raw bit 4, while the read answers the enumerator's name.
  SetPublishedPropertyValue(channel.get(), "coupling", QVariant(int(clDCA)));
  EXPECT_EQ(driver.values[ss::Coupling], 4);
  EXPECT_EQ(GetPublishedPropertyValue(channel.get(), "Coupling", true).toString(), "clDCA");
}

TEST(ScopeSettings, MeasurementTimeLimits) {
  FakeDriver driver;
  auto plain = driver.Make<TInstrumentSettings>();
  EXPECT_EQ(plain->GetMeasurementTimeMin(), 0);  // no highest sample frequency
  // A highest sample frequency of 1000 Hz makes one sample, 1 ms, the shortest time.
  driver.entries[{ss::SampleFrequencies, 0}] = int64_t(1000) << 24;
  EXPECT_DOUBLE_EQ(plain->GetMeasurementTimeMin(), 1.0 / 1000);
  driver.values[ss::DataSizeMax] = 5000;
  // One raw unit is 2^-24 Hz, so 5000 samples last 5000 * 2^24 seconds.
  EXPECT_DOUBLE_EQ(plain->GetMeasurementTimeMax(), 5000.0 * (1 << 24));  // lowest rate: one raw unit
  // Answers 100 for the record length and 10 Hz for anything else. The driver's table still holds
  // 1000 Hz and 5000 samples: 100 / 1000 gives the 0.1 s expected below, and 5000 / 10 the 500 s.
  auto verified = driver.Make<TInstrumentSettings>([](TSettingIndex s, int64_t& n) {
    n = s == ss::DataSize ? 100 : int64_t(10) << 24;
    return S_OK;
  });
  EXPECT_DOUBLE_EQ(verified->GetMeasurementTimeMin(), 0.1);
  EXPECT_DOUBLE_EQ(verified->GetMeasurementTimeMax(), 500);
}

// These settings are made without any driver functions. The entry asked for makes no difference,
// and setting 1 is kept like the others, so what is put there comes back as the writable mask.
TEST(ScopeSettings, VirtualSettingsHoldWhateverIsPut) {
  ComPtr<TInstrumentSettingsVirtual> settings(NewObject<TInstrumentSettingsVirtual>());
  settings->Put(13, 1234);
  for (int64_t entry : {int64_t(-1), int64_t(0), int64_t(5)}) {
    int64_t n = entry;
    EXPECT_EQ(settings->Get(13, n), S_OK);
    EXPECT_EQ(n, 1234);
  }
  settings->Put(1, 0x30);
  EXPECT_EQ(settings->GetSupportsSet(), 0x30u);
  EXPECT_EQ(settings->GetNativeSupportsGet(), ~uint64_t(0));
}

TEST(ScopeSettings, ChannelSettingsExHearEveryChangeAtOnce) {
  FakeDriver driver;
  auto channel = driver.Make<TChannelSettingsEx>();
  std::vector<uint64_t> heard;
  // The handler is a data pointer with a plain function, so the lambda captures nothing and gets
  // the vector back from the pointer.
  channel->OnChangedCalled = {
      &heard, [](void* d, IInterface*, uint64_t m) { static_cast<std::vector<uint64_t>*>(d)->push_back(m); }};
  channel->HoldChanges();
  channel->Changed(0x40);
  channel->Changed(0);
  // Checked while the hold is still in force, which shows that this callback does not wait for the
  // release. The change with mask 0 is not heard.
  EXPECT_EQ(heard, (std::vector<uint64_t>{0x40}));
  channel->ReleaseChanges();
}

TEST(Couplings, UnitsAndKinds) {
  // If the unit texts were empty, the comparisons below could pass without proving anything.
  ASSERT_FALSE(UnitVolt.isEmpty());
  EXPECT_EQ(CouplingUnitText(1), UnitVolt);
  EXPECT_NE(UnitVolt, UnitAmpere);
  // This function takes the coupling's ordinal, the mask variant further down its bit: ordinal 4
  // and bit 16 both mean resistance. An ordinal out of range or a mask with two bits, such as 3,
  // answers a question mark.
  EXPECT_EQ(CouplingUnitText(4), UnitOhm);
  EXPECT_EQ(CouplingUnitText(9), "?");
  EXPECT_EQ(CouplingMaskUnitText(8), UnitAmpere);
  EXPECT_EQ(CouplingMaskUnitText(3), "?");
  // 0 voltage, 1 current, 2 resistance; anything that is not one of those bits is voltage.
  for (const auto& [mask, kind] : {std::pair<int64_t, int32_t>{1, 0}, {2, 0}, {4, 1}, {8, 1}, {16, 2}, {0, 0}, {12, 0}})
    EXPECT_EQ(CouplingMaskUnitKind(mask), kind) << mask;
  EXPECT_FALSE(CouplingIsNotOhm(clOhm));
  EXPECT_TRUE(CouplingMaskIsNotOhm(8));
}

// Hands out the same settings object as current and as next, so a put lands in the driver's table
// whichever plane the time base picks.
class FakeInstrument : public TOwnInterfacedObject, public virtual IScopeHW {
 public:
  explicit FakeInstrument(ISettings* next) : TOwnInterfacedObject(nullptr), FNext(next) {}
  ComPtr<ISettings> GetCurrent() override { return FNext; }
  ComPtr<ISettings> GetNext() override { return FNext; }
  ComPtr<ISettings> GetCurNext(int32_t) override { return FNext; }

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == IScopeHW::IID) return Provide<IScopeHW>(this, obj);
    return TOwnInterfacedObject::GetOwnInterface(iid, obj);
  }

 private:
  ComPtr<ISettings> FNext;
};

TEST(TimeBase, TimePerDivisionSetsRecordLengthAndSampleFrequency) {
  FakeDriver driver;
  auto next = driver.Make<TInstrumentSettings>();
  // The measurement time is left out of the writable mask, so the time base has to work through
  // record length and sample frequency.
  driver.writable = SettingBit(ss::DataSize) | SettingBit(ss::SampleFrequency);
  driver.values[ss::DataSize] = 50000;
  driver.values[ss::SampleFrequency] = int64_t(1000000) << 24;
  driver.values[ss::DataSizeMax] = 1000000;
  driver.entries[{ss::SampleFrequencies, 0}] = int64_t(1000000000) << 24;
  ComPtr<FakeInstrument> instrument(NewObject<FakeInstrument>(next.get()));
  // The table starts with 50000 samples at 1 MHz, which is 50 ms. 1 ms per division over ten
  // divisions needs 10 ms, reached with 100000 samples at 10 MHz.
  ApplyTimePerDiv(instrument.get(), 1e-3, kTimeBaseSettings);
  EXPECT_EQ(driver.values[ss::DataSize], 100000);
  EXPECT_EQ(driver.values[ss::SampleFrequency], int64_t(10000000) << 24);
}

TEST(TimeBase, MeasurementTimeWinsWhereItCanBeSet) {
  FakeDriver driver;
  auto next = driver.Make<TInstrumentSettings>();
  ComPtr<FakeInstrument> instrument(NewObject<FakeInstrument>(next.get()));
  driver.values[ss::MeasurementTime] = int64_t(1) << 40;  // 1 s: 100 ms per division
  StepTimePerDivision(instrument.get(), true);
  ASSERT_EQ(driver.puts.size(), 1u);
  EXPECT_EQ(driver.puts[0].first, ss::MeasurementTime);
  // The 1-2-5 step keeps its decade in single precision: 200 ms per division within 1e-8.
  EXPECT_NEAR(std::ldexp(double(driver.puts[0].second), -40), 2.0, 1e-7);
  driver.puts.clear();
  // Zero and NaN are no usable times per division, and neither may cause a put.
  ApplyTimePerDiv(instrument.get(), 0, kTimeBaseSettings);
  ApplyTimePerDiv(instrument.get(), std::nan(""), kTimeBaseSettings);
  EXPECT_TRUE(driver.puts.empty());
}

TEST(TimeBase, StepsLandExactlyOnTheOneTwoFiveTimes) {
  // An instrument asked for 2.0000001e-4 s per division would want a sample frequency a hair
  // below the one it has.
  const struct {
    double from;
    bool up;
    double to;
  } cases[] = {{50e-6, true, 100e-6},   {100e-6, true, 200e-6}, {200e-6, true, 500e-6}, {500e-6, false, 200e-6},
               {200e-6, false, 100e-6}, {2e-9, false, 1e-9},    {5, true, 10},          {0.3, false, 0.2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    // A new driver for each case keeps the put log at the single entry checked below.
    FakeDriver driver;
    auto next = driver.Make<TInstrumentSettings>();
    ComPtr<FakeInstrument> instrument(NewObject<FakeInstrument>(next.get()));
    // Rounding moves short times off their step: 2 ns per division is 21990.23 raw units and is
    // stored as 21990. The step down must still land on 1 ns, which is 10995.
    driver.values[ss::MeasurementTime] = std::llround(c.from * 10 * 0x1p40);
    StepTimePerDivision(instrument.get(), c.up);
    ASSERT_EQ(driver.puts.size(), 1u);
    EXPECT_EQ(driver.puts[0].second, std::llround(c.to * 10 * 0x1p40));
  }
}

}  // namespace
