// SPDX-License-Identifier: GPL-3.0-or-later
// Records that several KXISS payloads share, and the wire-code conversions
// of descriptions and notifications.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "hardware/hardware_root.h"
#include "hardware/settings_records.h"
#include "hardware/verifiers/hardware_verify.h"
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
// Reads count blocks, each one description, onto the end of the list (of
// trigger input or output records). Entries are appended as their bytes
// arrive, so a large count reserves nothing.
template <typename Info>
void appendTriggerIoBlocks(DataUnpacker& reader, uint16_t count, std::vector<Info>& list) {
  for (uint16_t i = 0; i < count; ++i) {
    DataUnpacker block = reader.readNested();
    auto io = readTriggerIoInfo(block);
    list.push_back({io.id, std::move(io.name), io.mask});
  }
}

// A verifier block: kind, version and the verifier's state.
struct VerifierBlock {
  uint32_t kind = 0;
  uint32_t version = 0;
  std::span<const uint8_t> state;
};
VerifierBlock readVerifierBlock(DataUnpacker& reader);
// False when the verifier is of another version than the block. Throws
// std::runtime_error "Verify data size doesn't match!!!" when the state is not
// exactly the verifier's; otherwise copies it in.
bool loadVerifierState(AbstractHardwareVerify& verifier, const VerifierBlock& block);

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
