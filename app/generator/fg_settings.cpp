#include "generator/fg_settings.h"

#include "core/objects/numeric_helpers.h"
#include "generator/fg_fixed_point.h"

#include <algorithm>

TFGSettings::TFGSettings(IInterface* controller, TPutFunction put, TGetFunction get, TGetSupports nativeSupports)
    : TCachedSettings(controller, std::move(put), std::move(get), nativeSupports), FNativeSupports(nativeSupports) {
  SetSaveMask(fgs::kSaveMask);
}

bool TFGSettings::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IFGSettings::IID) return Provide<IFGSettings>(this, obj);
  return TCachedSettings::GetOwnInterface(iid, obj);
}

// The generator tells its generator settings from the trigger settings that ask the same
// function by the group code of the request.
uint64_t TFGSettings::GetNativeSupportsGet() { return FNativeSupports ? FNativeSupports(fgs::kNativeSupportsGet) : 0; }
uint64_t TFGSettings::GetNativeSupportsSet() { return FNativeSupports ? FNativeSupports(fgs::kNativeSupportsSet) : 0; }

int64_t TFGSettings::ReadInt(TSettingIndex setting) {
  int64_t n = 0;
  if (Failed(Get(setting, n))) return 0;
  return n;
}

int32_t TFGSettings::ReadOrdinal(TSettingIndex setting) {
  const int64_t n = ReadInt(setting);
  return n == 0 ? 0 : LowestSetBit(uint64_t(n));
}

double TFGSettings::ReadFixed(TSettingIndex setting, int bits) { return FromFixedPoint(ReadInt(setting), bits); }

void TFGSettings::WriteFixed(TSettingIndex setting, double value, int bits) { Put(setting, ToFixedPoint(value, bits)); }

void TFGSettings::SetOutputOn(bool value) { Put(fgs::OutputOn, value ? 1 : 0); }
void TFGSettings::SetOutputInvert(bool value) { Put(fgs::OutputInvert, value ? 1 : 0); }
HRESULT TFGSettings::StartCount(int64_t n) { return Put(fgs::Start, n); }
void TFGSettings::Stop() { Put(fgs::Stop, 0); }
void TFGSettings::SetMode(TGeneratorMode value) { Put(fgs::Mode, int64_t(GeneratorSetBit(value))); }
void TFGSettings::SetBurstMode(TBurstMode value) { Put(fgs::BurstMode, int64_t(GeneratorSetBit(value))); }
void TFGSettings::SetBurstCount(int32_t value) { Put(fgs::BurstCount, value); }
void TFGSettings::SetBurstSampleCount(uint32_t value) { Put(fgs::BurstSampleCount, value); }
void TFGSettings::SetSignalType(TGeneratorSignalType value) { Put(fgs::SignalType, int64_t(GeneratorSetBit(value))); }
void TFGSettings::SetFrequency(double value) { WriteFixed(fgs::Frequency, value, fg::kFrequencyBits); }

void TFGSettings::SetPeriod(double value) {
  if (value != 0) SetFrequency(1 / value);
}

void TFGSettings::SetAmplitude(double value) { WriteFixed(fgs::Amplitude, value, fg::kVoltageBits); }
void TFGSettings::SetOffset(double value) { WriteFixed(fgs::Offset, value, fg::kVoltageBits); }
void TFGSettings::SetSymmetry(double value) {
  WriteFixed(fgs::Symmetry, std::clamp(value, 0.0, 1.0), fg::kFractionBits);
}
void TFGSettings::SetPhase(double value) { WriteFixed(fgs::Phase, std::clamp(value, -1.0, 1.0), fg::kVoltageBits); }
void TFGSettings::SetLeadingEdgeTime(double value) { WriteFixed(fgs::LeadingEdgeTime, value, fg::kFractionBits); }
void TFGSettings::SetTrailingEdgeTime(double value) { WriteFixed(fgs::TrailingEdgeTime, value, fg::kFractionBits); }
void TFGSettings::SetWidth(double value) { WriteFixed(fgs::Width, value, fg::kFractionBits); }
void TFGSettings::SetDataSizeArbitrary(uint32_t value) { Put(fgs::DataSizeArbitrary, value); }

uint32_t TFGSettings::GetBurstModes() {
  int64_t n = -1;
  if (Failed(Get(fgs::BurstMode, n))) return 0;
  return uint32_t(n) & 0x3FF;
}

double TFGSettings::GetFrequency() { return ReadFixed(fgs::Frequency, fg::kFrequencyBits); }
double TFGSettings::GetFrequencyMin() { return ReadFixed(fgs::FrequencyMin, fg::kFrequencyBits); }
double TFGSettings::GetFrequencyMax() { return ReadFixed(fgs::FrequencyMax, fg::kFrequencyBits); }
double TFGSettings::GetAmplitude() { return ReadFixed(fgs::Amplitude, fg::kVoltageBits); }
double TFGSettings::GetAmplitudeMin() { return FHasSymmetricalAmplitudeRange ? -GetAmplitudeMax() : 0; }
double TFGSettings::GetAmplitudeMax() { return ReadFixed(fgs::AmplitudeMax, fg::kVoltageBits); }
double TFGSettings::GetOffset() { return ReadFixed(fgs::Offset, fg::kVoltageBits); }
double TFGSettings::GetOffsetMin() { return ReadFixed(fgs::OffsetMin, fg::kVoltageBits); }
double TFGSettings::GetOffsetMax() { return ReadFixed(fgs::OffsetMax, fg::kVoltageBits); }
double TFGSettings::GetSymmetry() { return ReadFixed(fgs::Symmetry, fg::kFractionBits); }
double TFGSettings::GetPhase() { return ReadFixed(fgs::Phase, fg::kVoltageBits); }
double TFGSettings::GetLeadingEdgeTime() { return ReadFixed(fgs::LeadingEdgeTime, fg::kFractionBits); }
double TFGSettings::GetTrailingEdgeTime() { return ReadFixed(fgs::TrailingEdgeTime, fg::kFractionBits); }
double TFGSettings::GetWidth() { return ReadFixed(fgs::Width, fg::kFractionBits); }

TFGSettingsVirtual::TFGSettingsVirtual()
    : TFGSettings(nullptr, nullptr, nullptr, [](uint32_t) { return ~TSettingMask(0); }) {}

HRESULT TFGSettingsVirtual::Put(uint64_t setting, int64_t n) {
  if (setting > 63) return E_INVALIDARG;
  FValues[setting] = n;
  return S_OK;
}

HRESULT TFGSettingsVirtual::Get(uint64_t setting, int64_t& n) {
  if (setting > 63) return E_INVALIDARG;
  n = FValues[setting];
  return S_OK;
}

namespace {

struct TGeneratorSetTypes {
  TKxTypeInfo SignalTypes = TKxTypeInfo::Set("TGeneratorSignalTypes", TypeInfoGeneratorSignalType());
  TKxTypeInfo BurstModes = TKxTypeInfo::Set("TBurstModes", TypeInfoBurstMode());
};

const TGeneratorSetTypes& GeneratorSetTypes() {
  static const TGeneratorSetTypes types;
  return types;
}

// The settings read through the device, so their getters cannot be const.
template <auto Getter>
auto ReadThrough(const TFGSettings& settings) {
  return (const_cast<TFGSettings&>(settings).*Getter)();
}

}  // namespace

PTypeInfo TypeInfoGeneratorSignalTypes() { return &GeneratorSetTypes().SignalTypes; }
PTypeInfo TypeInfoBurstModes() { return &GeneratorSetTypes().BurstModes; }

const TPublishedClass* TFGSettings::PublishedClass() const {
  static const TPublishedClass* cls = [] {
    using T = TFGSettings;
    auto* c = new TPublishedClass("TFGSettings");
    c->Publish<T>()
        .Property("OutputOn", &ReadThrough<&T::GetOutputOn>, &T::SetOutputOn)
        .Property("OutputInvert", &ReadThrough<&T::GetOutputInvert>, &T::SetOutputInvert)
        .Property("Mode", TypeInfoGeneratorMode(), &ReadThrough<&T::GetMode>, &T::SetMode)
        .Property("BurstMode", TypeInfoBurstMode(), &ReadThrough<&T::GetBurstMode>, &T::SetBurstMode)
        .Property("BurstModes", TypeInfoBurstModes(), &ReadThrough<&T::GetBurstModes>)
        .Property("BurstCount", &ReadThrough<&T::GetBurstCount>, &T::SetBurstCount)
        .Property("BurstCountMax", &ReadThrough<&T::GetBurstCountMax>)
        .Property("BurstSampleCount", &ReadThrough<&T::GetBurstSampleCount>, &T::SetBurstSampleCount)
        .Property("BurstSampleCountMax", &ReadThrough<&T::GetBurstSampleCountMax>)
        .Property("SignalType", TypeInfoGeneratorSignalType(), &ReadThrough<&T::GetSignalType>, &T::SetSignalType)
        .Property("SignalTypes", TypeInfoGeneratorSignalTypes(), &ReadThrough<&T::GetSignalTypes>)
        .Property("Frequency", &ReadThrough<&T::GetFrequency>, &T::SetFrequency)
        .Property("FrequencyMin", &ReadThrough<&T::GetFrequencyMin>)
        .Property("FrequencyMax", &ReadThrough<&T::GetFrequencyMax>)
        .Property("Period", &ReadThrough<&T::GetPeriod>, &T::SetPeriod)
        .Property("PeriodMin", &ReadThrough<&T::GetPeriodMin>)
        .Property("PeriodMax", &ReadThrough<&T::GetPeriodMax>)
        .Property("Amplitude", &ReadThrough<&T::GetAmplitude>, &T::SetAmplitude)
        .Property("AmplitudeMin", &ReadThrough<&T::GetAmplitudeMin>)
        .Property("AmplitudeMax", &ReadThrough<&T::GetAmplitudeMax>)
        .Property("Offset", &ReadThrough<&T::GetOffset>, &T::SetOffset)
        .Property("OffsetMin", &ReadThrough<&T::GetOffsetMin>)
        .Property("OffsetMax", &ReadThrough<&T::GetOffsetMax>)
        .Property("OutputValueMin", [](const T& t) { return t.FOutputValueMin; })
        .Property("OutputValueMax", [](const T& t) { return t.FOutputValueMax; })
        .Property("Symmetry", TypeInfoPercentage(), &ReadThrough<&T::GetSymmetry>, &T::SetSymmetry)
        .Property("Phase", TypeInfoAngle(), &ReadThrough<&T::GetPhase>, &T::SetPhase)
        .Property("LeadingEdgeTime", &ReadThrough<&T::GetLeadingEdgeTime>, &T::SetLeadingEdgeTime)
        .Property("LeadingEdgeTimeMin", [](const T& t) { return t.FLeadingEdgeTimeMin; })
        .Property("LeadingEdgeTimeMax", [](const T& t) { return t.FLeadingEdgeTimeMax; })
        .Property("TrailingEdgeTime", &ReadThrough<&T::GetTrailingEdgeTime>, &T::SetTrailingEdgeTime)
        .Property("TrailingEdgeTimeMin", [](const T& t) { return t.FTrailingEdgeTimeMin; })
        .Property("TrailingEdgeTimeMax", [](const T& t) { return t.FTrailingEdgeTimeMax; })
        .Property("Width", &ReadThrough<&T::GetWidth>, &T::SetWidth)
        .Property("WidthMin", [](const T& t) { return t.FWidthMin; })
        .Property("WidthMax", [](const T& t) { return t.FWidthMax; })
        .Property("Resolution", &ReadThrough<&T::GetResolution>)
        .Property("Enabled", &ReadThrough<&T::GetEnabled>)
        .Property("DataSizeArbitrary", &ReadThrough<&T::GetDataSizeArbitrary>, &T::SetDataSizeArbitrary)
        .Property("DataSizeArbitraryMax", &ReadThrough<&T::GetDataSizeArbitraryMax>)
        .Property("DataSizeCurrent", &ReadThrough<&T::GetDataSizeCurrent>)
        .Method("Start", &T::StartContinuously)
        .Method("Stop", &T::Stop);
    return c;
  }();
  return cls;
}
