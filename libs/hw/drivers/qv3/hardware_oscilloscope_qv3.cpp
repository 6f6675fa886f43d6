/*
 * Runs a two-channel oscilloscope with voltage and resistance ranges over the FX2 controller. The
 * constructor decodes calibration from the EEPROM image; start then passes the settings to
 * frontEnd, which loads the FPGA image for the resolution and sends changed channel words and DAC
 * values, and to measure, which sends a start block. When data is ready, eventDataReady locates
 * the record in ring memory and reads the trigger sources, and postProcessData turns ohm channels
 * into resistances. The loaded resolution decides raw type, shifts, gain table and clock code, so
 * frontEnd has to run before measure.
 */
#include "drivers/qv3/hardware_oscilloscope_qv3.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "drivers/common/fx2_scope_common.h"
#include "drivers/qv3/qv3_eeprom.h"
#include "hardware/hardware_sleep.h"
#include "hardware/range_tables.h"
#include "hardware/verifiers/qv3_sample_clock.h"
#include "hardware/verifiers/qv3_verifier.h"
#include "usb/image_lookup.h"

namespace korvex::hw {

using namespace fx2scope;

namespace {

constexpr uint16_t kVoltWord[9] = {0x8012, 0x4012, 0x2012, 0x8401, 0x4401, 0x2401, 0x8204, 0x4204, 0x2204};
// Clear in each kVoltWord entry, so adding it sets it: 0x8012 becomes 0x8032.
constexpr uint16_t kDcWordBit = 0x20;
constexpr double kOhmRanges[8] = {100, 200, 1000, 2000, 10000, 20000, 100000, 200000};
// The row is ohmKind_ - 1, the column the ohm range.
constexpr uint16_t kOhmWord[2][8] = {{0x8832, 0x8832, 0x4832, 0x2832, 0x8C21, 0x8C21, 0x4C21, 0x4C21},
                                     {0x4832, 0x2832, 0x8C21, 0x4C21, 0x4132, 0x2132, 0x8521, 0x4521}};
// Ohm ranges have no DAC values of their own: this names the voltage range whose gain and offsets
// they borrow.
constexpr size_t kOhmDacIndex[8] = {1, 2, 3, 4, 1, 2, 3, 4};
constexpr size_t kOhmVoltRange[2][8] = {{0, 0, 1, 2, 3, 3, 4, 4}, {1, 2, 3, 4, 1, 2, 3, 4}};
constexpr size_t kQV3BlockSize = 34;
// Range index 0 uses table entry 3, so the nine voltage ranges take entries 3 to 11 of the twelve.
constexpr size_t kDacOffset = 3;
// EEPROM image offsets.
constexpr size_t kGain = 27;
constexpr size_t kGain8Bit = 75;
constexpr size_t kOffsetA = 123;
constexpr size_t kOffsetB = 171;
// Bytes per channel in a table, twelve 16-bit words. Two channels take 48 bytes, which is why the
// tables above start at 27, 75, 123 and 171.
constexpr size_t kChannelTable = 24;
constexpr size_t kOhm = 671;
constexpr size_t kOhmLayout = 719;

// Does no length check of its own; readCalibration has already required an image that reaches past
// kOhmLayout, well beyond the last table byte at 218.
void readTable(const std::vector<uint8_t>& image, size_t at, std::array<uint16_t, 12>& table) {
  for (size_t i = 0; i < table.size(); ++i) table[i] = readLe16(image.data() + at + 2 * i);
}

const char* imageOfResolution(uint8_t resolution) {
  switch (resolution) {
    case 8: return kImageQV3Fpga8;
    case 12: return kImageQV3Fpga12;
    case 14: return kImageQV3Fpga14;
    case 16: return kImageQV3Fpga16;
    default: throw std::runtime_error("No FPGA image for this resolution");
  }
}

void putBe16(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value >> 8);
  at[1] = static_cast<uint8_t>(value);
}

}  // namespace

HardwareOscilloscopeQV3::HardwareOscilloscopeQV3(std::shared_ptr<FX2> controller,
                                                 const std::vector<uint8_t>& eepromImage)
    : AbstractHardwareUSB(controller->getDevice()), AbstractHardwareOscilloscopeFX2(controller, 2) {
  readFpgaVersion();
  readCalibration(eepromImage);
  // The rate limit from the EEPROM picks the initial raw format: 100e6 means 8-bit samples, other
  // rates 16-bit words with shift 4. Hence readCalibration has to come first, and updateRawLimits
  // after the shift.
  const bool eightBit = sameRate(sampleRateMax_, 100e6);
  dataRawType_ = eightBit ? DataRawType::UInt8 : DataRawType::UInt16;
  resolutionShift_ = eightBit ? 0 : 4;
  postShift_ = resolutionShift_;
  updateRawLimits();
  buildInfo();
  eventLoop().start();
}

HardwareOscilloscopeQV3::~HardwareOscilloscopeQV3() { eventLoop().stop(); }

void HardwareOscilloscopeQV3::readFpgaVersion() {
  getDeviceInfo().firmwareBuild = {readFpgaVersionWord(*controller_), readFpgaVersionByte(*controller_)};
}

void HardwareOscilloscopeQV3::readCalibration(const std::vector<uint8_t>& image) {
  try {
    readQV3DeviceInfo(image, getDeviceInfo());
    if (image.size() <= kOhmLayout) throw std::out_of_range("QV3 EEPROM image too short");
  } catch (const std::exception&) {
    throw ENoCalibration();
  }
  float rate = 0;
  // Copied bytewise, since the float may sit at an unaligned position in the image.
  std::memcpy(&rate, image.data() + kQV3SampleRateMaxOffset, sizeof rate);
  sampleRateMax_ = rate;
  // Layout byte 2 wins outright. Otherwise a word other than 0xFFFF at offset 675 means kind 1,
  // and a layout byte of 1 is accepted as it is. The rest becomes kind 0, without resistance
  // ranges: byte 0xFF with word 0xFFFF gives 0, byte 0xFF with word 100 gives 1.
  ohmKind_ = image[kOhmLayout];
  if (ohmKind_ != 2 && readLe16(image.data() + kOhm + 4) != 0xFFFF) ohmKind_ = 1;
  if (ohmKind_ != 1 && ohmKind_ != 2) ohmKind_ = 0;
  for (size_t c = 0; c < 2 && ohmKind_ != 0; ++c) {
    const uint8_t* d = image.data() + kOhm + 16 * c;
    OhmCalibration& ohm = ohmCalibration_[c];
    ohm.valueA = readLe32(d);
    ohm.parallelResistance = readLe32(d + 8);
    // The kinds store the same fields at different scales. In kind 1 a source voltage of 3300
    // means 3.3 and valueB is in tenths; in kind 2 the voltage 33000 means 3.3 and valueB is a
    // second reference resistance.
    if (ohmKind_ == 1) {
      ohm.valueB = readLe16(d + 4) / 10.0;
      ohm.sourceVoltage = readLe16(d + 12) / 1000.0;
      ohm.referenceHigh = ohm.valueA;
    } else {
      ohm.valueB = readLe32(d + 4);
      ohm.sourceVoltage = readLe32(d + 12) / 10000.0;
      ohm.referenceLow = ohm.valueA;
      ohm.referenceHigh = ohm.valueB;
    }
  }
  for (size_t c = 0; c < 2; ++c) {
    readTable(image, kOffsetA + kChannelTable * c, dacTables_[c].offsetA);
    readTable(image, kOffsetB + kChannelTable * c, dacTables_[c].offsetB);
    readTable(image, kGain + kChannelTable * c, dacTables_[c].gain);
    readTable(image, kGain8Bit + kChannelTable * c, dacTables_[c].gain8Bit);
  }
}

void HardwareOscilloscopeQV3::buildInfo() {
  OscilloscopeInfo& capabilities = info();
  fillQV3OscilloscopeInfo(capabilities);
  // A rate that is not positive and finite limits nothing.
  if (std::isfinite(sampleRateMax_) && sampleRateMax_ > 0)
    for (auto& rates : capabilities.sampleRateMax)
      for (double& rate : rates) rate = std::min(rate, sampleRateMax_);
  auto& blockMin = capabilities.sampleRateMin[kMeasureModeBlock];
  auto& blockMax = capabilities.sampleRateMax[kMeasureModeBlock];
  // If the limit has pushed the first block maximum below its minimum, the 8-bit resolution is
  // withdrawn. The lists run parallel to the resolutions, so the same index is erased from each to
  // keep them aligned.
  if (!blockMin.empty() && !blockMax.empty() && blockMin.front() > blockMax.front()) {
    const auto found = std::find(capabilities.resolutions.begin(), capabilities.resolutions.end(), 8);
    if (found == capabilities.resolutions.end()) throw std::out_of_range("value not found");
    const auto index = found - capabilities.resolutions.begin();
    capabilities.resolutions.erase(found);
    capabilities.resolutionEnhanced.erase(capabilities.resolutionEnhanced.begin() + index);
    for (auto* rates : {&capabilities.sampleRateMax[0], &capabilities.sampleRateMax[1], &capabilities.sampleRateMin[0],
                        &capabilities.sampleRateMin[1]})
      if (static_cast<size_t>(index) < rates->size()) rates->erase(rates->begin() + index);
  }
  // Whole bytes per sample, rounded up: 8 bits give 1, 12 bits give 2. Computed after the removal
  // above, which may change the first resolution.
  const uint64_t bytes = (capabilities.resolutions.front() + 7u) / 8u;
  capabilities.recordLengthMax[kMeasureModeStream] = getUsbio()->getDataStreamMemorySizeMax() / (8 * bytes);
  if (ohmKind_ != 0)
    for (ChannelInfo& channel : capabilities.channels) {
      channel.couplings |= 1u << kCouplingOhm;
      channel.hasProbelink = true;
      channel.ranges[kCouplingOhm].assign(std::begin(kOhmRanges), std::end(kOhmRanges));
    }
  // Created last, so that it gets the capabilities with limits, removed resolution and ohm ranges
  // already settled.
  setVerifier(createQV3OscilloscopeVerify(capabilities));
}

bool HardwareOscilloscopeQV3::isTriggerInputTriggered(uint32_t id) {
  const std::vector<TriggerInputInfo>& inputs = getInfo().triggerInputs;
  // Inputs and trigger flags correspond by position; an id without a flag counts as not triggered.
  for (size_t i = 0; i < inputs.size() && i < triggerInputTriggered_.size(); ++i)
    if (inputs[i].id == id) return triggerInputTriggered_[i];
  return false;
}

void HardwareOscilloscopeQV3::setCombineMode(uint32_t mode) {
  AbstractHardwareOscilloscope::setCombineMode(mode);
  // Cable mode leaves 40 samples fewer for a block.
  info().recordLengthMax[kMeasureModeBlock] = mode == kCombineModeCable ? 262104 : 262144;
}

uint32_t HardwareOscilloscopeQV3::stop() {
  const uint32_t result = AbstractHardwareOscilloscopeFX2::stop();
  // On a zero result the flag stays, so a probe link test still under way is evaluated when its
  // data arrives.
  if (result != 0) probelinkRunning_ = false;
  return result;
}

// Depends on dataRawType_ and resolutionShift_, which must be set beforehand. A shift of 4 gives
// zero 2048 and maximum 4095, a shift of 0 gives 32768 and 65535.
void HardwareOscilloscopeQV3::updateRawLimits() {
  rawValueMin_ = 0;
  if (dataRawType_ == DataRawType::UInt8) {
    rawValueZero_ = 128;
    rawValueMax_ = 255;
  } else {
    rawValueZero_ = 0x8000 >> resolutionShift_;
    rawValueMax_ = 0xFFFF >> resolutionShift_;
  }
}

// Returns whether a command was sent. The cache takes the new word only after the exchange has
// succeeded; force sends even an unchanged word.
bool HardwareOscilloscopeQV3::setFrontEndWord(uint16_t channel, uint16_t word, bool force) {
  Cache& cache = frontEndWord_[channel];
  if (!force && cache.known && cache.first == word) return false;
  const uint8_t command[4] = {0xF0, static_cast<uint8_t>(channel), static_cast<uint8_t>(word),
                              static_cast<uint8_t>(word >> 8)};
  if (!exchangeCommand(*controller_, command, sizeof command, 2)) throw std::runtime_error("cmd failed");
  cache = {true, word, 0};
  return true;
}

bool HardwareOscilloscopeQV3::setGainDac(uint16_t channel, size_t index, bool force) {
  const DacTables& tables = dacTables_[channel];
  const uint16_t value = (currentResolution_ == 8 ? tables.gain8Bit : tables.gain).at(index + kDacOffset);
  // The high byte is held at 2 or more so that g - 2 below cannot go negative. For 0x0A37 g is 10
  // and the words sent are 0x000A, 0x0408 and 0x0237; for 0x0150 g is 2 and the low byte stays
  // 0x50.
  const uint16_t g = value <= 511 ? 2 : static_cast<uint16_t>(value >> 8);
  const uint16_t low = value & 0xFF;
  Cache& cache = gains_[channel];
  if (!force && cache.known && cache.first == g && cache.second == low) return false;
  uint8_t command[8] = {0xF1, static_cast<uint8_t>(channel)};
  putBe16(command + 2, g);
  putBe16(command + 4, static_cast<uint16_t>(0x0400 | (g - 2)));
  putBe16(command + 6, static_cast<uint16_t>(0x0200 | low));
  if (!exchangeCommand(*controller_, command, sizeof command, 2)) throw std::runtime_error("cmd failed");
  cache = {true, g, low};
  return true;
}

bool HardwareOscilloscopeQV3::setOffsetDacs(uint16_t channel, size_t index, bool force) {
  const DacTables& tables = dacTables_[channel];
  const uint16_t a = tables.offsetA.at(index + kDacOffset);
  const uint16_t b = tables.offsetB.at(index + kDacOffset);
  Cache& cache = offsets_[channel];
  if (!force && cache.known && cache.first == a && cache.second == b) return false;
  uint8_t command[8] = {0xF1, static_cast<uint8_t>(channel)};
  // The mask clears bits 8 to 11 to make room for the register number and keeps a carry from
  // reaching it. With a = 0x80 and b = 0x40 the words are 0x0181, 0x057F and 0x0340.
  putBe16(command + 2, static_cast<uint16_t>(((a + 1) & 0xF0FF) | 0x0100));
  putBe16(command + 4, static_cast<uint16_t>(((a - 1) & 0xF0FF) | 0x0500));
  putBe16(command + 6, static_cast<uint16_t>((b & 0xF0FF) | 0x0300));
  if (!exchangeCommand(*controller_, command, sizeof command, 2)) throw std::runtime_error("cmd failed");
  cache = {true, a, b};
  return true;
}

void HardwareOscilloscopeQV3::loadResolution(uint8_t resolution) {
  // Until the new image is in, no image counts as loaded, so a failed load is repeated.
  currentResolution_ = 0;
  controller_->loadFpga(findImage(imageOfResolution(resolution)));
  currentResolution_ = resolution;
  // The generator lost its registers with the old image. generator_ is a weak reference, so a
  // generator that is already gone is skipped.
  if (const auto generator = generator_.lock()) generator->reapply();
  readFpgaVersion();
}

size_t HardwareOscilloscopeQV3::ohmVoltRange(size_t range) const {
  // Kinds 0 and 1 share the first row; a range index above 7 is treated as 7.
  return kOhmVoltRange[ohmKind_ == 2 ? 1 : 0][std::min<size_t>(range, 7)];
}

double HardwareOscilloscopeQV3::ohmReference(uint16_t channel, size_t range) const {
  const OhmCalibration& ohm = ohmCalibration_[channel];
  // Kind 2 switches references: ranges up to 2000 ohms use the low one, those from 10000 the high
  // one.
  return ohmKind_ == 2 && range < 4 ? ohm.referenceLow : ohm.referenceHigh;
}

// Converts a trigger level given as a fraction of the ohm range into a position on the voltage
// scale, where 0.5 is zero volts and 1 is full scale. NaN passes through, and a resistance of zero
// or less yields 0.5.
double HardwareOscilloscopeQV3::ohmLevel(uint16_t channel, size_t range, double x) const {
  const OhmCalibration& ohm = ohmCalibration_[channel];
  const double r = x * kOhmRanges[std::min<size_t>(range, 7)];
  if (std::isnan(r)) return r;
  const double v0 = ohm.sourceVoltage, rp = ohm.parallelResistance, rref = ohmReference(channel, range);
  double v = 0;
  if (r > 0 && ohmKind_ == 1) {
    const double rs = ohm.valueB;
    // A voltage divider: the source feeds rref, and from there rp lies parallel to the input, in
    // kind 1 with rs in series. In kind 2, 3.3 V with rref 1000, rp 1000000 and r 1000 gives about
    // 1.65 V.
    v = v0 * rp * (rs + r) / (rref * (rs + rp + r) + rp * (rs + r));
  } else if (r > 0) {
    v = v0 * r / (r + rref + rref * r / rp);
  }
  return v / kQV3Ranges[ohmVoltRange(range)] * 0.5 + 0.5;
}

// Exceptions from loading, range checks or failed commands become a false result. With
// configureOnly the front end is set and no measurement starts.
bool HardwareOscilloscopeQV3::start(const OscilloscopeSettings& settings, bool configureOnly) {
  try {
    if (!frontEnd(settings)) return false;
    return configureOnly || measure(settings);
  } catch (const std::exception&) {
    return false;
  }
}

bool HardwareOscilloscopeQV3::frontEnd(const OscilloscopeSettings& settings) {
  if (settings.channels.size() < 2) return false;
  probelinkRunning_ = settings.probelinkTest;
  bool force = false;
  if (settings.resolution != currentResolution_) {
    loadResolution(settings.resolution);
    // After an FPGA load the cached words no longer count, and the enabled channels are sent anew.
    force = true;
  }
  dataRawType_ = currentResolution_ <= 8 ? DataRawType::UInt8 : DataRawType::UInt16;
  // Unused bits in the raw word: 12 bits in two bytes give 4, 14 bits give 2, 8 bits in one byte
  // give 0.
  resolutionShift_ = static_cast<uint8_t>(8 * dataRawTypeSize(dataRawType_) - currentResolution_);
  postShift_ = resolutionShift_;
  bool sent = false;
  for (uint16_t ch = 0; ch < 2; ++ch) {
    const OscilloscopeChannelSettings& channel = settings.channels[ch];
    streamChannels_[ch].enabled = channel.enabled;
    if (channel.enabled) {
      uint16_t word = 0;
      size_t index = channel.rangeIndex;
      if (probelinkRunning_) {
        // The probe link test uses the words of the highest ohm range, with the DAC index that
        // belongs to it.
        word = ohmKind_ == 1 ? 0x4C21 : ohmKind_ == 2 ? 0x4521 : 0;
        index = ohmKind_ != 0 ? 4 : 7;
      } else if (channel.coupling == kCouplingOhm) {
        if (ohmKind_ != 0) {
          if (channel.rangeIndex >= 8) throw std::out_of_range("Range index");
          word = kOhmWord[ohmKind_ - 1][channel.rangeIndex];
          index = kOhmDacIndex[channel.rangeIndex];
        }
      } else {
        if (channel.rangeIndex >= 9) throw std::out_of_range("Range index");
        word = static_cast<uint16_t>(kVoltWord[channel.rangeIndex] +
                                     (channel.coupling == kCouplingDcVolt ? kDcWordBit : 0));
      }
      // The |= evaluates its right side even when sent is already true, so all three commands get
      // their turn.
      sent |= setFrontEndWord(ch, word, force);
      sent |= setGainDac(ch, index, force);
      sent |= setOffsetDacs(ch, index, force);
    }
    // A probe link test is recorded as DC volts in range 4, so its samples are later read as
    // voltages and the ohm conversion passes over them.
    streamChannels_[ch].coupling = probelinkRunning_ ? kCouplingDcVolt : channel.coupling;
    rangeIndices_[ch] = probelinkRunning_ ? 4 : channel.rangeIndex;
  }
  // The wait before measuring is spent only when a command actually went out.
  if (sent) hardwareSleep(std::chrono::milliseconds(20));
  return true;
}

bool HardwareOscilloscopeQV3::measure(const OscilloscopeSettings& settings) {
  channelTriggered_.fill(false);
  triggerInputTriggered_.fill(false);
  combineLinkTriggered_ = timeoutTriggered_ = forceTriggered_ = false;
  const bool probelink = probelinkRunning_;
  const bool stream = settings.measureMode == kMeasureModeStream && !probelink;
  const bool blockTrigger = settings.measureMode == kMeasureModeBlock && !probelink;
  const bool cable = getCombineMode() == kCombineModeCable;
  uint64_t recordLength = probelink ? kProbelinkLength : settings.recordLength;
  double sampleRate = probelink ? kProbelinkRate : settings.sampleRate;
  if (stream) {
    // The instrument streams both channels, whichever are enabled.
    OscilloscopeSettings both = settings;
    for (size_t ch = 0; ch < 2; ++ch) both.channels[ch].enabled = true;
    if (verifyStreamRate(sampleRate, recordLength, settings.resolution, both) == 0) return false;
  }
  recordLength_ = recordLength;
  const uint32_t clockCode = computeQV3SampleClock(sampleRate, currentResolution_);
  uint64_t preSamples = 0;
  if (!probelink) {
    // A length of 1000 with ratio 0.25 gives 250 samples before the trigger. Ratios that are not
    // finite count as 0 and the result is held within the record; at ratio 1 one sample after the
    // trigger still remains.
    const double wanted = std::round(static_cast<double>(recordLength) * settings.preSampleRatio);
    preSamples =
        std::isfinite(wanted) ? std::min<uint64_t>(static_cast<uint64_t>(std::max(wanted, 0.0)), recordLength) : 0;
  }
  preSampleCount_ = preSamples;
  validPreSampleLimit_ = !probelink && settings.presamplesValid ? preSamples : 0;
  const uint64_t post = std::max<uint64_t>(recordLength - preSamples, 1);
  limitByPreSampleCount_ = settings.measureMode == kMeasureModeBlock && !probelink;

  uint8_t block[kQV3BlockSize] = {};
  block[0] = 5;
  if (stream) block[1] |= 0x01;
  if (blockTrigger) block[1] |= 0x02;
  if ((!stream && timeoutInUse(settings.triggerTimeout)) || probelink) block[1] |= 0x08;
  block[2] = 1;
  if (!stream) putLe32(block + 4, static_cast<uint32_t>(post));
  if (stream)
    block[8] = static_cast<uint8_t>(4 + (getMaxPacketSize() == 512 ? 3 : 0) + (currentResolution_ == 8 ? 1 : 0));
  // The clock code holds two parts: its low byte goes here, its upper 16 bits into bytes 10 and
  // 11. With clock source 0, code 0x00070020 gives byte 0x21 and word 7.
  block[9] = static_cast<uint8_t>((clockCode & 0xFF) | (settings.clockSource == 0 ? 1 : 0));
  putLe16(block + 10, clockCode >> 16);
  block[12] = 2;
  block[14] = probelink ? 0 : blockTrigger && cable ? 3 : 2;
  uint32_t timeoutCode = 0;
  // Counts in steps of 10 ms, so 0.5 s becomes 50; the code is limited to 65535, about 655 s.
  if (!stream && (block[1] & 0x08) != 0 && settings.triggerTimeout > 0)
    timeoutCode = clippedCode(settings.triggerTimeout / 0.01, 65535);
  if (!blockTrigger) {
    block[15] = 0x80;
  } else {
    // Byte 15 collects the trigger sources: bits 0 and 1 for the channels, bits 2 to 5 for the
    // trigger inputs, 0x40 for the cable. eventDataReady reads the status byte in the same layout.
    for (uint16_t ch = 0; ch < 2; ++ch) {
      const OscilloscopeChannelSettings& channel = settings.channels[ch];
      if (!channel.enabled || !channel.triggerEnabled) continue;
      // Indexed by triggerKind, which must be 0 to 3.
      static constexpr uint8_t kKindCode[4] = {1, 2, 9, 5};
      TriggerLevels levels = triggerLevels(channel, false);
      if (channel.coupling == kCouplingOhm && ohmKind_ != 0) {
        levels.a = ohmLevel(ch, channel.rangeIndex, levels.a);
        levels.b = ohmLevel(ch, channel.rangeIndex, levels.b);
      }
      // Levels run from 0 to 1 over the full scale: 0.5 becomes 32768, and 1 would be 65536 and is
      // clipped to 65535. Each channel owns five bytes, 17 to 21 and 22 to 26.
      putLe16(block + 17 + 5 * ch, clippedCode(levels.a * 65536, 65535));
      putLe16(block + 19 + 5 * ch, clippedCode(levels.b * 65536, 65535));
      block[21 + 5 * ch] = kKindCode[channel.triggerKind];
      block[15] |= static_cast<uint8_t>(1u << ch);
    }
    const auto& inputs = settings.triggerInputs;
    if (!inputs.empty() && inputs[0].enabled && !cable) {
      block[15] |= 0x04;
      block[27] = inputs[0].kind == kTriggerKindFalling ? 3 : 2;
    }
    for (size_t i = 1; i < 4 && i < inputs.size(); ++i)
      if (inputs[i].enabled) block[15] |= static_cast<uint8_t>(0x04 << i);
    if (cable) block[15] |= 0x40;
    if (timeoutCode == 0) block[15] |= 0x80;
  }
  putLe16(block + 28, stream ? 255 : 511);
  block[30] = 1;
  block[31] = stream ? 43 : 22;
  putBe16(block + 32, static_cast<uint16_t>(timeoutCode));
  if (stream) {
    // Overrides the enabled flags from frontEnd, and the stream is set up before the start block
    // makes the instrument deliver.
    for (StreamChannel& channel : streamChannels_) channel.enabled = true;
    startDataStream(sampleRate, recordLength, 10.0, 32);
  }
  return sendStart(block, sizeof block);
}

void HardwareOscilloscopeQV3::eventDataReady() {
  // The start may have changed raw type and shift, and the conversions below rely on limits that
  // match them.
  updateRawLimits();
  if (streamMeasureMode_ == kMeasureModeBlock) {
    uint32_t address = 0;
    uint8_t status = 0;
    try {
      address = controller_->readRegister32(3) & 0x7FFFF;
      status = controller_->readRegister8(2);
    } catch (const std::exception&) {
      // Without the trigger address the record cannot be located.
      probelinkRunning_ = false;
      return eventRfFailure();
    }
    for (int ch = 0; ch < 2; ++ch) channelTriggered_[ch] = ((status >> ch) & 1) != 0;
    for (int i = 0; i < 4; ++i) triggerInputTriggered_[i] = ((status >> (2 + i)) & 1) != 0;
    combineLinkTriggered_ = (status & 0x40) != 0;
    // One status bit serves for both, so a timeout and a forced trigger cannot be told apart.
    timeoutTriggered_ = forceTriggered_ = (status & 0x80) != 0;
    const int64_t delay = currentResolution_ == 16 ? 1 : currentResolution_ == 8 ? 0 : 2;
    // The address counts bytes, hence the division, and runs ahead by a delay in samples that
    // depends on the resolution.
    const int64_t p = static_cast<int64_t>(address / dataRawTypeSize(dataRawType_)) - delay;
    const auto pre = static_cast<int64_t>(preSampleCount_);
    const auto length = static_cast<int64_t>(recordLength_);
    const int64_t ring = currentResolution_ == 8 ? 0x40000 : 0x20000;
    // Steps back from p by the samples after the trigger, wrapping around the ring. At 12 bits, p
    // = 4000 with length 5000 and 2500 pre-samples gives 1500; p = 1000 would give -1500 and
    // becomes 129572.
    const int64_t first = length - pre < p ? p + pre - length : p + pre - length + ring;
    updateValidSamples(static_cast<uint64_t>(first));
  }
  // Evaluated before the base class handles the event, so probelinkData_ is filled by then. A
  // failed conversion is ignored and the data event still goes out.
  if (probelinkRunning_) {
    const float expected[2] = {static_cast<float>(ohmCalibration_[0].sourceVoltage),
                               static_cast<float>(ohmCalibration_[1].sourceVoltage)};
    try {
      convertData(1, expected, 0.5, probelinkData_.data(), false);
    } catch (const std::exception&) {
    }
    probelinkRunning_ = false;
  }
  AbstractHardwareOscilloscopeFX2::eventDataReady();
}

// Converts in place after the base class step: raw samples of one or two bytes become floats, so
// each ohm buffer needs room for length floats.
uint32_t HardwareOscilloscopeQV3::postProcessData(void** buffers, uint16_t channelCount, uint32_t length) {
  const uint32_t result = AbstractHardwareOscilloscopeUSB::postProcessData(buffers, channelCount, length);
  if (buffers == nullptr || ohmKind_ == 0) return result;
  for (uint16_t ch = 0; ch < std::min<uint16_t>(channelCount, 2); ++ch) {
    if (buffers[ch] == nullptr || streamChannels_[ch].coupling != kCouplingOhm) continue;
    if (dataRawType_ != DataRawType::UInt8 && dataRawType_ != DataRawType::UInt16) return 0;
    const size_t range = std::min<size_t>(rangeIndices_[ch], 7);
    const OhmCalibration& ohm = ohmCalibration_[ch];
    const double rMax = kOhmRanges[range];
    const double volts = kQV3Ranges[ohmVoltRange(range)];
    const double v0 = ohm.sourceVoltage, rp = ohm.parallelResistance, rref = ohmReference(ch, range);
    const double zero = static_cast<double>(rawValueZero_);
    const double span = static_cast<double>(rawValueMax_) - zero;
    auto* ohms = static_cast<float*>(buffers[ch]);
    // Backwards, so that the wider results never overwrite unread samples.
    for (uint32_t i = length; i-- > 0;) {
      const double raw = dataRawType_ == DataRawType::UInt8 ? static_cast<const uint8_t*>(buffers[ch])[i]
                                                            : static_cast<const uint16_t*>(buffers[ch])[i];
      // Scales around the zero code: at 12 bits, raw 3072 is 1024 / 2047, about half of the
      // voltage range.
      const double v = (raw - zero) * volts / span;
      double r = rMax;  // an open input
      // Solves the divider of ohmLevel for the resistance. Near the source voltage the input
      // counts as open and keeps the range maximum. In kind 2, 1.65 V from 3.3 V with rref 1000
      // and rp 1000000 gives about 1001 ohms.
      if (ohmKind_ == 1 && v < v0 - 0.2) r = 1 / ((v0 - v) / (v * rref) - 1 / rp) - ohm.valueB;
      if (ohmKind_ == 2 && v < v0 - 0.45) r = v / ((v0 - v) / rref - v / rp);
      // Negative results, as from voltages below zero, become 0; NaN and values beyond the range
      // become its maximum.
      ohms[i] = static_cast<float>(std::isnan(r) ? rMax : std::clamp(r, 0.0, rMax));
    }
  }
  return result;
}

}  // namespace korvex::hw
