/*
 * Runs simulated measurements on a one-shot timer. DoStart fixes the start time,
 * ComputeTriggerTime asks the signal models of the used channels when their triggers are met, and
 * ArmTimer waits until the record would be complete; TimerElapsed then passes the trigger time to
 * FinishMeasurement, which reports completion. FTriggerTime links these steps: a negative value
 * means that no trigger is coming, so the timer stays off until ForceTrigger or a new start. While
 * a coupler is set, DoStart and TimerElapsed leave the timing to it.
 */
#include "instruments/demo_hw.h"

#include "core/iff/iff_helper.h"
#include "core/objects/object_references.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/instrument_images.h"
#include "instruments/builtin_models.h"
#include "instruments/classic_coupling.h"
#include "instruments/demo_channel.h"
#include "instruments/demo_enum_device.h"
#include "instruments/model_product_ids.h"
#include "instruments/valid_hw_internal.h"
#include "objectmodel/routines/general_routines.h"
#include "objectmodel/values/text_format.h"
#include "signals/routines/kx_timers.h"
#include "signals/settings/trigger_enums.h"

#include <QtEndian>

#include <cmath>
#include <cstring>
#include <limits>

using namespace valid_hw;

namespace {

constexpr double kSafetyMargin = 0.03;  // s the timer waits past the record's end
// The kinds the demo's channels find: the edges, the windows and the pulse widths.
constexpr int64_t kChannelKinds = TriggerKindBit(tkRisingEdge) | TriggerKindBit(tkFallingEdge) |
                                  TriggerKindBit(tkInWindow) | TriggerKindBit(tkOutWindow) | TriggerKindBit(tkAnyEdge) |
                                  TriggerKindBit(tkEnterWindow) | TriggerKindBit(tkExitWindow) |
                                  TriggerKindBit(tkPulsePositive) | TriggerKindBit(tkPulseNegative);
constexpr int64_t kPulseConditions = (int64_t(1) << tcShorterThan) | (int64_t(1) << tcLongerThan);
constexpr int32_t kDemoModelVersion = 2;

// The channel factory casts the owner without a check, so this setup suits only a TDemoHW, whose
// constructor is its one user here.
TValidHWSetup DemoSetup() {
  TValidHWSetup setup;
  setup.channelFactory = [](TValidHW* owner, int32_t nChan) -> TValidChannel* {
    return NewObject<TDemoChannel>(static_cast<TDemoHW*>(owner), nChan);
  };
  setup.triggerOutputClass = TriggerOutputClassOf<TTriggerOutputDummy>();
  setup.canHandleInterval = true;
  setup.performAutoRanging = true;
  return setup;
}

}  // namespace

TDemoHW::TDemoHW(const QString& description, TClock clock)
    : TValidHWKXData(description, DemoSetup()),
      FClock(clock ? std::move(clock) : TClock(GetTimeSeconds)),
      FTimer(std::make_unique<TKxTimerOneShot>()),
      FDemoGeneratorObjectRef(new TObjectRef(), FreeReference) {
  // The timer must not run before a measurement is set up; only ArmTimer enables it.
  FTimer->SetEnabled(false);
  FTimer->SetOnTimer([this] { TimerElapsed(); });
  // A generator that goes away is dropped through SetDemoGenerator(nullptr), which also detaches
  // the change handler and tells the first channel.
  FDemoGeneratorObjectRef->OnObjectHiding = [this](TObjectRef*) { DemoGeneratorHiding(); };
}

TDemoHW::~TDemoHW() {
  // The change handler carries a plain pointer to this object, so it has to be detached before the
  // object is gone.
  SetDemoGenerator(nullptr);
  // FCoupler is emptied before Remove runs, so a call back into this object already finds no
  // coupler.
  if (FCoupler) std::exchange(FCoupler, nullptr)->Remove(this);
}

// ---- the function generator as signal source ----

void TDemoHW::SetDemoGenerator(IFunctionGenerator* AGenerator) {
  // Setting the same generator again changes nothing, so the handler is not detached and attached
  // anew.
  if (AGenerator == FDemoGenerator.get()) return;
  FDemoGeneratorObjectRef->SetIFace(AGenerator);
  // The handler is taken from the settings object it was attached to, which is why that object is
  // kept beside the generator.
  if (FGeneratorSettings) std::exchange(FGeneratorSettings, nullptr)->RemoveChangeHandler(GeneratorHandler());
  FDemoGenerator = ComPtr<IFunctionGenerator>(AGenerator);
  if (FDemoGenerator) {
    FGeneratorSettings = FDemoGenerator->GetCurrent();
    if (FGeneratorSettings) FGeneratorSettings->AddChangeHandler(GeneratorHandler());
  }
  if (TDemoChannel* first = DemoChannel(0)) first->GeneratorAvailabilityChanged(bool(FDemoGenerator));
}

void TDemoHW::GeneratorChanged(void* data, IInterface*, uint64_t mask) {
  // Changes that do not alter the signal.
  constexpr uint64_t kIgnoredMask = 0x80551C;
  if (mask != kIgnoredMask) static_cast<TDemoHW*>(data)->ApplyGeneratorSettings();
}

// Does nothing without a first channel or generator settings; whether the channel follows the
// generator is left to the channel.
void TDemoHW::ApplyGeneratorSettings() {
  if (TDemoChannel* first = DemoChannel(0); first && FGeneratorSettings)
    first->ApplyGeneratorSettings(*FGeneratorSettings);
}

void TDemoHW::CreateObjects() {
  TValidHWKXData::CreateObjects();
  const QString demo = TextOrDefault(KXID_DEMO, QStringLiteral("Demo"));
  const QString demoInstrument = TextOrDefault(KXID_DEMO_INSTRUMENT, QStringLiteral("Demo instrument"));
  const QString name = DescriptionName(), nameShort = DescriptionNameShort();
  // With the default texts, a description named "ABC" gives "Instrument ABC" and the short name
  // "Demo ABC"; "Custom" gives "Demo instrument".
  SetName(name != QLatin1String("Custom")
              ? TextOrDefault(KXID_INSTRUMENT_100266, QStringLiteral("Instrument")) + ' ' + name
              : demoInstrument);
  SetNameShort(nameShort.isEmpty() || nameShort == QLatin1String("CSTM") ? demo : demo + ' ' + nameShort);
  FillDeviceRecord();
  FImageIndex = InstrumentImageIndex(ScopeType(), 1);
}

// Starts from a fresh record, so a shorter name leaves no characters of an earlier one behind. The
// names are cut at 63 and 7 bytes. The channel count comes from the table, so CreateObjects calls
// this after the base class has done its part.
void TDemoHW::FillDeviceRecord() {
  TDeviceInstrument& record = DeviceRecord();
  record = TDeviceInstrument();
  record.DeviceBase.Base = {uint32_t(sizeof(TDeviceInstrument)), 0, 1};
  record.DeviceBase.GUID = kClassGUID;
  record.DeviceBase.dwKind = 1;
  record.DeviceBase.dwSerialNumber = TKXObject::GetNumber();
  const QByteArray name = TextOrDefault(KXID_DEMO_INSTRUMENT, QStringLiteral("Demo instrument")).toLatin1();
  const QByteArray nameShort = TextOrDefault(KXID_DEMO, QStringLiteral("Demo")).toLatin1();
  std::memcpy(record.DeviceBase.sName, name.constData(), std::min<size_t>(size_t(name.size()), 63));
  std::memcpy(record.DeviceBase.sNameShort, nameShort.constData(), std::min<size_t>(size_t(nameShort.size()), 7));
  record.dwChannelCount = uint32_t(Table().ChannelCount());
}

ComPtr<IEnumDevice> TDemoHW::GetEnumDevice() {
  return ComPtr<IEnumDevice>(static_cast<IEnumDevice*>(NewObject<TEnumDeviceDemo>()));
}

bool TDemoHW::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IDemoInstrument::IID) return Provide<IDemoInstrument>(this, obj);
  // The coupling exists only for scope types 1 to 9. It is created at the first request and kept,
  // so later requests reach the same object; other types fall through to the base class.
  if (iid == ICoupling::IID && ScopeType() >= 1 && ScopeType() <= 9) {
    if (!FCoupling) FCoupling = ComPtr<IInterface>(static_cast<ICoupling*>(NewObject<TDummyClassicCoupling>(nullptr)));
    return FCoupling->QueryInterface(iid, obj) == S_OK;
  }
  return TValidHWKXData::GetOwnInterface(iid, obj);
}

// Gives null when the channel is not a demo channel, so callers test the result.
TDemoChannel* TDemoHW::DemoChannel(int32_t index) const { return dynamic_cast<TDemoChannel*>(ValidChannel(index)); }

void TDemoHW::SetCoupler(IDemoCoupler* ACoupler) {
  if (ACoupler == FCoupler.get()) return;
  // The old coupler is left before the new one is joined, so the instrument is not registered with
  // both. FCoupler is set before Add, so a call back during Add sees the new coupler.
  if (FCoupler) FCoupler->Remove(this);
  FCoupler = ComPtr<IDemoCoupler>(ACoupler);
  if (FCoupler) FCoupler->Add(this);
}

void TDemoHW::RestartOnSignalChange() {
  if (Value(htHW, sgNext, ss::MeasurementCount, -1) != 0 && Value(htHW, sgNext, ss::Mode, -1) == kModeBlock)
    Restart(false);
}

void TDemoHW::ReadCapabilities(int32_t index) {
  TValidHWKXData::ReadCapabilities(index);
  // The limits are stored from 0 while index counts from 1, so index 0 and those past the list
  // have no entry to narrow.
  if (index < 1 || index > FChannelLimits.size()) return;
  TChannelLimits& limits = FChannelLimits[index - 1];
  // Masking can only take away kinds that the base class allowed; it adds none.
  for (int64_t& kinds : limits.narTriggerKinds) kinds &= kChannelKinds;
  // Pulse and period kinds keep at most the shorter and longer conditions; other kinds lose all
  // theirs.
  for (auto& conditions : limits.nararTriggerConditions)
    for (size_t kind = 0; kind < conditions.size(); ++kind)
      conditions[kind] =
          (kind == tkPulsePositive || kind == tkPulseNegative || kind == tkPeriodRising || kind == tkPeriodFalling)
              ? (conditions[kind] & kPulseConditions)
              : 0;
}

// ---- the measuring cycle ----

void TDemoHW::DoStart() {
  // The device settings read below must be up to date first.
  ApplyChangedSettings();
  if (FCoupler) return;
  // A block, or the first piece of a stream, starts at the clock's present time. Later stream
  // pieces start where the previous one ended: 1000 samples at 1 kHz move FStartTime on by exactly
  // 1 s, so timer delays open no gaps between pieces.
  const bool block = Value(htHW, sgDevice, ss::Mode, -1) != kModeStream;
  if (block || NewStart()) {
    FStartTime = Now();
  } else {
    const double fs = double(Value(htHW, sgDevice, ss::SampleFrequency, -1)) / kFrequencyScale;
    FStartTime += double(Value(htHW, sgDevice, ss::DataSize, -1)) / fs;
  }
  // The order matters: the trigger time is counted from FStartTime, and the timer's interval from
  // FTriggerTime.
  FTriggerTime = ComputeTriggerTime();
  ArmTimer();
}

std::optional<uint32_t> TDemoHW::TimerInterval() {
  // No interval when the trigger never comes or no measurements are left to do.
  if (FTriggerTime < 0 || Value(htHW, sgCur, ss::MeasurementCount, -1) == 0) return std::nullopt;
  const double fs = double(Value(htHW, sgDevice, ss::SampleFrequency, -1)) / kFrequencyScale;
  const double n = double(Value(htHW, sgDevice, ss::DataSize, -1));
  if (Value(htHW, sgDevice, ss::Mode, -1) == kModeStream) return TimerMilliseconds(n / fs, 1);
  const double pre = SettingToFraction(Value(htTR, sgDevice, ts::PreSamples, -1));
  const double delay = double(Value(htTR, sgDevice, ts::Delay, -1)) / kTimeScale;
  // Waits for the trigger, the delay and the samples after the trigger. With the trigger 0.2 s
  // ahead, no delay, 1000 samples at 1 kHz and a pre-trigger share of 0.25, that is 0.2 + 0.75 +
  // 0.03 = 0.98 s.
  return TimerMilliseconds((FTriggerTime - Now()) + delay + n * (1 - pre) / fs + kSafetyMargin,
                           std::max<int64_t>(Interval(), 1));
}

void TDemoHW::ArmTimer() {
  // Switched off first, so that an earlier wait does not survive when there is no new interval.
  FTimer->SetEnabled(false);
  if (const auto interval = TimerInterval()) {
    FTimer->SetInterval(*interval);
    FTimer->SetEnabled(true);
  }
}

void TDemoHW::TimerElapsed() {
  FTimer->SetEnabled(false);
  // A coupler may have been set after the timer was armed; the measurement is then the coupler's
  // to finish.
  if (FCoupler) return;
  try {
    FinishMeasurement(FTriggerTime);
  } catch (const std::exception& e) {
    // The series ends rather than standing "running" with nothing scheduled.
    qWarning("Demo measurement failed: %s", e.what());
    // The count is cleared before Stop, so TimerInterval finds nothing left to schedule.
    Table().StoreValue(htHW, sgCur, ss::MeasurementCount, -1, 0);
    Stop();
  } catch (...) {
    qWarning("Demo measurement failed");
    Table().StoreValue(htHW, sgCur, ss::MeasurementCount, -1, 0);
    Stop();
  }
}

void TDemoHW::FinishMeasurement(double ATime) {
  FTriggerTime = ATime;
  // A negative time finishes nothing: the instrument goes on waiting with its timer off, and
  // FTriggerTime stays negative so that Stop still sees a running measurement.
  if (ATime < 0) {
    FTimer->SetEnabled(false);
    return;
  }
  // In stream mode only the first piece sets the start's trigger time; later pieces keep it. In
  // other modes each measurement sets it.
  if (DataLowIndex() < 1 || Value(htHW, sgDevice, ss::Mode, -1) != kModeStream) FTriggerTimeOfStart = FTriggerTime;
  MeasurementCompleted();
}

bool TDemoHW::Stop() {
  // Waiting for a trigger that never comes counts as running although the timer is off. Resetting
  // FTriggerTime to 0 below makes a second Stop return false.
  const bool wasRunning = FTimer->Enabled() || FTriggerTime < 0;
  FTimer->SetEnabled(false);
  FTriggerTime = 0;
  return wasRunning;
}

void TDemoHW::ForceTrigger() {
  // Replaces any computed time, also a negative one, so ArmTimer now waits only for the part after
  // the trigger.
  FTriggerTime = Now();
  if (FCoupler)
    FCoupler->NewTriggerTime(FTriggerTime, true);
  else
    ArmTimer();
}

bool TDemoHW::IsTriggered() { return FTriggerTime >= 0 && Now() >= FTriggerTime; }

// ---- the trigger model ----

double TDemoHW::ChannelTriggerTime(int32_t channel) {
  TDemoChannel* demo = DemoChannel(channel);
  // A negative time reads as "never" when the channels are combined.
  if (!demo) return -1;
  const double fs = double(Value(htHW, sgDevice, ss::SampleFrequency, -1)) / kFrequencyScale;
  // Rounding to nine decimals removes the small error left by dividing the stored range.
  const double r = std::round(double(Value(htHW, sgDevice, ss::Range, channel)) / kRangeScale * 1e9) * 1e-9;
  // Levels are fractions of the range: of -r..r, or of 0..r for ranges that start at zero.
  const bool symmetric = demo->GetMinVal() != 0;
  // With r = 2, a setting of 0.75 is 0.75 * 4 - 2 = 1 on a symmetric range and 1.5 on one that
  // starts at zero.
  auto level = [&](TSettingIndex setting) {
    const double x = SettingToFraction(Value(htTR, sgDevice, setting, channel));
    return symmetric ? x * 2 * r - r : x * r;
  };
  // A hysteresis is a width, not a position, so it is scaled like a level but not shifted by -r.
  auto hysteresis = [&](TSettingIndex setting) {
    const double h = SettingToFraction(Value(htTR, sgDevice, setting, channel));
    return symmetric ? h * 2 * r : h * r;
  };
  TDemoChannelTrigger trigger;
  trigger.KindMask = Value(htTR, sgDevice, ts::Kind, channel);
  trigger.Level = level(ts::Level);
  trigger.Level2 = level(ts::Level2);
  trigger.Hysteresis = hysteresis(ts::Hysteresis);
  trigger.Hysteresis2 = hysteresis(ts::Hysteresis2);
  trigger.ConditionMask = Value(htTR, sgDevice, ts::Condition, channel);
  trigger.ConditionTime = double(Value(htTR, sgDevice, ts::ConditionTime, channel)) / kTimeScale;
  // The search starts after the hold-off, which is counted in samples: 500 samples at 1 kHz put it
  // 0.5 s after the start.
  const double T0 = FStartTime + double(Value(htTR, sgDevice, ts::HoldOff, -1)) / fs;
  return DemoChannelTriggerTime(demo->SignalModel(), trigger, T0);
}

double TDemoHW::ComputeTriggerTime() {
  if (Value(htHW, sgDevice, ss::Mode, -1) != kModeBlock) return FStartTime;
  const double fs = double(Value(htHW, sgDevice, ss::SampleFrequency, -1)) / kFrequencyScale;
  double tout = double(Value(htTR, sgDevice, ts::TimeOut, -1)) / kTimeOutScale;
  // A time-out of 0 or more becomes a moment on the clock, comparable with the channels' times; a
  // negative one stays negative and means none.
  if (tout >= 0) tout += FStartTime + double(Value(htTR, sgDevice, ts::HoldOff, -1)) / fs;
  const uint32_t sourceOr = uint32_t(Value(htTR, sgDevice, ts::SourceOR, -1));
  const uint32_t sourceAnd = uint32_t(Value(htTR, sgDevice, ts::SourceAND, -1));
  // Without sources only the time-out can trigger; if there is none, the result is negative and
  // the instrument waits.
  if (sourceOr == 0 && sourceAnd == 0) return tout;
  // The source masks have 32 bits, so later channels cannot be sources.
  const int32_t channels = std::min(Table().ChannelCount(), 32);
  // Unused channels keep -1, so an unused AND source keeps the whole AND group from firing.
  std::vector<double> t(size_t(channels), -1);
  for (int32_t i = 0; i < channels; ++i)
    if (Value(htTR, sgDevice, ts::Used, i) != 0) t[size_t(i)] = ChannelTriggerTime(i);
  return CombineDemoTriggerTimes(t, sourceOr, sourceAnd, tout);
}

int64_t TDemoHW::GetValidPreSampleCount() {
  const int64_t preSamples = Value(htTR, sgDevice, ts::PreSamples, -1);
  if (preSamples <= 0) return preSamples;
  const double fs = double(Value(htHW, sgDevice, ss::SampleFrequency, -1)) / kFrequencyScale;
  const int64_t max = SaturatingRound(SettingToFraction(preSamples) * double(Value(htHW, sgDevice, ss::DataSize, -1)));
  const int64_t holdOff = Value(htTR, sgDevice, ts::HoldOff, -1);
  if (holdOff == -1) return max;
  const double delay = double(Value(htTR, sgDevice, ts::Delay, -1)) / kTimeScale;
  // Only samples taken since the start can precede the trigger. With 1000 samples at 1 kHz, a
  // pre-trigger share of 0.5, no delay and a trigger 0.2 s after the start, 200 of the 500 are
  // valid.
  const int64_t valid = SaturatingRound(fs * (FTriggerTime - FStartTime + delay));
  // The lower bound is itself limited to max, because std::clamp needs its bounds in order.
  return std::clamp(valid, std::min(holdOff, max), max);
}

// ---- persistence ----

uint32_t TDemoHW::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TValidHWKXData::SaveToIFFStreamInt(AIFF, AChunk, dwOptions);
  // Instruments without a scope type get no "DMID" record. Its two numbers are written
  // little-endian, so the bytes are the same on every host.
  if (ScopeType() != stNone) {
    char record[8];
    qToLittleEndian<int32_t>(ProductIDOfScopeType(ScopeType()), record);
    qToLittleEndian<int32_t>(kDemoModelVersion, record + 4);
    TIFFHelper(AIFF, AChunk).Write("DMID", record, sizeof record, true);
  }
  return result;
}

void InstallDemoCloneFactory() {
  TCustomHW::SetCloneFactory([](uint32_t kind, const QString& description) -> ComPtr<IInstrument> {
    QString text = description;
    // A given description wins and kind is then ignored. Without one, kind is read as a product
    // id, and an unknown id gives null instead of a clone.
    if (text.isEmpty()) {
      const TScopeType model = ScopeTypeOfProductID(int32_t(kind));
      if (model == stNone) return nullptr;
      text = ScopeTypeShortName(model);
    }
    return ComPtr<IInstrument>(static_cast<IInstrument*>(NewObject<TDemoHW>(text)));
  });
}
