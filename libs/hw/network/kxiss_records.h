// Records that several KXISS payloads share, and the wire-code conversions
// of descriptions and notifications.
#pragma once

#include <cstdint>
#include <string>

#include "hardware/hardware_root.h"
#include "hardware/settings_records.h"
#include "network/data_packer.h"
#include "network/data_unpacker.h"

namespace korvex::hw {

// The device info block (nested): serial number, product id, third identity
// word, the three names, two versions of which the second is kept (without
// its extra text), and the calibration date. The shortest name is kept as
// the name suffix.
void readDeviceInfo(DataUnpacker& reader, DeviceInfo& info);

// A trigger input's or output's description: id, name and the mask of its
// supported kinds or events.
struct TriggerIoInfo {
  uint32_t id = 0;
  std::string name;
  uint64_t mask = 0;
};
TriggerIoInfo readTriggerIoInfo(DataUnpacker& reader);

// An enumeration value as one byte; its none value travels as 255.
uint8_t wireEnum(int32_t value, int32_t none);

// Byte blocks of two bytes: enabled, then kind (15, none, travels as 255) or
// event (6, none, travels as 255).
void packTriggerInputSetting(DataPacker& packer, const TriggerInputSettings& setting);
void packTriggerOutputSetting(DataPacker& packer, const TriggerOutputSettings& setting);

// One-bit wire values 1..512 to indexes 1..10; anything else 0.
uint32_t indexFromBit(uint32_t value);
// 2 and 4 to 2 and 3; anything else 1.
uint32_t indexFromBitOrOne(uint32_t value);
// 1 and 2 stay; anything else 0.
uint32_t probelinkStateFromWire(uint32_t value);

}  // namespace korvex::hw
