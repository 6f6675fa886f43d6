/*
 * Finds fitting settings for the signal on one trigger channel by changing settings and judging
 * each data set that comes back. Start records the present settings, makes that channel the
 * trigger source and hooks a change handler to it; the handler calls Iterate, which adjusts level,
 * hysteresis, time base and time-out. A continuous run goes on adjusting. An auto-stop run by
 * default measures the amplitude in two phases, then fits the time base and ends through Stop,
 * which keeps the result, or through Cancel, which puts the recorded settings back. A list of live
 * objects lets new unit-wide defaults reach them.
 */
#include "binding/auto_setup.h"

#include "binding/auto_setup_ini.h"
#include "core/objects/exception.h"
#include "core/resources/app_ini.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "core/routines/raw_data_types.h"
#include "coregui/uibase/usage_trace.h"
#include "instruments/instrument_ref.h"
#include "objectmodel/items/enum_texts.h"
#include "objectmodel/items/property_object.h"
#include "objectmodel/items/ui_categories.h"
#include "objectmodel/routines/general_routines.h"
#include "objectmodel/routines/value_stepping.h"
#include "objectmodel/values/math_errors.h"
#include "objectmodel/values/unit_constants.h"
#include "signals/custom_source.h"
#include "signals/settings/trigger_enums.h"
#include "signals/settings/trigger_interfaces.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

constexpr TUICategory kCategory = kUICategorySettings;
constexpr int32_t kImageIndex = 96, kHelpContext = 801;
// A phase ends after 3 data sets without a change. The 50 tries are counted from Start and not
// reset between phases, so they limit an auto-stop run as a whole.
constexpr uint32_t kStableDataSets = 3, kMaxTries = 50;
constexpr int64_t kRecordThreshold = 5000, kShortestRecord = 50;
// Indexed by the setup phase, so spAmplitude1 and spAmplitude2 must stay 0 and 1. With 1000
// samples the two records last 1000 / 11133 = 0.090 s and 1000 / 14558 = 0.069 s.
constexpr double kAmplitudeFrequency[2] = {11133.0, 14558.0};
constexpr int64_t kAmplitudeRecord = 1000;
constexpr double kSameTimeOut = 1.0 / 4294967296.0;  // the time-out's step

struct TDefaults {
  TSetupKinds kinds = kAllSetupKinds;
  double maxOnce = 2.0;
  double maxContinuous = 0.5;
};
TDefaults& Defaults() {
  static TDefaults defaults;
  return defaults;
}
// Plain pointers that own nothing: the constructor adds an object and the destructor takes it out.
std::vector<TAutoSetup*>& Instances() {
  static std::vector<TAutoSetup*> instances;
  return instances;
}

// The name and text lists must follow the order of the enumerators, since the values are matched
// by position. kinds keeps the address of kind, so kind is declared first and the one object stays
// in place in Types().
struct TKindTypes {
  TKxTypeInfo kind = TKxTypeInfo::Enumeration(
      "TSetupKind", {"skSampleFrequency", "skRecordLength", "skRange", "skTrigTimeOut", "skTrigLevel", "skTrigHyst"});
  TKxTypeInfo kinds = TKxTypeInfo::Set("TSetupKinds", &kind);
  TKxTypeInfo mode = TKxTypeInfo::Enumeration("TSetupMode", {"smOff", "smContinuous", "smAutoStop"});
  TKindTypes() {
    AddEnumItemStringIDs(&kind, {KXID_SAMPLE_FREQUENCY, KXID_RECORD_LENGTH, KXID_RANGE_1005A6, KXID_TIME_OUT,
                                 KXID_LEVEL, KXID_HYSTERESIS});
    AddEnumItemStringIDs(&mode, {KXID_OFF, KXID_CONTINUOUS, KXID_AUTOMATIC_STOP});
  }
};
const TKindTypes& Types() {
  static const TKindTypes types;
  return types;
}

void FreeRef(TInstrumentRef* ref) { ref->Free(); }

bool Has(TSetupKinds kinds, TSetupKind kind) { return kinds & SetupKindBit(kind); }

// Holds a plane's changes until the end of the scope, also on failure.
class THeld {
 public:
  // Takes null and then does nothing. The pointer is not counted, so the caller's reference must
  // outlive the scope.
  explicit THeld(ISettings* settings) : FSettings(settings) {
    if (FSettings) FSettings->HoldChanges();
  }
  ~THeld() {
    if (FSettings) FSettings->ReleaseChanges();
  }
  THeld(const THeld&) = delete;
  THeld& operator=(const THeld&) = delete;

 private:
  ISettings* FSettings;
};

// The 64-bit float samples of a source, or none.
const double* SamplesOf(ISource* source, int64_t& count) {
  count = 0;
  auto* custom = dynamic_cast<TCustomSource*>(source);
  if (!custom || custom->GetDataTypeSI() != dtFloat64) return nullptr;
  const auto* samples = static_cast<const double*>(custom->GetDataPointer());
  if (!samples) return nullptr;
  count = source->GetDataSize();
  return count > 0 ? samples : nullptr;
}

// Gives 0 and 0 when there are no float samples or the start lies outside the record. With
// fromTrigger the samples before the trigger are left out.
void GetSourceMinMax(ISource* source, bool fromTrigger, double& smin, double& smax) {
  smin = smax = 0;
  int64_t count = 0;
  const double* samples = SamplesOf(source, count);
  if (!samples) return;
  const int64_t start = fromTrigger ? source->GetPreSamples() : 0;
  if (start < 0 || start >= count) return;
  smin = smax = samples[start];
  for (int64_t i = start + 1; i < count; ++i) {
    if (samples[i] < smin)
      smin = samples[i];
    else if (samples[i] > smax)
      smax = samples[i];
  }
}

int32_t CountSourceTriggerEvents(ISource* source, double L, double H, bool rising) {
  int64_t count = 0;
  const double* samples = SamplesOf(source, count);
  if (!samples) return 0;
  return CountTriggerEvents(samples, count, std::max<int64_t>(source->GetPreSamples(), 0), L, H, rising);
}

}  // namespace

// Counts trigger events with hysteresis, up to 10, from index start. A rising event needs three
// samples in order: one below L - H, a later one at or above L - H, and a later one at or above L.
// With L = 0 and H = 1 the values -2, -0.5, 1 make one event, while -2, 1 alone make none, because
// each scan uses up the sample it finds. The falling case mirrors this around L + H.
int32_t CountTriggerEvents(const double* values, int64_t count, int64_t start, double L, double H, bool rising) {
  int32_t events = 0;
  int64_t i = start;
  // Scans on from i for the first sample that passes; false at the end.
  auto scan = [&](auto passes) {
    for (; i < count; ++i)
      if (passes(values[i])) {
        // Steps past the sample found, so that the next scan starts behind it.
        ++i;
        return true;
      }
    return false;
  };
  while (events < 10) {
    if (rising) {
      const double low = L - H;
      if (!scan([&](double v) { return v < low; }) || !scan([&](double v) { return v >= low; }) ||
          !scan([&](double v) { return v >= L; }))
        break;
    } else {
      const double high = L + H;
      if (!scan([&](double v) { return v > high; }) || !scan([&](double v) { return v <= high; }) ||
          !scan([&](double v) { return v <= L; }))
        break;
    }
    ++events;
  }
  return events;
}

// ---- unit-wide defaults ----

TSetupKinds GetAutoSetupDefaultSetupKinds() { return Defaults().kinds; }
void SetAutoSetupDefaultSetupKinds(TSetupKinds value) {
  Defaults().kinds = value;
  // Live objects take the new default too, and running ones may restart. The loop walks a copy of
  // the list, because a setter can end in OnChanged, whose handler may create another object and
  // so change the list itself.
  for (TAutoSetup* setup : std::vector<TAutoSetup*>(Instances())) setup->SetSetupKinds(value);
}
double GetAutoSetupDefaultMeasureTimeMaxOnce() { return Defaults().maxOnce; }
void SetAutoSetupDefaultMeasureTimeMaxOnce(double value) {
  Defaults().maxOnce = value;
  for (TAutoSetup* setup : std::vector<TAutoSetup*>(Instances())) setup->SetMeasureTimeMaxOnce(value);
}
double GetAutoSetupDefaultMeasureTimeMaxContinuous() { return Defaults().maxContinuous; }
void SetAutoSetupDefaultMeasureTimeMaxContinuous(double value) {
  Defaults().maxContinuous = value;
  for (TAutoSetup* setup : std::vector<TAutoSetup*>(Instances())) setup->SetMeasureTimeMaxContinuous(value);
}

void SaveAutoSetupDefaults() {
  TAppIniAccess ini;
  IniWriteAutoSetupSettings(*ini, {Defaults().kinds, Defaults().maxOnce, Defaults().maxContinuous});
  ini->UpdateFile();
}

// Compares by interface identity, so it finds the objects bound to this instrument whichever
// interface pointer the caller holds; Stop does nothing to those that are not running.
void StopAutoSetupOf(IInstrument* AInstrument) {
  for (TAutoSetup* setup : std::vector<TAutoSetup*>(Instances()))
    if (SameInterface(setup->Instrument().get(), AInstrument)) setup->Stop();
}

// ---- the object ----

TAutoSetup::TAutoSetup(IInterface* AController)
    : TKxObjectEx(AController), FInstrumentRef(new TInstrumentRef(nullptr, false), FreeRef) {
  SetNumber(0);
  FSetupKinds = Defaults().kinds;
  FSetupStrategy = ssTwoStep;
  FMeasureTimeMaxOnce = Defaults().maxOnce;
  FMeasureTimeMaxContinuous = Defaults().maxContinuous;
  // Removal of the instrument ends a running setup. The lambda holds a bare this, which is why the
  // destructor clears it.
  FInstrumentRef->OnObjectRemoving = [this](TObjectRef*) { Stop(); };
  Instances().push_back(this);
  FImageIndex = kImageIndex;
  SetDescriptionID(KXID_SETS_UP_THE_INSTRUMENT_FOR);
  SetHelpContext(kHelpContext);
}

// The order matters: the object leaves the list first, then the channel plane loses its handler,
// so that no later data set calls into a dead object. OnObjectRemoving is cleared before the
// instrument is let go, so letting go cannot call Stop on a half-destroyed object.
TAutoSetup::~TAutoSetup() {
  Instances().erase(std::remove(Instances().begin(), Instances().end(), this), Instances().end());
  DetachChannelHandler();
  FInstrumentRef->OnObjectRemoving = nullptr;
  SetInstrument(nullptr);
}

// Built once, on first use. The setters for the enumerated values take raw numbers, so unknown
// kind bits are masked off and a mode above smAutoStop becomes smAutoStop.
const TPublishedClass* TAutoSetup::PublishedClass() const {
  static const TPublishedClass cls = [] {
    using T = TAutoSetup;
    TPublishedClass c(QStringLiteral("TAutoSetup"));
    c.Publish<T>()
        .Property(
            "SetupKinds", &Types().kinds, [](const T& t) { return uint32_t(t.SetupKinds()); },
            [](T& t, uint32_t v) { t.SetSetupKinds(TSetupKinds(v & kAllSetupKinds)); })
        .Property(
            "Mode", &Types().mode, [](const T& t) { return uint32_t(t.Mode()); },
            [](T& t, uint32_t v) { t.SetMode(TSetupMode(std::min<uint32_t>(v, smAutoStop))); })
        .Property("MeasureTimeMaxOnce", &T::MeasureTimeMaxOnce, &T::SetMeasureTimeMaxOnce)
        .Property("MeasureTimeMaxContinuous", &T::MeasureTimeMaxContinuous, &T::SetMeasureTimeMaxContinuous)
        .Method("SetAsDefault", &T::SetAsDefault);
    return c;
  }();
  return &cls;
}

void TAutoSetup::CreateObjects() {
  TKxObjectEx::CreateObjects();
  TKxInterfaceItemListObject* items = InterfaceItems();
  auto add = [&](const char* name, uint32_t textId) {
    auto* p = dynamic_cast<TKxPropertyObject*>(items->RegisterInterfaceItem(this, name, textId, kCategory));
    if (p) p->AddAttributeIsStored(true);
    return p;
  };
  add("SetupKinds", KXID_AUTOMATIC_SETUP);
  add("Mode", KXID_MODE_10036A);
  // The limits of 0.1 s and 10 s belong to the property items; the setters called from code do not
  // check them.
  for (auto [name, textId] : {std::pair{"MeasureTimeMaxOnce", KXID_MAXIMUM_MEASURING_TIME_ONCE},
                              std::pair{"MeasureTimeMaxContinuous", KXID_MAXIMUM_MEASURING_TIME_CONTINUOUS}}) {
    if (TKxPropertyObject* p = add(name, textId)) {
      p->AddAttributeKxUnit(UnitSecond);
      p->AddAttributeFloatMin(0.1);
      p->AddAttributeFloatMax(10);
    }
    items->SetAdvanced(QLatin1String(name), true);
  }
  items->RegisterInterfaceItem(this, "SetAsDefault", KXID_SET_AS_DEFAULT, kCategory);
  items->SetAdvanced(QStringLiteral("SetAsDefault"), true);
}

QString TAutoSetup::GetName(int32_t, TNameFlags) {
  const ComPtr<IInstrument> instrument = Instrument();
  const QString name =
      instrument ? instrument->GetName(0, TNameFlags(nfAliasIfAvailable | nfShort)) : QStringLiteral("-");
  return UIString(KXID_AUTOMATIC_SETUP) + QStringLiteral(": ") + name;
}

ComPtr<IInstrument> TAutoSetup::Instrument() const { return FInstrumentRef->GetInstrument(); }

// Null unbinds. An instrument without triggering is refused before the reference changes, so the
// former binding stays in place after the exception.
void TAutoSetup::SetInstrument(IInstrument* AInstrument) {
  if (AInstrument && !QueryAs<IInstrumentTrigger>(AInstrument))
    throw Exception(QStringLiteral("Cannot perform autosetup because the instrument does not support triggering."));
  // Only the instrument's own removal stops a running setup, not a new binding.
  auto removing = std::exchange(FInstrumentRef->OnObjectRemoving, nullptr);
  FInstrumentRef->SetIFace(AInstrument);
  FInstrumentRef->OnObjectRemoving = std::move(removing);
}

QString TAutoSetup::TracePrefix() const {
  const ComPtr<IInstrument> instrument = Instrument();
  const QString name = instrument ? instrument->GetName(0, TNameFlags(nfShort | nfNoNumber)) : QStringLiteral(".<nil>");
  return QStringLiteral("InstrumentsUI.") + name + u'.';
}

// The mode is not stored: it follows from FBusy and FAutoStop, so a run that ends by itself reads
// as smOff at once.
TSetupMode TAutoSetup::Mode() const {
  if (!FBusy) return smOff;
  return FAutoStop ? smAutoStop : smContinuous;
}

void TAutoSetup::SetMode(TSetupMode value) {
  if (value == Mode()) return;
  // Start does nothing while a run is busy, so a change from one running mode to the other has to
  // stop first.
  if (FBusy) Stop();
  if (value == smContinuous)
    Start(false);
  else if (value == smAutoStop)
    Start(true);
}

// Start takes a new record of the settings, so a Cancel after a restart goes back to what the
// restart found.
void TAutoSetup::Restart() {
  const bool autoStop = FAutoStop;
  Stop();
  Start(autoStop);
}

void TAutoSetup::SetSetupKinds(TSetupKinds value) {
  if (value == FSetupKinds) return;
  FSetupKinds = value;
  InterfaceItems()->Changed(QStringLiteral("SetupKinds"));
  if (FBusy) Restart();
}

void TAutoSetup::SetMeasureTimeMaxOnce(double value) {
  if (value == FMeasureTimeMaxOnce) return;
  FMeasureTimeMaxOnce = value;
  InterfaceItems()->Changed(QStringLiteral("MeasureTimeMaxOnce"));
  // Only an auto-stop run uses this limit, so a continuous one goes on undisturbed; the other
  // limit works the opposite way.
  if (FBusy && FAutoStop) Restart();
}

void TAutoSetup::SetMeasureTimeMaxContinuous(double value) {
  if (value == FMeasureTimeMaxContinuous) return;
  FMeasureTimeMaxContinuous = value;
  InterfaceItems()->Changed(QStringLiteral("MeasureTimeMaxContinuous"));
  if (FBusy && !FAutoStop) Restart();
}

// Each call also sets the value on the live objects, this one included, where the equal value
// returns early and restarts nothing. The file is written once, after all three.
void TAutoSetup::SetAsDefault() {
  SetAutoSetupDefaultSetupKinds(FSetupKinds);
  SetAutoSetupDefaultMeasureTimeMaxOnce(FMeasureTimeMaxOnce);
  SetAutoSetupDefaultMeasureTimeMaxContinuous(FMeasureTimeMaxContinuous);
  SaveAutoSetupDefaults();
}

void TAutoSetup::SetBusy(bool value) {
  if (value == FBusy) return;
  FBusy = value;
  // Mode is derived from the busy state, so its change is reported here, and just when the state
  // really flips.
  InterfaceItems()->Changed(QStringLiteral("Mode"));
  if (OnChanged) OnChanged(this);
}

// ---- start, stop, cancel ----

void TAutoSetup::Start(bool bAutoStop) {
  TUsageStatistics::TraceAction(TracePrefix() + QStringLiteral("AutoSetup.Start"), bAutoStop);
  const ComPtr<IInstrument> instrument = Instrument();
  if (!instrument || FBusy) return;
  FCurrentSetupKinds = FSetupKinds;
  FAutoStop = bAutoStop;
  FCurrentSetupStrategy = bAutoStop ? FSetupStrategy : ssOnce;
  int64_t count = 0;
  instrument->GetInstrumentSettings()->Get(scope_setting::MeasurementCount, count);
  FMeasuringCount = count;
  const ComPtr<IInstrumentSettings> next = instrument->GetNextInstrumentSettings();
  FSampleFrequency = next->GetSampleFrequency();
  FDataSize = next->GetDataSize();
  const int32_t channels = int32_t(instrument->GetChannelCount());
  // Range and auto ranging are recorded for disabled channels too, so that the vectors can be
  // indexed by channel number. Auto ranging is switched on for enabled channels only.
  FRanges.assign(size_t(channels), 0);
  FAutoRanging.assign(size_t(channels), false);
  int64_t enabled = 0;
  for (int32_t i = 0; i < channels; ++i) {
    const ComPtr<IChannelSettings> plane = instrument->GetChannel(i)->GetNextChannelSettings();
    FRanges[size_t(i)] = plane->GetRange();
    FAutoRanging[size_t(i)] = plane->GetAutoRanging();
    if (plane->GetEnabled()) {
      enabled |= int64_t(1) << i;
      if (Has(FCurrentSetupKinds, skRange)) plane->SetAutoRanging(true);
    }
  }
  // Without an enabled channel there is no signal to judge. No plane has been changed by then, and
  // the object stays idle.
  if (!enabled) return;
  const ComPtr<IInstrumentTriggerSettings> trigger = QueryAs<IInstrumentTrigger>(instrument.get())->GetNextSettings();
  {
    THeld heldInstrument(next.get());
    THeld heldTrigger(trigger.get());
    FSourceOR = trigger->GetSourceOR();
    FSourceAND = trigger->GetSourceAND();
    FTimeOut = trigger->GetTimeOut();
    const int64_t candidates = (FSourceOR & enabled) ? FSourceOR : enabled;
    FChannelNr = std::countr_zero(uint64_t(candidates));
    const ComPtr<IChannel> channel = instrument->GetChannel(FChannelNr);
    if (const ComPtr<IChannelTrigger> channelTrigger = QueryAs<IChannelTrigger>(channel.get())) {
      FTrigLevel = channelTrigger->GetNextSettings()->GetLevel();
      FTrigHyst = channelTrigger->GetNextSettings()->GetHysteresis();
    }
    FLastRange = channel->GetNextChannelSettings()->GetRange();
    next->SetMode(mmBlock);
    trigger->SetSourceAND(0);
    // The chosen channel becomes the sole trigger source. Iterate relies on this bit: when it is
    // gone, someone else has changed the trigger and the run stops.
    trigger->SetSourceOR(int64_t(1) << FChannelNr);
    if (FCurrentSetupStrategy == ssOnce) {
      if (Has(FCurrentSetupKinds, skSampleFrequency) && next->GetSampleFrequencyCount() > 0)
        next->SetSampleFrequency(next->GetSampleFrequencies(0));
      if (Has(FCurrentSetupKinds, skTrigTimeOut)) trigger->SetTimeOut(0.1);
    } else {
      FSetupPhase = spAmplitude1;
      // While the amplitude is measured only the range may move; level, hysteresis and time base
      // are left for later phases.
      FCurrentSetupKinds = FSetupKinds & SetupKindBit(skRange);
      next->SetSampleFrequency(kAmplitudeFrequency[spAmplitude1]);
      next->SetDataSize(kAmplitudeRecord);
      trigger->SetTimeOut(0);
    }
    // The plane is kept in a member so that the handler is removed from the very plane it was
    // added to, even if the channel has another current plane by then.
    FHandlerPlane = channel->GetCurrentChannelSettings();
    FHandlerPlane->AddChangeHandler({this, &OnChannelDataChanged});
    // The trigger's changes go out first, then the start with the instrument's.
    instrument->RequestMeasurements(-1);
  }
  // The counters are cleared before the busy state is set, since Iterate ignores data sets until
  // FBusy is true.
  FTryCount = 0;
  FStableCount = 0;
  FRangeDirection = rdUnknown;
  SetBusy(true);
}

void TAutoSetup::DetachChannelHandler() {
  // The member is emptied before the handler is removed, so a second or nested call finds nothing
  // to do.
  if (FHandlerPlane) std::exchange(FHandlerPlane, nullptr)->RemoveChangeHandler({this, &OnChannelDataChanged});
}

// Does nothing unless the recorded list fits the instrument's channel count, as before the first
// Start. With keepTriggerChannelOn a trigger channel that had auto ranging on is skipped and keeps
// its present state: after the amplitude phases that is off, so the range found there stays.
void TAutoSetup::RestoreAutoRanging(bool keepTriggerChannelOn) {
  const ComPtr<IInstrument> instrument = Instrument();
  if (!instrument || FAutoRanging.size() != instrument->GetChannelCount()) return;
  for (size_t i = 0; i < FAutoRanging.size(); ++i) {
    const ComPtr<IChannelSettings> plane = instrument->GetChannel(int32_t(i))->GetNextChannelSettings();
    if (keepTriggerChannelOn && int32_t(i) == FChannelNr && FAutoRanging[i]) continue;
    plane->SetAutoRanging(FAutoRanging[i]);
  }
}

// Ends the run and keeps the settings found so far, apart from the auto ranging recorded at Start.
// The handler goes first, so that these changes do not start another iteration.
void TAutoSetup::Stop() {
  TUsageStatistics::Trace(TracePrefix() + QStringLiteral("AutoSetup.Stop"));
  if (!FBusy) return;
  DetachChannelHandler();
  if (const ComPtr<IInstrument> instrument = Instrument()) {
    if (FMeasuringCount == 0) instrument->SetSetting4(0);
    RestoreAutoRanging(true);
  }
  SetBusy(false);
}

// Ends the run and puts back the recorded time base, trigger settings, ranges and auto ranging.
// Changes are held until the block ends; the trigger's hold was taken last and is released first,
// as in Start.
void TAutoSetup::Cancel() {
  if (!FBusy) return;
  if (const ComPtr<IInstrument> instrument = Instrument()) {
    const ComPtr<IInstrumentSettings> next = instrument->GetNextInstrumentSettings();
    const ComPtr<IInstrumentTriggerSettings> trigger = QueryAs<IInstrumentTrigger>(instrument.get())->GetNextSettings();
    THeld heldInstrument(next.get());
    THeld heldTrigger(trigger.get());
    if (FMeasuringCount == 0) instrument->SetSetting4(0);
    next->SetSampleFrequency(FSampleFrequency);
    next->SetDataSize(FDataSize);
    trigger->SetSourceOR(FSourceOR);
    trigger->SetSourceAND(FSourceAND);
    trigger->SetTimeOut(FTimeOut);
    if (const ComPtr<IChannelTrigger> channelTrigger =
            QueryAs<IChannelTrigger>(instrument->GetChannel(FChannelNr).get())) {
      const ComPtr<IChannelTriggerSettings> plane = channelTrigger->GetNextSettings();
      THeld held(plane.get());
      plane->SetLevel(FTrigLevel);
      plane->SetHysteresis(FTrigHyst);
    }
    if (FAutoRanging.size() == instrument->GetChannelCount())
      for (size_t i = 0; i < FAutoRanging.size(); ++i) {
        const ComPtr<IChannelSettings> plane = instrument->GetChannel(int32_t(i))->GetNextChannelSettings();
        THeld held(plane.get());
        plane->SetAutoRanging(FAutoRanging[i]);
        plane->SetRange(FRanges[i]);
      }
  }
  DetachChannelHandler();
  SetBusy(false);
}

// ---- one iteration per data set ----

void TAutoSetup::OnChannelDataChanged(void* data, IInterface*, uint64_t mask) {
  static_cast<TAutoSetup*>(data)->Iterate(mask);
}

// One step of the control loop, run for each notification with bit 63 set. It measures the signal,
// sets level and hysteresis, steps the time base, watches the range, and then decides whether a
// phase is done or the run has to be given up.
void TAutoSetup::Iterate(TSettingMask changes) {
  if (!FBusy || !(changes & (TSettingMask(1) << 63))) return;
  // Stop and Cancel call OnChanged, whose handler may drop the last outside reference. This one is
  // declared before the other locals, so it goes last and the object lives until they are gone.
  const ComPtr<IInterface> keepAlive(OwnUnknown());
  const ComPtr<IInstrument> instrument = Instrument();
  if (!instrument) return;
  const ComPtr<IInstrumentTriggerSettings> instrumentTrigger =
      QueryAs<IInstrumentTrigger>(instrument.get())->GetNextSettings();
  if (!(instrumentTrigger->GetSourceOR() & (int64_t(1) << FChannelNr))) {
    Stop();
    return;
  }
  ++FTryCount;
  // Counts this data set as stable for now; a change of time base or range further down sets the
  // count back to 0.
  ++FStableCount;
  bool force = false;
  const ComPtr<IChannel> channel = instrument->GetChannel(FChannelNr);
  const ComPtr<ISource> source = QueryAs<ISource>(channel.get());
  const ComPtr<IChannelTrigger> channelTrigger = QueryAs<IChannelTrigger>(channel.get());
  if (!source || !channelTrigger) return;
  const ComPtr<IChannelTriggerSettings> triggerPlane = channelTrigger->GetNextSettings();
  const ComPtr<IInstrumentSettings> instrumentPlane = instrument->GetNextInstrumentSettings();
  const ComPtr<IChannelSettings> channelPlane = channel->GetNextChannelSettings();
  double smin = 0, smax = 0;
  GetSourceMinMax(source.get(), true, smin, smax);
  double rmin = source->GetMinVal(), rmax = source->GetMaxVal();
  double span = rmax - rmin;
  // Relative levels need a span; without one the iteration cannot go on.
  if (!(span != 0) || !std::isfinite(span)) throw EZeroDivide();
  // The planes hold levels as fractions of the source's span. With limits -4 and 4 and a signal
  // from -1 to 3, the middle level 1 is stored as (1 + 4) / 8 = 0.625.
  auto absolute = [&](double relative) { return rmin + relative * span; };
  auto relative = [&](double value) { return (value - rmin) / span; };
  THeld heldTrigger(triggerPlane.get());
  const bool falling = triggerPlane->GetKind() == tkFallingEdge;
  double L = 0;
  if (Has(FCurrentSetupKinds, skTrigLevel)) {
    L = smin + (smax - smin) * 0.5;
    triggerPlane->SetLevel(relative(L));
  } else {
    L = absolute(triggerPlane->GetLevel());
  }
  double H = 0;
  if (Has(FCurrentSetupKinds, skTrigHyst)) {
    // A quarter of the swing, but at least 2 % of the span, so that a flat signal still gets some
    // hysteresis.
    H = std::max((smax - smin) * 0.25, span * 0.02);
    // With the level fixed by the user, the hysteresis must fit between it and the signal's far
    // end, kept 15 % of the swing inside. For a rising edge with signal 0 to 1, span 2 and L =
    // 0.2, H starts at 0.25; smin becomes 0.15, which lies above L - H = -0.05, so H shrinks to
    // 0.05.
    if (!Has(FCurrentSetupKinds, skTrigLevel)) {
      if (falling) {
        smax -= (smax - smin) * 0.15;
        if (L + H > smax) H = std::max(smax - L, span * 0.02);
      } else {
        smin += (smax - smin) * 0.15;
        if (smin > L - H) H = std::max(L - smin, span * 0.02);
      }
    }
    triggerPlane->SetHysteresis(H / span);
  } else {
    H = triggerPlane->GetHysteresis() * span;
  }
  THeld heldInstrument(instrumentPlane.get());
  if (Has(FCurrentSetupKinds, skSampleFrequency) || Has(FCurrentSetupKinds, skRecordLength)) {
    const int32_t events = CountSourceTriggerEvents(source.get(), L, H, triggerPlane->GetKind() == tkRisingEdge);
    // Two to five events in the record are the goal. Fewer ask for a longer record time, more for
    // a shorter one.
    if (events < 2 || events > 5) {
      const double tmax = FAutoStop ? FMeasureTimeMaxOnce : FMeasureTimeMaxContinuous;
      const double duration = double(instrumentPlane->GetDataSize()) / instrumentPlane->GetSampleFrequency();
      // A continuous run whose record already lasts longer than its limit is not lengthened, even
      // with too few events; it can still be shortened.
      const bool keepLength = !FAutoStop && events < 2 && duration > tmax;
      if (!keepLength && StepTimeBase(instrumentPlane.get(), events < 2, FCurrentSetupKinds, kRecordThreshold, tmax))
        FStableCount = 0;
      if (Has(FCurrentSetupKinds, skTrigTimeOut)) {
        try {
          // Half the record's duration, kept within 0.1 s and 100 s: 10000 samples at 5000 Hz last
          // 2 s and give 1 s. It is written only if it differs by more than one step, so that
          // rounding in the instrument does not cause a new setting for every data set.
          const double t = std::clamp(
              double(instrumentPlane->GetDataSize()) / (instrumentPlane->GetSampleFrequency() * 2), 0.1, 100.0);
          if (std::fabs(instrumentTrigger->GetTimeOut() - t) > kSameTimeOut) instrumentTrigger->SetTimeOut(t);
        } catch (...) {
          // The instrument keeps the time-out it has.
        }
      }
    }
  }
  // Auto ranging may have changed the range since the last data set. Any change makes the count
  // start again, and a reversal during an amplitude phase ends that phase at once, since a range
  // that swings would never become stable.
  const double range = channelPlane->GetRange();
  if (range != FLastRange) {
    const TRangeDirection direction = range > FLastRange ? rdUp : rdDown;
    FLastRange = range;
    FStableCount = 0;
    if (FRangeDirection != direction) {
      if (FRangeDirection == rdUnknown) {
        FRangeDirection = direction;
      } else if (FCurrentSetupStrategy == ssTwoStep && FSetupPhase != spTimeBase) {
        // The range swings back and forth: accept it.
        FRangeDirection = rdUnknown;
        force = true;
      }
    }
  }
  if (FStableCount >= kStableDataSets || force) {
    FStableCount = 0;
    if (FCurrentSetupStrategy == ssOnce) {
      if (FAutoStop) Stop();
    } else if (FSetupPhase == spAmplitude1) {
      FSetupPhase = spAmplitude2;
      // The first phase's extremes, range and source limits are kept, because the second phase may
      // settle on a smaller range.
      FSignalMin = smin;
      FSignalMax = smax;
      FRange1 = FLastRange;
      FSrcMin1 = rmin;
      FSrcMax1 = rmax;
      instrumentPlane->SetSampleFrequency(kAmplitudeFrequency[spAmplitude2]);
      instrumentPlane->SetDataSize(kAmplitudeRecord);
    } else if (FSetupPhase == spAmplitude2) {
      EndAmplitudePhases(smin, smax, rmin, rmax);
    } else {
      Stop();
    }
  } else if (FAutoStop) {
    bool giveUp = false;
    try {
      giveUp = FTryCount >= kMaxTries ||
               double(instrumentPlane->GetDataSize()) / instrumentPlane->GetSampleFrequency() > FMeasureTimeMaxOnce;
    } catch (...) {
      giveUp = true;
    }
    if (giveUp) Cancel();
  }
}

// Joins the two amplitude measurements, fixes the range, derives level and hysteresis from the
// joined signal and prepares the time-base phase.
void TAutoSetup::EndAmplitudePhases(double& smin, double& smax, double& rmin, double& rmax) {
  const ComPtr<IInstrument> instrument = Instrument();
  const ComPtr<IInstrumentSettings> instrumentPlane = instrument->GetNextInstrumentSettings();
  const ComPtr<IChannel> channel = instrument->GetChannel(FChannelNr);
  const ComPtr<IChannelSettings> channelPlane = channel->GetNextChannelSettings();
  const ComPtr<IChannelTriggerSettings> triggerPlane = QueryAs<IChannelTrigger>(channel.get())->GetNextSettings();
  FSetupPhase = spTimeBase;
  FSignalMin = std::min(FSignalMin, smin);
  FSignalMax = std::max(FSignalMax, smax);
  // The time base starts from the first listed frequency if it may be changed, otherwise from the
  // recorded one. Record length and time-out go back to their recorded values.
  instrumentPlane->SetSampleFrequency(Has(FSetupKinds, skSampleFrequency) &&
                                              instrumentPlane->GetSampleFrequencyCount() > 0
                                          ? instrumentPlane->GetSampleFrequencies(0)
                                          : FSampleFrequency);
  instrumentPlane->SetDataSize(FDataSize);
  QueryAs<IInstrumentTrigger>(instrument.get())->GetNextSettings()->SetTimeOut(FTimeOut);
  // Auto ranging goes off before the range is set, so that it cannot move the range again. The
  // larger of the two ranges wins, and the source limits must come from the same phase, since the
  // fractions below are computed from them.
  channelPlane->SetAutoRanging(false);
  FCurrentSetupKinds = FSetupKinds & ~SetupKindBit(skRange);
  if (FRange1 > FLastRange) {
    channelPlane->SetRange(FRange1);
    rmin = FSrcMin1;
    rmax = FSrcMax1;
  }
  smin = FSignalMin;
  smax = FSignalMax;
  const double span = rmax - rmin;
  if (!(span != 0) || !std::isfinite(span)) throw EZeroDivide();
  const double swing = smax - smin;
  // Tests whether the signal is roughly symmetric about zero: -1 to 1 gives swing / smax = 2,
  // while 0 to 5 gives 1. The range 1.6 to 2.4 allows a minimum from -0.6 to -1.4 times the
  // maximum. Testing smax > 0 first keeps the division valid, and the swing must fill an eighth of
  // the span.
  const bool sym1 = smax > 0 && swing >= span * 0.125 && swing / smax >= 1.6 && swing / smax <= 2.4;
  const bool sym2 = sym1 && swing / smax >= 1.84 && swing / smax <= 2.16;
  const bool falling = triggerPlane->GetKind() == tkFallingEdge;
  double L = rmin + triggerPlane->GetLevel() * span;
  if (Has(FCurrentSetupKinds, skTrigLevel)) {
    // A nearly exact symmetry takes the middle of the range, a looser one the middle of the
    // signal. Other signals get a level 15 % of the swing inside the end the edge runs towards:
    // 4.25 for a rising edge on 0 to 5.
    if (sym2)
      L = rmin + span * 0.5;
    else if (sym1)
      L = smin + swing * 0.5;
    else if (falling)
      L = smin + swing * 0.15;
    else
      L = smax - swing * 0.15;
    triggerPlane->SetLevel((L - rmin) / span);
  }
  if (Has(FCurrentSetupKinds, skTrigHyst)) {
    // Puts the rearming threshold 15 % inside the far end as well. For 0 to 5 with L = 4.25, H =
    // 3.5 gives 0.75; for -1 to 1 with L = 0, the halved H = 0.7 gives -0.7.
    double H = std::max(swing * 0.7, span * 0.02);
    if (sym1 && Has(FCurrentSetupKinds, skTrigLevel)) H /= 2;
    if (!Has(FCurrentSetupKinds, skTrigLevel)) {
      if (falling) {
        if (L > smin) H = std::max((smax - L) * 0.85, span * 0.02);
      } else if (smax > L) {
        H = std::max((L - smin) * 0.85, span * 0.02);
      }
    }
    triggerPlane->SetHysteresis(H / span);
  }
  // Level and hysteresis are settled now, so the last phase changes only the time base and the
  // time-out.
  FCurrentSetupKinds = FSetupKinds & ~(SetupKindBit(skRange) | SetupKindBit(skTrigLevel) | SetupKindBit(skTrigHyst));
}

// Moves the time base one step, changing either the frequency or the record length, and returns
// whether anything changed. A longer time grows the record up to threshold and then lowers the
// frequency; a shorter one cuts the record down to threshold and then raises it. A kind that is
// not selected is left alone. A threshold of 0 turns off the preference for length, a tmax of 0
// the time limit.
bool TAutoSetup::StepTimeBase(IInstrumentSettings* S, bool longer, TSetupKinds kinds, int64_t threshold, double tmax) {
  const bool frequencyKind = Has(kinds, skSampleFrequency), lengthKind = Has(kinds, skRecordLength);
  if (!frequencyKind && !lengthKind) return false;
  double f = S->GetSampleFrequency();
  int64_t n = S->GetDataSize();
  const int64_t nmax = S->GetDataSizeMax();
  const int32_t count = S->GetSampleFrequencyCount();
  // Stays -1 when the present frequency is not in the list; the frequency is then halved or
  // doubled instead. The list is taken to run from high to low.
  int32_t i = -1;
  if (frequencyKind)
    for (int32_t k = 0; k < count; ++k)
      if (S->GetSampleFrequencies(k) == f) {
        i = k;
        break;
      }
  auto larger = [&] {
    // The upper bound is raised to 50 if the instrument allows less, as std::clamp needs a lower
    // bound that is not above the upper one.
    return std::clamp<int64_t>(StepInteger(n, true), kShortestRecord, std::max(nmax, kShortestRecord));
  };
  auto smaller = [&] { return std::max<int64_t>(StepInteger(n, false), kShortestRecord); };
  if (longer) {
    if (lengthKind && threshold != 0 && n < threshold && n < nmax) {
      n = larger();
    } else if (frequencyKind) {
      if (i >= 0 && i < count - 1) {
        f = S->GetSampleFrequencies(i + 1);
        // If the next listed frequency would take too long, half the present one is tried. With
        // 5000 samples at 100000 Hz, a next entry of 10000 Hz and tmax 0.1 s, that entry needs 0.5
        // s, but 50000 Hz needs just 0.1 s and passes.
        if (tmax > 0 && double(n) / f > tmax) f = S->GetSampleFrequencies(i) / 2;
      } else {
        f /= 2;
      }
    } else if (lengthKind) {
      n = larger();
    }
    // Even the smaller step is too long: nothing is written, and the false result lets the caller
    // count the data set as stable.
    if (tmax > 0 && double(n) / f > tmax) return false;
  } else {
    if (lengthKind && threshold != 0 && n > threshold && n > kShortestRecord) {
      n = smaller();
    } else if (frequencyKind) {
      if (i > 0)
        f = S->GetSampleFrequencies(i - 1);
      else if (i == -1)
        f *= 2;
      else if (lengthKind)
        n = smaller();
    } else if (lengthKind) {
      n = smaller();
    }
  }
  // Compares with the plane's own values, so a step that ran into a limit, such as a record
  // already at 50 samples, reports no change.
  if (f != S->GetSampleFrequency()) {
    S->SetSampleFrequency(f);
    return true;
  }
  if (n != S->GetDataSize()) {
    S->SetDataSize(n);
    return true;
  }
  return false;
}
