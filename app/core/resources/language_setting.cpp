#include "core/resources/language_setting.h"

#include "core/resources/app_ini.h"
#include "core/resources/resource_server.h"

#include <QFileInfo>

namespace {
const QString kLanguageSection = QStringLiteral("Language");
const QString kUILanguageKey = QStringLiteral("UILanguage");
}  // namespace

uint32_t PrimaryLanguageID(uint32_t languageId) { return (languageId & 0xFFFF0000u) | (languageId & 0x3FFu); }

bool ReadDefaultLanguage(uint16_t& languageId) {
  const QString fileName = ResourceFolder() + QStringLiteral("KXServer.INI");
  if (!QFileInfo::exists(fileName)) return false;
  TMemIniFile ini(fileName);
  const int32_t value = ini.ReadInteger(QStringLiteral("Languages"), QStringLiteral("Default"), -1);
  ini.DeleteKey(QStringLiteral("Languages"), QStringLiteral("Default"));
  try {
    ini.UpdateFile();
  } catch (...) {
    // A read-only installer file keeps its key; the language is still taken this time.
  }
  if (value < 0) return false;
  languageId = uint16_t(value);
  return true;
}

uint16_t GetUILanguage() {
  TAppIniAccess ini;
  uint16_t languageId = 0;
  // The installer's default counts only until the user has a language of their own: a packaged
  // install cannot delete the key beside the executable, which would otherwise win at every start.
  if (!ini->ValueExists(kLanguageSection, kUILanguageKey) && ReadDefaultLanguage(languageId)) {
    ini->WriteInteger(kLanguageSection, kUILanguageKey, languageId);
    try {
      ini->UpdateFile();
    } catch (...) {
      // A settings file that cannot be written still gives this start the installer's language.
    }
    return languageId;
  }
  return uint16_t(ini->ReadInteger(kLanguageSection, kUILanguageKey, kEnglishLanguageID));
}

bool SetUILanguage(uint16_t languageId) {
  TAppIniAccess ini;
  ini->WriteInteger(kLanguageSection, kUILanguageKey, languageId);
  ini->UpdateFile();
  return true;
}
