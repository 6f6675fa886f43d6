#include "hardware/hardware_root.h"

#include <cstring>
#include <utility>

#include "hardware/object_io.h"

namespace korvex::hw {

DeviceInfo::DeviceInfo(uint32_t serialNumber, uint32_t productId, uint32_t identificationWord, std::string name,
                       std::string nameShort, std::string nameSuffix)
    : serialNumber(serialNumber),
      name(std::move(name)),
      nameShort(std::move(nameShort)),
      nameSuffix(std::move(nameSuffix)),
      productId(productId),
      identificationWord(identificationWord) {}

AbstractHardware::~AbstractHardware() = default;

std::shared_ptr<AbstractHardwareVerify> AbstractHardware::getVerifier() const {
  std::lock_guard lock(verifierLock_);
  return verifier_;
}

void AbstractHardware::setVerifier(std::shared_ptr<AbstractHardwareVerify> verifier) {
  std::lock_guard lock(verifierLock_);
  verifier_.swap(verifier);
}

namespace {

// Codes 20 and 21: a packed pair of words, "not available" when it is 0.
uint32_t writePackedWord(uint32_t packed, const void* input, uint32_t inputSize, void* output, uint32_t* outputSize) {
  if (!io::inputAbsent(input, inputSize)) return kIoBadArguments;
  if (!io::outputAtLeast(output, outputSize, 4)) return kIoBadArguments;
  if (packed == 0) return kIoNotAvailable;
  io::write(output, outputSize, packed);
  return kIoDone;
}

uint32_t writeVerifierWord(uint32_t value, void* output, uint32_t* outputSize) {
  if (!io::outputAtLeast(output, outputSize, 4)) return kIoBadOutput;
  io::write(output, outputSize, value);
  return kIoDone;
}

}  // namespace

uint32_t AbstractHardware::objectIo(uint32_t code, const void* input, uint32_t inputSize, void* output,
                                    uint32_t* outputSize) {
  const DeviceInfo& info = deviceInfo_;
  switch (code) {
    case 20:
      return writePackedWord((info.firmwareBuild[0] << 16) | info.firmwareBuild[1], input, inputSize, output,
                             outputSize);
    case 21:
      return writePackedWord((uint32_t{info.pcbVersion[0]} << 16) | info.pcbVersion[1], input, inputSize, output,
                             outputSize);
    case 76:
    case 77:
    case 78:
    case 79: {
      const auto verifier = getVerifier();
      if (!verifier) return kIoNotAvailable;
      if (code == 76) return writeVerifierWord(verifier->getVersion(), output, outputSize);
      if (code == 78) return writeVerifierWord(verifier->getDataSize(), output, outputSize);
      if (code == 79) return writeVerifierWord(verifier->getKind(), output, outputSize);
      const uint32_t size = verifier->getDataSize();
      if (!io::outputAtLeast(output, outputSize, size)) return kIoBadOutput;
      if (const void* data = verifier->getData(); data != nullptr && size != 0) std::memcpy(output, data, size);
      *outputSize = size;
      return kIoDone;
    }
    default: break;
  }

  if (!io::inputAbsent(input, inputSize)) {
    const bool known = code == 0x40003 || code == 0x40004 || code == 0x40005 || code == 0x40009 || code == 0x4000E ||
                       code == 0x2000009;
    return known ? kIoBadArguments : kIoUnknownCode;
  }
  switch (code) {
    case 0x40003:
      if (!io::outputExactly(output, outputSize, 4)) return kIoBadArguments;
      io::write(output, outputSize, static_cast<uint32_t>(info.partVersions.size()));
      return kIoDone;
    case 0x40004: {
      const auto size = static_cast<uint32_t>(8 * info.partVersions.size());
      if (!io::outputAtLeast(output, outputSize, size)) return kIoBadArguments;
      auto* bytes = static_cast<uint8_t*>(output);
      for (const Version& version : info.partVersions) {
        const uint64_t packed = version.toUInt64();
        std::memcpy(bytes, &packed, 8);
        bytes += 8;
      }
      *outputSize = size;
      return kIoDone;
    }
    case 0x40005:
    case 0x40009:
    case 0x4000E:
      if (!io::outputExactly(output, outputSize, 1)) return kIoBadArguments;
      io::write(output, outputSize, code == 0x40005 ? info.flagA : code == 0x40009 ? info.flagB : uint8_t{0});
      return kIoDone;
    case 0x2000009: {
      const auto size = static_cast<uint32_t>(info.nameSuffix.size());
      if (!io::outputAtLeast(output, outputSize, size)) return kIoBadArguments;
      if (size != 0) std::memcpy(output, info.nameSuffix.data(), size);
      *outputSize = size;
      return kIoDone;
    }
    default: return kIoUnknownCode;
  }
}

}  // namespace korvex::hw
