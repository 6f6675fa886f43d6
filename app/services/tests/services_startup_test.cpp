// SPDX-License-Identifier: GPL-3.0-or-later
// What the services take from the settings at start-up, against one INI fixture, and that every
// page of the area is registered under its class name.

#include "services/settingspages/services_settings_frames.h"

#include "binding/auto_setup.h"
#include "core/resources/mem_ini_file.h"
#include "coregui/objects/image_list_groups.h"
#include "coregui/objects/kx_image_list.h"
#include "coregui/uibase/dpi_scaling.h"
#include "coregui/uibase/settings_frame.h"
#include "generator/sweep_limits.h"
#include "graph/graph_general_options.h"
#include "instruments/control_default_settings.h"
#include "instruments/control_settings.h"
#include "instruments/demo_hw.h"
#include "services/settingspages/quick_functions_frame.h"
#include "ui/scope_control_frame.h"

#include <QComboBox>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(ServicesStartUp, EveryPageOfTheAreaIsRegisteredUnderItsClassName) {
  RegisterServicesSettingsFrames();
  for (const char* name :
       {"TAppGeneralFrame", "TAnswersFrame", "TInstrumentsFrame", "TSetGraphGeneral", "TInstrumentLoadingFrame",
        "TQuickFunctionsFrame", "TInstrumentAutoSetupFrame", "TSetUSBInstrumentsFrame", "TSetNetworkDevices",
        "TGeneratorSweepFrame", "TDataCollectorFrame", "TAppUpdatesFrame"}) {
    // The frame has no other owner here, so the pointer deletes it before the next name is tried.
    const std::unique_ptr<TSettingsFrame> frame(CreateSettingsFrame(QString::fromLatin1(name)));
    ASSERT_NE(frame, nullptr) << name;
    EXPECT_EQ(SettingsFrameClassName(frame.get()), QString::fromLatin1(name));
  }
}

TEST(ServicesStartUp, TheStoredOptionsReachTheirUsersAndSizesOutOfRangeCountAs24) {
  // These values are shared by the whole process and ApplyServicesSettings overwrites them, so
  // they are kept for restoring at the end.
  const int32_t savedGraphSize = GraphIconSize;
  const TSetupKinds savedKinds = GetAutoSetupDefaultSetupKinds();
  const double savedOnce = GetAutoSetupDefaultMeasureTimeMaxOnce();
  TMemIniFile ini{QString()};
  ini.WriteInteger("ApplicationGeneral", "IconSize", 48);
  ini.WriteInteger("GraphGeneral", "IconSize", 32);
  ini.WriteInteger("Quick functions", "Max number of channels", 40);
  ini.WriteBool("AutoSetup", "Range", false);
  ini.WriteFloat("AutoSetup", "MeasureTimeMaxOnce", 7.5);
  ini.WriteInteger("Sweep", "SweepSamplesPerPeriodMax", 640);
  ApplyServicesSettings(ini);
  EXPECT_EQ(ToolbarImageLists().Width(), ScaleImageSize(48));
  // The stored 48 reaches the toolbar lists alone; the menu lists stay at 24.
  EXPECT_EQ(MenuImageLists().Width(), ScaleImageSize(24));
  EXPECT_EQ(GraphIconSize, 32);
  // The stored 40 is cut down to 16.
  EXPECT_EQ(QuickFunctionsMaxChannels, 16);
  // Only Range was written, as false. The kinds whose keys are missing stay on, which leaves the
  // full mask less one bit.
  EXPECT_EQ(GetAutoSetupDefaultSetupKinds(), kAllSetupKinds & ~SetupKindBit(skRange));
  EXPECT_DOUBLE_EQ(GetAutoSetupDefaultMeasureTimeMaxOnce(), 7.5);
  EXPECT_EQ(SweepSamplesPerPeriodMax, 640);

  // Too large, too small and not a number: each gives 24, not the nearest limit. Had 300 been
  // clamped, it would give a larger size than 7 does.
  for (const char* size : {"300", "7", "big"}) {
    SCOPED_TRACE(size);
    ini.WriteString("ApplicationGeneral", "IconSize", size);
    ini.WriteString("GraphGeneral", "IconSize", size);
    ApplyServicesSettings(ini);
    EXPECT_EQ(ToolbarImageLists().Width(), ScaleImageSize(24));
    EXPECT_EQ(GraphIconSize, 24);
  }
  ApplyToolbarIconSize(16);
  GraphIconSize = savedGraphSize;
  SetAutoSetupDefaultSetupKinds(savedKinds);
  SetAutoSetupDefaultMeasureTimeMaxOnce(savedOnce);
  QuickFunctionsMaxChannels = 8;
  SweepSamplesPerPeriodMax = 1000;
}

// The frame rate a user saved on the instruments' control page is the rate of the instruments
// opened after the next start, without the page being opened again.
TEST(ServicesStartUp, TheSavedFrameRateRulesTheInstrumentsOpenedAfterTheNextStart) {
  TMemIniFile ini{QString()};
  {
    // The page is gone before the simulated start, so the INI store is what carries the rate
    // across.
    TScopeControlFrame page;
    page.SetIniFile(&ini);
    page.Load();
    page.cbMaxFrameRate->setEditText("10");
    page.Save();
  }
  // Puts the default back to 30, so a rate of 10 found below must come from ApplyServicesSettings
  // and not from the page having set it directly.
  ControlDefaults().SetMaxFrameRate(30);  // as the program starts
  ApplyServicesSettings(ini);
  const ComPtr<TDemoHW> opened(NewObject<TDemoHW>(QStringLiteral("[Scope]\r\nChannelCount=1")));
  // 10 frames a second are 1000 / 10 = 100 ms between frames; the default of 30 would give about
  // 33.
  EXPECT_EQ(opened->ControlSettingsObject()->GetInterval(), 100u);
  opened->HideNotify();
  ControlDefaults().SetMaxFrameRate(30);
}

}  // namespace
