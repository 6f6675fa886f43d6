#include "network/generator_description.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "network/kxiss_records.h"
#include "network/verifier_by_kind.h"

namespace korvex::hw {

namespace {

constexpr uint32_t kNetworkGeneratorVerifierKind = 0x2003;

// The first entries of a list; entries the list lacks keep their value.
template <typename T, std::size_t N, typename Source>
void keepFirst(std::array<T, N>& to, const Source& from) {
  std::copy_n(from.begin(), std::min(N, from.size()), to.begin());
}

}  // namespace

void readGeneratorDescription(DataUnpacker& reader, GeneratorInfo& info) {
  DataUnpacker d = reader.readNested();
  const uint16_t inputs = d.readU16();
  const uint16_t outputs = d.readU16();
  info.connectorType = int32_t(indexFromBitOrOne(d.readU32()));
  info.dataRawType = int32_t(indexFromBit(d.readU32()));
  info.isDifferential = d.readU8() != 0;
  info.impedance = d.readF64();
  info.resolution = d.readU8();
  info.modes = d.readU64();
  info.burstCountMax = d.readU64();
  info.signalTypes = d.readU32();
  info.amplitudeMin = d.readF64();
  info.amplitudeMax = d.readF64();
  info.amplitudeRanges = d.readVectorF64();
  info.dataLengthMin = d.readU64();
  info.dataLengthMax = d.readU64();
  const uint32_t modeCount = d.readU32();
  d.require(std::size_t(modeCount) * 4);
  for (uint32_t i = 0; i < modeCount; ++i) {
    const uint32_t modes = d.readU32();
    if (i < info.frequencyModes.size()) info.frequencyModes[i] = modes;
  }
  for (std::size_t mode = 0; mode < 2; ++mode) {
    info.frequencyMin[mode] = d.readF64();
    keepFirst(info.frequencyMax[mode], d.readVectorF64());
  }
  info.offsetMin = d.readF64();
  info.offsetMax = d.readF64();
  info.phaseMin = d.readF64();
  info.phaseMax = d.readF64();
  info.symmetryMin = d.readF64();
  info.symmetryMax = d.readF64();
  info.outputValueMin = d.readF64();
  info.outputValueMax = d.readF64();
  info.outputValueLimited = d.readU8() != 0;
  info.widthMin = d.readF64();
  info.hasOutputInvert = d.readU8() != 0;
  info.edgeTimeMin = d.readF64();
  info.edgeTimeSignalTypes = d.readU32();
  info.burstSampleCountMin = d.readU64();
  info.burstSegmentCountMax = d.readU64();
  info.phaseSignalTypes = d.readU32();
  // Appended as their bytes arrive, so a large count reserves nothing.
  for (uint16_t i = 0; i < inputs; ++i) {
    DataUnpacker block = reader.readNested();
    auto io = readTriggerIoInfo(block);
    info.triggerInputs.push_back({io.id, std::move(io.name), io.mask});
  }
  for (uint16_t i = 0; i < outputs; ++i) {
    DataUnpacker block = reader.readNested();
    auto io = readTriggerIoInfo(block);
    info.triggerOutputs.push_back({io.id, std::move(io.name), io.mask});
  }
}

std::shared_ptr<AbstractHardwareGeneratorVerify> createGeneratorVerifierFromBlock(DataUnpacker& reader,
                                                                                  const GeneratorInfo& info) {
  DataUnpacker block = reader.readNested();
  const uint32_t kind = block.readU32();
  const uint32_t version = block.readU32();
  const uint32_t length = block.readU32();
  const auto data = block.viewRaw(length);
  // The network verifier needs the generator's connection; the generator
  // builds its own.
  if (kind == kNetworkGeneratorVerifierKind) return nullptr;
  auto verifier = createVerifierByKind(kind, info);
  if (!verifier || verifier->getVersion() != version) return nullptr;
  if (verifier->getDataSize() != length) throw std::runtime_error("Verify data size doesn't match!!!");
  if (void* state = verifier->getData(); state != nullptr && length != 0) std::memcpy(state, data.data(), length);
  return verifier;
}

}  // namespace korvex::hw
