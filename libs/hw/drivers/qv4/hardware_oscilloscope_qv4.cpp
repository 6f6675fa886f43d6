/*
 * Drives a four-channel USB oscilloscope. The constructor turns the calibration EEPROM into gain,
 * offset and resistance tables; start() then sends relays and offsets through frontEnd() and a
 * 50-byte start block through measure(). Both leave state behind, such as streamChannels_,
 * rangeIndices_ and resolutionShift_, with which eventDataReady() and postProcessData() later
 * interpret the samples. A probelink test takes the same path, with eventDataReady() calling
 * start() again for the next enabled channel. Calibration has to be read before an offset is sent,
 * because setOffset() picks its command by the offset type found there.
 */
#include "drivers/qv4/hardware_oscilloscope_qv4.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "drivers/common/fx2_scope_common.h"
#include "hardware/hardware_sleep.h"
#include "hardware/range_tables.h"
#include "hardware/verifiers/qv4_pd3_verifier.h"
#include "usb/image_lookup.h"

namespace korvex::hw {

using namespace fx2scope;

namespace {

constexpr uint8_t kRelaySelect[4] = {0x80, 0x40, 0x20, 0x10};
// Base relay byte of each voltage range; frontEnd() adds 0x40 for DC and 0xC0 for resistance
// coupling. Range 4 with resistance coupling gives 0x24 + 0xC0 = 0xE4, the same byte as
// kProbelinkRelay.
constexpr uint8_t kQV4RelayByte[9] = {0x12, 0x22, 0x02, 0x14, 0x24, 0x04, 0x18, 0x28, 0x08};
// Maps a resistance range to the voltage range it is measured on: index 6, 100000 ohm, uses
// voltage range 4.
constexpr size_t kQV4OhmVoltRange[9] = {0, 0, 1, 1, 3, 3, 4, 4, 4};
// Channel bits of an offset word of type 1, placed above the 8-bit offset: offset 0x80 on channel
// 2 becomes 0x280.
constexpr uint16_t kOffset1Address[4] = {0x000, 0x100, 0x200, 0x300};
// For offset type 2, channels 0 and 1 share one select value and channels 2 and 3 the other;
// within a pair the words differ by 0x100.
constexpr uint8_t kOffset2Select[4] = {8, 8, 4, 4};
constexpr uint16_t kOffset2CoarseLow[4] = {0x000, 0x100, 0x000, 0x100};
constexpr uint16_t kOffset2CoarseHigh[4] = {0x400, 0x500, 0x400, 0x500};
constexpr uint16_t kOffset2Fine[4] = {0x200, 0x300, 0x200, 0x300};
constexpr double kQV4OhmRanges[9] = {100, 200, 1000, 2000, 10000, 20000, 100000, 200000, 1000000};
constexpr uint16_t kNoGainCorrection = 32768;
constexpr uint8_t kMagicValue = 0x5A;
constexpr int kMagicReads = 10001;
constexpr uint8_t kProbelinkRelay = 0xE4;
constexpr uint64_t kProbelinkRange = 4;
constexpr size_t kQV4BlockSize = 50;
constexpr uint32_t kQV4RegisterStatus = 2;
constexpr uint32_t kRegisterTriggerAddress = 3;

// Turns a stored word into a factor for which 32768 means 1. Word 0 gives 32768, word 32768 gives
// 32768 / 1.5 = 21845 and word 65535 gives 16384, so the factor never exceeds 1.
uint16_t gainCorrection(uint16_t word) { return static_cast<uint16_t>(std::round(32768.0 / (1.0 + word / 65536.0))); }

}  // namespace

// Source 1 loads the internal clock image and source 0 the external one. A missing image and a
// failed load both surface as the configuration error, while an FPGA that loads but does not
// answer ends in the magic value error.
void HardwareOscilloscopeQV4::selectClockSource(FX2& controller, int32_t clockSource) {
  if (clockSource == 2) throw std::runtime_error("Invalid clock source");
  try {
    if (clockSource == 1) controller.loadFpga(findImage(kImageQV4FpgaInternalClock));
    if (clockSource == 0) controller.loadFpga(findImage(kImageQV4FpgaExternalClock));
  } catch (const std::exception&) {
    throw EInitializationErrorFPGAConfigurationFailed("FPGA configuration failed");
  }
  try {
    // The reads follow each other without a pause. A read that throws ends the polling at once and
    // leads to the same mismatch error as running out of tries.
    for (int read = 0; read < kMagicReads; ++read)
      if (controller.readRegister8(12) == kMagicValue) return;
  } catch (const std::exception&) {
  }
  throw EInitializationErrorFPGAMagicValueMismatch("FPGA magic value mismatch");
}

HardwareOscilloscopeQV4::HardwareOscilloscopeQV4(std::shared_ptr<FX2> controller,
                                                 const std::shared_ptr<EepromQV4>& eeprom)
    : AbstractHardwareUSB(controller->getDevice()), AbstractHardwareOscilloscopeFX2(controller, 4) {
  dataRawType_ = DataRawType::UInt16;
  startSkip_ = 7;
  postClip_ = true;
  postShift_ = resolutionShift_;
  DeviceInfo& device = getDeviceInfo();
  device.firmwareBuild = {controller_->readRegister16(10), controller_->readRegister8(13)};
  // Filled before the calibration is read, so a channel without an offset record keeps the factor
  // 1.
  for (auto& gains : gainTable_) gains.fill(kNoGainCorrection);
  readCalibration(*eeprom);
  controller_->writeRegister8(1, 0xC0);
  // 0x48 is the relay byte of voltage range 8 with DC coupling, 0x08 + 0x40, and goes with that
  // range's offset. This also fills the front-end cache, so the first start sends just what
  // differs.
  for (uint16_t ch = 0; ch < 4; ++ch) {
    setRelay(ch, 0x48);
    setOffset(ch, offsetTable_[ch][8]);
  }
  // Full 16-bit limits that hold until the first eventDataReady() computes the real ones from gain
  // and resolution.
  rawValueMin_.fill(1);
  rawValueZero_.fill(0x8000);
  rawValueMax_.fill(0xFFFF);
  rangeMaxReachable_.fill(true);
  // Has to follow readCalibration(), which sets variant_, and precede setNames() and buildInfo(),
  // which both choose by productId.
  if (variant_ == 1 && device.productId == 15) device.productId = 42;
  if (variant_ == 1 && device.productId == 20) device.productId = 43;
  setNames();
  buildInfo();
  // Started last, when the tables, names and verifier that the event handlers and callers rely on
  // are in place.
  eventLoop().start();
}

// Stops the loop while the members its handlers use still exist; they are destroyed after this
// body.
HardwareOscilloscopeQV4::~HardwareOscilloscopeQV4() { eventLoop().stop(); }

// Walks the root's children: id 2 for the instrument, 3 for the sample rate, 4 for the channels.
// An absent child leaves the defaults in place, but a short or invalid one turns into
// ENoCalibration. position restarts at 0 for each id because findChild() moves it.
void HardwareOscilloscopeQV4::readCalibration(const EepromQV4& eeprom) {
  try {
    if (!eeprom.hasRoot()) throw std::runtime_error("Eeprom read");
    const EepromQV4::Node& root = eeprom.root();
    EepromQV4::Node node;
    size_t position = 0;
    if (eeprom.findChild(root, 2, position, node)) {
      if (eeprom.dataSize(node) < 18) throw std::runtime_error("Short instrument record");
      const uint8_t* d = eeprom.data(node);
      variant_ = readLe16(d + 2) == 0 ? 2 : readLe16(d + 2);
      DeviceInfo& device = getDeviceInfo();
      device.serialNumber = readLe32(d + 4);
      device.pcbVersion = {static_cast<uint16_t>(d[12] + 1), 0};
      // Packs a 16-bit word and two bytes into one number: 2020, 5 and 9 become 0x07E40509. Byte
      // 17 is the last one read, hence the minimum of 18 bytes above.
      device.calibrationDate = uint32_t{readLe16(d + 13)} << 16 | uint32_t{d[15]} << 8 | d[17];
    }
    position = 0;
    if (eeprom.findChild(root, 3, position, node)) {
      if (eeprom.dataSize(node) < 8) throw std::runtime_error("Short sample rate");
      const uint8_t* d = eeprom.data(node);
      const uint64_t raw = uint64_t{readLe32(d)} | uint64_t{readLe32(d + 4)} << 32;
      // The rate is a 64-bit fixed-point number with 24 fraction bits, so a raw value of 50e6
      // times 2^24 yields 50e6.
      sampleRateMax_ = std::ldexp(static_cast<double>(raw), -24);
      // Only a first assumption: readChannel() withdraws it when a channel lacks its resistance
      // record. The channels must therefore be read after this record.
      ohmAvailable_ = true;
    }
    position = 0;
    while (eeprom.findChild(root, 4, position, node))
      if (!node.unusable) readChannel(eeprom, node);
  } catch (const std::exception&) {
    throw ENoCalibration();
  }
}

// Fills one channel's table rows from child 5 (offsets and gains) and child 7 (resistance values).
// The channel number comes from the data, not from the order of the nodes, and is checked before
// it indexes a table.
void HardwareOscilloscopeQV4::readChannel(const EepromQV4& eeprom, const EepromQV4::Node& node) {
  if (eeprom.dataSize(node) < 1) throw std::runtime_error("Short channel record");
  const uint8_t channel = eeprom.data(node)[0];
  if (channel > 3) throw std::runtime_error("Invalid channel");
  EepromQV4::Node child;
  size_t position = 0;
  if (eeprom.findChild(node, 5, position, child)) {
    const uint8_t* d = eeprom.data(child);
    const size_t size = eeprom.dataSize(child);
    if (size < 12) throw std::runtime_error("Short offset record");
    const uint16_t count = readLe16(d);
    if (count < 3) throw std::runtime_error("Invalid offset count");
    // The last three entries are not used and the tables hold nine: a count of 5 gives 2, 12 gives
    // 9, and anything larger stays at 9. The check for at least 3 keeps the subtraction from
    // wrapping.
    const size_t used = count < 13 ? count - 3u : 9u;
    const uint8_t offsetType = d[4];
    if (offsetType != 1 && offsetType != 2) throw std::runtime_error("Unknown offset type");
    if (d[5] != 2) throw std::runtime_error("Unknown gain type");
    // The gains follow all the offsets, not just the used ones. With type 2 and a count of 12 they
    // start at 12 + 24 = 36, and nine gains of two bytes need a record of 54 bytes.
    const size_t gainsAt = 12 + size_t{offsetType} * count;
    if (gainsAt + 2 * used > size || (offsetType == 1 ? 9 + used : 12 + 2 * used) > size)
      throw std::runtime_error("Short offset record");
    offsetType_ = offsetType;
    for (size_t i = 0; i < used; ++i) {
      offsetTable_[channel][i] = offsetType == 1 ? d[9 + i] : readLe16(d + 12 + 2 * i);
      gainTable_[channel][i] = gainCorrection(readLe16(d + gainsAt + 2 * i));
    }
  }
  position = 0;
  if (eeprom.findChild(node, 7, position, child)) {
    if (eeprom.dataSize(child) < 16) throw std::runtime_error("Short resistance record");
    const uint8_t* d = eeprom.data(child);
    // The voltage has 16 fraction bits and is stored last in the record; the three resistances
    // have 8. A resistance word of 256 means 1 ohm.
    ohmCalibration_[channel] = {readLe32(d + 12) / 65536.0, readLe32(d) / 256.0, readLe32(d + 4) / 256.0,
                                readLe32(d + 8) / 256.0};
  } else {
    // One channel without the record switches resistance off for the whole instrument, since
    // buildInfo() offers it on all channels or on none.
    ohmAvailable_ = false;
  }
}

void HardwareOscilloscopeQV4::setNames() {
  DeviceInfo& device = getDeviceInfo();
  switch (device.productId) {
    case 15: device.name = "Tavrin QV4", device.nameShort = "QV4"; break;
    case 20: device.name = "Tavrin QV4 DIFF", device.nameShort = "QV4D"; break;
    case 39: device.name = "Zephlyn RZ4D", device.nameShort = "RZ4D"; break;
    case 40: device.name = device.nameShort = "ZRM5004DW"; break;
    case 42: device.name = device.nameShort = "ZRM5004"; break;
    case 43: device.name = device.nameShort = "ZRM5004D"; break;
    default: device.name.clear(), device.nameShort.clear(); break;
  }
  // Cleared first, so a model that returns early or a rate that matches none of the four has no
  // suffix. A calibrated rate of 25e6 gives "-25".
  device.nameSuffix.clear();
  if (device.productId == 29 || device.productId == 42 || device.productId == 43) return;
  for (const auto& [rate, suffix] : {std::pair{50e6, "-50"}, {25e6, "-25"}, {10e6, "-10"}, {5e6, "-5"}})
    if (sameRate(sampleRateMax_, rate)) device.nameSuffix = suffix;
}

void HardwareOscilloscopeQV4::buildInfo() {
  OscilloscopeInfo& capabilities = info();
  fillQV4OscilloscopeInfo(capabilities, getDeviceInfo().productId);
  // A rate that is not positive and finite limits nothing.
  if (std::isfinite(sampleRateMax_) && sampleRateMax_ > 0) {
    for (double& rate : capabilities.sampleRateMax[kMeasureModeBlock]) rate = std::min(rate, sampleRateMax_);
    // Streaming is held to a hundredth of the calibrated rate: 50 MHz allows at most 500 kHz.
    for (double& rate : capabilities.sampleRateMax[kMeasureModeStream]) rate = std::min(rate, sampleRateMax_ / 100);
  }
  const uint64_t bytes = (capabilities.resolutions.front() + 7u) / 8u;
  // Shares the stream memory among four channels. A first resolution of 12 bits rounds up to 2
  // bytes, so each sample instant costs 8 bytes.
  capabilities.recordLengthMax[kMeasureModeStream] = getUsbio()->getDataStreamMemorySizeMax() / (4 * bytes);
  if (ohmAvailable_)
    for (ChannelInfo& channel : capabilities.channels) {
      channel.couplings |= 1u << kCouplingOhm;
      channel.hasProbelink = true;
      channel.ranges[kCouplingOhm].assign(std::begin(kQV4OhmRanges), std::end(kQV4OhmRanges));
    }
  setVerifier(createQV4OscilloscopeVerify(capabilities));
}

// at() makes a channel above 3 throw std::out_of_range here and in the next three getters.
int64_t HardwareOscilloscopeQV4::getDataRawValueMin(uint16_t channel) { return rawValueMin_.at(channel); }
int64_t HardwareOscilloscopeQV4::getDataRawValueZero(uint16_t channel) { return rawValueZero_.at(channel); }
int64_t HardwareOscilloscopeQV4::getDataRawValueMax(uint16_t channel) { return rawValueMax_.at(channel); }
bool HardwareOscilloscopeQV4::isRangeMaxReachable(uint16_t channel) { return rangeMaxReachable_.at(channel); }

void HardwareOscilloscopeQV4::setCombineMode(uint32_t mode) {
  AbstractHardwareOscilloscope::setCombineMode(mode);
  // The cable mode gives up 20 samples, the same number that measure() adds to a nonzero
  // pre-sample limit in that mode.
  info().recordLengthMax[kMeasureModeBlock] = mode == kCombineModeCable ? 131052 : 131072;
}

// The return value lets frontEnd() skip its settling pause when nothing changed. The cache is
// written after the device has acknowledged, so a failed command is sent again next time.
bool HardwareOscilloscopeQV4::setRelay(uint16_t channel, uint8_t relay) {
  FrontEnd& cache = frontEnd_[channel];
  if (cache.relayKnown && cache.relay == relay) return false;
  const uint8_t command[4] = {0x24, kRelaySelect[channel], 0x01, relay};
  if (!exchangeCommand(*controller_, command, sizeof command, 3)) throw std::runtime_error("cmd failed");
  cache.relay = relay;
  cache.relayKnown = true;
  return true;
}

bool HardwareOscilloscopeQV4::setOffset(uint16_t channel, uint16_t offset) {
  FrontEnd& cache = frontEnd_[channel];
  if (cache.offsetKnown && cache.offset == offset) return false;
  bool done = false;
  if (offsetType_ == 1) {
    uint8_t command[5] = {0x24, 0x08, 0x02};
    putLe16(command + 3, reverse16(static_cast<uint16_t>((offset & 0xFF) | kOffset1Address[channel])));
    done = exchangeCommand(*controller_, command, sizeof command, 3);
  } else {
    const unsigned high = offset >> 8;
    // Type 2 brackets the high byte with its two neighbours and sends the low byte as a fine step.
    // 0x80 gives 127 and 129; at the ends the bracket is cut off, so 0 gives 0 and 1, and 255
    // gives 254 and 255.
    const unsigned low = high == 0 ? 0 : high == 255 ? 254 : high - 1;
    const unsigned up = high == 0 ? 1 : high == 255 ? 255 : high + 1;
    const uint16_t words[3] = {reverse16(static_cast<uint16_t>(low | kOffset2CoarseLow[channel])),
                               reverse16(static_cast<uint16_t>(up | kOffset2CoarseHigh[channel])),
                               reverse16(static_cast<uint16_t>((offset & 0xFF) | kOffset2Fine[channel]))};
    uint8_t command[13] = {0x24};
    // Each group takes four bytes after the leading one: select value, 2 and the 16-bit word.
    // Three groups fill bytes 1 to 12.
    for (int group = 0; group < 3; ++group) {
      command[1 + 4 * group] = kOffset2Select[channel];
      command[2 + 4 * group] = 0x02;
      putLe16(command + 3 + 4 * group, words[group]);
    }
    done = exchangeCommand(*controller_, command, sizeof command, 5);
  }
  if (!done) throw std::runtime_error("cmd failed");
  cache.offset = offset;
  cache.offsetKnown = true;
  return true;
}

// Clamped to 8 because rangeIndices_ also holds the unchecked index of a disabled channel.
size_t HardwareOscilloscopeQV4::voltageRangeOf(uint16_t channel) const {
  const size_t range = std::min<size_t>(rangeIndices_.at(channel), 8);
  return streamChannels_.at(channel).coupling == kCouplingOhm ? kQV4OhmVoltRange[range] : range;
}

// Gives the voltage at the input for a resistance r, from the source voltage and three calibrated
// resistances. postProcessData() uses the inverse, so a change to one formula needs the matching
// change in the other.
double HardwareOscilloscopeQV4::ohmVoltage(uint16_t channel, double r) const {
  // A NaN level stays NaN, so that it is sent as 0 like any other.
  if (std::isnan(r)) return r;
  if (!(r > 0)) return 0;
  const OhmCalibration& c = ohmCalibration_[channel];
  const double a = c.resistanceA, b = c.resistanceB, k = c.resistanceC;
  // With a source of 3 V and all three resistances at 1, r = 2 gives 3 * (2 + 2) / (6 + 4) = 1.2
  // V.
  return c.sourceVoltage * (2 * b * k + k * r) / (2 * (a * k + a * b + b * k) + (a + k) * r);
}

// Computes the raw codes that correspond to the ends of the range. With a 12-bit shift of 4 and a
// gain of 30000, zero is 2048 and d is 1875, which gives limits of 173 and 3923.
void HardwareOscilloscopeQV4::updateRawLimits() {
  const unsigned s = resolutionShift_;
  for (uint16_t ch = 0; ch < 4; ++ch) {
    const int64_t zero = 0x8000 >> s;
    const int64_t top = 0xFFFF >> s;
    const uint16_t g = gainTable_[ch][voltageRangeOf(ch)];
    // Rounds by adding the highest bit that was shifted out. Without a shift there is no such bit,
    // and the test for s keeps the shift count from going negative.
    const int64_t d = (g >> s) + (s > 0 && ((g >> (s - 1)) & 1) != 0 ? 1 : 0);
    const bool below = zero - d < 0;
    rawValueMin_[ch] = below ? 0 : std::min(zero - d, top);
    rawValueMax_[ch] = std::min(top, zero + d);
    rawValueZero_[ch] = zero;
    // At a gain of 32768 and 12 bits, the top code 4095 lies 2047 above zero while the bottom lies
    // 2048 below, so the maximum counts as unreachable.
    rangeMaxReachable_[ch] = rawValueMax_[ch] - zero >= (below ? zero : zero - rawValueMin_[ch]);
  }
}

// The front end goes first so that relays and offsets have settled before the measurement begins.
// Exceptions from either step become false.
bool HardwareOscilloscopeQV4::start(const OscilloscopeSettings& settings, bool configureOnly) {
  try {
    if (!frontEnd(settings)) return false;
    return configureOnly || measure(settings);
  } catch (const std::exception&) {
    return false;
  }
}

bool HardwareOscilloscopeQV4::frontEnd(const OscilloscopeSettings& settings) {
  if (settings.channels.size() < 4) return false;
  // Entered on the first start of a test; later starts come from eventDataReady() with
  // probelinkRunning_ already set. The settings are copied because the test outlives this call.
  if (settings.probelinkTest && !probelinkRunning_) {
    probelinkSettings_ = std::make_unique<OscilloscopeSettings>(settings);
    probelinkSettings_->triggerInputs.clear();
    probelinkRunning_ = true;
    std::fill(probelinkData_.begin(), probelinkData_.end(), 0);
    // 4 stands for no channel and remains when none is enabled.
    probelinkChannel_ = 4;
    for (uint16_t ch = 0; ch < 4 && probelinkChannel_ == 4; ++ch)
      if (probelinkSettings_->channels[ch].enabled) probelinkChannel_ = ch;
  }
  if (settings.clockSource != loadedClockSource_) {
    // Until the new image answers, no image counts as loaded.
    loadedClockSource_ = -1;
    selectClockSource(*controller_, settings.clockSource);
    controller_->writeRegister8(1, 0xC0);
    loadedClockSource_ = settings.clockSource;
  }
  bool sent = false;
  for (uint16_t ch = 0; ch < 4; ++ch) {
    const OscilloscopeChannelSettings& channel = settings.channels[ch];
    if (probelinkRunning_) {
      const bool measured = ch == probelinkChannel_;
      streamChannels_[ch] = {measured, kCouplingDcVolt};
      rangeIndices_[ch] = kProbelinkRange;
      if (!measured) continue;
      // Saved before the relay and offset change, so eventDataReady() can put the channel back.
      savedFrontEnd_[ch] = frontEnd_[ch];
      sent |= setRelay(ch, kProbelinkRelay);
      sent |= setOffset(ch, offsetTable_[ch][kProbelinkRange]);
      continue;
    }
    // Recorded for disabled channels too, before the range check, which applies to enabled ones.
    streamChannels_[ch] = {channel.enabled, channel.coupling};
    rangeIndices_[ch] = channel.rangeIndex;
    if (!channel.enabled) continue;
    const size_t range = channel.rangeIndex;
    if (range >= 9) throw std::out_of_range("Range index");
    const bool ohm = channel.coupling == kCouplingOhm;
    const size_t volts = ohm ? kQV4OhmVoltRange[range] : range;
    const auto relay = static_cast<uint8_t>(kQV4RelayByte[volts] + (ohm                                   ? 0xC0
                                                                    : channel.coupling == kCouplingDcVolt ? 0x40
                                                                                                          : 0));
    // The call stands on the right of |=, so it runs even when sent is already true; a
    // short-circuiting || would skip it.
    sent |= setRelay(ch, relay);
    sent |= setOffset(ch, offsetTable_[ch][volts]);
  }
  if (sent) hardwareSleep(std::chrono::milliseconds(20));
  return true;
}

// Works out shift, record split and sample clock, then packs them with the trigger setup into the
// start block. Results needed after the measurement go into members, since the settings are not
// kept.
bool HardwareOscilloscopeQV4::measure(const OscilloscopeSettings& settings) {
  channelTriggered_.fill(false);
  combineLinkTriggered_ = timeoutTriggered_ = forceTriggered_ = false;
  const bool probelink = probelinkRunning_;
  uint8_t resolutionCode = 2;
  if (probelink || settings.resolution == 12) {
    resolutionShift_ = 4, resolutionCode = 0;
  } else if (settings.resolution == 14) {
    resolutionShift_ = 2, resolutionCode = 1;
  } else {
    resolutionShift_ = static_cast<uint8_t>(settings.resolution < 16 ? 16 - settings.resolution : 0);
  }
  postShift_ = resolutionShift_;
  const bool stream = settings.measureMode == kMeasureModeStream && !probelink;
  const bool cable = getCombineMode() == kCombineModeCable;
  uint64_t recordLength = probelink ? kProbelinkLength : settings.recordLength;
  double sampleRate = probelink ? kProbelinkRate : settings.sampleRate;
  uint64_t preSamples = 0;
  if (!probelink) {
    // A ratio of 0.25 on 1000 samples gives 250. A negative result becomes 0, one beyond the
    // record is cut to its length, and NaN or infinity count as 0, because converting them to an
    // integer is undefined.
    const double wanted = std::round(static_cast<double>(recordLength) * settings.preSampleRatio);
    preSamples =
        std::isfinite(wanted) ? std::min<uint64_t>(static_cast<uint64_t>(std::max(wanted, 0.0)), recordLength) : 0;
  }
  preSampleCount_ = preSamples;
  validPreSampleLimit_ = !probelink && settings.presamplesValid ? preSamples : 0;
  if (stream && verifyStreamRate(sampleRate, recordLength, settings.resolution, settings) == 0) return false;
  recordLength_ = recordLength;
  const uint32_t clockCode = computeQV4SampleClock(sampleRate, probelink ? 12 : settings.resolution);
  if (cable && validPreSampleLimit_ != 0) validPreSampleLimit_ += 20;

  uint8_t block[kQV4BlockSize] = {};
  block[0] = 5;
  if (stream) block[1] |= 0x01;
  if (!stream && (probelink || timeoutInUse(settings.triggerTimeout))) block[1] |= 0x08;
  if (cable && !probelink) block[1] |= 0x10;
  block[2] = 0x01;
  block[3] = resolutionCode;
  putLe32(block + 4, clockCode);
  putLe32(block + 8, static_cast<uint32_t>(recordLength - preSamples));
  limitByPreSampleCount_ = false;
  if (probelink) block[22] = 2;
  if (!stream && !probelink) {
    // A timeout of practically zero means no waiting: the block gets the same value as the
    // probelink test and no trigger source is set up.
    if (std::fabs(settings.triggerTimeout) < 1e-12) {
      block[22] = 2;
    } else {
      limitByPreSampleCount_ = true;
      block[1] |= 0x02;
      if ((block[1] & 0x08) != 0) {
        putLe32(block + 16, computeTimeoutSamples(settings.triggerTimeout, sampleRate));
        block[2] |= 0x20;
      }
      for (uint16_t ch = 0; ch < 4; ++ch) {
        const OscilloscopeChannelSettings& channel = settings.channels[ch];
        if (!channel.enabled || !channel.triggerEnabled) continue;
        TriggerLevels levels = triggerLevels(channel, true);
        if (channel.coupling == kCouplingOhm) {
          const double rMax = kQV4OhmRanges[std::min<size_t>(channel.rangeIndex, 8)];
          const double volts = kQV4Ranges[kQV4OhmVoltRange[std::min<size_t>(channel.rangeIndex, 8)]];
          // The level arrives as a fraction of the resistance range. It is converted to a voltage,
          // then to a fraction of the voltage range in which 0.5 is zero volts.
          for (double* x : {&levels.a, &levels.b}) *x = ohmVoltage(ch, *x * rMax) / volts * 0.5 + 0.5;
        }
        const double g = gainTable_[ch].at(channel.rangeIndex);
        // Scales the distance from mid-scale by the gain, then spreads it over 16 bits. A level of
        // 0.75 gives 49152 at a gain of 32768 and 40960 at 16384.
        auto code = [g](double x) { return clippedCode(((x - 0.5) * g / 32768 + 0.5) * 65536, 65535); };
        // Each channel owns five bytes: two levels and the trigger kind. Channel 3 ends at byte
        // 43, just before the trigger input's byte 44.
        putLe16(block + 24 + 5 * ch, code(levels.a));
        putLe16(block + 26 + 5 * ch, code(levels.b));
        block[28 + 5 * ch] = static_cast<uint8_t>(channel.triggerKind);
        block[23] |= static_cast<uint8_t>(1u << ch);
      }
      if (!settings.triggerInputs.empty() && settings.triggerInputs[0].enabled) {
        block[23] |= 0x10;
        if (settings.triggerInputs[0].kind == kTriggerKindFalling) block[44] = 1;
      }
      // Ten samples at 50 MHz, and proportionally fewer at lower rates: 25 MHz gives -5.
      // eventDataReady() applies it when the cable caused the trigger.
      if (cable) linkDelay_ = -static_cast<int32_t>(std::round(10 * sampleRate / 50e6));
    }
  }
  putLe32(block + 12, static_cast<uint32_t>(validPreSampleLimit_ + startSkip_));
  if (stream) {
    putLe16(block + 20, getMaxPacketSize());
    size_t lanes = 0;
    for (uint16_t ch = 0; ch < 4; ++ch) {
      if (!streamChannels_[ch].enabled) continue;
      // Each enabled channel takes two lanes packed as nibbles. Channels 0 and 2 give the bytes
      // 0x10 and 0x54, and byte 49 becomes 3, the index of the last lane.
      block[45 + lanes / 2] = static_cast<uint8_t>((2 * ch) | (2 * ch + 1) << 4);
      lanes += 2;
    }
    block[49] = static_cast<uint8_t>(lanes == 0 ? 0 : lanes - 1);
    block[2] |= 0x07;
    // Prepared before the start command goes out, so the stream is set up when the device begins
    // to send.
    startDataStream(sampleRate, recordLength, 10.0, 32);
  }
  return sendStart(block, sizeof block);
}

// The flags are updated before the base handler runs, so that code it notifies finds this
// trigger's cause. A status of 0x42 means channel 1 and the timeout.
void HardwareOscilloscopeQV4::eventTriggered() {
  try {
    const uint8_t status = controller_->readRegister8(kQV4RegisterStatus);
    for (int ch = 0; ch < 4; ++ch) channelTriggered_[ch] = ((status >> ch) & 1) != 0;
    combineLinkTriggered_ = (status & 0x10) != 0;
    forceTriggered_ = (status & 0x20) != 0;
    timeoutTriggered_ = (status & 0x40) != 0;
  } catch (const std::exception&) {
    // The flags of an unread status stay as they were.
  }
  AbstractHardwareOscilloscopeFX2::eventTriggered();
}

void HardwareOscilloscopeQV4::endProbelink() {
  probelinkRunning_ = false;
  probelinkChannel_ = 4;
  probelinkSettings_.reset();
}

void HardwareOscilloscopeQV4::eventDataReady() {
  // Comes first because resistance conversion scales with these limits.
  updateRawLimits();
  if (streamMeasureMode_ == kMeasureModeBlock) {
    uint32_t address = 0;
    try {
      address = controller_->readRegister32(kRegisterTriggerAddress);
    } catch (const std::exception&) {
      // Without the trigger address the record cannot be located.
      endProbelink();
      return eventRfFailure();
    }
    // The delay is negative; its unsigned form wraps, so the addition moves the address back.
    if (getCombineMode() == kCombineModeCable && combineLinkTriggered_) address += static_cast<uint32_t>(linkDelay_);
    updateValidSamples(address);
  }
  if (!probelinkRunning_) return AbstractHardwareOscilloscopeFX2::eventDataReady();
  const uint16_t measured = probelinkChannel_;
  try {
    if (measured < 4) {
      setRelay(measured, savedFrontEnd_[measured].relay);
      setOffset(measured, savedFrontEnd_[measured].offset);
    }
  } catch (const std::exception&) {
    // The cache keeps the test's values, so the next start sends the front end again.
  }
  const float expected[4] = {
      static_cast<float>(ohmCalibration_[0].sourceVoltage), static_cast<float>(ohmCalibration_[1].sourceVoltage),
      static_cast<float>(ohmCalibration_[2].sourceVoltage), static_cast<float>(ohmCalibration_[3].sourceVoltage)};
  try {
    convertData(1, expected, 0.27, probelinkData_.data(), false);
  } catch (const std::exception&) {
  }
  // While another enabled channel can be started, the handler returns without calling the base
  // class. Data is thus reported once, after the last channel, or when a start fails.
  for (uint16_t next = static_cast<uint16_t>(measured + 1); next < 4; ++next) {
    if (!probelinkSettings_->channels[next].enabled) continue;
    probelinkChannel_ = next;
    // A copy, so the reference start() receives does not point into probelinkSettings_, which
    // endProbelink() destroys.
    const OscilloscopeSettings settings = *probelinkSettings_;
    if (start(settings, false)) return;
    break;
  }
  endProbelink();
  AbstractHardwareOscilloscopeFX2::eventDataReady();
}

uint32_t HardwareOscilloscopeQV4::stop() {
  sendReadDone();
  const uint32_t result = AbstractHardwareOscilloscopeFX2::stop();
  if (result != 0 && probelinkRunning_) endProbelink();
  return result;
}

uint32_t HardwareOscilloscopeQV4::transferData(void** buffers, uint16_t channelCount, uint64_t start, uint32_t length) {
  if (streamMeasureMode_ != kMeasureModeBlock)
    return AbstractHardwareOscilloscopeFX2::transferData(buffers, channelCount, start, length);
  return transferBlockByAddress(buffers, channelCount, start, length);
}

uint32_t HardwareOscilloscopeQV4::postProcessData(void** buffers, uint16_t channelCount, uint32_t length) {
  const uint32_t result = AbstractHardwareOscilloscopeUSB::postProcessData(buffers, channelCount, length);
  if (buffers == nullptr || !ohmAvailable_) return result;
  for (uint16_t ch = 0; ch < std::min<uint16_t>(channelCount, 4); ++ch) {
    if (buffers[ch] == nullptr || streamChannels_[ch].coupling != kCouplingOhm) continue;
    const OhmCalibration& c = ohmCalibration_[ch];
    const double rMax = kQV4OhmRanges[std::min<size_t>(rangeIndices_[ch], 8)];
    const double volts = kQV4Ranges[voltageRangeOf(ch)];
    const double vMax = ohmVoltage(ch, rMax);
    const auto zero = static_cast<double>(rawValueZero_[ch]);
    const double span = static_cast<double>(rawValueMax_[ch]) - zero;
    const double a = c.resistanceA, b = c.resistanceB, k = c.resistanceC, v0 = c.sourceVoltage;
    const auto* raw = static_cast<const uint16_t*>(buffers[ch]);
    auto* ohms = static_cast<float*>(buffers[ch]);
    // Backwards, so that the wider results never overwrite unread samples.
    for (uint32_t i = length; i-- > 0;) {
      // Capping at the voltage of the largest resistance keeps an open input at the range end,
      // short of the point where the divisor below changes sign.
      const double v = std::min((raw[i] - zero) * volts / span, vMax);
      // Solves ohmVoltage() for r: with 3 V and resistances of 1, 1.2 V gives 2 * (3 - 3.6) / (2.4
      // - 3) = 2.
      const double r = 2 * (v0 * b * k - v * (a * k + a * b + b * k)) / (v * (a + k) - v0 * k);
      // An input the calibration cannot explain reads as open.
      ohms[i] = static_cast<float>(std::isnan(r) ? rMax : std::clamp(r, 0.0, rMax));
    }
  }
  return result;
}

}  // namespace korvex::hw
