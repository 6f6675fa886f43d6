// SPDX-License-Identifier: GPL-3.0-or-later
// A generator's output switch and inversion, its start and stop, its run
// state, and the fixed characteristics of its output.
#include "api/generator_call.h"

namespace korvex::hw {
namespace {

// On a generator that cannot be controlled this status says so rather than
// describing a run the caller started.
constexpr uint32_t kStatusUncontrolled = 4;

// The generator only refuses or fails a flag change; the flag tells which.
bool switchFlag(Generator& g, bool wanted, bool (Generator::*get)() const, void (Generator::*set)(bool)) {
  if ((g.*get)() != wanted) {
    (g.*set)(wanted);
    if ((g.*get)() != wanted) {
      setLastStatus(g.isControllable() ? KORVEX_HW_STATUS_UNSUCCESSFUL : KORVEX_HW_STATUS_NOT_CONTROLLABLE);
    }
  }
  return (g.*get)();
}

void requireOutputInvert(const Generator& g) { require(g.hasOutputInvert(), KORVEX_HW_STATUS_NOT_SUPPORTED); }

bool needsTrigger(int32_t mode) { return mode >= 0 && mode < kModeNone && ((kModesNeedingTrigger >> mode) & 1U) != 0; }

}  // namespace
}  // namespace korvex::hw

using namespace korvex::hw;

extern "C" KORVEX_EXPORT bool korvex_hw_generator_get_output_enable(korvex_hw_handle h) {
  return withGenerator(h, false, [](Generator& g) { return g.getOutputOn(); });
}

extern "C" KORVEX_EXPORT bool korvex_hw_generator_set_output_enable(korvex_hw_handle h, bool enable) {
  return withGenerator(
      h, false, [&](Generator& g) { return switchFlag(g, enable, &Generator::getOutputOn, &Generator::setOutputOn); });
}

extern "C" KORVEX_EXPORT bool korvex_hw_generator_has_output_invert(korvex_hw_handle h) {
  return withGenerator(h, false, [](Generator& g) { return g.hasOutputInvert(); });
}

extern "C" KORVEX_EXPORT bool korvex_hw_generator_get_output_invert(korvex_hw_handle h) {
  return withGenerator(h, false, [](Generator& g) {
    requireOutputInvert(g);
    return g.getOutputInvert();
  });
}

extern "C" KORVEX_EXPORT bool korvex_hw_generator_set_output_invert(korvex_hw_handle h, bool invert) {
  return withGenerator(h, false, [&](Generator& g) {
    requireOutputInvert(g);
    return switchFlag(g, invert, &Generator::getOutputInvert, &Generator::setOutputInvert);
  });
}

extern "C" KORVEX_EXPORT bool korvex_hw_generator_start(korvex_hw_handle h) {
  return withGenerator(h, false, [](Generator& g) {
    if (g.start()) return true;
    if (!g.isControllable()) fail(KORVEX_HW_STATUS_NOT_CONTROLLABLE);
    if (needsTrigger(g.getMode()) && !g.anyTriggerInputEnabled()) fail(KORVEX_HW_STATUS_NO_TRIGGER_ENABLED);
    fail(KORVEX_HW_STATUS_UNSUCCESSFUL);
  });
}

extern "C" KORVEX_EXPORT bool korvex_hw_generator_stop(korvex_hw_handle h) {
  return withGenerator(h, false, [](Generator& g) {
    if (g.stop()) return true;
    fail(g.isControllable() ? KORVEX_HW_STATUS_UNSUCCESSFUL : KORVEX_HW_STATUS_NOT_CONTROLLABLE);
  });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_generator_get_status(korvex_hw_handle h) {
  return withGenerator(h, 0u, [](Generator& g) {
    const uint32_t status = g.getStatus();
    require(status != 0, KORVEX_HW_STATUS_NOT_SUPPORTED);
    if (status == kStatusUncontrolled && !g.isControllable()) setLastStatus(KORVEX_HW_STATUS_NOT_CONTROLLABLE);
    return status;
  });
}

extern "C" KORVEX_EXPORT bool korvex_hw_generator_is_running(korvex_hw_handle h) {
  return withGenerator(h, false, [](Generator& g) { return g.isRunning(); });
}

extern "C" KORVEX_EXPORT double korvex_hw_generator_get_output_value_min(korvex_hw_handle h) {
  return withGenerator(h, 0.0, [](Generator& g) { return g.getOutputValueMin(); });
}

extern "C" KORVEX_EXPORT double korvex_hw_generator_get_output_value_max(korvex_hw_handle h) {
  return withGenerator(h, 0.0, [](Generator& g) { return g.getOutputValueMax(); });
}

extern "C" KORVEX_EXPORT void korvex_hw_generator_get_output_value_min_max(korvex_hw_handle h, double* min,
                                                                           double* max) {
  withGenerator(h, 0, [&](Generator& g) {
    writeLimits(min, max, g.getOutputValueMin(), g.getOutputValueMax());
    return 0;
  });
}

extern "C" KORVEX_EXPORT uint8_t korvex_hw_generator_get_resolution(korvex_hw_handle h) {
  return withGenerator(h, uint8_t{0}, [](Generator& g) {
    const auto resolution = static_cast<uint8_t>(g.getResolution());
    require(resolution != 0, KORVEX_HW_STATUS_NOT_SUPPORTED);
    return resolution;
  });
}

extern "C" KORVEX_EXPORT double korvex_hw_generator_get_impedance(korvex_hw_handle h) {
  return withGenerator(h, 0.0, [](Generator& g) {
    const double impedance = g.getImpedance();
    // The stored value still goes out, so a caller can show what the instrument said.
    if (!(impedance > 0)) setLastStatus(KORVEX_HW_STATUS_NOT_SUPPORTED);
    return impedance;
  });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_generator_get_connector_type(korvex_hw_handle h) {
  return withGenerator(h, 0u, [](Generator& g) {
    const int32_t ordinal = g.getConnectorType();
    require(ordinal >= 1 && ordinal <= 3, KORVEX_HW_STATUS_NOT_SUPPORTED);
    return 1u << (ordinal - 1);
  });
}

extern "C" KORVEX_EXPORT bool korvex_hw_generator_is_differential(korvex_hw_handle h) {
  return withGenerator(h, false, [](Generator& g) { return g.isDifferential(); });
}
