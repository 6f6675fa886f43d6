#include "api/generator_call.h"

namespace korvex::hw {

namespace {

constexpr int32_t kHighestSignalType = kSignalTypeCount - 1;
constexpr int32_t kHighestFrequencyMode = kFrequencyModeSample;

}  // namespace

int32_t supportedSignalType(const Generator& generator, uint32_t signalType) {
  const int32_t type = singleBitIndex(signalType, kHighestSignalType);
  return type >= 0 && typeHas(generator.getSignalTypes(), type) ? type : -1;
}

int32_t requireSignalType(const Generator& generator, uint32_t signalType) {
  const int32_t type = supportedSignalType(generator, signalType);
  require(type >= 0, KORVEX_HW_STATUS_INVALID_VALUE);
  return type;
}

int32_t requireOfferedFrequencyMode(const Generator& generator, int32_t type, uint32_t frequencyMode) {
  const int32_t mode = singleBitIndex(frequencyMode, kHighestFrequencyMode);
  require(mode >= 0 && typeHas(generator.getFrequencyModesEx(type), mode), KORVEX_HW_STATUS_INVALID_VALUE);
  return mode;
}

int32_t frequencyModeArgument(const Generator& generator, int32_t type, uint32_t frequencyMode) {
  if (generator.getFrequencyModesEx(type) == 0) return kFrequencyModeSample + 1;
  return requireOfferedFrequencyMode(generator, type, frequencyMode);
}

bool hasAmplitude(const Generator&, int32_t type) { return typeHas(kTypesWithAmplitude, type); }
bool hasOffset(const Generator&, int32_t type) { return typeHas(kTypesWithOffset, type); }
bool hasPhase(const Generator& generator, int32_t type) {
  return typeHas(kTypesWithPhase & generator.getInfo().phaseSignalTypes, type);
}
bool hasSymmetry(const Generator&, int32_t type) { return typeHas(kTypesWithSymmetry, type); }
bool hasWidth(const Generator&, int32_t type) { return type == kSignalPulse; }
bool hasEdgeTimes(const Generator& generator, int32_t type) {
  return typeHas(kTypesWithEdges & generator.getInfo().edgeTimeSignalTypes, type);
}
bool hasData(const Generator&, int32_t type) { return type == kSignalArbitrary; }

}  // namespace korvex::hw
