/*
 * Reads and writes scheme entries in the application INI store and turns stored component text
 * back into live objects. The small routines each open a TAppIniAccess for one access;
 * LoadSchemeInto looks up a name and its text, then lets ReadComponentText fill the component.
 */
#include "coregui/uibase/scheme_ini.h"

#include "core/resources/app_ini.h"
#include "core/routines/stream_types.h"
#include "coregui/routines/widget_routines.h"

namespace {

const QString kSchemesSection = QStringLiteral("Schemes");

}  // namespace

QString ReadSchemesValue(const QString& key, const QString& defaultValue) {
  TAppIniAccess ini;
  return ini->ReadString(kSchemesSection, key, defaultValue);
}

void WriteSchemesValue(const QString& key, const QString& value) { WriteAppIniString(kSchemesSection, key, value); }

QString ReadSubjectSchemeValue(const QString& subject, const QString& key, const QString& defaultValue) {
  TAppIniAccess ini;
  // The subject "Chart" reads from the section "Schemes.Chart".
  return ini->ReadString(kSchemesSection + QLatin1Char('.') + subject, key, defaultValue);
}

void WriteAppIniString(const QString& section, const QString& key, const QString& value) {
  TAppIniAccess ini;
  ini->WriteString(section, key, value);
  ini->UpdateFile();
}

bool ReadComponentText(const QString& text, QObject& target) {
  // The reader writes what it read before a break into its target, so the target's own values
  // are kept to be put back.
  const QString before = ComponentToHex(&target);
  try {
    HexToComponent(text, &target);
    return true;
  } catch (const EReadError&) {
    HexToComponent(before, &target);
    return false;
  }
}

QString LoadSchemeInto(QObject* component, const QString& useSection, const QString& schemeSection,
                       const QString& usesKey, const QString& defaultName) {
  QString name, text;
  {
    // The inner block ends this access before the text is decoded, so the component's setters run
    // after this routine has released the store.
    TAppIniAccess ini;
    name = ini->ReadString(useSection, usesKey, defaultName);
    if (component) text = ini->ReadString(schemeSection, name, QString());
  }
  // The text stays empty without a component or a stored entry, and both then return the name.
  if (!text.isEmpty() && ReadComponentText(text, *component)) return QString();
  return name;
}
