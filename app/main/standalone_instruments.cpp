#include "main/standalone_instruments.h"

#include "graph/event_guard.h"
#include "main/desktop_writer.h"

#include "core/iff/iff_file_open.h"
#include "core/iff/iff_ids.h"
#include "core/iff/iff_stream.h"
#include "core/objects/kx_object.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "core/routines/stream_types.h"
#include "coregui/objects/png_image_list.h"
#include "coregui/uibase/message_dialogs.h"
#include "instrumentmanager/devices/device_aliaser.h"
#include "instrumentmanager/devices/virtual_device_list.h"
#include "instrumentmanager/standalone_monitor.h"
#include "instruments/model_product_ids.h"
#include "main/desktop_file_info.h"
#include "main/desktop_loading.h"
#include "main/desktop_writer.h"
#include "main/file_loading.h"
#include "main/form_part.h"
#include "main/instrument_dock.h"
#include "main/main_form.h"
#include "main/object_panel.h"
#include "main/stored_devices.h"
#include "signals/active_signals.h"
#include "signals/devices/device_list.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/settings/trigger_interfaces.h"
#include "signals/signal_interfaces.h"
#include "toolbars/standalone_monitor_toolbar.h"

#include <QApplication>
#include <QToolBar>

#include <stdexcept>

namespace {

constexpr uint32_t kLoadKeepsDevices = 0x10000;
const QString kDemoAliasPrefix = QStringLiteral("DI ");

void Refuse(uint32_t text) { MessageDlgIDs({text}, TMessageKind::Error, Buttons({mbOK}), 0, {}, true); }
bool Confirmed(uint32_t text, const QVariantList& args = {}) {
  return MessageDlgIDs({text}, TMessageKind::Warning, Buttons({mbOK, mbCancel}), 0, args, true) == mrOk;
}

// The hourglass for the lifetime of the guard.
struct TWaitCursor {
  TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

QString DeviceName(IInterface* device) {
  const ComPtr<IKXObject> object = QueryAs<IKXObject>(device);
  return object ? object->GetName(0, nfShort) : QString();
}
QString DeviceAlias(IInterface* device) {
  const ComPtr<IKXObject> object = QueryAs<IKXObject>(device);
  return object ? object->GetAlias() : QString();
}

bool AnyTriggerUsed(IInstrument* instrument) {
  for (uint32_t i = 0; i < instrument->GetChannelCount(); ++i)
    if (const ComPtr<IChannelTrigger> trigger = QueryAs<IChannelTrigger>(instrument->GetChannel(int32_t(i)).get()))
      if (const auto settings = trigger->GetNextSettings(); settings && settings->GetUsed()) return true;
  if (const ComPtr<ITriggerInputs> inputs = QueryAs<ITriggerInputs>(instrument))
    for (int32_t i = 0; i < inputs->GetCount(); ++i)
      if (const ComPtr<ITriggerInput> input = inputs->GetInput(i))
        if (const auto settings = input->GetNextSettings(); settings && settings->GetUsed()) return true;
  return false;
}

// The window's tie to the monitor: its events, the toolbar and the name waited for.
class TStandaloneState : public QObject {
 public:
  explicit TStandaloneState(TLMSMainForm& form) : QObject(&form), FForm(form) {}
  ~TStandaloneState() override { Unhook(); }

  void Hook(IStandaloneInstrumentsMonitor* monitor) {
    Unhook();
    FMonitor = ComPtr<IStandaloneInstrumentsMonitor>(monitor);
    monitor->OnLastSelectedMeasurementChanged().Add(this, &TStandaloneState::MeasurementChanged);
    monitor->OnLastSelectedMeasurementLocalAvailable().Add(this, &TStandaloneState::MeasurementLocallyAvailable);
    monitor->OnLastSelectedStandaloneMeasurementsChanged().Add(this, &TStandaloneState::MeasurementsChanged);
    monitor->OnInstrumentAdded().Add(this, &TStandaloneState::InstrumentAdded);
    TLMSMainForm* form = &FForm;
    monitor->SetOnUploadSetfile(
        [form](IStandaloneInstrument* i) { ReportExceptions([&] { UploadSettings(*form, i); }); });
    monitor->SetOnDownloadSetfile(
        [form](IStandaloneInstrument* i) { ReportExceptions([&] { DownloadSettings(*form, i); }); });
    monitor->SetOnOpenAsInstrument(
        [form](IStandaloneInstrument* i) { ReportExceptions([&] { OpenAsInstrument(*form, i); }); });
    VirtualDeviceList().OnItemAdded.Add(this, &TStandaloneState::ItemAdded);
  }

  QString FOpenAsInstrument;
  TStandaloneInstrumentsMonitorToolbar* FToolbar = nullptr;

 private:
  void Unhook() {
    if (!FMonitor) return;
    FMonitor->OnLastSelectedMeasurementChanged().Remove(this, &TStandaloneState::MeasurementChanged);
    FMonitor->OnLastSelectedMeasurementLocalAvailable().Remove(this, &TStandaloneState::MeasurementLocallyAvailable);
    FMonitor->OnLastSelectedStandaloneMeasurementsChanged().Remove(this, &TStandaloneState::MeasurementsChanged);
    FMonitor->OnInstrumentAdded().Remove(this, &TStandaloneState::InstrumentAdded);
    FMonitor->SetOnUploadSetfile(nullptr);
    FMonitor->SetOnDownloadSetfile(nullptr);
    FMonitor->SetOnOpenAsInstrument(nullptr);
    VirtualDeviceList().OnItemAdded.Remove(this, &TStandaloneState::ItemAdded);
    FMonitor = nullptr;
  }
  void MeasurementChanged(IStandaloneInstrumentsMonitor*) {
    ReportExceptions([&] { LastSelectedMeasurementChanged(FForm); });
  }
  void MeasurementLocallyAvailable(IStandaloneInstrumentsMonitor*) {
    ReportExceptions([&] { LastSelectedMeasurementLocallyAvailable(FForm); });
  }
  void MeasurementsChanged(IStandaloneInstrumentsMonitor*) { UpdateStandaloneTreeColors(FForm); }
  void InstrumentAdded(IStandaloneInstrumentsMonitor* monitor, IStandaloneInstrument* instrument) {
    DeviceAliaser().Add(instrument);
    AddToObjectTree(FForm, instrument, monitor);
  }
  void ItemAdded(TCustomDeviceList*, TCustomDeviceListItem* item) {
    if (item && !item->IsOpen() && !FOpenAsInstrument.isEmpty() &&
        DeviceListItemDisplayName(*item) == FOpenAsInstrument)
      item->Open();
  }

  TLMSMainForm& FForm;
  ComPtr<IStandaloneInstrumentsMonitor> FMonitor;
};

TStandaloneState& State(TLMSMainForm& form) { return FormPart<TStandaloneState>(form); }

QString InstrumentName(IStandaloneInstrument* instrument) { return instrument ? instrument->GetName() : QString(); }

}  // namespace

QString& StandaloneOpenAsInstrumentName(TLMSMainForm& form) { return State(form).FOpenAsInstrument; }

void HookStandaloneMonitor(TLMSMainForm& form, IStandaloneInstrumentsMonitor* monitor) {
  if (!monitor) return;
  AddToObjectTree(form, monitor);
  TStandaloneState& state = State(form);
  state.Hook(monitor);
  for (int32_t i = 0; i < monitor->GetInstrumentsCount(); ++i)
    if (const ComPtr<IStandaloneInstrument> instrument = monitor->GetInstrument(i)) {
      DeviceAliaser().Add(instrument.get());
      AddToObjectTree(form, instrument.get(), monitor);
    }
  UpdateStandaloneTreeColors(form);
  if (!state.FToolbar) {
    state.FToolbar = new TStandaloneInstrumentsMonitorToolbar(&form);
    state.FToolbar->setWindowTitle(QStringLiteral("Standalone instruments"));
    state.FToolbar->SetImages(&InstrumentDock(form).InstrumentToolbarImages());
    state.FToolbar->setObjectName(QStringLiteral("FStandaloneInstrumentsMonitorToolbar"));
    state.FToolbar->setAllowedAreas(Qt::TopToolBarArea);
    state.FToolbar->setFloatable(false);
    state.FToolbar->setProperty("dockRow", 2);
    state.FToolbar->setProperty("dockPos", 0);
    form.addToolBar(Qt::TopToolBarArea, state.FToolbar);
    state.FToolbar->setVisible(true);
  }
  state.FToolbar->SetStandaloneInstrumentsMonitor(monitor);
}

void CloseDevicesExcept(TLMSMainForm& form, const QString& name, bool byAlias) {
  ClearWorkspace(form);
  const std::vector<ComPtr<IInterface>> devices =
      GetDeviceList().GetOpenDevices(DeviceKindBit(dkScope) | DeviceKindBit(dkGenerator));
  if (!byAlias && !name.isEmpty()) {
    bool named = false;
    for (const ComPtr<IInterface>& device : devices) named = named || DeviceName(device.get()) == name;
    byAlias = !named;
  }
  for (const ComPtr<IInterface>& device : devices) {
    const bool keep = !name.isEmpty() && (byAlias ? DeviceAlias(device.get()) : DeviceName(device.get())) == name;
    if (keep) continue;
    if (TCustomDeviceListItem* item = DeviceListItemOf(device.get())) item->Close();
  }
}

void SetDemoInstrumentAliases(const QString& name) {
  TComponentListEx<TCustomDeviceListItem>& items = GetDeviceList().Items();
  for (int32_t i = 0; i < items.Count(); ++i) {
    TCustomDeviceListItem* item = items.Item(i);
    if (item->IsDemo && item->IsOpen() && (item->Kinds & (DeviceKindBit(dkScope) | DeviceKindBit(dkGenerator))))
      DeviceAliaser().SetAliasAs(item->Device().get(), name, kDemoAliasPrefix);
  }
}

bool CanUploadSettings(TLMSMainForm&, IStandaloneInstrument* standalone) {
  const std::vector<ComPtr<IInstrument>> open = GetOpenInstruments();
  std::vector<ComPtr<IInstrument>> scopes;
  for (const ComPtr<IInstrument>& instrument : open)
    if (instrument) scopes.push_back(instrument);
  if (scopes.empty()) return Refuse(KXID_NO_INSTRUMENT_IS_OPEN), false;
  if (scopes.size() > 1) return Refuse(KXID_MORE_THAN_ONE_INSTRUMENT_IS), false;
  IInstrument* instrument = scopes.front().get();
  const ComPtr<IStandaloneInstrumentControl> control = QueryAs<IStandaloneInstrumentControl>(standalone);
  if (!control || !ClassicCouplingSameGroup(instrument->GetKind(), control->GetModelCode()))
    return Refuse(KXID_THE_OPEN_INSTRUMENT_CANNOT_BE), false;
  const ComPtr<IInstrumentSettings> settings = instrument->GetNextInstrumentSettings();
  if (!settings || settings->GetMode() != mmBlock) return Refuse(KXID_THE_INSTRUMENT_DOES_NOT_MEASURE), false;
  for (uint32_t i = 0; i < instrument->GetChannelCount(); ++i)
    if (const ComPtr<IChannel> channel = instrument->GetChannel(int32_t(i)))
      if (const auto channelSettings = channel->GetNextChannelSettings();
          channelSettings && channelSettings->GetAutoRanging())
        return Refuse(KXID_A_CHANNEL_HAS_AUTO_RANGING), false;
  if (AnyTriggerUsed(instrument)) {
    const ComPtr<IInstrumentTrigger> trigger = QueryAs<IInstrumentTrigger>(instrument);
    const auto triggerSettings = trigger ? trigger->GetNextSettings() : nullptr;
    if (triggerSettings && triggerSettings->GetTimeOut() >= 0 && !Confirmed(KXID_THE_TRIGGER_WAITS_FOR_ITS))
      return false;
  } else if (!Confirmed(KXID_NO_TRIGGER_IS_ENABLED_CONTINUE)) {
    return false;
  }
  for (int32_t i = 0; i < ActiveSignals().Count(); ++i) {
    const ComPtr<ISignal> signal = ActiveSignals().GetSignal(i);
    if (!QueryAs<IDataCollector>(signal.get()) && !QueryAs<IDiskWriter>(signal.get())) continue;
    if (!Confirmed(KXID_IS_IN_THE_WORKSPACE_AND, {signal->GetName(0, nfAliasIfAvailable)})) return false;
  }
  return true;
}

void UploadSettings(TLMSMainForm& form, IStandaloneInstrument* instrument) {
  if (!instrument || !CanUploadSettings(form, instrument)) return;
  const ComPtr<IStandaloneInstrumentControl> control = QueryAs<IStandaloneInstrumentControl>(instrument);
  TWaitCursor wait;
  TMemoryStream memory;
  {
    const ComPtr<TIFFStream> iff(NewObject<TIFFStream>(&memory, false, true));
    PChunkItem root = iff->Root();
    bool first = true;
    SaveDesktopToIFFStream(form, iff.get(), root, first, kWithoutData);
  }
  memory.Seek(0);
  control->UploadSetfileFromStream(memory);
  if (!instrument->GetMonitorEnabled() && Confirmed(KXID_MONITORING_OF_THE_INSTRUMENT_IS))
    instrument->SetMonitorEnabled(true);
  if (instrument->GetMonitorEnabled() && (control->GetMode() != simStandalone || !control->GetMeasuring()) &&
      Confirmed(KXID_THE_INSTRUMENT_IS_NOT_MEASURING)) {
    control->SetMode(simStandalone);
    control->SetMeasuring(true);
  }
}

void DownloadSettings(TLMSMainForm& form, IStandaloneInstrument* instrument) {
  const ComPtr<IStandaloneInstrumentControl> control = QueryAs<IStandaloneInstrumentControl>(instrument);
  if (!control) return;
  CloseDevicesExcept(form, InstrumentName(instrument), false);
  {
    TWaitCursor wait;
    TMemoryStream memory;
    control->DownloadSetfileToStream(memory);
    memory.Seek(0);
    ComPtr<TIFFStream> iff;
    try {
      iff = ComPtr<TIFFStream>(NewObject<TIFFStream>(&memory, false, false));
    } catch (const std::exception& e) {
      // What the instrument sent is no settings file: nothing to load.
      qWarning("The settings of %s are no chunk file: %s", qUtf8Printable(InstrumentName(instrument)), e.what());
    }
    if (iff && iff->Root() && iff->Root()->pDeeper) LoadDesktop(form, iff.get(), iff->Root()->pDeeper, 0);
  }
  SetDemoInstrumentAliases(InstrumentName(instrument));
}

void OpenAsInstrument(TLMSMainForm& form, IStandaloneInstrument* instrument) {
  if (!instrument) return;
  QString& waiting = StandaloneOpenAsInstrumentName(form);
  waiting.clear();
  const QString name = InstrumentName(instrument);
  TComponentListEx<TCustomDeviceListItem>& items = GetDeviceList().Items();
  for (int32_t i = 0; i < items.Count(); ++i) {
    TCustomDeviceListItem* item = items.Item(i);
    if (DeviceListItemDisplayName(*item) != name) continue;
    if (item->IsOpen()) {
      DownloadSettings(form, instrument);
    } else {
      CloseDevicesExcept(form, QString(), true);
      StandaloneOpenAsInstrumentName(form) = name;
      item->Open();
    }
    return;
  }
  CloseDevicesExcept(form, QString(), true);
  StandaloneOpenAsInstrumentName(form) = name;
  const ComPtr<IStandaloneInstrumentControl> control = QueryAs<IStandaloneInstrumentControl>(instrument);
  if (!control) return;
  if (control->GetState() == sisMonitoring)
    control->SetMode(simInstrument);
  else
    SetStandaloneMeasuringMode(instrument->GetHostname(), control->GetPassword(), simInstrument);
}

void LastSelectedMeasurementChanged(TLMSMainForm& form) {
  const ComPtr<IStandaloneInstrumentsMonitor> monitor = StandaloneInstrumentsMonitor();
  const ComPtr<IMeasurement> measurement = monitor ? monitor->GetLastSelectedMeasurement() : nullptr;
  const ComPtr<IStandaloneInstrument> instrument = measurement ? measurement->GetInstrument() : nullptr;
  CloseDevicesExcept(form, instrument ? instrument->GetName(0, nfShort) : QString(), true);
}

void LastSelectedMeasurementLocallyAvailable(TLMSMainForm& form) {
  const ComPtr<IStandaloneInstrumentsMonitor> monitor = StandaloneInstrumentsMonitor();
  const ComPtr<IMeasurement> measurement = monitor ? monitor->GetLastSelectedMeasurement() : nullptr;
  if (!measurement) return;
  const QString fileName = measurement->GetLocalFilename();
  ComPtr<TIFFStream> iff;
  try {
    iff = OpenIFFFile(fileName);
  } catch (const std::exception&) {
    iff = nullptr;
  }
  PChunkItem desk = iff && iff->Root() ? iff->Root()->pDeeper : nullptr;
  if (!desk || desk->sID != iffid::RIFF || desk->sTypeID != iffid::DESK)
    throw std::runtime_error((UIString(KXID_COULD_NOT_LOAD_THE_FILE) + u' ' + fileName).toStdString());
  LoadDesktop(form, iff.get(), desk, kLoadKeepsDevices);
  SetDesktopFileInfo(form, fileName, QString(), 0, true);
  if (const ComPtr<IStandaloneInstrument> instrument = measurement->GetInstrument())
    SetDemoInstrumentAliases(instrument->GetName());
  measurement->SetViewed(true);
}

void UpdateStandaloneTreeColors(TLMSMainForm& form) {
  const ComPtr<IStandaloneInstrumentsMonitor> monitor = StandaloneInstrumentsMonitor();
  if (!monitor) return;
  if (GetTreeColor(form, monitor.get()) != kNoTreeColor)
    SetTreeColor(form, monitor.get(), kNoTreeColor);
  else
    ResetFirstMarkedChild(form, monitor.get());
  if (const ComPtr<IInterface> selected = monitor->GetLastSelectedStandaloneMeasurements())
    SetTreeColor(form, selected.get(), kTreeColorBlue);
}
