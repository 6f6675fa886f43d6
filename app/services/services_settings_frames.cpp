/*
 * Fills the settings frame registry with a factory for each frame class, keyed by the class name
 * as text. TSettingsWindow::ShowPage later hands a page's FrameClass() to CreateSettingsFrame,
 * which looks up that key and runs the factory. Registration therefore has to come before the
 * first page is shown: a page whose name is not found shows just its caption. No frame is built
 * here.
 */
#include "services/services_settings_frames.h"

#include "services/answers_frame.h"
#include "services/app_general_frame.h"
#include "services/app_updates_frame.h"
#include "services/color_list_frames.h"
#include "services/graph_appearance_frame.h"
#include "services/meter_appearance_frames.h"
#include "services/std_measurements_frames.h"

void RegisterServicesSettingsFrames() {
  // The text has to equal the name a page gives, letter for letter, as nothing ties it to the type
  // in the lambda. Each run of a factory makes a new frame that its caller owns.
  RegisterSettingsFrameClass(QStringLiteral("TAppGeneralFrame"), [] { return new TAppGeneralFrame; });
  RegisterSettingsFrameClass(QStringLiteral("TAnswersFrame"), [] { return new TAnswersFrame; });
  RegisterSettingsFrameClass(QStringLiteral("TAppUpdatesFrame"), [] { return new TAppUpdatesFrame; });
  RegisterSettingsFrameClass(QStringLiteral("TGraphDisplayAppearanceFrame"), [] { return new TGraphDisplayAppearanceFrame; });
  RegisterSettingsFrameClass(QStringLiteral("TGraphPrintAppearanceFrame"), [] { return new TGraphPrintAppearanceFrame; });
  RegisterSettingsFrameClass(QStringLiteral("TGraphImageAppearanceFrame"), [] { return new TGraphImageAppearanceFrame; });
  RegisterSettingsFrameClass(QStringLiteral("TMeterAppearanceFrame"), [] { return new TMeterAppearanceFrame; });
  RegisterSettingsFrameClass(QStringLiteral("TGeneratorAppearanceFrame"), [] { return new TGeneratorAppearanceFrame; });
  RegisterSettingsFrameClass(QStringLiteral("TChannelColorListFrame"), [] { return new TChannelColorListFrame; });
  RegisterSettingsFrameClass(QStringLiteral("TSourceColorListFrame"), [] { return new TSourceColorListFrame; });
  RegisterSettingsFrameClass(QStringLiteral("TCursorWindowFrame"), [] { return new TCursorWindowFrame; });
  RegisterSettingsFrameClass(QStringLiteral("TCursorWindowStdMeasurementsFrame"), [] { return new TCursorWindowStdMeasurementsFrame; });
  RegisterSettingsFrameClass(QStringLiteral("TMeterStdMeasurementsFrame"), [] { return new TMeterStdMeasurementsFrame; });
}
