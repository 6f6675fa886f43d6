/*
 * Setting a scheme writes its name and then loads by reading the name back, so both setters end in
 * one load.
 */
#include "ui/generator_display_scheme.h"

#include "coregui/uibase/scheme_ini.h"
#include "ui/generator_display_settings.h"

namespace {

const QString kGeneratorDisplayKey = QStringLiteral("GeneratorDisplay");

}  // namespace

QString GetGeneratorDisplayScheme() { return ReadSchemesValue(kGeneratorDisplayKey, QStringLiteral("Ocean")); }

void SetGeneratorDisplayScheme(const QString& name) {
  WriteSchemesValue(kGeneratorDisplayKey, name);
  LoadGeneratorDisplayScheme();
}

void LoadGeneratorDisplayScheme() {
  // Starts from the colours in force, so a name that supplies none changes nothing. A built-in
  // name is assigned last.
  TGeneratorDisplaySettings scheme;
  scheme.SetLCDColors(CurrentGeneratorDisplaySettings()->LCDColors());
  const QString name = LoadSchemeInto(&scheme, QStringLiteral("Schemes"), QStringLiteral("Schemes.GeneratorDisplay"),
                                      kGeneratorDisplayKey, QStringLiteral("Ocean"));
  AssignScheme(&scheme, name);
  SetGeneratorDisplaySettings(&scheme);
}
