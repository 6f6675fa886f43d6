#include "instrumentmanager/dialogs/interface_profiles.h"

#include "instrumentmanager/dialogs/wlan_backend.h"
#include "instrumentmanager/dialogs/wlan_waits.h"

#include <algorithm>

namespace {
TInterfaceProfileArray& Profiles() {
  static TInterfaceProfileArray profiles;
  return profiles;
}

TInterfaceProfileArray::iterator EntryOf(const QString& interface) {
  return std::find_if(Profiles().begin(), Profiles().end(),
                      [&interface](const TInterfaceProfile& entry) { return entry.InterfaceGuid == interface; });
}
}  // namespace

const TInterfaceProfileArray& InterfaceProfiles() { return Profiles(); }

bool ConnectWlanProfile(IWlanBackend* wlan, const QString& interface, const QString& profile) {
  if (!wlan || profile.isEmpty() || !wlan->ConnectProfile(interface, profile)) return false;
  return WaitForInterfaceConnected(*wlan, interface);
}

void RememberInterfaceProfile(const QString& interface, const QString& profile) {
  if (const auto entry = EntryOf(interface); entry != Profiles().end())
    entry->Profile = profile;
  else
    Profiles().push_back({interface, profile});
}

bool RestoreInterfaceProfile(IWlanBackend* wlan, const QString& interface) {
  const auto entry = EntryOf(interface);
  if (entry == Profiles().end()) return false;
  const QString profile = entry->Profile;
  // The last entry takes the place of the one restored.
  if (entry != Profiles().end() - 1) *entry = std::move(Profiles().back());
  Profiles().pop_back();
  return ConnectWlanProfile(wlan, interface, profile);
}

void RestoreAllInterfaceProfiles() {
  if (Profiles().empty()) return;
  if (IWlanBackend* wlan = Wlan())
    for (const TInterfaceProfile& entry : Profiles())
      if (!ConnectWlanProfile(wlan, entry.InterfaceGuid, entry.Profile)) wlan->Disconnect(entry.InterfaceGuid);
  Profiles().clear();
}
