#include "services/services_settings_frames.h"

#include "services/app_updates_frame.h"

void RegisterServicesSettingsFrames() {
  RegisterSettingsFrameClass(QStringLiteral("TAppUpdatesFrame"), [] { return new TAppUpdatesFrame; });
}
