#include "usb/abstract_fx.h"

#include <array>
#include <stdexcept>
#include <vector>

#include "devicemodel/hardware_exceptions.h"
#include "little_endian.h"
#include "usb/fx2_protocol.h"

namespace korvex::hw {

namespace {

void putLittleEndian(uint8_t* at, uint32_t value, size_t count) {
  for (size_t i = 0; i < count; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

void putBigEndian(uint8_t* at, uint32_t value, size_t count) {
  for (size_t i = 0; i < count; ++i) at[i] = static_cast<uint8_t>(value >> (8 * (count - 1 - i)));
}

}  // namespace

AbstractFX::AbstractFX(std::shared_ptr<USBIO> device) : device_(std::move(device)) {}

void AbstractFX::checkStatus(const uint8_t* reply) {
  if (reply[1] != 0) throw FX2ResultError();
}

void AbstractFX::i2cWriteRead(uint16_t busAddress, const uint8_t* data, size_t length, uint8_t* buffer,
                              size_t bufferLength) {
  i2cWrite(busAddress, data, length, false);
  i2cRead(busAddress, buffer, bufferLength, true);
}

bool AbstractFX::transfer(const uint8_t* command, size_t commandLength, uint8_t* reply, size_t replyLength) {
  std::lock_guard lock(mutex_);
  try {
    exchangeRaw(command, commandLength, reply, replyLength);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool AbstractFX::sendCommand(const uint8_t* block, size_t length) { return transfer(block, length, nullptr, 0); }

bool AbstractFX::readReply(uint8_t* buffer, size_t length) { return transfer(nullptr, 0, buffer, length); }

void AbstractFX::writeCommandRaw(const uint8_t* data, size_t length) {
  device_->bulkWrite(fx2::kCommandPipe, data, length);
}

void AbstractFX::readReplyRaw(uint8_t* buffer, size_t length) { device_->bulkRead(fx2::kReplyPipe, buffer, length); }

void AbstractFX::exchangeRaw(const uint8_t* command, size_t commandLength, uint8_t* reply, size_t replyLength) {
  if (command != nullptr && commandLength > 0) writeCommandRaw(command, commandLength);
  if (reply != nullptr && replyLength > 0) readReplyRaw(reply, replyLength);
}

void AbstractFX::readEepromPipeRaw(uint8_t* buffer, size_t length) {
  device_->bulkRead(fx2::kEepromPipe, buffer, length);
}

void AbstractFX::writeDataPipeRaw(const uint8_t* data, size_t length) {
  device_->bulkWrite(fx2::kDataPipe, data, length);
}

void AbstractFX::readMeasurementRaw(uint8_t* buffer, size_t length) {
  device_->bulkRead(fx2::kMeasurementPipe, buffer, length);
}

void AbstractFX::writeWaveformPipeRaw(const uint8_t* data, size_t length) {
  device_->bulkWrite(fx2::kWaveformPipe, data, length);
}

bool AbstractFX::simpleCommand(uint8_t code) {
  uint8_t reply[2] = {0, 1};
  return transfer(&code, 1, reply, sizeof reply) && reply[1] == 0;
}

bool AbstractFX::start(uint8_t* block, size_t length) {
  uint8_t reply[2] = {0, 1};
  if (length > 0) block[0] = fx2::kStart;
  return transfer(block, length, reply, sizeof reply) && reply[1] == 0;
}

bool AbstractFX::stop() { return simpleCommand(fx2::kStop); }

bool AbstractFX::forceTrigger() { return simpleCommand(fx2::kForceTrigger); }

bool AbstractFX::isBusy() {
  const uint8_t code = fx2::kIsBusy;
  uint8_t reply[3] = {0, 1, 0};
  return transfer(&code, 1, reply, sizeof reply) && reply[1] == 0 && reply[2] != 0;
}

bool AbstractFX::readBlockOrdered(uint8_t channel, uint32_t startIndex, uint32_t sampleCount, uint8_t bytesPerSample,
                                  void* destination, bool statusFirst) {
  uint8_t command[11] = {fx2::kReadBlock, channel};
  putLittleEndian(command + 2, startIndex, 4);
  putLittleEndian(command + 6, sampleCount, 4);
  command[10] = bytesPerSample;
  uint8_t reply[2] = {};
  const uint64_t bytes = uint64_t{sampleCount} * bytesPerSample;
  std::lock_guard lock(mutex_);
  try {
    writeCommandRaw(command, sizeof command);
    // The reply's status carries nothing the caller could act on.
    if (statusFirst) readReplyRaw(reply, sizeof reply);
    readMeasurementRaw(static_cast<uint8_t*>(destination), bytes);
    if (!statusFirst) readReplyRaw(reply, sizeof reply);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool AbstractFX::readBlock(uint8_t channel, uint32_t startIndex, uint32_t sampleCount, uint8_t bytesPerSample,
                           void* destination) {
  return readBlockOrdered(channel, startIndex, sampleCount, bytesPerSample, destination, false);
}

bool AbstractFX::readBlockStatusFirst(uint8_t channel, uint32_t startIndex, uint32_t sampleCount,
                                      uint8_t bytesPerSample, void* destination) {
  return readBlockOrdered(channel, startIndex, sampleCount, bytesPerSample, destination, true);
}

bool AbstractFX::uploadWaveform(const uint8_t* command, size_t commandLength, const uint16_t* samples,
                                size_t byteCount) {
  std::lock_guard lock(mutex_);
  try {
    uint8_t reply[2] = {};
    exchangeRaw(command, commandLength, reply, sizeof reply);
    checkStatus(reply);
    writeWaveformPipeRaw(reinterpret_cast<const uint8_t*>(samples), byteCount);
    const uint8_t end = fx2::kWaveformEnd;
    exchangeRaw(&end, 1, reply, sizeof reply);
    checkStatus(reply);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool AbstractFX::writeWaveform(const uint16_t* samples, size_t byteCount) {
  const uint8_t command = fx2::kWaveform;
  return uploadWaveform(&command, 1, samples, byteCount);
}

bool AbstractFX::writeWaveformStepped(uint32_t firstValue, uint32_t secondValue, const uint16_t* samples,
                                      size_t byteCount) {
  uint8_t command[9] = {fx2::kWaveform};
  putLittleEndian(command + 1, firstValue, 3);
  putLittleEndian(command + 4, secondValue, 3);
  return uploadWaveform(command, sizeof command, samples, byteCount);
}

double AbstractFX::getI2cClock() {
  std::lock_guard lock(mutex_);
  const uint8_t command = fx2::kGetI2cClock;
  uint8_t reply[3] = {0, 1, 0};
  exchangeRaw(&command, 1, reply, sizeof reply);
  checkStatus(reply);
  return reply[2] * 100000.0;
}

void AbstractFX::setI2cClock(double hertz) {
  std::lock_guard lock(mutex_);
  const uint8_t command[2] = {fx2::kSetI2cClock, static_cast<uint8_t>(hertz >= 400000 ? 4 : 1)};
  uint8_t reply[2] = {0, 1};
  exchangeRaw(command, sizeof command, reply, sizeof reply);
  checkStatus(reply);
}

bool AbstractFX::enableEventPipe() {
  if (eventPipeEnabled_) return false;
  try {
    device_->enableDeviceEvents(fx2::kEepromPipe);
  } catch (const std::exception&) {
    return false;
  }
  if (!simpleCommand(fx2::kEnableEventPipe)) {
    // The pipe's reader would take the EEPROM's endpoint from a controller
    // that still serves EEPROM reads there.
    try {
      device_->disableDeviceEvents();
    } catch (const std::exception&) {
    }
    return false;
  }
  eventPipeEnabled_ = true;
  return true;
}

bool AbstractFX::sendCommand41(uint8_t value) {
  const uint8_t command[2] = {fx2::kCommand41, value};
  uint8_t reply[2] = {0, 1};
  return transfer(command, sizeof command, reply, sizeof reply) && reply[1] == 0;
}

bool AbstractFX::spiWrite(uint8_t device, const uint8_t* data, size_t length) {
  if (length > 61) return false;
  std::vector<uint8_t> command = {fx2::kSpiWrite, device, static_cast<uint8_t>(length)};
  command.insert(command.end(), data, data + length);
  std::lock_guard lock(mutex_);
  try {
    uint8_t reply[3] = {0, 1, 0};
    exchangeRaw(command.data(), command.size(), reply, sizeof reply);
    checkStatus(reply);
    if (reply[2] != 0) throw std::runtime_error("SPI error");
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void AbstractFX::loadFpga(const ImageDescriptor& image) {
  const std::vector<uint8_t> unpacked = unpackImage(image);
  writeData(unpacked.data(), unpacked.size());
}

uint8_t AbstractFX::readRegister8(uint16_t address) {
  uint8_t value = 0;
  readRegisters(address, &value, 1);
  return value;
}

uint16_t AbstractFX::readRegister16(uint16_t address) {
  uint8_t bytes[2] = {};
  readRegisters(address, bytes, 2);
  return readLe16(bytes);
}

uint32_t AbstractFX::readRegister24(uint16_t address) {
  uint8_t bytes[3] = {};
  readRegisters(address, bytes, 3);
  return readLittleEndian<uint32_t>(bytes, 3);
}

uint32_t AbstractFX::readRegister32(uint16_t address) {
  uint8_t bytes[4] = {};
  readRegisters(address, bytes, 4);
  return readLe32(bytes);
}

void AbstractFX::writeRegister8(uint16_t address, uint8_t value) { writeRegisters(address, &value, 1); }

void AbstractFX::writeRegister16(uint16_t address, uint16_t value) {
  uint8_t bytes[2];
  putLittleEndian(bytes, value, 2);
  writeRegisters(address, bytes, 2);
}

void AbstractFX::writeRegister32(uint16_t address, uint32_t value) {
  uint8_t bytes[4];
  putLittleEndian(bytes, value, 4);
  writeRegisters(address, bytes, 4);
}

uint8_t AbstractFX::i2cRead8(uint16_t bus) {
  uint8_t value = 0;
  i2cRead(bus, &value, 1, true);
  return value;
}

uint16_t AbstractFX::i2cRead16BigEndian(uint16_t bus) {
  uint8_t bytes[2] = {};
  i2cRead(bus, bytes, 2, true);
  return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
}

uint16_t AbstractFX::i2cRead16(uint16_t bus) {
  uint8_t bytes[2] = {};
  i2cRead(bus, bytes, 2, true);
  return readLe16(bytes);
}

void AbstractFX::i2cWrite1(uint16_t bus, uint8_t value) { i2cWrite(bus, &value, 1, true); }

void AbstractFX::i2cWrite2(uint16_t bus, uint8_t first, uint8_t second) {
  const uint8_t bytes[2] = {first, second};
  i2cWrite(bus, bytes, 2, true);
}

void AbstractFX::i2cWrite16BigEndian(uint16_t bus, uint16_t value) {
  uint8_t bytes[2];
  putBigEndian(bytes, value, 2);
  i2cWrite(bus, bytes, 2, true);
}

void AbstractFX::i2cWrite16(uint16_t bus, uint16_t value) {
  uint8_t bytes[2];
  putLittleEndian(bytes, value, 2);
  i2cWrite(bus, bytes, 2, true);
}

void AbstractFX::i2cWrite3(uint16_t bus, uint8_t first, uint16_t value) {
  uint8_t bytes[3] = {first};
  putLittleEndian(bytes + 1, value, 2);
  i2cWrite(bus, bytes, 3, true);
}

void AbstractFX::i2cWrite3BigEndian(uint16_t bus, uint8_t first, uint16_t value) {
  uint8_t bytes[3] = {first};
  putBigEndian(bytes + 1, value, 2);
  i2cWrite(bus, bytes, 3, true);
}

void AbstractFX::i2cWrite5(uint16_t bus, uint8_t first, uint32_t value) {
  uint8_t bytes[5] = {first};
  putLittleEndian(bytes + 1, value, 4);
  i2cWrite(bus, bytes, 5, true);
}

void AbstractFX::i2cWrite5BigEndian(uint16_t bus, uint8_t first, uint32_t value) {
  uint8_t bytes[5] = {first};
  putBigEndian(bytes + 1, value, 4);
  i2cWrite(bus, bytes, 5, true);
}

uint8_t AbstractFX::i2cReadRegister8(uint16_t bus, uint8_t reg) {
  uint8_t value = 0;
  i2cWriteRead(bus, &reg, 1, &value, 1);
  return value;
}

uint16_t AbstractFX::i2cReadRegister16BigEndian(uint16_t bus, uint8_t reg) {
  uint8_t bytes[2] = {};
  i2cWriteRead(bus, &reg, 1, bytes, 2);
  return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
}

uint16_t AbstractFX::i2cReadRegister16(uint16_t bus, uint8_t reg) {
  uint8_t bytes[2] = {};
  i2cWriteRead(bus, &reg, 1, bytes, 2);
  return readLe16(bytes);
}

uint32_t AbstractFX::i2cReadRegister32(uint16_t bus, uint8_t reg) {
  uint8_t bytes[4] = {};
  i2cWriteRead(bus, &reg, 1, bytes, 4);
  return readLe32(bytes);
}

}  // namespace korvex::hw
