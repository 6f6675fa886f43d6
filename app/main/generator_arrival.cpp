/*
 * Reacts to devices that open and close, and keeps the object panel and the generator toolbar in
 * step with them. DeviceOpened and DeviceClosing split a device by its kinds: scopes go on to the
 * instrument functions, generators to one TGeneratorArrival per window, found through FormPart.
 * That object holds a button and a TObjectRef for an open generator and drops both when the
 * generator closes or vanishes. Devices opened while the window still initialises get their
 * settings and automatic start later, from SetUpOpenInstruments. ConnectInstrumentArrival ties the
 * window to the live objects, the graph area and the standalone monitor.
 */
#include "main/generator_arrival.h"

#include "core/iff/iff_file_open.h"
#include "core/iff/iff_location.h"
#include "core/objects/kx_object.h"
#include "core/objects/object_references.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/message_dialogs.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "instrumentmanager/devices/device_aliaser.h"
#include "signals/devices/device_load_start.h"
#include "instrumentmanager/standalone_monitor.h"
#include "main/command_line_settings.h"
#include "main/file_loading.h"
#include "main/form_part.h"
#include "main/instrument_arrival.h"
#include "main/main_form.h"
#include "main/object_panel.h"
#include "main/standalone_instruments.h"
#include "main/stored_devices.h"
#include "services/app_settings.h"
#include "signals/active_signals.h"
#include "signals/devices/device_list.h"
#include "signals/function_generator_interfaces.h"
#include "signals/settings/instrument_interfaces.h"

#include <QToolBar>

#include <algorithm>

namespace {

constexpr int32_t kGeneratorImage = 260;
constexpr int32_t kGeneratorToolbar = 5;

uint32_t ApplyInitFile(const QString& section, IIFFLoadSave* loader) {
  const QString location = GetDeviceInitFile(section);
  const QString fileName = ExtractIFFFileName(location);
  const QString chunkPath = ExtractIFFChunkPath(location);
  if (!loader || fileName.isEmpty() || chunkPath.isEmpty()) return kInitFileNothingLoaded;
  // Both are declared outside the try because the loader needs them after it: the stream has to
  // stay open while the chunk is read.
  ComPtr<TIFFStream> iff;
  PChunkItem chunk = nullptr;
  try {
    iff = OpenIFFFile(fileName);
    if (iff) chunk = iff->ChunkFromPath(chunkPath);
  } catch (const std::exception& e) {
    // A file that cannot be read is no initialisation file.
    qWarning("The initialisation file %s was not read: %s", qUtf8Printable(fileName), e.what());
    return kInitFileNothingLoaded;
  }
  // A path too short to name a chunk gives the root, which holds no device's settings.
  if (!chunk || chunk == iff->Root()) return kInitFileNothingLoaded;
  // Outside the try on purpose: an error in opening the file or finding the chunk counts as
  // nothing loaded, while an error of the loader reaches the caller.
  return loader->LoadFromIFFStream(iff.get(), chunk, 0);
}

// A generator's button; the reference notices a generator that goes without being closed.
struct TGeneratorAction {
  // The reference lives on the heap and is released through Free, so it keeps its address, and its
  // callbacks stay set, when the vector moves its entries.
  std::unique_ptr<TObjectRef, void (*)(TObjectRef*)> generator{nullptr, [](TObjectRef* r) { r->Free(); }};
  TKXAction* action = nullptr;
};

// The window's generator actions and its ties to the live objects and the graph area.
class TGeneratorArrival : public QObject {
 public:
  // The form becomes the QObject parent; this is how FormPart finds the same object again and how
  // it is freed with the window.
  explicit TGeneratorArrival(TLMSMainForm& form) : QObject(&form), FForm(form) {}
  ~TGeneratorArrival() override {
    for (const TGeneratorAction& entry : FGeneratorActions) {
      // The window is being destroyed with its toolbars and buttons: the references freed below
      // must not report their generators' removal into it.
      entry.generator->OnObjectRemoving = nullptr;
      entry.generator->OnObjectRemoved = nullptr;
      if (const auto window = QueryAs<IFunctionGeneratorControlForm>(entry.generator->IFace().get()))
        window->OnControlFormShown().Remove(this, &TGeneratorArrival::ControlFormShown);
    }
    // FView is a QPointer and turns null if the view was destroyed first, so the event is only
    // touched while it exists.
    if (FView) FView->OnNewGraph.Remove(this, &TGeneratorArrival::NewGraph);
    // The two callbacks are single slots of a shared object, and the first captures this. They are
    // emptied only if Connect filled them, so an arrival that was never connected leaves them
    // alone.
    if (FLiveObjectsHooked) {
      ActiveSignals().OnSignalAdded = nullptr;
      ActiveSignals().OnSignalRemoved = nullptr;
    }
  }

  void Connect() {
    ActiveSignals().OnSignalAdded = [this](TActiveSignals*, IInterface* object) { AddToObjectPanel(FForm, object); };
    ActiveSignals().OnSignalRemoved = [](TActiveSignals*, IInterface*) {};
    FLiveObjectsHooked = true;
    FView = FForm.View();
    if (!FView) return;
    FView->OnNewGraph.Add(this, &TGeneratorArrival::NewGraph);
    // The first graph exists before anyone listens.
    for (int32_t i = 0; i < FView->GraphCount(); ++i) NewGraph(FView->GetGraph(i));
  }

  // The aliaser gets the generator before its name is asked for, since the button's text wants the
  // alias if there is one. The button is added last, after the settings are loaded.
  void GeneratorOpened(IFunctionGenerator* generator) {
    DeviceAliaser().Add(generator);
    AddToObjectPanel(FForm, generator);
    // During initialisation SetUpOpenInstruments applies the file and the start later, so doing it
    // here too would do it twice. While a desktop is being restored neither is applied.
    if (!FForm.Initializing() && !LoadState(FForm).FLoadingDeskTop) {
      ApplyGeneratorInitFile(generator);
      if (GetGeneratorStartAfterOpening())
        if (const ComPtr<IFGSettings> current = generator->GetCurrent()) {
          current->SetOutputOn(true);
          current->Start();
        }
    }
    // Has to be undone on each way out: GeneratorClosing, the reference's OnObjectRemoving and the
    // destructor all remove this handler.
    if (const auto window = QueryAs<IFunctionGeneratorControlForm>(generator))
      window->OnControlFormShown().Add(this, &TGeneratorArrival::ControlFormShown);
    auto* action = new TKXAction(
        UIString(KXID_GENERATOR) + QStringLiteral(": ") + generator->GetName(0, nfAliasIfAvailable), &FForm);
    action->setProperty("imageIndex", kGeneratorImage);
    action->setCheckable(true);
    // One object can be reached through several interface pointers, so generators are compared by
    // identity. The pointer holds no reference of its own; the button that uses it is deleted when
    // the generator goes.
    IInterface* identity = Identity(generator);
    // Qt flips the mark before it emits triggered. A click on an unchecked button arrives with
    // checkedNow true, the mark goes back to unchecked, and ControlFormShown checks it once the
    // window reports itself shown. If the window fails to open, the button stays unchecked.
    QObject::connect(action, &QAction::triggered, action, [action, identity](bool checkedNow) {
      // The check mark follows the window's own report, not the click.
      action->setChecked(!checkedNow);
      const auto window = QueryAs<IFunctionGeneratorControlForm>(identity);
      if (!window) return;
      // Qt does not support exceptions that leave a slot, so a failure is shown here.
      try {
        if (checkedNow)
          window->ShowControlForm();
        else
          window->CloseControlForm();
      } catch (const std::exception& e) {
        ShowExceptionMessage(e);
      }
    });
    TGeneratorAction entry;
    entry.generator.reset(new TObjectRef(identity));
    // The handler is removed while the reference can still give out the object; the button follows
    // in OnObjectRemoved. The lambdas capture this and action, not the local entry, which is moved
    // away below.
    entry.generator->OnObjectRemoving = [this](TObjectRef* ref) {
      if (const auto window = QueryAs<IFunctionGeneratorControlForm>(ref->IFace().get()))
        window->OnControlFormShown().Remove(this, &TGeneratorArrival::ControlFormShown);
    };
    entry.generator->OnObjectRemoved = [this, action](TObjectRef*) { RemoveAction(action); };
    entry.action = action;
    FGeneratorActions.push_back(std::move(entry));
    // Without that toolbar the action still exists as a child of the form and is still listed by
    // Actions.
    if (QToolBar* toolbar = FForm.StdToolbar(kGeneratorToolbar)) toolbar->addAction(action);
  }

  void GeneratorClosing(IFunctionGenerator* generator) {
    if (const auto window = QueryAs<IFunctionGeneratorControlForm>(generator))
      window->OnControlFormShown().Remove(this, &TGeneratorArrival::ControlFormShown);
    IInterface* identity = Identity(generator);
    // RemoveAction erases from the vector being walked, so the loop must be left at once;
    // continuing would use an invalid iterator.
    for (const TGeneratorAction& entry : FGeneratorActions)
      if (entry.generator->IFace().get() == identity) return RemoveAction(entry.action);
  }

  std::vector<TKXAction*> Actions() const {
    std::vector<TKXAction*> actions;
    for (const TGeneratorAction& entry : FGeneratorActions) actions.push_back(entry.action);
    return actions;
  }

 private:
  // setChecked does not emit triggered, so the report from the window does not come back as a
  // click.
  void ControlFormShown(IInterface* generator, bool shown) {
    IInterface* identity = Identity(generator);
    for (const TGeneratorAction& entry : FGeneratorActions)
      if (entry.generator->IFace().get() == identity) entry.action->setChecked(shown);
  }
  // The pointer is only compared until the entry is found, so a call for an action already taken
  // out does nothing.
  void RemoveAction(TKXAction* action) {
    const auto entry = std::find_if(FGeneratorActions.begin(), FGeneratorActions.end(),
                                    [action](const TGeneratorAction& e) { return e.action == action; });
    if (entry == FGeneratorActions.end()) return;
    if (QToolBar* toolbar = FForm.StdToolbar(kGeneratorToolbar)) toolbar->removeAction(action);
    delete action;
    FGeneratorActions.erase(entry);  // frees the reference; safe inside its own notice
  }
  void NewGraph(TDXGraph* graph) {
    if (graph && graph->SinkProxy()) AddToObjectPanel(FForm, graph->SinkProxy());
  }

  TLMSMainForm& FForm;
  std::vector<TGeneratorAction> FGeneratorActions;
  QPointer<TDXView> FView;
  bool FLiveObjectsHooked = false;
};

TGeneratorArrival& Arrival(TLMSMainForm& form) { return FormPart<TGeneratorArrival>(form); }

}  // namespace

// Puts the scopes on the graph first, then chooses settings for each. With two scopes and a
// command line file for number 0 only, scope 0 takes that file and is skipped; scope 1 tries the
// initialisation file and starts measuring only if that loaded nothing and automatic start is on.
void SetUpOpenInstruments(TLMSMainForm& form, const std::vector<ComPtr<IInterface>>& oscilloscopes) {
  for (const ComPtr<IInterface>& device : oscilloscopes)
    if (const ComPtr<IInstrument> instrument = QueryAs<IInstrument>(device.get()))
      AddInstrumentToGraph(form, instrument.get());
  // With no scope open the first instrument file is still applied, under index 0.
  if (oscilloscopes.empty()) ApplyCommandLineSettingsFile(form, dskInstrument, 0);
  for (size_t i = 0; i < oscilloscopes.size(); ++i) {
    const ComPtr<IInstrument> instrument = QueryAs<IInstrument>(oscilloscopes[i].get());
    if (!instrument || ApplyCommandLineSettingsFile(form, dskInstrument, int32_t(i))) continue;
    if ((ApplyInstrumentInitFile(instrument.get()) & kInitFileNothingLoaded) && InstrumentStartAfterOpening())
      instrument->RequestMeasurements(-1);
  }
  const std::vector<ComPtr<IInterface>> generators = GetOpenFunctionGenerators();
  // The index is the position in the list, so a device that yields no generator still uses up its
  // number. Unlike a scope, a generator is started whether or not the initialisation file loaded
  // something.
  for (size_t i = 0; i < generators.size(); ++i) {
    const ComPtr<IFunctionGenerator> generator = GeneratorOfDevice(generators[i].get());
    if (!generator || ApplyCommandLineSettingsFile(form, dskGenerator, int32_t(i))) continue;
    ApplyGeneratorInitFile(generator.get());
    if (GetGeneratorStartAfterOpening())
      if (const ComPtr<IFGSettings> current = generator->GetCurrent()) {
        current->SetOutputOn(true);
        current->Start();
      }
  }
}

uint32_t ApplyInstrumentInitFile(IInstrument* instrument) {
  return ApplyInitFile(QStringLiteral("Instrument"), instrument);
}

uint32_t ApplyGeneratorInitFile(IInterface* generator) {
  // The temporary returned by QueryAs lives until the call has returned, so the plain pointer
  // stays valid; a generator without this interface gives null, which ApplyInitFile answers with
  // kInitFileNothingLoaded.
  return ApplyInitFile(QStringLiteral("Generator"), QueryAs<IIFFLoadSave>(generator).get());
}

ComPtr<IFunctionGenerator> GeneratorOfDevice(IInterface* device) {
  if (const ComPtr<IFunctionGenerator> generator = QueryAs<IFunctionGenerator>(device)) return generator;
  const ComPtr<IFunctionGeneratorProvider> provider = QueryAs<IFunctionGeneratorProvider>(device);
  return provider ? provider->GetFunctionGenerator() : nullptr;
}

void DeviceOpened(TLMSMainForm& form, TCustomDeviceListItem* item) {
  if (!item) return;
  const ComPtr<IInterface> device = item->Device();
  // Kinds is a set of bits, so a device that is both scope and generator passes through both
  // branches, here and in DeviceClosing.
  if (item->Kinds & DeviceKindBit(dkScope))
    if (const ComPtr<IInstrument> instrument = QueryAs<IInstrument>(device.get()))
      InstrumentOpened(form, instrument.get());
  if (item->Kinds & DeviceKindBit(dkGenerator))
    if (const ComPtr<IFunctionGenerator> generator = GeneratorOfDevice(device.get()))
      Arrival(form).GeneratorOpened(generator.get());
}

void DeviceClosing(TLMSMainForm& form, TCustomDeviceListItem* item) {
  if (!item) return;
  const ComPtr<IInterface> device = item->Device();
  if (item->Kinds & DeviceKindBit(dkScope))
    if (const ComPtr<IInstrument> instrument = QueryAs<IInstrument>(device.get()))
      InstrumentClosing(form, instrument.get());
  // Found as opening found it: a provider's generator is not the device itself.
  if (item->Kinds & DeviceKindBit(dkGenerator))
    if (const ComPtr<IFunctionGenerator> generator = GeneratorOfDevice(device.get()))
      Arrival(form).GeneratorClosing(generator.get());
}

void DeviceClosed(TLMSMainForm&, TCustomDeviceListItem*) {
  const std::vector<ComPtr<IInterface>> open = GetDeviceList().GetOpenDevices(DeviceKindBit(dkScope));
  // Sent only when exactly one scope is open; with none, or with two or more, nothing happens.
  if (open.size() == 1) NotifyChannelsChanged(QueryAs<IInstrument>(open.front().get()).get());
}

std::vector<TKXAction*> GeneratorActions(TLMSMainForm& form) { return Arrival(form).Actions(); }

void ConnectInstrumentArrival(TLMSMainForm& form) {
  Arrival(form).Connect();
  if (const ComPtr<IStandaloneInstrumentsMonitor> monitor = StandaloneInstrumentsMonitor())
    HookStandaloneMonitor(form, monitor.get());
}
