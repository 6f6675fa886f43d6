// SPDX-License-Identifier: GPL-3.0-or-later
// An open device that speaks one loader protocol.
#pragma once

#include "sim_fixture.h"

template <uint32_t Protocol>
class LoaderTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    handle = plugAndOpen(simDevice(kPath, 0x0001, 0x0200, Protocol));
    ASSERT_NE(handle, nullptr);
  }

  std::vector<uint8_t> memory(uint32_t address, size_t size) {
    std::vector<uint8_t> bytes(size);
    korvex_usb_sim_memory(kPath, address, bytes.data(), size);
    return bytes;
  }

  korvex_usb_handle handle = nullptr;
};
