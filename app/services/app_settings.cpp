#include "services/app_settings.h"

#include "core/resources/app_ini.h"

#include <QUuid>

namespace {

const QString kGeneral = QStringLiteral("ApplicationGeneral");
const QString kEnabled = QStringLiteral("Enabled");
const QString kCheckForUpdates = QStringLiteral("CheckForUpdates");
const QString kUsageStatistics = QStringLiteral("UsageStatistics");

bool ReadBool(const QString& section, const QString& key, bool defaultValue) {
  TAppIniAccess ini;
  return ini->ReadBool(section, key, defaultValue);
}

bool KeyExists(const QString& section, const QString& key) {
  TAppIniAccess ini;
  return ini->ValueExists(section, key);
}

bool consoleMode = false;
QString dataCollectorAutoSavePath;

}  // namespace

bool IsConsoleMode() { return consoleMode; }
void SetConsoleMode(bool value) { consoleMode = value; }

bool AdvancedModeEnabled() { return ReadBool(kGeneral, QStringLiteral("AdvancedMode"), true); }
bool AllowMultipleInstances() { return ReadBool(kGeneral, QStringLiteral("Multiple instances"), false); }

QString GetDefaultCommandLine() {
  TAppIniAccess ini;
  if (!ini->ReadBool(kGeneral, QStringLiteral("Use default command line"), false)) return {};
  return ini->ReadString(kGeneral, QStringLiteral("Default command line"), {});
}

TShowObjectTree GetShowObjectTree() {
  TAppIniAccess ini;
  const int32_t value = ini->ReadInteger(kGeneral, QStringLiteral("Show object tree"), sotAlways);
  return value >= sotNever && value <= sotAlwaysSetFileOverrides ? TShowObjectTree(value) : sotAlways;
}

void SetShowObjectTree(TShowObjectTree value) {
  TAppIniAccess ini;
  ini->WriteInteger(kGeneral, QStringLiteral("Show object tree"), value);
}

bool CheckForUpdatesSettingExists() { return KeyExists(kCheckForUpdates, kEnabled); }
bool UsageStatisticsSettingExists() { return KeyExists(kUsageStatistics, kEnabled); }
bool GetCheckForUpdatesEnabled() { return ReadBool(kCheckForUpdates, kEnabled, false); }
bool GetUsageStatisticsEnabled() { return ReadBool(kUsageStatistics, kEnabled, false); }

QString GetUsageStatisticsId() {
  TAppIniAccess ini;
  QString id = ini->ReadString(kUsageStatistics, QStringLiteral("Id"), {});
  if (id.isEmpty()) {
    id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    ini->WriteString(kUsageStatistics, QStringLiteral("Id"), id);
    ini->UpdateFile();
  }
  return id;
}

bool GetAutoCreateCombiInstruments() {
  return ReadBool(QStringLiteral("Instrument"), QStringLiteral("Auto create combi instruments"), true);
}
bool InstrumentStartAfterOpening() {
  return ReadBool(QStringLiteral("Instrument"), QStringLiteral("Start after opening"), true);
}
bool GetAutoSaveDesktop() { return ReadBool(QStringLiteral("AutoFiles"), QStringLiteral("AutoSaveDesktop"), false); }
bool GetAutoLoadLastAutoSavedDesktop() {
  return ReadBool(QStringLiteral("AutoFiles"), QStringLiteral("AutoLoadLastAutoSavedDesktop"), false);
}

QString GetDataCollectorAutoSavePath() { return dataCollectorAutoSavePath; }
void SetDataCollectorAutoSavePath(const QString& path) { dataCollectorAutoSavePath = path; }
