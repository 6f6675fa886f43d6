// The QV6 family's five on-board controllers ("BusyBees"): one per channel
// front end at I2C 0x30 to 0x33 and the main controller at 0x34. They are
// reset together and reprogrammed over C2 when their firmware does not fit.
#pragma once

#include <cstddef>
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

// An I2C register of a device on the board, little-endian, 1 to 4 bytes: the
// register number goes in a write of its own, as the controller has no
// repeated start, and the value comes in the read after it.
uint32_t readBoardRegister(AbstractFX& controller, uint8_t bus, uint8_t reg, size_t bytes);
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
