/*
 * Turns a complete settings record into ladder commands, a waveform upload and register writes for
 * the signal generator. The setters take the mutex and end in applyLocked, which stops the
 * generator, compares the record with the cached applied values, sends the differences and starts
 * the output again if it should run. An exception on that path clears the cache through
 * forgetProgramming. The burst-completed event shares the same mutex and clears the running flag.
 */
#include "drivers/qv3/hardware_generator_qv3.h"

#include <stdexcept>

#include "devicemodel/generator_modes.h"
#include "devicemodel/hardware_exceptions.h"
#include "drivers/qv3/qv3_eeprom.h"
#include "drivers/qv3/qv3_waveform.h"
#include "hardware/verifiers/qv3_generator_clock.h"
#include "hardware/verifiers/qv3_generator_verifier.h"
#include "hardware/verifiers/same_value.h"

namespace korvex::hw {

namespace {

constexpr uint8_t kLadderCommand = 0xF4;
constexpr uint8_t kOutputCommand = 0xF5;
constexpr uint16_t kRegisterClockSelect = 41;
constexpr uint16_t kRegisterPhaseStep = 44;
constexpr uint16_t kRegisterControl = 48;
constexpr uint16_t kRegisterBurstCount = 49;
constexpr uint16_t kRegisterClockDivider = 52;
constexpr uint8_t kControlStopped = 0x15;
constexpr uint8_t kControlRunning = 0xD7;
constexpr uint8_t kControlBurst = 0x20;
constexpr uint8_t kControlTriggerInput = 0x08;
// Ladder registers: amplitude coarse (two), amplitude fine, offset coarse (two), offset fine.
constexpr uint8_t kAmplitudeCoarseHigh = 0, kAmplitudeCoarseLow = 4, kAmplitudeFine = 2;
constexpr uint8_t kOffsetCoarseHigh = 3, kOffsetCoarseLow = 1, kOffsetFine = 5;
constexpr int32_t kSignalTypeDc = 3;
constexpr int32_t kSignalTypeNoise = 4;
constexpr int32_t kSignalTypeArbitrary = 5;
// Differs from the DC, noise and arbitrary types above, so after a reset the comparison with the
// requested type fails and a waveform is built.
constexpr int32_t kNothingBuilt = 7;
constexpr double kNothingProgrammed = 24.0;
constexpr uint8_t kNoRelayPattern = 8;
// The noise memory (262144 samples) runs at its unit step on a fixed clock.
constexpr uint8_t kNoisePhaseStep[3] = {0x20, 0x00, 0x00};
constexpr uint8_t kNoiseClockSelect = 0x11;

bool firstTriggerInputEnabled(const GeneratorSettings& settings) {
  return !settings.triggerInputs.empty() && settings.triggerInputs[0].enabled;
}

}  // namespace

HardwareGeneratorQV3::HardwareGeneratorQV3(std::shared_ptr<FX2> controller, const std::vector<uint8_t>& eepromImage)
    : AbstractHardwareUSB(controller->getDevice()), AbstractHardwareGeneratorFX2(controller) {
  // Puts the sentinels in place before the first apply, so that nothing is mistaken for already
  // programmed.
  forgetProgramming();
  try {
    readQV3DeviceInfo(eepromImage, getDeviceInfo());
    maximumFrequency_ = readQV3GeneratorMaximumFrequency(eepromImage);
    calibration_ = readQV3OutputCalibration(eepromImage);
  } catch (const std::exception&) {
    throw ENoCalibration();
  }
  fillQV3GeneratorInfo(info(), getDeviceInfo().serialNumber);
  setVerifier(createQV3GeneratorVerify(getInfo()));
  // Only modes with bit 0 set take the maximum frequency read from the EEPROM; the others keep
  // what fillQV3GeneratorInfo entered.
  for (size_t type = 0; type < info().frequencyModes.size(); ++type)
    if ((info().frequencyModes[type] & 1) != 0) info().frequencyMax[kFrequencyModeSignal][type] = maximumFrequency_;
  // Started last, because an event may call eventBurstCompleted, which uses the members set up
  // above. The destructor stops the loop before those members go away.
  eventLoop().start();
}

HardwareGeneratorQV3::~HardwareGeneratorQV3() { eventLoop().stop(); }

void HardwareGeneratorQV3::eventBurstCompleted() {
  {
    std::lock_guard lock(mutex_);
    // A completion that no burst start has armed is dropped here and does not reach the base
    // class.
    if (!burstEventArmed_) return;
    running_ = false;
    burstEventArmed_ = false;
  }
  // Called after the lock is released: mutex_ is not recursive, so a handler that called a setter
  // from here would otherwise deadlock.
  AbstractHardwareGeneratorFX2::eventBurstCompleted();
}

uint64_t HardwareGeneratorQV3::getAmplitudeRangeIndex() {
  std::lock_guard lock(mutex_);
  return appliedRangeIndex_;
}

void HardwareGeneratorQV3::start(const GeneratorSettings& settings) {
  std::lock_guard lock(mutex_);
  // Set before the apply, which reads it to decide whether the control register gets a running
  // value. If the output is already off and stays off, the flag remains set and a later switch-on
  // starts the signal.
  running_ = true;
  applyLocked(settings);
}

void HardwareGeneratorQV3::stop(const GeneratorSettings& settings) {
  std::lock_guard lock(mutex_);
  running_ = false;
  applyLocked(settings);
}

void HardwareGeneratorQV3::setData(const GeneratorSettings& settings) {
  std::lock_guard lock(mutex_);
  // The comparisons in applyLocked cover type, phase and symmetry but not the samples themselves,
  // so new arbitrary data needs this flag to be uploaded.
  dataPending_ = true;
  applyLocked(settings);
}

void HardwareGeneratorQV3::reapply() {
  std::lock_guard lock(mutex_);
  if (!outputOn_) return;
  forgetProgramming();
  // A copy, because applyLocked assigns its argument to applied_. The running flag survives
  // forgetProgramming, so a running signal runs again afterwards.
  const GeneratorSettings settings = applied_;
  applyLocked(settings);
}

void HardwareGeneratorQV3::applySettings(const GeneratorSettings& settings) {
  std::lock_guard lock(mutex_);
  applyLocked(settings);
}

// Resets what describes the programmed state, but not outputOn_, running_ or applied_. The
// impossible signal type forces new levels and a rebuild, and the rebuild in turn forces the
// frequency registers to be written.
void HardwareGeneratorQV3::forgetProgramming() {
  waveSignalType_ = kNothingBuilt;
  wavePhase_ = 0;
  waveSymmetry_ = 0;
  appliedAmplitude_ = kNothingProgrammed;
  appliedOffset_ = kNothingProgrammed;
  appliedFrequency_ = {0, 0};
  dataPending_ = false;
  appliedBurstCount_ = 0;
  dcPositive_ = false;
  dcPositivePrevious_ = true;
  appliedRangeIndex_ = 2;
  relayCode_ = kNoRelayPattern;
  burstEventArmed_ = false;
}

// The caller must hold mutex_. The order is output switch, stop, levels, waveform, burst count,
// frequency and finally the control register.
void HardwareGeneratorQV3::applyLocked(const GeneratorSettings& settings) {
  try {
    applied_ = settings;
    if (settings.outputEnable != outputOn_) {
      applyOutputEnable(settings.outputEnable);
      if (!outputOn_) return controller_->writeRegister8(kRegisterControl, kControlStopped);
    } else if (!outputOn_) {
      return controller_->writeRegister8(kRegisterControl, kControlStopped);
    }
    // Waveform memory and registers change only while the generator is stopped, so each apply
    // briefly interrupts a running signal.
    controller_->writeRegister8(kRegisterControl, kControlStopped);

    bool rebuilt = false;
    auto rebuild = [&](bool positive) {
      buildWaveform(settings, positive);
      waveSignalType_ = settings.signalType;
      wavePhase_ = settings.phase;
      waveSymmetry_ = settings.symmetry;
      rebuilt = true;
    };
    // The type belongs to the comparison because the ladder positions are computed from it too: a
    // new type with equal amplitude and offset still sends new levels.
    const bool sameLevel = isSameValue(settings.amplitude, appliedAmplitude_) &&
                           isSameValue(settings.offset, appliedOffset_) && settings.signalType == waveSignalType_;
    if (!sameLevel) {
      if (settings.signalType != kSignalTypeDc) {
        setOutputLevel(settings.signalType, settings.amplitudeRangeIndex, settings.amplitude, settings.offset);
        appliedAmplitude_ = settings.amplitude;
        appliedRangeIndex_ = settings.amplitudeRangeIndex;
        appliedOffset_ = settings.offset;
        if (settings.signalType != waveSignalType_) rebuild(true);
      } else {
        setOutputLevel(kSignalTypeDc, settings.amplitudeRangeIndex, settings.amplitude, settings.offset);
        appliedOffset_ = settings.offset;
        // The DC waveform depends on the sign of the offset. Going from 1 to 2 moves only the
        // ladders; going from 1 to -1 compares false with true and rebuilds with the other
        // polarity.
        if ((settings.offset > 0) != dcPositivePrevious_ || waveSignalType_ != kSignalTypeDc) {
          dcPositive_ = dcPositivePrevious_ = settings.offset >= 0;
          rebuild(dcPositive_);
        }
      }
    }
    if (!rebuilt && settings.signalType == kSignalTypeArbitrary && dataPending_) {
      rebuild(true);
      dataPending_ = false;
    }
    // The rebuild stores phase and symmetry, so one done earlier in this pass makes this test
    // false. DC keeps the polarity chosen above.
    if (!isSameValue(settings.phase, wavePhase_) || !isSameValue(settings.symmetry, waveSymmetry_))
      rebuild(settings.signalType == kSignalTypeDc ? dcPositive_ : true);

    if (settings.burstCount != appliedBurstCount_) {
      appliedBurstCount_ = static_cast<uint16_t>(settings.burstCount);
      controller_->writeRegister16(kRegisterBurstCount, appliedBurstCount_);
    }
    writeFrequency(settings, rebuilt);

    // Both option bits are clear in 0xD7, so adding them acts as setting them: burst gives 0xF7,
    // and burst with trigger input 0xFF.
    uint8_t control = kControlRunning;
    if (settings.mode == kModeBurstCount) control += kControlBurst;
    if (firstTriggerInputEnabled(settings)) control += kControlTriggerInput;
    // A DC level is present even while stopped.
    if (running_ || settings.signalType == kSignalTypeDc) {
      controller_->writeRegister8(kRegisterControl, control);
      // The completion event is requested only when the burst starts by itself. Should it arrive
      // before the flag is set, eventBurstCompleted waits for the mutex held here and then finds
      // it armed.
      if (settings.mode == kModeBurstCount && !firstTriggerInputEnabled(settings)) {
        if (!controller_->sendCommand41(1)) throw std::runtime_error("Failed to enable event");
        burstEventArmed_ = true;
      }
    }
  } catch (...) {
    // Whatever was half programmed is programmed anew by the next apply.
    forgetProgramming();
    throw;
  }
}

// Brings the level to zero before switching in either direction. After a reset the type passed on
// is kNothingBuilt with range index 2, so computeQV3OutputLevel has to accept these.
void HardwareGeneratorQV3::applyOutputEnable(bool on) {
  appliedAmplitude_ = 0;
  appliedOffset_ = 0;
  setOutputLevel(waveSignalType_, appliedRangeIndex_, 0, 0);
  const uint8_t command[2] = {kOutputCommand, static_cast<uint8_t>(on)};
  // The second byte starts as 1, so a reply that does not fill it counts as a failure, and
  // outputOn_ keeps its old value.
  uint8_t reply[2] = {0, 1};
  if (!controller_->transfer(command, sizeof command, reply, sizeof reply) || reply[1] != 0)
    throw std::runtime_error("cmd failed");
  outputOn_ = on;
  if (!on) {
    running_ = false;
    forgetProgramming();
  }
}

void HardwareGeneratorQV3::setOutputLevel(int32_t signalType, uint64_t rangeIndex, double amplitude, double offset) {
  const QV3OutputLevel level = computeQV3OutputLevel(calibration_, signalType, rangeIndex, amplitude, offset);
  const uint8_t pattern = level.relayPattern;
  const uint8_t old = relayCode_;
  // Both amplitude ladders to zero before the relays change, then the new positions.
  sendLadder(kAmplitudeCoarseHigh, 0, old);
  sendLadder(kAmplitudeCoarseLow, 0, old);
  sendLadder(kAmplitudeFine, 0, qv3RelayTransition(pattern, old));
  // The coarse position is spread over two registers, one above and one below: 128 is sent as 129
  // and 127. It must lie between 1 and 254, or one of the two wraps around.
  sendLadder(kAmplitudeCoarseHigh, static_cast<uint8_t>(level.amplitudeCoarse + 1), pattern);
  sendLadder(kAmplitudeCoarseLow, static_cast<uint8_t>(level.amplitudeCoarse - 1), pattern);
  sendLadder(kAmplitudeFine, level.amplitudeFine, pattern);
  relayCode_ = pattern;
  sendLadder(kOffsetCoarseHigh, static_cast<uint8_t>(level.offsetCoarse + 1), pattern);
  sendLadder(kOffsetCoarseLow, static_cast<uint8_t>(level.offsetCoarse - 1), pattern);
  // The offset's fine register counts downwards.
  sendLadder(kOffsetFine, static_cast<uint8_t>(255 - level.offsetFine), pattern);
}

void HardwareGeneratorQV3::sendLadder(uint8_t address, uint8_t value, uint8_t pattern) {
  const uint8_t command[4] = {kLadderCommand, address, value, pattern};
  uint8_t reply[2] = {};
  // The ladder device does not report: its reply carries nothing to act on.
  controller_->transfer(command, sizeof command, reply, sizeof reply);
}

void HardwareGeneratorQV3::buildWaveform(const GeneratorSettings& settings, bool positive) {
  const std::vector<uint16_t> samples = buildQV3Waveform(settings, positive);
  // Mask and step follow from the number of samples; the upload length is in bytes, two per
  // sample.
  const QV3WaveformStep step = qv3WaveformStep(samples.size());
  if (!controller_->writeWaveformStepped(step.mask, step.step, samples.data(), samples.size() * 2))
    throw std::runtime_error("Waveform upload failed");
}

void HardwareGeneratorQV3::writeFrequency(const GeneratorSettings& settings, bool rebuilt) {
  const int32_t frequencyMode = settings.frequencyMode;
  const double requested = settings.frequency.at(static_cast<size_t>(frequencyMode));
  // A rebuilt waveform makes the clock stale even at an unchanged frequency, since the clock is
  // computed from the data length as well.
  if (!rebuilt && frequencyMode == appliedFrequencyMode_ &&
      isSameValue(requested, appliedFrequency_.at(static_cast<size_t>(frequencyMode))))
    return;
  if (rebuilt && settings.signalType == kSignalTypeNoise) {
    controller_->writeRegisters(kRegisterPhaseStep, kNoisePhaseStep, sizeof kNoisePhaseStep);
    controller_->writeRegister16(kRegisterClockDivider, 0);
    controller_->writeRegister8(kRegisterClockSelect, kNoiseClockSelect);
    appliedFrequencyMode_ = kFrequencyModeSample;
    return;
  }
  QV3GeneratorClock clock;
  double frequency = requested;
  computeQV3GeneratorClock(clock, frequency, frequencyMode, settings.dataLength, getInfo());
  // The phase step goes out as 24 bits, low byte first: 0x123456 becomes 0x56, 0x34, 0x12.
  const uint8_t phaseStep[3] = {static_cast<uint8_t>(clock.value), static_cast<uint8_t>(clock.value >> 8),
                                static_cast<uint8_t>(clock.value >> 16)};
  controller_->writeRegisters(kRegisterPhaseStep, phaseStep, sizeof phaseStep);
  controller_->writeRegister16(kRegisterClockDivider, clock.counter);
  controller_->writeRegister8(kRegisterClockSelect, clock.code);
  appliedFrequencyMode_ = frequencyMode;
  // Caches the requested value rather than the local copy given to computeQV3GeneratorClock, so
  // repeating a request compares equal.
  appliedFrequency_.at(static_cast<size_t>(frequencyMode)) = requested;
}

}  // namespace korvex::hw
