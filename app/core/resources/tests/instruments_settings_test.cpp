#include "core/resources/instruments_settings.h"
#include "core/resources/usb_settings.h"

#include "core/resources/app_ini.h"

#include <gtest/gtest.h>

TEST(InstrumentsSettings, StartOffAndAnnounceOnlyARealChangeOfTheNetworkSearch) {
  TInstrumentsSettings settings;
  EXPECT_FALSE(settings.SearchInstrumentsInLocalNetwork());
  EXPECT_FALSE(settings.CloseUnusedDevices());
  int calls = 0;
  settings.OnSearchInstrumentsInLocalNetworkChanged = [&](TInstrumentsSettings* sender) {
    EXPECT_EQ(sender, &settings);
    ++calls;
  };
  settings.SetSearchInstrumentsInLocalNetwork(true);
  settings.SetSearchInstrumentsInLocalNetwork(true);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(&InstrumentsSettings(), &InstrumentsSettings());
}

TEST(UsbSettings, FX3ForceUSB2IsOnUnlessTheIniSaysOtherwise) {
  TAppIniAccess ini;
  ini->DeleteKey("USBInstruments", "FX3ForceUSB2");
  EXPECT_TRUE(ReadFX3ForceUSB2());
  ini->WriteBool("USBInstruments", "FX3ForceUSB2", false);
  EXPECT_FALSE(ReadFX3ForceUSB2());
  ini->DeleteKey("USBInstruments", "FX3ForceUSB2");
}
