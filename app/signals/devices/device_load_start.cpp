#include "signals/devices/device_load_start.h"

#include "core/resources/app_ini.h"

TDeviceLoadStart GetDeviceLoadStart(const QString& wsSection, TDeviceLoadStart ADefault) {
  static const char* const kTexts[] = {"never", "always", "keepstate", "loadstate"};
  QString text;
  {
    const TAppIniAccess ini;
    text = ini->ReadString(wsSection, QStringLiteral("Start after load"), QString()).trimmed();
  }
  for (int i = 0; i < 4; ++i)
    if (text.compare(QLatin1String(kTexts[i]), Qt::CaseInsensitive) == 0) return TDeviceLoadStart(i);
  return ADefault;
}
