#include "main/libraries_started_ahead.h"

#include "services/library_versions.h"

#include <libkorvex-usb.h>

#include <gtest/gtest.h>

namespace {

bool DeviceMonitoringRuns() { return korvex_usb_update_device_list() != KORVEX_USB_STATUS_NOT_INITIALIZED; }

// What the start-up began on its thread becomes the modules' once handed over; a program that
// ends before that (its texts missing) stops it with the start-up, leaving no monitor running.
TEST(LibrariesStartedAhead, AStartIsHandedOverOrStopped) {
  ASSERT_FALSE(DeviceMonitoringRuns());
  { const TLibrariesStartedAhead ahead; }
  EXPECT_FALSE(DeviceMonitoringRuns());
  {
    TLibrariesStartedAhead ahead;
    ahead.HandOver();
    EXPECT_TRUE(DeviceMonitoringRuns());
  }
  EXPECT_TRUE(DeviceMonitoringRuns()) << "the modules' finalization stops what was handed over";
  StopLibKorvexUses();
  EXPECT_FALSE(DeviceMonitoringRuns());
}

}  // namespace
