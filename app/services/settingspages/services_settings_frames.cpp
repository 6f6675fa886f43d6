/*
 * Connects the settings pages to the program at start-up. InitializeServicesSettings first
 * registers a factory for each page under a text key, then installs the presenter and the graph
 * image page, and finally passes the application's INI to ApplyServicesSettings. That function
 * hands stored values to the toolbar, graph, quick-function, set-up, sweep and control code
 * without creating a page, so the options take effect even if the settings window is never opened.
 */
#include "services/settingspages/services_settings_frames.h"

#include "binding/auto_setup.h"
#include "binding/auto_setup_ini.h"
#include "core/resources/app_ini.h"
#include "coregui/objects/image_list_groups.h"
#include "graph/graph_general_options.h"
#include "instruments/control_default_settings.h"
#include "services/app_settings.h"
#include "services/settingspages/answers_frame.h"
#include "services/settingspages/app_general_frame.h"
#include "services/settingspages/color_list_frames.h"
#include "services/settingspages/data_collector_frame.h"
#include "services/settingspages/generator_sweep_frame.h"
#include "services/settingspages/graph_appearance_frame.h"
#include "services/settingspages/graph_general_frame.h"
#include "services/settingspages/graph_image_save_page.h"
#include "services/settingspages/instrument_auto_setup_frame.h"
#include "services/settingspages/instrument_loading_frame.h"
#include "services/settingspages/instruments_frame.h"
#include "services/settingspages/meter_appearance_frames.h"
#include "services/settingspages/network_devices_frame.h"
#include "services/settingspages/quick_functions_frame.h"
#include "services/settingspages/settings_window_presenting.h"
#include "services/settingspages/std_measurements_frames.h"
#include "services/settingspages/usb_instruments_frame.h"
#include "services/updates/app_updates_frame.h"

// Each factory captures nothing and makes a new frame without a parent when called, so registering
// builds no widgets and whoever calls the factory has to take charge of the result. The keys are
// plain texts: renaming a class does not change its key, and code that looks a page up must use
// exactly the text given here.
void RegisterServicesSettingsFrames() {
  RegisterSettingsFrameClass(QStringLiteral("TAppGeneralFrame"), [] { return new TAppGeneralFrame; });
  RegisterSettingsFrameClass(QStringLiteral("TAnswersFrame"), [] { return new TAnswersFrame; });
  RegisterSettingsFrameClass(QStringLiteral("TAppUpdatesFrame"), [] { return new TAppUpdatesFrame; });
  RegisterSettingsFrameClass(QStringLiteral("TInstrumentsFrame"), [] { return new TInstrumentsFrame; });
  RegisterSettingsFrameClass(QStringLiteral("TSetGraphGeneral"), [] { return new TSetGraphGeneral; });
  RegisterSettingsFrameClass(QStringLiteral("TInstrumentLoadingFrame"), [] { return new TInstrumentLoadingFrame; });
  RegisterSettingsFrameClass(QStringLiteral("TQuickFunctionsFrame"), [] { return new TQuickFunctionsFrame; });
  RegisterSettingsFrameClass(QStringLiteral("TInstrumentAutoSetupFrame"), [] { return new TInstrumentAutoSetupFrame; });
  RegisterSettingsFrameClass(QStringLiteral("TSetUSBInstrumentsFrame"), [] { return new TSetUSBInstrumentsFrame; });
  RegisterSettingsFrameClass(QStringLiteral("TSetNetworkDevices"), [] { return new TSetNetworkDevices; });
  RegisterSettingsFrameClass(QStringLiteral("TGeneratorSweepFrame"), [] { return new TGeneratorSweepFrame; });
  RegisterSettingsFrameClass(QStringLiteral("TDataCollectorFrame"), [] { return new TDataCollectorFrame; });
  // The display, print and image appearances have separate classes and keys, so each can be opened
  // as a page of its own.
  RegisterSettingsFrameClass(QStringLiteral("TGraphDisplayAppearanceFrame"),
                             [] { return new TGraphDisplayAppearanceFrame; });
  RegisterSettingsFrameClass(QStringLiteral("TGraphPrintAppearanceFrame"),
                             [] { return new TGraphPrintAppearanceFrame; });
  RegisterSettingsFrameClass(QStringLiteral("TGraphImageAppearanceFrame"),
                             [] { return new TGraphImageAppearanceFrame; });
  RegisterSettingsFrameClass(QStringLiteral("TMeterAppearanceFrame"), [] { return new TMeterAppearanceFrame; });
  RegisterSettingsFrameClass(QStringLiteral("TGeneratorAppearanceFrame"), [] { return new TGeneratorAppearanceFrame; });
  RegisterSettingsFrameClass(QStringLiteral("TChannelColorListFrame"), [] { return new TChannelColorListFrame; });
  RegisterSettingsFrameClass(QStringLiteral("TSourceColorListFrame"), [] { return new TSourceColorListFrame; });
  RegisterSettingsFrameClass(QStringLiteral("TCursorWindowFrame"), [] { return new TCursorWindowFrame; });
  RegisterSettingsFrameClass(QStringLiteral("TCursorWindowStdMeasurementsFrame"),
                             [] { return new TCursorWindowStdMeasurementsFrame; });
  RegisterSettingsFrameClass(QStringLiteral("TMeterStdMeasurementsFrame"),
                             [] { return new TMeterStdMeasurementsFrame; });
}

// Reads from the INI and does not write to it. Some values are set through functions and others
// land in globals, such as the two quick-function options. A page option that must hold from
// start-up needs its reading step here, because a page's DoLoad runs just for the page.
void ApplyServicesSettings(const TMemIniFile& ini) {
  // The result is empty when the text gives no usable size, and the toolbar then gets 24.
  const std::optional<int32_t> iconSize =
      IconSizeFromText(ini.ReadString(QStringLiteral("ApplicationGeneral"), QStringLiteral("IconSize"), QString()));
  ApplyToolbarIconSize(iconSize.value_or(24));
  ReadGraphGeneralOptions(ini);
  ReadQuickFunctionsOptions(ini);
  // One read yields all three defaults, but each has its own setter; a further field in the
  // settings would need another call here to take effect.
  const TAutoSetupSettings autoSetup = IniReadAutoSetupSettings(ini);
  SetAutoSetupDefaultSetupKinds(autoSetup.SetupKinds);
  SetAutoSetupDefaultMeasureTimeMaxOnce(autoSetup.MeasureTimeMaxOnce);
  SetAutoSetupDefaultMeasureTimeMaxContinuous(autoSetup.MeasureTimeMaxContinuous);
  ReadGeneratorSweepLimits(ini);
  // The object from ControlDefaults() is the target and the INI the source.
  LoadControlDefaults(ControlDefaults(), ini);
}

void InitializeServicesSettings() {
  RegisterServicesSettingsFrames();
  InstallSettingsWindowPresenter();
  InstallGraphImageSavePage();
  // Opened after the registrations, which do not need it. The access object is a local that
  // outlives the call below, so the reference passed on stays valid throughout.
  TAppIniAccess ini;
  ApplyServicesSettings(*ini);
}
