// SPDX-License-Identifier: GPL-3.0-or-later
// The setup of a network instrument through its own access point: the computer joins the access
// point, the instrument's server there is connected, and the instrument is either used through
// it or given the network the computer was on, to which the computer returns.
#include "binding/device_locations.h"
#include "binding/hidden_requests.h"
#include "binding/libkorvex_api.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "core/tasks/string_poster.h"
#include "coregui/uibase/edit_dialogs.h"
#include "coregui/uibase/message_dialogs.h"
#include "coregui/uibase/progress.h"
#include "instrumentmanager/dialogs/instrument_tree_model.h"
#include "instrumentmanager/dialogs/instruments_dialog.h"
#include "instrumentmanager/dialogs/interface_profiles.h"
#include "instrumentmanager/dialogs/progress_form.h"
#include "instrumentmanager/dialogs/radio_form.h"
#include "instrumentmanager/dialogs/wifi_access_point_connect.h"
#include "instrumentmanager/dialogs/wifi_access_point_names.h"
#include "instrumentmanager/dialogs/wlan_backend.h"
#include "objectmodel/routines/desktop_routines.h"
#include "objectmodel/values/text_format.h"

#include <QTimer>

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

namespace {
using namespace std::chrono_literals;

constexpr uint32_t kJoinOptionTextIDs[] = {KXID_WLAN_SETUP_JOIN, KXID_WLAN_SETUP_JOIN_DETAIL};
constexpr uint32_t kDirectOptionTextIDs[] = {KXID_WLAN_SETUP_DIRECT, KXID_WLAN_SETUP_DIRECT_DETAIL};
constexpr double kSetupSteps = 8;
constexpr double kServerWaitSteps = 152;
constexpr int32_t kServerConnectingPolls = 150;
constexpr int32_t kServerConnectAttempts = 2;
constexpr uint8_t kServerFlag = 255;
constexpr qsizetype kMinKeyLength = 8;
constexpr qsizetype kMaxKeyLength = 64;

QString Text(uint32_t id) { return UIString(id); }

// The key stays in memory only for the one request that needs it.
struct TWipedKey {
  QByteArray Key;
  ~TWipedKey() { Wipe(); }
  void Wipe() {
    std::fill(Key.begin(), Key.end(), '\0');
    Key.clear();
  }
};

// The key of the computer's profile when the back end gives it and it is a WPA key, else the one
// the user types; empty when the user gives none.
void ReadJoinKey(IWlanBackend& wlan, const QString& profile, TWipedKey& key, QWidget* owner) {
  if (wlan.ProfileKey(profile, key.Key) == TWlanResult::Ok && key.Key.size() >= kMinKeyLength &&
      key.Key.size() <= kMaxKeyLength)
    return;
  key.Wipe();
  if (!InputPasswordDialogA(key.Key, owner)) key.Wipe();
}

// The server on the access point, added or the one listed already; the caller closes it.
korvex_hw_handle AccessPointServer() {
  const QByteArray url = InstrumentAccessPointServerURL().toUtf8();
  korvex_hw_handle handle = 0;
  if (!LibKorvex().network_servers_add(url.constData(), 0xFFFFFFFFu, &handle))
    handle = LibKorvex().network_servers_get_by_url(url.constData(), 0xFFFFFFFFu);
  return handle;
}

// Waits for a connection under way, then connects itself; the server's status at the end.
uint32_t ConnectAccessPointServer(korvex_hw_handle server, IProgress* progress, const void* node) {
  uint32_t status = LibKorvex().server_get_status(server);
  if (status == KORVEX_HW_SERVER_STATUS_CONNECTED) return status;
  const ComPtr<IProgress> wait = NewChildProgress(progress);
  wait->SetMax(kServerWaitSteps);
  for (int32_t i = 0; i < kServerConnectingPolls && status == KORVEX_HW_SERVER_STATUS_CONNECTING; ++i) {
    wait->StepIt();
    std::this_thread::sleep_for(100ms);
    status = LibKorvex().server_get_status(server);
  }
  if (status == KORVEX_HW_SERVER_STATUS_CONNECTED) return status;
  for (int32_t attempt = 0; attempt < kServerConnectAttempts && !LibKorvex().server_connect(server, false); ++attempt) {
    wait->StepIt();
    PostDebugLine(QString::asprintf("DeviceTreeChecked click after a try connect %p %d", node, int(status)));
  }
  return LibKorvex().server_get_status(server);
}
}  // namespace

void TInstrumentsDialog::SetupInstrumentOverAccessPoint(TInstrumentNode* node) {
  IWlanBackend* wlan = Wlan();
  if (!wlan || !node || node->Data.Kind != nkWiFiNetwork) return;
  const QByteArray ssid = node->Data.sSSID;
  const QString name =
      node->Data.sDeviceName + QStringLiteral(" (") + QString::number(node->Data.dwSerialNumber) + u')';
  const auto uncheck = [this, node] {
    if (FTreeModel->Contains(node)) FTreeModel->SetCheckState(node, Qt::Unchecked);
  };

  tmrUpdate->stop();
  FWiFiMagicSetup = true;
  FTreeModel->SetWiFiMagicSerial(node->Data.dwSerialNumber);
  struct TSetupEnd {
    TInstrumentsDialog* Dialog;
    ~TSetupEnd() {
      Dialog->FWiFiMagicSetup = false;
      Dialog->tmrUpdate->start();
    }
  } end{this};
  korvex_hw_handle server = 0;
  struct TServerHandle {
    korvex_hw_handle& Handle;
    ~TServerHandle() {
      if (Handle) LibKorvex().object_close(Handle);
    }
  } serverHandle{server};
  try {
    const ComPtr<IProgress> progress = NewChildProgress(nullptr);
    progress->SetCaption(Text(KXID_SERVER_CONNECTING));
    progress->SetMax(kSetupSteps);
    TProgressForm form(this);
    form.SetProgress(progress.get());
    form.ShowModalBegin();
    struct TModalEnd {
      TProgressForm& Form;
      ~TModalEnd() {
        Form.ShowModalEnd();
        Form.SetProgress(nullptr);
      }
    } modal{form};

    TWlanConnection previous;
    QString interface;
    bool connected = ConnectToInstrumentAccessPoint(*wlan, ssid, previous, interface, false, progress.get());
    bool join = false;
    if (connected) {
      // The interface was free: the instrument's disconnection only disconnects it again.
      RememberInterfaceProfile(interface, QString());
    } else if (!previous.SSID.isEmpty() && !IsInstrumentAccessPointName(previous.SSID)) {
      const QString network = QString::fromLocal8Bit(previous.SSID);
      const int32_t choice =
          ChooseOption({FormatText(Text(kJoinOptionTextIDs[0]), {name, network}) + u' ' + Text(kJoinOptionTextIDs[1]),
                        FormatText(Text(kDirectOptionTextIDs[0]), {name}) + u' ' + Text(kDirectOptionTextIDs[1])},
                       Text(KXID_WLAN_SETUP_CHOICE), this);
      if (choice < 0) return uncheck();
      join = choice == 0;
      connected = ConnectToInstrumentAccessPoint(*wlan, ssid, previous, interface, true, progress.get());
      if (!join) RememberInterfaceProfile(interface, previous.Profile);
    } else if (!previous.Profile.isEmpty()) {
      if (MessageDlgText(FormatText(Text(KXID_WLAN_SETUP_LEAVE_PROFILE), {previous.Profile, name}),
                         TMessageKind::Confirmation, Buttons({mbYes, mbNo})) != mrYes)
        return uncheck();
      connected = ConnectToInstrumentAccessPoint(*wlan, ssid, previous, interface, true, progress.get());
      if (!IsInstrumentAccessPointName(previous.SSID)) RememberInterfaceProfile(interface, previous.Profile);
    }

    if (connected) server = AccessPointServer();
    if (server) {
      progress->StepIt();
      connected = ConnectAccessPointServer(server, progress.get(), node) == KORVEX_HW_SERVER_STATUS_CONNECTED;
      if (connected) {
        HiddenServerSetFlag(server, kServerFlag);
        progress->StepIt();
        if (!join) {
          // The node follows the server from now on; its instrument arrives through the device
          // list and is checked for its serial number.
          if (FTreeModel->Contains(node))
            FTreeModel->MakeServerNode(node, GetLibKorvexDeviceLocationServer(std::exchange(server, 0), true).get());
        } else {
          TWipedKey key;
          ReadJoinKey(*wlan, previous.Profile, key, this);
          if (key.Key.isEmpty()) {
            uncheck();
          } else {
            HiddenServerWiFiConnectA(server, previous.SSID, key.Key);
            key.Wipe();
            // The instrument comes back as a server on the computer's own network.
            if (FTreeModel->Contains(node)) FTreeModel->DeleteNode(node);
            LibKorvex().server_disconnect(server, true);
          }
        }
      }
    }
    if ((join || !connected) && !previous.Profile.isEmpty()) {
      progress->StepIt();
      if (!ConnectWlanProfile(wlan, interface, previous.Profile)) wlan->Disconnect(interface);
    }
    if (connected) {
      progress->SetPosition(progress->GetMax());
      std::this_thread::sleep_for(100ms);
    } else {
      MessageDlgText(FormatText(Text(KXID_WLAN_SETUP_FAILED), {name}), TMessageKind::Error, Buttons({mbOK}));
      uncheck();
    }
  } catch (const EAbort&) {
    uncheck();
  } catch (const std::exception& e) {
    uncheck();
    ShowExceptionMessage(e);
  }
}
