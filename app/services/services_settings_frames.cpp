#include "services/services_settings_frames.h"

#include "services/answers_frame.h"
#include "services/app_general_frame.h"
#include "services/app_updates_frame.h"

void RegisterServicesSettingsFrames() {
  RegisterSettingsFrameClass(QStringLiteral("TAppGeneralFrame"), [] { return new TAppGeneralFrame; });
  RegisterSettingsFrameClass(QStringLiteral("TAnswersFrame"), [] { return new TAnswersFrame; });
  RegisterSettingsFrameClass(QStringLiteral("TAppUpdatesFrame"), [] { return new TAppUpdatesFrame; });
}
