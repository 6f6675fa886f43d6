/*
 * Turns a server's device record into a list item and then tracks who holds each of its device
 * types. The constructor reads the record's fields in wire order; later, opens go to the server,
 * and server reports arrive through updateOpened(). Opened hardware is remembered by weak
 * pointers, so the item does not keep it alive. openLock_ is taken before stateLock_, and
 * stateLock_ is released before the server, the hardware or the acquire and release calls are
 * reached.
 */
#include "network/device_list_item_kxiss.h"

#include <algorithm>

#include "hardware/generator_hardware.h"
#include "hardware/oscilloscope_hardware.h"
#include "network/data_unpacker.h"
#include "network/kxiss_server.h"

namespace korvex::hw {

namespace {

const std::string kLocalOpener = "Local";
constexpr DeviceType kTypes[] = {DeviceType::Oscilloscope, DeviceType::Generator};

// The enumerator's value is the bit number in the record's type masks: a type of value 1 is tested
// with 0x2.
uint32_t bitOf(DeviceType type) { return 1u << static_cast<uint32_t>(type); }

Version withoutExtra(const Version& v) { return Version(v.major(), v.minor(), v.patch(), v.build()); }

CombinedMemberInfo readMember(DataUnpacker& record) {
  CombinedMemberInfo member;
  member.serialNumber = record.readU32();
  member.productId = record.readU32();
  member.identificationWord = record.readU32();
  member.name = record.readString();
  member.nameShort = record.readString();
  member.nameShortest = record.readString();
  // This version is not used, but it must be read to reach the one behind it.
  record.readVersion(false);
  member.version = withoutExtra(record.readVersion(false));
  member.calibrationDate = record.readU32();
  member.oscilloscopeChannelCount = record.readU16();
  return member;
}

}  // namespace

DeviceListItemKXISS::DeviceListItemKXISS(std::shared_ptr<KXISSServer> server, DataUnpacker& record)
    : server_(std::move(server)) {
  serialNumber_ = record.readU32();
  productId_ = record.readU32();
  infoWord_ = record.readU32();
  name_ = record.readString();
  nameShort_ = record.readString();
  nameSuffix_ = record.readString();
  // Two versions precede the firmware version and are read only to step over them.
  record.readVersion(false);
  record.readVersion(false);
  firmwareVersion_ = withoutExtra(record.readVersion(false));
  calibrationDate_ = record.readU32();
  const uint32_t types = record.readU32();
  record.viewRaw(8);
  const uint32_t availableTypes = record.readU32();
  // Read for every instrument, combined or not, so that the record stands behind the block when
  // the openers are read.
  DataUnpacker memberData = record.readNested();
  if (isCombined()) readMembers(memberData);

  // Device types the item does not know are left out.
  for (const DeviceType type : kTypes) {
    if ((types & bitOf(type)) != 0) deviceTypes_.insert(type);
  }
  // Openers follow only for types that are not available, one string each, so they are matched by
  // the iteration order of deviceTypes_. A record that ends before them gives an empty opener.
  for (const DeviceType type : deviceTypes_) {
    const bool available = (availableTypes & bitOf(type)) != 0;
    available_[type] = available;
    if (available) continue;
    const std::string openedBy = record.remaining() > 0 ? record.readString() : std::string();
    acquireDevice(type, openedBy);
  }
}

DeviceListItemKXISS::~DeviceListItemKXISS() {
  std::map<DeviceType, std::weak_ptr<AbstractHardware>> opened;
  {
    // The map is emptied under the lock, but setRemoved() runs after it is released, so hardware
    // that calls back into the item's state cannot deadlock.
    std::lock_guard guard(stateLock_);
    opened.swap(opened_);
  }
  for (const auto& [type, weak] : opened) {
    if (const auto hardware = weak.lock()) hardware->setRemoved();
  }
}

void DeviceListItemKXISS::readMembers(DataUnpacker& memberData) {
  // Members are taken one by one as their bytes are there; the count alone
  // reserves nothing.
  const uint32_t count = memberData.readU32();
  for (uint32_t i = 0; i < count; ++i) {
    // Each member has its own bounded block, so bytes behind the fields read here are skipped and
    // the next member still starts in the right place.
    DataUnpacker member = memberData.readNested();
    members_.push_back(readMember(member));
  }
}

// Returns the first match. The pointer refers into members_, which is filled only during
// construction, so it stays valid as long as the item.
const CombinedMemberInfo* DeviceListItemKXISS::findMember(uint32_t serialNumber) const {
  const auto found = std::find_if(members_.begin(), members_.end(), [serialNumber](const CombinedMemberInfo& m) {
    return m.serialNumber == serialNumber;
  });
  return found != members_.end() ? &*found : nullptr;
}

std::shared_ptr<AbstractKXIPServer> DeviceListItemKXISS::getServer() const { return server_; }

std::shared_ptr<AbstractKXIPServer> DeviceListItemKXISS::getConnectedServer() const { return server_; }

// An entry may outlive its hardware; lock() then gives null, just as for a type that was never
// opened.
std::shared_ptr<AbstractHardware> DeviceListItemKXISS::liveHardware(DeviceType type) const {
  std::lock_guard guard(stateLock_);
  const auto found = opened_.find(type);
  return found != opened_.end() ? found->second.lock() : nullptr;
}

void DeviceListItemKXISS::storeHardware(DeviceType type, const std::shared_ptr<AbstractHardware>& hardware) {
  std::lock_guard guard(stateLock_);
  opened_[type] = hardware;
}

std::shared_ptr<AbstractHardwareOscilloscope> DeviceListItemKXISS::openOscilloscope(bool force) {
  if (!hasOscilloscope()) return nullptr;
  std::lock_guard open(openLock_);
  if (const auto live = liveHardware(DeviceType::Oscilloscope)) {
    auto oscilloscope = std::dynamic_pointer_cast<AbstractHardwareOscilloscope>(live);
    // Live hardware is refused without force; with it, the caller shares the existing object and
    // the server is not asked again.
    if (!force || !oscilloscope) return nullptr;
    acquireDevice(DeviceType::Oscilloscope, kLocalOpener);
    return oscilloscope;
  }
  auto hardware = server_->openOscilloscope(serialNumber_);
  storeHardware(DeviceType::Oscilloscope, hardware);
  // A failed open leaves an empty entry, which counts as closed, so the next call tries the server
  // again.
  if (hardware) acquireDevice(DeviceType::Oscilloscope, kLocalOpener);
  return hardware;
}

std::shared_ptr<AbstractHardwareGenerator> DeviceListItemKXISS::openGenerator() {
  if (!hasGenerator()) return nullptr;
  std::lock_guard open(openLock_);
  auto hardware = server_->openGenerator(serialNumber_);
  storeHardware(DeviceType::Generator, hardware);
  if (hardware) acquireDevice(DeviceType::Generator, kLocalOpener);
  return hardware;
}

void DeviceListItemKXISS::updateOpened(uint8_t type, bool available, const std::string& openedBy) {
  const auto deviceType = static_cast<DeviceType>(type);
  // Also drops type values that are no known device type, before available_ could gain an entry
  // for them.
  if (!hasDeviceType(deviceType)) return;
  {
    std::lock_guard guard(stateLock_);
    bool& recorded = available_[deviceType];
    // A repeated report changes nothing, even with another opener, so acquire and release follow
    // only real changes.
    if (recorded == available) return;
    recorded = available;
  }
  if (available) {
    releaseDevice(deviceType);
  } else {
    acquireDevice(deviceType, openedBy);
  }
}

bool DeviceListItemKXISS::hasOpenDevice() const {
  std::lock_guard guard(stateLock_);
  return std::any_of(opened_.begin(), opened_.end(), [](const auto& entry) { return !entry.second.expired(); });
}

}  // namespace korvex::hw
