/*
 * Rounds generator settings to what the QV5's synthesiser and sample table can make, after the FX2
 * base class has handled each request. A frequency is made by a clock between 120 and 240 MHz, an
 * integer divider and, in signal mode, the number of table samples per period. One member function
 * chooses all three, and both the frequency check and the burst segment check go through it.
 * Amplitude, offset, pulse width and edge time are rounded to their own step sizes.
 */
#include "hardware/verifiers/qv5_generator_verifier.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "hardware/verifiers/verify_math.h"

namespace korvex::hw {

namespace {

constexpr double kClockMin = 120e6;
constexpr double kClockMax = 240e6;
constexpr double kClockSteps = 1073741824.0;              // 2^30 synthesiser steps up to 240 MHz
constexpr double kQV5GeneratorDividerMax = 4294967296.0;  // 2^32
// Bounds the divider search: a rate of 1 Hz would otherwise have 120 million candidates.
constexpr uint64_t kSearchSpan = 10000;
constexpr uint64_t kQV5GeneratorTableMax = 262144;

// Amplitudes are set in 1000 steps of these units, per amplitude range.
constexpr std::array<double, 3> kAmplitudeUnits = {0.01, 0.1, 1};

// Range 0 gives 100000 steps per volt (10 µV each) and range 2 gives 1000 (1 mV each). An index
// past the end uses the last unit.
double amplitudeStepsPerVolt(uint64_t rangeIndex) {
  return 1000 / kAmplitudeUnits[std::min<uint64_t>(rangeIndex, kAmplitudeUnits.size() - 1)];
}

double roundToSignificantDigits(double value, int digits) {
  // Around 0 there are no significant digits to keep.
  if (!(std::fabs(value) >= 1e-12) || !std::isfinite(value)) return value;
  // With 8 digits, 1234567.891 has a scale of 10 and becomes 1234567.9.
  const double scale = std::pow(10.0, digits - std::ceil(std::log10(value)));
  return std::round(value * scale) / scale;
}

}  // namespace

// Tries each divider that puts the clock between 120 and 240 MHz and keeps the one whose real rate
// is nearest. For 50 MHz these are 3 and 4; 3 gives 150 MHz, which is a whole number of
// synthesiser steps, so the error is 0. On equal errors the smaller divider wins.
double computeQV5GeneratorClock(double sampleRate, uint64_t& divider) {
  const auto first = static_cast<uint64_t>(clampValue(std::ceil(kClockMin / sampleRate), 1, kQV5GeneratorDividerMax));
  uint64_t last = static_cast<uint64_t>(clampValue(std::floor(kClockMax / sampleRate), 1, kQV5GeneratorDividerMax));
  last = std::min(last, first + kSearchSpan);
  double bestClock = kClockMax;
  double bestError = kClockMax;
  // Stays 0 when no candidate beats the starting error, as for rates of 480 MHz and above. The
  // clock returned is then 240 MHz, and the caller must read the divider as 1.
  divider = 0;
  for (uint64_t n = first; n <= last; ++n) {
    double clock = static_cast<double>(n) * sampleRate;
    if (clock < kClockMin) {
      // Reached when the divider is capped at 2^32 for very low rates; the slowest clock is then
      // the nearest choice.
      clock = kClockMin;
    } else if (clock > kClockMax) {
      clock = kClockMax;
    } else {
      // Rounds down to a whole synthesiser step of about 0.22 Hz, so that the error is measured on
      // the clock really made.
      clock = std::floor(clock / kClockMax * kClockSteps) * kClockMax / kClockSteps;
    }
    const double error = std::fabs(clock / static_cast<double>(n) - sampleRate);
    if (error < bestError) {
      bestError = error;
      bestClock = clock;
      divider = n;
    }
  }
  return bestClock;
}

// Length of one pulse period in samples at the top clock, at most 1000000. The width only decides
// whether there is a pulse at all; with a width or frequency of about 0 the length is 1.
uint64_t computeQV5PulseLength(double frequency, double width) {
  if (std::fabs(frequency) < 1e-12 || std::fabs(width) < 1e-12) return 1;
  const uint64_t periods = std::min<uint64_t>(roundToU64(kClockMax / frequency), 1000000);
  // Rounding up can ask for more than 240 MHz: at 9 MHz, 26.67 rounds to 27, which needs 243 MHz,
  // so 26 is used.
  return static_cast<double>(periods) * frequency > kClockMax ? periods - 1 : periods;
}

// In signal mode dataLength is both input and output: it is replaced by the table length chosen,
// except for pulses, whose length the caller must supply. Other modes leave it alone. The two
// pointers may be null, and they are not written when the resulting frequency is about 0.
double HardwareGeneratorVerifyQV5::computeQV5GeneratorFrequency(double frequency, int32_t frequencyMode,
                                                                int32_t signalType, uint64_t& dataLength, double* clock,
                                                                int32_t* dividerRegister) const {
  uint64_t divider = 0;
  double chosenClock = 0;
  double result = 0;
  // Above the top clock no divider fits; the undivided clock is the nearest rate.
  const auto effectiveDivider = [&] { return static_cast<double>(std::max<uint64_t>(divider, 1)); };
  if (frequencyMode == kFrequencyModeSample) {
    chosenClock = computeQV5GeneratorClock(frequency, divider);
    result = chosenClock / effectiveDivider();
  } else if (frequencyMode == kFrequencyModeSignal) {
    const uint64_t fit = roundToU64(std::floor(kClockMax / frequency));
    if (signalType == kSignalArbitrary) {
      // A table too long for the top clock is shortened: 65536 samples at 10 kHz would need 655
      // MHz, so 24000 are used.
      if (static_cast<double>(dataLength) * frequency > kClockMax) dataLength = fit;
      dataLength = verifyDataLength(dataLength, kSignalArbitrary);
    } else if (signalType != kSignalPulse) {
      // The longest table that the top clock can play in one period is used, in multiples of four.
      // At 1 kHz that is 240000 samples; at 100 Hz the fit of 2400000 is cut to the table maximum.
      if (fit > kQV5GeneratorTableMax) {
        dataLength = kQV5GeneratorTableMax;
      } else if (fit == 6 || fit == 7) {
        // Rounding to a multiple of four would leave just 4 samples here; 40 MHz, for example,
        // fits 6.
        dataLength = 6;
      } else {
        dataLength = fit / 4 * 4;
      }
    }
    // A period needs at least one sample.
    const double samples = static_cast<double>(std::max<uint64_t>(dataLength, 1));
    // The clock has to step through the whole table once per period, so it is asked for samples
    // times the frequency, and the result is divided by samples again.
    chosenClock = computeQV5GeneratorClock(samples * frequency, divider);
    result = chosenClock / (samples * effectiveDivider());
  }
  if (std::fabs(result) >= 1e-12) {
    if (clock != nullptr) *clock = chosenClock;
    // The register holds divider - 1 in 32 bits, up to 2^32 - 1: its bits are passed on whole.
    if (dividerRegister != nullptr)
      *dividerRegister = static_cast<int32_t>(static_cast<uint32_t>(std::max<uint64_t>(divider, 1) - 1));
  }
  return roundToSignificantDigits(result, 8);
}

double HardwareGeneratorVerifyQV5::verifyFrequency(double frequency, int32_t frequencyMode, int32_t signalType,
                                                   uint64_t dataLength, double width) const {
  const double clamped =
      AbstractHardwareGeneratorVerifyFX2::verifyFrequency(frequency, frequencyMode, signalType, dataLength, width);
  // A pulse ignores the caller's length. It is computed from the clamped frequency, so it has to
  // follow the base call.
  if (signalType == kSignalPulse) dataLength = computeQV5PulseLength(clamped, width);
  return computeQV5GeneratorFrequency(clamped, frequencyMode, signalType, dataLength);
}

double HardwareGeneratorVerifyQV5::verifyAmplitude(double amplitude, int32_t signalType, bool autoRanging,
                                                   uint64_t rangeIndex, double offset, bool outputInvert) const {
  const double result = AbstractHardwareGeneratorVerifyFX2::verifyAmplitude(amplitude, signalType, autoRanging,
                                                                            rangeIndex, offset, outputInvert);
  if (autoRanging) {
    // Auto ranging ignores the given index and takes the first range that holds the amplitude,
    // which relies on ascending ranges. With 0.5 V and ranges 0.12, 1.2 and 12, index 1 is chosen,
    // so the steps are 0.1 mV.
    const auto& ranges = info().amplitudeRanges;
    const auto fitting = std::find_if(ranges.begin(), ranges.end(), [&](double range) { return range >= result; });
    rangeIndex = ranges.empty() ? 0 : static_cast<uint64_t>(fitting - ranges.begin());
    // An amplitude above every range uses the last one.
    if (fitting == ranges.end() && !ranges.empty()) rangeIndex = ranges.size() - 1;
  }
  return roundToSteps(result, amplitudeStepsPerVolt(rangeIndex));
}

double HardwareGeneratorVerifyQV5::verifyOffset(double offset, int32_t signalType, double amplitude,
                                                bool outputInvert) const {
  // 10000 steps per volt, so 0.1 mV, whatever the signal type.
  return roundToSteps(AbstractHardwareGeneratorVerifyFX2::verifyOffset(offset, signalType, amplitude, outputInvert),
                      10000);
}

double HardwareGeneratorVerifyQV5::verifyWidth(double width, int32_t signalType, double frequency) const {
  const double result = AbstractHardwareGeneratorVerifyFX2::verifyWidth(width, signalType, frequency);
  // The logarithm and the division below need a positive frequency; NaN is turned away here too.
  if (!(result > 0) || !(frequency > 0)) return result;
  // The width counter's resolution follows the frequency, down to 1 ns.
  const double stepsPerSecond = std::pow(10.0, std::min(9.0, std::floor(std::log10(frequency)) + 6));
  // At 100 Hz there are 10^8 steps per second, so 10 ns each and 1000000 per period. From 1 kHz
  // upwards the step stays at 1 ns.
  const double period = std::round(stepsPerSecond / frequency);
  const double steps = std::max(1.0, std::round(result * stepsPerSecond));
  // Keeps the width at least one step shorter than the period, so the pulse has time to end.
  return std::min(period - 1, steps) / stepsPerSecond;
}

double HardwareGeneratorVerifyQV5::verifyEdgeTime(double edgeTime, int32_t signalType, double frequency,
                                                  double symmetry, double width, double otherEdgeTime) const {
  return roundToSteps(AbstractHardwareGeneratorVerifyFX2::verifyEdgeTime(edgeTime, signalType, frequency, symmetry,
                                                                         width, otherEdgeTime),
                      1e14);
}

uint64_t HardwareGeneratorVerifyQV5::verifyDataLength(uint64_t dataLength, int32_t signalType) const {
  const uint64_t length = AbstractHardwareGeneratorVerifyFX2::verifyDataLength(dataLength, signalType);
  // Long tables are stored in groups of four samples.
  return length > 0x20000 ? length / 4 * 4 : length;
}

uint64_t HardwareGeneratorVerifyQV5::verifyBurstSegmentCount(uint64_t segmentCount, int32_t signalType,
                                                             int32_t frequencyMode, double frequency,
                                                             uint64_t dataLength) const {
  if (signalType != kSignalArbitrary || frequencyMode != kFrequencyModeSample) {
    // Called for its effect on dataLength, and the frequency it returns is dropped. The base has
    // to judge the segment count by the table length really used, so this comes first.
    computeQV5GeneratorFrequency(frequency, frequencyMode, signalType, dataLength);
  }
  return AbstractHardwareGeneratorVerifyFX2::verifyBurstSegmentCount(segmentCount, signalType, frequencyMode, frequency,
                                                                     dataLength);
}

std::shared_ptr<HardwareGeneratorVerifyQV5> createQV5GeneratorVerify(const GeneratorInfo& info) {
  return std::make_shared<HardwareGeneratorVerifyQV5>(info);
}

void fillQV5GeneratorInfo(GeneratorInfo& info) {
  info.connectorType = 1;
  info.hasOutputInvert = true;
  info.isDifferential = false;
  info.burstCountMax = 4294967295;
  info.burstSampleCountMin = 2;
  info.burstSegmentCountMax = 67108863;
  info.modes = 4095;
  info.impedance = 50;
  info.resolution = 14;
  info.signalTypes = 0x7F;
  info.phaseSignalTypes = 0x67;
  info.edgeTimeSignalTypes = 0x40;
  info.amplitudeMin = 0;
  info.amplitudeMax = 12;
  // Ascending, as the auto ranging search needs, and in the same order as kAmplitudeUnits, each
  // range being 12 units.
  info.amplitudeRanges = {0.12, 1.2, 12};
  // The sample mode minimum is the slowest clock over the largest divider, 120 MHz / 2^32.
  info.frequencyMin = {1e-6, 0.027939677238464355};
  info.frequencyMax = {};
  for (const int32_t type : {kSignalSine, kSignalTriangle, kSignalSquare, kSignalArbitrary}) {
    info.frequencyMax[kFrequencyModeSignal][type] = 40e6;
  }
  info.frequencyMax[kFrequencyModeSignal][kSignalPulse] = 10e6;
  info.frequencyMax[kFrequencyModeSample][kSignalNoise] = 240e6;
  info.frequencyMax[kFrequencyModeSample][kSignalArbitrary] = 240e6;
  // Each entry is a bit mask, 1 for signal mode and 2 for sample mode; it has to agree with the
  // limits set in frequencyMax above.
  info.frequencyModes = {1, 1, 1, 0, 2, 3, 1};
  info.offsetMin = -12;
  info.offsetMax = 12;
  info.outputValueLimited = true;
  info.outputValueMin = -12;
  info.outputValueMax = 12;
  info.phaseMin = 0;
  info.phaseMax = 1;
  info.symmetryMin = 0;
  info.symmetryMax = 1;
  info.widthMin = 20e-9;
  info.edgeTimeMin = 8e-9;
  info.dataRawType = 6;
  info.dataRawValueMin = 1;
  info.dataRawValueZero = 32768;
  info.dataRawValueMax = 65535;
  info.dataLengthMin = 1;
  info.dataLengthMax = 67108864;
  info.triggerInputs = {{0x300100, "EXT 1", 3}, {0x300200, "EXT 2", 3}, {0x300300, "EXT 3", 3}};
  info.triggerOutputs = {{0x300100, "EXT 1", 7}, {0x300200, "EXT 2", 7}, {0x300300, "EXT 3", 39}};
}

}  // namespace korvex::hw
