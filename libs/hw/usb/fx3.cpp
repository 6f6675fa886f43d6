#include "usb/fx3.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "devicemodel/hardware_exceptions.h"
#include "little_endian.h"
#include "usb/usb_vendor.h"

namespace korvex::hw {

namespace {

constexpr uint8_t kRegisterPipe = 0x01;
constexpr uint8_t kRegisterReplyPipe = 0x81;
constexpr uint8_t kEventPipe = 0x82;

constexpr uint8_t kReadVersion = 0xB0;
constexpr uint8_t kRequestB1 = 0xB1;
constexpr uint8_t kRequestB2 = 0xB2;
constexpr uint8_t kDownloadFlags = 0xB3;
constexpr uint8_t kDownloadSize = 0xB4;
constexpr uint8_t kDownloadEnd = 0xB5;
constexpr uint8_t kEeprom = 0xB6;
constexpr uint8_t kI2c = 0xB7;
constexpr uint8_t kRequestB8 = 0xB8;
constexpr uint8_t kRequestB9 = 0xB9;
constexpr uint8_t kClosed = 0xBA;
constexpr uint8_t kSetI2cClock = 0xBB;
constexpr uint8_t kGetI2cClock = 0xBC;
constexpr uint8_t kRequestBD = 0xBD;
constexpr uint8_t kI2cStatus = 0xBE;

constexpr uint16_t kFX3EepromBus = 0x50;
constexpr size_t kEepromPiece = 2048;
constexpr int kWriteAttempts = 4;
constexpr int kPolls = 300;
constexpr uint8_t kReadyForData = 0x02;
constexpr uint8_t kDataReceived = 0x04;
constexpr uint8_t kDownloadDone = 0x20;
constexpr uint32_t kStartupI2cClock = 1000000;
constexpr uint32_t kEepromI2cClock = 400000;
constexpr size_t kFirstBlockSize = 128;
constexpr size_t kSecondBlockSize = 32;

void writeLe(uint8_t* at, uint32_t value, size_t bytes) {
  for (size_t i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Block flags: bit 0 when more than one register is moved.
std::vector<uint8_t> registerBlock(uint8_t code, uint16_t address, size_t length, size_t size) {
  std::vector<uint8_t> block(size, 0);
  block[0] = code;
  block[1] = static_cast<uint8_t>(address);
  block[2] = static_cast<uint8_t>(length);
  block[3] = length > 1 ? 1 : 0;
  return block;
}

void checkRegisterAccess(uint16_t address, size_t length, const char* sizeMessage) {
  if (address >= 256) throw std::logic_error("Address out of range");
  if (length >= 256) throw std::logic_error(sizeMessage);
}

// The data block ends the EEPROM, starting on a 128-byte boundary (0 for an empty block).
uint16_t layoutDataOffset(uint16_t dataSize) {
  return static_cast<uint16_t>((FX3::kEepromSize - dataSize) / 128 * 128);
}

}  // namespace

EepromLayoutHeader EepromLayoutHeader::read(const uint8_t* b) {
  EepromLayoutHeader h;
  h.headerSize = readLe16(b);
  h.reserved = readLe16(b + 2);
  h.eepromSize = readLe32(b + 4);
  h.dataOffset = readLe16(b + 8);
  h.dataSize = readLe16(b + 10);
  std::memcpy(h.signature.data(), b + 12, h.signature.size());
  h.secondOffset = readLe16(b + 76);
  h.secondSize = readLe16(b + 78);
  return h;
}

void EepromLayoutHeader::write(uint8_t* b) const {
  writeLe(b, headerSize, 2);
  writeLe(b + 2, reserved, 2);
  writeLe(b + 4, eepromSize, 4);
  writeLe(b + 8, dataOffset, 2);
  writeLe(b + 10, dataSize, 2);
  std::memcpy(b + 12, signature.data(), signature.size());
  writeLe(b + 76, secondOffset, 2);
  writeLe(b + 78, secondSize, 2);
}

size_t roundUpTransferSize(size_t length) { return std::max<size_t>(32, (length + 3) / 4 * 4); }

FX3::FX3(std::shared_ptr<USBIO> device) : AbstractFX(std::move(device)), eeprom_(kEepromSize, 0xFF) {
  setClosed(false);
  try {
    device_->enableDeviceEvents(kEventPipe);
  } catch (const std::exception&) {
    throw EInitializationErrorEventPipeEnableFailed("Event pipe enable failed");
  }
  try {
    firmwareVersion_ = readVersion();
    setI2cClock(kStartupI2cClock);
    if (!readEeprom(0, eeprom_.data(), EepromLayoutHeader::kAddress + EepromLayoutHeader::kSize))
      throw EInvalidEeprom("Failed to read EEPROM!");
    const EepromLayoutHeader header = getLayoutHeader();
    if (header.isEmpty()) throw EInvalidEeprom("Invalid EEPROM header!");
    if (header.secondSize != EepromLayoutHeader::kNoBlock &&
        !readEeprom(header.secondOffset, eeprom_.data() + header.secondOffset, header.secondSize))
      throw EInvalidEeprom("Failed to read EEPROM!");
    // An empty data block is a read that cannot succeed: the EEPROM holds no instrument data.
    if (!readEeprom(header.dataOffset, eeprom_.data() + header.dataOffset, header.dataSize))
      throw EInvalidEeprom("Failed to read EEPROM!");
  } catch (...) {
    try {
      setClosed(true);
      device_->disableDeviceEvents();
    } catch (const std::exception&) {
      // The construction's own failure is the one to report.
    }
    throw;
  }
}

FX3::~FX3() {
  try {
    setClosed(true);
  } catch (const std::exception&) {
  }
  try {
    device_->disableDeviceEvents();
  } catch (const std::exception&) {
  }
}

bool FX3::isFirmwareLoaded(const USBIO& device) {
  return device.getDescriptor().vendor_id == kMakerUsbVendorId && device.getDescriptor().bcd_device == 0;
}

Version FX3::readVersion() {
  uint8_t words[8] = {};
  std::lock_guard lock(mutex_);
  device_->controlReadVendor(kReadVersion, 0, 0, words, sizeof words);
  auto word = [&](size_t i) { return readLe16(words + 2 * i); };
  return Version(word(3), word(2), word(1), word(0));
}

double FX3::getI2cClock() {
  uint8_t bytes[4] = {};
  device_->controlReadVendor(kGetI2cClock, 0, 0, bytes, sizeof bytes);
  return readLe32(bytes);
}

void FX3::setI2cClock(double hertz) {
  uint8_t bytes[4];
  writeLe(bytes, static_cast<uint32_t>(std::llround(hertz)), 4);
  device_->controlWriteVendor(kSetI2cClock, 0, 0, bytes, sizeof bytes);
}

void FX3::setClosed(bool closed) {
  std::lock_guard lock(mutex_);
  device_->controlWriteVendor(kClosed, closed ? 1 : 0, 0, nullptr, 0);
}

void FX3::plainRequest(uint8_t request) {
  std::lock_guard lock(mutex_);
  device_->controlWriteVendor(request, 0, 0, nullptr, 0);
}

void FX3::requestB1() { plainRequest(kRequestB1); }
void FX3::requestB2() { plainRequest(kRequestB2); }
void FX3::requestB8() { plainRequest(kRequestB8); }
void FX3::requestB9() { plainRequest(kRequestB9); }
void FX3::requestBD() { plainRequest(kRequestBD); }

void FX3::waitForDownloadFlag(uint8_t bit) {
  for (int poll = 0; poll < kPolls; ++poll) {
    uint8_t flags = 0;
    device_->controlReadVendor(kDownloadFlags, 0, 0, &flags, 1);
    if ((flags & bit) != 0) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  throw std::runtime_error("Timeout");
}

void FX3::writeData(const uint8_t* data, size_t length) {
  std::lock_guard lock(mutex_);
  uint8_t count[4];
  writeLe(count, static_cast<uint32_t>(length), 4);
  device_->controlWriteVendor(kDownloadSize, 0, 0, count, sizeof count);
  waitForDownloadFlag(kReadyForData);
  device_->bulkWrite(kRegisterPipe, data, length);
  waitForDownloadFlag(kDataReceived);
  device_->controlWriteVendor(kDownloadEnd, 0, 0, nullptr, 0);
  waitForDownloadFlag(kDownloadDone);
}

void FX3::readRegisters(uint16_t address, uint8_t* buffer, size_t length) {
  checkRegisterAccess(address, length, "Size too big");
  const std::vector<uint8_t> block = registerBlock(0x72, address, length, 32);
  std::vector<uint8_t> reply((length + 3) / 4 * 4);
  std::lock_guard lock(mutex_);
  device_->bulkWrite(kRegisterPipe, block.data(), block.size());
  if (reply.empty()) return;
  device_->bulkRead(kRegisterReplyPipe, reply.data(), reply.size());
  std::copy_n(reply.begin(), length, buffer);
}

void FX3::writeRegisters(uint16_t address, const uint8_t* data, size_t length) {
  checkRegisterAccess(address, length, "data size too big");
  std::vector<uint8_t> block = registerBlock(0x77, address, length, roundUpTransferSize(length + 4));
  std::copy_n(data, length, block.begin() + 4);
  std::lock_guard lock(mutex_);
  device_->bulkWrite(kRegisterPipe, block.data(), block.size());
}

bool FX3::readEeprom(uint32_t address, uint8_t* buffer, size_t length) {
  if (buffer == nullptr || length == 0 || address + length > kEepromSize) return false;
  std::lock_guard lock(mutex_);
  try {
    for (size_t done = 0; done < length; done += kEepromPiece) {
      const size_t piece = std::min(kEepromPiece, length - done);
      device_->controlReadVendor(kEeprom, kFX3EepromBus, static_cast<uint16_t>(address + done), buffer + done,
                                 static_cast<uint32_t>(piece));
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool FX3::writeEeprom(uint32_t address, const uint8_t* data, size_t length) {
  if (data == nullptr || length == 0 || address + length > kEepromSize) return false;
  std::lock_guard lock(mutex_);
  try {
    const double savedClock = getI2cClock();
    setI2cClock(kEepromI2cClock);
    std::vector<uint8_t> check(kEepromPiece);
    for (size_t done = 0; done < length; done += kEepromPiece) {
      const size_t piece = std::min(kEepromPiece, length - done);
      const auto at = static_cast<uint16_t>(address + done);
      bool verified = false;
      for (int attempt = 0; attempt < kWriteAttempts && !verified; ++attempt) {
        device_->controlWriteVendor(kEeprom, kFX3EepromBus, at, data + done, static_cast<uint32_t>(piece));
        device_->controlReadVendor(kEeprom, kFX3EepromBus, at, check.data(), static_cast<uint32_t>(piece));
        verified = std::equal(check.begin(), check.begin() + piece, data + done);
      }
      if (!verified) return false;
      std::copy_n(data + done, piece, eeprom_.begin() + at);
    }
    setI2cClock(savedClock);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void FX3::i2cRead(uint16_t busAddress, uint8_t* buffer, size_t length, bool stop) {
  if (!stop) throw std::logic_error("Not supported");
  try {
    device_->controlReadVendor(kI2c, 0, busAddress & 0x7F, buffer, static_cast<uint32_t>(length));
  } catch (const std::exception&) {
    throw I2CUnknownError("I2C unknown error");
  }
}

void FX3::i2cWrite(uint16_t busAddress, const uint8_t* data, size_t length, bool stop) {
  if (!stop) throw std::logic_error("Not supported");
  uint8_t status[4] = {};
  try {
    device_->controlWriteVendor(kI2c, 0, busAddress & 0x7F, data, static_cast<uint32_t>(length));
    device_->controlReadVendor(kI2cStatus, 0, 0, status, sizeof status);
  } catch (const std::exception&) {
    throw I2CUnknownError("I2C unknown error");
  }
  if (readLe32(status) != 0) throw I2CUnknownError("I2C unknown error");
}

void FX3::i2cWriteRead(uint16_t busAddress, const uint8_t* data, size_t length, uint8_t* buffer, size_t bufferLength) {
  i2cWrite(busAddress, data, length, true);
  i2cRead(busAddress, buffer, bufferLength, true);
}

bool FX3::isSameContent(const uint8_t* image, size_t size) const {
  if (image == nullptr || size != kEepromSize) return false;
  const EepromLayoutHeader theirs = EepromLayoutHeader::read(image + EepromLayoutHeader::kAddress);
  return theirs.signature == getLayoutHeader().signature;
}

bool FX3::relayout(uint16_t dataSize) {
  const EepromLayoutHeader current = getLayoutHeader();
  EepromLayoutHeader next;
  next.headerSize = EepromLayoutHeader::kSize;
  next.eepromSize = kEepromSize;
  next.dataOffset = layoutDataOffset(dataSize);
  next.dataSize = dataSize;
  next.signature = current.signature;
  next.secondOffset = static_cast<uint16_t>(next.dataOffset - 128);
  next.secondSize = kSecondBlockSize;
  uint8_t nextBytes[EepromLayoutHeader::kSize];
  next.write(nextBytes);
  if (std::equal(nextBytes, nextBytes + sizeof nextBytes, eeprom_.begin() + EepromLayoutHeader::kAddress)) return true;

  std::vector<uint8_t> image(kEepromSize, 0xFF);
  std::copy_n(eeprom_.begin(), kFirstBlockSize, image.begin());
  std::copy_n(nextBytes, sizeof nextBytes, image.begin() + EepromLayoutHeader::kAddress);
  if (current.secondSize != EepromLayoutHeader::kNoBlock) {
    const size_t moved =
        std::min<size_t>(kSecondBlockSize, kEepromSize - std::max(current.secondOffset, next.secondOffset));
    std::copy_n(eeprom_.begin() + current.secondOffset, moved, image.begin() + next.secondOffset);
  }
  if (!writeEeprom(0, image.data(), image.size())) return false;
  eeprom_ = std::move(image);
  return true;
}

bool FX3::readsBack(uint32_t address, const uint8_t* expected, size_t length) {
  std::vector<uint8_t> device(length);
  return length == 0 ||
         (readEeprom(address, device.data(), length) && std::equal(device.begin(), device.end(), expected));
}

bool FX3::writeImage(const uint8_t* image, size_t size) {
  if (image == nullptr || size != kEepromSize) return false;
  const EepromLayoutHeader theirs = EepromLayoutHeader::read(image + EepromLayoutHeader::kAddress);
  // The image's header is written as it stands: its data block must sit where
  // the layout puts it, or that header would point at erased bytes.
  if (theirs.headerSize != EepromLayoutHeader::kSize || theirs.dataOffset != layoutDataOffset(theirs.dataSize))
    return false;
  if (!relayout(theirs.dataSize)) return false;
  const uint8_t* data = image + theirs.dataOffset;
  const uint8_t* header = image + EepromLayoutHeader::kAddress;
  if (theirs.dataSize > 0 && !writeEeprom(theirs.dataOffset, data, theirs.dataSize)) return false;
  if (!writeEeprom(EepromLayoutHeader::kAddress, header, theirs.headerSize)) return false;
  // The pieces were verified as they went; this reads back what a reader of
  // the instrument will see of the header and the data block together.
  return readsBack(EepromLayoutHeader::kAddress, header, theirs.headerSize) &&
         readsBack(theirs.dataOffset, data, theirs.dataSize);
}

bool FX3::writeBootHeader(uint16_t vendorId, uint16_t productId) {
  const uint8_t header[8] = {'C',
                             'Y',
                             0x0C,
                             0xB2,
                             static_cast<uint8_t>(productId),
                             static_cast<uint8_t>(productId >> 8),
                             static_cast<uint8_t>(vendorId),
                             static_cast<uint8_t>(vendorId >> 8)};
  return writeEeprom(0, header, sizeof header);
}

bool FX3::eraseBootHeader() {
  const uint8_t erased[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  return writeEeprom(0, erased, sizeof erased);
}

bool fx3LoadCompressedFirmware(USBIO& device, const ImageDescriptor& image) {
  try {
    const std::vector<uint8_t> unpacked = unpackImage(image);
    return device.fx3LoadFirmware(unpacked.data(), unpacked.size());
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace korvex::hw
