/*
 * Turns the numbered int64 settings of instruments and channels into typed properties. A getter
 * goes through Read to Get and decodes the raw value; a setter encodes its argument and goes
 * through Write to Put. Get and Put are virtual, so the same accessors work over the cached
 * hardware functions and over the table of a virtual settings object. Choices are written as 1 <<
 * ordinal, and the entry argument selects the current value, the options or a list item. Setters
 * return nothing, so a caller that needs the accepted value has to read it back.
 */
#include "signals/settings/scope_settings.h"

#include "core/objects/numeric_helpers.h"
#include "signals/settings/coupling_units.h"
#include "signals/settings/setting_encodings.h"

namespace ss = scope_setting;

TScopeHWSettings::TScopeHWSettings(IInterface* controller, TPutFunction put, TGetFunction get,
                                   TGetSupports nativeSupportsGet, TGetFunction verify)
    : TCachedSettings(controller, std::move(put), std::move(get), std::move(nativeSupportsGet), std::move(verify)) {
  // The highest setting number defined is EarthlockThreshold, 30; a setting numbered 31 would need
  // a wider mask to be covered.
  SetSaveMask(0x7FFFFFFF);  // settings 0 to 30
}

// Each level answers its own IID and passes the rest to its base, so an instrument object tries
// IInstrumentSettings, then IScopeHWSettings, then whatever TCachedSettings offers.
bool TScopeHWSettings::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IScopeHWSettings::IID) return Provide<IScopeHWSettings>(this, obj);
  return TCachedSettings::GetOwnInterface(iid, obj);
}

int64_t TScopeHWSettings::Read(TSettingIndex setting, int64_t entry) const {
  // n carries the entry in and the value out. A failed Get can leave the entry in it, for example
  // -1 for the options, hence the explicit 0 below. Positive results such as S_LIMITED count as
  // success.
  int64_t n = entry;
  if (const_cast<TScopeHWSettings*>(this)->Get(setting, n) < 0) return 0;
  return n;
}

void TScopeHWSettings::Write(TSettingIndex setting, int64_t value) { Put(setting, value); }

// Instrument settings.

TInstrumentSettings::TInstrumentSettings(IInterface* controller, TPutFunction put, TGetFunction get,
                                         TGetSupports nativeSupportsGet, TGetFunction verify)
    : TScopeHWSettings(controller, std::move(put), std::move(get), std::move(nativeSupportsGet), std::move(verify)) {}

bool TInstrumentSettings::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IInstrumentSettings::IID) return Provide<IInstrumentSettings>(this, obj);
  return TScopeHWSettings::GetOwnInterface(iid, obj);
}

// The stored value is 1 << ordinal, so mmStream is 1 and mmBlock is 2. Anything other than 1,
// including the 0 of a failed read, is taken as mmBlock.
TMeasuringMode TInstrumentSettings::GetMode() const { return Read(ss::Mode) == 1 ? mmStream : mmBlock; }
void TInstrumentSettings::SetMode(TMeasuringMode value) { Write(ss::Mode, int64_t(1) << value); }
double TInstrumentSettings::GetSampleFrequency() const { return SettingToHertz(Read(ss::SampleFrequency)); }
void TInstrumentSettings::SetSampleFrequency(double value) { Write(ss::SampleFrequency, HertzToSetting(value)); }
// The index is the entry itself here, with 0 the highest frequency, because this list has a
// setting number of its own. The clock lists further down share a number with the current value
// and need an offset.
double TInstrumentSettings::GetSampleFrequencies(int32_t index) const {
  return SettingToHertz(Read(ss::SampleFrequencies, index));
}
int32_t TInstrumentSettings::GetSampleFrequencyCount() const { return int32_t(Read(ss::SampleFrequencyCount)); }
TDataSize TInstrumentSettings::GetDataSize() const { return Read(ss::DataSize); }
void TInstrumentSettings::SetDataSize(TDataSize value) { Write(ss::DataSize, value); }
TDataSize TInstrumentSettings::GetDataSizeMax() const { return Read(ss::DataSizeMax); }
TFixedBaseSettings TInstrumentSettings::GetFixedBaseSettings() const {
  return SettingToSet(Read(ss::FixedBaseSettings), 2);
}
// Set bits equal ordinals, so the set is written without conversion. The mask keeps
// fbSampleFrequency (1) and fbDataSize (2); a value of 7 is written as 3.
void TInstrumentSettings::SetFixedBaseSettings(TFixedBaseSettings value) { Write(ss::FixedBaseSettings, value & 3); }
double TInstrumentSettings::GetMeasurementTime() const { return SettingToSeconds(Read(ss::MeasurementTime)); }
void TInstrumentSettings::SetMeasurementTime(double value) { Write(ss::MeasurementTime, SecondsToSetting(value)); }

// The shortest time is the smallest record at the highest rate. The verify function is offered 1
// sample and may raise it in place: 1000 samples at 1 MHz give 0.001 s. Without a verify function
// 1 sample is assumed, which gives 1 microsecond at that rate.
double TInstrumentSettings::GetMeasurementTimeMin() const {
  const double highest = GetSampleFrequencyMax();
  // A failed read arrives here as 0 Hz and must not become a divisor; the negated comparison also
  // catches NaN.
  if (!(highest > 0)) return 0;
  int64_t shortest = 1;
  if (VerifyFunction()) VerifyFunction()(ss::DataSize, shortest);
  return double(shortest) / highest;
}

// The longest time is the largest record at the lowest rate. Raw 1 is 2^-24 Hz, the smallest
// positive setting, and the verify function may raise it in place. If it comes back as 2^24, which
// is 1 Hz, a maximum of 5000 samples gives 5000 s. Without a verify function the divisor stays
// 2^-24 Hz.
double TInstrumentSettings::GetMeasurementTimeMax() const {
  int64_t lowest = 1;  // raw hertz
  if (VerifyFunction()) VerifyFunction()(ss::SampleFrequency, lowest);
  return double(GetDataSizeMax()) / SettingToHertz(lowest);
}

// Entry -1 asks for the options instead of the current value. The 3 matches the number of
// enumerators in TResolutionMode and has to grow with it.
TResolutionModes TInstrumentSettings::GetResolutionModes() const {
  return SettingToSet(Read(ss::ResolutionMode, -1), 3);
}
// If several bits are set the lowest wins: 6 has bits 1 and 2 and reads as rmAutoNative.
TResolutionMode TInstrumentSettings::GetResolutionMode() const {
  // No bit set reads as the first mode.
  return TResolutionMode(std::max(LowestSetBit(uint64_t(Read(ss::ResolutionMode))), 0));
}
void TInstrumentSettings::SetResolutionMode(TResolutionMode value) { Write(ss::ResolutionMode, int64_t(1) << value); }
uint32_t TInstrumentSettings::GetResolution() const { return uint32_t(Read(ss::Resolution)); }
void TInstrumentSettings::SetResolution(uint32_t value) { Write(ss::Resolution, value); }
uint32_t TInstrumentSettings::GetResolutions(int32_t index) const { return uint32_t(Read(ss::Resolutions, index)); }
int32_t TInstrumentSettings::GetResolutionCount() const { return int32_t(Read(ss::ResolutionCount)); }
TClockSources TInstrumentSettings::GetClockSources() const { return SettingToSet(Read(ss::ClockSource, -1), 3); }
// The whole value must match a single bit. Besides 2, which SetClockSource writes for csInternal,
// a failed read (0) and combined bits also end up as csInternal.
TClockSource TInstrumentSettings::GetClockSource() const {
  switch (Read(ss::ClockSource)) {
    case 1: return csExternal;
    case 4: return csExternalDifferential;
    default: return csInternal;
  }
}
void TInstrumentSettings::SetClockSource(TClockSource value) { Write(ss::ClockSource, int64_t(1) << value); }
double TInstrumentSettings::GetClockSourceFrequency() const { return SettingToHertz(Read(ss::ClockSourceFrequency)); }
void TInstrumentSettings::SetClockSourceFrequency(double value) {
  Write(ss::ClockSourceFrequency, HertzToSetting(value));
}
// Entry 0 is the current frequency and entry -1 the count, so list item 0 is entry 1. An unshifted
// index would return the current frequency as the first item.
double TInstrumentSettings::GetClockSourceFrequencies(int32_t index) const {
  return SettingToHertz(Read(ss::ClockSourceFrequency, int64_t(index) + 1));
}
int32_t TInstrumentSettings::GetClockSourceFrequencyCount() const {
  return int32_t(Read(ss::ClockSourceFrequency, -1));
}
TClockOutputs TInstrumentSettings::GetClockOutputs() const { return SettingToSet(Read(ss::ClockOutput, -1), 3); }
// The value 1, which SetClockOutput writes for coDisabled, has no case of its own and reaches the
// default together with the 0 of a failed read.
TClockOutput TInstrumentSettings::GetClockOutput() const {
  switch (Read(ss::ClockOutput)) {
    case 2: return coSample;
    case 4: return coFixed;
    default: return coDisabled;
  }
}
void TInstrumentSettings::SetClockOutput(TClockOutput value) { Write(ss::ClockOutput, int64_t(1) << value); }
double TInstrumentSettings::GetClockOutputFrequency() const { return SettingToHertz(Read(ss::ClockOutputFrequency)); }
void TInstrumentSettings::SetClockOutputFrequency(double value) {
  Write(ss::ClockOutputFrequency, HertzToSetting(value));
}
double TInstrumentSettings::GetClockOutputFrequencies(int32_t index) const {
  return SettingToHertz(Read(ss::ClockOutputFrequency, int64_t(index) + 1));
}
int32_t TInstrumentSettings::GetClockOutputFrequencyCount() const {
  return int32_t(Read(ss::ClockOutputFrequency, -1));
}

const TPublishedClass* TInstrumentSettings::PublishedClass() const {
  // The description is built on the first call and shared by all objects of the class. It is not
  // deleted, so pointers to it stay valid until the process ends.
  static const TPublishedClass* cls = [] {
    using T = TInstrumentSettings;
    auto* c = new TPublishedClass("TInstrumentSettings");
    // Properties given no setter offer reading alone. The four lists are data members rather than
    // getters, so lambdas read them, and each read returns a copy of the vector.
    c->Publish<T>()
        .Property("Mode", TypeInfoMeasuringMode(), &T::GetMode, &T::SetMode)
        .Property("SampleFrequency", &T::GetSampleFrequency, &T::SetSampleFrequency)
        .Property("SampleFrequencyMax", &T::GetSampleFrequencyMax)
        .Property("SampleFrequencyCount", &T::GetSampleFrequencyCount)
        .Property("SampleFrequencys", [](const T& t) { return t.SampleFrequencys; })
        .Property("DataSize", TypeInfoDataSize(), &T::GetDataSize, &T::SetDataSize)
        .Property("DataSizeMax", TypeInfoDataSize(), &T::GetDataSizeMax)
        .Property("FixedBaseSettings", TypeInfoFixedBaseSettings(), &T::GetFixedBaseSettings, &T::SetFixedBaseSettings)
        .Property("MeasurementTime", &T::GetMeasurementTime, &T::SetMeasurementTime)
        .Property("MeasurementTimes", [](const T& t) { return t.MeasurementTimes; })
        .Property("MeasurementTimeMin", &T::GetMeasurementTimeMin)
        .Property("MeasurementTimeMax", &T::GetMeasurementTimeMax)
        .Property("ResolutionModes", TypeInfoResolutionModes(), &T::GetResolutionModes)
        .Property("ResolutionMode", TypeInfoResolutionMode(), &T::GetResolutionMode, &T::SetResolutionMode)
        .Property("Resolution", &T::GetResolution, &T::SetResolution)
        .Property("ResolutionCount", &T::GetResolutionCount)
        .Property("ClockSources", TypeInfoClockSources(), &T::GetClockSources)
        .Property("ClockSource", TypeInfoClockSource(), &T::GetClockSource, &T::SetClockSource)
        .Property("ClockSourceFrequency", &T::GetClockSourceFrequency, &T::SetClockSourceFrequency)
        .Property("ClockSourceFrequencyCount", &T::GetClockSourceFrequencyCount)
        .Property("ClockSourceFrequencys", [](const T& t) { return t.ClockSourceFrequencys; })
        .Property("ClockOutputs", TypeInfoClockOutputs(), &T::GetClockOutputs)
        .Property("ClockOutput", TypeInfoClockOutput(), &T::GetClockOutput, &T::SetClockOutput)
        .Property("ClockOutputFrequency", &T::GetClockOutputFrequency, &T::SetClockOutputFrequency)
        .Property("ClockOutputFrequencyCount", &T::GetClockOutputFrequencyCount)
        .Property("ClockOutputFrequencys", [](const T& t) { return t.ClockOutputFrequencys; });
    return c;
  }();
  return cls;
}

// Channel settings.

TChannelSettings::TChannelSettings(IInterface* controller, TPutFunction put, TGetFunction get,
                                   TGetSupports nativeSupportsGet, TGetFunction verify)
    : TScopeHWSettings(controller, std::move(put), std::move(get), std::move(nativeSupportsGet), std::move(verify)) {}

bool TChannelSettings::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IChannelSettings::IID) return Provide<IChannelSettings>(this, obj);
  return TScopeHWSettings::GetOwnInterface(iid, obj);
}

// The input type has no setting number of its own; it is a view of EarthlockEnabled. Writing
// either property changes the other, and a listener has to watch EarthlockEnabled to notice a new
// input type.
TInputType TChannelSettings::GetInputType() const {
  return GetEarthlockEnabled() ? itSingleEndedEarthlock : itDifferential;
}
void TChannelSettings::SetInputType(TInputType value) { SetEarthlockEnabled(value == itSingleEndedEarthlock); }
bool TChannelSettings::GetEnabled() const { return SettingToBool(Read(ss::Enabled)); }
void TChannelSettings::SetEnabled(bool value) { Write(ss::Enabled, BoolToSetting(value)); }
double TChannelSettings::GetBandwidth() const { return SettingToHertz(Read(ss::Bandwidth)); }
void TChannelSettings::SetBandwidth(double value) { Write(ss::Bandwidth, HertzToSetting(value)); }
// The bandwidth list shares its setting number with the current bandwidth, so item 0 is entry 1
// and the count is entry -1.
double TChannelSettings::GetBandwidths(int32_t index) const {
  return SettingToHertz(Read(ss::Bandwidth, int64_t(index) + 1));
}
int32_t TChannelSettings::GetBandwidthCount() const { return int32_t(Read(ss::Bandwidth, -1)); }

// The whole value is compared with each single bit from 1 to 16, so 4 gives clDCA. A failed read,
// 0 and combined bits such as 3 all fall through to clACV.
TCoupling TChannelSettings::GetCoupling() const {
  // Get takes n as the entry, so it has to be 0 before the call to ask for the current value.
  int64_t n = 0;
  if (const_cast<TChannelSettings*>(this)->Get(ss::Coupling, n) >= 0)
    for (int ordinal = clDCV; ordinal <= clOhm; ++ordinal)
      if (n == int64_t(1) << ordinal) return TCoupling(ordinal);
  return clACV;
}
void TChannelSettings::SetCoupling(TCoupling value) { Write(ss::Coupling, int64_t(1) << value); }
// The available couplings have a separate setting number, unlike the clock sources, but are still
// read with entry -1. The 5 covers clDCV to clOhm.
TCouplings TChannelSettings::GetCouplings() const { return SettingToSet(Read(ss::Couplings, -1), 5); }
double TChannelSettings::GetRange() const { return SettingToRange(Read(ss::Range)); }
void TChannelSettings::SetRange(double value) { Write(ss::Range, RangeToSetting(value)); }
double TChannelSettings::GetRanges(int32_t index) const { return SettingToRange(Read(ss::Ranges, index)); }
int32_t TChannelSettings::GetRangeCount() const { return int32_t(Read(ss::RangeCount)); }
// The unit is derived from the coupling at each call, so a coupling change can alter it while the
// range value stays the same. After a failed coupling read it is the unit for clACV.
QString TChannelSettings::GetRangeUnit() const { return CouplingUnitText(GetCoupling()); }
bool TChannelSettings::GetAutoRanging() const { return SettingToBool(Read(ss::AutoRanging)); }
void TChannelSettings::SetAutoRanging(bool value) { Write(ss::AutoRanging, BoolToSetting(value)); }
bool TChannelSettings::GetEarthlockEnabled() const { return SettingToBool(Read(ss::EarthlockEnabled)); }
void TChannelSettings::SetEarthlockEnabled(bool value) { Write(ss::EarthlockEnabled, BoolToSetting(value)); }
double TChannelSettings::GetEarthlockThreshold() const { return SettingToAmperes(Read(ss::EarthlockThreshold)); }
void TChannelSettings::SetEarthlockThreshold(double value) { Write(ss::EarthlockThreshold, AmperesToSetting(value)); }
uint32_t TChannelSettings::GetResolution() const { return uint32_t(Read(ss::Resolution)); }
uint32_t TChannelSettings::GetResolutions(int32_t index) const { return uint32_t(Read(ss::Resolutions, index)); }
int32_t TChannelSettings::GetResolutionCount() const { return int32_t(Read(ss::ResolutionCount)); }
// A channel can read the sample frequency and data size but has no setters for them; those are on
// TInstrumentSettings.
double TChannelSettings::GetSampleFrequency() const { return SettingToHertz(Read(ss::SampleFrequency)); }
TDataSize TChannelSettings::GetDataSize() const { return Read(ss::DataSize); }

const TPublishedClass* TChannelSettings::PublishedClass() const {
  // Built once and kept, as for the instrument. The bandwidth, range and resolution lists are
  // published through their counts; the items themselves are reached through the indexed getters.
  static const TPublishedClass* cls = [] {
    using T = TChannelSettings;
    auto* c = new TPublishedClass("TChannelSettings");
    c->Publish<T>()
        .Property("InputType", TypeInfoInputType(), &T::GetInputType, &T::SetInputType)
        .Property("Enabled", &T::GetEnabled, &T::SetEnabled)
        .Property("Bandwidth", &T::GetBandwidth, &T::SetBandwidth)
        .Property("BandwidthCount", &T::GetBandwidthCount)
        .Property("Coupling", TypeInfoCoupling(), &T::GetCoupling, &T::SetCoupling)
        .Property("Couplings", TypeInfoCouplings(), &T::GetCouplings)
        .Property("Range", &T::GetRange, &T::SetRange)
        .Property("RangeCount", &T::GetRangeCount)
        .Property("RangeUnit", &T::GetRangeUnit)
        .Property("AutoRanging", &T::GetAutoRanging, &T::SetAutoRanging)
        .Property("EarthlockEnabled", &T::GetEarthlockEnabled, &T::SetEarthlockEnabled)
        .Property("EarthlockThreshold", &T::GetEarthlockThreshold, &T::SetEarthlockThreshold)
        .Property("Resolution", &T::GetResolution)
        .Property("ResolutionCount", &T::GetResolutionCount)
        .Property("SampleFrequency", &T::GetSampleFrequency)
        .Property("DataSize", TypeInfoDataSize(), &T::GetDataSize);
    return c;
  }();
  return cls;
}

void TChannelSettingsEx::Changed(TSettingMask settings) {
  // The cache is invalidated first, so an owner that reads settings inside the callback is not
  // answered with values from before the change.
  Invalidate(settings);
  // An empty mask or an unset callback skips this notice, but the base class is still told below.
  if (OnChangedCalled && settings != 0) OnChangedCalled(OwnUnknown(), settings);
  TChannelSettings::Changed(settings);
}
