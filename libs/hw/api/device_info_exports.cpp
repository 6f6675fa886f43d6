// SPDX-License-Identifier: GPL-3.0-or-later
// What an opened device is, and the state of its battery (or, through a
// combined device, of one of its members).
#include "api/combined_device_item.h"
#include "api/export_frame.h"
#include "devicemodel/device.h"
#include "devicemodel/device_list.h"
#include "devicemodel/generator.h"
#include "devicemodel/oscilloscope.h"
#include "network/hardware_kxiss.h"

namespace korvex::hw {
namespace {

using DeviceCall = Resolved<AbstractDevice>;

template <typename Result, typename Work>
Result withDevice(uint32_t handle, Result neutral, Work&& work) {
  return guarded(neutral, [&] { return work(resolve<AbstractDevice>(handle)); });
}

uint32_t nonZero(uint32_t value) {
  if (value == 0) fail(KORVEX_HW_STATUS_NOT_SUPPORTED);
  return value;
}

// The battery of the instrument with that serial number: the device's own, or
// a member's when the device is a combination of instruments.
const BatteryState& batteryOf(const DeviceCall& call, uint32_t serialNumber) {
  const AbstractDevice& device = *call.object;
  if (serialNumber == device.getSerialNumber()) return device.getHardware()->battery();
  const auto item = call.context->getDeviceList()->getItemBySerialNumber(device.getSerialNumber());
  if (!item) fail(KORVEX_HW_STATUS_INVALID_DEVICE_SERIALNUMBER);
  const auto combined = std::dynamic_pointer_cast<DeviceListItemCombinedOscilloscope>(item);
  if (!combined) fail(KORVEX_HW_STATUS_NOT_SUPPORTED);
  const auto member = combined->findMember(serialNumber);
  if (!member) fail(KORVEX_HW_STATUS_INVALID_CONTAINED_DEVICE_SERIALNUMBER);
  return member->battery();
}

const BatteryState& presentBattery(const BatteryState& battery) {
  if (!battery.hasBattery.load()) fail(KORVEX_HW_STATUS_NOT_SUPPORTED);
  return battery;
}

template <typename Value>
Value known(Value value) {
  if (value < 0) fail(KORVEX_HW_STATUS_NOT_SUPPORTED);
  return value;
}

// Battery exports exist as a plain form (the device's own battery) and an
// _ex form (by serial number); read picks the answer from the battery.
template <typename Result, typename Read>
Result batteryQuery(uint32_t handle, const uint32_t* serialNumber, Result neutral, Read&& read) {
  return withDevice(handle, neutral, [&](const DeviceCall& call) {
    const BatteryState& battery =
        serialNumber != nullptr ? batteryOf(call, *serialNumber) : call.object->getHardware()->battery();
    return read(battery);
  });
}

bool hasBattery(const BatteryState& b) { return b.hasBattery.load(); }
int8_t charge(const BatteryState& b) { return known(presentBattery(b).charge.load()); }
int32_t timeToEmpty(const BatteryState& b) { return known(presentBattery(b).timeToEmpty.load()); }
int32_t timeToFull(const BatteryState& b) { return known(presentBattery(b).timeToFull.load()); }
bool charging(const BatteryState& b) { return presentBattery(b).charging.load(); }
bool chargerConnected(const BatteryState& b) { return presentBattery(b).chargerConnected.load(); }
bool broken(const BatteryState& b) { return presentBattery(b).broken.load(); }

// Only instruments reached over the network have an address.
AbstractHardwareNetwork& networkHardwareOf(const DeviceCall& call) {
  auto* hardware = dynamic_cast<AbstractHardwareNetwork*>(call.object->getHardware().get());
  if (hardware == nullptr) fail(KORVEX_HW_STATUS_NOT_SUPPORTED);
  return *hardware;
}

}  // namespace
}  // namespace korvex::hw

using namespace korvex::hw;

extern "C" KORVEX_EXPORT uint32_t korvex_hw_device_get_serial_number(korvex_hw_handle handle) {
  return withDevice(handle, 0u, [](const DeviceCall& c) { return nonZero(c.object->getSerialNumber()); });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_device_get_product_id(korvex_hw_handle handle) {
  return withDevice(handle, 0u, [](const DeviceCall& c) { return nonZero(c.object->getProductId()); });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_device_get_calibration_date(korvex_hw_handle handle) {
  return withDevice(handle, 0u,
                    [](const DeviceCall& c) { return packCalibrationDate(nonZero(c.object->getCalibrationDate())); });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_device_get_name(korvex_hw_handle handle, char* buffer, uint32_t length) {
  return withDevice(handle, 0u, [&](const DeviceCall& c) {
    return nameOut(c.object->getName(), c.object->getNameSuffix(), buffer, length);
  });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_device_get_name_short(korvex_hw_handle handle, char* buffer,
                                                                  uint32_t length) {
  return withDevice(handle, 0u, [&](const DeviceCall& c) {
    return nameOut(c.object->getNameShort(), c.object->getNameSuffix(), buffer, length);
  });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_device_get_name_shortest(korvex_hw_handle handle, char* buffer,
                                                                     uint32_t length) {
  return withDevice(handle, 0u,
                    [&](const DeviceCall& c) { return nameOut(c.object->getNameShort(), {}, buffer, length); });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_device_get_type(korvex_hw_handle handle) {
  return withDevice(handle, 0u, [](const DeviceCall& c) -> uint32_t {
    if (dynamic_cast<const Oscilloscope*>(c.object.get())) return KORVEX_HW_DEVICETYPE_OSCILLOSCOPE;
    if (dynamic_cast<const Generator*>(c.object.get())) return KORVEX_HW_DEVICETYPE_GENERATOR;
    fail(KORVEX_HW_STATUS_UNSUCCESSFUL);
  });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_device_get_ip_address(korvex_hw_handle handle, char* buffer,
                                                                  uint32_t length) {
  return withDevice(handle, 0u, [&](const DeviceCall& call) {
    return textOut(networkHardwareOf(call).getIpAddress(), buffer, length);
  });
}

extern "C" KORVEX_EXPORT uint16_t korvex_hw_device_get_ip_port(korvex_hw_handle handle) {
  return withDevice(handle, uint16_t{0}, [](const DeviceCall& call) { return networkHardwareOf(call).getIpPort(); });
}

#define KORVEX_BATTERY_EXPORTS(type, name, neutral, read)                                                \
  extern "C" KORVEX_EXPORT type korvex_hw_device_##name(korvex_hw_handle handle) {                       \
    return batteryQuery<type>(handle, nullptr, neutral, read);                                           \
  }                                                                                                      \
  extern "C" KORVEX_EXPORT type korvex_hw_device_##name##_ex(korvex_hw_handle handle, uint32_t serial) { \
    return batteryQuery<type>(handle, &serial, neutral, read);                                           \
  }

KORVEX_BATTERY_EXPORTS(bool, has_battery, false, hasBattery)
KORVEX_BATTERY_EXPORTS(int8_t, get_battery_charge, int8_t{-1}, charge)
KORVEX_BATTERY_EXPORTS(int32_t, get_battery_time_to_empty, -1, timeToEmpty)
KORVEX_BATTERY_EXPORTS(int32_t, get_battery_time_to_full, -1, timeToFull)
KORVEX_BATTERY_EXPORTS(bool, is_battery_charging, false, charging)
KORVEX_BATTERY_EXPORTS(bool, is_battery_charger_connected, false, chargerConnected)
KORVEX_BATTERY_EXPORTS(bool, is_battery_broken, false, broken)
