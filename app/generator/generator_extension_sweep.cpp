/*
 * Replaces a generator's plain signal by a frequency sweep that is computed as arbitrary waveform
 * data. Update builds a frequency profile and a waveform worker and runs them as two chained
 * tasks: the first hands its profile to the second on the pool thread, and DataGenerated gives the
 * finished waveform to the generator. Meanwhile the hooks let signal type, symmetry and phase be
 * read and written as those of the swept wave. An update hold stays open while the mode is off, so
 * requests lead to a computation only after SetSweepMode has closed it.
 */
#include "generator/generator_extension_sweep.h"

#include "core/resources/kx_strings.h"
#include "core/resources/mem_ini_file.h"
#include "core/resources/text_ids.h"
#include "data/kx_data.h"
#include "data/data_factory.h"
#include "data/data_flags.h"
#include "generator/fg_fixed_point.h"
#include "generator/fg_settings.h"
#include "generator/kx_data_worker_tasks.h"
#include "generator/sweep_limits.h"
#include "generator/sweep_profile_workers.h"
#include "generator/valid_fg_kxdata.h"
#include "objectmodel/items/enum_texts.h"
#include "objectmodel/items/item_list_object.h"
#include "objectmodel/items/property_object.h"
#include "siggen/workers/signal_generator_raw.h"

#include <algorithm>
#include <cmath>
#include <mutex>

// What the pool thread and the main thread share. A new computation or a cancel raises the
// generation, and a hand-over or delivery of an older generation is dropped. The tasks free
// themselves when they are done and leave their slots as they go; the state outlives the
// extension, whose late notifications it thereby defuses.
struct TSweepTaskState {
  std::mutex mutex;
  uint64_t generation = 0;
  TKxDataWorkerTaskSO* modulator = nullptr;
  TKxDataWorkerTaskSISO* data = nullptr;
  // Tells who frees the waveform task: once started it frees itself, before that CancelTasks has
  // to.
  bool dataStarted = false;

  // Called with the mutex held. The slots are compared first, because a newer computation may
  // already have put its own tasks there.
  void Forget(const TKxCustomTask* task) {
    if (modulator == task) modulator = nullptr;
    if (data == task) {
      data = nullptr;
      dataStarted = false;
    }
  }
};

namespace {

constexpr TUICategory kCategorySweep = 8000;
// The settings whose answers HookAfterGetFGCurrent changes; the two lists must match, or a cached
// answer would outlive a switch in SetUseOriginalSettings.
constexpr TSettingMask kSweepTouchedCache = SettingBit(fgs::SupportsGet) | SettingBit(fgs::SupportsSet) |
                                            SettingBit(fgs::SignalType) | SettingBit(fgs::Symmetry) |
                                            SettingBit(fgs::Phase) | SettingBit(fgs::BurstMode);
const char* const kSweepValueItems[] = {"SweepFrequency1", "SweepFrequency2", "SweepFrequencyStart", "SweepDuration"};

// The generator states a signal type as a mask with one bit, 1 shifted by the type. Whatever is
// neither triangle nor square becomes sine, including the 0 that SetSweepMode starts from before
// it reads the type.
TSoftGeneratorSignalType WorkerSignalTypeOf(int64_t generatorType) {
  switch (generatorType) {
    case int64_t(1) << gstTriangle: return sgstTriangle;
    case int64_t(1) << gstSquare: return sgstSquare;
    default: return sgstSine;
  }
}

int64_t GeneratorSignalTypeOf(TSoftGeneratorSignalType workerType) {
  switch (workerType) {
    case sgstTriangle: return int64_t(1) << gstTriangle;
    case sgstSquare: return int64_t(1) << gstSquare;
    default: return int64_t(1) << gstSine;
  }
}

// Holds the settings' change reports for the life of the scope.
class TSweepSettingsHold {
 public:
  // The settings must not be null. The destructor ends the hold on an early return or an exception
  // as well.
  explicit TSweepSettingsHold(TFGSettings* settings) : FSettings(settings) { FSettings->HoldChanges(); }
  ~TSweepSettingsHold() { FSettings->ReleaseChanges(); }
  TSweepSettingsHold(const TSweepSettingsHold&) = delete;
  TSweepSettingsHold& operator=(const TSweepSettingsHold&) = delete;

 private:
  TFGSettings* FSettings;
};

bool IsSweptSignalType(int64_t generatorType) {
  return generatorType == int64_t(1) << gstSine || generatorType == int64_t(1) << gstTriangle ||
         generatorType == int64_t(1) << gstSquare;
}

// The sweep sections of old versions kept a switch instead of the mode.
bool SweepEnabledText(const QString& text) {
  return text.trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
         text.trimmed() == QLatin1String("1") || text.trimmed() == QLatin1String("-1");
}

// A task of the sweep: it leaves its slot of the shared state when it is destroyed.
template <class TTaskBase>
class TSweepTask : public TTaskBase {
 public:
  TSweepTask(std::shared_ptr<TSweepTaskState> state, ComPtr<IKXDataWorker> worker)
      : TTaskBase(std::move(worker)), FState(std::move(state)) {}
  // Without this, Computing would go on reporting a finished task, and CancelTasks would call one
  // that is already freed.
  ~TSweepTask() override {
    const std::lock_guard lock(FState->mutex);
    FState->Forget(this);
  }

 private:
  std::shared_ptr<TSweepTaskState> FState;
};

}  // namespace

PTypeInfo TypeInfoSweepMode() {
  // Built once, on first use. A name's position is its ordinal, and the names also go into the
  // stored settings, where UpgradeSettings writes smLinear literally; a renamed mode would no
  // longer be read from older texts.
  static const TKxTypeInfo* info = [] {
    static const TKxTypeInfo type = TKxTypeInfo::Enumeration(
        QStringLiteral("TSweepMode"),
        {QStringLiteral("smOff"), QStringLiteral("smLinear"), QStringLiteral("smLogarithmic")});
    AddEnumItemStringIDs(&type, {KXID_OFF, KXID_LINEAR, KXID_LOGARITHMIC});
    return &type;
  }();
  return info;
}

void ConfigureSweepProfileWorker(TCustomWorkerSoOnBase& profile) {
  profile.SetUnit(UIString(KXID_UNIT_HERTZ));
  profile.SetExtraFlags(kDataFinal);
}

// Shared by the worker that remembers the wave's shape and by the one that each computation runs,
// so both start alike. The input is the frequency profile and the output spans -1 to 1.
void ConfigureSweepWaveformWorker(TWorkerSignalGeneratorRaw& wave) {
  wave.SetInputMode(gimFrequencyModulation);
  wave.SetUseInputBaseLow(true);
  wave.SetUseInputBaseLength(true);
  wave.SetDataType(vtFloat32);
  wave.SetUnit_(UIString(KXID_UNIT_VOLT));
  wave.SetRangeMin(-1);
  wave.SetRangeMax(1);
  wave.SetAmplitude(1.0);
}

TGeneratorExtensionSweep::TGeneratorExtensionSweep(TValidFGKXData* owner)
    : TCustomGeneratorExtensionData(owner),
      FWorkerSignalGeneratorRaw(NewObject<TWorkerSignalGeneratorRaw>()),
      FTaskState(std::make_shared<TSweepTaskState>()) {
  SetForceImmediateUpdate(true);
  // This hold stays open while the sweep is off. The request made inside it is only noted, and
  // SetSweepMode closes the hold when a sweep is switched on.
  BeginUpdate();
  RequestUpdate();
  FSettingsAffected |= SettingBit(fgs::Mode) | SettingBit(fgs::SignalType);
  if (owner) {
    owner->VerifySignalFrequency(FSweepFrequencyMin, 1u << gstSine);
    owner->VerifySignalFrequency(FSweepFrequencyMax, 1u << gstSine);
  }
  // std::clamp needs a lower bound that is not above the upper one, so the upper one is raised to
  // the minimum if the generator's limits cross.
  FSweepFrequency1 = std::clamp(1000.0, FSweepFrequencyMin, std::max(FSweepFrequencyMin, FSweepFrequencyMax));
  FSweepFrequency2 = std::clamp(2000.0, FSweepFrequencyMin, std::max(FSweepFrequencyMin, FSweepFrequencyMax));
  FSweepFrequencyStart = FSweepFrequency1;
  // Has to follow the two ends, from which the limits are derived.
  UpdateDurationLimits();
  FSweepDuration = 1;

  ConfigureSweepWaveformWorker(*FWorkerSignalGeneratorRaw);

  TKxInterfaceItemListObject* items = owner ? owner->InterfaceItems() : nullptr;
  if (!items) return;
  TypeInfoSweepMode();
  items->RegisterInterfaceItem(this, QStringLiteral("SweepMode"), KXID_SWEEP, kCategorySweep);
  const struct {
    const char* name;
    uint32_t text;
  } values[] = {{"SweepFrequency1", KXID_SWEEP_FREQUENCY_1},
                {"SweepFrequency2", KXID_SWEEP_FREQUENCY_2},
                {"SweepFrequencyStart", KXID_SWEEP_START_FREQUENCY},
                {"SweepDuration", KXID_SWEEP_DURATION}};
  for (const auto& v : values) {
    auto* p = dynamic_cast<TKxPropertyObject*>(
        items->RegisterInterfaceItem(this, QLatin1String(v.name), v.text, kCategorySweep));
    if (!p) continue;
    const bool duration = v.text == KXID_SWEEP_DURATION;
    p->AddAttributeKxUnit(UIString(duration ? KXID_UNIT_SECOND : KXID_UNIT_HERTZ));
    p->AddAttributeIntDecimalCount(6);
    if (v.text == KXID_SWEEP_START_FREQUENCY) p->AddAttributeFloatNativeMin(2.2250738585072014E-308);
    if (duration) {
      p->AddAttributeFloatNativeMin(0);
      p->AddAttributeFloatNativeMax(1000000);
    }
    // Hidden until SetSweepMode turns a sweep on.
    items->SetVisible(QLatin1String(v.name), false);
  }
}

// The waveform task's ready callback holds this object's pointer. Cancelling raises the
// generation, so a late call returns before it uses the pointer.
TGeneratorExtensionSweep::~TGeneratorExtensionSweep() { CancelTasks(); }

const TPublishedClass* TGeneratorExtensionSweep::PublishedClass() const {
  static const TPublishedClass cls = [] {
    using T = TGeneratorExtensionSweep;
    TPublishedClass c(QStringLiteral("TGeneratorExtensionSweep"), BasePublishedClass());
    // The limits have no setter, so WriteSettings leaves them out of the stored text. The ends
    // stand before the start and the duration, whose setters clamp to ranges that follow from the
    // ends.
    c.Publish<T>()
        .Property("SweepMode", TypeInfoSweepMode(), &T::SweepMode, &T::SetSweepMode)
        .Property("SweepFrequency1", &T::SweepFrequency1, &T::SetSweepFrequency1)
        .Property("SweepFrequency2", &T::SweepFrequency2, &T::SetSweepFrequency2)
        .Property("SweepFrequencyStart", &T::SweepFrequencyStart, &T::SetSweepFrequencyStart)
        .Property("SweepDuration", &T::SweepDuration, &T::SetSweepDuration)
        .Property("SweepFrequency1Min", &T::SweepFrequencyMin)
        .Property("SweepFrequency2Min", &T::SweepFrequencyMin)
        .Property("SweepFrequency1Max", &T::SweepFrequencyMax)
        .Property("SweepFrequency2Max", &T::SweepFrequencyMax)
        .Property("SweepFrequencyStartMin", &T::SweepFrequencyStartMin)
        .Property("SweepFrequencyStartMax", &T::SweepFrequencyStartMax)
        .Property("SweepFrequencyStartNativeMax", &T::SweepFrequencyMax)
        .Property("SweepDurationMin", &T::SweepDurationMin)
        .Property("SweepDurationMax", &T::SweepDurationMax);
    return c;
  }();
  return &cls;
}

TFGSettings* TGeneratorExtensionSweep::Settings() const {
  return GeneratorKXData() ? GeneratorKXData()->CurrentSettings() : nullptr;
}

void TGeneratorExtensionSweep::ItemChanged(const char* name) {
  if (TKxInterfaceItemListObject* items = GeneratorKXData() ? GeneratorKXData()->InterfaceItems() : nullptr)
    items->Changed(QLatin1String(name));
}

double TGeneratorExtensionSweep::SweepFrequencyStartMin() const { return std::min(FSweepFrequency1, FSweepFrequency2); }
double TGeneratorExtensionSweep::SweepFrequencyStartMax() const { return std::max(FSweepFrequency1, FSweepFrequency2); }

bool TGeneratorExtensionSweep::Computing() const {
  const std::lock_guard lock(FTaskState->mutex);
  return FTaskState->modulator != nullptr || FTaskState->data != nullptr;
}

// ---- properties ----

void TGeneratorExtensionSweep::SetSweepMode(TSweepMode value) {
  // Going between linear and logarithmic only asks for a new waveform. Switching off hands the
  // wave's type, symmetry and phase back to the generator, and switching on takes them over from
  // it. Change reports are held throughout; the release is written out on both ways out, as there
  // may be no settings for TSweepSettingsHold to work on.
  if (value == FSweepMode || value > smLogarithmic) return;
  TFGSettings* settings = Settings();
  if (settings) settings->HoldChanges();
  try {
    CancelTasks();
    if (FSweepMode != smOff && value != smOff) {
      FSweepMode = value;
      RequestUpdate();
    } else if (value == smOff) {
      // Set before the writes below, so that they are made with the sweep already off. BeginUpdate
      // then reopens the hold that switching on had closed.
      FSweepMode = smOff;
      BeginUpdate();
      if (settings) {
        settings->Put(fgs::SignalType, GeneratorSignalTypeOf(FWorkerSignalGeneratorRaw->SignalType()));
        settings->SetSymmetry(FWorkerSignalGeneratorRaw->Symmetry());
        settings->SetPhase(FWorkerSignalGeneratorRaw->Phase());
      }
    } else {
      if (settings) {
        // Read before the mode changes, while the hooks do not yet answer from the worker that is
        // being filled here.
        int64_t type = 0;
        settings->Get(fgs::SignalType, type);
        FWorkerSignalGeneratorRaw->SetSignalType(WorkerSignalTypeOf(type));
        FWorkerSignalGeneratorRaw->SetSymmetry(settings->GetSymmetry());
        FWorkerSignalGeneratorRaw->SetPhase(settings->GetPhase());
      }
      FSweepMode = value;
      if (settings) {
        // Only the three lowest burst modes are kept in a sweep. Mode 4, for instance, has the bit
        // 16, which a mask of at most 7 cannot contain, so burst is disabled.
        const uint32_t burstModes = settings->GetBurstModes() & 7;
        if (!(burstModes & (1u << settings->GetBurstMode()))) settings->SetBurstMode(bmDisabled);
      }
      // Makes DataGenerated set up the generator once, with the first waveform of this sweep.
      FSweepModeChanged = true;
      RequestUpdate();
      // Closes the hold of the off state. During a load a second hold is open: the count goes from
      // 2 to 1 here, and Update runs once when the load closes the last one.
      EndUpdate();
    }
    ItemChanged("SweepMode");
    if (TKxInterfaceItemListObject* items = GeneratorKXData() ? GeneratorKXData()->InterfaceItems() : nullptr)
      for (const char* name : kSweepValueItems) items->SetVisible(QLatin1String(name), FSweepMode != smOff);
    // The hooks answer both masks differently after the mode has changed, so whoever read them has
    // to ask again.
    if (settings) settings->Changed(SettingBit(fgs::SupportsGet) | SettingBit(fgs::SupportsSet));
  } catch (...) {
    if (settings) settings->ReleaseChanges();
    throw;
  }
  if (settings) settings->ReleaseChanges();
}

void TGeneratorExtensionSweep::SetSweepFrequency1(double value) {
  SetSweepEnd(FSweepFrequency1, "SweepFrequency1", value);
}

void TGeneratorExtensionSweep::SetSweepFrequency2(double value) {
  SetSweepEnd(FSweepFrequency2, "SweepFrequency2", value);
}

// A start that sat on either end moves to the first end; any other start is applied again, forced.
void TGeneratorExtensionSweep::SetSweepEnd(double& end, const char* name, double value) {
  // A value that is not a number would pass through std::clamp unchanged, so it is turned away
  // first.
  if (!std::isfinite(value)) return;
  value = std::clamp(value, FSweepFrequencyMin, FSweepFrequencyMax);
  if (value == end) return;
  // Taken before the end moves. With ends of 1000 and 2000 and the start at 1000, lowering the
  // first end to 500 must still find the start on an end, so that it follows to 500.
  const bool startAtEnd = FSweepFrequencyStart == FSweepFrequency1 || FSweepFrequencyStart == FSweepFrequency2;
  end = value;
  ItemChanged(name);
  // The start is brought into the new range first, then the duration limits are renewed, and only
  // then is the duration clamped to them. The hold turns the requests made on the way into one
  // computation.
  BeginUpdate();
  SetSweepFrequencyStart(FSweepFrequencyStart);
  UpdateDurationLimits();
  SetSweepDuration(FSweepDuration);
  if (startAtEnd)
    SetSweepFrequencyStart(FSweepFrequency1);
  else
    ApplySweepStart(FSweepFrequencyStart, true);
  RequestUpdate();
  EndUpdate();
}

// Moves the starting point within the waveform, which takes a new phase but no computation.
// Forcing matters when the value stays and its place changes: in a linear sweep 1500 Hz lies at
// 0.5 between 1000 and 2000, but at 0.25 once the upper end is 3000.
void TGeneratorExtensionSweep::ApplySweepStart(double value, bool forced) {
  if (!std::isfinite(value)) return;
  value = std::clamp(value, SweepFrequencyStartMin(), SweepFrequencyStartMax());
  if (value != FSweepFrequencyStart) {
    FSweepFrequencyStart = value;
    ItemChanged("SweepFrequencyStart");
    forced = true;
  }
  TFGSettings* settings = Settings();
  if (!forced || FSweepMode == smOff || !settings) return;
  const TSweepSettingsHold hold(settings);
  // The phase meant here is the generator's, the position in the whole sweep, and not the phase of
  // the swept wave that HookBeforeSetFGCurrent keeps in the worker.
  SetUseOriginalSettings(true);
  settings->SetPhase(StartPhase());
  SetUseOriginalSettings(false);
}

void TGeneratorExtensionSweep::SetSweepDuration(double value) {
  if (!std::isfinite(value)) return;
  value = std::clamp(value, FDurationMin, std::max(FDurationMin, FDurationMax));
  if (value == FSweepDuration) return;
  FSweepDuration = value;
  ItemChanged("SweepDuration");
  RequestUpdate();
}

// Cached answers belong to one view of the settings, the device's or the sweep's, so they are
// dropped at a switch in either direction. Calls do not nest: the first false ends it.
void TGeneratorExtensionSweep::SetUseOriginalSettings(bool value) {
  if (value == FUseOriginalSettings) return;
  FUseOriginalSettings = value;
  if (TFGSettings* settings = Settings()) settings->Invalidate(kSweepTouchedCache);
}

// ---- limits and phase ----

void TGeneratorExtensionSweep::UpdateDurationLimits() {
  // One period at the mean frequency: ends of 1000 and 2000 give 2 / 3000 s, about 0.67 ms.
  FDurationMin = 2 / (FSweepFrequency1 + FSweepFrequency2);
  // The longest sweep is the largest number of samples played at the lowest rate that still
  // resolves the higher end.
  double fs = SweepSamplesPerPeriodMin * std::max(FSweepFrequency1, FSweepFrequency2);
  int64_t n = SweepDataLengthLimit;
  if (TValidFGKXData* generator = GeneratorKXData()) {
    generator->VerifySampleFrequencyArbitrary(fs);
    // Without a usable rate the former maximum stays in force.
    if (!(fs > 0)) return;
    generator->CheckDataSizeArbitrary(n);
  }
  FDurationMax = std::min(double(n) / fs, 1000000.0);
}

// Where the start lies in the sweep, from 0 at the first end to 1 at the second. With ends of 1000
// and 2000, a start of 1500 gives 0.5 in a linear sweep and log 1.5 / log 2, about 0.585, in a
// logarithmic one. Falling sweeps work alike, and equal ends give 0 instead of a division by zero.
double TGeneratorExtensionSweep::StartPhase() const {
  const double f1 = FSweepFrequency1, f2 = FSweepFrequency2, s = FSweepFrequencyStart;
  switch (FSweepMode) {
    case smLinear:
      if (f2 > f1) return (s - f1) / (f2 - f1);
      if (f2 < f1) return (f1 - s) / (f1 - f2);
      return 0;
    case smLogarithmic: return f1 != f2 ? std::log(s / f1) / std::log(f2 / f1) : 0;
    default: return 0;
  }
}

// ---- hooks ----

bool TGeneratorExtensionSweep::HookBeforeSetFGCurrent(TSettingIndex setting, int64_t& n, HRESULT& hrResult) {
  if (!Active()) return false;
  TFGSettings* settings = Settings();
  TWorkerSignalGeneratorRaw& wave = *FWorkerSignalGeneratorRaw;
  switch (setting) {
    case fgs::SignalType: {
      // A type that cannot be swept ends the sweep, and the false result lets the write go on to
      // the device. A sweepable type goes to the worker and is answered here, since the device has
      // to stay on arbitrary data.
      if (!IsSweptSignalType(n)) {
        SetSweepMode(smOff);
        if (settings)
          settings->Changed(SettingBit(fgs::Mode) | SettingBit(fgs::SignalType) | SettingBit(fgs::Frequency));
        return false;
      }
      const TSoftGeneratorSignalType type = WorkerSignalTypeOf(n);
      if (type != wave.SignalType()) {
        CancelTasks();
        wave.SetSignalType(type);
        if (settings) settings->Changed(SettingBit(fgs::SignalType));
        RequestUpdate();
      }
      hrResult = S_OK;
      return true;
    }
    case fgs::Symmetry:
    case fgs::Phase: {
      const bool symmetry = setting == fgs::Symmetry;
      // Symmetry and phase shape the swept wave, so a change needs a new waveform. Values outside
      // 0 to 1 take the nearer limit; a phase of -0.25 becomes 0.
      const double v = std::clamp(FromFixedPoint(n, symmetry ? fg::kFractionBits : fg::kVoltageBits), 0.0, 1.0);
      if (v != (symmetry ? wave.Symmetry() : wave.Phase())) {
        CancelTasks();
        symmetry ? wave.SetSymmetry(v) : wave.SetPhase(v);
        if (settings) settings->Changed(SettingBit(setting));
        RequestUpdate();
      }
      hrResult = S_OK;
      return true;
    }
    default: return false;
  }
}

void TGeneratorExtensionSweep::HookAfterGetFGCurrent(TSettingIndex setting, int64_t& n, HRESULT& hrResult) {
  if (!Active()) return;
  const TWorkerSignalGeneratorRaw& wave = *FWorkerSignalGeneratorRaw;
  switch (setting) {
    case fgs::SupportsGet:
    case fgs::SupportsSet:
      // Tested before the next line clears the Frequency bit. Symmetry and phase come from the
      // worker, so they are offered even if the device lacks them for arbitrary data; mode and
      // frequency are hidden because the sweep sets them itself.
      if (n & SettingBit(fgs::Frequency)) n |= SettingBit(fgs::Symmetry) | SettingBit(fgs::Phase);
      n &= ~(SettingBit(fgs::Mode) | SettingBit(fgs::Frequency));
      break;
    case fgs::SignalType: n = GeneratorSignalTypeOf(wave.SignalType()); break;
    case fgs::Symmetry:
      // The worker's value stands whatever the device answered, so the result code is replaced
      // too.
      n = ToFixedPoint(wave.Symmetry(), fg::kFractionBits);
      hrResult = S_OK;
      break;
    case fgs::Phase:
      n = ToFixedPoint(wave.Phase(), fg::kVoltageBits);
      hrResult = S_OK;
      break;
    case fgs::BurstMode: n &= 7; break;
    default: break;
  }
}

void TGeneratorExtensionSweep::GeneratorChanged(TSettingMask changes) {
  TValidFGKXData* generator = GeneratorKXData();
  TFGSettings* settings = Settings();
  if (!generator || !settings) return;
  if (changes & (SettingBit(fgs::SupportsSet) | SettingBit(fgs::SignalType))) {
    int64_t type = 0;
    // During a sweep the type read here is the arbitrary one that DataGenerated has set, which is
    // why that type counts as offered only while the mode is on.
    const bool read = generator->GetOwnCurrent(fgs::SignalType, type) >= 0;
    const bool offered =
        read && (IsSweptSignalType(type) || (FSweepMode != smOff && type == int64_t(1) << gstArbitrary));
    bool enabled = false;
    if (offered) {
      // HookAfterGetFGCurrent hides the Frequency bit during a sweep. Asked through the hooks, a
      // running sweep would disable its own controls.
      SetUseOriginalSettings(true);
      enabled = (settings->GetSupportsSet() & SettingBit(fgs::Frequency)) != 0;
      SetUseOriginalSettings(false);
    }
    if (TKxInterfaceItemListObject* items = generator->InterfaceItems()) {
      items->SetEnabled(QStringLiteral("SweepMode"), enabled);
      for (const char* name : kSweepValueItems) items->SetEnabled(QLatin1String(name), enabled);
    }
  }
  if (FSweepMode != smOff)
    settings->SetPendingChanges(settings->PendingChanges() & ~(SettingBit(fgs::Mode) | SettingBit(fgs::Frequency)));
}

void TGeneratorExtensionSweep::UpgradeSettings(TMemIniFile& ini) {
  // Runs before ReadSettings, which then finds the mode as if it had been stored. A switch that
  // was off changes nothing.
  const QString section = SettingsSection();
  if (ini.ValueExists(section, QStringLiteral("SweepEnabled")) &&
      SweepEnabledText(ini.ReadString(section, QStringLiteral("SweepEnabled"), {})))
    ini.WriteString(section, QStringLiteral("SweepMode"), QStringLiteral("smLinear"));
}

// ---- the computation ----

double TGeneratorExtensionSweep::CorrectedEndFrequency() const {
  // Shifts the second end a little, so that the sweep holds a whole number of cycles and the wave
  // joins up where the data repeats.
  const double f1 = FSweepFrequency1, f2 = FSweepFrequency2, T = FSweepDuration;
  const TSweepMode mode = ProfileMode();
  if (mode == smOff) return f2;
  if (mode == smLinear) {
    // The cycles are the duration times the mean frequency. From 1000 to 2000 Hz in 10.5 ms that
    // is 15.75, rounded to 16, and the end becomes 2 * 16 / 0.0105 - 1000, about 2047.6 Hz.
    const int32_t N = int32_t(std::lround(T * (f1 + f2) / 2));
    return 2 * double(N) / T - f1;
  }
  // V is the cycle count of the exponential sweep and L its slope over the end frequency, so the
  // result is one Newton step towards N cycles: close, but not exact. From 1000 to 2000 Hz in 10
  // ms, V is 14.43, N is 14 and L about 0.00402, which moves the end to about 1894 Hz.
  const double g = std::log(f2 / f1);
  const double V = (f2 - f1) * T / g;
  const int32_t N = int32_t(std::lround(V));
  const double L = T * (g * f2 + f1 - f2) / (g * g * f2);
  return L != 0 ? f2 + (double(N) - V) / L : f2;
}

void TGeneratorExtensionSweep::Update() {
  TValidFGKXData* generator = GeneratorKXData();
  if (FSweepMode == smOff || !generator) return;
  const double f1 = FSweepFrequency1, T = FSweepDuration;
  const TSweepMode mode = ProfileMode();
  const double e = CorrectedEndFrequency();
  // Rate and length depend on each other, and the generator limits both. The length follows from
  // the rate, then the rate from the limited length, so that n samples last T; as the check may
  // alter the rate again, the length is computed once more.
  double fs = SweepSamplesPerPeriodMax * std::max(f1, e);
  generator->VerifySampleFrequencyArbitrary(fs);
  if (!(fs > 0)) return;
  int64_t n = std::min<int64_t>(std::llround(T * fs), SweepDataLengthLimit);
  generator->CheckDataSizeArbitrary(n);
  fs = double(n) / T;
  generator->VerifySampleFrequencyArbitrary(fs);
  n = std::llround(T * fs);
  generator->CheckDataSizeArbitrary(n);
  if (n < 1 || !(fs > 0)) return;

  const ComPtr<IKXDataFactory> factory = CreateDataFactory(nullptr);
  factory->SetLinear(true);
  factory->SetStart(0);
  factory->SetDelta(1 / fs);
  factory->SetUnit(UIString(KXID_UNIT_SECOND));
  const TKXDataPtr timeBase = factory->Build();
  ComPtr<IKXDataWorker> profile;
  if (mode == smLinear) {
    const ComPtr<TWorkerSoRamp> ramp(NewObject<TWorkerSoRamp>());
    ConfigureSweepProfileWorker(*ramp);
    ramp->SetStart(f1);
    // Divided by n and not by n - 1: the end frequency would fall on sample n, where the repeated
    // waveform is back at its first sample.
    ramp->SetDelta((e - f1) / double(n));
    ramp->SetLength(n);
    ramp->SetBase(timeBase);
    profile = ramp.get();
  } else {
    const ComPtr<TWorkerSoExponential> exponential(NewObject<TWorkerSoExponential>());
    ConfigureSweepProfileWorker(*exponential);
    exponential->SetStart(f1);
    exponential->SetStop(e);
    exponential->SetLength(n);
    exponential->SetBase(timeBase);
    profile = exponential.get();
  }
  // Each computation gets a worker of its own, since the remembered one may change on the main
  // thread while the tasks run.
  const ComPtr<TWorkerSignalGeneratorRaw> wave(NewObject<TWorkerSignalGeneratorRaw>());
  ConfigureSweepWaveformWorker(*wave);
  wave->SetSignalType(FWorkerSignalGeneratorRaw->SignalType());
  wave->SetSymmetry(FWorkerSignalGeneratorRaw->Symmetry());
  wave->SetPhase(FWorkerSignalGeneratorRaw->Phase());
  CancelTasks();
  // Kept for DataGenerated, which sets it together with the waveform it belongs to.
  FNextSampleFrequency = fs;

  const std::shared_ptr<TSweepTaskState> state = FTaskState;
  auto* data = new TSweepTask<TKxDataWorkerTaskSISO>(state, ComPtr<IKXDataWorker>(wave.get()));
  auto* modulator = new TSweepTask<TKxDataWorkerTaskSO>(state, profile);
  data->SetAllowForcedCancelling(true);
  modulator->SetAllowForcedCancelling(true);
  uint64_t generation = 0;
  {
    // The slots are filled before the start, so that the pool thread finds its generation in force
    // and a cancel finds both tasks.
    const std::lock_guard lock(state->mutex);
    generation = ++state->generation;
    state->modulator = modulator;
    state->data = data;
  }
  // The extension may be gone when this runs. The generation is therefore read from the captured
  // state, and the object is touched only after the test.
  data->SetOnReady([this, state, generation](TKxCustomTask* sender) {
    if (sender->Cancelled() || state->generation != generation) return;
    DataGenerated(static_cast<TKxDataWorkerTaskSISO*>(sender)->Output());
  });
  // Under the lock the waveform task is either started and marked as started or left alone, so
  // CancelTasks cannot free it in between. The captured pointer is used only while the generation
  // still matches.
  modulator->SetOnReadyDirect([state, generation, data](TKxCustomTask* sender) {
    const std::lock_guard lock(state->mutex);
    if (state->generation != generation || sender->Cancelled()) return;
    data->SetInput(static_cast<TKxDataWorkerTaskSO*>(sender)->Output());
    state->dataStarted = true;
    data->Start();
  });
  modulator->Start();
}

void TGeneratorExtensionSweep::DataGenerated(const TKXDataPtr& waveform) {
  TValidFGKXData* generator = GeneratorKXData();
  TFGSettings* settings = Settings();
  // Empties the slots, so Computing is false from here on even if nothing can be delivered.
  CancelTasks();
  if (!generator || !settings || !waveform) return;
  const TSweepSettingsHold hold(settings);
  generator->SetData(waveform);
  SetUseOriginalSettings(true);
  // The first waveform after switching on turns the generator to arbitrary data played by sample
  // frequency. Later ones leave phase, type and mode as they are.
  if (FSweepModeChanged) {
    settings->SetPhase(StartPhase());
    settings->SetSignalType(gstArbitrary);
    settings->SetMode(gmSampleFrequency);
    FSweepModeChanged = false;
  }
  // Comes after SetMode, because in that mode the frequency is the rate of the samples and not
  // that of the signal.
  settings->SetFrequency(FNextSampleFrequency);
  SetUseOriginalSettings(false);
}

void TGeneratorExtensionSweep::CancelTasks() {
  // A waveform task that was never handed its profile is nobody else's: it is freed here, once
  // the raised generation keeps the pool thread from starting it.
  TKxCustomTask* neverStarted = nullptr;
  {
    const std::lock_guard lock(FTaskState->mutex);
    TSweepTaskState& state = *FTaskState;
    ++state.generation;
    if (state.modulator) state.modulator->Cancel();
    if (state.data && state.dataStarted)
      state.data->Cancel();
    else
      neverStarted = state.data;
    state.modulator = nullptr;
    state.data = nullptr;
    state.dataStarted = false;
  }
  // Deleted after the lock is released: the task's destructor takes the same mutex, which is not
  // recursive.
  delete neverStarted;
}
