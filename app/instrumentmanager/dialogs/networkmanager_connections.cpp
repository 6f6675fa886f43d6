#include "instrumentmanager/dialogs/networkmanager_connections.h"

#include "instrumentmanager/dialogs/wlan_backend.h"

namespace networkmanager {

bool ConnectionSettings(const TBus& bus, const QString& connection, TConnectionSettings& settings) {
  QVariant answer;
  return bus.Answer(connection, kSettingsConnection, "GetSettings", {}, "a{sa{sv}}", answer) == TWlanResult::Ok &&
         ReadSettings(answer, settings);
}

bool FindConnection(const TBus& bus, const QString& profile, QString& connection) {
  QVariant answer;
  std::vector<QString> connections;
  if (bus.Answer(QLatin1String(kSettingsPath), kSettings, "ListConnections", {}, "ao", answer) != TWlanResult::Ok ||
      !ReadPaths(answer, connections))
    return false;
  QString found;
  for (const auto& path : connections) {
    // A connection the caller may not read is not the one it names.
    TConnectionSettings settings;
    QString id;
    if (!ConnectionSettings(bus, path, settings) || !ReadText(settings.value(kConnectionSection).value("id"), id) ||
        id != profile)
      continue;
    QString type;
    if (ReadText(settings.value(kConnectionSection).value("type"), type) && type == QLatin1String(kWirelessSection)) {
      connection = path;
      return true;
    }
    if (found.isEmpty()) found = path;
  }
  connection = found;
  return !found.isEmpty();
}

TConnectionSettings OpenNetworkSettings(const QByteArray& ssid) {
  TConnectionSettings settings;
  settings[kConnectionSection] = {{"type", QLatin1String(kWirelessSection)}, {"autoconnect", false}};
  settings[kWirelessSection] = {{"ssid", ssid}, {"mode", QStringLiteral("infrastructure")}};
  // Only the instrument's own subnet goes through an open network nobody vouches for: neither the
  // default route nor the name servers it hands out.
  settings["ipv4"] = {{"method", QStringLiteral("auto")}, {"never-default", true}, {"ignore-auto-dns", true}};
  settings["ipv6"] = {{"method", QStringLiteral("ignore")}};
  return settings;
}

}  // namespace networkmanager
