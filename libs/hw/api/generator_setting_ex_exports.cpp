// SPDX-License-Identifier: GPL-3.0-or-later
// The waveform settings answered for settings given as arguments instead of
// the generator's current ones; nothing here changes the generator.
#include "api/generator_call.h"

namespace korvex::hw {
namespace {

// A width may reach one whole period, with room for the rounding of 1/f.
constexpr double kPeriodSlack = 1e-12;

using ReadEx = double (Generator::*)(int32_t) const;
using EdgeLimitEx = double (Generator::*)(int32_t, double, double, double, double) const;
using EdgeVerifyEx = double (Generator::*)(double, int32_t, double, double, double, double) const;

bool lies(double value, double low, double high) { return value >= low && value <= high; }

// A type and its frequency mode, checked in the order callers rely on.
struct TypeAndMode {
  int32_t type;
  int32_t mode;
};

TypeAndMode requireTypeAndMode(const Generator& g, uint32_t signalType, uint32_t frequencyMode) {
  const int32_t type = requireSignalType(g, signalType);
  return {type, requireOfferedFrequencyMode(g, type, frequencyMode)};
}

// The largest signal frequency of the type bounds the frequency argument of
// the pulse forms; a type without one refuses every frequency.
void requirePulseFrequency(const Generator& g, int32_t type, double frequency) {
  require(!(frequency <= 0) && !(frequency > g.getFrequencyMaxEx(kFrequencyModeSignal, type)),
          KORVEX_HW_STATUS_INVALID_VALUE);
}

template <typename Present>
bool hasEx(uint32_t handle, uint32_t signalType, Present&& present) {
  return withGenerator(handle, false, [&](Generator& g) { return present(g, requireSignalType(g, signalType)); });
}

// The limits of a per-type setting: minEx and maxEx for the given type.
template <typename Present>
void limitsEx(uint32_t handle, uint32_t signalType, double* min, double* max, Present&& present, ReadEx minEx,
              ReadEx maxEx) {
  withGenerator(handle, 0, [&](Generator& g) {
    const int32_t type = requireSignalType(g, signalType);
    require(present(g, type), KORVEX_HW_STATUS_NOT_SUPPORTED);
    writeLimits(min, max, (g.*minEx)(type), (g.*maxEx)(type));
    return 0;
  });
}

struct Edge {
  EdgeLimitEx minEx;
  EdgeLimitEx maxEx;
  EdgeVerifyEx verifyEx;
  // The other edge's maximum when this edge is 0 bounds the other edge argument.
  EdgeLimitEx otherMaxEx;
};

const Edge kLeading = {&Generator::getLeadingEdgeTimeMinEx, &Generator::getLeadingEdgeTimeMaxEx,
                       &Generator::verifyLeadingEdgeTimeEx, &Generator::getTrailingEdgeTimeMaxEx};
const Edge kTrailing = {&Generator::getTrailingEdgeTimeMinEx, &Generator::getTrailingEdgeTimeMaxEx,
                        &Generator::verifyTrailingEdgeTimeEx, &Generator::getLeadingEdgeTimeMaxEx};

struct PulseArguments {
  double frequency;
  double symmetry;
  double width;
  double otherEdgeTime;
};

// The checks of the edge-time forms; the type when they pass and the edge exists.
int32_t requireEdgeArguments(const Generator& g, const Edge& edge, uint32_t signalType, const PulseArguments& a) {
  const int32_t type = requireSignalType(g, signalType);
  requirePulseFrequency(g, type, a.frequency);
  if (type == kSignalSquare) require(lies(a.symmetry, 0, 1), KORVEX_HW_STATUS_INVALID_VALUE);
  if (type == kSignalPulse) {
    require(lies(a.width, 0, 1 / a.frequency + kPeriodSlack), KORVEX_HW_STATUS_INVALID_VALUE);
  }
  const double otherMax = (g.*edge.otherMaxEx)(type, a.frequency, a.symmetry, a.width, 0);
  require(lies(a.otherEdgeTime, 0, otherMax), KORVEX_HW_STATUS_INVALID_VALUE);
  require(hasEdgeTimes(g, type), KORVEX_HW_STATUS_NOT_SUPPORTED);
  return type;
}

void edgeLimitsEx(uint32_t handle, const Edge& edge, uint32_t signalType, const PulseArguments& a, double* min,
                  double* max) {
  withGenerator(handle, 0, [&](Generator& g) {
    const int32_t type = requireEdgeArguments(g, edge, signalType, a);
    writeLimits(min, max, (g.*edge.minEx)(type, a.frequency, a.symmetry, a.width, a.otherEdgeTime),
                (g.*edge.maxEx)(type, a.frequency, a.symmetry, a.width, a.otherEdgeTime));
    return 0;
  });
}

double verifyEdgeEx(uint32_t handle, const Edge& edge, double edgeTime, uint32_t signalType, const PulseArguments& a) {
  return withGenerator(handle, 0.0, [&](Generator& g) {
    require(!(edgeTime < 0), KORVEX_HW_STATUS_INVALID_VALUE);
    const int32_t type = requireEdgeArguments(g, edge, signalType, a);
    const double result = (g.*edge.verifyEx)(edgeTime, type, a.frequency, a.symmetry, a.width, a.otherEdgeTime);
    reportValueAdjustment(result, edgeTime, (g.*edge.minEx)(type, a.frequency, a.symmetry, a.width, a.otherEdgeTime),
                          (g.*edge.maxEx)(type, a.frequency, a.symmetry, a.width, a.otherEdgeTime));
    return result;
  });
}

bool anyType(const Generator&, int32_t) { return true; }

}  // namespace
}  // namespace korvex::hw

using namespace korvex::hw;

extern "C" KORVEX_EXPORT bool korvex_hw_generator_has_amplitude_ex(korvex_hw_handle h, uint32_t signal_type) {
  return hasEx(h, signal_type, hasAmplitude);
}

extern "C" KORVEX_EXPORT void korvex_hw_generator_get_amplitude_min_max_ex(korvex_hw_handle h, uint32_t signal_type,
                                                                           double* min, double* max) {
  limitsEx(h, signal_type, min, max, hasAmplitude, &Generator::getAmplitudeMinEx, &Generator::getAmplitudeMaxEx);
}

extern "C" KORVEX_EXPORT double korvex_hw_generator_verify_amplitude_ex(korvex_hw_handle h, double amplitude,
                                                                        uint32_t signal_type, uint32_t range_index,
                                                                        double offset, bool output_invert) {
  return withGenerator(h, 0.0, [&](Generator& g) {
    const int32_t type = requireSignalType(g, signal_type);
    require(!(offset < g.getOffsetMin()) && !(offset > g.getOffsetMax()), KORVEX_HW_STATUS_INVALID_VALUE);
    require(!(amplitude < 0), KORVEX_HW_STATUS_INVALID_VALUE);
    require(hasAmplitude(g, type), KORVEX_HW_STATUS_NOT_SUPPORTED);
    const bool autoRanging = range_index == KORVEX_HW_GENERATOR_AMPLITUDE_AUTO_RANGING;
    const double result = g.verifyAmplitudeEx(amplitude, type, autoRanging, range_index, offset, output_invert);
    reportValueAdjustment(result, amplitude, g.getAmplitudeMinEx(type), g.getAmplitudeMaxEx(type));
    return result;
  });
}

extern "C" KORVEX_EXPORT bool korvex_hw_generator_has_frequency_ex(korvex_hw_handle h, uint32_t frequency_mode,
                                                                   uint32_t signal_type) {
  return withGenerator(
      h, false, [&](Generator& g) { return hasAmplitude(g, requireTypeAndMode(g, signal_type, frequency_mode).type); });
}

extern "C" KORVEX_EXPORT void korvex_hw_generator_get_frequency_min_max_ex(korvex_hw_handle h, uint32_t frequency_mode,
                                                                           uint32_t signal_type, double* min,
                                                                           double* max) {
  withGenerator(h, 0, [&](Generator& g) {
    const auto [type, mode] = requireTypeAndMode(g, signal_type, frequency_mode);
    require(hasAmplitude(g, type), KORVEX_HW_STATUS_NOT_SUPPORTED);
    writeLimits(min, max, g.getFrequencyMinEx(mode, type), g.getFrequencyMaxEx(mode, type));
    return 0;
  });
}

extern "C" KORVEX_EXPORT double korvex_hw_generator_verify_frequency_ex(korvex_hw_handle h, double frequency,
                                                                        uint32_t frequency_mode, uint32_t signal_type,
                                                                        uint64_t data_length, double width) {
  return withGenerator(h, 0.0, [&](Generator& g) {
    const auto [type, mode] = requireTypeAndMode(g, signal_type, frequency_mode);
    require(!(frequency <= 0), KORVEX_HW_STATUS_INVALID_VALUE);
    if (type == kSignalPulse) require(lies(width, 0, 1 / frequency + kPeriodSlack), KORVEX_HW_STATUS_INVALID_VALUE);
    require(hasAmplitude(g, type), KORVEX_HW_STATUS_NOT_SUPPORTED);
    const double result = g.verifyFrequencyEx(frequency, mode, type, data_length, width);
    reportValueAdjustment(result, frequency, g.getFrequencyMinEx(mode, type), g.getFrequencyMaxEx(mode, type));
    return result;
  });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_generator_get_frequency_modes_ex(korvex_hw_handle h, uint32_t signal_type) {
  return withGenerator(h, 0u, [&](Generator& g) { return g.getFrequencyModesEx(requireSignalType(g, signal_type)); });
}

extern "C" KORVEX_EXPORT bool korvex_hw_generator_has_offset_ex(korvex_hw_handle h, uint32_t signal_type) {
  return hasEx(h, signal_type, anyType);
}

extern "C" KORVEX_EXPORT void korvex_hw_generator_get_offset_min_max_ex(korvex_hw_handle h, uint32_t signal_type,
                                                                        double* min, double* max) {
  limitsEx(h, signal_type, min, max, anyType, &Generator::getOffsetMinEx, &Generator::getOffsetMaxEx);
}

extern "C" KORVEX_EXPORT double korvex_hw_generator_verify_offset_ex(korvex_hw_handle h, double offset,
                                                                     uint32_t signal_type, double amplitude,
                                                                     bool output_invert) {
  return withGenerator(h, 0.0, [&](Generator& g) {
    const int32_t type = requireSignalType(g, signal_type);
    if (hasAmplitude(g, type)) {
      require(!(amplitude < 0) && !(amplitude > g.getAmplitudeMaxEx(type)), KORVEX_HW_STATUS_INVALID_VALUE);
    }
    const double result = g.verifyOffsetEx(offset, type, amplitude, output_invert);
    reportValueAdjustment(result, offset, g.getOffsetMinEx(type), g.getOffsetMaxEx(type));
    return result;
  });
}

extern "C" KORVEX_EXPORT bool korvex_hw_generator_has_phase_ex(korvex_hw_handle h, uint32_t signal_type) {
  return hasEx(h, signal_type, hasPhase);
}

extern "C" KORVEX_EXPORT void korvex_hw_generator_get_phase_min_max_ex(korvex_hw_handle h, uint32_t signal_type,
                                                                       double* min, double* max) {
  limitsEx(h, signal_type, min, max, hasPhase, &Generator::getPhaseMinEx, &Generator::getPhaseMaxEx);
}

extern "C" KORVEX_EXPORT double korvex_hw_generator_verify_phase_ex(korvex_hw_handle h, double phase,
                                                                    uint32_t signal_type) {
  return withGenerator(h, 0.0, [&](Generator& g) {
    const int32_t type = requireSignalType(g, signal_type);
    require(hasPhase(g, type), KORVEX_HW_STATUS_NOT_SUPPORTED);
    const double result = g.verifyPhaseEx(phase, type);
    reportValueAdjustment(result, phase, g.getPhaseMinEx(type), g.getPhaseMaxEx(type));
    return result;
  });
}

extern "C" KORVEX_EXPORT bool korvex_hw_generator_has_symmetry_ex(korvex_hw_handle h, uint32_t signal_type) {
  return hasEx(h, signal_type, hasSymmetry);
}

extern "C" KORVEX_EXPORT void korvex_hw_generator_get_symmetry_min_max_ex(korvex_hw_handle h, uint32_t signal_type,
                                                                          double* min, double* max) {
  limitsEx(h, signal_type, min, max, hasSymmetry, &Generator::getSymmetryMinEx, &Generator::getSymmetryMaxEx);
}

extern "C" KORVEX_EXPORT double korvex_hw_generator_verify_symmetry_ex(korvex_hw_handle h, double symmetry,
                                                                       uint32_t signal_type) {
  return withGenerator(h, 0.5, [&](Generator& g) {
    const int32_t type = requireSignalType(g, signal_type);
    require(hasSymmetry(g, type), KORVEX_HW_STATUS_NOT_SUPPORTED);
    const double result = g.verifySymmetryEx(symmetry, type);
    reportValueAdjustment(result, symmetry, g.getSymmetryMinEx(type), g.getSymmetryMaxEx(type));
    return result;
  });
}

extern "C" KORVEX_EXPORT bool korvex_hw_generator_has_width_ex(korvex_hw_handle h, uint32_t signal_type) {
  return hasEx(h, signal_type, hasWidth);
}

extern "C" KORVEX_EXPORT void korvex_hw_generator_get_width_min_max_ex(korvex_hw_handle h, uint32_t signal_type,
                                                                       double frequency, double* min, double* max) {
  withGenerator(h, 0, [&](Generator& g) {
    const int32_t type = requireSignalType(g, signal_type);
    requirePulseFrequency(g, type, frequency);
    require(hasWidth(g, type), KORVEX_HW_STATUS_NOT_SUPPORTED);
    writeLimits(min, max, g.getWidthMinEx(type, frequency), g.getWidthMaxEx(type, frequency));
    return 0;
  });
}

extern "C" KORVEX_EXPORT double korvex_hw_generator_verify_width_ex(korvex_hw_handle h, double width,
                                                                    uint32_t signal_type, double frequency) {
  return withGenerator(h, 0.0, [&](Generator& g) {
    const int32_t type = requireSignalType(g, signal_type);
    requirePulseFrequency(g, type, frequency);
    require(!(width < 0), KORVEX_HW_STATUS_INVALID_VALUE);
    require(hasWidth(g, type), KORVEX_HW_STATUS_NOT_SUPPORTED);
    const double result = g.verifyWidthEx(width, type, frequency);
    reportValueAdjustment(result, width, g.getWidthMinEx(type, frequency), g.getWidthMaxEx(type, frequency));
    return result;
  });
}

extern "C" KORVEX_EXPORT bool korvex_hw_generator_has_edge_time_ex(korvex_hw_handle h, uint32_t signal_type) {
  return hasEx(h, signal_type, hasEdgeTimes);
}

extern "C" KORVEX_EXPORT void korvex_hw_generator_get_leading_edge_time_min_max_ex(
    korvex_hw_handle h, uint32_t signal_type, double frequency, double symmetry, double width,
    double trailing_edge_time, double* min, double* max) {
  edgeLimitsEx(h, kLeading, signal_type, {frequency, symmetry, width, trailing_edge_time}, min, max);
}

extern "C" KORVEX_EXPORT void korvex_hw_generator_get_trailing_edge_time_min_max_ex(
    korvex_hw_handle h, uint32_t signal_type, double frequency, double symmetry, double width, double leading_edge_time,
    double* min, double* max) {
  edgeLimitsEx(h, kTrailing, signal_type, {frequency, symmetry, width, leading_edge_time}, min, max);
}

extern "C" KORVEX_EXPORT double korvex_hw_generator_verify_leading_edge_time_ex(korvex_hw_handle h,
                                                                                double leading_edge_time,
                                                                                uint32_t signal_type, double frequency,
                                                                                double symmetry, double width,
                                                                                double trailing_edge_time) {
  return verifyEdgeEx(h, kLeading, leading_edge_time, signal_type, {frequency, symmetry, width, trailing_edge_time});
}

extern "C" KORVEX_EXPORT double korvex_hw_generator_verify_trailing_edge_time_ex(korvex_hw_handle h,
                                                                                 double trailing_edge_time,
                                                                                 uint32_t signal_type, double frequency,
                                                                                 double symmetry, double width,
                                                                                 double leading_edge_time) {
  return verifyEdgeEx(h, kTrailing, trailing_edge_time, signal_type, {frequency, symmetry, width, leading_edge_time});
}
