/*
 * Translates between the integer values of the settings table and the types callers use:
 * fractions, seconds, flags, enumerations and sets. Getters and setters go through a few shared
 * read and write helpers, which hold the scaling, clamping and failure rules, and these in turn
 * use the cached Get and Write of the base. Each settings class also publishes its properties by
 * name, with the channel trigger extending the trigger input's list. A change notification
 * invalidates the affected settings before it reaches the callback.
 */
#include "instruments/trigger_settings.h"

#include "core/objects/numeric_helpers.h"
#include "instruments/setting_scales.h"
#include "objectmodel/routines/general_routines.h"
#include "objectmodel/values/math_errors.h"

#include <algorithm>
#include <cmath>

namespace ts = trigger_setting;

namespace {

// One step is 2^-40 s, about 0.91 ps. Being finer than a picosecond, it lets a whole number of
// picoseconds survive storing and reading back.
constexpr double kPicosecondScale = 1099511627776.0;  // 2^40
constexpr TSettingMask kSaveMask = 0x3FFFFFF;         // settings 0 to 25

// Rounds to the nearest multiple of unit, which must not be zero; in the default rounding mode a
// tie goes to the even multiple.
double RoundTo(double value, double unit) { return std::nearbyint(value / unit) * unit; }

}  // namespace

// ---- shared conversions ----

TTriggerSettingsBase::TTriggerSettingsBase(IInterface* controller, TPutFunction put, TGetFunction get,
                                           TGetSupports nativeSupportsGet, TGetFunction verify)
    : TCachedSettings(controller, std::move(put), std::move(get), std::move(nativeSupportsGet), std::move(verify)) {
  // Set in the common base constructor, so every trigger settings class built on it starts with
  // the same save mask.
  SetSaveMask(kSaveMask);
}

// Each class answers for its own interface and hands every other ID to its parent, so the chain
// must stay unbroken for the inherited interfaces to be found.
bool TTriggerSettingsBase::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == ITriggerSettings::IID) return Provide<ITriggerSettings>(this, obj);
  return TCachedSettings::GetOwnInterface(iid, obj);
}

// The entry value is handed to Get as input in the same variable that receives the result. Only a
// negative return code counts as failure and gives the fallback; zero and positive codes keep the
// value.
int64_t TTriggerSettingsBase::Read(TSettingIndex setting, int64_t entry, int64_t fallback) {
  int64_t n = entry;
  return Get(setting, n) < 0 ? fallback : n;
}

double TTriggerSettingsBase::ReadFraction(TSettingIndex setting) { return double(Read(setting)) / kFractionScale; }

void TTriggerSettingsBase::WriteFraction(TSettingIndex setting, double value) {
  // Clamping comes before scaling, so 1.5 is stored as 1.0 and -0.2 as 0 rather than as values
  // outside the fraction range.
  Write(setting, RoundToInt64(std::clamp(value, 0.0, 1.0) * kFractionScale));
}

double TTriggerSettingsBase::ReadPicoseconds(TSettingIndex setting) {
  // Rounding removes the error of the binary step: 1 ns is stored as 1100 steps, which is 1000.44
  // ps, and reads back as exactly 1000 ps.
  return RoundTo(double(Read(setting)) / kPicosecondScale, 1e-12);
}

// A choice is stored as a mask with one bit set and returned as the position of that bit: 0x8
// gives 3. The fallback applies only when the read fails, not when the mask is zero.
uint8_t TTriggerSettingsBase::ReadChoice(TSettingIndex setting, uint8_t fallback) {
  int64_t n = 0;
  if (Get(setting, n) < 0) return fallback;
  return uint8_t(LowestSetBit(uint64_t(n)));
}

// ---- instrument trigger ----

TInstrumentTriggerSettings::TInstrumentTriggerSettings(IInterface* controller, TPutFunction put, TGetFunction get,
                                                       TGetSupports nativeSupportsGet, TGetFunction verify)
    : TTriggerSettingsBase(controller, std::move(put), std::move(get), std::move(nativeSupportsGet),
                           std::move(verify)) {}

bool TInstrumentTriggerSettings::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IInstrumentTriggerSettings::IID) return Provide<IInstrumentTriggerSettings>(this, obj);
  return TTriggerSettingsBase::GetOwnInterface(iid, obj);
}

bool TInstrumentTriggerSettings::GetUsed() { return Read(ts::Used) != 0; }
double TInstrumentTriggerSettings::GetPreSamples() { return ReadFraction(ts::PreSamples); }
void TInstrumentTriggerSettings::SetPreSamples(double value) { WriteFraction(ts::PreSamples, value); }
// This flag has no setting of its own but is a view of the hold-off: any value other than 0 reads
// as true.
bool TInstrumentTriggerSettings::GetPreSamplesValid() { return GetHoldOff() != 0; }
// Overwrites the hold-off: with a hold-off of 500, setting the flag to true leaves -1 and setting
// it to false leaves 0.
void TInstrumentTriggerSettings::SetPreSamplesValid(bool value) { SetHoldOff(value ? -1 : 0); }
int64_t TInstrumentTriggerSettings::GetHoldOff() { return Read(ts::HoldOff); }
// -1 is the lowest value passed on, so -7 becomes -1. There is no check against HoldOffMax here.
void TInstrumentTriggerSettings::SetHoldOff(int64_t value) { Write(ts::HoldOff, std::max<int64_t>(value, -1)); }
int64_t TInstrumentTriggerSettings::GetHoldOffMax() { return Read(ts::HoldOffMax); }
double TInstrumentTriggerSettings::GetDelay() { return ReadPicoseconds(ts::Delay); }
void TInstrumentTriggerSettings::SetDelay(double value) { Write(ts::Delay, RoundToInt64(value * kPicosecondScale)); }
double TInstrumentTriggerSettings::GetDelayMax() { return ReadPicoseconds(ts::DelayMax); }
int32_t TInstrumentTriggerSettings::GetResolution() { return int32_t(Read(ts::Resolution)); }
void TInstrumentTriggerSettings::SetResolution(int32_t value) { Write(ts::Resolution, value); }
// Time-outs use their own scale and are rounded to whole nanoseconds, unlike the delay, which is
// rounded to picoseconds.
double TInstrumentTriggerSettings::GetTimeOut() { return RoundTo(double(Read(ts::TimeOut)) / kTimeOutScale, 1e-9); }
void TInstrumentTriggerSettings::SetTimeOut(double value) {
  // Every negative time becomes exactly -1 before scaling, so -0.2 and -30 are stored as the same
  // value.
  Write(ts::TimeOut, RoundToInt64((value < 0 ? -1.0 : value) * kTimeOutScale));
}
int64_t TInstrumentTriggerSettings::GetSourceOR() { return Read(ts::SourceOR); }
void TInstrumentTriggerSettings::SetSourceOR(int64_t value) { Write(ts::SourceOR, value); }
int64_t TInstrumentTriggerSettings::GetSourceAND() { return Read(ts::SourceAND); }
void TInstrumentTriggerSettings::SetSourceAND(int64_t value) { Write(ts::SourceAND, value); }
int64_t TInstrumentTriggerSettings::GetSources() { return Read(ts::Sources); }
void TInstrumentTriggerSettings::SetForceTrigger(int64_t value) { Write(ts::ForceTrigger, value); }
int64_t TInstrumentTriggerSettings::GetForceTrigger() { return Read(ts::ForceTrigger); }

// The force-trigger setting is not in this list, so it is reachable through its methods but not as
// a published property.
const TPublishedClass* TInstrumentTriggerSettings::PublishedClass() const {
  static const TPublishedClass cls = [] {
    using T = TInstrumentTriggerSettings;
    // Published getters receive a const object while the getters here are not const, hence the
    // const_cast in this wrapper. The object behind the reference must not itself be declared
    // const.
    auto call = [](auto method) { return [method](const T& t) { return (const_cast<T&>(t).*method)(); }; };
    TPublishedClass c(QStringLiteral("TInstrumentTriggerSettings"));
    c.Publish<T>()
        .Property("Used", call(&T::GetUsed))
        .Property("PreSamples", TypeInfoPercentage(), call(&T::GetPreSamples), &T::SetPreSamples)
        .Property("PreSamplesValid", call(&T::GetPreSamplesValid), &T::SetPreSamplesValid)
        .Property("HoldOff", call(&T::GetHoldOff), &T::SetHoldOff)
        .Property("HoldOffMax", call(&T::GetHoldOffMax))
        .Property("Delay", call(&T::GetDelay), &T::SetDelay)
        .Property("DelayMax", call(&T::GetDelayMax))
        .Property("Resolution", call(&T::GetResolution), &T::SetResolution)
        .Property("TimeOut", call(&T::GetTimeOut), &T::SetTimeOut)
        .Property("SourceOR", call(&T::GetSourceOR), &T::SetSourceOR)
        .Property("SourceAND", call(&T::GetSourceAND), &T::SetSourceAND)
        .Property("Sources", call(&T::GetSources));
    return c;
  }();
  return &cls;
}

// ---- trigger inputs ----

TTriggerInputSettings::TTriggerInputSettings(IInterface* controller, TPutFunction put, TGetFunction get,
                                             TGetSupports nativeSupportsGet, TGetFunction verify)
    : TTriggerSettingsBase(controller, std::move(put), std::move(get), std::move(nativeSupportsGet),
                           std::move(verify)) {}

bool TTriggerInputSettings::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == ITriggerInputSettings::IID) return Provide<ITriggerInputSettings>(this, obj);
  return TTriggerSettingsBase::GetOwnInterface(iid, obj);
}

bool TTriggerInputSettings::GetUsed() { return Read(ts::Used) != 0; }
void TTriggerInputSettings::SetUsed(bool value) { Write(ts::Used, value ? 1 : 0); }
// If the setting cannot be read, the kind is reported as a rising edge.
TTriggerKind TTriggerInputSettings::GetKind() { return TTriggerKind(ReadChoice(ts::Kind, tkRisingEdge)); }
// Stores the kind as a single bit, the form ReadChoice expects: kind 4 is written as 0x10.
void TTriggerInputSettings::SetKind(TTriggerKind value) { Write(ts::Kind, int64_t(1) << value); }
// Only the low 15 bits are kept, so higher bits in the setting never enter the set.
TTriggerKinds TTriggerInputSettings::GetKinds() { return TTriggerKinds(Read(ts::Kinds) & 0x7FFF); }

// Kinds is published with a null setter, which makes it read-only, while Used and Kind can be
// written.
const TPublishedClass* TTriggerInputSettings::PublishedClass() const {
  static const TPublishedClass cls = [] {
    using T = TTriggerInputSettings;
    auto call = [](auto method) { return [method](const T& t) { return (const_cast<T&>(t).*method)(); }; };
    TPublishedClass c(QStringLiteral("TTriggerInputSettings"));
    c.Publish<T>()
        .Property("Used", call(&T::GetUsed), &T::SetUsed)
        .Property("Kind", TypeInfoTriggerKind(), call(&T::GetKind), &T::SetKind)
        .Property(
            "Kinds", TypeInfoTriggerKinds(), [](const T& t) { return uint32_t(const_cast<T&>(t).GetKinds()); },
            nullptr);
    return c;
  }();
  return &cls;
}

// ---- channel trigger ----

bool TChannelTriggerSettings::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IChannelTriggerSettings::IID) return Provide<IChannelTriggerSettings>(this, obj);
  return TTriggerInputSettings::GetOwnInterface(iid, obj);
}

namespace {
// The settings of the first and second level, hysteresis and condition time.
TSettingIndex Indexed(int32_t index, TSettingIndex first, TSettingIndex second) {
  // 0 stands for no setting. With an index other than 0 or 1 the getters below return 0 and the
  // setters write nothing.
  return index == 0 ? first : index == 1 ? second : 0;
}
}  // namespace

int32_t TChannelTriggerSettings::GetResolution() { return int32_t(Read(ts::Resolution)); }
void TChannelTriggerSettings::SetResolution(int32_t value) { Write(ts::Resolution, value); }
TTriggerLevelModes TChannelTriggerSettings::GetLevelModes() {
  // Reads the level mode setting with -1 as the entry value, which asks for the offered modes
  // instead of the chosen one. A failed read gives an empty set, and the mask keeps the two mode
  // bits.
  return TTriggerLevelModes(Read(ts::LevelMode, -1, 0) & 3);
}
TTriggerLevelMode TChannelTriggerSettings::GetLevelMode() {
  return TTriggerLevelMode(uint8_t(LowestSetBit(uint64_t(Read(ts::LevelMode)))));
}
void TChannelTriggerSettings::SetLevelMode(TTriggerLevelMode value) { Write(ts::LevelMode, int64_t(1) << value); }

double TChannelTriggerSettings::GetLevels(int32_t index) {
  const TSettingIndex setting = Indexed(index, ts::Level, ts::Level2);
  return setting ? ReadFraction(setting) : 0;
}
void TChannelTriggerSettings::SetLevels(int32_t index, double value) {
  // The setting is tested in the condition itself, so an unknown index never reaches the write.
  if (const TSettingIndex setting = Indexed(index, ts::Level, ts::Level2)) WriteFraction(setting, value);
}
double TChannelTriggerSettings::GetHysteresises(int32_t index) {
  const TSettingIndex setting = Indexed(index, ts::Hysteresis, ts::Hysteresis2);
  return setting ? ReadFraction(setting) : 0;
}
void TChannelTriggerSettings::SetHysteresises(int32_t index, double value) {
  // Hysteresis shares the fraction format of the levels and is therefore also limited to 0 to 1.
  if (const TSettingIndex setting = Indexed(index, ts::Hysteresis, ts::Hysteresis2)) WriteFraction(setting, value);
}
bool TChannelTriggerSettings::GetHysteresesSymmetrical() { return Read(ts::HysteresesSymmetrical) != 0; }
void TChannelTriggerSettings::SetHysteresesSymmetrical(bool value) { Write(ts::HysteresesSymmetrical, value ? 1 : 0); }
double TChannelTriggerSettings::GetConditionTimes(int32_t index) {
  const TSettingIndex setting = Indexed(index, ts::ConditionTime, ts::ConditionTime2);
  return setting ? ReadPicoseconds(setting) : 0;
}
void TChannelTriggerSettings::SetConditionTimes(int32_t index, double value) {
  // Saturation matters at the top of the range: 8388608 s is 2^23, and times 2^40 that is 2^63,
  // one more than a signed 64-bit integer can hold.
  if (const TSettingIndex setting = Indexed(index, ts::ConditionTime, ts::ConditionTime2))
    Write(setting, SaturatedRoundInt64(value * kPicosecondScale));
}
TTriggerCondition TChannelTriggerSettings::GetCondition() {
  // An unreadable condition is reported as no condition.
  return TTriggerCondition(ReadChoice(ts::Condition, tcNone));
}
void TChannelTriggerSettings::SetCondition(TTriggerCondition value) { Write(ts::Condition, int64_t(1) << value); }
// Keeps the five lowest bits as the set of offered conditions.
TTriggerConditions TChannelTriggerSettings::GetConditions() { return TTriggerConditions(Read(ts::Conditions) & 0x1F); }

const TPublishedClass* TChannelTriggerSettings::PublishedClass() const {
  static const TPublishedClass cls = [this] {
    using T = TChannelTriggerSettings;
    auto call = [](auto method) { return [method](const T& t) { return (const_cast<T&>(t).*method)(); }; };
    // Binds a fixed index to an indexed getter, so one method serves two properties: Level reads
    // index 0 and Level2 index 1.
    auto at = [](auto method, int32_t index) {
      return [method, index](const T& t) { return (const_cast<T&>(t).*method)(index); };
    };
    // The writing counterpart of the wrapper above; it must be given the same index, or a property
    // would read one setting and write the other.
    auto setAt = [](auto method, int32_t index) {
      return [method, index](T& t, double value) { (t.*method)(index, value); };
    };
    // The parent's function is named with its class to bypass virtual dispatch; a plain call would
    // come back here while the static is still being built. The inherited Used, Kind and Kinds
    // come from that list.
    TPublishedClass c(QStringLiteral("TChannelTriggerSettings"), TTriggerInputSettings::PublishedClass());
    c.Publish<T>()
        .Property("Resolution", call(&T::GetResolution), &T::SetResolution)
        .Property(
            "LevelModes", TypeInfoTriggerLevelModes(),
            [](const T& t) { return uint32_t(const_cast<T&>(t).GetLevelModes()); }, nullptr)
        .Property("LevelMode", TypeInfoTriggerLevelMode(), call(&T::GetLevelMode), &T::SetLevelMode)
        .Property("Level", TypeInfoPercentage(), at(&T::GetLevels, 0), setAt(&T::SetLevels, 0))
        .Property("Level2", TypeInfoPercentage(), at(&T::GetLevels, 1), setAt(&T::SetLevels, 1))
        .Property("Hysteresis", TypeInfoPercentage(), at(&T::GetHysteresises, 0), setAt(&T::SetHysteresises, 0))
        .Property("Hysteresis2", TypeInfoPercentage(), at(&T::GetHysteresises, 1), setAt(&T::SetHysteresises, 1))
        .Property("HysteresesSymmetrical", call(&T::GetHysteresesSymmetrical), &T::SetHysteresesSymmetrical)
        .Property("ConditionTime", at(&T::GetConditionTimes, 0), setAt(&T::SetConditionTimes, 0))
        .Property("ConditionTime2", at(&T::GetConditionTimes, 1), setAt(&T::SetConditionTimes, 1))
        .Property("Condition", TypeInfoTriggerCondition(), call(&T::GetCondition), &T::SetCondition)
        .Property(
            "Conditions", TypeInfoTriggerConditions(),
            [](const T& t) { return uint32_t(const_cast<T&>(t).GetConditions()); }, nullptr);
    return c;
  }();
  return &cls;
}

// The order matters: settings are invalidated first, so a callback that reads them does not get
// entries from before the change, and the inherited handling runs last. The callback is skipped
// when none is set or the mask is empty, but the other two steps still run.
void TChannelTriggerSettingsEx::Changed(TSettingMask settings) {
  Invalidate(settings);
  if (OnChangedCalled && settings != 0) OnChangedCalled(OwnUnknown(), settings);
  TChannelTriggerSettings::Changed(settings);
}
