// SPDX-License-Identifier: GPL-3.0-or-later
// The FX3 controller's vendor requests, register blocks on endpoint 0x01 and
// a copy of its whole 64 KB EEPROM with the layout the instruments use: a
// boot block, the layout header at 128, a data block and a second block.
#pragma once

#include <array>
#include <vector>

#include "usb/abstract_fx.h"

namespace korvex::hw {

// The layout header at EEPROM address 128, little-endian in the EEPROM.
struct EepromLayoutHeader {
  static constexpr uint32_t kAddress = 128;
  static constexpr uint32_t kSize = 80;
  static constexpr uint16_t kNoBlock = 0xFFFF;

  uint16_t headerSize = 0;
  uint16_t reserved = 0;
  uint32_t eepromSize = 0;
  uint16_t dataOffset = 0;
  uint16_t dataSize = 0;
  std::array<uint8_t, 64> signature{};
  uint16_t secondOffset = 0;
  uint16_t secondSize = 0;

  static EepromLayoutHeader read(const uint8_t* bytes);
  void write(uint8_t* bytes) const;
  bool isEmpty() const { return headerSize == kNoBlock; }
};

class FX3 : public AbstractFX {
 public:
  static constexpr uint32_t kEepromSize = 65536;

  // Enables the event pipe, reads the version and the EEPROM's layout and blocks.
  explicit FX3(std::shared_ptr<USBIO> device);
  ~FX3() override;

  void writeData(const uint8_t* data, size_t length) override;
  void readRegisters(uint16_t address, uint8_t* buffer, size_t length) override;
  void writeRegisters(uint16_t address, const uint8_t* data, size_t length) override;
  // Reads the device; the copy stays as it is.
  bool readEeprom(uint32_t address, uint8_t* buffer, size_t length) override;
  // Each piece is read back and written again until it matches, at most 4 times.
  bool writeEeprom(uint32_t address, const uint8_t* data, size_t length) override;
  // Both refuse a transfer without stop: this firmware has no repeated start.
  void i2cRead(uint16_t busAddress, uint8_t* buffer, size_t length, bool stop) override;
  void i2cWrite(uint16_t busAddress, const uint8_t* data, size_t length, bool stop) override;
  // The firmware has no repeated start: a write with stop, then the read.
  void i2cWriteRead(uint16_t busAddress, const uint8_t* data, size_t length, uint8_t* buffer,
                    size_t bufferLength) override;

  Version readVersion();
  double getI2cClock();
  void setI2cClock(double hertz);
  void setClosed(bool closed);
  void requestB1();
  void requestB2();
  void requestB8();
  void requestB9();
  void requestBD();

  const std::vector<uint8_t>& getEepromCopy() const { return eeprom_; }
  EepromLayoutHeader getLayoutHeader() const {
    return EepromLayoutHeader::read(eeprom_.data() + EepromLayoutHeader::kAddress);
  }

  // Same signature in the image's layout header as in the EEPROM's.
  bool isSameContent(const uint8_t* image, size_t size) const;
  // Moves the data block to the end of the EEPROM for dataSize bytes.
  bool relayout(uint16_t dataSize);
  // Writes a whole 64 KB image's data block and layout header, then reads them
  // back; refuses an image whose data block is not where the layout puts it.
  bool writeImage(const uint8_t* image, size_t size);
  // Interface of this area; no caller in the program yet.
  bool writeBootHeader(uint16_t vendorId, uint16_t productId);
  // Interface of this area; no caller in the program yet.
  bool eraseBootHeader();

  // True when the device runs the maker's firmware: maker's vendor id and device release 0.
  static bool isFirmwareLoaded(const USBIO& device);

 private:
  void plainRequest(uint8_t request);
  // Polls the download flags until the bit is set; throws "Timeout".
  void waitForDownloadFlag(uint8_t bit);
  // The device's bytes at address equal expected.
  bool readsBack(uint32_t address, const uint8_t* expected, size_t length);

  std::vector<uint8_t> eeprom_;
};

// At least 32 bytes, rounded up to a multiple of 4: the size of a command block.
size_t roundUpTransferSize(size_t length);

// Unpacks an embedded firmware image and loads it into the boot loader;
// false for a broken image, which is never sent.
bool fx3LoadCompressedFirmware(USBIO& device, const ImageDescriptor& image);

}  // namespace korvex::hw
