// SPDX-License-Identifier: GPL-3.0-or-later
// The Instruments dialog's nodes of network instruments' own access points, as the computer's
// WLAN sees them.
#include "binding/device_locations.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/message_dialogs.h"
#include "instrumentmanager/dialogs/instrument_tree_model.h"
#include "instrumentmanager/dialogs/instruments_dialog.h"
#include "instrumentmanager/dialogs/wifi_access_point_connect.h"
#include "instrumentmanager/dialogs/wifi_access_point_names.h"
#include "instrumentmanager/dialogs/wlan_backend.h"
#include "signals/devices/device_list.h"

#include <QCheckBox>
#include <QTreeView>

#include <algorithm>

namespace {

void ShowWlanAccessDenied() {
  MessageDlgIDs({KXID_WLAN_ACCESS_DENIED}, TMessageKind::Error, Buttons({mbOK}), 0, {}, true);
}

void AddOnce(QList<QByteArray>& names, const QByteArray& name) {
  if (!names.contains(name)) names << name;
}

// The network's name up to its first zero byte.
QByteArray NetworkName(const TWlanNetwork& network) {
  const qsizetype zero = network.SSID.indexOf('\0');
  return zero < 0 ? network.SSID : network.SSID.first(zero);
}

std::vector<TInstrumentNode*> AccessPointNodes(const TInstrumentTreeModel& tree) {
  std::vector<TInstrumentNode*> nodes;
  if (TInstrumentNode* root = tree.NetworkRootNode())
    for (const std::unique_ptr<TInstrumentNode>& child : root->Children)
      if (child->Data.Kind == nkWiFiNetwork) nodes.push_back(child.get());
  return nodes;
}

// A child of the network root stands for that access point or its instrument already.
bool IsListed(const TInstrumentTreeModel& tree, const QByteArray& ssid, uint32_t serial) {
  TInstrumentNode* root = tree.NetworkRootNode();
  return root && std::any_of(root->Children.begin(), root->Children.end(), [&](const auto& child) {
           const TNodeData& data = child->Data;
           return data.sSSID == ssid || data.dwSerialNumber == serial ||
                  (data.DeviceItem && data.DeviceItem->Number == serial);
         });
}
}  // namespace

void TInstrumentsDialog::UpdateWiFiNetworks(bool scan) {
  IWlanBackend* wlan = Wlan();
  if (!chkSearchLocalNetwork->isChecked() || !wlan) return;
  const bool wasEmpty = FTreeModel->TopNodes().empty();
  std::vector<TWlanInterface> interfaces;
  if (!wlan->Interfaces(interfaces)) return;
  if (interfaces.empty()) {
    for (TInstrumentNode* node : AccessPointNodes(*FTreeModel)) FTreeModel->DeleteNode(node);
    FTreeModel->RemoveEmptyNetworkRootNode();
    return;
  }
  QList<QByteArray> found, current;
  for (const TWlanInterface& interface : interfaces) {
    if (scan) {
      // Only the first interface is asked; the nodes stay as they are until the next listing.
      if (wlan->RequestScan(interface.Id) == TWlanResult::Refused) ShowWlanAccessDenied();
      return;
    }
    std::vector<TWlanNetwork> networks;
    const TWlanResult listed = wlan->AvailableNetworks(interface.Id, networks);
    if (listed == TWlanResult::Refused) ShowWlanAccessDenied();
    if (listed != TWlanResult::Ok) continue;
    TWlanConnection connection;
    if (GetCurrentWlanConnection(*wlan, interface.Id, connection) && IsInstrumentAccessPointName(connection.SSID))
      AddOnce(current, connection.SSID);
    for (const TWlanNetwork& network : networks)
      if (const QByteArray name = NetworkName(network);
          IsInstrumentAccessPointName(name) && network.Connectable && !network.SecurityEnabled)
        AddOnce(found, name);
  }
  // The computer is on those already.
  for (const QByteArray& name : current) found.removeAll(name);
  for (TInstrumentNode* node : AccessPointNodes(*FTreeModel))
    if (!found.contains(node->Data.sSSID)) FTreeModel->DeleteNode(node);
  for (const QByteArray& name : found) {
    const uint32_t serial = AccessPointSerial(name);
    // That instrument's setup is running or waits for its arrival.
    if (IsListed(*FTreeModel, name, serial) || (serial != 0 && serial == FTreeModel->WiFiMagicSerial())) continue;
    FTreeModel->AddAccessPointNode(name);
  }
  FTreeModel->RemoveEmptyNetworkRootNode();
  if (TInstrumentNode* root = FTreeModel->NetworkRootNode()) FDeviceTree->expand(FTreeModel->IndexOf(root));
  if (!wasEmpty || FTreeModel->TopNodes().empty()) return;
  ShowPage(tabAvailable);
  // Access points have nodes only under the network root. Checking the one found starts its
  // setup, as a user's tick does.
  const std::vector<TInstrumentNode*> listed = AccessPointNodes(*FTreeModel);
  if (listed.size() == 1) FTreeModel->setData(FTreeModel->IndexOf(listed.front()), Qt::Checked, Qt::CheckStateRole);
}
