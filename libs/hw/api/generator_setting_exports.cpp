// SPDX-License-Identifier: GPL-3.0-or-later
// The waveform settings of an opened generator on its current settings: each
// family (amplitude, frequency, offset, phase, symmetry, width, edge times) has
// the same has/get/min/max/set/verify shape and differs only in the table below.
#include "api/generator_call.h"
#include "hardware/verifiers/same_value.h"

namespace korvex::hw {
namespace {

enum class ValueTest { None, NotNegative, Positive };

struct Setting {
  bool (*present)(const Generator&, int32_t type);
  ValueTest test;
  // Verifiers of the pulse settings refuse a bad value before asking whether
  // the setting exists.
  bool verifyTestsValueFirst;
  double failure;
  double (Generator::*get)() const;
  double (Generator::*min)() const;
  double (Generator::*max)() const;
  void (Generator::*set)(double);
  double (Generator::*verify)(double) const;
};

const Setting kAmplitude = {hasAmplitude,
                            ValueTest::NotNegative,
                            false,
                            0,
                            &Generator::getAmplitude,
                            &Generator::getAmplitudeMin,
                            &Generator::getAmplitudeMax,
                            &Generator::setAmplitude,
                            &Generator::verifyAmplitude};
const Setting kFrequency = {hasAmplitude,
                            ValueTest::Positive,
                            false,
                            0,
                            &Generator::getFrequency,
                            &Generator::getFrequencyMin,
                            &Generator::getFrequencyMax,
                            &Generator::setFrequency,
                            &Generator::verifyFrequency};
const Setting kOffset = {hasOffset,
                         ValueTest::None,
                         false,
                         0,
                         &Generator::getOffset,
                         &Generator::getOffsetMin,
                         &Generator::getOffsetMax,
                         &Generator::setOffset,
                         &Generator::verifyOffset};
const Setting kPhase = {hasPhase,
                        ValueTest::None,
                        false,
                        0,
                        &Generator::getPhase,
                        &Generator::getPhaseMin,
                        &Generator::getPhaseMax,
                        &Generator::setPhase,
                        &Generator::verifyPhase};
const Setting kSymmetry = {hasSymmetry,
                           ValueTest::None,
                           false,
                           kSymmetric,
                           &Generator::getSymmetry,
                           &Generator::getSymmetryMin,
                           &Generator::getSymmetryMax,
                           &Generator::setSymmetry,
                           &Generator::verifySymmetry};
const Setting kWidth = {hasWidth,
                        ValueTest::NotNegative,
                        true,
                        0,
                        &Generator::getWidth,
                        &Generator::getWidthMin,
                        &Generator::getWidthMax,
                        &Generator::setWidth,
                        &Generator::verifyWidth};
const Setting kLeadingEdgeTime = {hasEdgeTimes,
                                  ValueTest::NotNegative,
                                  true,
                                  0,
                                  &Generator::getLeadingEdgeTime,
                                  &Generator::getLeadingEdgeTimeMin,
                                  &Generator::getLeadingEdgeTimeMax,
                                  &Generator::setLeadingEdgeTime,
                                  &Generator::verifyLeadingEdgeTime};
const Setting kTrailingEdgeTime = {hasEdgeTimes,
                                   ValueTest::NotNegative,
                                   true,
                                   0,
                                   &Generator::getTrailingEdgeTime,
                                   &Generator::getTrailingEdgeTimeMin,
                                   &Generator::getTrailingEdgeTimeMax,
                                   &Generator::setTrailingEdgeTime,
                                   &Generator::verifyTrailingEdgeTime};

// A setter's test: a NaN is not a valid value.
bool acceptedBySetter(ValueTest test, double value) {
  switch (test) {
    case ValueTest::NotNegative: return value >= 0;
    case ValueTest::Positive: return value > 0;
    default: return true;
  }
}

// A verifier's test passes a NaN on, so the caller learns what it becomes.
bool rejectedByVerifier(ValueTest test, double value) {
  switch (test) {
    case ValueTest::NotNegative: return value < 0;
    case ValueTest::Positive: return value <= 0;
    default: return false;
  }
}

bool present(const Generator& generator, const Setting& setting) {
  return setting.present(generator, generator.getSignalType());
}

bool hasSetting(uint32_t handle, const Setting& setting) {
  return withGenerator(handle, false, [&](Generator& g) { return present(g, setting); });
}

double readSetting(uint32_t handle, const Setting& setting, double (Generator::*read)() const) {
  return withGenerator(handle, setting.failure, [&](Generator& g) {
    require(present(g, setting), KORVEX_HW_STATUS_NOT_SUPPORTED);
    return (g.*read)();
  });
}

double setSetting(uint32_t handle, const Setting& setting, double value) {
  return withGenerator(handle, setting.failure, [&](Generator& g) {
    require(present(g, setting), KORVEX_HW_STATUS_NOT_SUPPORTED);
    if (!acceptedBySetter(setting.test, value)) {
      setLastStatus(KORVEX_HW_STATUS_INVALID_VALUE);
      return (g.*setting.get)();
    }
    (g.*setting.set)(value);
    const double inEffect = (g.*setting.get)();
    if (!isSameValue(inEffect, value)) {
      if (!g.isControllable()) {
        setLastStatus(KORVEX_HW_STATUS_NOT_CONTROLLABLE);
      } else {
        reportValueAdjustment(inEffect, value, (g.*setting.min)(), (g.*setting.max)());
      }
    }
    return inEffect;
  });
}

double verifySetting(uint32_t handle, const Setting& setting, double value) {
  return withGenerator(handle, setting.failure, [&](Generator& g) {
    const bool rejected = rejectedByVerifier(setting.test, value);
    if (setting.verifyTestsValueFirst) require(!rejected, KORVEX_HW_STATUS_INVALID_VALUE);
    require(present(g, setting), KORVEX_HW_STATUS_NOT_SUPPORTED);
    require(!rejected, KORVEX_HW_STATUS_INVALID_VALUE);
    const double result = (g.*setting.verify)(value);
    reportValueAdjustment(result, value, (g.*setting.min)(), (g.*setting.max)());
    return result;
  });
}

}  // namespace
}  // namespace korvex::hw

using namespace korvex::hw;

extern "C" KORVEX_EXPORT bool korvex_hw_generator_has_amplitude(korvex_hw_handle h) {
  return hasSetting(h, kAmplitude);
}
extern "C" KORVEX_EXPORT double korvex_hw_generator_get_amplitude(korvex_hw_handle h) {
  return readSetting(h, kAmplitude, kAmplitude.get);
}
extern "C" KORVEX_EXPORT double korvex_hw_generator_get_amplitude_min(korvex_hw_handle h) {
  return readSetting(h, kAmplitude, kAmplitude.min);
}
extern "C" KORVEX_EXPORT double korvex_hw_generator_get_amplitude_max(korvex_hw_handle h) {
  return readSetting(h, kAmplitude, kAmplitude.max);
}
extern "C" KORVEX_EXPORT double korvex_hw_generator_set_amplitude(korvex_hw_handle h, double amplitude) {
  return setSetting(h, kAmplitude, amplitude);
}
extern "C" KORVEX_EXPORT double korvex_hw_generator_verify_amplitude(korvex_hw_handle h, double amplitude) {
  return verifySetting(h, kAmplitude, amplitude);
}

extern "C" KORVEX_EXPORT bool korvex_hw_generator_has_frequency(korvex_hw_handle h) {
  return hasSetting(h, kFrequency);
}
extern "C" KORVEX_EXPORT double korvex_hw_generator_get_frequency(korvex_hw_handle h) {
  return readSetting(h, kFrequency, kFrequency.get);
}
extern "C" KORVEX_EXPORT double korvex_hw_generator_get_frequency_min(korvex_hw_handle h) {
  return readSetting(h, kFrequency, kFrequency.min);
}
extern "C" KORVEX_EXPORT double korvex_hw_generator_get_frequency_max(korvex_hw_handle h) {
  return readSetting(h, kFrequency, kFrequency.max);
}
extern "C" KORVEX_EXPORT double korvex_hw_generator_set_frequency(korvex_hw_handle h, double frequency) {
  return setSetting(h, kFrequency, frequency);
}
extern "C" KORVEX_EXPORT double korvex_hw_generator_verify_frequency(korvex_hw_handle h, double frequency) {
  return verifySetting(h, kFrequency, frequency);
}

extern "C" KORVEX_EXPORT bool korvex_hw_generator_has_offset(korvex_hw_handle h) { return hasSetting(h, kOffset); }
extern "C" KORVEX_EXPORT double korvex_hw_generator_get_offset(korvex_hw_handle h) {
  return readSetting(h, kOffset, kOffset.get);
}
extern "C" KORVEX_EXPORT double korvex_hw_generator_get_offset_min(korvex_hw_handle h) {
  return readSetting(h, kOffset, kOffset.min);
}
extern "C" KORVEX_EXPORT double korvex_hw_generator_get_offset_max(korvex_hw_handle h) {
  return readSetting(h, kOffset, kOffset.max);
}
extern "C" KORVEX_EXPORT double korvex_hw_generator_set_offset(korvex_hw_handle h, double offset) {
  return setSetting(h, kOffset, offset);
}
extern "C" KORVEX_EXPORT double korvex_hw_generator_verify_offset(korvex_hw_handle h, double offset) {
  return verifySetting(h, kOffset, offset);
}

extern "C" KORVEX_EXPORT bool korvex_hw_generator_has_phase(korvex_hw_handle h) { return hasSetting(h, kPhase); }
extern "C" KORVEX_EXPORT double korvex_hw_generator_get_phase(korvex_hw_handle h) {
  return readSetting(h, kPhase, kPhase.get);
}
extern "C" KORVEX_EXPORT double korvex_hw_generator_get_phase_min(korvex_hw_handle h) {
  return readSetting(h, kPhase, kPhase.min);
}
extern "C" KORVEX_EXPORT double korvex_hw_generator_get_phase_max(korvex_hw_handle h) {
  return readSetting(h, kPhase, kPhase.max);
}
extern "C" KORVEX_EXPORT double korvex_hw_generator_set_phase(korvex_hw_handle h, double phase) {
  return setSetting(h, kPhase, phase);
}
extern "C" KORVEX_EXPORT double korvex_hw_generator_verify_phase(korvex_hw_handle h, double phase) {
  return verifySetting(h, kPhase, phase);
}

extern "C" KORVEX_EXPORT bool korvex_hw_generator_has_symmetry(korvex_hw_handle h) { return hasSetting(h, kSymmetry); }
extern "C" KORVEX_EXPORT double korvex_hw_generator_get_symmetry(korvex_hw_handle h) {
  return readSetting(h, kSymmetry, kSymmetry.get);
}
extern "C" KORVEX_EXPORT double korvex_hw_generator_get_symmetry_min(korvex_hw_handle h) {
  return readSetting(h, kSymmetry, kSymmetry.min);
}
extern "C" KORVEX_EXPORT double korvex_hw_generator_get_symmetry_max(korvex_hw_handle h) {
  return readSetting(h, kSymmetry, kSymmetry.max);
}
extern "C" KORVEX_EXPORT double korvex_hw_generator_set_symmetry(korvex_hw_handle h, double symmetry) {
  return setSetting(h, kSymmetry, symmetry);
}
extern "C" KORVEX_EXPORT double korvex_hw_generator_verify_symmetry(korvex_hw_handle h, double symmetry) {
  return verifySetting(h, kSymmetry, symmetry);
}

extern "C" KORVEX_EXPORT bool korvex_hw_generator_has_width(korvex_hw_handle h) { return hasSetting(h, kWidth); }
extern "C" KORVEX_EXPORT double korvex_hw_generator_get_width(korvex_hw_handle h) {
  return readSetting(h, kWidth, kWidth.get);
}
extern "C" KORVEX_EXPORT double korvex_hw_generator_get_width_min(korvex_hw_handle h) {
  return readSetting(h, kWidth, kWidth.min);
}
extern "C" KORVEX_EXPORT double korvex_hw_generator_get_width_max(korvex_hw_handle h) {
  return readSetting(h, kWidth, kWidth.max);
}
extern "C" KORVEX_EXPORT double korvex_hw_generator_set_width(korvex_hw_handle h, double width) {
  return setSetting(h, kWidth, width);
}
extern "C" KORVEX_EXPORT double korvex_hw_generator_verify_width(korvex_hw_handle h, double width) {
  return verifySetting(h, kWidth, width);
}

extern "C" KORVEX_EXPORT bool korvex_hw_generator_has_edge_time(korvex_hw_handle h) {
  return hasSetting(h, kLeadingEdgeTime);
}
extern "C" KORVEX_EXPORT double korvex_hw_generator_get_leading_edge_time(korvex_hw_handle h) {
  return readSetting(h, kLeadingEdgeTime, kLeadingEdgeTime.get);
}
extern "C" KORVEX_EXPORT double korvex_hw_generator_get_leading_edge_time_min(korvex_hw_handle h) {
  return readSetting(h, kLeadingEdgeTime, kLeadingEdgeTime.min);
}
extern "C" KORVEX_EXPORT double korvex_hw_generator_get_leading_edge_time_max(korvex_hw_handle h) {
  return readSetting(h, kLeadingEdgeTime, kLeadingEdgeTime.max);
}
extern "C" KORVEX_EXPORT double korvex_hw_generator_set_leading_edge_time(korvex_hw_handle h, double edge_time) {
  return setSetting(h, kLeadingEdgeTime, edge_time);
}
extern "C" KORVEX_EXPORT double korvex_hw_generator_verify_leading_edge_time(korvex_hw_handle h, double edge_time) {
  return verifySetting(h, kLeadingEdgeTime, edge_time);
}
extern "C" KORVEX_EXPORT double korvex_hw_generator_get_trailing_edge_time(korvex_hw_handle h) {
  return readSetting(h, kTrailingEdgeTime, kTrailingEdgeTime.get);
}
extern "C" KORVEX_EXPORT double korvex_hw_generator_get_trailing_edge_time_min(korvex_hw_handle h) {
  return readSetting(h, kTrailingEdgeTime, kTrailingEdgeTime.min);
}
extern "C" KORVEX_EXPORT double korvex_hw_generator_get_trailing_edge_time_max(korvex_hw_handle h) {
  return readSetting(h, kTrailingEdgeTime, kTrailingEdgeTime.max);
}
extern "C" KORVEX_EXPORT double korvex_hw_generator_set_trailing_edge_time(korvex_hw_handle h, double edge_time) {
  return setSetting(h, kTrailingEdgeTime, edge_time);
}
extern "C" KORVEX_EXPORT double korvex_hw_generator_verify_trailing_edge_time(korvex_hw_handle h, double edge_time) {
  return verifySetting(h, kTrailingEdgeTime, edge_time);
}
