// SPDX-License-Identifier: GPL-3.0-or-later
// The QV6 family's five on-board controllers ("BusyBees"): one per channel
// front end at I2C 0x30 to 0x33 and the main controller at 0x34. They are
// reset together and reprogrammed over C2 when their firmware does not fit.
#pragma once

#include <cstdint>
#include <memory>

#include "api/version.h"
#include "usb/embedded_image.h"

namespace korvex::hw {

class AbstractFX;

constexpr uint8_t kBusyBeeChannelAddress = 0x30;  // + channel
constexpr uint8_t kBusyBeeMainAddress = 0x34;
// Where the programming leaves the BusyBee's own I2C address.
constexpr uint16_t kBusyBeeAddressByteLocation = 0xFA00;

// Resets targets 1 to 5 in order; false at the first step that fails.
bool resetBusyBees(const std::shared_ptr<AbstractFX>& controller);
// I2C register 16 as major.minor.patch.build, one byte each from the top.
Version readBusyBeeVersion(AbstractFX& controller, uint8_t address);
// Reprograms the BusyBee unless its version fits; raises
// EInitializationErrorBusyBeeFlashingFailed when the image cannot be used,
// the programming fails or the BusyBee still does not report a fitting version.
void updateBusyBee(const std::shared_ptr<AbstractFX>& controller, uint8_t target, uint8_t address,
                   const Version& expected, const ImageDescriptor& image);

}  // namespace korvex::hw
