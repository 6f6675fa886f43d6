#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The computer's WLAN as the access-point setup of network instruments sees it: its interfaces,
// the networks they see, their current connection and the calls that join and leave networks.
// NetworkManager serves it on the system bus; tests install an in-memory stand-in.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

enum class TWlanInterfaceState { Disconnected, Connecting, Connected, Other };

// Refused is a call the system did not permit (NetworkManager's permission error).
enum class TWlanResult { Ok, Failed, Refused };

struct TWlanInterface {
  // Names the interface in every later call: NetworkManager's device object path.
  QString Id;
  TWlanInterfaceState State = TWlanInterfaceState::Other;
};

struct TWlanNetwork {
  QByteArray SSID;  // up to 32 bytes of any value
  bool Connectable = true;
  bool SecurityEnabled = false;
  // The access point's flag words as NetworkManager reports them (privacy, WPA, RSN).
  uint32_t Flags = 0;
  uint32_t WpaFlags = 0;
  uint32_t RsnFlags = 0;
  float Frequency = 0;  // MHz
  float Strength = 0;   // percent
};

struct TWlanConnection {
  QByteArray SSID;
  // The saved profile the interface is connected with (NetworkManager's connection name); empty
  // for a connection that has none.
  QString Profile;
};

class IWlanBackend {
 public:
  virtual ~IWlanBackend() = default;

  // False when the interfaces cannot be listed.
  virtual bool Interfaces(std::vector<TWlanInterface>& interfaces) = 0;
  virtual TWlanResult RequestScan(const QString& interface) = 0;
  virtual TWlanResult AvailableNetworks(const QString& interface, std::vector<TWlanNetwork>& networks) = 0;
  virtual bool InterfaceState(const QString& interface, TWlanInterfaceState& state) = 0;
  // The interface's current connection; false when it has none or the query fails.
  virtual bool CurrentConnection(const QString& interface, TWlanConnection& connection) = 0;
  // A profile's key, asked for only when it is to be used; Refused without the permission.
  virtual TWlanResult ProfileKey(const QString& profile, QByteArray& key) = 0;
  // Joins an open network without saving a profile: infrastructure mode, no security, an IPv4
  // address by DHCP that never becomes the default route, no IPv6.
  virtual bool ConnectOpenNetwork(const QString& interface, const QByteArray& ssid) = 0;
  virtual bool ConnectProfile(const QString& interface, const QString& profile) = 0;
  virtual bool Disconnect(const QString& interface) = 0;
  // The interface's IPv4 unicast addresses in host order, the first first; false when the read
  // fails.
  virtual bool IPv4Addresses(const QString& interface, std::vector<uint32_t>& addresses) = 0;
};

// The process's WLAN, made on first use: null when NetworkManager is not on the bus, and then
// every WLAN step does nothing.
IWlanBackend* Wlan();
// Replaces the process's WLAN (tests install their stand-in; null switches the WLAN off).
void SetWlan(std::unique_ptr<IWlanBackend> backend);
