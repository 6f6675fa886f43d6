#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The computer's WLAN in memory for the access-point setup's tests: interfaces with their state,
// current connection and addresses, the networks they all see and the saved profiles with keys.
// Every request takes effect at once, so the setup's waits end on their first read. The calls
// that matter are recorded in order, and a test may add marks of its own between them.

#include "instrumentmanager/dialogs/wlan_backend.h"

#include <QStringList>

struct TFakeWlanInterface {
  QString Id;
  TWlanInterfaceState State = TWlanInterfaceState::Disconnected;
  TWlanConnection Connection;
  std::vector<uint32_t> Addresses;
};

struct TFakeWlanProfile {
  QString Name;
  QByteArray SSID;
  QByteArray Key;
};

class TFakeWlan : public IWlanBackend {
 public:
  // Where an open network and a profile's network put the interface.
  static constexpr uint32_t kAccessPointAddress = 0xC0A8FF02;  // 192.168.255.2
  static constexpr uint32_t kHomeAddress = 0xC0A80105;         // 192.168.1.5

  std::vector<TFakeWlanInterface> InterfaceList;
  std::vector<TWlanNetwork> Networks;
  std::vector<TFakeWlanProfile> Profiles;
  bool RefuseKeys = false;
  bool RefuseListing = false;  // scans and network lists
  // "Scan <interface>", "Networks <interface>", "Key <profile>", "Open <interface> <ssid>",
  // "Profile <interface> <profile>", "Disconnect <interface>", and the test's marks.
  QStringList Calls;

  TFakeWlanInterface& AddInterface(const QString& id);
  // An open network, as instruments' access points are.
  void AddOpenNetwork(const QByteArray& ssid);
  // The interface on a saved profile's network.
  void ConnectTo(const QString& interface, const TFakeWlanProfile& profile);
  TFakeWlanInterface* Find(const QString& id);

  bool Interfaces(std::vector<TWlanInterface>& interfaces) override;
  TWlanResult RequestScan(const QString& interface) override;
  TWlanResult AvailableNetworks(const QString& interface, std::vector<TWlanNetwork>& networks) override;
  bool InterfaceState(const QString& interface, TWlanInterfaceState& state) override;
  bool CurrentConnection(const QString& interface, TWlanConnection& connection) override;
  TWlanResult ProfileKey(const QString& profile, QByteArray& key) override;
  bool ConnectOpenNetwork(const QString& interface, const QByteArray& ssid) override;
  bool ConnectProfile(const QString& interface, const QString& profile) override;
  bool Disconnect(const QString& interface) override;
  bool IPv4Addresses(const QString& interface, std::vector<uint32_t>& addresses) override;
};
