// SPDX-License-Identifier: GPL-3.0-or-later
// The instrument server that speaks KXISS: it asks a new connection for the
// server's description and instrument list, keeps one device-list item per
// instrument, follows the server's notifications and opens instruments on
// connections of their own.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>

#include "network/network_server.h"

namespace Korvex::Network {
class Message;
}

namespace korvex::hw {

class DeviceList;
class DeviceListItemKXISS;
class AbstractHardwareOscilloscope;
class AbstractHardwareGenerator;

class KXISSServer : public AbstractKXIPServer {
 public:
  KXISSServer(std::string url, DeviceList& deviceList);
  ~KXISSServer() override;

  std::string getId() const override;
  Version getVersion() const override;
  std::string getDescription() const override;
  Version getLibraryVersion() const;
  // hasOpenDevice: an instrument of this server is open here.
  bool isInUse() const override;
  uint32_t objectIo(uint32_t code, const void* input, uint32_t inputSize, void* output, uint32_t* outputSize) override;

  // A new connection and the open request for the instrument; null on every
  // failure. Blocks the caller while connecting and for the request.
  std::shared_ptr<AbstractHardwareOscilloscope> openOscilloscope(uint32_t serialNumber);
  std::shared_ptr<AbstractHardwareGenerator> openGenerator(uint32_t serialNumber);

 protected:
  void afterConnect() override;
  void releaseConnection() override;

 private:
  void handleServerMessage(const Korvex::Network::Message& message);
  void readInfo(const Korvex::Network::Message& message);
  void readDeviceList(const Korvex::Network::Message& message);
  void readOpenChanged(const Korvex::Network::Message& message);
  void addDeviceListItem(std::span<const uint8_t> record);
  void removeDeviceListItem(uint32_t serialNumber);
  std::shared_ptr<DeviceListItemKXISS> findItem(uint32_t serialNumber) const;
  // The open request on a new connection; the connection, or null.
  std::shared_ptr<Korvex::Network::Connection> openOnNewConnection(uint32_t command, uint32_t serialNumber);
  // The server's own service codes, answered from what it told.
  uint32_t propertyIo(uint32_t code, const void* input, uint32_t inputSize, void* output, uint32_t* outputSize);
  // The WLAN service codes, each a request to the server.
  uint32_t wifiIo(uint32_t code, const void* input, uint32_t inputSize, void* output, uint32_t* outputSize);

  DeviceList& deviceList_;
  // The fields below are guarded by lock_.
  Version version_;
  Version libraryVersion_;
  std::string description_;
  std::array<uint8_t, 16> serverId_{};
  bool singleDevice_ = false;
  bool standaloneSupport_ = false;
  bool hasWiFi_ = false;
  bool hasWebUI_ = false;
  std::map<uint32_t, std::weak_ptr<DeviceListItemKXISS>> items_;
  bool itemLimitReported_ = false;
};

}  // namespace korvex::hw
