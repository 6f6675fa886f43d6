#include "ui/generator_display_scheme.h"

#include "core/resources/app_ini.h"
#include "core/resources/mem_ini_file.h"
#include "ui/generator_display_settings.h"

namespace {
const QString kSchemesSection = QStringLiteral("Schemes");
const QString kGeneratorDisplayKey = QStringLiteral("GeneratorDisplay");
}  // namespace

QString GetGeneratorDisplayScheme() {
  TAppIniAccess ini;
  return ini->ReadString(kSchemesSection, kGeneratorDisplayKey, QStringLiteral("Ocean"));
}

void SetGeneratorDisplayScheme(const QString& name) {
  {
    TAppIniAccess ini;
    ini->WriteString(kSchemesSection, kGeneratorDisplayKey, name);
    ini->UpdateFile();
  }
  TGeneratorDisplaySettings scheme;
  if (AssignScheme(&scheme, name)) SetGeneratorDisplaySettings(&scheme);
}
