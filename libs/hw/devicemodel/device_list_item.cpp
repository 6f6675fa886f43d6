#include "devicemodel/device_list_item.h"

#include "hardware/generator_hardware.h"
#include "hardware/oscilloscope_hardware.h"

namespace korvex::hw {
namespace {

const std::string kLocalOpener = "Local";

}  // namespace

AbstractDeviceListItem::AbstractDeviceListItem(bool removable) : removable_(removable) {}

// The hardware goes first: a hardware object whose threads still reach this item must not see
// its maps and signal already gone.
AbstractDeviceListItem::~AbstractDeviceListItem() {
  generatorHardware_.reset();
  oscilloscopeHardware_.reset();
}

void AbstractDeviceListItem::updateInfo() {
  const AbstractHardware* hardware =
      oscilloscopeHardware_ ? static_cast<const AbstractHardware*>(oscilloscopeHardware_.get())
      : generatorHardware_  ? static_cast<const AbstractHardware*>(generatorHardware_.get())
                            : nullptr;
  if (hardware == nullptr) return;
  const DeviceInfo& info = hardware->getDeviceInfo();
  serialNumber_ = info.serialNumber;
  // A model descriptor may have named the item already; an unnamed hardware keeps that name.
  if (!info.name.empty()) name_ = info.name;
  if (!info.nameShort.empty()) nameShort_ = info.nameShort;
  nameSuffix_ = info.nameSuffix;
  if (info.productId != 0) productId_ = info.productId;
  infoWord_ = info.identificationWord;
  firmwareVersion_ = info.firmwareVersion;
  calibrationDate_ = info.calibrationDate;
  if (oscilloscopeHardware_) deviceTypes_.insert(DeviceType::Oscilloscope);
  if (generatorHardware_) deviceTypes_.insert(DeviceType::Generator);
}

uint32_t AbstractDeviceListItem::getTypes() const {
  uint32_t mask = 0;
  for (const DeviceType type : deviceTypes_) mask |= 1u << static_cast<uint32_t>(type);
  return mask;
}

bool AbstractDeviceListItem::isInUse(DeviceType type) const {
  std::lock_guard lock(lock_);
  if (!hasDeviceType(type)) return false;
  const auto it = openTable_.find(type);
  return it != openTable_.end() && it->second.openCount != 0;
}

bool AbstractDeviceListItem::isAnyInUse() const {
  for (const DeviceType type : deviceTypes_) {
    if (isInUse(type)) return true;
  }
  return false;
}

std::string AbstractDeviceListItem::getOpenedBy(DeviceType type) const {
  std::lock_guard lock(lock_);
  if (!hasDeviceType(type)) return "";
  const auto it = openTable_.find(type);
  if (it == openTable_.end() || it->second.openCount == 0) return "";
  return it->second.openedBy.empty() ? "Unknown" : it->second.openedBy;
}

bool AbstractDeviceListItem::acquireLocked(DeviceType type, const std::string& openedBy) {
  if (!hasDeviceType(type)) return false;
  OpenRecord& record = openTable_[type];
  if (++record.openCount != 1) return false;
  record.openedBy = openedBy;
  return true;
}

void AbstractDeviceListItem::acquireDevice(DeviceType type, const std::string& openedBy) {
  bool opened = false;
  {
    std::lock_guard lock(lock_);
    opened = acquireLocked(type, openedBy);
  }
  if (opened) canOpenChanged_.emit(*this, type);
}

void AbstractDeviceListItem::releaseDevice(DeviceType type) {
  {
    std::lock_guard lock(lock_);
    if (!hasDeviceType(type)) return;
    OpenRecord& record = openTable_[type];
    // A release without an acquisition must not leave the type looking open.
    if (record.openCount <= 0) return;
    if (--record.openCount != 0) return;
    record.openedBy.clear();
  }
  canOpenChanged_.emit(*this, type);
}

bool AbstractDeviceListItem::tryOpen(DeviceType type, bool force) {
  if (!hasDeviceType(type)) return false;
  bool opened = false;
  {
    std::lock_guard lock(lock_);
    const auto it = openTable_.find(type);
    const bool inUse = it != openTable_.end() && it->second.openCount != 0;
    if (inUse && !force) return false;
    opened = acquireLocked(type, kLocalOpener);
  }
  if (opened) canOpenChanged_.emit(*this, type);
  return true;
}

std::shared_ptr<AbstractHardwareOscilloscope> AbstractDeviceListItem::openOscilloscope(bool force) {
  if (!tryOpen(DeviceType::Oscilloscope, force)) return nullptr;
  return oscilloscopeHardware_;
}

std::shared_ptr<AbstractHardwareGenerator> AbstractDeviceListItem::openGenerator() {
  if (!tryOpen(DeviceType::Generator, false)) return nullptr;
  return generatorHardware_;
}

}  // namespace korvex::hw
