/*
 * Drives one trigger module for a combination: each public operation takes lock_ and then does its
 * register transfers through the private helpers, which expect the lock to be held. Settings go
 * through a cache keyed by address and register, so repeating a value costs no transfer, while
 * commands and status registers go to the module each time. A failed MCU transfer empties the
 * whole cache, since the module's state is then unknown, and the exception goes on to the caller.
 * FPGA reads bypass the cache. The module type is remembered separately once it has been read.
 */
#include "combined/wireless_trigger_module.h"

#include <stdexcept>

#include "combined/wireless_module_bus.h"
#include "hardware/hardware_root.h"
#include "little_endian.h"

namespace korvex::hw {
namespace {

using wireless::kMcuMain;
using wireless::kMcuRadio;

// Only plain settings are listed. A command register such as start (4) or latch (11) gets the same
// 1 every time, and caching it would swallow every send after the first.
bool isCacheable(uint8_t reg) {
  switch (reg) {
    case 1:
    case 2:
    case 3:
    case 9:
    case 12:
    case 13:
    case 15: return true;
    default: return false;
  }
}

constexpr uint8_t kRegFrequency = 1;
constexpr uint8_t kRegAddress = 2;
constexpr uint8_t kRegPhy = 3;
constexpr uint8_t kRegStart = 4;
constexpr uint8_t kRegMaster = 5;
constexpr uint8_t kRegSignalStrength = 6;
constexpr uint8_t kRegLinkRole = 9;
constexpr uint8_t kRegLinkSync = 10;
constexpr uint8_t kRegLatch = 11;
constexpr uint8_t kReg12 = 12;
constexpr uint8_t kRegNotMaster = 13;
constexpr uint8_t kRegApplyRole = 14;
constexpr uint8_t kRegNetworkId = 15;

constexpr uint8_t kFpgaClockCount = 0;
constexpr uint8_t kFpgaLinkStatus = 4;
constexpr uint8_t kFpgaTransit = 5;
constexpr uint8_t kFpgaTiming = 10;
constexpr uint8_t kFpgaTypeCode = 15;

constexpr uint8_t kLinkEstablished = 1;
constexpr uint8_t kCountLatched = 2;
constexpr uint8_t kTimingValid = 2;
constexpr uint32_t kPhyOf433Module = 8;

}  // namespace

WirelessTriggerModule::WirelessTriggerModule(std::shared_ptr<AbstractHardware> hardware)
    : hardware_(std::move(hardware)) {}

uint32_t WirelessTriggerModule::readCached(uint8_t address, uint8_t reg) {
  const auto key = std::make_pair(address, reg);
  const bool cacheable = isCacheable(reg);
  if (cacheable) {
    if (const auto found = registerCache_.find(key); found != registerCache_.end()) return found->second;
  }
  try {
    const uint32_t value = wireless::readMcu(*hardware_, address, reg);
    // Stored only after the transfer succeeded, so the cache never holds a value the module did
    // not deliver.
    if (cacheable) registerCache_[key] = value;
    return value;
  } catch (...) {
    registerCache_.clear();
    throw;
  }
}

void WirelessTriggerModule::writeCached(uint8_t address, uint8_t reg, uint32_t value) {
  const auto key = std::make_pair(address, reg);
  const bool cacheable = isCacheable(reg);
  if (cacheable) {
    // Skips the transfer only if the module is known to hold this very value; an unknown register
    // is written.
    if (const auto found = registerCache_.find(key); found != registerCache_.end() && found->second == value) return;
  }
  try {
    wireless::writeMcu(*hardware_, address, reg, value);
    if (cacheable) registerCache_[key] = value;
  } catch (...) {
    registerCache_.clear();
    throw;
  }
}

// The radio MCU may fail after the main MCU has accepted the value. The cache is then empty, so a
// repeated call writes both again.
void WirelessTriggerModule::writeBoth(uint8_t reg, uint32_t value) {
  writeCached(kMcuMain, reg, value);
  writeCached(kMcuRadio, reg, value);
}

uint32_t WirelessTriggerModule::readRegister(uint8_t address, uint8_t reg) {
  std::lock_guard lock(lock_);
  return readCached(address, reg);
}

void WirelessTriggerModule::writeRegister(uint8_t address, uint8_t reg, uint32_t value) {
  std::lock_guard lock(lock_);
  writeCached(address, reg, value);
}

uint8_t WirelessTriggerModule::readLinkStatus() {
  uint8_t status = 0;
  wireless::readFpga(*hardware_, kFpgaLinkStatus, &status, 1);
  return status;
}

bool WirelessTriggerModule::isLinkEstablished() {
  std::lock_guard lock(lock_);
  // The status is compared as a whole value, not as bits: once it reads 2 for a latched count,
  // this answers false.
  return readLinkStatus() == kLinkEstablished;
}

bool WirelessTriggerModule::isClockCountLatched() {
  std::lock_guard lock(lock_);
  return readLinkStatus() == kCountLatched;
}

uint32_t WirelessTriggerModule::readClockCount() {
  std::lock_guard lock(lock_);
  uint8_t bytes[4] = {};
  wireless::readFpga(*hardware_, kFpgaClockCount, bytes, 4);
  return readLe32(bytes);
}

std::pair<uint32_t, uint8_t> WirelessTriggerModule::readTiming(uint8_t reg) {
  uint8_t bytes[5] = {};
  wireless::readFpga(*hardware_, reg, bytes, 5);
  return {readLe32(bytes), bytes[4]};
}

bool WirelessTriggerModule::isTriggerTimingValid() {
  std::lock_guard lock(lock_);
  const uint32_t limit = wireless::triggerTimingLimitMicroseconds(readCached(kMcuMain, kRegPhy));
  const auto [ticks, status] = readTiming(kFpgaTiming);
  if (status != kTimingValid) return false;
  // The FPGA counts 100.5 ticks per microsecond. PHY 0 allows 1500 microseconds, so up to 150750
  // ticks pass; a PHY above 8 has limit 0, and only 0 ticks pass.
  return static_cast<double>(limit) * 100.5 >= static_cast<double>(ticks);
}

double WirelessTriggerModule::getTriggerDelay() {
  std::lock_guard lock(lock_);
  // Must come before the PHY is read: the first type query of a 433 MHz module also sets its PHY
  // to 8, and the fixed delay depends on that.
  const uint32_t type = moduleTypeLocked();
  const uint32_t fixed = wireless::fixedTriggerDelayNanoseconds(readCached(kMcuMain, kRegPhy), type);
  const auto [ticks, status] = readTiming(kFpgaTransit);
  if (status != kTimingValid) return 0.0;
  // Measured transit plus the fixed share of the PHY: 1005 ticks are 10 microseconds, and with PHY
  // 1 on type 1 (440690 ns) the sum is 0.00045069 s.
  return ticks / wireless::kFpgaTicksPerSecond + fixed / 1000000000.0;
}

// Reads the type on first use only. The public getters cannot be called from here or from other
// locked code, as lock_ is not recursive.
uint32_t WirelessTriggerModule::moduleTypeLocked() { return moduleType_ ? *moduleType_ : readModuleTypeLocked(); }

uint32_t WirelessTriggerModule::readModuleTypeLocked() {
  uint8_t code = 0;
  wireless::readFpga(*hardware_, kFpgaTypeCode, &code, 1);
  const uint32_t type = wireless::moduleTypeOfCode(code);
  moduleType_ = type;
  // The 433 MHz module works only at its own PHY.
  if (type == 0) writeBoth(kRegPhy, kPhyOf433Module);
  return type;
}

uint32_t WirelessTriggerModule::getModuleType() {
  std::lock_guard lock(lock_);
  return moduleTypeLocked();
}

// Asks the FPGA again even if the type is known, and replaces the remembered one.
uint32_t WirelessTriggerModule::readModuleType() {
  std::lock_guard lock(lock_);
  return readModuleTypeLocked();
}

void WirelessTriggerModule::setFrequencyChannel(uint32_t channel) {
  std::lock_guard lock(lock_);
  // A channel above 3 has no frequency and leaves the module as it was, without an error.
  if (const auto hertz = wireless::channelFrequency(moduleTypeLocked(), channel)) writeBoth(kRegFrequency, *hertz);
}

void WirelessTriggerModule::setFrequency(uint32_t hertz) {
  std::lock_guard lock(lock_);
  writeBoth(kRegFrequency, hertz);
}

void WirelessTriggerModule::setPhy(uint8_t phy) {
  std::lock_guard lock(lock_);
  if (!wireless::isPhyAllowed(moduleTypeLocked(), phy)) throw std::runtime_error("Phy not available");
  writeBoth(kRegPhy, phy);
}

uint32_t WirelessTriggerModule::getPhy() {
  std::lock_guard lock(lock_);
  return readCached(kMcuMain, kRegPhy);
}

void WirelessTriggerModule::setNetworkId(uint32_t number) {
  std::lock_guard lock(lock_);
  writeBoth(kRegNetworkId, wireless::networkIdOf(number));
}

void WirelessTriggerModule::setAddress(uint32_t value) {
  std::lock_guard lock(lock_);
  writeBoth(kRegAddress, value);
}

// Register 5 is outside isCacheable, so this method keeps its cache entry itself. Becoming master
// is written every time; only a slave that is already recorded as one skips the write.
void WirelessTriggerModule::setRole(bool isMaster) {
  std::lock_guard lock(lock_);
  const auto key = std::make_pair(kMcuMain, kRegMaster);
  const auto cached = registerCache_.find(key);
  const bool unchangedSlave = cached != registerCache_.end() && (cached->second != 0) == isMaster && !isMaster;
  if (!unchangedSlave) {
    const uint32_t flag = isMaster ? 1 : 0;
    writeCached(kMcuMain, kRegMaster, flag);
    // Reached only if the write did not throw, so the entry matches the module.
    registerCache_[key] = flag;
  }
  // The radio MCU takes the inverse flag, 1 for a slave.
  writeCached(kMcuRadio, kRegNotMaster, isMaster ? 0 : 1);
  // Last, because it applies the role set just before. Register 14 is not cached, so it is sent on
  // every call.
  writeCached(kMcuRadio, kRegApplyRole, 1);
}

void WirelessTriggerModule::setLinkRole(bool isMaster) {
  std::lock_guard lock(lock_);
  // The link role is separate from setRole and goes to the radio MCU alone.
  writeCached(kMcuRadio, kRegLinkRole, isMaster ? 0 : 3);
}

void WirelessTriggerModule::sendStartCommand() {
  std::lock_guard lock(lock_);
  writeCached(kMcuMain, kRegStart, 1);
}

void WirelessTriggerModule::sendLinkSyncCommand() {
  std::lock_guard lock(lock_);
  writeCached(kMcuMain, kRegLinkSync, 1);
}

void WirelessTriggerModule::strobeLatch(bool onMainMcu) {
  std::lock_guard lock(lock_);
  writeCached(onMainMcu ? kMcuMain : kMcuRadio, kRegLatch, 1);
}

void WirelessTriggerModule::setRegister12(uint32_t value) {
  std::lock_guard lock(lock_);
  writeCached(kMcuMain, kReg12, value);
}

int32_t WirelessTriggerModule::readSignalStrength() {
  std::lock_guard lock(lock_);
  // The register is read as unsigned 32 bits; the cast brings back negative strengths, so
  // 0xFFFFFFFF becomes -1.
  return static_cast<int32_t>(readCached(kMcuRadio, kRegSignalStrength));
}

}  // namespace korvex::hw
