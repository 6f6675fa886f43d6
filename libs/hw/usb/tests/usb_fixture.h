// SPDX-License-Identifier: GPL-3.0-or-later
// A simulated bus with scripted instrument controllers under an initialised
// USB library, and the shortcuts the USB transport tests share.
#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <memory>
#include <string>
#include <vector>

#include "libkorvex-usb.h"
#include "tests/wait_until.h"
#include "usb/embedded_image.h"
#include "usb/usb_io.h"
#include "usb/usb_vendor.h"
#include "usb_sim.h"
#include "usb_sim_controller.h"

namespace korvex::hw::usb_testing {

constexpr const char* kPath = "1-4";

inline const korvex_usb_sim_endpoint kFx2Endpoints[] = {
    {0x01, false, 512, 0}, {0x81, false, 512, 0}, {0x02, false, 512, 0},
    {0x04, false, 512, 0}, {0x86, false, 512, 0}, {0x88, false, 512, 0},
};

inline const korvex_usb_sim_endpoint kFx3Endpoints[] = {
    {0x01, false, 1024, 0},
    {0x81, false, 1024, 0},
    {0x82, true, 64, 0},
};

inline korvex_usb_sim_device simInstrument(const char* path, uint16_t product, bool fx3 = false,
                                           uint16_t bcdDevice = 0) {
  korvex_usb_sim_device device{};
  device.path = path;
  device.vendor_id = kMakerUsbVendorId;
  device.product_id = product;
  device.bcd_usb = 0x0200;
  device.bcd_device = bcdDevice;
  device.max_packet_size0 = 64;
  device.protocol = fx3 ? KORVEX_USB_SIM_FX3 : KORVEX_USB_SIM_FX2;
  device.endpoints = fx3 ? kFx3Endpoints : kFx2Endpoints;
  device.endpoint_count = fx3 ? 3 : 6;
  return device;
}

// A zlib image as the library carries them, and its descriptor.
struct PackedImage {
  std::vector<uint8_t> plain;
  std::vector<uint8_t> packed;
  ImageDescriptor descriptor() const {
    return {static_cast<uint32_t>(packed.size()), packed.data(), static_cast<uint32_t>(plain.size())};
  }
};

inline PackedImage packImage(std::vector<uint8_t> plain) {
  PackedImage image{std::move(plain), {}};
  uLongf size = compressBound(image.plain.size());
  image.packed.resize(size);
  EXPECT_EQ(compress2(image.packed.data(), &size, image.plain.data(), image.plain.size(), Z_BEST_COMPRESSION), Z_OK);
  image.packed.resize(size);
  return image;
}

using test::kHangBound;
using test::waitUntil;

class UsbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    korvex_usb_sim_reset();
    ASSERT_TRUE(korvex_usb_init());
  }

  void TearDown() override {
    korvex_usb_fini();
    korvex_usb_sim_reset();
  }

  // Plugs an instrument whose controller runs the given firmware.
  void plugInstrument(uint32_t kind, uint16_t product = 27, const char* path = kPath,
                      std::array<uint16_t, 4> version = {2, 2, 39, 0}) {
    const bool fx3 = kind == KORVEX_USB_SIM_CONTROLLER_FX3;
    ASSERT_EQ(korvex_usb_sim_controller_attach(path, kind, version[0], version[1], version[2], version[3]), 0);
    const korvex_usb_sim_device device = simInstrument(path, product, fx3);
    ASSERT_EQ(korvex_usb_sim_plug(&device), 0);
    ASSERT_EQ(korvex_usb_update_device_list(), 0);
  }

  // The listed entry of a product; fails the test when there is none.
  korvex_usb_device_list_item entry(uint16_t product = 27) {
    korvex_usb_device_list_item** list = nullptr;
    EXPECT_EQ(korvex_usb_get_device_list(&list, nullptr), 0);
    korvex_usb_device_list_item found{};
    for (korvex_usb_device_list_item** item = list; list && *item; ++item)
      if ((*item)->product_id == product) found = **item;
    korvex_usb_free_device_list(list);
    EXPECT_NE(found.id, 0u);
    return found;
  }

  std::shared_ptr<USBIO> openUsb(uint16_t product = 27) { return USBIO::create(entry(product)); }

  uint64_t commandCount(const char* path = kPath) { return korvex_usb_sim_controller_command_count(path); }

  std::vector<uint8_t> command(uint64_t index, const char* path = kPath) {
    std::vector<uint8_t> block(korvex_usb_sim_controller_command_get(path, index, nullptr, 0));
    korvex_usb_sim_controller_command_get(path, index, block.data(), static_cast<uint32_t>(block.size()));
    return block;
  }

  std::vector<uint8_t> space(uint32_t id, uint32_t address = 0, size_t size = 0, const char* path = kPath) {
    std::vector<uint8_t> bytes(size == 0 ? korvex_usb_sim_controller_read(path, id, 0, nullptr, 0) : size);
    korvex_usb_sim_controller_read(path, id, address, bytes.data(), bytes.size());
    return bytes;
  }

  void setSpace(uint32_t id, uint32_t address, const std::vector<uint8_t>& bytes, const char* path = kPath) {
    korvex_usb_sim_controller_write(path, id, address, bytes.data(), bytes.size());
  }
};

}  // namespace korvex::hw::usb_testing
