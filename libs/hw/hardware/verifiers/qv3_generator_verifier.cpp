/*
 * Each verifier calls the FX2 base class first and then rounds the base's answer to what the QV3
 * can make: frequencies through the shared clock calculation, offsets to fixed voltage steps,
 * table lengths through the shared length rule. That order means the rounding works on a value the
 * base has already handled. The fill function writes the capability record that the verifier is
 * later constructed with.
 */
#include "hardware/verifiers/qv3_generator_verifier.h"

#include "hardware/verifiers/qv3_generator_clock.h"
#include "hardware/verifiers/verify_math.h"

namespace korvex::hw {

double HardwareGeneratorVerifyQV3::verifyFrequency(double frequency, int32_t frequencyMode, int32_t signalType,
                                                   uint64_t dataLength, double width) const {
  double result =
      AbstractHardwareGeneratorVerifyFX2::verifyFrequency(frequency, frequencyMode, signalType, dataLength, width);
  // Other frequency modes have no clock to compute, so the base result stands.
  if (frequencyMode != kFrequencyModeSignal && frequencyMode != kFrequencyModeSample) return result;
  QV3GeneratorClock clock;
  // The call overwrites result with the frequency the clock really makes; the register values left
  // in clock are not needed here.
  computeQV3GeneratorClock(clock, result, frequencyMode, dataLength, info());
  return result;
}

double HardwareGeneratorVerifyQV3::verifyOffset(double offset, int32_t signalType, double amplitude,
                                                bool outputInvert) const {
  // An offset of 0.1234 V becomes 0.123 V for DC and 0.12 V for other signals.
  const double result = AbstractHardwareGeneratorVerifyFX2::verifyOffset(offset, signalType, amplitude, outputInvert);
  // DC is set in millivolts, the offset of every other signal in steps of 10 mV.
  return roundToSteps(result, signalType == kSignalDc ? 1000 : 100);
}

uint64_t HardwareGeneratorVerifyQV3::verifyDataLength(uint64_t dataLength, int32_t signalType) const {
  // Symmetry is passed as 0 because this check has none to give. An unsupported signal type ends
  // in the exception documented at computeQV3DataLength, not in a return value.
  return computeQV3DataLength(signalType, 0,
                              AbstractHardwareGeneratorVerifyFX2::verifyDataLength(dataLength, signalType));
}

std::shared_ptr<HardwareGeneratorVerifyQV3> createQV3GeneratorVerify(const GeneratorInfo& info) {
  return std::make_shared<HardwareGeneratorVerifyQV3>(info);
}

// The caller must set the pulse entry of frequencyModes beforehand, because it is read below and
// never written here.
void fillQV3GeneratorInfo(GeneratorInfo& info, uint32_t instrumentValue) {
  info.connectorType = 1;
  info.hasOutputInvert = false;
  info.isDifferential = false;
  info.burstCountMax = 65535;
  info.burstSampleCountMin = 0;
  info.burstSegmentCountMax = 0;
  info.modes = 3;
  info.impedance = 50;
  info.resolution = 14;
  info.signalTypes = 63;
  info.phaseSignalTypes = 0;
  info.edgeTimeSignalTypes = 0;
  info.amplitudeMin = 0;
  info.amplitudeMax = 12;
  // Derived from amplitudeMax, which must be set first: 0.12, 1.2 and 12 V.
  info.amplitudeRanges = {0.01 * info.amplitudeMax, 0.1 * info.amplitudeMax, info.amplitudeMax};
  info.frequencyMin = {0.001, 1};
  // Clears limits from an earlier fill, so a pulse without frequency modes keeps none.
  info.frequencyMax = {};
  for (const int32_t type : {kSignalSine, kSignalTriangle, kSignalSquare, kSignalArbitrary}) {
    info.frequencyMax[kFrequencyModeSignal][type] = 2e6;
  }
  info.frequencyMax[kFrequencyModeSample][kSignalArbitrary] = 50e6;
  info.frequencyModes[kSignalSine] = 1;
  info.frequencyModes[kSignalTriangle] = 1;
  info.frequencyModes[kSignalSquare] = 1;
  info.frequencyModes[kSignalDc] = 0;
  info.frequencyModes[kSignalNoise] = 0;
  info.frequencyModes[kSignalArbitrary] = 3;
  // The pulse keeps whatever frequency modes the record already gives it.
  if (hasBit(info.frequencyModes[kSignalPulse], kFrequencyModeSignal)) {
    info.frequencyMax[kFrequencyModeSignal][kSignalPulse] = 2e6;
  }
  if (hasBit(info.frequencyModes[kSignalPulse], kFrequencyModeSample)) {
    info.frequencyMax[kFrequencyModeSample][kSignalPulse] = 50e6;
  }
  info.offsetMin = -12;
  info.offsetMax = 12;
  info.outputValueLimited = true;
  info.outputValueMin = -12;
  info.outputValueMax = 12;
  info.phaseMin = 0;
  info.phaseMax = 0;
  info.symmetryMin = 0;
  info.symmetryMax = 1;
  info.widthMin = 0;
  info.edgeTimeMin = 0;
  info.dataRawType = 6;
  info.dataRawValueMin = 1;
  info.dataRawValueZero = 32768;
  info.dataRawValueMax = 65535;
  info.dataLengthMin = 2;
  info.dataLengthMax = 262144;
  info.triggerInputs.clear();
  if (instrumentValue > 12940) info.triggerInputs.push_back({0x300200, "GEN TRIG IN", 2});
}

}  // namespace korvex::hw
