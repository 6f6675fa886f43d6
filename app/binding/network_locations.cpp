/*
 * Keeps an ordered list of server addresses, stores it in one INI section and reports changes
 * through virtual hooks. Loading sends each key of the section through Add, so stored entries fire
 * the same hooks as new ones. The list is changed first and the hook called afterwards; the
 * derived class turns hooks into library calls.
 */
#include "binding/network_locations.h"

#include "binding/libkorvex_api.h"
#include "core/objects/exception.h"
#include "core/resources/app_ini.h"

namespace {
const QString kSection = QStringLiteral("Network device locations");
constexpr uint32_t kZeroTerminated = 0xFFFFFFFF;

// Missing, or not a number: connect automatically.
bool ReadConnectFlag(const TMemIniFile& ini, const QString& key) {
  // "0" gives false and "2" gives true; an empty value or "yes" fails to parse and gives true.
  bool ok = false;
  const int value = ini.ReadString(kSection, key, QString()).trimmed().toInt(&ok);
  return !ok || value != 0;
}
}  // namespace

void TNetworkLocations::Load() {
  TAppIniAccess ini;
  LoadFrom(&*ini);
}

void TNetworkLocations::LoadFrom(TMemIniFile* iniFile) {
  if (!iniFile) return;
  for (const QString& url : iniFile->ReadSection(kSection)) Add(url, ReadConnectFlag(*iniFile, url), true);
}

void TNetworkLocations::Save() {
  TAppIniAccess ini;
  SaveTo(&*ini);
  ini->UpdateFile();
}

void TNetworkLocations::SaveTo(TMemIniFile* iniFile) {
  if (!iniFile) return;
  // Without erasing first, the keys of removed locations would stay and come back at the next
  // load.
  iniFile->EraseSection(kSection);
  for (const TNetworkLocation& location : FItems)
    iniFile->WriteString(kSection, location.URL, QString::number(int(location.ConnectAutomatically)));
}

bool TNetworkLocations::Add(const QString& url, bool connectAutomatically, bool updateIfExists) {
  const int index = IndexOf(url);
  if (index < 0) {
    FItems.append({url, connectAutomatically});
    // Must precede the connect hook, which looks the server up by URL in the library's list.
    DoLocationAdded(url);
    if (connectAutomatically) DoLocationConnect(url);
    return true;
  }
  if (!updateIfExists) return false;
  // Loading an unchanged entry again doesn't reconnect. Clearing the flag calls no hook, so a
  // connection is not ended here.
  if (FItems[index].ConnectAutomatically != connectAutomatically) {
    FItems[index].ConnectAutomatically = connectAutomatically;
    if (connectAutomatically) DoLocationConnect(url);
  }
  return true;
}

bool TNetworkLocations::Update(const QString& oldURL, const QString& newURL) {
  const int index = IndexOf(oldURL);
  // Keeps URLs unique; it also refuses a rename to the same URL.
  if (index < 0 || Exists(newURL)) return false;
  FItems[index].URL = newURL;
  DoLocationRemoved(oldURL);
  DoLocationAdded(newURL);
  if (FItems[index].ConnectAutomatically) DoLocationConnect(newURL);
  return true;
}

bool TNetworkLocations::Remove(int index) {
  if (index < 0 || index >= Count()) return false;
  // Taken out by value, since the hook needs the URL after the entry is gone.
  const QString url = FItems.takeAt(index).URL;
  DoLocationRemoved(url);
  return true;
}

int TNetworkLocations::IndexOf(const QString& url) const {
  for (int i = 0; i < Count(); ++i)
    if (FItems[i].URL == url) return i;
  return -1;
}

TNetworkLocation TNetworkLocations::GetItem(int index) const {
  if (index < 0 || index >= Count()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
  return FItems[index];
}

void TNetworkLocationsLibKorvex::DoLocationAdded(const QString& url) {
  LibKorvex().network_servers_add(url.toUtf8().constData(), kZeroTerminated, nullptr);
}

void TNetworkLocationsLibKorvex::DoLocationRemoved(const QString& url) {
  LibKorvex().network_servers_remove(url.toUtf8().constData(), kZeroTerminated, false);
}

void TNetworkLocationsLibKorvex::DoLocationConnect(const QString& url) {
  TLibKorvexApi& api = LibKorvex();
  const korvex_hw_handle server = api.network_servers_get_by_url(url.toUtf8().constData(), kZeroTerminated);
  if (server == 0) return;
  api.server_connect(server, true);
  // The looked-up handle is closed here once the connect call has returned; 0 means none was
  // found.
  api.object_close(server);
}

TNetworkLocationsLibKorvex& NetworkLocations() {
  static TNetworkLocationsLibKorvex locations;
  return locations;
}
