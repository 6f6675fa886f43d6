// SPDX-License-Identifier: GPL-3.0-or-later
// The USB controller on an instrument's board, shared by all hardware objects
// of the instrument: registers, I2C, SPI, EEPROM, FPGA download and the
// measurement commands. Every command/reply exchange runs under the
// controller's mutex; the raw endpoint operations take no lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

#include "api/version.h"
#include "usb/embedded_image.h"
#include "usb/usb_io.h"

namespace korvex::hw {

class AbstractFX {
 public:
  virtual ~AbstractFX() = default;
  AbstractFX(const AbstractFX&) = delete;
  AbstractFX& operator=(const AbstractFX&) = delete;

  // Sends a large data block (an FPGA bit stream).
  virtual void writeData(const uint8_t* data, size_t length) = 0;
  virtual void readRegisters(uint16_t address, uint8_t* buffer, size_t length) = 0;
  virtual void writeRegisters(uint16_t address, const uint8_t* data, size_t length) = 0;
  virtual bool readEeprom(uint32_t address, uint8_t* buffer, size_t length) = 0;
  virtual bool writeEeprom(uint32_t address, const uint8_t* data, size_t length) = 0;
  virtual void i2cRead(uint16_t busAddress, uint8_t* buffer, size_t length, bool stop) = 0;
  virtual void i2cWrite(uint16_t busAddress, const uint8_t* data, size_t length, bool stop) = 0;
  // A write without stop, then a read with stop (a repeated start between).
  virtual void i2cWriteRead(uint16_t busAddress, const uint8_t* data, size_t length, uint8_t* buffer,
                            size_t bufferLength);

  const std::shared_ptr<USBIO>& getDevice() const { return device_; }
  const Version& getFirmwareVersion() const { return firmwareVersion_; }
  std::mutex& getLock() { return mutex_; }
  bool isEventPipeEnabled() const { return eventPipeEnabled_; }
  uint16_t getEepromPageSize() const { return eepromPageSize_; }

  // Command exchanges on endpoints 0x01 and 0x81 under the lock; false when anything failed.
  bool transfer(const uint8_t* command, size_t commandLength, uint8_t* reply, size_t replyLength);
  bool sendCommand(const uint8_t* block, size_t length);
  bool readReply(uint8_t* buffer, size_t length);

  // Raw endpoint access for callers that hold the lock themselves or stream.
  void writeCommandRaw(const uint8_t* data, size_t length);
  void readReplyRaw(uint8_t* buffer, size_t length);
  void exchangeRaw(const uint8_t* command, size_t commandLength, uint8_t* reply, size_t replyLength);
  void readEepromPipeRaw(uint8_t* buffer, size_t length);
  void writeDataPipeRaw(const uint8_t* data, size_t length);
  void readMeasurementRaw(uint8_t* buffer, size_t length);
  void writeWaveformPipeRaw(const uint8_t* data, size_t length);

  // Measurement commands; false on a non-zero status or any error.
  bool start(uint8_t* block, size_t length);
  bool stop();
  bool forceTrigger();
  bool isBusy();
  bool readBlock(uint8_t channel, uint32_t startIndex, uint32_t sampleCount, uint8_t bytesPerSample, void* destination);
  // The same with the reply before the data, as some firmware answers.
  bool readBlockStatusFirst(uint8_t channel, uint32_t startIndex, uint32_t sampleCount, uint8_t bytesPerSample,
                            void* destination);
  bool writeWaveform(const uint16_t* samples, size_t byteCount);
  bool writeWaveformStepped(uint32_t firstValue, uint32_t secondValue, const uint16_t* samples, size_t byteCount);
  double getI2cClock();
  void setI2cClock(double hertz);
  bool enableEventPipe();
  bool sendCommand41(uint8_t value);
  bool spiWrite(uint8_t device, const uint8_t* data, size_t length);
  // Unpacks the image and sends it with writeData; a broken image is never sent.
  void loadFpga(const ImageDescriptor& image);

  uint8_t readRegister8(uint16_t address);
  uint16_t readRegister16(uint16_t address);
  uint32_t readRegister24(uint16_t address);
  uint32_t readRegister32(uint16_t address);
  void writeRegister8(uint16_t address, uint8_t value);
  void writeRegister16(uint16_t address, uint16_t value);
  void writeRegister32(uint16_t address, uint32_t value);
  // Interface of this area; no caller in the program yet.
  uint8_t i2cRead8(uint16_t bus);
  uint16_t i2cRead16BigEndian(uint16_t bus);
  // Interface of this area; no caller in the program yet.
  uint16_t i2cRead16(uint16_t bus);
  // Interface of this area; no caller in the program yet.
  void i2cWrite1(uint16_t bus, uint8_t value);
  void i2cWrite2(uint16_t bus, uint8_t first, uint8_t second);
  void i2cWrite16BigEndian(uint16_t bus, uint16_t value);
  void i2cWrite16(uint16_t bus, uint16_t value);
  void i2cWrite3(uint16_t bus, uint8_t first, uint16_t value);
  void i2cWrite3BigEndian(uint16_t bus, uint8_t first, uint16_t value);
  void i2cWrite5(uint16_t bus, uint8_t first, uint32_t value);
  // Interface of this area; no caller in the program yet.
  void i2cWrite5BigEndian(uint16_t bus, uint8_t first, uint32_t value);
  uint8_t i2cReadRegister8(uint16_t bus, uint8_t reg);
  uint16_t i2cReadRegister16BigEndian(uint16_t bus, uint8_t reg);
  uint16_t i2cReadRegister16(uint16_t bus, uint8_t reg);
  // Interface of this area; no caller in the program yet.
  uint32_t i2cReadRegister32(uint16_t bus, uint8_t reg);

 protected:
  explicit AbstractFX(std::shared_ptr<USBIO> device);

  // Raises FX2ResultError for a reply whose status byte is not 0.
  static void checkStatus(const uint8_t* reply);
  // A one-byte command and its 2-byte reply; false on a non-zero status or error.
  bool simpleCommand(uint8_t code);
  bool readBlockOrdered(uint8_t channel, uint32_t startIndex, uint32_t sampleCount, uint8_t bytesPerSample,
                        void* destination, bool statusFirst);
  bool uploadWaveform(const uint8_t* command, size_t commandLength, const uint16_t* samples, size_t byteCount);

  std::shared_ptr<USBIO> device_;
  Version firmwareVersion_;
  std::mutex mutex_;
  bool eventPipeEnabled_ = false;
  uint16_t eepromPageSize_ = 32;
};

}  // namespace korvex::hw
