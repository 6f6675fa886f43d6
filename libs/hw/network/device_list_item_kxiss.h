// SPDX-License-Identifier: GPL-3.0-or-later
// One instrument that a KXISS server offers, as an item of the device list:
// its identity as the server described it, which device types other clients
// of the server hold, and the opening of its hardware through the server.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "api/network_device_list_item.h"

namespace korvex::hw {

class AbstractHardware;
class DataUnpacker;
class KXISSServer;

// An instrument inside a combined instrument of the server.
struct CombinedMemberInfo {
  uint32_t serialNumber = 0;
  uint32_t productId = 0;
  uint32_t identificationWord = 0;
  std::string name;
  std::string nameShort;
  std::string nameShortest;
  Version version;
  uint32_t calibrationDate = 0;
  uint16_t oscilloscopeChannelCount = 0;
};

class DeviceListItemKXISS : public AbstractDeviceListItemNetwork {
 public:
  static constexpr uint32_t kCombinedProductId = 2;

  // Reads the device record; std::out_of_range "DataUnpacker: Out of range"
  // when it ends early.
  DeviceListItemKXISS(std::shared_ptr<KXISSServer> server, DataUnpacker& record);
  // Hardware opened from the item that is still alive is reported removed.
  ~DeviceListItemKXISS() override;

  // The oscilloscope is opened once; with force, a live one is handed out
  // again. Opens of one type run one after the other.
  std::shared_ptr<AbstractHardwareOscilloscope> openOscilloscope(bool force) override;
  // Every call opens a new generator.
  std::shared_ptr<AbstractHardwareGenerator> openGenerator() override;
  std::shared_ptr<AbstractKXIPServer> getServer() const override;
  std::shared_ptr<AbstractKXIPServer> getConnectedServer() const override;

  // The server's report that another client opened (not available) or
  // released (available) a device type of the instrument.
  void updateOpened(uint8_t type, bool available, const std::string& openedBy);
  // Whether hardware opened from this item is still alive.
  bool hasOpenDevice() const;

  // A combined instrument of the server, with member records.
  bool isCombined() const { return productId_ == kCombinedProductId; }
  const std::vector<CombinedMemberInfo>& getMembers() const { return members_; }
  // Null when no member has the serial number.
  const CombinedMemberInfo* findMember(uint32_t serialNumber) const;

 private:
  void readMembers(DataUnpacker& memberData);
  // The live hardware of the type, else null; takes stateLock_.
  std::shared_ptr<AbstractHardware> liveHardware(DeviceType type) const;
  void storeHardware(DeviceType type, const std::shared_ptr<AbstractHardware>& hardware);

  const std::shared_ptr<KXISSServer> server_;
  std::vector<CombinedMemberInfo> members_;
  // Held for a whole open, so two opens cannot both find the type closed.
  std::mutex openLock_;
  mutable std::mutex stateLock_;
  std::map<DeviceType, std::weak_ptr<AbstractHardware>> opened_;
  std::map<DeviceType, bool> available_;
};

}  // namespace korvex::hw
