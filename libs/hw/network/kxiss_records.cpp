#include "network/kxiss_records.h"

#include <bit>
#include <cstring>
#include <stdexcept>

namespace korvex::hw {

namespace {

constexpr int32_t kTriggerOutputEventNone = 6;
constexpr uint8_t kWireNone = 255;

}  // namespace

uint8_t wireEnum(int32_t value, int32_t none) { return value == none ? kWireNone : uint8_t(value); }

void readDeviceInfo(DataUnpacker& reader, DeviceInfo& info) {
  DataUnpacker block = reader.readNested();
  info.serialNumber = block.readU32();
  info.productId = block.readU32();
  info.identificationWord = block.readU32();
  info.name = block.readString();
  info.nameShort = block.readString();
  info.nameSuffix = block.readString();
  block.readVersion(false);
  const Version kept = block.readVersion(false);
  info.firmwareVersion = Version(kept.major(), kept.minor(), kept.patch(), kept.build());
  info.calibrationDate = block.readU32();
}

TriggerIoInfo readTriggerIoInfo(DataUnpacker& reader) {
  TriggerIoInfo info;
  info.id = reader.readU32();
  info.name = reader.readString();
  info.mask = reader.readU64();
  return info;
}

VerifierBlock readVerifierBlock(DataUnpacker& reader) {
  DataUnpacker block = reader.readNested();
  VerifierBlock verifier;
  verifier.kind = block.readU32();
  verifier.version = block.readU32();
  verifier.state = block.viewRaw(block.readU32());
  return verifier;
}

bool loadVerifierState(AbstractHardwareVerify& verifier, const VerifierBlock& block) {
  if (verifier.getVersion() != block.version) return false;
  if (verifier.getDataSize() != block.state.size()) throw std::runtime_error("Verify data size doesn't match!!!");
  if (void* state = verifier.getData(); state != nullptr && !block.state.empty())
    std::memcpy(state, block.state.data(), block.state.size());
  return true;
}

void packTriggerInputSetting(DataPacker& packer, const TriggerInputSettings& setting) {
  const uint8_t block[2] = {uint8_t(setting.enabled ? 1 : 0), wireEnum(setting.kind, kTriggerKindNone)};
  packer.writeBytes(block, 2);
}

void packTriggerOutputSetting(DataPacker& packer, const TriggerOutputSettings& setting) {
  const uint8_t block[2] = {uint8_t(setting.enabled ? 1 : 0), wireEnum(setting.event, kTriggerOutputEventNone)};
  packer.writeBytes(block, 2);
}

uint32_t indexFromBit(uint32_t value) {
  if (value == 0 || value > 512 || !std::has_single_bit(value)) return 0;
  return uint32_t(std::countr_zero(value)) + 1;
}

uint32_t indexFromBitOrOne(uint32_t value) {
  if (value == 2) return 2;
  if (value == 4) return 3;
  return 1;
}

uint32_t probelinkStateFromWire(uint32_t value) { return value == 1 || value == 2 ? value : 0; }

}  // namespace korvex::hw
