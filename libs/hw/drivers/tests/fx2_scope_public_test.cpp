// SPDX-License-Identifier: GPL-3.0-or-later
// Simulated QV4 and PD3 instruments found, opened and measured through the
// library's public header.
#include <gtest/gtest.h>

#include <algorithm>

#include "drivers/tests/fx2_scope_public_fixture.h"

namespace korvex::hw::usb_testing {
namespace {

TEST_F(Fx2ScopePublicTest, Qv4AndPd3AreListedOpenedAndMeasure) {
  plugQv4AndPd3();

  const korvex_hw_handle qv4Item = itemNamed("QV4");
  ASSERT_NE(qv4Item, 0u);
  const korvex_hw_handle qv4 = korvex_hw_devicelistitem_open_oscilloscope(qv4Item);
  ASSERT_NE(qv4, 0u) << korvex_hw_get_last_status();
  // 16-bit words holding 12 bits: zero, full scale, zero, half scale.
  std::vector<uint8_t> ring;
  for (uint16_t word : {0x8000, 0xFFF0, 0x8000, 0xC000}) putLe(ring, ring.size(), word, 2);
  measure(qv4, kQv4Path, ring, {0, 1, 0, 0.5});

  const korvex_hw_handle pd3Item = itemNamed("PD3");
  ASSERT_NE(pd3Item, 0u);
  const korvex_hw_handle pd3 = korvex_hw_devicelistitem_open_oscilloscope(pd3Item);
  ASSERT_NE(pd3, 0u) << korvex_hw_get_last_status();
  ring.clear();
  for (uint16_t word : {512, 1023, 512, 768}) putLe(ring, ring.size(), word, 2);
  measure(pd3, kPd3Path, ring, {0, 1, 0, 0.5});
  for (korvex_hw_handle handle : {qv4, qv4Item, pd3, pd3Item}) korvex_hw_object_close(handle);
}

TEST_F(Fx2ScopePublicTest, CreationFailuresShowAsOpenStatuses) {
  struct Case {
    const char* path;
    uint16_t product;
    int32_t status;
  };
  // An erased EEPROM; no FPGA image; an event pipe that cannot be enabled; no magic value.
  const Case cases[] = {{"3-1", kUsbQv4, KORVEX_HW_STATUS_INVALID_EEPROM},
                        {"3-2", 65, -10001},
                        {"3-3", kUsbQv4, -10005},
                        {"3-4", kUsbQv4, -10006}};
  prepare("3-1", std::vector<uint8_t>(4096, 0xFF), 0);
  korvex_usb_sim_controller_download_register("3-1", 12, 0x5A);
  prepare("3-2", storedInfoBlock(newerTree()), 9);
  prepare("3-3", storedQv4Root(standardChunks()), 9);
  korvex_usb_sim_controller_download_register("3-3", 12, 0x5A);
  korvex_usb_sim_controller_fail("3-3", 0x31, 1, 1);
  prepare("3-4", storedQv4Root(standardChunks()), 9);
  removeImage(kImagePD3Fpga);
  for (const Case& c : cases) plug(c.path, c.product);
  start(4);
  // Items that could not be built tell why whenever they are asked.
  std::vector<int32_t> statuses;
  for (uint32_t i = 0; i < korvex_hw_devicelist_get_count(); ++i) {
    const korvex_hw_handle item = korvex_hw_devicelist_get_item_by_index(i);
    korvex_hw_devicelistitem_get_serial_number(item);
    statuses.push_back(korvex_hw_get_last_status());
    korvex_hw_object_close(item);
  }
  std::vector<int32_t> expected;
  for (const Case& c : cases) expected.push_back(c.status);
  std::sort(statuses.begin(), statuses.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(statuses, expected);
}

}  // namespace
}  // namespace korvex::hw::usb_testing
