#include "instrumentmanager/dialogs/wifi_access_point_connect.h"

#include "core/routines/string_routines.h"
#include "coregui/uibase/progress.h"
#include "instrumentmanager/dialogs/wifi_access_point_names.h"
#include "instrumentmanager/dialogs/wlan_backend.h"
#include "instrumentmanager/dialogs/wlan_waits.h"

namespace {
constexpr uint32_t kAccessPointServerAddress = 0xC0A8FF01;  // 192.168.255.1
constexpr uint16_t kAccessPointServerPort = 5450;
constexpr qsizetype kMaxSSIDBytes = 32;
constexpr double kConnectWaitSteps = 50;
constexpr double kAddressWaitSteps = 40;

QString& ServerURLOverride() {
  static QString url;
  return url;
}

// A child progress of the setup's progress for one wait; none without a parent.
ComPtr<IProgress> WaitProgress(IProgress* parent, double max) {
  if (!parent) return {};
  ComPtr<IProgress> child = NewChildProgress(parent);
  child->SetMax(max);
  return child;
}

void Step(IProgress* progress) {
  if (progress) progress->StepIt();
}
}  // namespace

QString InstrumentAccessPointServerURL() {
  if (!ServerURLOverride().isEmpty()) return ServerURLOverride();
  return IPv4ToStr(kAccessPointServerAddress) + u':' + QString::number(kAccessPointServerPort);
}

void SetInstrumentAccessPointServerURL(const QString& url) { ServerURLOverride() = url; }

bool GetCurrentWlanConnection(IWlanBackend& wlan, const QString& interface, TWlanConnection& connection) {
  TWlanInterfaceState state = TWlanInterfaceState::Other;
  if (!wlan.InterfaceState(interface, state) || state != TWlanInterfaceState::Connected) return false;
  return wlan.CurrentConnection(interface, connection);
}

bool IsConnectedToInstrumentAccessPoint(uint32_t serial, QString& interface, QByteArray& ssid) {
  IWlanBackend* wlan = Wlan();
  std::vector<TWlanInterface> interfaces;
  if (!wlan || !wlan->Interfaces(interfaces)) return false;
  for (const TWlanInterface& candidate : interfaces) {
    TWlanConnection connection;
    if (GetCurrentWlanConnection(*wlan, candidate.Id, connection) && IsAccessPointOfSerial(connection.SSID, serial)) {
      interface = candidate.Id;
      ssid = connection.SSID;
      return true;
    }
  }
  return false;
}

bool ConnectToInstrumentAccessPoint(IWlanBackend& wlan, const QByteArray& ssid, TWlanConnection& previous,
                                    QString& interface, bool anyInterface, IProgress* progress) {
  std::vector<TWlanInterface> interfaces;
  if (!wlan.Interfaces(interfaces)) return false;
  for (const TWlanInterface& candidate : interfaces) {
    if (candidate.State == TWlanInterfaceState::Disconnected || anyInterface) {
      interface = candidate.Id;
      if (!wlan.ConnectOpenNetwork(candidate.Id, ssid.left(kMaxSSIDBytes))) continue;
      Step(progress);
      const bool connected =
          WaitForInterfaceConnected(wlan, candidate.Id, WaitProgress(progress, kConnectWaitSteps).get());
      Step(progress);
      if (!connected) return false;
      // The back end's DHCP on activation gives the address; only the wait remains.
      Step(progress);
      const bool addressed =
          WaitForAccessPointAddress(wlan, candidate.Id, WaitProgress(progress, kAddressWaitSteps).get());
      Step(progress);
      return addressed;
    }
    TWlanConnection current;
    if (candidate.State == TWlanInterfaceState::Connected && GetCurrentWlanConnection(wlan, candidate.Id, current))
      previous = std::move(current);
  }
  return false;
}
