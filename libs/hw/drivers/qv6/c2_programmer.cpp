#include "drivers/qv6/c2_programmer.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "hardware/hardware_sleep.h"
#include "usb/abstract_fx.h"
#include "usb/fx3.h"

namespace korvex::hw {

namespace {

constexpr uint16_t kRegisterTarget = 3;
constexpr uint16_t kRegisterReplyStatus = 20;
constexpr uint16_t kRegisterReply = 21;
constexpr uint8_t kReplyMissing = 0x01;
constexpr int kPollsPerByte = 100;
constexpr int32_t kReplyWait = 100;
constexpr uint8_t kStatusInBusy = 0x02;
constexpr uint8_t kStatusOutReady = 0x01;
constexpr uint8_t kEraseCommand = 0x03;
constexpr uint8_t kWriteCommand = 0x07;
constexpr uint32_t kShortWait = 10000;
constexpr uint32_t kEraseWait = 20000000;
constexpr auto kStep = std::chrono::milliseconds(1);
constexpr auto kSettle = std::chrono::milliseconds(20);

uint32_t triesFor(uint32_t timeoutMicroseconds) {
  return timeoutMicroseconds < 1000 ? 1 : std::min<uint32_t>(timeoutMicroseconds / 1000, 1000000);
}

}  // namespace

C2Script& C2Script::reset() {
  bytes_.push_back(4);
  return *this;
}

C2Script& C2Script::writeAddress(uint8_t address) {
  bytes_.insert(bytes_.end(), {3, address});
  return *this;
}

C2Script& C2Script::readAddress() {
  bytes_.push_back(2);
  return *this;
}

C2Script& C2Script::writeData(uint8_t value) { return writeData(&value, 1); }

C2Script& C2Script::writeData(const uint8_t* values, uint8_t count) {
  bytes_.insert(bytes_.end(), {1, static_cast<uint8_t>(count - 1)});
  bytes_.insert(bytes_.end(), values, values + count);
  return *this;
}

C2Script& C2Script::readData(uint8_t count) {
  bytes_.insert(bytes_.end(), {0, static_cast<uint8_t>(count - 1)});
  return *this;
}

C2Bus::C2Bus(std::shared_ptr<AbstractFX> controller) : controller_(std::move(controller)) {}

bool C2Bus::selectTarget(uint8_t target) {
  if (target < 1 || target > kTargetCount) return false;
  try {
    controller_->writeRegister8(kRegisterTarget, static_cast<uint8_t>(1 << (target - 1)));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool C2Bus::deselect() {
  try {
    controller_->writeRegister8(kRegisterTarget, 0);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool C2Bus::send(const C2Script& script) {
  const std::vector<uint8_t>& operations = script.bytes();
  if (operations.size() > kScriptMax) return false;
  const auto n = static_cast<uint8_t>(operations.size());
  std::vector<uint8_t> block = {0x66, 0x04, n, 0x14, 0x40, 0x00, 0x00, 0x00};
  block.insert(block.end(), operations.begin(), operations.end());
  block.resize(roundUpTransferSize(block.size()), 0);
  return controller_->sendCommand(block.data(), block.size());
}

bool C2Bus::receive(uint8_t* buffer, size_t count, int32_t waitMicroseconds) {
  try {
    for (size_t i = 0; i < count; ++i) {
      bool received = false;
      for (int poll = 1; poll <= kPollsPerByte && !received; ++poll) {
        if (waitMicroseconds > 0) hardwareShortSleep(std::chrono::microseconds(waitMicroseconds));
        if ((controller_->readRegister8(kRegisterReplyStatus) & kReplyMissing) != 0) continue;
        // A byte that shows only at the last poll is not taken.
        if (poll == kPollsPerByte) return false;
        buffer[i] = controller_->readRegister8(kRegisterReply);
        received = true;
      }
      if (!received) return false;
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

uint8_t C2Programmer::exchange(const C2Script& script) {
  bus_.send(script);
  uint8_t reply = 0;
  bus_.receive(&reply, 1, kReplyWait);
  return reply;
}

uint8_t C2Programmer::readStatus() { return exchange(C2Script().readAddress()); }

uint8_t C2Programmer::readDataByte() { return exchange(C2Script().readData(1)); }

void C2Programmer::writeDataByte(uint8_t value) { bus_.send(C2Script().writeData(value)); }

uint8_t C2Programmer::readDeviceId() { return exchange(C2Script().reset().writeAddress(0).readData(1)); }

uint8_t C2Programmer::readRegister(uint8_t address) { return exchange(C2Script().writeAddress(address).readData(1)); }

void C2Programmer::writeRegister(uint8_t address, uint8_t value) {
  bus_.send(C2Script().writeAddress(address).writeData(value));
}

void C2Programmer::waitForStatus(uint8_t mask, bool set, uint32_t tries) {
  if (((readStatus() & mask) != 0) == set) return;
  for (uint32_t i = 0; i < tries; ++i) {
    hardwareSleep(kStep);
    if (((readStatus() & mask) != 0) == set) return;
  }
}

void C2Programmer::waitWhileBusy(uint32_t timeoutMicroseconds) {
  waitForStatus(kStatusInBusy, false, triesFor(timeoutMicroseconds));
}

void C2Programmer::waitUntilReady(uint32_t timeoutMicroseconds) {
  waitForStatus(kStatusOutReady, true, triesFor(timeoutMicroseconds));
}

void C2Programmer::waitWhileBusyShort() { waitForStatus(kStatusInBusy, false, 10); }

void C2Programmer::identify() {
  deviceId_ = readDeviceId();
  deviceId_ = readRegister(0);
  if (deviceId_ == 0x30 || deviceId_ == 0x32 || deviceId_ == 0x34) {
    dataRegister_ = kDataRegister;
    pageSize_ = 512;
  }
  revision_ = readRegister(1);
}

void C2Programmer::initProgramming() {
  bus_.send(C2Script().reset().writeAddress(2).writeData(0x02).writeData(0x04).writeData(0x01));
  hardwareSleep(kSettle);
  if (deviceId_ != 0x30) return;
  writeRegister(0xFF, 0x80);
  hardwareSleep(kSettle);
  writeRegister(0xEF, 0x02);
  writeRegister(0xA9, 0x00);
}

void C2Programmer::eraseDevice() {
  bus_.send(C2Script().writeAddress(kDataRegister));
  writeDataByte(kEraseCommand);
  waitWhileBusyShort();
  waitUntilReady(kShortWait);
  readDataByte();
  writeDataByte(0xDE);
  waitWhileBusyShort();
  writeDataByte(0xAD);
  waitWhileBusyShort();
  writeDataByte(0xA5);
  waitWhileBusy(kEraseWait);
  waitUntilReady(kEraseWait);
  readDataByte();
}

void C2Programmer::writeBlock(uint16_t address, const uint8_t* bytes, size_t count) {
  bus_.send(C2Script().writeAddress(kDataRegister));
  writeDataByte(kWriteCommand);
  waitWhileBusyShort();
  waitUntilReady(kShortWait);
  readDataByte();
  for (const uint8_t header :
       {static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address), static_cast<uint8_t>(count)}) {
    writeDataByte(header);
    waitWhileBusyShort();
  }
  for (size_t i = 0; i < count; ++i) {
    writeDataByte(bytes[i]);
    waitWhileBusyShort();
  }
  waitUntilReady(kShortWait);
  readDataByte();
}

bool C2Programmer::program(const IntelHexRecords& records, uint16_t flashAddress, uint8_t value, uint8_t target) {
  // Without the target every later step would talk to whichever was selected before.
  if (!bus_.selectTarget(target)) return false;
  identify();
  initProgramming();
  eraseDevice();
  for (const IntelHexRecord& record : records) {
    const size_t n = record.data.size() % 256;
    if (record.type == 0 && n >= 1) writeBlock(record.address, record.data.data(), n);
  }
  writeBlock(flashAddress, &value, 1);
  bus_.send(C2Script().reset());
  return bus_.deselect();
}

}  // namespace korvex::hw
