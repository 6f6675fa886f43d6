// SPDX-License-Identifier: GPL-3.0-or-later
// One instrument of the device list that the application can open: its
// identity, the kinds of device it offers, and who has which kind open.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "api/version.h"
#include "devicemodel/removable.h"

namespace korvex::hw {

class AbstractHardwareOscilloscope;
class AbstractHardwareGenerator;

// Reported to the application as the mask 1 << type.
enum class DeviceType : uint8_t {
  Oscilloscope = 0,
  Generator = 1,
};

// Why a subclass could not create its hardware.
enum class OpenError : uint32_t {
  None = 0,
  InvalidFirmware = 1,  // the firmware version then holds the version found
  InvalidEeprom = 2,
  InvalidCombinedDevice = 3,
  InitializationFailed = 4,  // the open error code holds the failure code
  Other = 5,
};

class AbstractDeviceListItem : public AbstractRefCountObject {
 public:
  explicit AbstractDeviceListItem(bool removable);
  ~AbstractDeviceListItem() override;

  bool isRemovable() const { return removable_; }
  const std::string& getName() const { return name_; }
  const std::string& getNameShort() const { return nameShort_; }
  const std::string& getNameSuffix() const { return nameSuffix_; }
  uint32_t getCalibrationDate() const { return calibrationDate_; }
  const Version& getFirmwareVersion() const { return firmwareVersion_; }
  uint32_t getProductId() const { return productId_; }
  // Interface of this area; no caller in the program yet.
  uint32_t getInfoWord() const { return infoWord_; }
  uint32_t getSerialNumber() const { return serialNumber_; }
  OpenError getOpenError() const { return openError_; }
  uint32_t getOpenErrorCode() const { return openErrorCode_; }
  const std::shared_ptr<AbstractHardwareOscilloscope>& getOscilloscopeHardware() const { return oscilloscopeHardware_; }

  // The set of types is complete before the item is listed; read without a lock.
  bool hasDeviceType(DeviceType type) const { return deviceTypes_.contains(type); }
  bool hasOscilloscope() const { return hasDeviceType(DeviceType::Oscilloscope); }
  bool hasGenerator() const { return hasDeviceType(DeviceType::Generator); }
  // The OR of 1 << type over the offered types.
  uint32_t getTypes() const;

  bool isInUse(DeviceType type) const;
  bool isAnyInUse() const;
  // "" when closed, "Unknown" when opened without a name, else who opened it.
  std::string getOpenedBy(DeviceType type) const;
  // The can-open-changed signal fires on the first acquisition and the last
  // release of a type, after the lock is released. A type the item does not
  // offer is ignored, and so is a release without an acquisition.
  void acquireDevice(DeviceType type, const std::string& openedBy);
  void releaseDevice(DeviceType type);
  void releaseOscilloscope() { releaseDevice(DeviceType::Oscilloscope); }
  // Interface of this area; no caller in the program yet.
  void releaseGenerator() { releaseDevice(DeviceType::Generator); }

  // The hardware of an offered type that is not in use (with force, also
  // when in use), counted as opened by "Local"; null otherwise.
  virtual std::shared_ptr<AbstractHardwareOscilloscope> openOscilloscope(bool force);
  virtual std::shared_ptr<AbstractHardwareGenerator> openGenerator();

  Signal<void(const AbstractDeviceListItem&, DeviceType)>& canOpenChangedSignal() { return canOpenChanged_; }

 protected:
  // Copies the identity of the oscilloscope hardware (else the generator hardware) and adds the
  // device types of the hardware present; subclasses call it once their hardware is set.
  void updateInfo();

  // Written by the subclasses before the item is listed.
  std::string name_;
  std::string nameShort_;
  std::string nameSuffix_;
  uint32_t calibrationDate_ = 0;
  Version firmwareVersion_;
  uint32_t productId_ = 0;
  uint32_t infoWord_ = 0;
  uint32_t serialNumber_ = 0;
  OpenError openError_ = OpenError::None;
  uint32_t openErrorCode_ = 0;
  std::set<DeviceType> deviceTypes_;
  std::shared_ptr<AbstractHardwareOscilloscope> oscilloscopeHardware_;
  std::shared_ptr<AbstractHardwareGenerator> generatorHardware_;

 private:
  struct OpenRecord {
    int32_t openCount = 0;
    std::string openedBy;
  };

  // With the lock held; true when the type went from closed to open.
  bool acquireLocked(DeviceType type, const std::string& openedBy);
  // Shared by both open operations.
  bool tryOpen(DeviceType type, bool force);

  const bool removable_;
  Signal<void(const AbstractDeviceListItem&, DeviceType)> canOpenChanged_;
  mutable std::mutex lock_;
  std::map<DeviceType, OpenRecord> openTable_;
};

}  // namespace korvex::hw
