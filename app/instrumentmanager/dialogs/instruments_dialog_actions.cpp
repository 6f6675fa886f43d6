// SPDX-License-Identifier: GPL-3.0-or-later
// The actions of the Instruments dialog's instrument tree: toolbar, popup and what each does.
#include "binding/device_locations.h"
#include "binding/libkorvex_api.h"
#include "binding/libkorvex_objects.h"
#include "binding/libkorvex_routines.h"
#include "binding/network_locations.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "core/routines/string_routines.h"
#include "coregui/objects/image_list_groups.h"
#include "coregui/objects/image_strips.h"
#include "coregui/objects/png_image_list.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/dialog_presenter.h"
#include "coregui/uibase/image_list_icon.h"
#include "coregui/uibase/link_opening.h"
#include "coregui/uibase/message_dialogs.h"
#include "coregui/uibase/usage_trace.h"
#include "instrumentmanager/devices/virtual_device_list.h"
#include "instrumentmanager/dialogs/info_form.h"
#include "instrumentmanager/dialogs/instrument_action_rules.h"
#include "instrumentmanager/dialogs/instrument_node_info.h"
#include "instrumentmanager/dialogs/instrument_tree_model.h"
#include "instrumentmanager/dialogs/interface_profiles.h"
#include "instrumentmanager/dialogs/instruments_dialog.h"
#include "instrumentmanager/dialogs/network_location_routines.h"
#include "instrumentmanager/dialogs/setup_wifi_dialog.h"
#include "instrumentmanager/dialogs/wifi_access_point_connect.h"
#include "instrumentmanager/dialogs/wlan_backend.h"
#include "instrumentmanager/standalone/instrument_web_routines.h"
#include "instrumentmanager/standalone/standalone_instrument.h"
#include "instrumentmanager/standalone/standalone_instruments_monitor.h"
#include "instrumentmanager/standalone/zephlyn_session.h"
#include "instrumentmanager/standalone_monitor.h"
#include "objectmodel/values/text_format.h"

#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeView>
#include <QUrl>

#include <algorithm>
#include <chrono>

namespace {
struct TActionDef {
  const char* Field;
  uint32_t Caption;
  bool Ellipsis;
  int32_t Image;
};
constexpr TActionDef kActionDefs[] = {
    {"FAcRefresh", KXID_REFRESH_INSTRUMENTS, false, 182},
    {"FAcInfo", KXID_INSTRUMENT_INFORMATION, true, 193},
    {"FAcCombine", KXID_COMBINE_INSTRUMENTS, false, 201},
    {"FAcSeparate", KXID_SEPARATE_INSTRUMENTS, false, 206},
    {"FAcAddNetworkLocation", KXID_ADD_NETWORK_LOCATION, true, 200},
    {"FAcConnect", KXID_SERVER_CONNECT, false, 202},
    {"FAcDisconnect", KXID_DISCONNECT, false, 203},
    {"FAcSetupWiFi", KXID_SETUP_WLAN, false, 207},
    {"FAcEdit", KXID_EDIT, true, 15},
    {"FAcDelete", KXID_DELETE, false, 7},
    {"FAcStandaloneMode", 0, false, 205},
    {"FAcInstrumentMode", 0, false, 340},
};
constexpr uint32_t kDisconnectFailedTextIDs[] = {KXID_DISCONNECT_FAILED, KXID_FORCE_DISCONNECT};
constexpr int32_t kStatusModuleNotConnected = -32;
constexpr int32_t kStatusModulesInvalid = -33;
// The instrument needs this long to change its measuring mode before it takes further requests.
constexpr std::chrono::milliseconds kModeSwitchSettleTime{2000};

QString ActionText(uint32_t id) { return UIString(id); }

void ShowError(const QString& text) { MessageDlgText(text, TMessageKind::Error, Buttons({mbOK})); }

// The oscilloscope handle of a node's instrument: opened from the library entry when it can open
// (owned: closed after combining), else the open instrument's own; 0 when neither.
korvex_hw_handle CombineHandle(TCustomDeviceListItem& item, bool& owned) {
  korvex_hw_handle handle = 0;
  owned = true;
  if (const korvex_hw_handle entry = LibKorvex().devicelist_get_item_by_serial_number(item.Number)) {
    if (LibKorvex().devicelistitem_can_open(entry, KORVEX_HW_DEVICETYPE_OSCILLOSCOPE))
      handle = LibKorvex().devicelistitem_open_oscilloscope(entry);
    LibKorvex().object_close(entry);
  }
  if (handle) return handle;
  if (auto* virtualItem = dynamic_cast<TVirtualDeviceListItem*>(&item))
    for (TCustomDeviceListItem* part : virtualItem->Items()) {
      uint32_t own = 0;
      if ((part->Kinds & DeviceKindBit(dkScope)) && part->Device() &&
          TryGetLibKorvexHandle(part->Device().get(), own)) {
        // The open instrument keeps its handle.
        owned = false;
        return own;
      }
    }
  return 0;
}

// The password of the monitor's instrument when the instrument still takes it, else one the user
// gives; false when the user cancels. A new password is kept when the instrument is this host.
bool StandaloneModePassword(IStandaloneInstrument& instrument, const QString& host, QString& password) {
  const ComPtr<IStandaloneInstrumentControl> control = QueryAs<IStandaloneInstrumentControl>(&instrument);
  password = control ? control->GetPassword() : QString();
  if (TryInstrumentPassword(host, password)) return true;
  if (!GetInstrumentPassword(host, password)) return false;
  if (instrument.GetHostname() == host)
    if (auto* standalone = dynamic_cast<TStandaloneInstrument*>(&instrument)) standalone->SetPassword(password);
  return true;
}
}  // namespace

TKXAction* TInstrumentsDialog::Action(const QString& name) const {
  return findChild<TKXAction*>(name, Qt::FindDirectChildrenOnly);
}

void TInstrumentsDialog::CreateActions() {
  FToolImages = new TPNGImageList(this);
  ToolbarImageLists().Add(FToolImages);
  FToolImages->SetListID(MainImageSet());
  for (const TActionDef& def : kActionDefs) {
    auto* action = new TKXAction(this);
    action->setObjectName(QString::fromLatin1(def.Field));
    action->setText(def.Caption ? ActionText(def.Caption) + (def.Ellipsis ? QStringLiteral("...") : QString())
                                : QString());
    action->setIcon(ImageListIcon(FToolImages, def.Image));
    action->setProperty("imageIndex", def.Image);
  }
  Action(QStringLiteral("FAcStandaloneMode"))
      ->setText(FormatText(ActionText(KXID_SWITCH_TO_MODE), {ActionText(KXID_STANDALONE)}));
  Action(QStringLiteral("FAcInstrumentMode"))
      ->setText(FormatText(ActionText(KXID_SWITCH_TO_MODE), {ActionText(KXID_INSTRUMENT)}));
  Action(QStringLiteral("FAcRefresh"))->setShortcut(QKeySequence(QStringLiteral("F5")));
  const std::pair<const char*, void (TInstrumentsDialog::*)()> handlers[] = {
      {"FAcRefresh", &TInstrumentsDialog::RefreshExecute},
      {"FAcInfo", &TInstrumentsDialog::InfoExecute},
      {"FAcCombine", &TInstrumentsDialog::CombineExecute},
      {"FAcSeparate", &TInstrumentsDialog::SeparateExecute},
      {"FAcConnect", &TInstrumentsDialog::ConnectExecute},
      {"FAcDisconnect", &TInstrumentsDialog::DisconnectExecute},
      {"FAcSetupWiFi", &TInstrumentsDialog::SetupWiFiExecute},
      {"FAcEdit", &TInstrumentsDialog::EditExecute},
      {"FAcDelete", &TInstrumentsDialog::DeleteExecute},
      {"FAcStandaloneMode", &TInstrumentsDialog::StandaloneModeExecute},
      {"FAcInstrumentMode", &TInstrumentsDialog::InstrumentModeExecute},
  };
  for (const auto& [field, handler] : handlers)
    connect(Action(QString::fromLatin1(field)), &QAction::triggered, this, handler);
  connect(Action(QStringLiteral("FAcAddNetworkLocation")), &QAction::triggered, this,
          [this] { AddNetworkLocationClick(true); });
  addActions(findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly));
  FToolImages->OnReSize = [this](TKxImageList*) {
    for (TKXAction* action : findChildren<TKXAction*>(QString(), Qt::FindDirectChildrenOnly))
      action->setIcon(ImageListIcon(FToolImages, action->property("imageIndex").toInt()));
  };
  FPopup = new QMenu(this);
}

void TInstrumentsDialog::CreateToolbar() {
  FToolbar = new QToolBar(tabAvailable);
  FToolbar->setObjectName(QStringLiteral("FToolbar"));
  FToolbar->setFloatable(false);
  FToolbar->setMovable(false);
  const char* const items[] = {"FAcRefresh",
                               nullptr,
                               "FAcCombine",
                               "FAcSeparate",
                               nullptr,
                               "FAcAddNetworkLocation",
                               "FAcConnect",
                               "FAcDisconnect",
                               nullptr,
                               "FAcSetupWiFi",
                               "FAcEdit",
                               "FAcDelete",
                               "FAcStandaloneMode",
                               "FAcInstrumentMode",
                               nullptr,
                               "FAcInfo"};
  for (const char* item : items)
    if (item)
      FToolbar->addAction(Action(QString::fromLatin1(item)));
    else
      FToolbar->addSeparator();
}

void TInstrumentsDialog::UpdateActions() {
  const TActionStates states = ActionStates(*FTreeModel, SelectedNodes());
  const std::pair<const char*, bool> enabled[] = {
      {"FAcInfo", states.Info},
      {"FAcCombine", states.Combine},
      {"FAcSeparate", states.Separate},
      {"FAcSetupWiFi", states.SetupWiFi},
      {"FAcEdit", states.Edit},
      {"FAcDelete", states.Delete},
      {"FAcConnect", states.Connect},
      {"FAcDisconnect", states.Disconnect},
      {"FAcStandaloneMode", states.StandaloneMode},
      {"FAcInstrumentMode", states.InstrumentMode},
  };
  for (const auto& [field, on] : enabled) Action(QString::fromLatin1(field))->setEnabled(on);
}

QMenu* TInstrumentsDialog::DeviceTreePopup() {
  UpdateActions();
  FPopup->clear();
  const auto add = [this](const char* field) { FPopup->addAction(Action(QString::fromLatin1(field))); };
  const auto on = [this](const char* field) { return Action(QString::fromLatin1(field))->isEnabled(); };
  if (SelectedNodes().empty()) {
    add("FAcRefresh");
    add("FAcAddNetworkLocation");
    return FPopup;
  }
  add("FAcInfo");
  add(on("FAcCombine") ? "FAcCombine" : "FAcSeparate");
  add(on("FAcConnect") ? "FAcConnect" : "FAcDisconnect");
  add("FAcSetupWiFi");
  if (on("FAcEdit") || on("FAcDelete")) {
    add("FAcEdit");
    add("FAcDelete");
  }
  add("FAcStandaloneMode");
  add("FAcInstrumentMode");
  return FPopup;
}

void TInstrumentsDialog::RefreshExecute() {
  TUsageStatistics::Trace(QStringLiteral("InstrumentsDialog.RefreshExecute"));
  FDeviceList->Update(false);
  UpdateWiFiNetworks(true);
  FForceWifiScanCounter = 0;
}

void TInstrumentsDialog::InfoExecute() {
  const std::vector<TInstrumentNode*> selected = SelectedNodes();
  if (selected.size() != 1) return;
  const TInstrumentNodeInfo info = InstrumentNodeInfo(*selected.front());
  TUsageStatistics::TraceAction(QStringLiteral("InstrumentsDialog.InfoExecute"), info.TraceValue);
  if (!info.Text.trimmed().isEmpty()) ShowInstrumentInfo(this, info.Text.trimmed());
}

void TInstrumentsDialog::CombineExecute() {
  std::vector<korvex_hw_handle> handles, owned;
  QStringList names;
  const auto closeAll = [&owned] {
    for (const korvex_hw_handle handle : owned) LibKorvex().object_close(handle);
  };
  for (TInstrumentNode* node : SelectedNodes()) {
    if (!CanCombineLocal(*node) && !CanCombineNetwork(*node) && !CanCombineAny(*node)) return closeAll();
    bool isOwned = false;
    const korvex_hw_handle handle = CombineHandle(*node->Data.DeviceItem, isOwned);
    if (!handle) return closeAll();
    handles.push_back(handle);
    if (isOwned) owned.push_back(handle);
    names << KorvexHwDeviceGetNameShort(handle);
  }
  if (handles.size() >= 2) {
    TUsageStatistics::Trace(QStringLiteral("InstrumentsDialog.CombineExecute"));
    if (!KorvexHwDeviceGetIPAddress(handles.front()).isEmpty())
      std::stable_sort(handles.begin(), handles.end(), [](korvex_hw_handle a, korvex_hw_handle b) {
        return LibKorvex().device_get_serial_number(a) < LibKorvex().device_get_serial_number(b);
      });
    LibKorvex().devicelist_create_combined_device(handles.data(), uint32_t(handles.size()));
    const auto status = int32_t(LibKorvex().get_last_status());
    if (status >= 0) {
      TUsageStatistics::TraceAction(QStringLiteral("InstrumentsDialog.CreateCombiInstrument"), names.join(u','));
    } else if (status == kStatusModulesInvalid) {
      ShowError(ActionText(KXID_WIRELESS_TRIGGER_CONFIG_INVALID));
    } else if (status == kStatusModuleNotConnected) {
      bool anyMissing = false;
      for (const korvex_hw_handle handle : handles)
        if (!LibKorvex().device_has_wireless_trigger_module(handle)) {
          anyMissing = true;
          ShowError(
              FormatText(ActionText(KXID_WIRELESS_TRIGGER_MODULE_MISSING),
                         {KorvexHwDeviceGetNameShort(handle), qint64(LibKorvex().device_get_serial_number(handle))}));
        }
      if (!anyMissing)
        ShowError(FormatText(ActionText(KXID_WIRELESS_TRIGGER_MODULE_MISSING), {QStringLiteral("Unknown"), 0}));
    } else {
      ShowError(FormatText(ActionText(KXID_COMBINE_FAILED), {status}));
    }
  }
  closeAll();
}

void TInstrumentsDialog::SeparateExecute() {
  TUsageStatistics::Trace(QStringLiteral("InstrumentsDialog.SeparateExecute"));
  for (TInstrumentNode* node : SelectedNodes()) {
    if (!CanSeparate(*node)) continue;
    TCustomDeviceListItem* item = node->Data.DeviceItem;
    if (item->IsOpen())
      item->Close();
    else
      LibKorvex().devicelist_remove_device(item->Number, false);
  }
}

void TInstrumentsDialog::AddNetworkLocationClick(bool fromUser) {
  if (fromUser) TUsageStatistics::Trace(QStringLiteral("InstrumentsDialog.AddNetworkLocationClick"));
  QString location;
  bool connectAutomatically = true;
  if (!EditNetworkLocationChk(location, connectAutomatically)) return;
  TUsageStatistics::Trace(QStringLiteral("InstrumentsDialog.AddedNetworkLocation"));
  NetworkLocations().Add(location, connectAutomatically, false);
  NetworkLocations().Save();
  pcInstruments->setCurrentWidget(tabAvailable);
}

void TInstrumentsDialog::ConnectExecute() {
  TUsageStatistics::Trace(QStringLiteral("InstrumentsDialog.ConnectExecute"));
  for (TInstrumentNode* node : SelectedNodes()) {
    if (node->Data.Kind == nkWiFiNetwork)
      SetupInstrumentOverAccessPoint(node);
    else if (const ComPtr<ILibKorvexDeviceLocationServer> server = NodeServer(*node))
      server->Connect(true);
  }
}

void TInstrumentsDialog::DisconnectExecute() {
  TUsageStatistics::Trace(QStringLiteral("InstrumentsDialog.DisconnectExecute"));
  for (TInstrumentNode* node : SelectedNodes()) {
    const ComPtr<ILibKorvexDeviceLocationServer> server = NodeServer(*node);
    if (!server) continue;
    QString interface;
    QByteArray ssid;
    if (TCustomDeviceListItem* item = node->Data.DeviceItem;
        item && server->IsSingleDeviceServer() && server->Status() == ssConnected &&
        IsConnectedToInstrumentAccessPoint(item->Number, interface, ssid)) {
      // The computer reaches the instrument through its access point: the node stands for the
      // access point again and the computer returns to where it was.
      item->Close();
      FTreeModel->MakeAccessPointNode(node, ssid);
      server->Disconnect(false);
      server->Remove(false);
      if (!RestoreInterfaceProfile(Wlan(), interface))
        if (IWlanBackend* wlan = Wlan()) wlan->Disconnect(interface);
      continue;
    }
    if (server->Disconnect(false)) continue;
    const int32_t answer =
        MessageDlgIDs({kDisconnectFailedTextIDs[0], kDisconnectFailedTextIDs[1]}, TMessageKind::Confirmation,
                      Buttons({mbYes, mbNo}), 0, {}, true, false, QStringLiteral("\r\n"));
    if (answer == mrYes) server->Disconnect(true);
  }
}

void TInstrumentsDialog::SetupWiFiExecute() {
  TUsageStatistics::Trace(QStringLiteral("InstrumentsDialog.SetupWiFiExecute"));
  for (TInstrumentNode* node : SelectedNodes()) {
    const ComPtr<ILibKorvexDeviceLocationServer> server = NodeServer(*node);
    if (!server) continue;
    if (server->HasWebUI() && server->IPv4Address() != 0) {
      OpenURLWithSystem(QUrl(QStringLiteral("http://") + IPv4ToStr(server->IPv4Address()) + QStringLiteral("/wifi")));
    } else if (server->HasWiFi() && server->Status() == ssConnected) {
      TSetupWifiDialog dialog(nullptr, server.get());
      DialogPresenter().ExecuteDialog(dialog);
    }
  }
}

void TInstrumentsDialog::EditExecute() {
  for (TInstrumentNode* node : SelectedNodes()) {
    const ComPtr<ILibKorvexDeviceLocationServer> server = NodeServer(*node);
    if (!server || server->Status() != ssDisconnected) continue;
    TUsageStatistics::Trace(QStringLiteral("InstrumentsDialog.EditExecute"));
    const QString oldURL = server->URL();
    QString location = oldURL;
    if (EditNetworkLocation(location) && NetworkLocations().Update(oldURL, location)) {
      NetworkLocations().Save();
      const QByteArray url = location.toUtf8();
      if (const ComPtr<ILibKorvexDeviceLocationServer> moved = GetLibKorvexDeviceLocationServer(
              LibKorvex().network_servers_get_by_url(url.constData(), 0xFFFFFFFFu), true))
        FTreeModel->SetNodeLocation(node, moved.get());
      else
        FTreeModel->Repaint(node);
    }
    return;
  }
}

void TInstrumentsDialog::DeleteExecute() {
  TUsageStatistics::Trace(QStringLiteral("InstrumentsDialog.DeleteExecute"));
  std::vector<ComPtr<ILibKorvexDeviceLocationServer>> servers;
  for (TInstrumentNode* node : SelectedNodes())
    if (ComPtr<ILibKorvexDeviceLocationServer> server = NodeServer(*node)) servers.push_back(std::move(server));
  // Removing a server deletes its node: the selection is taken first.
  for (const ComPtr<ILibKorvexDeviceLocationServer>& server : servers) {
    if (NetworkLocations().Remove(server->URL()))
      NetworkLocations().Save();
    else
      server->Remove(false);
  }
}

void TInstrumentsDialog::StandaloneModeExecute() {
  TUsageStatistics::Trace(QStringLiteral("InstrumentsDialog.StandaloneModeExecute"));
  ComPtr<IStandaloneInstrumentsMonitor> monitor = StandaloneInstrumentsMonitor(false);
  for (TInstrumentNode* node : SelectedNodes()) try {
      if (!CanSetStandaloneMode(*FTreeModel, *node)) continue;
      const ComPtr<ILibKorvexDeviceLocationServer> server = NodeServer(*node);
      TCustomDeviceListItem* item = node->Data.DeviceItem;
      const QString name = item ? DeviceListItemDisplayName(*item) : ServerAliasKey(*server);
      const QString host = InstrumentWebHost(server->IPv4Address());
      QString password;
      if (const ComPtr<IStandaloneInstrument> instrument = monitor ? monitor->GetInstrumentByName(name) : nullptr) {
        if (!StandaloneModePassword(*instrument, host, password)) return;
        instrument->SetMonitorEnabled(true);
      } else {
        if (!GetInstrumentPassword(host, password)) return;
        if (!monitor) monitor = StandaloneInstrumentsMonitor(true);
        auto* concrete = dynamic_cast<TStandaloneInstrumentsMonitor*>(monitor.get());
        if (!concrete) return;
        AddStandaloneInstrument(concrete, name, host, password);
      }
      if (FTreeModel->IsStandaloneModeNode(node)) continue;
      if (item && !item->CanOpen()) {
        // The open instrument must stop measuring for the program before the mode changes under it.
        SetStandaloneEnabled(host, password, false);
        SetStandaloneMeasuringMode(host, password, simStandalone);
        SettleWait(kModeSwitchSettleTime);
      } else {
        SetStandaloneMeasuringMode(host, password, simStandalone);
      }
      SetStandaloneEnabled(host, password, true);
    } catch (const std::exception& e) {
      return ShowExceptionMessage(e);
    }
}

void TInstrumentsDialog::InstrumentModeExecute() {
  TUsageStatistics::Trace(QStringLiteral("InstrumentsDialog.InstrumentModeExecute"));
  const ComPtr<IStandaloneInstrumentsMonitor> monitor = StandaloneInstrumentsMonitor(false);
  for (TInstrumentNode* node : SelectedNodes()) try {
      if (!FTreeModel->IsStandaloneModeNode(node)) continue;
      const ComPtr<ILibKorvexDeviceLocationServer> server = NodeServer(*node);
      const QString host = InstrumentWebHost(server->IPv4Address());
      QString password;
      const ComPtr<IStandaloneInstrument> instrument =
          monitor ? monitor->GetInstrumentByName(ServerAliasKey(*server)) : nullptr;
      if (!(instrument ? StandaloneModePassword(*instrument, host, password) : GetInstrumentPassword(host, password)))
        return;
      SetStandaloneMeasuringMode(host, password, simInstrument);
    } catch (const std::exception& e) {
      return ShowExceptionMessage(e);
    }
}
