/*
 * Reads the device-loading settings from the application's ini and converts the start setting
 * between its stored text and its enum value. Each section reader opens an ini access for the
 * length of its call; the generator functions are those readers with a fixed section.
 */
#include "signals/devices/device_load_start.h"

#include "core/resources/app_ini.h"

namespace {

// Indexed by the enum's value, so the order must follow the enumerators: "keepstate" stands at 2,
// as dlsKeepState does.
const char* const kDeviceLoadStartTexts[] = {"never", "always", "keepstate", "loadstate"};
const QString kGeneratorSection = QStringLiteral("Generator");

}  // namespace

TDeviceLoadStart TextToDeviceLoadStart(const QString& AText) {
  for (int i = 0; i < 4; ++i)
    if (AText == QLatin1String(kDeviceLoadStartTexts[i])) return TDeviceLoadStart(i);
  return dlsNever;
}

QString DeviceLoadStartText(TDeviceLoadStart AValue) {
  // A value past dlsLoadState, such as 7, would index beyond the table, so it becomes "never".
  return QLatin1String(kDeviceLoadStartTexts[AValue <= dlsLoadState ? AValue : dlsNever]);
}

QString GetDeviceInitFile(const QString& ASection) {
  const TAppIniAccess ini;
  if (!ini->ReadBool(ASection, QStringLiteral("Init with file"), false)) return QString();
  return ini->ReadString(ASection, QStringLiteral("Init file"), QString());
}

bool GetDeviceStartAfterOpening(const QString& ASection, bool ADefault) {
  const TAppIniAccess ini;
  return ini->ReadBool(ASection, QStringLiteral("Start after opening"), ADefault);
}

TDeviceLoadStart GetDeviceLoadStart(const QString& ASection, TDeviceLoadStart ADefault) {
  const TAppIniAccess ini;
  // The default goes in as text and comes back through the same parser: a missing key gives
  // ADefault, an unknown stored text dlsNever.
  return TextToDeviceLoadStart(
      ini->ReadString(ASection, QStringLiteral("Start after load"), DeviceLoadStartText(ADefault)));
}

QString GetGeneratorInitFile() { return GetDeviceInitFile(kGeneratorSection); }
bool GetGeneratorStartAfterOpening() { return GetDeviceStartAfterOpening(kGeneratorSection, false); }
TDeviceLoadStart GetGeneratorLoadStart() { return GetDeviceLoadStart(kGeneratorSection, dlsLoadState); }
