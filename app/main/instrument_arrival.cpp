/*
 * Carries an oscilloscope through the main window, from opening to closing. Opening subscribes to
 * its settings, then, depending on what the form is busy with, enters it in the aliaser, object
 * panel and toolbars, applies its initialisation file, puts its first channels in a graph and may
 * start it. One helper object owned by the form holds the settings subscriptions, and its static
 * callbacks lead each change back into the public functions here. InstrumentOpened and
 * InstrumentClosing work as a pair, while ActiveInstrumentChanging moves the separate subscription
 * of the active instrument. The device menu works on indexes into the device list, which are
 * looked up again on a click.
 */
#include "main/instrument_arrival.h"

#include "core/resources/data_collector_folder.h"
#include "core/objects/kx_object.h"
#include "core/objects/object_references.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/instrument_images.h"
#include "coregui/uibase/message_dialogs.h"
#include "coregui/uibase/usage_trace.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "graph/event_guard.h"
#include "instrumentmanager/devices/device_aliaser.h"
#include "instrumentmanager/standalone_monitor.h"
#include "instruments/model_product_ids.h"
#include "main/desktop_file_info.h"
#include "main/desktop_info_chunks.h"
#include "main/file_loading.h"
#include "main/form_part.h"
#include "main/generator_arrival.h"
#include "main/instrument_dock.h"
#include "main/main_form.h"
#include "main/object_panel.h"
#include "main/quick_functions.h"
#include "main/standalone_instruments.h"
#include "services/app_settings.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/signal.h"

#include <QDateTime>
#include <QDir>
#include <QMenu>

#include <algorithm>

namespace {

// The window's settings handlers: on every opened instrument's settings and on the active
// instrument's second settings. Leaving the window, it takes them off what still lives.
class TArrivalHandlers : public QObject {
 public:
  explicit TArrivalHandlers(TLMSMainForm& form)
      : QObject(&form), FForm(form), FWatched(new TObjectReferences(false)), FActive(new TObjectRef(nullptr)) {}
  ~TArrivalHandlers() override {
    // Walks from the end, so an entry that leaves the list meanwhile does not shift those still to
    // visit.
    for (int32_t i = FWatched->Count() - 1; i >= 0; --i)
      if (const ComPtr<IInstrument> instrument = QueryAs<IInstrument>(FWatched->Sources(i)))
        if (const ComPtr<ISettings> settings = instrument->GetInstrumentSettings())
          settings->RemoveChangeHandler(Instrument());
    // Must come before FActive is freed: WatchActive reads the instrument to unhook from it.
    WatchActive(nullptr);
    FWatched->Free();
    FActive->Free();
  }

  // Adding and removing both build the handler here, so a removal names exactly the pair of object
  // and function that was added.
  TNotifySettingMask Instrument() { return {this, &OnInstrumentSettings}; }
  TNotifySettingMask Active() { return {this, &OnActiveSettings}; }

  void Watch(IInstrument* instrument) {
    if (const ComPtr<ISettings> settings = instrument->GetInstrumentSettings())
      settings->AddChangeHandler(Instrument());
    // The list holds an instrument once at most, so the destructor visits it once.
    if (FWatched->IndexOf(instrument) < 0) FWatched->Add(instrument);
  }
  void Unwatch(IInstrument* instrument) {
    if (const ComPtr<ISettings> settings = instrument->GetInstrumentSettings())
      settings->RemoveChangeHandler(Instrument());
    if (FWatched->IndexOf(instrument) >= 0) FWatched->Remove(instrument);
  }
  // Moves the second-settings handler from the instrument kept in FActive to the new one; null
  // only takes it off. FActive is the sole record of where the handler sits, so the old instrument
  // is unhooked before the reference is cleared.
  void WatchActive(IInstrument* instrument) {
    if (const ComPtr<IInstrument> previous = QueryAs<IInstrument>(FActive->IFace().get()))
      if (const ComPtr<ISettings> next = previous->GetNextInstrumentSettings()) next->RemoveChangeHandler(Active());
    FActive->SetIFace(nullptr);
    if (!instrument) return;
    if (const ComPtr<ISettings> next = instrument->GetNextInstrumentSettings()) next->AddChangeHandler(Active());
    FActive->SetIFace(instrument);
  }

 private:
  static void OnInstrumentSettings(void* data, IInterface* sender, uint64_t mask) {
    // data is the pointer that Instrument() put into the handler.
    auto* self = static_cast<TArrivalHandlers*>(data);
    ReportExceptions([&] { InstrumentSettingsChanged(self->FForm, QueryAs<ISettings>(sender).get(), mask); });
  }
  static void OnActiveSettings(void* data, IInterface* sender, uint64_t mask) {
    auto* self = static_cast<TArrivalHandlers*>(data);
    ReportExceptions([&] { ActiveInstrumentSettingsChanged(self->FForm, QueryAs<ISettings>(sender).get(), mask); });
  }

  TLMSMainForm& FForm;
  TObjectReferences* FWatched;
  TObjectRef* FActive;
};

TArrivalHandlers& Handlers(TLMSMainForm& form) { return FormPart<TArrivalHandlers>(form); }

// Finds the instrument through the controller its settings name. Null settings, or a controller
// that is no instrument, give null, which InstrumentSettingsChanged has to allow for.
ComPtr<IInstrument> ControllerInstrument(ISettings* settings) {
  return settings ? QueryAs<IInstrument>(settings->GetController().get()) : nullptr;
}

}  // namespace

QString InstrumentShortName(IInterface* instrument) {
  const ComPtr<IKXObject> object = QueryAs<IKXObject>(instrument);
  return object ? object->GetName(0, nfShort | nfNoNumber) : QString();
}

void InstrumentOpened(TLMSMainForm& form, IInstrument* instrument) {
  if (!instrument) return;
  TUsageStatistics::TraceAction(QStringLiteral("InstrumentArrival"), InstrumentShortName(instrument));
  Handlers(form).Watch(instrument);
  // The subscription above is made in every case. Tree and toolbars wait while the form
  // initialises; the initialisation file, the graph and the automatic start are also left out
  // while a desktop loads.
  if (!form.Initializing()) {
    JoinOpenInstrument(form, instrument);
    if (!LoadState(form).FLoadingDeskTop) {
      const uint32_t result = ApplyInstrumentInitFile(instrument);
      AddInstrumentToGraph(form, instrument);
      // The automatic start needs a result of 0 or one with the kInitFileNothingLoaded bit; after
      // other results the instrument is not started from here.
      if ((result == 0 || (result & kInitFileNothingLoaded)) && InstrumentStartAfterOpening())
        instrument->RequestMeasurements(-1);
    }
  }
  // At exactly two open scopes both report their channels as changed, the one already open
  // included. A third scope sets off no further round.
  const std::vector<ComPtr<IInterface>> open = GetDeviceList().GetOpenDevices(DeviceKindBit(dkScope));
  if (open.size() == 2)
    for (const ComPtr<IInterface>& device : open)
      if (const ComPtr<IInstrument> scope = QueryAs<IInstrument>(device.get())) NotifyChannelsChanged(scope.get());
  // Held by reference, so the clear() below ends the wait in the form's own state. It is cleared
  // even when the monitor does not find the standalone instrument: one arrival, one attempt.
  QString& waitingFor = StandaloneOpenAsInstrumentName(form);
  if (!waitingFor.isEmpty() && waitingFor == instrument->GetName(0, nfShort)) {
    if (const ComPtr<IStandaloneInstrumentsMonitor> monitor = StandaloneInstrumentsMonitor())
      if (const ComPtr<IStandaloneInstrument> standalone = monitor->GetInstrumentByName(waitingFor))
        OpenAsInstrument(form, standalone.get());
    waitingFor.clear();
  }
}

// Needs an instrument that still answers, as its name and settings are read. The dock page is not
// touched here; the dock notices through its own references that the instrument goes.
void InstrumentClosing(TLMSMainForm& form, IInstrument* instrument) {
  if (!instrument) return;
  TUsageStatistics::TraceAction(QStringLiteral("InstrumentRemoval"), InstrumentShortName(instrument));
  Handlers(form).Unwatch(instrument);
}

void AddInstrument(TLMSMainForm& form, IInstrument* instrument) {
  if (!instrument) return;
  DeviceAliaser().Add(instrument);
  AddToObjectPanel(form, instrument);
  // Comes last because it ends by making the instrument active, and that change marks the
  // instrument's entry in the tree.
  AddInstrumentToolbars(form, instrument);
}

void JoinOpenInstrument(TLMSMainForm& form, IInterface* device) {
  const ComPtr<IInstrument> instrument = QueryAs<IInstrument>(device);
  if (!instrument) return;
  AddInstrument(form, instrument.get());
  if (!ActiveInstrument(form)) SetActiveInstrument(form, instrument.get());
}

void AddInstrumentToGraph(TLMSMainForm& form, IInstrument* instrument) {
  if (!instrument || !form.View()) return;
  const int32_t maxGraphs = GetInstrumentsInGraph(), channels = GetChannelsInGraph();
  if (maxGraphs <= 0) return;
  TDXGraph* graph = form.View()->GetEmptyGraph(maxGraphs);
  // No free graph within the limit means the channels are not shown at all, rather than added to a
  // graph in use.
  if (!graph) return;
  graph->SetGraphType(gtTime);
  graph->SetShowZeroH(true);
  const int32_t count = int32_t(instrument->GetChannelCount());
  // With 4 channels and a setting of 8, 4 are shown; with a setting of 2, the first 2. The scale
  // side below is still worked out from all 4.
  const int32_t shown = std::min(channels, count);
  for (int32_t i = 0; i < shown; ++i)
    if (const ComPtr<ISource> source = QueryAs<ISource>(instrument->GetChannel(i).get()))
      graph->Add(source.get(), QuickChannelSide(i, count));
}

void NotifyChannelsChanged(IInstrument* instrument) {
  if (!instrument) return;
  for (uint32_t i = 0; i < instrument->GetChannelCount(); ++i)
    if (const ComPtr<ISignal> channel = QueryAs<ISignal>(instrument->GetChannel(int32_t(i)).get()))
      channel->Changed(0x10000000);
}

void ActiveInstrumentChanging(TLMSMainForm& form, IInstrument* previous, IInstrument* next) {
  // The previous instrument's dock page loses its shortcuts.
  if (previous) InstrumentDock(form).ShowActiveInstrument(nullptr);
  // The tree's mark is reset before the next instrument gets its own; the other way round the new
  // mark could go too.
  ResetFirstMarkedChild(form, nullptr);
  Handlers(form).WatchActive(next);
  if (next) SetTreeColor(form, next, kTreeColorBlue);
  if (TKXAction* info = form.FindAction(QStringLiteral("FAcInstrumentsInfo"))) info->setEnabled(next != nullptr);
}

void SelectActiveInstrumentTab(TLMSMainForm& form, IInstrument* active) {
  // The dock switches the page's shortcuts on and selects its tab when it shows one.
  if (active) InstrumentDock(form).ShowActiveInstrument(active);
}

// The two masks are tested independently, and one shared bit is enough for each. A mask of 0x26
// updates both states, 0x4 only the enabled state, and 0x8 neither, which returns false.
bool ActiveInstrumentSettingsChanged(TLMSMainForm& form, ISettings*, uint64_t mask) {
  bool handled = false;
  if (mask & kActiveQuickActionsChanged) {
    UpdateQuickFunctionsEnabled(form);
    handled = true;
  }
  if (mask & kActiveQuickChecksChanged) {
    UpdateQuickFunctionsChecked(form);
    handled = true;
  }
  return handled;
}

QString RecordingIndexFileName(const QString& folder, double dateTime) {
  const QDateTime base(QDate(1899, 12, 30), QTime(0, 0));
  // The fraction of a day is the time: 0.5 gives 43200000 ms. Rounding instead of cutting keeps a
  // value a hair below a full second from naming the second before, since the file name drops the
  // milliseconds.
  const QDateTime at = base.addMSecs(qint64(std::llround(dateTime * 86400000.0)));
  QString path = folder;
  if (!path.endsWith(u'/')) path += u'/';
  return path + at.toString(QStringLiteral("yyyyMMdd_hhmmss")) + QStringLiteral(".kxidx");
}

bool InstrumentSettingsChanged(TLMSMainForm& form, ISettings* settings, uint64_t mask) {
  const ComPtr<IInstrument> instrument = ControllerInstrument(settings);
  // Toolbar changes are dealt with first and end the call, even when no instrument was found.
  if (mask & kInstrumentToolbarsChanged) {
    if (instrument) {
      // Clearing keeps the instrument's page, so the toolbars are rebuilt in place and its tab
      // does not move.
      ClearInstrumentToolbars(form, instrument.get());
      AddInstrumentToolbars(form, instrument.get());
    }
    return true;
  }
  if (!(mask & kInstrumentRunEnded) || !instrument) return false;
  const ComPtr<IInstrumentSettings> measured = QueryAs<IInstrumentSettings>(settings);
  if (!measured || measured->GetMode() != mmStream || !DesktopFileInfoEx(form).bAskLoadIDX) return false;
  const ComPtr<ISource> first = QueryAs<ISource>(instrument->GetChannel(0).get());
  const double started = first ? first->GetDateTime() : 0;
  // Written as a negation so that NaN is turned away along with 0 and negative times.
  if (!(started > 0)) return false;
  form.AskLoadIndex(RecordingIndexFileName(GetDataCollectorAutoSavePath(), started));
  return true;
}

void FillOpenDeviceMenu(QMenu* menu, TDeviceKinds kinds) {
  if (!menu) return;
  TComponentListEx<TCustomDeviceListItem>& items = GetDeviceList().Items();
  for (int32_t i = 0; i < items.Count(); ++i) {
    TCustomDeviceListItem* item = items.Item(i);
    if (!(item->Kinds & kinds) || item->IsOpen()) continue;
    QAction* entry = menu->addAction(item->Name + QStringLiteral(" (") + QString::number(item->Number) + u')');
    entry->setProperty("imageIndex", InstrumentImageIndex(ScopeTypeOfProductID(int32_t(item->ID)), item->Kinds));
    // The entry carries the index in the device list, not its place in the menu: if item 0 is
    // open, the first entry carries 1.
    entry->setData(i);
    // An item that cannot be opened now is still listed, greyed, and counts as an entry when the
    // menu is enabled below.
    entry->setEnabled(item->CanOpen());
    QObject::connect(entry, &QAction::triggered, menu, [i] { OpenDeviceMenuItemClick(i); });
  }
  menu->menuAction()->setEnabled(!menu->actions().isEmpty());
}

void OpenDeviceMenuItemClick(int32_t index) {
  // The list may have become shorter since the menu was filled, so the index is checked again.
  if (index >= 0 && index < GetDeviceList().Items().Count()) GetDeviceList().Items().Item(index)->Open();
}
