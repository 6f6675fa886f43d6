// SPDX-License-Identifier: GPL-3.0-or-later
// The library over the machine's own USB stack, with no instrument attached.
#include <gtest/gtest.h>

#include "libkorvex-usb.h"

namespace {

TEST(RealBackend, StartsScansAndStopsWithoutAnInstrument) {
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(korvex_usb_init());
    EXPECT_EQ(korvex_usb_update_device_list(), 0);
    korvex_usb_device_list_item** list = nullptr;
    uint64_t count = 99;
    ASSERT_EQ(korvex_usb_get_device_list(&list, &count), 0);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(list[0], nullptr);
    EXPECT_EQ(korvex_usb_free_device_list(list), 0);
    korvex_usb_fini();
    EXPECT_EQ(korvex_usb_update_device_list(), -3);
  }
}

}  // namespace
