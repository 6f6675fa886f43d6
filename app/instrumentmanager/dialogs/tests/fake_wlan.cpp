/*
 * WLAN requests are answered from vectors in memory. Scans, network lists, key reads, connects and
 * disconnects append to Calls before anything is checked, so failed attempts are recorded too,
 * while the plain queries for interfaces, state, connection and addresses leave no entry.
 * Connecting and disconnecting rewrite an interface's State, Connection and Addresses together,
 * and the queries read those fields back. The refusal flags are tested before the lookups, so
 * Refused wins over Failed.
 */
#include "instrumentmanager/dialogs/tests/fake_wlan.h"

#include <algorithm>

namespace {
// Returns a pointer into the caller's vector, or null when no profile has exactly this name; the
// first of duplicates wins. Changing the vector can invalidate the pointer.
const TFakeWlanProfile* FindProfile(const std::vector<TFakeWlanProfile>& profiles, const QString& name) {
  const auto it = std::find_if(profiles.begin(), profiles.end(),
                               [&name](const TFakeWlanProfile& saved) { return saved.Name == name; });
  return it == profiles.end() ? nullptr : &*it;
}
}  // namespace

// The reference points into InterfaceList, so another AddInterface may reallocate the vector and
// invalidate it; get the interface again with Find.
TFakeWlanInterface& TFakeWlan::AddInterface(const QString& id) {
  InterfaceList.push_back({id});
  return InterfaceList.back();
}

void TFakeWlan::AddOpenNetwork(const QByteArray& ssid) {
  // SecurityEnabled keeps its default, and ConnectOpenNetwork accepts the network only while that
  // flag is false.
  TWlanNetwork network;
  network.SSID = ssid;
  network.Frequency = 2412;
  network.Strength = 70;
  Networks.push_back(network);
}

// The interface must already be in the list, because Find's result is used at once; ConnectProfile
// checks this before it calls. Nothing is added to Calls here, so a test can set up a starting
// connection without a trace.
void TFakeWlan::ConnectTo(const QString& interface, const TFakeWlanProfile& profile) {
  TFakeWlanInterface* found = Find(interface);
  found->State = TWlanInterfaceState::Connected;
  found->Connection = {profile.SSID, profile.Name};
  found->Addresses = {kHomeAddress};
}

TFakeWlanInterface* TFakeWlan::Find(const QString& id) {
  const auto it = std::find_if(InterfaceList.begin(), InterfaceList.end(),
                               [&id](const TFakeWlanInterface& interface) { return interface.Id == id; });
  return it == InterfaceList.end() ? nullptr : &*it;
}

bool TFakeWlan::Interfaces(std::vector<TWlanInterface>& interfaces) {
  interfaces.clear();
  for (const TFakeWlanInterface& interface : InterfaceList) interfaces.push_back({interface.Id, interface.State});
  return true;
}

TWlanResult TFakeWlan::RequestScan(const QString& interface) {
  Calls << QStringLiteral("Scan ") + interface;
  if (RefuseListing) return TWlanResult::Refused;
  return Find(interface) ? TWlanResult::Ok : TWlanResult::Failed;
}

// The networks are the same for each known interface. On Refused or Failed the caller's vector is
// left as it was.
TWlanResult TFakeWlan::AvailableNetworks(const QString& interface, std::vector<TWlanNetwork>& networks) {
  Calls << QStringLiteral("Networks ") + interface;
  if (RefuseListing) return TWlanResult::Refused;
  if (!Find(interface)) return TWlanResult::Failed;
  networks = Networks;
  return TWlanResult::Ok;
}

bool TFakeWlan::InterfaceState(const QString& interface, TWlanInterfaceState& state) {
  const TFakeWlanInterface* found = Find(interface);
  if (found) state = found->State;
  return found;
}

// An interface that exists but is not Connected fails too, whatever its Connection field holds.
bool TFakeWlan::CurrentConnection(const QString& interface, TWlanConnection& connection) {
  const TFakeWlanInterface* found = Find(interface);
  if (!found || found->State != TWlanInterfaceState::Connected) return false;
  connection = found->Connection;
  return true;
}

TWlanResult TFakeWlan::ProfileKey(const QString& profile, QByteArray& key) {
  Calls << QStringLiteral("Key ") + profile;
  if (RefuseKeys) return TWlanResult::Refused;
  const TFakeWlanProfile* saved = FindProfile(Profiles, profile);
  if (!saved) return TWlanResult::Failed;
  key = saved->Key;
  return TWlanResult::Ok;
}

bool TFakeWlan::ConnectOpenNetwork(const QString& interface, const QByteArray& ssid) {
  Calls << QStringLiteral("Open ") + interface + u' ' + QString::fromLatin1(ssid);
  TFakeWlanInterface* found = Find(interface);
  const bool seen = std::any_of(Networks.begin(), Networks.end(), [&ssid](const TWlanNetwork& network) {
    return network.SSID == ssid && !network.SecurityEnabled;
  });
  // Both conditions are checked before anything is written, so a failed attempt leaves the earlier
  // connection in place.
  if (!found || !seen) return false;
  found->State = TWlanInterfaceState::Connected;
  // The back end names the unsaved connection after its network.
  found->Connection = {ssid, QString::fromLatin1(ssid)};
  found->Addresses = {kAccessPointAddress};
  return true;
}

bool TFakeWlan::ConnectProfile(const QString& interface, const QString& profile) {
  Calls << QStringLiteral("Profile ") + interface + u' ' + profile;
  const TFakeWlanProfile* saved = FindProfile(Profiles, profile);
  if (!Find(interface) || !saved) return false;
  ConnectTo(interface, *saved);
  return true;
}

// Disconnecting an interface that is already disconnected succeeds; only an unknown one fails.
bool TFakeWlan::Disconnect(const QString& interface) {
  Calls << QStringLiteral("Disconnect ") + interface;
  TFakeWlanInterface* found = Find(interface);
  if (!found) return false;
  found->State = TWlanInterfaceState::Disconnected;
  found->Connection = {};
  found->Addresses.clear();
  return true;
}

bool TFakeWlan::IPv4Addresses(const QString& interface, std::vector<uint32_t>& addresses) {
  const TFakeWlanInterface* found = Find(interface);
  if (found) addresses = found->Addresses;
  return found;
}
