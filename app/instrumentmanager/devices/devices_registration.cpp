/*
 * Registers the generator's loading page under its class name, with a factory that makes a new
 * page on each call.
 */
#include "instrumentmanager/devices/devices_registration.h"

#include "coregui/uibase/settings_frame_registry.h"
#include "instrumentmanager/devices/device_loading_frame.h"

void RegisterInstrumentManagerDeviceClasses() {
  RegisterSettingsFrameClass(QStringLiteral("TGeneratorLoadingFrame"), [] { return new TGeneratorLoadingFrame; });
}
