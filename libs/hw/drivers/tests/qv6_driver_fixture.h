// SPDX-License-Identifier: GPL-3.0-or-later
// A QV6-family driver built by its factory over the simulated board.
#pragma once

#include <memory>

#include "drivers/qv6/hardware_oscilloscope_qv6.h"
#include "drivers/qv6/qv6_models.h"
#include "drivers/tests/qv6_board_fixture.h"
#include "drivers/tests/qv6_info_tree.h"

namespace korvex::hw::usb_testing {

// The run state that a start sets, opened up for the tests.
class RunStateQV6 final : public HardwareOscilloscopeQV6 {
 public:
  RunStateQV6(const std::shared_ptr<FX3>& controller, InfoBlock infoBlock)
      : AbstractHardwareUSB(controller->getDevice()), HardwareOscilloscopeQV6(controller, std::move(infoBlock)) {}
  void setRun(std::vector<bool> enabled, uint8_t resolution) {
    for (size_t ch = 0; ch < streamChannels_.size(); ++ch)
      streamChannels_[ch].enabled = ch < enabled.size() && enabled[ch];
    resolution_ = resolution;
  }
  void setValidPreSamples(int64_t valid, uint64_t preSamples) {
    validPreSampleCount_ = valid;
    preSampleCount_ = preSamples;
  }
};

class Qv6DriverTest : public Qv6BoardTest {
 protected:
  void SetUp() override {
    Qv6BoardTest::SetUp();
    tree = qv6InfoTree();
  }
  void TearDown() override {
    hardware = {};
    Qv6BoardTest::TearDown();
  }

  // A fresh simulated bus with the board prepared from the tree.
  void plugFresh(uint16_t usbProduct = kUsbQv6D) {
    hardware = {};
    korvex_usb_fini();
    korvex_usb_sim_reset();
    ASSERT_TRUE(korvex_usb_init());
    prepareBoard(qv6Eeprom(*tree));
    plugBoard(usbProduct);
    product = usbProduct;
  }

  const DeviceModelInfo& modelOf(uint16_t usbProduct) {
    const DeviceModelInfo* model = findUsbDeviceModel(usbProduct);
    EXPECT_NE(model, nullptr);
    return *model;
  }

  void create() { createQV6(openUsb(product), modelOf(product), hardware); }

  // Creates and answers the driver; fails the test when the factory throws.
  HardwareOscilloscopeQV6& build(uint16_t usbProduct = kUsbQv6D) {
    plugFresh(usbProduct);
    EXPECT_NO_THROW(create());
    if (!hardware.oscilloscope) throw std::runtime_error("no driver");
    return static_cast<HardwareOscilloscopeQV6&>(*hardware.oscilloscope);
  }

  // The driver alone on the board, without the factory's steps before it.
  std::shared_ptr<RunStateQV6> buildAlone() {
    plugFresh();
    auto controller = std::make_shared<FX3>(openUsb(product));
    return std::make_shared<RunStateQV6>(controller, readInfoBlockFX3(*controller));
  }

  // Blocks of records of one kind (first byte) since the count.
  std::vector<std::vector<uint8_t>> blocksWithCode(uint64_t first, uint8_t code) {
    std::vector<std::vector<uint8_t>> blocks;
    for (auto& block : commandsSince(first))
      if (!block.empty() && block[0] == code) blocks.push_back(block);
    return blocks;
  }

  std::unique_ptr<IffChunk> tree;
  UsbItemHardware hardware;
  uint16_t product = kUsbQv6D;
};

// The record bytes of ADC writes, in order.
inline std::vector<uint8_t> adcRecords(const std::vector<std::pair<uint8_t, uint16_t>>& writes) {
  std::vector<uint8_t> bytes;
  for (const auto& [reg, value] : writes)
    bytes.insert(bytes.end(),
                 {0x70, 0x05, 0x03, 0x05, 0x02, reg, static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)});
  return bytes;
}

inline std::vector<uint8_t> synthesizerRecords(const std::vector<std::pair<uint16_t, uint8_t>>& writes) {
  std::vector<uint8_t> bytes;
  for (const auto& [address, value] : writes)
    bytes.insert(bytes.end(), {0x70, 0x0A, 0x03, 0x05, 0x01, static_cast<uint8_t>(address >> 8),
                               static_cast<uint8_t>(address), value});
  return bytes;
}

}  // namespace korvex::hw::usb_testing
