/*
 * Gives typed access to settings in the application's INI. Each function that reads or writes a
 * stored value opens a TAppIniAccess for that one call, and nothing read is cached; the console
 * flag is the one value held in memory. The object tree setting is converted between enum and text
 * by a pair of functions that work on any given INI, and the getter and setter for the
 * application's own INI go through them. Numbers are limited when read, so a value edited by hand
 * cannot leave its range.
 */
#include "services/app_settings.h"

#include "core/resources/app_ini.h"
#include "core/resources/mem_ini_file.h"
#include "services/updates/update_setting_keys.h"
#include "ui/objecteditform/object_edit_forms.h"

#include <QUuid>

#include <algorithm>
#include <array>
#include <optional>

namespace {

const QString kGeneral = QStringLiteral("ApplicationGeneral");
using updatekeys::kCheckForUpdates;
using updatekeys::kEnabled;
using updatekeys::kUsageStatistics;

bool ReadBool(const QString& section, const QString& key, bool defaultValue) {
  TAppIniAccess ini;
  return ini->ReadBool(section, key, defaultValue);
}

bool KeyExists(const QString& section, const QString& key) {
  TAppIniAccess ini;
  return ini->ValueExists(section, key);
}

// Belongs to the running process and is never written to the INI.
bool consoleMode = false;

}  // namespace

bool IsConsoleMode() { return consoleMode; }
void SetConsoleMode(bool value) { consoleMode = value; }

bool AdvancedModeEnabled() { return AdvancedModeSetting(); }
bool AllowMultipleInstances() { return ReadBool(kGeneral, QStringLiteral("Multiple instances"), false); }

QString GetDefaultCommandLine() {
  TAppIniAccess ini;
  // The stored text is ignored while the switch is off, and so survives switching off and on.
  if (!ini->ReadBool(kGeneral, QStringLiteral("Use default command line"), false)) return {};
  return ini->ReadString(kGeneral, QStringLiteral("Default command line"), {});
}

namespace {

const QString kShowObjectTree = QStringLiteral("Show object tree");
// The index is the value of TShowObjectTree, so the order must follow the enum. Changing a text
// makes settings stored with the old one unreadable.
const std::array<QString, 4> kShowObjectTreeTexts = {
    QStringLiteral("Always"), QStringLiteral("Always, setting file overrides"),
    QStringLiteral("Never, setting file overrides"), QStringLiteral("Never")};

// "True" or "False" in any case, or a number (non-zero is true).
std::optional<bool> TextAsBool(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
  if (trimmed.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
  bool ok = false;
  const double number = trimmed.toDouble(&ok);
  if (ok) return number != 0;
  return std::nullopt;
}

}  // namespace

TShowObjectTree ReadShowObjectTree(const TMemIniFile& ini) {
  const QString text = ini.ReadString(kGeneral, kShowObjectTree, QString());
  // The match is exact and includes case: "always" is not found and ends as
  // sotNeverSetFileOverrides.
  for (size_t i = 0; i < kShowObjectTreeTexts.size(); ++i)
    if (text == kShowObjectTreeTexts[i]) return TShowObjectTree(i);
  // Reached by Boolean values: "1" or "True" gives sotAlwaysSetFileOverrides, "0" or "False" gives
  // sotNeverSetFileOverrides.
  if (const std::optional<bool> shown = TextAsBool(text); shown && !text.isEmpty())
    return *shown ? sotAlwaysSetFileOverrides : sotNeverSetFileOverrides;
  return sotNeverSetFileOverrides;
}

void WriteShowObjectTree(TShowObjectTree value, TMemIniFile& ini) {
  // at() throws for a value outside the enum's four instead of writing a wrong text.
  ini.WriteString(kGeneral, kShowObjectTree, kShowObjectTreeTexts.at(size_t(value)));
}

TShowObjectTree GetShowObjectTree() {
  TAppIniAccess ini;
  return ReadShowObjectTree(*ini);
}

void SetShowObjectTree(TShowObjectTree value) {
  TAppIniAccess ini;
  WriteShowObjectTree(value, *ini);
}

QString StripEnclosingQuotes(const QString& text) {
  // The size test keeps a single quote character from counting as both ends. One pair is removed:
  // "a b" in quotes has 5 characters and gives the 3 from index 1, and two quotes alone give an
  // empty text.
  if (text.size() > 1 && text.front() == u'"' && text.back() == u'"') return text.mid(1, text.size() - 2);
  return text;
}

bool HidesObjectTree(TShowObjectTree value) { return value == sotNeverSetFileOverrides || value == sotNever; }

// Tells a choice never made from one set to false, which the getters below both return as false.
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
    // Saved at once, so that later calls and later runs find the same id instead of creating
    // another.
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
QString GetInstrumentInitFile() { return GetDeviceInitFile(QStringLiteral("Instrument")); }
TDeviceLoadStart InstrumentStartAfterLoad() { return GetDeviceLoadStart(QStringLiteral("Instrument"), dlsLoadState); }
int32_t GetInstrumentsInGraph() {
  TAppIniAccess ini;
  // 25 reads as 10 and -1 as 0. The channel count below starts at 1 instead, so at least one
  // channel is shown.
  return std::clamp(ini->ReadInteger(QStringLiteral("Instrument"), QStringLiteral("Instruments in graph"), 2), 0, 10);
}
int32_t GetChannelsInGraph() {
  TAppIniAccess ini;
  return std::clamp(ini->ReadInteger(QStringLiteral("Instrument"), QStringLiteral("Channels in graph"), 1), 1, 16);
}
bool GetAutoSaveDesktop() { return ReadBool(QStringLiteral("AutoFiles"), QStringLiteral("AutoSaveDesktop"), false); }
bool GetAutoLoadLastAutoSavedDesktop() {
  return ReadBool(QStringLiteral("AutoFiles"), QStringLiteral("AutoLoadLastAutoSavedDesktop"), false);
}
