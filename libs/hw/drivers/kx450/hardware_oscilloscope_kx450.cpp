/*
 * Turns the info block of a one-channel stream oscilloscope into its limits, and a start request
 * into a 29-byte command. Construction parses the block, clips the default capabilities with it
 * and starts the event loop last. A start stores the range and clock selection, opens the data
 * stream and then sends the command. When data arrives, the stored pair picks the calibrated raw
 * span from which the raw value getters answer.
 */
#include "drivers/kx450/hardware_oscilloscope_kx450.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

#include "drivers/common/fx2_scope_common.h"
#include "hardware/object_io.h"
#include "hardware/range_tables.h"
#include "hardware/verifiers/kx450_verifier.h"
#include "hardware/verifiers/verify_math.h"

namespace korvex::hw {

using namespace fx2scope;

namespace {

// Indexed by rangeGroup: a range divided by its group's full scale gives the share of the
// calibrated span it uses.
constexpr double kGroupFullScale[2] = {80, 450};
// In hertz, indexed by bit 0 of the clock selection.
constexpr double kBaseClock[2] = {250000, 200000};
constexpr size_t kStartLength = 29;

size_t rangeGroup(size_t rangeIndex) { return rangeIndex >= 6 ? 1 : 0; }

const IffChunk& required(const IffChunk& parent, const char (&id)[5]) { return parent.getChunk(fourCc(id)); }
const IffChunk* optional(const IffChunk& parent, const char (&id)[5]) { return parent.findChunk(fourCc(id)); }

// An item under four bytes reads as 0 rather than failing, so a short date or serial number does
// not reject the block.
uint32_t firstWord(const IffChunk& item) { return item.getSize() >= 4 ? readLe32(item.getData()) : 0; }

const IffChunk& sized(const IffChunk& parent, const char (&id)[5], uint32_t size, const char* error) {
  const IffChunk* item = optional(parent, id);
  if (item == nullptr || item->getSize() != size) throw std::runtime_error(error);
  return *item;
}

void codesOf(const IffChunk& item, std::array<int16_t, 4>& codes) {
  for (size_t i = 0; i < codes.size(); ++i) codes[i] = static_cast<int16_t>(readLe16(item.getData() + 2 * i));
}

// Saturating to 32 bits first keeps a huge value from overflowing before the clamp. A negative
// result is stored as two's complement: -100 becomes 65436.
uint16_t clampedRound(double x, int64_t lo, int64_t hi) {
  return static_cast<uint16_t>(std::clamp<int64_t>(roundSaturated(x, INT32_MIN, INT32_MAX), lo, hi));
}

}  // namespace

// The register reads stand outside the try, so a failed read keeps its own exception, while a
// standard exception from parsing becomes ENoCalibration. The event loop starts last, when the
// limits and the verifier are in place.
HardwareOscilloscopeKX450::HardwareOscilloscopeKX450(std::shared_ptr<FX2> controller, const IffChunk& infoBlock)
    : AbstractHardwareUSB(controller->getDevice()), AbstractHardwareOscilloscopeFX2(controller, 1) {
  dataRawType_ = DataRawType::Int16;
  postClip_ = true;
  rangeMaxReachable_ = true;
  getDeviceInfo().firmwareBuild = {controller_->readRegister16(3), controller_->readRegister8(1)};
  try {
    parseInfoBlock(infoBlock);
  } catch (const std::exception&) {
    throw ENoCalibration();
  }
  applyInfoBlock();
  eventLoop().start();
}

// Stops the loop while the members still exist, so no event reaches a partly destroyed object.
HardwareOscilloscopeKX450::~HardwareOscilloscopeKX450() { eventLoop().stop(); }

void HardwareOscilloscopeKX450::parseInfoBlock(const IffChunk& root) {
  if (root.getType() != IffChunk::kRiff || root.getId() != fourCc("EINS")) throw std::runtime_error("Invalid root");
  DeviceInfo& device = getDeviceInfo();
  device.calibrationDate = firstWord(required(root, "CALD"));
  device.serialNumber = firstWord(required(root, "ESN "));
  const IffChunk* evid = optional(root, "EVID");
  device.identificationWord = evid != nullptr && evid->getSize() >= 4 ? readLe32(evid->getData()) : 2;
  const IffChunk* model = optional(root, "MDLN");
  if (model == nullptr || model->getSize() == 0) throw std::runtime_error("Invalid model name");
  modelText_.assign(reinterpret_cast<const char*>(model->getData()), model->getSize());
  const uint32_t pcb = readLe32(sized(root, "PCBV", 4, "Invalid pcbVersion").getData());
  if (pcb == 0) throw std::runtime_error("Invalid pcbVersion");
  device.pcbVersion = {static_cast<uint16_t>(pcb >> 16), static_cast<uint16_t>(pcb)};

  const IffChunk* scope = root.findList(IffChunk::kRiff, fourCc("ESCP"));
  if (scope == nullptr) throw std::runtime_error("Invalid scope");
  std::memcpy(&maxSampleRate_, sized(*scope, "ESFM", 8, "Invalid max sample rate").getData(), 8);
  maxRecordLength_ = readLe32(sized(*scope, "RLMB", 4, "Invalid max record length").getData());
  for (uint32_t i = 0; i < scope->getChildCount(); ++i) {
    const IffChunk* channel = scope->getChild(i);
    if (channel->getType() != IffChunk::kRiff || channel->getId() != fourCc("ECHN")) continue;
    // A channel without a usable number counts as channel 0; any other number is an error. With no
    // channel record at all both spans stay zero, which rawValueLimits answers with the full code
    // range.
    const IffChunk* number = optional(*channel, "NUM ");
    if (number != nullptr && number->getSize() >= 4 && readLe32(number->getData()) != 0)
      throw std::runtime_error("Invalid channel number: " + std::to_string(readLe32(number->getData())));
    codesOf(sized(*channel, "EDMI", 8, "Invalid data min"), dataMin_);
    codesOf(sized(*channel, "EDMA", 8, "Invalid data max"), dataMax_);
  }
}

void HardwareOscilloscopeKX450::applyInfoBlock() {
  DeviceInfo& device = getDeviceInfo();
  device.name = "Tavrin KX450";
  device.nameShort = "KX450";
  device.nameSuffix = modelText_;
  OscilloscopeInfo& capabilities = info();
  fillKX450OscilloscopeInfo(capabilities);
  for (const int mode : {kMeasureModeStream, kMeasureModeBlock}) capabilities.sampleRateMax[mode] = {maxSampleRate_};
  uint64_t& memory = capabilities.recordLengthMax[kMeasureModeBlock];
  memory = std::min<uint64_t>(memory, maxRecordLength_);
  uint64_t& streamLimit = capabilities.recordLengthMax[kMeasureModeStream];
  // The limit is the stream memory over four times the bytes of a sample: 64 MiB and two bytes
  // give 67108864 / 8 = 8388608 samples.
  streamLimit = std::min<uint64_t>(
      streamLimit, getUsbio()->getDataStreamMemorySizeMax() / (storageBytes(capabilities.resolutions.front()) * 4));
  for (ChannelInfo& channel : capabilities.channels) {
    const bool slow = maxSampleRate_ < 250000;
    // Only a device with both the full rate and exactly this record length keeps its trigger kinds
    // and conditions uncut.
    if (!slow && maxRecordLength_ == 1048576) continue;
    channel.triggerKinds &= 3;
    channel.triggerConditions.fill(0);
    if (slow) channel.bandwidths.front() = 25000;
  }
  setVerifier(createKX450OscilloscopeVerify(capabilities));
}

RawLimits HardwareOscilloscopeKX450::rawValueLimits(uint8_t clockSelection, size_t rangeIndex) const {
  const size_t group = rangeGroup(rangeIndex);
  // Each clock base has a pair of spans, one per range group: base 1 with group 0 is entry 2.
  const size_t i = group + 2 * (clockSelection & 1);
  const int64_t max = dataMax_[i];
  const int64_t min = dataMin_[i];
  // Without a calibrated span the whole code range stays usable; narrowing
  // an empty span would clamp every sample to one code.
  if (max <= min || rangeIndex >= kKX450Ranges.size()) return {-32767, 32767};
  // Both halves shrink around the middle. A span of -30000 to 30200 has mid 100; a range of half
  // the full scale keeps 15050 on each side, giving -14950 to 15150.
  const int64_t mid = (max + min) / 2;
  const double x = kKX450Ranges[rangeIndex] / kGroupFullScale[group];
  return {mid - static_cast<int64_t>(std::round(static_cast<double>(mid - min) * x)),
          mid + static_cast<int64_t>(std::round(static_cast<double>(max - mid) * x))};
}

void HardwareOscilloscopeKX450::eventDataReady() {
  // Set before the base class handles the data, so the getters already answer for the range and
  // clock of this measurement.
  const RawLimits limits = rawValueLimits(clockSelection_, rangeIndices_[0]);
  rawMin_ = limits.min;
  rawMax_ = limits.max;
  AbstractHardwareOscilloscopeFX2::eventDataReady();
}

bool HardwareOscilloscopeKX450::start(const OscilloscopeSettings& settings, bool /*configureOnly*/) {
  bool streamStarted = false;
  try {
    if (settings.channels.empty()) return false;
    const OscilloscopeChannelSettings& channel = settings.channels[0];
    const size_t range = channel.rangeIndex;
    if (range >= kKX450Ranges.size()) return false;
    streamChannels_[0].enabled = channel.enabled;
    streamChannels_[0].coupling = channel.coupling;
    uint8_t rangeCode = 0;
    if (channel.enabled) {
      rangeIndices_[0] = range;
      rangeCode = static_cast<uint8_t>(rangeGroup(range));
    }
    double sampleRate = settings.sampleRate;
    uint64_t recordLength = settings.recordLength;
    recordLength_ = recordLength;
    streamFactor_ = verifyStreamRate(sampleRate, recordLength, 16, settings);
    if (streamFactor_ == 0) return false;
    uint8_t clockSelection = kKX450Base250kHz;
    const uint32_t divider = computeKX450SampleClock(sampleRate, clockSelection);
    clockSelection_ = clockSelection;

    uint8_t block[kStartLength] = {};
    block[0] = 0x05;
    block[1] = 0x01;
    putLe16(block + 2, getMaxPacketSize());
    block[4] = clockSelection;
    // The divider goes out less one: dividing by 1 is sent as 0.
    putLe32(block + 5, divider - 1);
    block[9] = rangeCode;
    if (startParametersSet_) {
      const StartParameters& p = startParameters_;
      const double f = kBaseClock[clockSelection & 1];
      const RawLimits limits = rawValueLimits(clockSelection, range);
      const int64_t mid = (limits.max + limits.min) / 2;
      // Codes per volt, since the span covers the range on both sides of zero: 30100 codes over 2
      // * 40 are 376.25, so with mid 100 a level of 20 becomes 7625.
      const double perVolt = static_cast<double>(limits.max - limits.min) / (2 * kKX450Ranges[range]);
      const auto code = [&](float volts) { return clampedRound(volts * perVolt + mid, limits.min, limits.max); };
      block[10] = p.mode;
      putLe16(block + 11, code(p.level1));
      putLe16(block + 13, code(p.level2));
      putLe16(block + 15, code(p.level3));
      putLe16(block + 17, code(p.level4));
      // Durations become ticks of the base clock, not of the divided sample clock: 0.001 s at 250
      // kHz is 250.
      putLe16(block + 19, clampedRound(p.duration1 * f, 0, 65535));
      putLe16(block + 21, p.count);
      putLe16(block + 23, clampedRound(p.duration2 * f, 1, 65535));
      // Half a period in base clock ticks: 1000 Hz at 250 kHz gives 125.
      putLe16(block + 25, clampedRound(f / (2 * p.rate2), 1, 32767));
      putLe16(block + 27, clampedRound(f / (2 * p.rate1), 1, 32767));
    }
    streamStarted = startDataStream(sampleRate, recordLength, 180, 128) != 0;
    if (sendStart(block, sizeof block)) return true;
  } catch (const std::exception&) {
  }
  // A stream left running would feed a measurement nobody started.
  if (streamStarted) {
    try {
      stopDataStream();
    } catch (const std::exception&) {
      // Already ended: as good as stopped.
    }
  }
  return false;
}

// The two codes handled here refuse an output buffer, and a refused call leaves the stored
// parameters as they were. Accepted ones are only stored; they reach the device with the next
// start.
uint32_t HardwareOscilloscopeKX450::objectIo(uint32_t code, const void* input, uint32_t inputSize, void* output,
                                             uint32_t* outputSize) {
  if (code != kKX450ClearStartParameters && code != kKX450SetStartParameters)
    return AbstractHardwareOscilloscopeFX2::objectIo(code, input, inputSize, output, outputSize);
  if (!io::outputNone(output, outputSize)) return kIoBadOutput;
  if (code == kKX450ClearStartParameters) {
    if (!io::inputAbsent(input, inputSize)) return kIoBadArguments;
    startParametersSet_ = false;
    return kIoDone;
  }
  if (!io::inputExactly(input, inputSize, sizeof(StartParameters))) return kIoBadArguments;
  std::memcpy(&startParameters_, input, sizeof(StartParameters));
  startParametersSet_ = true;
  return kIoDone;
}

}  // namespace korvex::hw
