// SPDX-License-Identifier: GPL-3.0-or-later
// The QV5 generator's output stage: amplitude and offset DACs, range and
// output relays.
#include <chrono>
#include <cmath>

#include "drivers/qv5/hardware_generator_qv5.h"
#include "hardware/hardware_sleep.h"

namespace korvex::hw {

namespace {

constexpr uint16_t kDacBus = 0x1F;
constexpr uint16_t kExpanderBus = 0x20;
constexpr uint8_t kRangeRelayRegister = 2;
constexpr uint8_t kOutputRelayRegister = 3;
constexpr uint16_t kRegisterOutputStage = 70;
constexpr uint16_t kRegisterOutputInvert = 118;
constexpr uint8_t kDacOffsetCoarse = 0;
constexpr uint8_t kDacAmplitudeCoarse = 1;
constexpr uint8_t kDacOffsetFine = 2;
constexpr uint8_t kDacAmplitudeFine = 3;
constexpr uint8_t kRangeRelays[3] = {6, 5, 4};
constexpr uint8_t kRelayZeroAmplitude = 7;
constexpr int32_t kSegmentCodes = 273;
constexpr int32_t kSegmentTopFrom = 3822;
constexpr int32_t kCodeTop = 4094;
constexpr double kOvershootAbove = 10000;

void sleepMs(int milliseconds) { hardwareSleep(std::chrono::milliseconds(milliseconds)); }

// The amplitude segment of a coarse code: 273 codes each, the last one longer.
int32_t amplitudeSegment(int32_t code) {
  // Segment s spans codes 273 * (s - 1) to 273 * s - 1, so its ends are table entries s - 1 and s
  // of the range's 16. Code 4095 yields 16, whose upper entry would belong to the next range;
  // setAmplitude tests for codes above kCodeTop before it indexes.
  if (code >= kSegmentTopFrom && code <= kCodeTop) return 15;
  return code < kSegmentCodes ? 1 : 1 + code / kSegmentCodes;
}

}  // namespace

// The shadow changes only after the transfer returns, so a write that throws is sent again next
// time. It also supplies the current fine offset code and the old amplitude that setAmplitude
// compares with.
void HardwareGeneratorQV5::writeDac(uint8_t channel, int32_t code) {
  if (dacShadow_[channel] == code) return;
  // Moves the 12-bit code into the upper bits of the DAC word, the reverse of the shift used when
  // the calibration is read.
  controller_->i2cWrite3BigEndian(kDacBus, channel, static_cast<uint16_t>(code * 16));
  dacShadow_[channel] = code;
}

void HardwareGeneratorQV5::writeRangeRelay(uint8_t value) {
  if (rangeRelay_ == value) return;
  controller_->i2cWrite2(kExpanderBus, kRangeRelayRegister, value);
  rangeRelay_ = value;
}

void HardwareGeneratorQV5::writeOutputRelay(uint8_t value) {
  // Output relay values are sent every time without a shadow, because setOutputOn depends on each
  // step of its sequence reaching the relays.
  controller_->i2cWrite2(kExpanderBus, kOutputRelayRegister, value);
}

void HardwareGeneratorQV5::setAmplitude(const GeneratorSettings& settings) {
  // setOutputOn calls this method while it holds the same mutex, so mutex_ has to be a type that
  // its owner can lock again.
  std::lock_guard lock(mutex_);
  const double amplitude = settings.signalType == kSignalDc ? 0 : settings.amplitude;
  const bool compensation = calibration_.compensationPerRange;
  // With per-range compensation a zero amplitude takes the other branch, because the fine offset
  // code must still be derived from the amplitude code.
  if (std::fabs(amplitude) < 1e-12 && !compensation) {
    writeDac(kDacAmplitudeCoarse, 0);
    writeDac(kDacAmplitudeFine, 0);
    writeRangeRelay(kRelayZeroAmplitude);
    // Without an amplitude there is no amplitude-dependent offset to cancel, so the last requested
    // offset is converted again uncorrected.
    const QV5DacCodes offset = qv5OffsetToCodes(calibration_, offsetRequested_, dacShadow_[kDacOffsetFine]);
    writeDac(kDacOffsetCoarse, offset.coarse);
    writeDac(kDacOffsetFine, offset.fine);
    offsetCorrection_ = 0;
  } else {
    uint64_t range = settings.amplitudeRangeIndex;
    const QV5DacCodes codes = qv5AmplitudeToCodes(calibration_, amplitude, range, settings, loadFactor_, memorySize_);
    const int32_t e = codes.coarse;
    const size_t base = kQV5SegmentsPerRange * range;
    const auto s = static_cast<size_t>(amplitudeSegment(e));
    if (compensation) {
      const auto& c = calibration_.fineOffsetCodes;
      // Interpolates the compensation code within the segment. Code 700 is in segment 3, 154 codes
      // past its start at 546; between entries 2000 and 2100 that gives 2000 + round(56.4) = 2056.
      const int32_t value =
          e > kCodeTop ? 2048
                       : c[base + s - 1] + static_cast<int32_t>(std::lround(
                                               static_cast<double>(e - kSegmentCodes * static_cast<int32_t>(s - 1)) /
                                               kSegmentCodes * (c[base + s] - c[base + s - 1])));
      writeDac(kDacOffsetFine, value);
    } else {
      const auto& corrections = calibration_.amplitudeOffsets;
      const double g = e - kSegmentCodes * static_cast<double>(s - 1);
      const double l = e > kCodeTop ? 0
                                    : corrections[base + s - 1] +
                                          (corrections[base + s] - corrections[base + s - 1]) * g / kSegmentCodes;
      // The offset that this amplitude brings along is subtracted from the request. The correction
      // is kept with its sign turned, so that a later setOffset can add it without knowing the
      // amplitude.
      const QV5DacCodes offset = qv5OffsetToCodes(calibration_, offsetRequested_ - l, dacShadow_[kDacOffsetFine]);
      writeDac(kDacOffsetCoarse, offset.coarse);
      writeDac(kDacOffsetFine, offset.fine);
      offsetCorrection_ = -l;
    }
    // The smaller amplitude first, so that a range switch never passes a larger one.
    if (e < dacShadow_[kDacAmplitudeCoarse]) {
      writeDac(kDacAmplitudeCoarse, e);
      writeDac(kDacAmplitudeFine, codes.fine);
      writeRangeRelay(kRangeRelays[range]);
    } else {
      writeRangeRelay(kRangeRelays[range]);
      writeDac(kDacAmplitudeCoarse, e);
      writeDac(kDacAmplitudeFine, codes.fine);
    }
    // Set only after all DAC and relay writes went through, and to the range the conversion chose,
    // which may differ from the one in the settings.
    rangeIndex_ = range;
  }
  // The square's edge overshoot follows the amplitude.
  if (!insideSignalType_ && settings.signalType == kSignalSquare &&
      settings.frequency.at(static_cast<size_t>(settings.frequencyMode)) > kOvershootAbove)
    setSignalType(settings);
}

void HardwareGeneratorQV5::setOffset(const GeneratorSettings& settings) {
  std::lock_guard lock(mutex_);
  const QV5DacCodes offset =
      qv5OffsetToCodes(calibration_, settings.offset + offsetCorrection_, dacShadow_[kDacOffsetFine]);
  writeDac(kDacOffsetCoarse, offset.coarse);
  // With per-range compensation the fine channel belongs to setAmplitude, and writing it here
  // would undo its value.
  if (!calibration_.compensationPerRange) writeDac(kDacOffsetFine, offset.fine);
  // Stores the request without the correction; otherwise corrections would add up when
  // setAmplitude converts the offset again.
  offsetRequested_ = settings.offset;
}

void HardwareGeneratorQV5::setOutputOn(const GeneratorSettings& settings) {
  std::lock_guard lock(mutex_);
  if (settings.outputEnable == outputOn_) return;
  // The flag follows only a switching that went through, so a failed one is tried again.
  if (settings.outputEnable) {
    bool& switching = switchingOn_;
    switching = true;
    try {
      controller_->writeRegister8(kRegisterOutputInvert, settings.outputInvert ? 1 : 0);
      // Amplitude comes before offset, because setOffset adds the correction that setAmplitude has
      // just worked out.
      setAmplitude(settings);
      setOffset(settings);
      setSignalType(settings);
      setFrequency(settings);
      // The relays move only after the whole signal is programmed. The pauses add up to 260 ms,
      // during which the mutex stays locked.
      writeOutputRelay(6);
      controller_->writeRegister8(kRegisterOutputStage, 1);
      sleepMs(150);
      writeOutputRelay(4);
      sleepMs(50);
      writeOutputRelay(0);
      sleepMs(50);
      writeOutputRelay(128);
      sleepMs(10);
    } catch (...) {
      switching = false;
      throw;
    }
    switching = false;
    outputOn_ = true;
  } else {
    // The relays are switched before the output stage is turned off. If a write throws, outputOn_
    // stays true and the next call repeats the sequence.
    writeOutputRelay(0);
    sleepMs(10);
    writeOutputRelay(15);
    controller_->writeRegister8(kRegisterOutputStage, 0);
    outputOn_ = false;
  }
}

}  // namespace korvex::hw
