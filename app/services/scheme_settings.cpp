/*
 * Maps each scheme to its INI section, key and default through one table, and to an optional
 * reloader through a second array with the same index; setting a scheme writes the file first,
 * then calls the reloader.
 */
#include "services/scheme_settings.h"

#include "core/resources/app_ini.h"

#include <array>

namespace {

struct TSchemeKey {
  const char* section;
  const char* key;
  const char* fallback;
};

// In the order of TAppearanceScheme, whose value is the index: Meter is 3 and gives
// MeterAppearance/SchemeUsed. A new scheme needs an entry here and room in Reloaders.
constexpr std::array<TSchemeKey, 5> kKeys = {{{"GraphAppearance", "DisplayUses", "Display: Night"},
                                              {"Schemes", "ChannelColors", "Dark"},
                                              {"Schemes", "SourceColors", "Dark"},
                                              {"MeterAppearance", "SchemeUsed", "Night"},
                                              {"Schemes", "GeneratorDisplay", "Ocean"}}};

const TSchemeKey& KeyOf(TAppearanceScheme scheme) { return kKeys.at(size_t(scheme)); }

std::array<TSchemeReloader, 5>& Reloaders() {
  static std::array<TSchemeReloader, 5> reloaders;
  return reloaders;
}

}  // namespace

QString GetAppearanceScheme(TAppearanceScheme scheme) {
  const TSchemeKey& key = KeyOf(scheme);
  TAppIniAccess ini;
  return ini->ReadString(QString::fromLatin1(key.section), QString::fromLatin1(key.key), QString::fromLatin1(key.fallback));
}

void SetAppearanceScheme(TAppearanceScheme scheme, const QString& name) {
  const TSchemeKey& key = KeyOf(scheme);
  {
    // This access ends with the block, before the reloader runs and perhaps opens its own.
    TAppIniAccess ini;
    ini->WriteString(QString::fromLatin1(key.section), QString::fromLatin1(key.key), name);
    ini->UpdateFile();
  }
  if (const TSchemeReloader& reload = Reloaders().at(size_t(scheme))) reload(name);
}

TSchemeReloader SetAppearanceSchemeReloader(TAppearanceScheme scheme, TSchemeReloader reloader) {
  std::swap(Reloaders().at(size_t(scheme)), reloader);
  return reloader;
}
