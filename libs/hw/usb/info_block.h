// SPDX-License-Identifier: GPL-3.0-or-later
// The info block of an instrument: a chunk tree with its identity and
// calibration, trusted only after its CRC and its signature check out. A
// block that fails any check is treated as absent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "devicemodel/iff_chunk.h"

namespace korvex::hw {

class AbstractFX;
class AbstractHardware;
class FX2;
class FX3;

using InfoBlock = std::shared_ptr<IffChunk>;

constexpr uint32_t kInfoBlockAddress = 9;
constexpr uint32_t kInfoBlockReadMax = 4096;
// So that a written block ends within the EEPROM's first 4096 bytes.
constexpr uint32_t kInfoBlockWriteMax = 4087;
// The serial number an instrument carries before it is programmed: its info
// block may be written without the service flag.
constexpr uint32_t kPlaceholderSerialNumber = 99999999;

// The CRC- and signature-checked block at EEPROM address 9 of FX2 instruments.
InfoBlock readInfoBlock(AbstractFX& controller);
InfoBlock readSignedBlock(AbstractFX& controller, uint32_t address, uint32_t sizeLimit);
// The chunk tree signed into payload; empty when the signature does not check out.
InfoBlock verifySignedBlock(const uint8_t* payload, size_t length);

// The stored payload as it is, unchecked; length is in/out.
bool readInfoBlockPayload(FX2& controller, uint8_t* output, size_t& length);
// True when the header stored at address 9 is the one this payload gets.
bool isInfoBlockStored(FX2& controller, const uint8_t* payload, size_t length);
bool writeInfoBlock(FX2& controller, const uint8_t* payload, size_t length);

// FX3 instruments: the layout header's signature holds the SHA-256 digest of the data block.
InfoBlock verifySignedLayout(const uint8_t* layoutHeader, const uint8_t* image, size_t imageSize);
InfoBlock readInfoBlockFromImage(const uint8_t* image, size_t size);
InfoBlock readInfoBlockFX3(const FX3& controller);

// Copies product id, serial number and PCB version from an identity record
// ("EIDT" payload) into the hardware's device info; nothing for a missing or
// short record.
void assignUsbVersionInfo(AbstractHardware& hardware, const IffChunk* record);

}  // namespace korvex::hw
