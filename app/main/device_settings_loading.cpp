/*
 * Loads stored settings into open instruments and generators, decides whether an instrument runs
 * again, runs the measurement template window and sets up a generator from a demo signal.
 * LoadDeviceSettings picks the devices through Candidates and hands them to LoadInstrumentSettings
 * or LoadObjectFromIFF. An instrument due to start while a desktop loads is queued in the form's
 * load state instead of being started. The template command fetches or builds two indexes, shows
 * the window and passes the chosen file to LoadFile.
 */
#include "main/device_settings_loading.h"

#include "binding/auto_setup.h"
#include "core/resources/app_ini.h"
#include "core/resources/kx_strings.h"
#include "core/resources/mem_ini_file.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/dialog_presenter.h"
#include "coregui/uibase/form_placement.h"
#include "coregui/uibase/progress.h"
#include "coregui/uibase/usage_trace.h"
#include "instrumentmanager/dialogs/progress_form.h"
#include "main/file_loading.h"
#include "main/loading_scope.h"
#include "main/main_form.h"
#include "main/quick_functions.h"
#include "main/stored_devices.h"
#include "objectmodel/items/item_names.h"
#include "services/app_settings.h"
#include "signals/devices/device_load_start.h"
#include "signals/function_generator_interfaces.h"
#include "signals/object_selection.h"
#include "signals/settings/instrument_interfaces.h"
#include "sinks/files/object_file_routines.h"
#include "sinks/templates/compatible_index.h"
#include "sinks/templates/load_template_form.h"
#include "sinks/templates/quick_setup_index.h"

#include <QCheckBox>

namespace {

const QString kTemplateWindowSection = QStringLiteral("Measurment template window");  // spelled so in the INI

// A null list gives a null property, so callers can pass the outcome of an interface query
// unchecked.
ComPtr<IKxProperty> DemoProperty(IKxInterfaceItemList* items, const char* name) {
  if (!items) return nullptr;
  return QueryAs<IKxProperty>(FindInterfaceItemOrByPropertyName(items, QString::fromLatin1(name)).get());
}

// Opens the thread's progress stack with root on top while it lives.
class TThreadProgressRoot {
 public:
  // Begins the thread's progress before fetching the stack, then pushes root, so that builds
  // deeper down find it as their parent without being handed it.
  explicit TThreadProgressRoot(IProgress* root) : FRoot(root) {
    BeginThreadProgress();
    GetThreadProgressStack()->Push(root);
  }
  ~TThreadProgressRoot() {
    // The builds' own progresses left the stack as they were released.
    const ComPtr<IProgressStack> stack = GetThreadProgressStack();
    // Pops only its own root; if something else is on top, that entry is left alone.
    if (stack->Peek().get() == FRoot) stack->Pop();
    EndThreadProgress();
  }
  TThreadProgressRoot(const TThreadProgressRoot&) = delete;
  TThreadProgressRoot& operator=(const TThreadProgressRoot&) = delete;

 private:
  // Not owned: the caller must keep the progress alive longer than this guard.
  IProgress* FRoot;
};

// Keeps "no value" apart from 0: a missing property or a value such as "abc" gives an empty
// result, while "0" gives 0.0.
std::optional<double> NumberOf(const ComPtr<IKxProperty>& property) {
  if (!property) return std::nullopt;
  bool ok = false;
  const double value = property->GetValue().toDouble(&ok);
  return ok ? std::optional<double>(value) : std::nullopt;
}

// Collects the open devices of one kind that can load settings. Index 0 and up picks one of them;
// kChooseDevices and kAllDevices both return the whole list, which the caller may then narrow.
TInterfaceList Candidates(TLMSMainForm& form, TDeviceSettingsKind kind, int32_t index, TIFFStream* stream,
                          PChunkItem chunk) {
  TInterfaceList open;
  if (kind == dskInstrument) {
    std::vector<ComPtr<IInstrument>> instruments = GetOpenInstruments();
    // An index just past the last instrument asks for a new one: with two open, index 2 creates a
    // demo instrument from the chunk's information. With none open this happens for any index, the
    // negative ones included.
    if (instruments.empty() || index == int32_t(instruments.size())) {
      TDemoDeviceChunkInfo info;
      ReadDemoDeviceChunkInfo(stream, chunk, info);
      if (CreateDemoInstrument(info)) form.PostDemoInstrumentInfo();
      // Read again, because the list taken above does not hold an instrument created since.
      instruments = GetOpenInstruments();
    }
    for (const ComPtr<IInstrument>& instrument : instruments) open.append(ComPtr<IInterface>(instrument.get()));
  } else {
    for (const ComPtr<IInterface>& generator : GetOpenFunctionGenerators()) open.append(generator);
  }
  TInterfaceList loadable;
  for (const ComPtr<IInterface>& device : open)
    if (QueryAs<IIFFLoadSave>(device.get())) loadable.append(device);
  // From here the index counts the loadable devices. One past their end falls through to the empty
  // list, so nothing is loaded and the caller returns 0.
  if (index < 0) return loadable;
  if (index < loadable.size()) return {loadable[index]};
  return {};
}

// Inside one hold, in the order the generator validates best: the offset is 0 while the
// amplitude is set, so that no old offset limits it. Burst and sweep are off, the generator runs.
void ApplyDemoSignal(IFunctionGenerator* generator, IFGSettings* settings, IKxInterfaceItemList* channel,
                     double amplitude, double offset) {
  // Paired with one ReleaseChanges on either way out; the catch block releases before it passes
  // the error on, so a failing setter does not leave the settings on hold.
  settings->HoldChanges();
  try {
    settings->SetBurstMode(bmDisabled);
    if (const ComPtr<IKxProperty> sweep = DemoProperty(QueryAs<IKxInterfaceItemList>(generator).get(), "SweepMode"))
      sweep->SetValue(0);
    // The demo's sine, triangle and square carry the generator's numbers of them.
    if (const std::optional<double> type = NumberOf(DemoProperty(channel, "1048678.SignalTypeDemo")))
      for (const TGeneratorSignalType kind : {gstSine, gstTriangle, gstSquare})
        if (*type == double(kind)) settings->SetSignalType(kind);
    // With a range of -5 to 5, an old offset of 4 and a new amplitude of 2 would reach 6; from
    // offset 0 the same amplitude reaches only 2.
    settings->SetOffset(0);
    settings->SetAmplitude(amplitude);
    // Frequency, symmetry and phase are optional: where the demo has no number for one, the
    // generator keeps its own.
    if (const std::optional<double> frequency = NumberOf(DemoProperty(channel, "1048678.FrequencyDemo")))
      settings->SetFrequency(*frequency);
    settings->SetOffset(offset);
    if (const std::optional<double> symmetry = NumberOf(DemoProperty(channel, "1048678.SymmetryDemo")))
      settings->SetSymmetry(*symmetry);
    if (const std::optional<double> phase = NumberOf(DemoProperty(channel, "1048678.PhaseDemo")))
      settings->SetPhase(*phase);
    settings->SetOutputOn(true);
    settings->Start();
  } catch (...) {
    settings->ReleaseChanges();
    throw;
  }
  settings->ReleaseChanges();
}

}  // namespace

// A null instrument, missing settings and a failed read all count as not measuring. Any count
// other than 0 counts as measuring, a negative one too.
bool InstrumentIsMeasuring(IInstrument* instrument) {
  const ComPtr<IInstrumentSettings> settings = instrument ? instrument->GetInstrumentSettings() : nullptr;
  int64_t count = 0;
  return settings && settings->Get(scope_setting::MeasurementCount, count) == S_OK && count != 0;
}

bool ShouldStartAfterLoad(bool wasMeasuring, uint32_t result) {
  // dlsKeepState looks at the instrument before the load, dlsLoadState at the loaded file: a
  // result with bit 0x2000000 set starts the instrument even if it stood still before.
  switch (InstrumentStartAfterLoad()) {
    case dlsAlways: return true;
    case dlsKeepState: return wasMeasuring;
    case dlsLoadState: return (result & kLoadedWhileMeasuring) != 0;
    case dlsNever: return false;
  }
  // Reached only by a value outside the four cases, which leaves the instrument stopped.
  return false;
}

void StartInstrumentAfterLoad(TLMSMainForm& form, IInstrument* instrument) {
  TMainFormLoadState& state = LoadState(form);
  // During a desktop load the instrument only joins the list, and no measurement is requested
  // here.
  if (state.FLoadingDeskTop)
    state.FInstrumentsToStartAfterLoadingDesktop.emplace_back(instrument);
  else
    instrument->RequestMeasurements(-1);
}

uint32_t LoadInstrumentSettings(TLMSMainForm& form, IInstrument* instrument, TIFFStream* stream, PChunkItem chunk,
                                uint32_t flags) {
  // Has to be read first: the calls below stop the instrument and load new settings, after which
  // its earlier state is gone.
  const bool wasMeasuring = InstrumentIsMeasuring(instrument);
  StopAutoSetupOf(instrument);
  instrument->SetSetting4(0);
  const uint32_t result = instrument->LoadFromIFFStream(stream, chunk, flags);
  // The flag outranks the user's setting: with 0x10000 in flags the instrument is not started here
  // even under dlsAlways.
  if ((flags & kLoadNoStartAfterLoad) == 0 && ShouldStartAfterLoad(wasMeasuring, result))
    StartInstrumentAfterLoad(form, instrument);
  return result;
}

uint32_t LoadDeviceSettings(TLMSMainForm& form, TDeviceSettingsKind kind, int32_t index, TIFFStream* stream,
                            PChunkItem chunk, uint32_t flags) {
  TInterfaceList candidates = Candidates(form, kind, index, stream, chunk);
  // Asks only when there is a real choice; a single candidate is loaded without a question. An
  // empty selection skips the loop and gives 0.
  if (index == kChooseDevices && candidates.size() > 1)
    candidates =
        SelectObjects(UIString(kind == dskInstrument ? KXID_INSTRUMENT_1000E4 : KXID_GENERATORS_100253), candidates);
  // Created after the selection dialog, so it spans the loads but not the time the user takes to
  // choose.
  TLoadingStatus status;
  uint32_t result = 0;
  // Every chosen device reads the same chunk, so one stored setting can go to several devices;
  // each load overwrites the result of the one before.
  for (const ComPtr<IInterface>& device : candidates) {
    if (kind == dskInstrument) {
      if (const ComPtr<IInstrument> instrument = QueryAs<IInstrument>(device.get()))
        result = LoadInstrumentSettings(form, instrument.get(), stream, chunk, flags);
    } else if (const ComPtr<IIFFLoadSave> generator = QueryAs<IIFFLoadSave>(device.get())) {
      result = LoadObjectFromIFF(generator.get(), stream, chunk, flags);
    }
  }
  return result;
}

bool TemplateWindowShowsAtStartup() {
  TAppIniAccess ini;
  // Section, key and default have to agree with those the command below uses for the window's tick
  // box.
  return ini->ReadBool(kTemplateWindowSection, QStringLiteral("Show at startup"), true);
}

void AcLoadMeasurementTemplateExecute(TLMSMainForm& form, bool withSender) {
  if (withSender) TUsageStatistics::Trace(QStringLiteral("MainMenu.File.LoadMeasurmentTemplate"));
  const ComPtr<IInstrument> active = ActiveInstrument(form);
  IKXFileIndexItem all, compatible;
  const bool haveAll = GetCachedQuickSetupIndex(all);
  // Both lookups run before the test, so each index is fetched from its cache where possible and
  // only the missing one is built.
  const bool haveCompatible = GetCachedCompatibleIndex(active.get(), compatible);
  if (!haveAll || !haveCompatible) {
    // Building an index reads every template file: the user sees the work going on. The builds
    // step a child of the top of the thread's progress stack for every folder they read.
    const ComPtr<IProgress> steps = NewChildProgress(nullptr);
    steps->SetCaption(UIString(KXID_BUILDING_THE_TEMPLATE_INDEX));
    // One step for each missing index: 1 when only the compatible one is missing, 2 when both are.
    steps->SetMax(int(!haveAll) + int(!haveCompatible));
    // Declared after steps and before the form, so on leaving the form goes first, then the root
    // is popped, and only then is steps released.
    const TThreadProgressRoot stacked(steps.get());
    TProgressForm progress(&form);
    progress.SetProgress(steps.get());
    progress.ShowModalBegin();
    if (!haveAll) {
      BuildQuickSetupIndex(all);
      steps->StepIt();
    }
    if (!haveCompatible) {
      GetCompatibleIndex(compatible, active.get());
      steps->StepIt();
    }
    progress.ShowModalEnd();
  }
  // Without the full index there is nothing to show; the command ends before the window exists, so
  // its stored settings stay untouched.
  if (!all) return;

  TLoadMeasurementTemplateForm window;
  window.setWindowTitle(UIString(KXID_LOAD_MEASUREMENT_TEMPLATE));
  window.SetRootItemAll(all);
  window.SetRootItemCompatible(compatible);
  {
    // The block ends this INI access before the dialog runs; the write-back opens its own later.
    TAppIniAccess ini;
    IniReadFormBounds(*ini, kTemplateWindowSection, &window);
    // The window's present splitter position is the default, so a missing key leaves it where it
    // is.
    window.SetSplitterPosition(
        ini->ReadFloat(kTemplateWindowSection, QStringLiteral("Splitter position"), window.SplitterPosition()));
    window.SetOnlyShowCompatible(ini->ReadBool(kTemplateWindowSection, QStringLiteral("Only show compatible"), true));
    window.chkShowAtStartup->setChecked(ini->ReadBool(kTemplateWindowSection, QStringLiteral("Show at startup"), true));
  }
  // The window's settings are written back whatever the answer, also when the load raises.
  struct TWriteBack {
    TLoadMeasurementTemplateForm& window;
    // Runs while the window still exists, because writeBack is declared after it and is destroyed
    // before it.
    ~TWriteBack() {
      TAppIniAccess ini;
      WriteFormPlacement(*ini, kTemplateWindowSection, &window);
      ini->WriteFloat(kTemplateWindowSection, QStringLiteral("Splitter position"), window.SplitterPosition());
      ini->WriteBool(kTemplateWindowSection, QStringLiteral("Only show compatible"), window.OnlyShowCompatible());
      ini->WriteBool(kTemplateWindowSection, QStringLiteral("Show at startup"), window.chkShowAtStartup->isChecked());
      // An exception leaving a destructor would end the process, so a failed write is only logged.
      try {
        ini->UpdateFile();
      } catch (const std::exception& e) {
        qWarning("The template window's settings could not be written: %s", e.what());
      }
    }
  } writeBack{window};
  // A cancelled dialog and an empty file name both load nothing; the write-back still happens on
  // this return.
  if (!DialogPresenter().ExecuteDialog(window) || window.Filename().isEmpty()) return;
  // Held until the function returns, so it covers the whole load.
  TTracePrefixGuard prefix(QStringLiteral("QuickSetup"));
  LoadFile(form, window.Filename(), QStringLiteral("l"), tmTemplate);
}

void SetupDemoGeneratorForTemplate() {
  const std::vector<ComPtr<IInstrument>> instruments = GetOpenInstruments();
  const std::vector<ComPtr<IInterface>> generators = GetOpenFunctionGenerators();
  // With more than one instrument or generator it would be unclear which belong together, so
  // nothing is changed.
  if (instruments.size() != 1 || generators.size() != 1) return;
  const ComPtr<IKxInterfaceItemList> channel = QueryAs<IKxInterfaceItemList>(instruments[0]->GetChannel(0).get());
  const ComPtr<IFunctionGenerator> generator = QueryAs<IFunctionGenerator>(generators[0].get());
  // The generator's own item list is needed as well: ApplyDemoSignal looks up the sweep property
  // there.
  if (!channel || !generator || !QueryAs<IKxInterfaceItemList>(generator.get())) return;
  const ComPtr<IFGSettings> settings = generator->GetCurrent();
  if (!settings) return;

  const std::optional<double> amplitude = NumberOf(DemoProperty(channel.get(), "1048678.AmplitudeDemo"));
  const std::optional<double> offset = NumberOf(DemoProperty(channel.get(), "1048678.OffsetDemo"));
  // Amplitude and offset are the two required numbers, because the range check cannot be made
  // without them.
  if (!amplitude || !offset) return;
  const auto inside = [&settings](double v) {
    return v >= settings->GetOutputValueMin() && v <= settings->GetOutputValueMax();
  };
  // Checks both peaks before anything is set: offset 1 with amplitude 2 runs from -1 to 3, so an
  // upper limit of 2.5 rejects it and the generator stays as it was. A peak exactly on a limit is
  // accepted.
  if (!inside(*offset + *amplitude) || !inside(*offset - *amplitude)) return;

  ApplyDemoSignal(generator.get(), settings.get(), channel.get(), *amplitude, *offset);
  // The source is switched after the generator has been set and started. A channel without this
  // property keeps its source, and no control window opens.
  if (const ComPtr<IKxProperty> source = DemoProperty(channel.get(), "1048678.DemoSignalSource")) {
    source->SetValue(1);
    if (const auto window = QueryAs<IFunctionGeneratorControlForm>(generator.get())) window->ShowControlForm();
  }
}
