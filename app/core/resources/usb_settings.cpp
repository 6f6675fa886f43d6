/*
 * Reads a USB switch from the application's INI at each call.
 */
#include "core/resources/usb_settings.h"

#include "core/resources/app_ini.h"

bool ReadFX3ForceUSB2() {
  TAppIniAccess ini;
  return ini->ReadBool(QStringLiteral("USBInstruments"), QStringLiteral("FX3ForceUSB2"), true);
}
