/*
 * Runs a one-channel oscilloscope in block and stream mode: calibration gives a gain and an offset
 * code per range, and start programs the front end with them and sends a 27-byte command. The
 * constructor reads the calibration, builds the capabilities from it and starts the event loop
 * last. The trigger event reads the trigger flags; in block mode the data event also reads the
 * trigger address, which has to happen before transferData can locate the record. The front end
 * codes last sent are remembered, so an unchanged setup is not sent again.
 */
#include "drivers/pd3/hardware_oscilloscope_pd3.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "drivers/common/fx2_scope_common.h"
#include "hardware/hardware_sleep.h"
#include "hardware/verifiers/qv4_pd3_verifier.h"
#include "usb/info_block.h"

namespace korvex::hw {

using namespace fx2scope;

namespace {

// One byte per range. Bit 0 is clear in each, as start adds 1 for coupling 0: range 0 goes from
// 0x36 to 0x37.
constexpr uint8_t kRelayByte[12] = {0x36, 0x76, 0xB6, 0xC6, 0xD6, 0xE6, 0xCA, 0xDA, 0xEA, 0xCC, 0xDC, 0xEC};
constexpr uint16_t kPortExpander = 0x20;
constexpr double kPD3BaseClock = 100e6;
constexpr size_t kBlockSize = 27;
constexpr uint16_t kUsbProductOlder = 19;
constexpr uint16_t kUsbProductNewer = 65;

// A DAC's coarse pair around the high byte, kept within 0..255.
uint8_t up(unsigned high) { return static_cast<uint8_t>(high == 0 ? 2 : high == 255 ? 255 : high + 1); }
// With up it forms a pair always two apart: 0x80 gives 0x81 and 0x7F, 0 gives 2 and 0, 255 gives
// 255 and 253.
uint8_t down(unsigned high) { return static_cast<uint8_t>(high == 0 ? 0 : high == 255 ? 253 : high - 1); }

const IffChunk* chunk(const IffChunk& parent, const char (&id)[5]) { return parent.findChunk(fourCc(id)); }

uint32_t u32Of(const IffChunk* item, uint32_t fallback) {
  return item != nullptr && item->getSize() >= 4 ? readLe32(item->getData()) : fallback;
}

double f64Of(const IffChunk* item, double fallback) {
  if (item == nullptr || item->getSize() < 8) return fallback;
  double value = 0;
  std::memcpy(&value, item->getData(), 8);
  return value;
}

void tableOf(const IffChunk* item, std::array<uint16_t, 12>& table, const char* error) {
  if (item == nullptr || item->getSize() != 24) throw std::runtime_error(error);
  for (size_t i = 0; i < 12; ++i) table[i] = readLe16(item->getData() + 2 * i);
}

}  // namespace

HardwareOscilloscopePD3::HardwareOscilloscopePD3(std::shared_ptr<FX2> controller, const IffChunk& infoBlock)
    : AbstractHardwareUSB(controller->getDevice()), AbstractHardwareOscilloscopeFX2(controller, 1) {
  dataRawType_ = DataRawType::UInt16;
  getDeviceInfo().firmwareBuild = {controller_->readRegister16(1), 0};
  startSkip_ = 4;
  try {
    readCalibration(infoBlock, getUsbio()->getDescriptor().product_id);
  } catch (const std::exception&) {
    throw ENoCalibration();
  }
  buildInfo();
  eventLoop().start();
}

// Ends event delivery while this class's members still exist.
HardwareOscilloscopePD3::~HardwareOscilloscopePD3() { eventLoop().stop(); }

// The USB product id decides how strict the reading is. The newer id needs a model name, a board
// version and a scope record; the older one may lack the scope record and then keeps the default
// rates. With another id nothing beyond the root is checked.
void HardwareOscilloscopePD3::readCalibration(const IffChunk& root, uint16_t usbProductId) {
  if (root.getType() != IffChunk::kRiff || root.getId() != fourCc("EINS")) throw std::runtime_error("Invalid root");
  const bool older = usbProductId == kUsbProductOlder;
  const bool newer = usbProductId == kUsbProductNewer;
  DeviceInfo& device = getDeviceInfo();
  if (older) assignUsbVersionInfo(*this, chunk(root, "EIDT"));
  if (newer) {
    device.calibrationDate = u32Of(chunk(root, "CALD"), 0);
    device.serialNumber = u32Of(chunk(root, "ESN "), 0);
    device.identificationWord = u32Of(chunk(root, "EVID"), 0);
    const IffChunk* warranty = chunk(root, "EWAR");
    device.flagA = warranty != nullptr && warranty->getSize() > 0 ? warranty->getData()[0] : 0;
    const IffChunk* dps = chunk(root, "EDPS");
    device.flagB = dps != nullptr && dps->getSize() > 0 && dps->getData()[0] != 0 ? 1 : 0;
    const IffChunk* model = chunk(root, "MDLN");
    if (model == nullptr || model->getSize() == 0) throw std::runtime_error("Invalid model name");
    const auto* text = reinterpret_cast<const char*>(model->getData());
    // strnlen ends the name at a zero byte or at the chunk's end, whichever comes first, so the
    // text needs no terminator; a name that starts with a zero byte counts as missing.
    modelText_.assign(text, strnlen(text, model->getSize()));
    if (modelText_.empty()) throw std::runtime_error("Invalid model name");
    const IffChunk* pcb = chunk(root, "PCBV");
    if (pcb == nullptr || pcb->getSize() != 4 || readLe32(pcb->getData()) == 0)
      throw std::runtime_error("Invalid pcbVersion");
    const uint32_t version = readLe32(pcb->getData());
    device.pcbVersion = {static_cast<uint16_t>(version >> 16), static_cast<uint16_t>(version)};
  }
  if (!older && !newer) return;
  if (const IffChunk* scope = root.findList(IffChunk::kRiff, fourCc("ESCP")))
    readScope(*scope, newer);
  else if (newer)
    throw IffChunk::EChunkMissing(fourCc("ESCP"), IffChunk::kRiff);
}

// Newer devices must carry both rate chunks; older ones fall back to 100 MHz and 10 MHz. A chunk
// that is present but under eight bytes gives a newer device 0, which buildInfo takes as no limit.
void HardwareOscilloscopePD3::readScope(const IffChunk& scope, bool newer) {
  const IffChunk* block = chunk(scope, "ESFB");
  const IffChunk* stream = chunk(scope, "ESFS");
  if (newer && (block == nullptr || stream == nullptr)) throw std::runtime_error("Sample rate missing");
  blockSampleRateMax_ = f64Of(block, newer ? 0 : 100e6);
  streamSampleRateMax_ = f64Of(stream, newer ? 0 : 10e6);
  // Passing the member as its own fallback keeps the default when the chunk is missing or short.
  if (newer) recordLengthMax_ = u32Of(chunk(scope, "RLMB"), recordLengthMax_);
  for (uint32_t i = 0; i < scope.getChildCount(); ++i) {
    const IffChunk* channel = scope.getChild(i);
    if (channel->getType() != IffChunk::kRiff || channel->getId() != fourCc("ECHN")) continue;
    // One channel: a record for another one is not this instrument's.
    if (u32Of(chunk(*channel, "NUM "), 0) != 0) throw std::runtime_error("Invalid channel");
    tableOf(chunk(*channel, "EGAI"), gainTable_, "Invalid channel gain");
    tableOf(chunk(*channel, "EOFF"), offsetTable_, "Invalid channel offset");
  }
}

void HardwareOscilloscopePD3::buildInfo() {
  DeviceInfo& device = getDeviceInfo();
  device.name = "Stilvan PD3";
  device.nameShort = "PD3";
  if (getUsbio()->getDescriptor().product_id == kUsbProductNewer) {
    device.nameSuffix = modelText_;
  } else {
    // Without a model text the suffix comes from the block rate in MHz: 100e6 gives -100XM.
    std::string suffix(1, '-');
    suffix += std::to_string(std::llround(blockSampleRateMax_ / 1e6));
    suffix.append("XM");
    device.nameSuffix = std::move(suffix);
  }
  OscilloscopeInfo& capabilities = info();
  fillPD3OscilloscopeInfo(capabilities);
  auto clip = [](std::vector<double>& rates, double max) {
    // A rate that is not positive and finite limits nothing.
    if (!rates.empty() && std::isfinite(max) && max > 0) rates.front() = std::min(rates.front(), max);
  };
  clip(capabilities.sampleRateMax[kMeasureModeBlock], blockSampleRateMax_);
  clip(capabilities.sampleRateMax[kMeasureModeStream], streamSampleRateMax_);
  capabilities.recordLengthMax[kMeasureModeBlock] = recordLengthMax_;
  // Bits rounded up to whole bytes: 10 bits take 2. A stream record may fill a quarter of the
  // stream memory, so 32 MiB allow 33554432 / 8 = 4194304 samples.
  const uint64_t bytes = (capabilities.resolutions.front() + 7u) / 8u;
  capabilities.recordLengthMax[kMeasureModeStream] = getUsbio()->getDataStreamMemorySizeMax() / (4 * bytes);
  setVerifier(createPD3OscilloscopeVerify(capabilities));
}

void HardwareOscilloscopePD3::setFrontEnd(uint8_t relay, uint16_t offset, uint16_t gain) {
  // Skips the writes and the 100 ms wait when nothing changed. frontEndKnown_ is needed because
  // the zero starting values could match a real request.
  if (frontEndKnown_ && relay == relay_ && offset == offset_ && gain == gain_) return;
  controller_->i2cWrite2(kPortExpander, 0x02, relay);
  const unsigned offsetHigh = offset >> 8;
  const unsigned gainHigh = gain >> 8;
  // Each code takes three writes: a coarse pair around its high byte, then its low byte, which is
  // inverted for the offset only. Before reverse8, offset 0x8040 gives 0x81, 0x7F and 0xBF, and
  // gain 0x1234 gives 0x13, 0x11 and 0x34.
  const uint8_t groups[6][2] = {
      {0x80, reverse8(up(offsetHigh))},
      {0xA0, reverse8(down(offsetHigh))},
      {0xC0, reverse8(static_cast<uint8_t>(~offset))},
      {0x00, reverse8(up(gainHigh))},
      {0x20, reverse8(down(gainHigh))},
      {0x40, reverse8(static_cast<uint8_t>(gain))},
  };
  uint8_t command[25] = {0x24};
  for (int g = 0; g < 6; ++g) {
    command[1 + 4 * g] = 0x04;
    command[2 + 4 * g] = 0x02;
    command[3 + 4 * g] = groups[g][0];
    command[4 + 4 * g] = groups[g][1];
  }
  if (!exchangeCommand(*controller_, command, sizeof command, 8)) throw std::runtime_error("cmd failed");
  hardwareSleep(std::chrono::milliseconds(100));
  relay_ = relay;
  offset_ = offset;
  gain_ = gain;
  frontEndKnown_ = true;
}

bool HardwareOscilloscopePD3::start(const OscilloscopeSettings& settings, bool configureOnly) {
  try {
    if (settings.channels.empty()) return false;
    const OscilloscopeChannelSettings& channel = settings.channels[0];
    streamChannels_[0].enabled = channel.enabled;
    if (channel.enabled) {
      const size_t range = channel.rangeIndex;
      // The relay and both calibration tables have twelve entries, so a larger index must not get
      // past here.
      if (range >= 12) return false;
      setFrontEnd(static_cast<uint8_t>(kRelayByte[range] + (channel.coupling == 0 ? 1 : 0)), offsetTable_[range],
                  gainTable_[range]);
      streamChannels_[0].coupling = channel.coupling;
      rangeIndices_[0] = range;
    }
    if (configureOnly) return true;

    const bool stream = settings.measureMode == kMeasureModeStream;
    const double timeout = settings.triggerTimeout;
    const bool waitsForEver = !timeoutInUse(timeout);
    uint64_t recordLength = settings.recordLength;
    double sampleRate = settings.sampleRate;
    // The count is held between 0 and recordLength, and a product that is not finite counts as 0.
    // A length of 1000 with ratio 0.25 gives 250.
    const double wanted = std::round(static_cast<double>(recordLength) * settings.preSampleRatio);
    const uint64_t preSamples =
        std::isfinite(wanted) ? std::min<uint64_t>(static_cast<uint64_t>(std::max(wanted, 0.0)), recordLength) : 0;
    recordLength_ = recordLength;
    preSampleCount_ = preSamples;
    validPreSampleLimit_ = settings.presamplesValid ? preSamples : 0;
    // Set only in block mode with a timeout that is not practically zero; a flag bit and byte 20
    // of the command follow it.
    limitByPreSampleCount_ = !stream && std::fabs(timeout) >= 1e-12;
    if (stream && verifyStreamRate(sampleRate, recordLength, 10, settings) == 0) return false;
    // At least 1, so the divider - 1 sent below cannot wrap: 1 MHz gives 100, sent as 99.
    const uint32_t divider = std::max<uint32_t>(clippedCode(kPD3BaseClock / sampleRate, 4294967295.0), 1);
    const uint16_t packetSize = getMaxPacketSize();
    const uint32_t timeoutCode = waitsForEver ? 0 : computeTimeoutSamples(timeout, sampleRate);

    const auto code = [](double x) { return clippedCode(x * 65535, 65535); };
    uint32_t levelA = 0, levelB = 0;
    uint8_t kind = 0;
    if (channel.triggerKind >= kTriggerKindRising && channel.triggerKind <= kTriggerKindOutWindow) {
      const uint32_t l = code(channel.triggerLevels[0]);
      const uint32_t l2 = code(channel.triggerLevels[1]);
      const uint32_t h = code(channel.triggerHystereses[0]);
      kind = static_cast<uint8_t>(channel.triggerKind);
      // For an edge, levelB is the level and levelA lies one hysteresis before it: level 30000 and
      // hysteresis 2000 give 28000 for rising and 32000 for falling, held within 0 and 65535. For
      // the window kinds the pair is the lower and the upper level, in whichever order they were
      // set.
      levelA = kind == kTriggerKindRising    ? (l > h ? l - h : 0)
               : kind == kTriggerKindFalling ? std::min<uint32_t>(l + h, 65535)
                                             : std::min(l, l2);
      levelB = kind <= kTriggerKindFalling ? l : std::max(l, l2);
    } else if (channel.enabled && channel.triggerEnabled) {
      // An unsupported kind matters only when the enabled channel should trigger; otherwise kind 0
      // and zero levels are sent.
      throw std::runtime_error("Trigger kind not supported!");
    }

    uint8_t block[kBlockSize] = {};
    block[0] = 5;
    block[1] =
        static_cast<uint8_t>((stream ? 0x01 : 0) | (limitByPreSampleCount_ ? 0x02 : 0) | (waitsForEver ? 0 : 0x08));
    putLe32(block + 2, divider - 1);
    putLe32(block + 6, static_cast<uint32_t>(startSkip_ + validPreSampleLimit_));
    // One more sample when the clock is divided, then four fewer if more than four remain: 1000
    // samples with 250 before the trigger and divider 100 give 751, sent as 747.
    uint64_t post = recordLength - preSamples + (divider > 1 ? 1 : 0);
    if (post > 4) post -= 4;
    putLe32(block + 10, static_cast<uint32_t>(post));
    putLe32(block + 14, stream ? 0 : timeoutCode);
    putLe16(block + 18, packetSize / 2);
    block[20] = limitByPreSampleCount_ ? 1 : 3;
    block[21] = kind;
    putLe16(block + 22, levelA);
    putLe16(block + 24, levelB);
    block[26] = stream ? 22 : waitsForEver ? 2 : 34;
    // Cleared before the start, so flags of the previous measurement are not reported for this
    // one.
    channelTriggered_ = timeoutTriggered_ = forceTriggered_ = false;
    if (stream) startDataStream(sampleRate, recordLength, 10.0, 32);
    return sendStart(block, sizeof block);
  } catch (const std::exception&) {
    return false;
  }
}

uint32_t HardwareOscilloscopePD3::stop() {
  sendReadDone();
  return AbstractHardwareOscilloscopeFX2::stop();
}

// The flags are updated before the base class handles the event, which it does even when the read
// fails. A status of 0x41 means channel and timeout.
void HardwareOscilloscopePD3::eventTriggered() {
  try {
    const uint8_t status = controller_->readRegister8(4);
    channelTriggered_ = (status & 0x01) != 0;
    forceTriggered_ = (status & 0x20) != 0;
    timeoutTriggered_ = (status & 0x40) != 0;
  } catch (const std::exception&) {
    // The flags of an unread status stay as they were.
  }
  AbstractHardwareOscilloscopeFX2::eventTriggered();
}

void HardwareOscilloscopePD3::eventDataReady() {
  if (streamMeasureMode_ == kMeasureModeBlock) {
    try {
      // Has to run before the base class handles the data; when the read fails, the base handler
      // is skipped and the failure event is raised instead.
      updateValidSamples(controller_->readRegister24(5));
    } catch (const std::exception&) {
      // Without the trigger address the record cannot be located.
      return eventRfFailure();
    }
  }
  AbstractHardwareOscilloscopeFX2::eventDataReady();
}

// Only block records are fetched by address; other modes leave the transfer to the base class.
uint32_t HardwareOscilloscopePD3::transferData(void** buffers, uint16_t channelCount, uint64_t start, uint32_t length) {
  if (streamMeasureMode_ != kMeasureModeBlock)
    return AbstractHardwareOscilloscopeFX2::transferData(buffers, channelCount, start, length);
  return transferBlockByAddress(buffers, channelCount, start, length);
}

}  // namespace korvex::hw
