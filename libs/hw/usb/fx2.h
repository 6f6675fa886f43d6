// SPDX-License-Identifier: GPL-3.0-or-later
// The FX2 controller's command protocol: command blocks on endpoint 0x01,
// replies on 0x81, data on 0x02, 0x04, 0x86 and 0x88.
#pragma once

#include "usb/abstract_fx.h"

namespace korvex::hw {

class FX2 : public AbstractFX {
 public:
  // Resets the controller and reads its firmware version.
  explicit FX2(std::shared_ptr<USBIO> device);
  ~FX2() override;

  void writeData(const uint8_t* data, size_t length) override;
  void readRegisters(uint16_t address, uint8_t* buffer, size_t length) override;
  void writeRegisters(uint16_t address, const uint8_t* data, size_t length) override;
  bool readEeprom(uint32_t address, uint8_t* buffer, size_t length) override;
  bool writeEeprom(uint32_t address, const uint8_t* data, size_t length) override;
  void i2cRead(uint16_t busAddress, uint8_t* buffer, size_t length, bool stop) override;
  void i2cWrite(uint16_t busAddress, const uint8_t* data, size_t length, bool stop) override;

  // The 11-byte info record, its version words in host order.
  bool getInfo(uint8_t* info);
  // Throws EInvalidFirmwareVersion unless the firmware has the required major
  // and minor and at least the required patch.
  void checkFirmwareVersion(const Version& required) const;
  bool isFirmwareVersionAccepted(const Version& required) const;
  bool disableEventPipe();
  void reset();
  void renumerate();
  // Taken when 1 to 32; other sizes are ignored.
  void setEepromPageSize(uint16_t size);
  // The controller's boot header of the "C0" EEPROM format at address 0.
  // Interface of this area; no caller in the program yet.
  bool writeBootHeader(uint16_t vendorId, uint16_t productId);
  // Interface of this area; no caller in the program yet.
  bool eraseBootHeader();

  // True when the device runs the maker's firmware: maker's vendor id and device class 0.
  static bool isFirmwareLoaded(const USBIO& device);

 private:
  bool readEepromOverI2c(uint32_t address, uint8_t* buffer, size_t length);
  bool writeEepromOverI2c(uint32_t address, const uint8_t* data, size_t length);
};

}  // namespace korvex::hw
