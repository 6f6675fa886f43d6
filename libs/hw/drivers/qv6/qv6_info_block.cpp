// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the QV6 family's info block and turning it into names, the
// capability record and the calibration the register programming uses.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "drivers/common/fx2_scope_common.h"
#include "drivers/qv6/hardware_oscilloscope_qv6.h"
#include "hardware/verifiers/qv6_verifier.h"

namespace korvex::hw {

namespace {

// Checks an instrument's chunk tree, copies its identity and calibration into the device record
// and infoBlock_, and then narrows the product's capability record to what that data allows.
// parseInfoBlock has to run before applyInfoBlock, which reads infoBlock_ without checking that it
// was filled. Either step throws ENoCalibration when the data leaves no usable instrument. The
// rate and memory limits finally go to the verifier, so settings are checked against the same
// numbers.
constexpr uint64_t kCouplingOhmBit = 1u << 4;

using fx2scope::fourCc;

// The byte copy avoids a misaligned read, since a payload need not start on a double's boundary.
// The caller must have checked that 8 bytes are there.
double f64At(const uint8_t* at) {
  double value = 0;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// The array type of five characters lets only four-letter ids compile, so a short id carries its
// padding space, as in "ESN ".
const IffChunk* optional(const IffChunk& parent, const char (&id)[5]) { return parent.findChunk(fourCc(id)); }
const IffChunk& required(const IffChunk& parent, const char (&id)[5]) { return parent.getChunk(fourCc(id)); }

// A chunk that is present but shorter than 4 bytes counts as absent, so even a required chunk can
// end up as the fallback.
uint32_t u32Or(const IffChunk* chunk, uint32_t fallback) {
  return chunk != nullptr && chunk->getSize() >= 4 ? readLe32(chunk->getData()) : fallback;
}

bool flagOf(const IffChunk* chunk) { return chunk != nullptr && chunk->getSize() > 0 && chunk->getData()[0] != 0; }

// The chunk's payload, which must be exactly size bytes.
const uint8_t* exactly(const IffChunk* chunk, size_t size) {
  // The pointer leads into the chunk itself, so it must not outlive the tree. A null chunk throws
  // too, which makes an optional lookup passed through here mandatory.
  if (chunk == nullptr || chunk->getSize() != size) throw std::runtime_error("Invalid size");
  return chunk->getData();
}

double finiteOrThrow(double value) {
  if (!std::isfinite(value)) throw std::runtime_error("Invalid value");
  return value;
}

}  // namespace

// Values are stored as they are read, so a throw leaves the earlier ones in place. The handler at
// the end replaces every standard exception with ENoCalibration, and the individual messages do
// not reach the caller.
void HardwareOscilloscopeQV6::parseInfoBlock(const IffChunk* root) {
  try {
    if (root == nullptr || root->getType() != IffChunk::kRiff || root->getId() != fourCc("EINS"))
      throw std::runtime_error("Invalid root");
    DeviceInfo& device = getDeviceInfo();
    device.calibrationDate = u32Or(&required(*root, "CALD"), 0);
    device.serialNumber = u32Or(&required(*root, "ESN "), 0);
    device.identificationWord = u32Or(optional(*root, "EVID"), 2);
    const IffChunk* warranty = optional(*root, "EWAR");
    device.flagA = warranty != nullptr && warranty->getSize() > 0 ? warranty->getData()[0] : 0;
    if (const IffChunk* model = optional(*root, "MDLN"); model != nullptr && model->getSize() > 0) {
      const auto* text = reinterpret_cast<const char*>(model->getData());
      // The text may fill the whole chunk without a terminating zero, so the search for its end is
      // bounded by the chunk size.
      device.nameSuffix.assign(text, strnlen(text, model->getSize()));
    }
    if (const IffChunk* pcb = optional(*root, "PCBV"); pcb != nullptr && pcb->getSize() == 4) {
      const uint32_t version = readLe32(pcb->getData());
      // The high half comes first: 0x00030001 gives {3, 1}.
      device.pcbVersion = {static_cast<uint16_t>(version >> 16), static_cast<uint16_t>(version)};
    }
    // A chunk of another size leaves pcbVersion as it was, so this test also catches a missing
    // version when nothing was set before.
    if (device.pcbVersion[0] == 0 && device.pcbVersion[1] == 0) throw std::runtime_error("Invalid pcbVersion");

    const IffChunk& scope = root->getList(IffChunk::kRiff, fourCc("ESCP"));
    if (const IffChunk* resolutions = optional(scope, "RESO")) {
      if (resolutions->getSize() == 0 || resolutions->getSize() > 4)
        throw std::runtime_error("Invalid resolutions size");
      // Each byte is a bit count that applyInfoBlock compares with the product's resolutions.
      // Without the chunk the list keeps its earlier content.
      infoBlock_.resolutions.assign(resolutions->getData(), resolutions->getData() + resolutions->getSize());
    }
    if (const IffChunk* offset = optional(scope, "FOPP")) {
      const double ppm = offset->getSize() >= 8 ? f64At(offset->getData()) : 0;
      // A damaged offset is no offset: the clock then runs uncorrected.
      if (std::isfinite(ppm)) {
        infoBlock_.clockOffset = ppm;
        infoBlock_.clockOffsetPresent = true;
      }
    }
    // A non-finite rate refuses the whole block here, whereas a non-finite clock offset is merely
    // dropped.
    if (const IffChunk* rate = optional(scope, "DRMS"); rate != nullptr && rate->getSize() > 7)
      infoBlock_.streamDataRateMax = finiteOrThrow(f64At(rate->getData()));
    infoBlock_.memorySize = u32Or(optional(scope, "RLMB"), infoBlock_.memorySize);
    infoBlock_.ehss = flagOf(optional(scope, "EHSS"));
    // A short table is refused like a missing one: its reads would pass its end.
    const IffChunk* rates = optional(scope, "AMFM");
    // The 48 bytes are six doubles. applyInfoBlock picks indexes 0, 3 and 5 from them.
    if (rates == nullptr || rates->getSize() < 48) throw std::runtime_error("Invalid Max sample rate");
    for (size_t i = 0; i < infoBlock_.sampleRateMax.size(); ++i)
      infoBlock_.sampleRateMax[i] = finiteOrThrow(f64At(rates->getData() + 8 * i));
    // The four tables lie back to back in one array: offsets, fine gains, half spans, full scales.
    // The layout list has another order, so the position of each table comes from its at value and
    // not from its place in the list.
    uint8_t* tables = infoBlock_.tables.data();
    const struct {
      uint32_t id;
      size_t at;
      size_t size;
    } layout[] = {
        {fourCc("BRGA"), QV6InfoBlock::kOffsetsSize, QV6InfoBlock::kFineGainsSize},
        {fourCc("EDRA"), QV6InfoBlock::kOffsetsSize + QV6InfoBlock::kFineGainsSize, QV6InfoBlock::kHalfSpansSize},
        {fourCc("EFSG"), QV6InfoBlock::kOffsetsSize + QV6InfoBlock::kFineGainsSize + QV6InfoBlock::kHalfSpansSize,
         QV6InfoBlock::kFullScalesSize},
        {fourCc("EOFF"), 0, QV6InfoBlock::kOffsetsSize}};
    for (const auto& table : layout)
      std::memcpy(tables + table.at, exactly(&scope.getChunk(table.id), table.size), table.size);

    for (uint32_t i = 0; i < scope.getChildCount(); ++i) {
      const IffChunk& channel = *scope.getChild(i);
      if (channel.getType() != IffChunk::kRiff || channel.getId() != fourCc("ECHN")) continue;
      // A channel without a number counts as channel 0, and numbers above 3 are skipped because
      // the per-channel arrays are indexed with them.
      const uint32_t index = u32Or(optional(channel, "NUM "), 0);
      if (index > 3) continue;
      infoBlock_.earthlock[index] = flagOf(&required(channel, "ECHS"));
      infoBlock_.probelink[index] = flagOf(&required(channel, "ECHC"));
      const uint8_t* bandwidths = exactly(optional(channel, "ECHB"), 16);
      std::memcpy(infoBlock_.bandwidths[index].data(), bandwidths, 16);
      infoBlock_.eche[index] = flagOf(optional(channel, "ECHE"));
      QV6OhmRecord& record = infoBlock_.ohmRecords[index];
      // EOHM wins when both records exist and is valid by its presence, while EOH2 also needs the
      // ECHO flag. ohmKind is one value for all channels, so the last channel with a record sets
      // it.
      if (const IffChunk* ohm = optional(channel, "EOHM")) {
        std::memcpy(record.data(), exactly(ohm, kQV6OhmRecordSize), kQV6OhmRecordSize);
        infoBlock_.ohmKind = 1;
        infoBlock_.ohmValid[index] = true;
      } else if (const IffChunk* second = optional(channel, "EOH2")) {
        std::memcpy(record.data(), exactly(second, kQV6OhmRecordSize), kQV6OhmRecordSize);
        infoBlock_.ohmKind = 2;
        infoBlock_.ohmValid[index] = flagOf(optional(channel, "ECHO"));
      }
      // A record that would divide by zero gives no resistance measurement.
      if (infoBlock_.ohmValid[index] && !isOhmRecordUsable(record)) infoBlock_.ohmValid[index] = false;
    }
  } catch (const std::exception&) {
    throw ENoCalibration();
  }
}

void HardwareOscilloscopeQV6::applyInfoBlock() {
  DeviceInfo& device = getDeviceInfo();
  device.name = productNameQV6(device.productId, false);
  device.nameShort = productNameQV6(device.productId, true);
  OscilloscopeInfo& capabilities = info();
  fillQV6OscilloscopeInfo(capabilities, device.productId);

  const std::vector<uint8_t>& wanted = infoBlock_.resolutions;
  // Walking backwards keeps the indexes still to be visited valid after an erase. The enhanced
  // flags and the four rate lists run parallel to the resolutions, so the same index has to go
  // from each of them.
  for (size_t i = capabilities.resolutions.size(); i-- > 0;) {
    if (std::find(wanted.begin(), wanted.end(), capabilities.resolutions[i]) != wanted.end()) continue;
    const auto at = static_cast<std::ptrdiff_t>(i);
    capabilities.resolutions.erase(capabilities.resolutions.begin() + at);
    capabilities.resolutionEnhanced.erase(capabilities.resolutionEnhanced.begin() + at);
    for (auto* list : {&capabilities.sampleRateMax[0], &capabilities.sampleRateMax[1], &capabilities.sampleRateMin[0],
                       &capabilities.sampleRateMin[1]})
      if (i < list->size()) list->erase(list->begin() + at);
  }
  // An instrument without a resolution it can measure at is not usable.
  if (capabilities.resolutions.empty()) throw ENoCalibration();

  const double dataRate = std::min(getUsbio()->getDataStreamRateMax(), infoBlock_.streamDataRateMax);
  capabilities.streamDataRateMax = dataRate;
  const auto& rates = infoBlock_.sampleRateMax;
  for (size_t i = 0; i < capabilities.resolutions.size(); ++i) {
    const uint8_t bits = capabilities.resolutions[i];
    // Samples above 8 bits take two bytes on the bus, so a data rate of 400 MB/s allows 400 MS/s
    // at 8 bits but 200 MS/s at 14.
    const double bytes = bits < 9 ? 1 : 2;
    // 16 bits runs at a sixteenth of the 14-bit limit: 100 MS/s becomes 6.25 MS/s. A bit count not
    // listed here is held to 1.
    const double limit = bits == 8    ? rates[0]
                         : bits == 12 ? rates[3]
                         : bits == 14 ? rates[5]
                         : bits == 16 ? rates[5] * 0.0625
                                      : 1;
    double& block = capabilities.sampleRateMax[kMeasureModeBlock].at(i);
    double& stream = capabilities.sampleRateMax[kMeasureModeStream].at(i);
    block = std::min(block, limit);
    stream = std::min({stream, limit, dataRate / bytes});
  }
  capabilities.recordLengthMax[kMeasureModeBlock] = infoBlock_.memorySize;
  // Rounds the first remaining resolution up to whole bytes: 8 bits give 1 and 12 bits give 2, so
  // the stream memory is divided by 4 or by 8.
  const uint64_t firstBytes = (capabilities.resolutions.front() + 7u) / 8u;
  capabilities.recordLengthMax[kMeasureModeStream] = getUsbio()->getDataStreamMemorySizeMax() / (4 * firstBytes);

  for (size_t ch = 0; ch < kChannelCount && ch < capabilities.channels.size(); ++ch) {
    ChannelInfo& channel = capabilities.channels[ch];
    channel.hasProbelink = infoBlock_.probelink[ch];
    channel.hasEarthlock = infoBlock_.earthlock[ch];
    if (!infoBlock_.ohmValid[ch] || infoBlock_.ohmKind == 0) channel.couplings &= ~kCouplingOhmBit;
    const auto& bandwidths = infoBlock_.bandwidths[ch];
    channel.bandwidths.assign(bandwidths.begin(), bandwidths.end());
    // Takes the last of the 36 entries for each channel: indexes 35, 71, 107 and 143. A half span
    // of 100 gives the raw range 28 to 228 around 128.
    const uint8_t halfSpan = infoBlock_.halfSpans()[35 + 36 * ch];
    rawValueZero_[ch] = 128;
    rawValueMin_[ch] = 128 - int64_t{halfSpan};
    rawValueMax_[ch] = 128 + int64_t{halfSpan};
  }
  updateVerifierLimits();
}

void HardwareOscilloscopeQV6::updateVerifierLimits() {
  // A verifier of another type, or none, is left alone without an error.
  if (const auto verifier = std::dynamic_pointer_cast<HardwareOscilloscopeVerifyQV6>(getVerifier()))
    verifier->updateLimits(infoBlock_.sampleRateMax, infoBlock_.memorySize);
}

}  // namespace korvex::hw
