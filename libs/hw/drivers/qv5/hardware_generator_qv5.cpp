/*
 * Controls a USB waveform generator by writing FPGA registers, programming its clock chip and
 * uploading sample tables. Most setters end in setSignalType(), which rebuilds the table when its
 * inputs changed, or in setFrequency(), which sets clock and divider; each can call the other, and
 * insideSignalType_ stops the loop. Members such as memorySize_, wavePhase_ and pulseHighSamples_
 * describe the table now in the device and decide whether a new upload is needed. Methods call
 * each other with mutex_ held, so it has to be recursive. A running output is stopped before such
 * a change and started again afterwards.
 */
#include "drivers/qv5/hardware_generator_qv5.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "devicemodel/iff_chunk.h"
#include "drivers/qv5/qv5_board.h"
#include "drivers/qv5/qv5_instrument.h"
#include "drivers/qv5/qv5_waveform.h"
#include "hardware/hardware_sleep.h"
#include "hardware/verifiers/qv5_generator_verifier.h"
#include "hardware/verifiers/same_value.h"
#include "libkorvex-m.h"
#include "usb/info_block.h"

namespace korvex::hw {

namespace {

constexpr uint16_t kRegisterStatus = 18;
constexpr uint16_t kRegisterControl = 71;
constexpr uint16_t kRegisterDivider = 73;
constexpr uint16_t kRegisterMemoryLength = 77;
constexpr uint16_t kRegisterPeriodLength = 81;
constexpr uint16_t kRegisterBurstCountLow = 85;
constexpr uint16_t kRegisterBurstCountHigh = 121;
constexpr uint16_t kRegisterCleared = 87;
constexpr uint16_t kRegisterTriggerInputEnable = 88;
constexpr uint16_t kRegisterTriggerOutputs = 89;
constexpr uint16_t kRegisterTriggerInputKind = 90;
constexpr uint16_t kRegisterBurstSamples = 113;
constexpr uint16_t kRegisterGate = 117;
constexpr uint16_t kRegisterOutputInvert = 118;
constexpr uint16_t kRegisterManualTrigger = 124;
constexpr uint8_t kStatusStoppedBit = 0x02;
constexpr uint8_t kControlStop = 0;
constexpr uint8_t kControlIdle = 1;
constexpr uint8_t kControlUpload = 0x82;
constexpr int kStopPolls = 10;

constexpr double kClockTop = 240e6;
constexpr double kClockSteps = 3221225469.0;

constexpr uint64_t kNoiseLength = 524288;
constexpr uint64_t kDcLength = 1024;
constexpr uint64_t kMemoryMin = 1024;
constexpr double kOvershootAbove = 10000;
constexpr double kOvershootAmplitudeMax = 10.8;
constexpr int32_t kManualTriggerOutput = 0x300300;

constexpr uint32_t kIoCornerFrequencies = 0x1030007;
constexpr uint32_t kIoLoadFactor = 0x1030008;
constexpr uint32_t kIoSetLoadFactor = 0x1030009;
constexpr uint32_t kIoOutputMax = 0x103000A;
constexpr double kOutputMax = 12.6;

constexpr uint32_t bit(int32_t signalType) { return 1u << signalType; }
// Signal types whose table depends on the phase; a phase change on DC or noise does nothing.
constexpr uint32_t kPhaseTypes =
    bit(kSignalSine) | bit(kSignalTriangle) | bit(kSignalSquare) | bit(kSignalArbitrary) | bit(kSignalPulse);
constexpr uint32_t kSymmetryTypes = bit(kSignalSine) | bit(kSignalTriangle) | bit(kSignalSquare);

// The range test comes first, since shifting by a negative count or by 32 and more is undefined.
bool hasType(uint32_t types, int32_t signalType) {
  return signalType >= 0 && signalType < 32 && (types & bit(signalType)) != 0;
}

double modeFrequency(const GeneratorSettings& settings) {
  return settings.frequency.at(static_cast<size_t>(settings.frequencyMode));
}

uint32_t saturated32(uint64_t value) { return static_cast<uint32_t>(std::min<uint64_t>(value, 0xFFFFFFFF)); }

// Register 113 counts the samples of a burst less two; nothing wraps below 0.
uint32_t burstSamplesRegister(uint64_t samples) { return saturated32(samples < 2 ? 0 : samples - 2); }

// Register 89's field of each of the three trigger outputs, by event.
uint8_t triggerOutputField(size_t output, const TriggerOutputSettings& state) {
  // Output 0 owns bits 0 and 1, output 1 bits 2 and 3, and output 2 bits 4 to 6, matching kMasks
  // in setTriggerOutput(). Event 5 has a code for the third output alone; a zero leaves the output
  // off.
  static constexpr uint8_t kFields[6][3] = {{1, 4, 0x10}, {2, 8, 0x20}, {3, 12, 0x30},
                                            {0, 0, 0},    {0, 0, 0},    {0, 0, 0x40}};
  if (!state.enabled || state.event < 0 || state.event > 5) return 0;
  return kFields[state.event][output];
}

// Sets a flag for the length of a scope and then restores the earlier value rather than false. A
// nested use therefore does not clear the flag of the outer one, and an exception cannot leave it
// set.
class Flag {
 public:
  explicit Flag(bool& flag) : flag_(flag), previous_(flag) { flag_ = true; }
  ~Flag() { flag_ = previous_; }
  Flag(const Flag&) = delete;
  Flag& operator=(const Flag&) = delete;

 private:
  bool& flag_;
  bool previous_;
};

}  // namespace

HardwareGeneratorQV5::HardwareGeneratorQV5(std::shared_ptr<FX2> controller, const IffChunk& infoTree)
    : AbstractHardwareUSB(controller->getDevice()), AbstractHardwareGeneratorFX2(controller) {
  DeviceInfo& device = getDeviceInfo();
  device.firmwareBuild[0] = controller_->readRegister8(8);
  controller_->writeRegister8(kRegisterCleared, 0);
  controller_->writeRegister8(kRegisterTriggerOutputs, 0);
  calibration_ = readQV5GeneratorCalibration(infoTree);
  assignUsbVersionInfo(*this, infoTree.findChunk(0x54444945));                                             // "EIDT"
  if (const IffChunk* model = infoTree.findChunk(0x4E4C444D); model != nullptr && model->getSize() > 0) {  // "MDLN"
    const auto* text = reinterpret_cast<const char*>(model->getData());
    // The text may fill its chunk without a terminator, so its length is bounded by the chunk
    // size.
    device.nameSuffix.assign(text, strnlen(text, model->getSize()));
  }
  device.name = qv5ModelName(device.productId, false);
  device.nameShort = qv5ModelName(device.productId, true);
  fillQV5GeneratorInfo(info());
  verify_ = createQV5GeneratorVerify(getInfo());
  setVerifier(verify_);
  GeneratorInfo& limits = info();
  for (size_t type = 0; type < limits.frequencyModes.size(); ++type) {
    double& sampleMax = limits.frequencyMax[kFrequencyModeSample][type];
    double& signalMax = limits.frequencyMax[kFrequencyModeSignal][type];
    // Bit 2 marks a signal type that can run by sample frequency, bit 1 one that can run by signal
    // frequency. Calibration lowers these limits but cannot raise them.
    if ((limits.frequencyModes[type] & 2) != 0) sampleMax = std::min(sampleMax, calibration_.sampleFrequencyMax);
    if ((limits.frequencyModes[type] & 1) != 0) signalMax = std::min(signalMax, calibration_.signalFrequencyMax);
  }
  limits.dataLengthMax = std::min<uint64_t>(limits.dataLengthMax, calibration_.memorySizeMax);
  eventLoop().start();
}

HardwareGeneratorQV5::~HardwareGeneratorQV5() { eventLoop().stop(); }

// An event counts only while armed, so one that arrives after stopLocked() has disarmed it changes
// nothing. The lock ends before the base handler runs, which keeps mutex_ free while others are
// notified.
void HardwareGeneratorQV5::eventBurstCompleted() {
  {
    std::lock_guard lock(mutex_);
    if (!burstEventArmed_) return;
    running_ = false;
    burstEventArmed_ = false;
  }
  AbstractHardwareGeneratorFX2::eventBurstCompleted();
}

uint64_t HardwareGeneratorQV5::getAmplitudeRangeIndex() {
  std::lock_guard lock(mutex_);
  return rangeIndex_;
}

// A device that is gone, a failed read and an unknown code all yield the same answer, none.
uint32_t HardwareGeneratorQV5::getStatus() {
  if (!isControllable()) return kGeneratorStatusNone;
  std::lock_guard lock(mutex_);
  try {
    switch (controller_->readRegister8(kRegisterStatus)) {
      case 0: return kGeneratorStatusWaitingForTrigger;
      case 1: return kGeneratorStatusRunning;
      case 2: return kGeneratorStatusStopped;
      default: return kGeneratorStatusNone;
    }
  } catch (const std::exception&) {
    return kGeneratorStatusNone;
  }
}

// Writes trigger inputs, mode registers and gate first and the control byte last, because that
// byte sets the engine going. An unsupported mode throws before the control write, so the output
// is not started.
void HardwareGeneratorQV5::start(const GeneratorSettings& settings) {
  std::lock_guard lock(mutex_);
  uint8_t enable = 0;
  uint8_t kind = 0;
  for (size_t k = 0; k < std::min<size_t>(settings.triggerInputs.size(), 3); ++k)
    if (settings.triggerInputs[k].enabled) {
      // Inputs 0 and 2 enabled with just 2 on the rising edge give enable 5 and kind 4.
      enable |= static_cast<uint8_t>(1u << k);
      if (settings.triggerInputs[k].kind == kTriggerKindRising) kind |= static_cast<uint8_t>(1u << k);
    }
  controller_->writeRegister8(kRegisterTriggerInputEnable, enable);
  controller_->writeRegister8(kRegisterTriggerInputKind, kind);
  const bool anyInput = enable != 0;
  const uint8_t withInput = anyInput ? 0x20 : 0;
  uint8_t gate = 0;
  uint8_t control = 0x80 | withInput;
  switch (settings.mode) {
    case 0: break;
    case 1:
      // A burst count of 0 keeps the control byte of the continuous mode.
      if (settings.burstCount == 0) break;
      control = 0xC0 | withInput;
      // Requested before the control byte is written, so that even a very short burst is reported.
      // With a trigger input in use the event is not requested.
      if (!anyInput && controller_->sendCommand41(1)) burstEventArmed_ = true;
      // The count is capped at 32 bits and split over two registers: 100000 is sent as 34464 low
      // and 1 high.
      controller_->writeRegister16(kRegisterBurstCountLow, static_cast<uint16_t>(saturated32(settings.burstCount)));
      controller_->writeRegister16(kRegisterBurstCountHigh,
                                   static_cast<uint16_t>(saturated32(settings.burstCount) >> 16));
      break;
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7: {
      // Gate codes for modes 2 to 7 in order, so mode 2 takes 5 and mode 7 takes 3. These modes
      // drop the trigger input bit from the control byte.
      static constexpr uint8_t kGates[] = {5, 1, 4, 6, 2, 3};
      gate = kGates[settings.mode - 2];
      control = 0x80;
      break;
    }
    case 8:
    case 9:
      control = (settings.mode == 8 ? 0x84 : 0x8C) | withInput;
      controller_->writeRegister32(kRegisterBurstSamples, burstSamplesRegister(settings.burstSampleCount));
      break;
    case 10:
    case 11:
      // The burst length is one segment of the loaded table: 1024 samples in 4 segments make 256,
      // sent as 254. memorySize_ must therefore already describe the current waveform.
      control = (settings.mode == 10 ? 0x84 : 0x8C) | withInput;
      // A segment count of 0 counts as one segment.
      controller_->writeRegister32(
          kRegisterBurstSamples, burstSamplesRegister(memorySize_ / std::max<uint64_t>(settings.burstSegmentCount, 1)));
      break;
    default: throw std::invalid_argument("Mode not supported");
  }
  controller_->writeRegister8(kRegisterGate, gate);
  controller_->writeRegister8(kRegisterControl, control);
  running_ = true;
  // Kept so that restoreClock() can resume in the same mode without the settings.
  startByte_ = control;
  mode_ = settings.mode;
}

void HardwareGeneratorQV5::stop(const GeneratorSettings& /*settings*/) {
  std::lock_guard lock(mutex_);
  stopLocked();
}

// Expects the caller to hold mutex_. The engine is asked to stop and given time to do so before it
// goes idle. If the disarm command is refused, burstEventArmed_ stays set and a late event is
// still handled.
void HardwareGeneratorQV5::stopLocked() {
  controller_->writeRegister8(kRegisterControl, kControlStop);
  waitStopped();
  controller_->writeRegister8(kRegisterControl, kControlIdle);
  if (burstEventArmed_ && controller_->sendCommand41(0)) burstEventArmed_ = false;
  running_ = false;
}

void HardwareGeneratorQV5::waitStopped() {
  // The engine ends its period first; after ten polls it is taken as stopped.
  for (int poll = 0; poll < kStopPolls; ++poll) {
    if ((controller_->readRegister8(kRegisterStatus) & kStatusStoppedBit) != 0) return;
    // No pause follows the last poll, so the wait takes at most nine pauses of 10 ms.
    if (poll + 1 < kStopPolls) hardwareSleep(std::chrono::milliseconds(10));
  }
}

void HardwareGeneratorQV5::setOutputInvert(const GeneratorSettings& settings) {
  std::lock_guard lock(mutex_);
  controller_->writeRegister8(kRegisterOutputInvert, settings.outputInvert ? 1 : 0);
}

// Changes one output's field and keeps the other two by working on a copy of the register. An id
// that is not among the first three outputs does nothing.
void HardwareGeneratorQV5::setTriggerOutput(int32_t id, const TriggerOutputSettings& output) {
  std::lock_guard lock(mutex_);
  static constexpr uint8_t kMasks[3] = {0x03, 0x0C, 0x70};
  const auto& outputs = getInfo().triggerOutputs;
  for (size_t k = 0; k < std::min<size_t>(outputs.size(), 3); ++k) {
    if (static_cast<int32_t>(outputs[k].id) != id) continue;
    // With the register at 0x05, event 1 on output 1 clears 0x04 and sets 0x08, giving 0x09.
    const auto value = static_cast<uint8_t>((triggerOutputRegister_ & ~kMasks[k]) | triggerOutputField(k, output));
    if (value == triggerOutputRegister_) return;
    controller_->writeRegister8(kRegisterTriggerOutputs, value);
    triggerOutputRegister_ = value;
    return;
  }
}

bool HardwareGeneratorQV5::triggerOutputManual(int32_t id) {
  if (id != kManualTriggerOutput) return false;
  std::lock_guard lock(mutex_);
  try {
    // The trigger is a pulse: the register is set and cleared again, so the next call makes a new
    // edge.
    controller_->writeRegister8(kRegisterManualTrigger, 1);
    controller_->writeRegister8(kRegisterManualTrigger, 0);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

uint32_t HardwareGeneratorQV5::objectIo(uint32_t code, const void* input, uint32_t inputSize, void* output,
                                        uint32_t* outputSize) {
  // Checks the caller's buffer before writing, and reports the size used through outputSize.
  const auto answer = [&](const void* value, uint32_t size) -> uint32_t {
    if (output == nullptr || outputSize == nullptr || *outputSize < size) return kIoBadOutput;
    std::memcpy(output, value, size);
    *outputSize = size;
    return kIoDone;
  };
  switch (code) {
    case kIoCornerFrequencies:
      if (input != nullptr || inputSize != 0) return kIoBadArguments;
      return answer(calibration_.cornerFrequencies.data(), 24);
    case kIoLoadFactor: {
      if (input != nullptr || inputSize != 0) return kIoBadArguments;
      std::lock_guard lock(mutex_);
      return answer(&loadFactor_, 8);
    }
    case kIoSetLoadFactor: {
      double requested = 0;
      if (input == nullptr || inputSize < 8) return kIoBadArguments;
      std::memcpy(&requested, input, 8);
      // Refused explicitly, because std::clamp would let NaN through.
      if (std::isnan(requested)) return kIoBadArguments;
      // Checked before the factor changes, so a call that cannot return its result has no effect.
      if (output == nullptr || outputSize == nullptr || *outputSize < 8) return kIoBadOutput;
      std::lock_guard lock(mutex_);
      // The caller gets back the value in force: a request for 3 is answered with 2.
      loadFactor_ = std::clamp(requested, 1.0, 2.0);
      return answer(&loadFactor_, 8);
    }
    case kIoOutputMax:
      if (input != nullptr || inputSize != 0) return kIoBadArguments;
      return answer(&kOutputMax, 8);
    default: return AbstractHardwareGeneratorFX2::objectIo(code, input, inputSize, output, outputSize);
  }
}

// Programs the clock chip with the frequency's distance below 240 MHz, expressed in fixed steps,
// and remembers the frequency for restoreClock().
void HardwareGeneratorQV5::setClock(double frequency) {
  std::lock_guard lock(mutex_);
  // 240 MHz gives 0 and 120 MHz gives half the steps, 1610612734.5, rounded to 1610612735 or
  // 0x5FFFFFFF.
  const auto x = static_cast<uint64_t>(std::llround(std::fabs(kClockTop - frequency) / kClockTop * kClockSteps));
  uint8_t block[23] = {0x98, 0xFD, 0xFF, 0xFF, 0xBF, 0x00, 0x00, 0x00};
  // Highest byte first, so 0x5FFFFFFF is sent as three zero bytes followed by 5F FF FF FF.
  for (int i = 0; i < 7; ++i) block[8 + i] = static_cast<uint8_t>(x >> (8 * (6 - i)));
  const uint8_t tail[8] = {0x80, 0xF3, 0xFF, 0x3F, 0x06, 0x00, 0x00, 0x00};
  std::memcpy(block + 15, tail, sizeof tail);
  controller_->i2cWrite(qv5board::kClockGeneratorBus, block, sizeof block, true);
  for (const uint8_t value : {0x10, 0x00, 0x60}) controller_->i2cWrite2(qv5board::kClockGeneratorBus, 0x3F, value);
  clockFrequency_ = frequency;
}

// Sends the last clock setting again and resumes a running output with its old control byte.
// stopLocked() is not used, since it would clear running_ and disarm the burst event.
void HardwareGeneratorQV5::restoreClock() {
  // Under the generator's own lock: a stop the user asks for meanwhile is not undone.
  std::lock_guard lock(mutex_);
  if (!outputOn_) return;
  if (running_) {
    controller_->writeRegister8(kRegisterControl, kControlStop);
    waitStopped();
  }
  setClock(clockFrequency_);
  controller_->writeRegister8(kRegisterControl, kControlIdle);
  if (running_) controller_->writeRegister8(kRegisterControl, startByte_);
}

// Derives clock and divider from the signal type's own frequency. If the loaded table no longer
// fits, it is replaced through setSignalType() before the new clock is set.
void HardwareGeneratorQV5::setFrequency(const GeneratorSettings& settings) {
  std::lock_guard lock(mutex_);
  const bool restart = running_;
  if (restart) stopLocked();
  const int32_t type = settings.signalType;
  double frequency = 0;
  int32_t mode = kFrequencyModeSignal;
  uint64_t n = settings.dataLength;
  switch (type) {
    case kSignalSine:
    case kSignalTriangle:
    case kSignalSquare: frequency = settings.frequency[kFrequencyModeSignal]; break;
    case kSignalPulse:
      frequency = settings.frequency[kFrequencyModeSignal];
      // The table length of a pulse follows from frequency and width, so either one can call for a
      // new table.
      n = computeQV5PulseLength(frequency, settings.width);
      break;
    case kSignalDc:
      frequency = kClockTop;
      mode = kFrequencyModeSample;
      break;
    case kSignalNoise:
      frequency = settings.frequency[kFrequencyModeSample];
      mode = kFrequencyModeSample;
      break;
    case kSignalArbitrary:
      mode = settings.frequencyMode;
      frequency = settings.frequency.at(static_cast<size_t>(mode));
      break;
    default: throw std::runtime_error("Should not happen!");
  }
  double clock = 0;
  int32_t divider = 0;
  const double achieved = verify_->computeQV5GeneratorFrequency(frequency, mode, type, n, &clock, &divider);
  // A pulse table can have the right length but the wrong duty. At 1 kHz, 100 µs and 10000
  // samples, 1000 must be high; any other count in the loaded table forces a rebuild.
  const bool pulseDiffers =
      waveSignalType_ == kSignalPulse &&
      static_cast<long long>(pulseHighSamples_) != std::llround(achieved * settings.width * static_cast<double>(n));
  // The flag is set while setSignalType() is at work, which calls this method itself; without the
  // test the two could call each other without end.
  if (!insideSignalType_ && (n != memorySize_ || pulseDiffers)) setSignalType(settings);
  if (hasType(kSymmetryTypes, type)) setAmplitude(settings);
  setClock(clock);
  controller_->writeRegister8(kRegisterControl, kControlStop);
  controller_->writeRegister8(kRegisterControl, kControlIdle);
  controller_->writeRegister32(kRegisterDivider, static_cast<uint32_t>(divider));
  if (restart) start(settings);
}

// Compares what the device holds with what the settings ask for and returns early if they agree.
// Otherwise it stops the output, uploads a table, records its properties and then sets amplitude
// and frequency.
void HardwareGeneratorQV5::setSignalType(const GeneratorSettings& settings) {
  std::lock_guard lock(mutex_);
  const int32_t type = settings.signalType;
  if (type < 0 || type > kSignalPulse) throw std::runtime_error("Signal type not supported!");
  const Flag inside(insideSignalType_);
  const int32_t previous = waveSignalType_;
  waveSignalType_ = type;
  const int32_t mode = settings.frequencyMode;
  if (type == kSignalArbitrary && mode == kFrequencyModeSample) {
    // The samples themselves are not compared: length and phase decide. New data of the same
    // length has to come through setData().
    if (previous == kSignalArbitrary && memorySize_ == settings.dataLength && isSameValue(settings.phase, wavePhase_))
      return;
    setData(settings);
    if (previous == kSignalDc) setAmplitude(settings);
    return;
  }
  const double frequency = modeFrequency(settings);
  uint64_t n = settings.dataLength;
  if (type == kSignalNoise)
    n = kNoiseLength;
  else if (type == kSignalDc)
    n = kDcLength;
  else if (type == kSignalPulse)
    n = computeQV5PulseLength(frequency, settings.width);
  else
    verify_->computeQV5GeneratorFrequency(frequency, mode, type, n);

  const bool changed = n != memorySize_ || type != previous;
  // Square waves above 10 kHz with an amplitude of at most 10.8 get a table with overshoot;
  // exactly 10 kHz does not.
  const bool overshoot =
      type == kSignalSquare && frequency > kOvershootAbove && settings.amplitude <= kOvershootAmplitudeMax;
  const bool samePhase = !hasType(kPhaseTypes, type) || isSameValue(settings.phase, wavePhase_);
  const bool sameSymmetry = !hasType(kSymmetryTypes, type) || isSameValue(settings.symmetry, waveSymmetry_);
  if (!changed && samePhase && sameSymmetry) {
    if (type == kSignalSquare) {
      // Compares the overshoot the loaded table was built with, so crossing 10 kHz or the
      // amplitude limit rebuilds the table although length, phase and symmetry are the same.
      if (isSameValue(overshoot ? 0.05 : 0, overshootHigh_) && isSameValue(overshoot ? 0.045 : 0, overshootLow_))
        return;
    } else if (type != kSignalPulse ||
               (static_cast<long long>(pulseHighSamples_) ==
                    std::llround(settings.width * settings.frequency[kFrequencyModeSignal] * static_cast<double>(n)) &&
                isSameValue(settings.leadingEdgeTime, waveLeadingEdge_) &&
                isSameValue(settings.trailingEdgeTime, waveTrailingEdge_))) {
      return;
    }
  }
  const bool restart = running_;
  if (restart) stopLocked();
  // Arbitrary data is sent as it is when its length needs no change and the phase is zero or one
  // full turn.
  const bool unchanged = type == kSignalArbitrary && n == settings.dataLength &&
                         (std::fabs(settings.phase) < 1e-12 || settings.phase == 1);
  if (unchanged) {
    const std::vector<uint16_t> data = qv5ArbitrarySamples(settings);
    uploadWaveform(data.data(), data.size());
  } else {
    QV5WaveShape shape;
    std::vector<uint16_t> table = buildQV5Waveform(settings, n, overshoot, getInfo().edgeTimeMin, shape);
    korvex_m_andc_u16(table.data(), table.data(), table.size(), 0xFFFC);
    uploadWaveform(table.data(), table.size());
    overshootHigh_ = shape.overshootHigh;
    overshootLow_ = shape.overshootLow;
    if (type == kSignalPulse) {
      pulseHighSamples_ = shape.pulseHighSamples;
      waveLeadingEdge_ = settings.leadingEdgeTime;
      waveTrailingEdge_ = settings.trailingEdgeTime;
    }
  }
  if (hasType(kPhaseTypes, type)) wavePhase_ = settings.phase;
  if (hasType(kSymmetryTypes, type)) waveSymmetry_ = settings.symmetry;
  // Recorded after the upload, so a failed one does not pass for loaded. start() also divides this
  // length into segments.
  memorySize_ = n;
  setAmplitude(settings);
  setFrequency(settings);
  // setFrequency() saw a stopped output and did not restart it, so the restart falls to this
  // method.
  if (restart) start(settings);
}

// Also serves symmetry, width and edge times: the caller passes the types its setting affects, and
// setSignalType() finds out whether the value really changed.
void HardwareGeneratorQV5::rebuildIfPhaseApplies(const GeneratorSettings& settings, uint32_t signalTypes) {
  if (hasType(signalTypes, settings.signalType)) setSignalType(settings);
}

void HardwareGeneratorQV5::setPhase(const GeneratorSettings& settings) { rebuildIfPhaseApplies(settings, kPhaseTypes); }

void HardwareGeneratorQV5::setSymmetry(const GeneratorSettings& settings) {
  rebuildIfPhaseApplies(settings, kSymmetryTypes);
}

void HardwareGeneratorQV5::setWidth(const GeneratorSettings& settings) {
  rebuildIfPhaseApplies(settings, bit(kSignalPulse));
}

void HardwareGeneratorQV5::setLeadingEdgeTime(const GeneratorSettings& settings) {
  rebuildIfPhaseApplies(settings, bit(kSignalPulse));
}

void HardwareGeneratorQV5::setTrailingEdgeTime(const GeneratorSettings& settings) {
  rebuildIfPhaseApplies(settings, bit(kSignalPulse));
}

void HardwareGeneratorQV5::setData(const GeneratorSettings& settings) {
  std::lock_guard lock(mutex_);
  if (!outputActive()) {
    // A length of 0 marks the table as outdated, so the next comparison with a real length leads
    // to an upload.
    memorySize_ = 0;
    return;
  }
  if (settings.frequencyMode != kFrequencyModeSample) {
    // In this mode the data must be fitted to the frequency. The zero makes setFrequency() see a
    // different length and call setSignalType().
    memorySize_ = 0;
    setFrequency(settings);
    return;
  }
  std::vector<uint16_t> data = qv5ArbitrarySamples(settings);
  const bool restart = running_;
  if (restart) stopLocked();
  waveSignalType_ = settings.signalType;
  if (std::fabs(settings.phase) >= 1e-12) rotateQV5Waveform(data, settings.phase);
  uploadWaveform(data.data(), data.size());
  // The length of one period, without the copies uploadWaveform() may add, so later comparisons
  // with dataLength hold.
  memorySize_ = settings.dataLength;
  wavePhase_ = settings.phase;
  if (restart) start(settings);
}

// Repeats the samples until the total is a multiple of 4 and at least 1024, then writes them. The
// engine is left stopped, so callers have to start it again.
void HardwareGeneratorQV5::uploadWaveform(const uint16_t* samples, uint64_t count) {
  std::lock_guard lock(mutex_);
  if (samples == nullptr || count == 0) return;
  uint64_t copies = 1;
  if (count % 4 == 0) {
    // Rounded up: 100 samples need 11 copies, 1100 in all.
    copies = count >= kMemoryMin ? 1 : (kMemoryMin + count - 1) / count;
  } else {
    // Four copies of an odd count, or two of an even one, give a multiple of 4. Six samples form
    // groups of 12, of which 86 are needed: 172 copies, 1032 samples.
    const uint64_t group = count % 2 != 0 ? 4 : 2;
    copies = group * count > kMemoryMin - 1 ? group : group * ((kMemoryMin + group * count - 1) / (group * count));
  }
  const uint64_t total = copies * count;
  // Applied to the repeated length, and before any register is touched, so a refusal leaves the
  // device as it was.
  if (total > calibration_.memorySizeMax) throw std::length_error("Waveform larger than the memory");
  controller_->writeRegister8(kRegisterControl, kControlIdle);
  controller_->writeRegister8(kRegisterControl, kControlUpload);
  bool sent = false;
  if (copies == 1) {
    sent = controller_->writeWaveform(samples, total * 2);
  } else {
    std::vector<uint16_t> memory(total);
    for (uint64_t c = 0; c < copies; ++c)
      std::copy_n(samples, count, memory.begin() + static_cast<ptrdiff_t>(c * count));
    sent = controller_->writeWaveform(memory.data(), total * 2);
  }
  if (!sent) throw std::runtime_error("Waveform upload failed");
  controller_->writeRegister8(kRegisterControl, kControlStop);
  // The memory length covers all copies but the period register just one, less 1: for 100 samples
  // these are 1100 and 99.
  controller_->writeRegister32(kRegisterMemoryLength, static_cast<uint32_t>(total));
  controller_->writeRegister32(kRegisterPeriodLength, static_cast<uint32_t>(count - 1));
}

}  // namespace korvex::hw
