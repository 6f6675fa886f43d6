/*
 * Decodes a server's description of a generator into a GeneratorInfo and, where possible, builds
 * the verifier it names. Both functions advance the caller's reader, so they must run in payload
 * order: nested description, trigger inputs, trigger outputs, verifier block. The fields are read
 * by position, so a read added or left out shifts the values after it.
 */
#include "network/generator_description.h"

#include <algorithm>

#include "network/kxiss_records.h"
#include "network/verifier_by_kind.h"

namespace korvex::hw {

namespace {

constexpr uint32_t kNetworkGeneratorVerifierKind = 0x2003;

// The first entries of a list; entries the list lacks keep their value.
template <typename T, std::size_t N, typename Source>
void keepFirst(std::array<T, N>& to, const Source& from) {
  // The smaller size bounds the copy on both sides: 9 entries for 7 places copy 7, while 3 entries
  // copy 3 and leave 4 places as they were.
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
  // Rejects a count the block cannot hold before the loop starts: 3 modes need 12 bytes. With a
  // 64-bit size_t the cast keeps 0x40000000 * 4 from wrapping to 0.
  d.require(std::size_t(modeCount) * 4);
  for (uint32_t i = 0; i < modeCount; ++i) {
    const uint32_t modes = d.readU32();
    // Surplus entries are still read, so the reader stands at the frequency limits after the loop.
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
  // The counts come from the nested block, but the trigger blocks themselves follow it in the
  // outer reader.
  appendTriggerIoBlocks(reader, inputs, info.triggerInputs);
  appendTriggerIoBlocks(reader, outputs, info.triggerOutputs);
}

std::shared_ptr<AbstractHardwareGeneratorVerify> createGeneratorVerifierFromBlock(DataUnpacker& reader,
                                                                                  const GeneratorInfo& info) {
  const VerifierBlock block = readVerifierBlock(reader);
  // The network verifier needs the generator's connection; the generator
  // builds its own.
  if (block.kind == kNetworkGeneratorVerifierKind) return nullptr;
  auto verifier = createVerifierByKind(block.kind, info);
  // The null test comes first because the state is loaded into the verifier itself.
  if (!verifier || !loadVerifierState(*verifier, block)) return nullptr;
  return verifier;
}

}  // namespace korvex::hw
