// SPDX-License-Identifier: GPL-3.0-or-later
// The clock source and clock output of an oscilloscope, with the frequency
// lists of the external source and the fixed-frequency output.
#include "api/oscilloscope_export_frame.h"

using namespace korvex::hw;
using namespace korvex::hw::scope_api;

namespace {

// Indexes of the clock choices that carry a frequency list.
constexpr int32_t kClockSourceExternal = 0;
constexpr int32_t kHighestClockSource = 1;
constexpr int32_t kClockOutputFixed = 2;
constexpr int32_t kHighestClockOutput = 2;

// The clock side an export works on; source and output follow one pattern.
struct ClockSide {
  int32_t highest;
  int32_t listed;  // the one choice with a frequency list
  uint32_t (Oscilloscope::*choices)() const;
  int32_t (Oscilloscope::*current)() const;
  void (Oscilloscope::*choose)(int32_t);
  std::vector<double> (Oscilloscope::*listOf)(int32_t) const;
  double (Oscilloscope::*frequency)() const;
  void (Oscilloscope::*setFrequency)(double);
};

constexpr ClockSide kSource{kHighestClockSource,
                            kClockSourceExternal,
                            &Oscilloscope::getClockSources,
                            &Oscilloscope::getClockSource,
                            &Oscilloscope::setClockSource,
                            &Oscilloscope::getClockSourceFrequenciesEx,
                            &Oscilloscope::getClockSourceFrequency,
                            &Oscilloscope::setClockSourceFrequency};
constexpr ClockSide kOutput{kHighestClockOutput,
                            kClockOutputFixed,
                            &Oscilloscope::getClockOutputs,
                            &Oscilloscope::getClockOutput,
                            &Oscilloscope::setClockOutput,
                            &Oscilloscope::getClockOutputFrequenciesEx,
                            &Oscilloscope::getClockOutputFrequency,
                            &Oscilloscope::setClockOutputFrequency};

uint32_t getChoices(korvex_hw_handle handle, const ClockSide& side) {
  return withScope(handle, 0u, [&](Oscilloscope& s) { return (s.*side.choices)(); });
}

uint32_t getChoice(korvex_hw_handle handle, const ClockSide& side) {
  return withScope(handle, 0u, [&](Oscilloscope& s) { return maskOf((s.*side.current)()); });
}

uint32_t setChoice(korvex_hw_handle handle, const ClockSide& side, uint32_t choice) {
  return withScope(handle, 0u, [&](Oscilloscope& s) {
    const int32_t wanted = singleBitIndex(choice, side.highest);
    if (wanted >= 0) (s.*side.choose)(wanted);
    if (wanted < 0 || (s.*side.current)() != wanted) setLastStatus(KORVEX_HW_STATUS_INVALID_VALUE);
    return maskOf((s.*side.current)());
  });
}

void requireListed(const Oscilloscope& s, const ClockSide& side) {
  if ((s.*side.current)() != side.listed) fail(KORVEX_HW_STATUS_NOT_SUPPORTED);
}

uint32_t getFrequencies(korvex_hw_handle handle, const ClockSide& side, double* list, uint32_t length) {
  return withScope(handle, 0u, [&](Oscilloscope& s) {
    requireListed(s, side);
    return listOut((s.*side.listOf)(side.listed), list, length);
  });
}

uint32_t getFrequenciesEx(korvex_hw_handle handle, const ClockSide& side, uint32_t choice, double* list,
                          uint32_t length) {
  return withScope(handle, 0u, [&](Oscilloscope& s) {
    const int32_t index = singleBitIndex(choice, side.highest);
    if (index < 0) fail(KORVEX_HW_STATUS_INVALID_VALUE);
    if (index != side.listed || ((s.*side.choices)() & choice) == 0) fail(KORVEX_HW_STATUS_NOT_SUPPORTED);
    return listOut((s.*side.listOf)(index), list, length);
  });
}

double getFrequency(korvex_hw_handle handle, const ClockSide& side) {
  return withScope(handle, 0.0, [&](Oscilloscope& s) {
    requireListed(s, side);
    return (s.*side.frequency)();
  });
}

// The entry nearest to the request is selected; an empty list offers nothing
// to select, so the instrument cannot set a frequency at all.
double setFrequency(korvex_hw_handle handle, const ClockSide& side, double frequency) {
  return withScope(handle, 0.0, [&](Oscilloscope& s) {
    requireListed(s, side);
    const std::vector<double> entries = (s.*side.listOf)(side.listed);
    if (entries.empty()) fail(KORVEX_HW_STATUS_NOT_SUPPORTED);
    if (!(frequency > 0)) {
      setLastStatus(KORVEX_HW_STATUS_INVALID_VALUE);
      return (s.*side.frequency)();
    }
    (s.*side.setFrequency)(frequency);
    const double result = (s.*side.frequency)();
    reportValueAdjustment(result, frequency, entries.front(), entries.back());
    return result;
  });
}

}  // namespace

extern "C" KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_get_clock_sources(korvex_hw_handle handle) {
  return getChoices(handle, kSource);
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_get_clock_source(korvex_hw_handle handle) {
  return getChoice(handle, kSource);
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_set_clock_source(korvex_hw_handle handle,
                                                                          uint32_t clock_source) {
  return setChoice(handle, kSource, clock_source);
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_get_clock_source_frequencies(korvex_hw_handle handle,
                                                                                      double* list, uint32_t length) {
  return getFrequencies(handle, kSource, list, length);
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_get_clock_source_frequencies_ex(korvex_hw_handle handle,
                                                                                         uint32_t clock_source,
                                                                                         double* list,
                                                                                         uint32_t length) {
  return getFrequenciesEx(handle, kSource, clock_source, list, length);
}

extern "C" KORVEX_EXPORT double korvex_hw_oscilloscope_get_clock_source_frequency(korvex_hw_handle handle) {
  return getFrequency(handle, kSource);
}

extern "C" KORVEX_EXPORT double korvex_hw_oscilloscope_set_clock_source_frequency(korvex_hw_handle handle,
                                                                                  double frequency) {
  return setFrequency(handle, kSource, frequency);
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_get_clock_outputs(korvex_hw_handle handle) {
  return getChoices(handle, kOutput);
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_get_clock_output(korvex_hw_handle handle) {
  return getChoice(handle, kOutput);
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_set_clock_output(korvex_hw_handle handle,
                                                                          uint32_t clock_output) {
  return setChoice(handle, kOutput, clock_output);
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_get_clock_output_frequencies(korvex_hw_handle handle,
                                                                                      double* list, uint32_t length) {
  return getFrequencies(handle, kOutput, list, length);
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_get_clock_output_frequencies_ex(korvex_hw_handle handle,
                                                                                         uint32_t clock_output,
                                                                                         double* list,
                                                                                         uint32_t length) {
  return getFrequenciesEx(handle, kOutput, clock_output, list, length);
}

extern "C" KORVEX_EXPORT double korvex_hw_oscilloscope_get_clock_output_frequency(korvex_hw_handle handle) {
  return getFrequency(handle, kOutput);
}

extern "C" KORVEX_EXPORT double korvex_hw_oscilloscope_set_clock_output_frequency(korvex_hw_handle handle,
                                                                                  double frequency) {
  return setFrequency(handle, kOutput, frequency);
}
