#include "usb/info_block.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <vector>

#include "devicemodel/crc32_mpeg2.h"
#include "hardware/hardware_root.h"
#include "libkorvex-core.h"
#include "little_endian.h"
#include "usb/authentication_settings.h"
#include "usb/fx2.h"
#include "usb/fx3.h"
#include "usb/rsa.h"

namespace korvex::hw {

namespace {

constexpr size_t kHeaderSize = 8;
constexpr size_t kDigestSize = 32;
constexpr size_t kSignatureSize = 64;

void writeLe32(uint8_t* at, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// With the instruments' signing key. The check keeps the data format;
// nothing treats a key of this size as security.
bool publicDecrypt(const uint8_t* data, size_t length, uint8_t* output, size_t& outputLength) {
  const AuthenticationSettings settings = getAuthenticationSettings();
  const RSA key(settings.infoBlockModulus.c_str(), settings.infoBlockExponent.c_str());
  return key.publicDecrypt(data, length, output, outputLength);
}

InfoBlock parse(const uint8_t* bytes, size_t length) {
  try {
    return InfoBlock(IffChunk::create(bytes, static_cast<uint32_t>(length)));
  } catch (const std::exception&) {
    return {};
  }
}

uint32_t blockCrc(const AbstractFX& controller, const uint8_t* data, size_t length) {
  if (dynamic_cast<const FX2*>(&controller) != nullptr) return crc32Mpeg2(data, length);
  return static_cast<uint32_t>(crc32(0, data, static_cast<uInt>(length)));
}

// Header {CRC-32/MPEG-2 over the size word and the payload, size}.
std::array<uint8_t, kHeaderSize> headerFor(const uint8_t* payload, size_t length) {
  std::vector<uint8_t> covered(4 + length);
  writeLe32(covered.data(), static_cast<uint32_t>(length + kHeaderSize));
  std::copy_n(payload, length, covered.begin() + 4);
  std::array<uint8_t, kHeaderSize> header{};
  writeLe32(header.data(), crc32Mpeg2(covered.data(), covered.size()));
  std::copy_n(covered.begin(), 4, header.begin() + 4);
  return header;
}

}  // namespace

InfoBlock readInfoBlock(AbstractFX& controller) {
  return readSignedBlock(controller, kInfoBlockAddress, kInfoBlockReadMax);
}

InfoBlock readSignedBlock(AbstractFX& controller, uint32_t address, uint32_t sizeLimit) {
  uint8_t header[kHeaderSize] = {};
  if (!controller.readEeprom(address, header, sizeof header)) return {};
  const uint32_t size = readLe32(header + 4);
  if (size > sizeLimit || size <= kHeaderSize) return {};
  std::vector<uint8_t> block(size, 0);
  if (!controller.readEeprom(address, block.data(), block.size())) return {};
  if (blockCrc(controller, block.data() + 4, size - 4) != readLe32(block.data())) return {};
  return verifySignedBlock(block.data() + kHeaderSize, size - kHeaderSize);
}

InfoBlock verifySignedBlock(const uint8_t* payload, size_t length) {
  std::vector<uint8_t> decoded(length);
  size_t decodedLength = decoded.size();
  if (!publicDecrypt(payload, length, decoded.data(), decodedLength)) return {};
  return parse(decoded.data(), decodedLength);
}

bool readInfoBlockPayload(FX2& controller, uint8_t* output, size_t& length) {
  uint8_t header[kHeaderSize] = {};
  if (!controller.readEeprom(kInfoBlockAddress, header, sizeof header)) return false;
  const uint32_t size = readLe32(header + 4);
  length = std::min<size_t>(length, size > kHeaderSize ? size - kHeaderSize : 0);
  return controller.readEeprom(kInfoBlockAddress + kHeaderSize, output, length);
}

bool isInfoBlockStored(FX2& controller, const uint8_t* payload, size_t length) {
  if (length + kHeaderSize > kInfoBlockWriteMax) return false;
  const std::array<uint8_t, kHeaderSize> expected = headerFor(payload, length);
  uint8_t stored[kHeaderSize] = {};
  if (!controller.readEeprom(kInfoBlockAddress, stored, sizeof stored)) return false;
  return std::equal(expected.begin(), expected.end(), stored);
}

bool writeInfoBlock(FX2& controller, const uint8_t* payload, size_t length) {
  if (length + kHeaderSize > kInfoBlockWriteMax) return false;
  const std::array<uint8_t, kHeaderSize> header = headerFor(payload, length);
  std::vector<uint8_t> block(header.begin(), header.end());
  block.insert(block.end(), payload, payload + length);
  return controller.writeEeprom(kInfoBlockAddress, block.data(), block.size());
}

InfoBlock verifySignedLayout(const uint8_t* layoutHeader, const uint8_t* image, size_t imageSize) {
  const EepromLayoutHeader header = EepromLayoutHeader::read(layoutHeader);
  uint8_t decoded[kDigestSize] = {};
  size_t decodedLength = sizeof decoded;
  if (!publicDecrypt(header.signature.data(), kSignatureSize, decoded, decodedLength) || decodedLength != kDigestSize)
    return {};
  if (uint64_t{header.dataOffset} + header.dataSize > imageSize) return {};
  uint8_t digest[kDigestSize] = {};
  korvex_core_hash_sha256(image + header.dataOffset, header.dataSize, digest);
  if (!std::equal(digest, digest + kDigestSize, decoded)) return {};
  return parse(image + header.dataOffset, header.dataSize);
}

InfoBlock readInfoBlockFromImage(const uint8_t* image, size_t size) {
  if (image == nullptr || size != FX3::kEepromSize) return {};
  return verifySignedLayout(image + EepromLayoutHeader::kAddress, image, size);
}

InfoBlock readInfoBlockFX3(const FX3& controller) {
  const std::vector<uint8_t>& copy = controller.getEepromCopy();
  return verifySignedLayout(copy.data() + EepromLayoutHeader::kAddress, copy.data(), copy.size());
}

void assignUsbVersionInfo(AbstractHardware& hardware, const IffChunk* record) {
  constexpr uint32_t kRecordMin = 19;
  if (record == nullptr || record->getSize() < kRecordMin) return;
  const uint8_t* r = record->getData();
  DeviceInfo& info = hardware.getDeviceInfo();
  info.productId = readLe16(r + 2);
  info.serialNumber = readLe32(r + 4);
  info.pcbVersion[0] = readLe16(r + 14);
  info.pcbVersion[1] = static_cast<uint16_t>(r[16] << 8 | r[18]);
}

}  // namespace korvex::hw
