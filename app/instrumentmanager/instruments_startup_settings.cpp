#include "instrumentmanager/instruments_startup_settings.h"

#include "core/resources/app_ini.h"

namespace {
bool ReadBool(const char* section, const char* key, bool defaultValue) {
  TAppIniAccess ini;
  return ini->ReadBool(QString::fromLatin1(section), QString::fromLatin1(key), defaultValue);
}
}  // namespace

bool InstrumentsDialogAtStartupSuppressed() {
  return ReadBool("Instruments", "Do not show instruments dialog at startup", false);
}
bool CloseUnusedDevicesSetting() { return ReadBool("Instruments", "close unused devices", false); }
bool GetGeneratorStartAfterOpening() { return ReadBool("Generator", "Start after opening", false); }
