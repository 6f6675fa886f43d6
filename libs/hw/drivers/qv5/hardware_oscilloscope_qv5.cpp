/*
 * Brings an oscilloscope from its USB controller to a measurable state: calibration is read first,
 * capabilities are derived from it, and then the clock generator and the ADC are programmed over
 * I2C and SPI. The constructor drives the whole sequence, and the remaining methods are its steps,
 * sharing calibration_, clockState_ and resolution_. Clock programming goes through register lists
 * that select pages and merge masked bits. A calibration, clock or ADC failure is thrown, so no
 * object comes into being around half-configured hardware.
 */
#include "drivers/qv5/hardware_oscilloscope_qv5.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "drivers/common/fx2_scope_common.h"
#include "drivers/qv5/qv5_board.h"
#include "drivers/qv5/qv5_clock.h"
#include "drivers/qv5/qv5_generator_link.h"
#include "drivers/qv5/qv5_instrument.h"
#include "hardware/combi_detect_cmi_qv5.h"
#include "hardware/hardware_sleep.h"
#include "hardware/range_tables.h"
#include "hardware/verifiers/qv5_verifier.h"
#include "usb/info_block.h"

namespace korvex::hw {

using namespace fx2scope;
using namespace qv5board;

namespace {

constexpr uint32_t kProduct8834 = 33;
constexpr int kLockPolls = 1000;
constexpr uint8_t kOhm3Command = 0xF3;
constexpr std::array<double, 10> kQV5OhmRanges = {100, 200, 500, 1000, 2000, 5000, 10000, 20000, 50000, 100000};

// One ADC register write as the converter takes it: least significant bit first.
void appendAdcWrite(std::vector<uint8_t>& block, uint8_t reg, uint16_t value) {
  // Three bytes per write: register, value high byte, value low byte, each with its bits mirrored.
  // Register 0x31 with value 0x0008 becomes 0x8C, 0x00, 0x10.
  block.push_back(reverse8(reg));
  block.push_back(reverse8(static_cast<uint8_t>(value >> 8)));
  block.push_back(reverse8(static_cast<uint8_t>(value)));
}

}  // namespace

HardwareOscilloscopeQV5::HardwareOscilloscopeQV5(std::shared_ptr<FX2> controller, const IffChunk& infoTree,
                                                 uint16_t channelCount)
    : AbstractHardwareUSB(controller->getDevice()),
      AbstractHardwareOscilloscopeFX2(controller, channelCount),
      channelCount_(channelCount),
      lastTemperature_(std::numeric_limits<float>::quiet_NaN()),
      probelinkData_(channelCount, 0) {
  dataRawType_ = DataRawType::UInt16;
  fpgaIds_ = {controller_->readRegister8(8), controller_->readRegister8(21)};
  getDeviceInfo().firmwareBuild = {fpgaIds_[0], fpgaIds_[1]};
  auto link = std::make_unique<CombiDetectCMIQV5>(controller_);
  // The raw pointer is taken before ownership moves into setCombineLink, so combineLink_ does not
  // own the link and is usable only as long as that owner keeps it.
  combineLink_ = link.get();
  setCombineLink(std::move(link));
  // Read, then write back with the two low bits set, so the other six bits of register 34 keep
  // their state.
  const uint8_t outputs = controller_->i2cReadRegister8(kClockGeneratorBus, 34);
  controller_->i2cWrite2(kClockGeneratorBus, 34, static_cast<uint8_t>(outputs | 0x03));
  try {
    calibration_ = readQV5Calibration(infoTree);
  } catch (const std::exception&) {
    // Whatever the parser raised, callers see a single exception type for unusable calibration.
    throw ENoCalibration();
  }
  assignUsbVersionInfo(*this, infoTree.findChunk(0x54444945));  // "EIDT"
  // Must follow the calibration read, because the raw range is chosen from calibration_.
  selectRawRange();
  // The short circuit matters: the command goes out only to boards of the Ohm3 kind, and the probe
  // link is offered only if that exchange succeeds.
  const bool probelinkAvailable = calibration_.resistanceKind == kQV5ResistanceOhm3 && sendOhm3Calibration();
  applyCapabilities(probelinkAvailable);
  QV5ClockSettings clock;
  clock.fopp = calibration_.fopp;
  clock.foppPresent = calibration_.foppPresent;
  programClockGenerator(clockState_, clock);
  clockShadow_ = {clockState_, clock, false, resolution_, 0};
  controller_->i2cWrite2(kClockGeneratorBus, 63, 0x10);
  controller_->i2cWrite2(kClockGeneratorBus, 63, 0);
  for (const uint16_t reg : {4, 2, 0x47}) controller_->writeRegister8(reg, 0);
  controller_->writeRegister8(1, 0xFF);
  configureAdc(clockState_, 1);
  if (getDeviceInfo().productId == kProduct8834)
    for (const uint8_t reg : {2, 3, 6, 7}) controller_->i2cWrite2(kThirdChannelControlBus, reg, 0);
  DeviceInfo& device = getDeviceInfo();
  device.name = qv5ModelName(device.productId, false);
  device.nameShort = qv5ModelName(device.productId, true);
  device.nameSuffix = calibration_.modelName;
  // Replaces the provisional UInt16 set at the top; the resolutions are known only once
  // applyCapabilities has filled the info.
  dataRawType_ = getInfo().resolutions.front() < 9 ? DataRawType::UInt8 : DataRawType::UInt16;
  auto verifier = createQV5OscilloscopeVerify(getInfo());
  // limits_ points into data held by the verifier, so the limits are filled in through it before
  // setVerifier takes ownership, and the pointer must not outlive that verifier.
  limits_ = static_cast<QV5VerifyState*>(verifier->getData());
  limits_->topRate = calibration_.sampleRateLimits[0];
  limits_->pairRate = calibration_.sampleRateLimits[1];
  limits_->thirdRate = calibration_.sampleRateLimits[2];
  limits_->reservedSamples = 1024;
  setVerifier(std::move(verifier));
  // Started last, so that the loop runs only against fully initialised members and programmed
  // hardware.
  eventLoop().start();
}

// Stopped here, while this class's members still exist; they are destroyed before any base class
// destructor runs.
HardwareOscilloscopeQV5::~HardwareOscilloscopeQV5() { eventLoop().stop(); }

void HardwareOscilloscopeQV5::selectRawRange() {
  // Depends on resolution_ and clockState_ as well as on calibration, so the result is stale once
  // either of them changes.
  rawRange_ = selectQV5RawRange(calibration_, resolution_, clockState_);
  // True when the span below zero is no longer than the span above it. With minimum 0, zero 32768
  // and maximum 65535 it compares 32768 with 32767 and gives false.
  rangeMaxReachable_ = rawRange_.zero - rawRange_.minimum <= rawRange_.maximum - rawRange_.zero;
}

bool HardwareOscilloscopeQV5::sendOhm3Calibration() {
  uint8_t command[11] = {kOhm3Command};
  // The 64-bit value is sent as four 16-bit words, lowest word first, but high byte first within
  // each word: 0x0011223344556677 goes out as 66 77 44 55 22 33 00 11.
  for (int word = 0; word < 4; ++word) {
    const auto value = static_cast<uint16_t>(calibration_.ohm3Value >> (16 * word));
    command[1 + 2 * word] = static_cast<uint8_t>(value >> 8);
    command[2 + 2 * word] = static_cast<uint8_t>(value);
  }
  command[9] = static_cast<uint8_t>(calibration_.ohm3Word >> 8);
  command[10] = static_cast<uint8_t>(calibration_.ohm3Word);
  return exchangeCommand(*controller_, command, sizeof command, 2);
}

void HardwareOscilloscopeQV5::applyCapabilities(bool probelinkAvailable) {
  OscilloscopeInfo& capabilities = info();
  const uint32_t pcb = calibration_.pcbVersion;
  // The version packs its first part in the upper 16 bits and its second in bits 8 to 15, so
  // 0x00020300 yields 2 and 3.
  fillQV5OscilloscopeInfo(capabilities, static_cast<uint16_t>(pcb >> 16), static_cast<uint16_t>(pcb >> 8 & 0xFF));
  if (calibration_.memorySamples != kQV5DefaultMemorySamples) capabilities.segmentCountMax = 1;
  const double streamRate = std::min(getUsbio()->getDataStreamRateMax(), calibration_.streamRateLimit);
  const auto& limits = calibration_.sampleRateLimits;
  for (size_t i = 0; i < capabilities.resolutions.size(); ++i) {
    const uint8_t resolution = capabilities.resolutions[i];
    const double bytes = resolution <= 8 ? 1 : 2;
    // At 16 bits the cap is a sixteenth of the third limit, so 100e6 would give 6.25e6. A
    // resolution not named here is held to 1.0.
    const double cap = resolution == 8 || resolution == 12 ? limits[0]
                       : resolution == 14                  ? limits[2]
                       : resolution == 16                  ? limits[2] * 0.0625
                                                           : 1.0;
    auto& block = capabilities.sampleRateMax[kMeasureModeBlock];
    auto& stream = capabilities.sampleRateMax[kMeasureModeStream];
    // Block rates can only be lowered from the filled-in value, whereas stream rates are
    // overwritten. Streaming also divides the byte rate by the sample size, so 40e6 bytes per
    // second allows 20e6 samples at 14 bits.
    if (i < block.size()) block[i] = std::min(block[i], cap);
    if (i < stream.size()) stream[i] = std::min(cap, streamRate / bytes);
  }
  capabilities.recordLengthMax[kMeasureModeBlock] = calibration_.memorySamples;
  // Rounds bits up to whole bytes: 14 bits give 2, 8 bits give 1. The list of resolutions must not
  // be empty.
  const uint64_t firstBytes = (capabilities.resolutions.front() + 7u) / 8u;
  capabilities.recordLengthMax[kMeasureModeStream] = getUsbio()->getDataStreamMemorySizeMax() / (4 * firstBytes);
  for (size_t ch = 0; ch < capabilities.channels.size() && ch < 2; ++ch) {
    ChannelInfo& channel = capabilities.channels[ch];
    switch (calibration_.resistanceKind) {
      case kQV5ResistanceOhm: channel.ranges[4].assign(kQV5OhmRanges.begin(), kQV5OhmRanges.end()); break;
      case kQV5ResistanceOhm3: channel.hasProbelink = probelinkAvailable; break;
      case kQV5ResistanceNone:
        channel.couplings &= ~uint64_t{0x10};
        channel.hasProbelink = false;
        channel.ranges[4] = rangeList(kQV5OhmsA);
        break;
      default: break;
    }
  }
}

uint32_t HardwareOscilloscopeQV5::samplesPerWord() const { return clockState_ == 0 ? 8 : clockState_ == 1 ? 4 : 1; }

// Entry addresses carry the page in bit 8: 0x131 means register 0x31 on page 1. Page 0 is selected
// first, so a list does not depend on what ran before, but the last entry's page stays selected
// afterwards. On failure, entries already written remain in the chip.
bool HardwareOscilloscopeQV5::writeClockRegisterList(const ClockRegisterWrite* entries, size_t count) {
  try {
    uint32_t page = 0;
    controller_->i2cWrite2(kClockGeneratorBus, kClockPageRegister, 0);
    for (size_t i = 0; i < count; ++i) {
      const ClockRegisterWrite& entry = entries[i];
      if (entry.mask == 0) continue;
      const uint32_t entryPage = entry.reg >> 8 & 1;
      if (entryPage != page) {
        controller_->i2cWrite2(kClockGeneratorBus, kClockPageRegister, static_cast<uint8_t>(entryPage));
        page = entryPage;
      }
      const auto reg = static_cast<uint8_t>(entry.reg);
      uint8_t value = entry.value;
      if (entry.mask != 0xFF) {
        const uint8_t old = controller_->i2cReadRegister8(kClockGeneratorBus, reg);
        // Only masked bits change: value 0x05 with mask 0x0F over an old 0xA3 gives 0xA5.
        value = static_cast<uint8_t>((entry.value & entry.mask) | (old & ~entry.mask));
      }
      controller_->i2cWrite2(kClockGeneratorBus, reg, value);
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void HardwareOscilloscopeQV5::programClockGenerator(uint32_t clockState, const QV5ClockSettings& clock) {
  AbstractFX& fx = *controller_;
  const auto write = [&](uint8_t reg, uint8_t value) { fx.i2cWrite2(kClockGeneratorBus, reg, value); };
  const auto read = [&](uint8_t reg) { return fx.i2cReadRegister8(kClockGeneratorBus, reg); };
  // The lists answer false instead of throwing; a clock left half programmed must fail the caller.
  const auto writeList = [&](const QV5ClockList& list) {
    if (!writeClockRegisterList(list.data(), list.size())) throw std::runtime_error("Clock generator write failed");
  };
  write(kClockPageRegister, 0);
  write(230, 0x10);
  write(241, 0xE5);
  const auto& references = getInfo().clockSourceFrequencies;
  writeList(qv5InputClockList(clock.source, clock.sourceFrequencyIndex, clock.foppPresent, clock.fopp,
                              references.empty() ? 10e6 : references.front()));
  const QV5ClockRegisters* stateList = findQV5ClockRegisters(clockState);
  if (stateList == nullptr) throw std::out_of_range("map::at");
  writeList(QV5ClockList(stateList->begin(), stateList->end()));
  writeList(qv5OutputClockList(clock.outputFrequencyIndex));
  // The lists may end on page 1, and the direct register accesses below expect page 0.
  write(kClockPageRegister, 0);
  const auto poll = [&](auto locked, const char* failure) {
    // The limit counts reads, not time; there is no pause between them.
    for (int i = 0; i < kLockPolls; ++i)
      if (locked(read(218))) return;
    throw std::runtime_error(failure);
  };
  // Fails only while both 0x0C bits stay set; one clear bit is enough to go on. The later poll
  // additionally needs both 0x11 bits clear.
  poll([](uint8_t v) { return (v & 0x0C) != 0x0C; }, "Loss of signal!");
  write(49, static_cast<uint8_t>(read(49) & 0x7F));
  write(246, 2);
  write(241, 0x65);
  hardwareSleep(std::chrono::milliseconds(25));
  poll([](uint8_t v) { return (v & 0x11) == 0 && (v & 0x0C) != 0x0C; }, "PLL loss of lock");
  // Copied only after the lock poll has passed, and between clearing and setting bit 7 of register
  // 49. Register 47 takes just two bits: 0x14 combined with 0x03 from register 237 becomes 0x17.
  write(45, read(235));
  write(46, read(236));
  write(47, static_cast<uint8_t>((read(47) & ~0x03) | (read(237) & 0x03)));
  write(49, static_cast<uint8_t>(read(49) | 0x80));
  // An offset is applied only in clock state 3 and when its magnitude reaches 1e-12. The sign
  // picks the final value of register 52; otherwise that register is left at 0x10.
  if (clockState == 3 && std::fabs(clock.offset) >= 1e-12) {
    const std::vector<uint8_t> block = qv5ClockOffsetBlock(clock.offset);
    fx.i2cWrite(kClockGeneratorBus, block.data(), block.size(), true);
    write(52, 0x10);
    write(52, 0);
    write(52, clock.offset < 0 ? 0x60 : 0x40);
  } else {
    write(52, 0x10);
  }
  // Reached only on success; a throw further up leaves register 230 at the 0x10 written at the
  // start.
  write(230, 0);
}

void HardwareOscilloscopeQV5::configureAdc(uint32_t clockState, uint32_t flags) {
  // States above 3 share the last column of each table. Of the flags only bit 0x04 is examined,
  // and it affects register 0x3B alone.
  const size_t s = std::min<uint32_t>(clockState, 3);
  const bool third = (flags & 0x04) != 0;
  constexpr std::array<uint16_t, 4> kCores = {1, 2, 4, 8};
  constexpr std::array<uint16_t, 4> k3A = {0x1010, 0x1010, 0x1010, 0x0810};
  constexpr std::array<uint16_t, 4> k3B = {0x1010, 0x0202, 0x0202, 0x0402};
  constexpr std::array<uint16_t, 4> k3BThird = {0x1010, 0x0404, 0x0404, 0x0404};
  constexpr std::array<uint16_t, 4> k53 = {1, 1, 1, 4};
  std::vector<uint8_t> block;
  // The ten writes are gathered into one 30-byte SPI transfer and keep this order; register 0x0F
  // is set and then cleared at the end.
  appendAdcWrite(block, 0x00, 0x0001);
  appendAdcWrite(block, 0x31, kCores[s]);
  appendAdcWrite(block, 0x3A, k3A[s]);
  appendAdcWrite(block, 0x3B, third ? k3BThird[s] : k3B[s]);
  appendAdcWrite(block, 0x46, 0x0000);
  appendAdcWrite(block, 0x53, k53[s]);
  appendAdcWrite(block, 0x25, 0x0000);
  appendAdcWrite(block, 0x33, 0x0002);
  appendAdcWrite(block, 0x0F, 0x0200);
  appendAdcWrite(block, 0x0F, 0x0000);
  // An unconfigured converter must not measure as if it were set up.
  if (!controller_->spiWrite(kAdcSpiDevice, block.data(), block.size())) throw std::runtime_error("ADC write failed");
}

}  // namespace korvex::hw
