#include "usb/fx2.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "devicemodel/hardware_exceptions.h"
#include "little_endian.h"
#include "usb/fx2_protocol.h"
#include "usb/usb_vendor.h"

namespace korvex::hw {

namespace {

constexpr uint8_t kEepromBus = 0x51;
constexpr uint32_t kI2cEepromSize = 4096;
constexpr size_t kTransferMax = 64;
constexpr size_t kInfoSize = 11;
constexpr auto kEepromWriteCycle = std::chrono::milliseconds(100);

void checkI2cStatus(uint8_t status) {
  switch (status) {
    case 0: return;
    case 1: throw I2CNoAckError("I2C no ack");
    case 2: throw I2CBitError("I2C bit error");
    default: throw I2CUnknownError("I2C unknown error");
  }
}

// The command head of an I2C transfer: code, bus address, mode and length, big-endian.
std::vector<uint8_t> i2cCommand(uint16_t bus, uint8_t mode, size_t length) {
  return {fx2::kI2c, static_cast<uint8_t>(bus >> 8),    static_cast<uint8_t>(bus),
          mode,      static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
}

std::vector<uint8_t> eepromCommand(uint8_t code, uint32_t address, size_t length) {
  return {code, static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address), static_cast<uint8_t>(length >> 8),
          static_cast<uint8_t>(length)};
}

uint16_t bigEndian16(const uint8_t* at) { return static_cast<uint16_t>(at[0] << 8 | at[1]); }

}  // namespace

FX2::FX2(std::shared_ptr<USBIO> device) : AbstractFX(std::move(device)) {
  eepromPageSize_ = 32;
  reset();
  uint8_t info[kInfoSize] = {};
  if (!getInfo(info)) throw EInitializationErrorFX2GetInfoFailed("FX2 getInfo failed");
  auto word = [&](size_t at) { return readLe16(info + at); };
  firmwareVersion_ = Version(word(9), word(7), word(5), word(3));
}

FX2::~FX2() {
  if (eventPipeEnabled_) disableEventPipe();
}

bool FX2::getInfo(uint8_t* info) {
  std::lock_guard lock(mutex_);
  try {
    const uint8_t command = fx2::kGetInfo;
    exchangeRaw(&command, 1, info, kInfoSize);
    if (info[2] > kInfoSize) {
      std::vector<uint8_t> rest(info[2] - kInfoSize);
      readReplyRaw(rest.data(), rest.size());
    }
    info[2] = kInfoSize;
    for (size_t at = 3; at < kInfoSize; at += 2) {
      const uint16_t value = bigEndian16(info + at);
      info[at] = static_cast<uint8_t>(value);
      info[at + 1] = static_cast<uint8_t>(value >> 8);
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool FX2::isFirmwareVersionAccepted(const Version& required) const {
  return firmwareVersion_.major() == required.major() && firmwareVersion_.minor() == required.minor() &&
         firmwareVersion_.patch() >= required.patch();
}

void FX2::checkFirmwareVersion(const Version& required) const {
  if (!isFirmwareVersionAccepted(required)) throw EInvalidFirmwareVersion(required, firmwareVersion_);
}

void FX2::reset() { device_->fx2Reset(); }

void FX2::renumerate() { device_->fx2Renumerate(); }

void FX2::setEepromPageSize(uint16_t size) {
  if (size >= 1 && size <= 32) eepromPageSize_ = size;
}

bool FX2::isFirmwareLoaded(const USBIO& device) {
  return device.getDescriptor().vendor_id == kMakerUsbVendorId && device.getDescriptor().device_class == 0;
}

void FX2::writeData(const uint8_t* data, size_t length) {
  std::lock_guard lock(mutex_);
  const uint8_t command[5] = {fx2::kWriteData, static_cast<uint8_t>(length >> 24), static_cast<uint8_t>(length >> 16),
                              static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
  uint8_t reply[2] = {0, 1};
  exchangeRaw(command, sizeof command, reply, sizeof reply);
  checkStatus(reply);
  writeDataPipeRaw(data, length);
  readReplyRaw(reply, sizeof reply);
  checkStatus(reply);
}

void FX2::readRegisters(uint16_t address, uint8_t* buffer, size_t length) {
  if (length >= 256) throw std::logic_error("buffer size too big");
  const uint8_t command[4] = {fx2::kReadRegisters, static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address),
                              static_cast<uint8_t>(length)};
  std::vector<uint8_t> reply(length + 2, 0);
  reply[1] = 1;
  std::lock_guard lock(mutex_);
  exchangeRaw(command, sizeof command, reply.data(), reply.size());
  checkStatus(reply.data());
  std::copy(reply.begin() + 2, reply.end(), buffer);
}

void FX2::writeRegisters(uint16_t address, const uint8_t* data, size_t length) {
  if (length >= 256) throw std::logic_error("data size too big");
  std::vector<uint8_t> command = {fx2::kWriteRegisters, static_cast<uint8_t>(address >> 8),
                                  static_cast<uint8_t>(address), static_cast<uint8_t>(length)};
  command.insert(command.end(), data, data + length);
  uint8_t reply[2] = {0, 1};
  std::lock_guard lock(mutex_);
  exchangeRaw(command.data(), command.size(), reply, sizeof reply);
  checkStatus(reply);
}

void FX2::i2cRead(uint16_t busAddress, uint8_t* buffer, size_t length, bool stop) {
  if (length > 65535 || length + 3 > kTransferMax) throw I2CUnknownError("I2C unknown error");
  const std::vector<uint8_t> command =
      i2cCommand(busAddress, stop ? fx2::kI2cRead : fx2::kI2cRead | fx2::kI2cNoStop, length);
  std::vector<uint8_t> reply(length + 3, 0);
  reply[1] = 1;
  {
    std::lock_guard lock(mutex_);
    exchangeRaw(command.data(), command.size(), reply.data(), reply.size());
  }
  checkStatus(reply.data());
  checkI2cStatus(reply[2]);
  std::copy(reply.begin() + 3, reply.end(), buffer);
}

void FX2::i2cWrite(uint16_t busAddress, const uint8_t* data, size_t length, bool stop) {
  if (length > 65535 || length + 6 > kTransferMax) throw I2CUnknownError("I2C unknown error");
  std::vector<uint8_t> command = i2cCommand(busAddress, stop ? 0 : fx2::kI2cNoStop, length);
  command.insert(command.end(), data, data + length);
  uint8_t reply[3] = {0, 1, 0};
  {
    std::lock_guard lock(mutex_);
    exchangeRaw(command.data(), command.size(), reply, sizeof reply);
  }
  checkStatus(reply);
  checkI2cStatus(reply[2]);
}

bool FX2::readEeprom(uint32_t address, uint8_t* buffer, size_t length) {
  if (length > 65535) return false;
  if (eventPipeEnabled_) return readEepromOverI2c(address, buffer, length);
  const std::vector<uint8_t> command = eepromCommand(fx2::kReadEeprom, address, length);
  std::lock_guard lock(mutex_);
  try {
    writeCommandRaw(command.data(), command.size());
    readEepromPipeRaw(buffer, length);
    uint8_t reply[2] = {0, 1};
    readReplyRaw(reply, sizeof reply);
    return reply[1] == 0;
  } catch (const std::exception&) {
    return false;
  }
}

// Endpoint 0x88 belongs to the event pipe now: set the EEPROM's address
// pointer, then read on from it, one page at a time.
bool FX2::readEepromOverI2c(uint32_t address, uint8_t* buffer, size_t length) {
  if (address + length > kI2cEepromSize) return false;
  try {
    while (length > 0) {
      const size_t chunk = std::min<size_t>(eepromPageSize_ - address % eepromPageSize_, length);
      {
        std::lock_guard lock(mutex_);
        std::vector<uint8_t> command = i2cCommand(kEepromBus, fx2::kI2cNoStop, 2);
        command.push_back(static_cast<uint8_t>(address >> 8));
        command.push_back(static_cast<uint8_t>(address));
        uint8_t reply[3] = {0, 1, 0};
        exchangeRaw(command.data(), command.size(), reply, sizeof reply);
        checkStatus(reply);
        checkI2cStatus(reply[2]);
      }
      i2cRead(kEepromBus, buffer, chunk, true);
      address += static_cast<uint32_t>(chunk);
      buffer += chunk;
      length -= chunk;
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool FX2::writeEeprom(uint32_t address, const uint8_t* data, size_t length) {
  if (length > 65535) return false;
  constexpr size_t kPiece = 32;
  if (eepromPageSize_ != kPiece && length > kPiece) {
    for (size_t done = 0; done < length; done += kPiece)
      if (!writeEeprom(address + static_cast<uint32_t>(done), data + done, std::min(kPiece, length - done)))
        return false;
    return true;
  }
  const std::vector<uint8_t> command = eepromCommand(fx2::kWriteEeprom, address, length);
  uint8_t reply[2] = {0, 1};
  {
    std::lock_guard lock(mutex_);
    try {
      exchangeRaw(command.data(), command.size(), reply, sizeof reply);
      if (reply[1] == 0) {
        writeDataPipeRaw(data, length);
        readReplyRaw(reply, sizeof reply);
        checkStatus(reply);
        return true;
      }
    } catch (const std::exception&) {
      return false;
    }
  }
  // Status 2: this firmware cannot write the EEPROM itself.
  return reply[1] == 2 && writeEepromOverI2c(address, data, length);
}

bool FX2::writeEepromOverI2c(uint32_t address, const uint8_t* data, size_t length) {
  if (address + length > kI2cEepromSize) return false;
  try {
    while (length > 0) {
      const size_t chunk = std::min<size_t>(eepromPageSize_ - address % eepromPageSize_, length);
      std::vector<uint8_t> bytes = {static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address)};
      bytes.insert(bytes.end(), data, data + chunk);
      i2cWrite(kEepromBus, bytes.data(), bytes.size(), true);
      address += static_cast<uint32_t>(chunk);
      data += chunk;
      length -= chunk;
      if (length > 0) std::this_thread::sleep_for(kEepromWriteCycle);
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool FX2::disableEventPipe() {
  if (!eventPipeEnabled_) return false;
  try {
    {
      std::lock_guard lock(mutex_);
      const uint8_t command = fx2::kDisableEventPipe;
      uint8_t reply[2] = {0, 1};
      exchangeRaw(&command, 1, reply, sizeof reply);
      checkStatus(reply);
    }
    device_->disableDeviceEvents();
  } catch (const std::exception&) {
    return false;
  }
  eventPipeEnabled_ = false;
  return true;
}

bool FX2::writeBootHeader(uint16_t vendorId, uint16_t productId) {
  const uint8_t header[8] = {0xC0,
                             static_cast<uint8_t>(vendorId),
                             static_cast<uint8_t>(vendorId >> 8),
                             static_cast<uint8_t>(productId),
                             static_cast<uint8_t>(productId >> 8),
                             0x00,
                             0x00,
                             0x01};
  return writeEeprom(0, header, sizeof header);
}

bool FX2::eraseBootHeader() {
  const uint8_t erased[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  return writeEeprom(0, erased, sizeof erased);
}

}  // namespace korvex::hw
