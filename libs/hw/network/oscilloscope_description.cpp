/*
 * Decodes the description an instrument server sends into OscilloscopeInfo and builds verifiers
 * from it. The data is nested: a description block holds a header block, then the channel blocks,
 * then the trigger inputs and outputs, and the header's counts say how many follow. For a combined
 * instrument the same decoding runs once per member, with that member's verifier block read right
 * behind its description. Fields carry no tags here, so the order of the reads is the format.
 */
#include "network/oscilloscope_description.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "hardware/verifiers/combined_verifier.h"
#include "network/kxiss_records.h"
#include "network/verifier_by_kind.h"

namespace korvex::hw {

namespace {

// A list that should hold one entry per resolution but holds fewer would be
// read past its end later.
template <typename List>
List parallelToResolutions(List list, const OscilloscopeInfo& info) {
  // With three resolutions a list of two throws, while three or four pass and a surplus entry is
  // kept.
  if (list.size() < info.resolutions.size()) throw std::out_of_range("DataUnpacker: Out of range");
  return list;
}

void readHeader(DataUnpacker header, OscilloscopeInfo& info, uint16_t& channels, uint16_t& inputs, uint16_t& outputs) {
  channels = header.readU16();
  inputs = header.readU16();
  outputs = header.readU16();
  info.measureModes = header.readU32();
  // Must be read before the lists below, whose lengths are checked against it.
  info.resolutions = header.readBytes();
  info.resolutionEnhanced = parallelToResolutions(header.readBitVector(), info);
  info.clockSources = header.readU32();
  info.clockOutputs = header.readU32();
  info.recordLengthMax[kMeasureModeBlock] = header.readU64();
  info.recordLengthMax[kMeasureModeStream] = header.readU64();
  info.sampleRateMax[kMeasureModeBlock] = parallelToResolutions(header.readVectorF64(), info);
  info.sampleRateMax[kMeasureModeStream] = parallelToResolutions(header.readVectorF64(), info);
  info.sampleRateMin[kMeasureModeBlock] = parallelToResolutions(header.readVectorF64(), info);
  info.sampleRateMin[kMeasureModeStream] = parallelToResolutions(header.readVectorF64(), info);
  info.segmentCountMax = header.readU32();
  info.hasPresamplesValid = header.readU64() != 0;
  info.streamDataRateMax = header.readF64();
  info.clockSourceFrequencies = header.readVectorF64();
  info.clockOutputFrequencies = header.readVectorF64();
  // Newer servers send the flag once more as a byte, which then decides.
  if (header.remaining() > 0) info.hasPresamplesValid = header.readU8() != 0;
}

// Maps 2 to 2 and 4 to 3; everything else, 0 and 3 included, becomes 1, so an unfamiliar value
// does not fail the description.
int32_t connectorTypeFromWire(uint32_t value) {
  switch (value) {
    case 2: return 2;
    case 4: return 3;
    default: return 1;
  }
}

ChannelInfo readChannel(DataUnpacker block) {
  ChannelInfo channel;
  channel.couplings = block.readU64();
  channel.isDifferential = block.readU8() != 0;
  // The number of range lists is not sent: the size of the array fixes how many vectors are read.
  for (auto& ranges : channel.ranges) ranges = block.readVectorF64();
  channel.triggerKinds = block.readU64();
  const uint32_t kinds = block.readU32();
  // Asks for the bytes of all announced kinds before the loop, 12 for three kinds. Widening before
  // the multiplication keeps a large count from wrapping in 32 bits where std::size_t is wider.
  block.require(std::size_t(kinds) * 4);
  for (uint32_t kind = 0; kind < kinds; ++kind) {
    const uint32_t conditions = block.readU32();
    // Kinds beyond the table are read but dropped, so the impedance after them is still read from
    // its right place.
    if (kind < kTriggerKindCount) channel.triggerConditions[kind] = conditions;
  }
  channel.impedance = block.readF64();
  channel.bandwidths = block.readVectorF64();
  channel.connectorType = connectorTypeFromWire(block.readU32());
  channel.hasProbelink = block.readU8() != 0;
  channel.hasEarthlock = block.readU8() != 0;
  channel.earthlockThresholdMin = block.readF64();
  channel.earthlockThresholdMax = block.readF64();
  return channel;
}

}  // namespace

// Channels are appended to info, so it should come in fresh. The reader is left behind the
// description block, where createVerifierFromBlock continues.
void readOscilloscopeDescription(DataUnpacker& reader, OscilloscopeInfo& info) {
  DataUnpacker description = reader.readNested();
  uint16_t channels = 0;
  uint16_t inputs = 0;
  uint16_t outputs = 0;
  readHeader(description.readNested(), info, channels, inputs, outputs);
  // Appended as their bytes arrive, so a large count reserves nothing.
  for (uint16_t i = 0; i < channels; ++i) info.channels.push_back(readChannel(description.readNested()));
  appendTriggerIoBlocks(description, inputs, info.triggerInputs);
  appendTriggerIoBlocks(description, outputs, info.triggerOutputs);
}

std::shared_ptr<AbstractHardwareOscilloscopeVerify> createVerifierFromBlock(DataUnpacker& reader,
                                                                            const OscilloscopeInfo& info) {
  const VerifierBlock block = readVerifierBlock(reader);
  auto verifier = createVerifierByKind(block.kind, info);
  // Null stands for both a kind without a verifier and a state that does not load.
  if (!verifier || !loadVerifierState(*verifier, block)) return nullptr;
  return verifier;
}

std::shared_ptr<AbstractHardwareOscilloscopeVerify> applyCombination(
    DataUnpacker combination, std::shared_ptr<AbstractHardwareOscilloscopeVerify> local,
    std::deque<OscilloscopeInfo>& members) {
  // A verifier that is not a combined one, or a null one, is returned as it came, and the
  // combination data is not looked at.
  const auto combined = std::dynamic_pointer_cast<AbstractHardwareOscilloscopeVerifyCombined>(local);
  if (!combined) return local;
  try {
    if (combination.remaining() == 0) throw std::runtime_error("No combi data available");
    std::vector<std::shared_ptr<AbstractHardwareOscilloscopeVerify>> memberVerifiers;
    while (combination.remaining() > 0) {
      combination.readNested().readU32();  // the server's own; not used here
      DataUnpacker entry = combination.readNested();
      // A deque keeps references to its elements valid when it grows at the end, so earlier
      // members stay where their verifiers were given them.
      OscilloscopeInfo& member = members.emplace_back();
      readOscilloscopeDescription(entry, member);
      auto verifier = createVerifierFromBlock(entry, member);
      if (!verifier) throw std::runtime_error("Verify versions do not match");
      memberVerifiers.push_back(std::move(verifier));
    }
    // Set after the whole loop, so a failure halfway leaves the combined verifier's members as
    // they were.
    combined->members() = std::move(memberVerifiers);
    return combined;
  } catch (const std::exception&) {
    // An empty combination, a failed read and a mismatched verifier all end here; entries already
    // added to the caller's deque stay in it.
    return nullptr;
  }
}

}  // namespace korvex::hw
