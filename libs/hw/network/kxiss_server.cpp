#include "network/kxiss_server.h"

#include <bit>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "devicemodel/device_list.h"
#include "hardware/generator_hardware.h"
#include "hardware/oscilloscope_hardware.h"
#include "network/data_packer.h"
#include "network/device_list_item_kxiss.h"
#include "network/kxiss_codes.h"
#include "network/kxiss_hardware_factory.h"
#include "network/network_connect.h"
#include "network/network_connection.h"
#include "network/network_error.h"
#include "network/request_cycle.h"

namespace korvex::hw {

using NetworkConnection = Korvex::Network::Connection;
using Korvex::Network::Message;

namespace {

const std::string kKXISSId = "KXISS";
constexpr uint32_t kOpenChangedShortPayload = 9;
// Far above any real server's instruments; a server announcing ever new
// serial numbers would otherwise grow the device list without end.
constexpr std::size_t kMostItemsPerServer = 256;

}  // namespace

KXISSServer::KXISSServer(std::string url, DeviceList& deviceList)
    : AbstractKXIPServer(std::move(url)), deviceList_(deviceList) {}

KXISSServer::~KXISSServer() {
  joinConnectThread();
  setRemoveWhenDisconnected(false);
  disconnect(true);
}

std::string KXISSServer::getId() const { return kKXISSId; }

Version KXISSServer::getVersion() const {
  std::lock_guard guard(lock_);
  return version_;
}

Version KXISSServer::getLibraryVersion() const {
  std::lock_guard guard(lock_);
  return libraryVersion_;
}

std::string KXISSServer::getDescription() const {
  std::lock_guard guard(lock_);
  return description_;
}

bool KXISSServer::isInUse() const {
  std::vector<std::shared_ptr<DeviceListItemKXISS>> alive;
  {
    std::lock_guard guard(lock_);
    for (const auto& [serial, weak] : items_) {
      if (auto item = weak.lock()) alive.push_back(std::move(item));
    }
  }
  for (const auto& item : alive) {
    if (item->hasOpenDevice()) return true;
  }
  return false;
}

void KXISSServer::afterConnect() {
  const auto connection = getConnection();
  // A disconnect while connecting has taken the attempt's connection.
  if (!connection || getStatus() != Connecting) throw std::runtime_error("Connection attempt ended");
  const std::weak_ptr<AbstractRefCountObject> weak = weak_from_this();
  // Runs on the network library's thread. Only locals are used after the
  // first line: a lost connection may release the handler while it runs.
  connection->setEventHandler([weak](NetworkConnection::Event event, const NetworkConnection::EventData& data) {
    const auto self = std::static_pointer_cast<KXISSServer>(weak.lock());
    if (!self) return;
    if (event == NetworkConnection::MessageArrived) {
      const auto message = std::get<std::shared_ptr<const Message>>(data);
      try {
        self->handleServerMessage(*message);
      } catch (const std::exception&) {
        // A malformed message is dropped; the server goes on.
      }
    } else if (event == NetworkConnection::Closed) {
      self->disconnect(true);
    }
  });
  for (const uint32_t command :
       {KXISSSrvGetInfo, KXISSSrvHasWiFi, KXISSSrvHasWebUI, KXISSSrvHello, KXISSSrvGetDeviceList}) {
    sendWithoutWaiting(*connection, command);
  }
}

void KXISSServer::releaseConnection() {
  const auto connection = takeConnection();
  // Waits for a message being handled (unless this is its own thread), so
  // no item is added once the items are let go.
  if (connection) {
    try {
      connection->setEventHandler({});
    } catch (const std::exception&) {
    }
  }
  std::map<uint32_t, std::weak_ptr<DeviceListItemKXISS>> items;
  {
    std::lock_guard guard(lock_);
    items.swap(items_);
    itemLimitReported_ = false;
  }
  for (const auto& [serial, weak] : items) {
    if (const auto item = weak.lock()) item->setRemoved();
  }
}

void KXISSServer::handleServerMessage(const Message& message) {
  switch (message.command()) {
    case KXISSSrvHello:
      if (message.isError()) disconnect(true);
      break;
    case KXISSSrvGetInfo:
      if (message.isError()) {
        disconnect(true);
      } else {
        readInfo(message);
      }
      break;
    case KXISSSrvHasWiFi:
    case KXISSSrvHasWebUI: {
      if (message.isError()) break;
      const bool flag = message.unpacker().readBool();
      std::lock_guard guard(lock_);
      (message.command() == KXISSSrvHasWiFi ? hasWiFi_ : hasWebUI_) = flag;
      break;
    }
    case KXISSSrvDeviceAdded: {
      DataUnpacker payload = message.unpacker();
      addDeviceListItem(payload.viewRaw(payload.remaining()));
      break;
    }
    case KXISSSrvDeviceRemoved: removeDeviceListItem(message.unpacker().readU32()); break;
    case KXISSSrvGetDeviceList: readDeviceList(message); break;
    case KXISSSrvDeviceOpenChanged: readOpenChanged(message); break;
    default: break;
  }
}

void KXISSServer::readInfo(const Message& message) {
  DataUnpacker reader = message.unpacker();
  Version version = reader.readVersion(true);
  Version libraryVersion = reader.readVersion(true);
  std::string name = reader.readString();
  std::string description = reader.readString();
  reader.readU32();
  const std::array<uint8_t, 16> serverId = reader.readIdentifier();
  reader.viewBytes();
  reader.viewBytes();
  const bool singleDevice = reader.readBool();
  const bool standaloneSupport = reader.remaining() > 0 && reader.readBool();
  setName(std::move(name));
  std::lock_guard guard(lock_);
  version_ = std::move(version);
  libraryVersion_ = std::move(libraryVersion);
  description_ = std::move(description);
  serverId_ = serverId;
  singleDevice_ = singleDevice;
  standaloneSupport_ = standaloneSupport;
}

void KXISSServer::readDeviceList(const Message& message) {
  // A reply that cannot be read ends the attempt as an error reply does:
  // otherwise the server would stay connecting for ever.
  bool listed = !message.isError();
  if (listed) {
    try {
      DataUnpacker reader = message.unpacker();
      while (reader.remaining() > 0) {
        DataUnpacker record = reader.readNested();
        addDeviceListItem(record.viewRaw(record.remaining()));
      }
    } catch (const std::exception&) {
      listed = false;
    }
  }
  if (!listed) {
    disconnect(true);
    return;
  }
  changeStatus(Connecting, Connected);
}

void KXISSServer::readOpenChanged(const Message& message) {
  DataUnpacker reader = message.unpacker();
  const bool withText = reader.remaining() > kOpenChangedShortPayload;
  const uint32_t serialNumber = reader.readU32();
  const uint32_t mask = reader.readU32();
  const bool available = reader.readBool();
  const std::string openedBy = withText ? reader.readString() : std::string();
  if (std::popcount(mask) != 1) return;
  const int type = std::countr_zero(mask);
  if (type > 2) return;
  if (const auto item = findItem(serialNumber)) item->updateOpened(static_cast<uint8_t>(type), available, openedBy);
}

std::shared_ptr<DeviceListItemKXISS> KXISSServer::findItem(uint32_t serialNumber) const {
  std::lock_guard guard(lock_);
  const auto found = items_.find(serialNumber);
  return found != items_.end() ? found->second.lock() : nullptr;
}

void KXISSServer::addDeviceListItem(std::span<const uint8_t> record) {
  DataUnpacker key(record.data(), record.size());
  const uint32_t serialNumber = key.readU32();
  {
    std::lock_guard guard(lock_);
    if (items_.contains(serialNumber)) return;
    if (items_.size() >= kMostItemsPerServer) {
      if (!itemLimitReported_)
        std::fprintf(stderr, "libkorvex-hw: server %s lists more than %zu instruments; the others are ignored\n",
                     getUrl().c_str(), kMostItemsPerServer);
      itemLimitReported_ = true;
      return;
    }
  }
  auto self = std::dynamic_pointer_cast<KXISSServer>(shared_from_this());
  DataUnpacker reader(record.data(), record.size());
  auto item = std::make_shared<DeviceListItemKXISS>(std::move(self), reader);
  {
    std::lock_guard guard(lock_);
    if (items_.size() >= kMostItemsPerServer || !items_.emplace(serialNumber, item).second) return;
  }
  deviceList_.add(item);
}

void KXISSServer::removeDeviceListItem(uint32_t serialNumber) {
  std::shared_ptr<DeviceListItemKXISS> item;
  {
    std::lock_guard guard(lock_);
    const auto found = items_.find(serialNumber);
    if (found == items_.end()) return;
    item = found->second.lock();
    items_.erase(found);
  }
  if (item) item->setRemoved();
}

std::shared_ptr<NetworkConnection> KXISSServer::openOnNewConnection(uint32_t command, uint32_t serialNumber) {
  auto connection = connectToServer(getUrl());
  DataPacker payload;
  payload.writeU32(serialNumber);
  payload.writeU8(1);
  payload.writeU32(0);
  const auto reply = sendRequest(*connection, command, &payload);
  if (reply->isError()) throw Korvex::KXIP::ErrorException(reply->errorCode());
  return connection;
}

std::shared_ptr<AbstractHardwareOscilloscope> KXISSServer::openOscilloscope(uint32_t serialNumber) {
  try {
    const auto factory = getKXISSHardwareFactories().oscilloscope;
    if (!factory) return nullptr;
    return factory(openOnNewConnection(KXISSSrvOpenScp, serialNumber));
  } catch (const std::exception&) {
    return nullptr;
  }
}

std::shared_ptr<AbstractHardwareGenerator> KXISSServer::openGenerator(uint32_t serialNumber) {
  try {
    const auto factory = getKXISSHardwareFactories().generator;
    if (!factory) return nullptr;
    return factory(openOnNewConnection(KXISSSrvOpenGen, serialNumber));
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // namespace korvex::hw
