// SPDX-License-Identifier: GPL-3.0-or-later
// The choices that shape a generator's signal: signal type, frequency mode and
// amplitude range, and whether the generator takes changes at all.
#include <algorithm>

#include "api/generator_call.h"
#include "hardware/verifiers/same_value.h"

namespace korvex::hw {
namespace {

uint32_t signalTypeBit(const Generator& g) { return static_cast<uint32_t>(indexBit(g.getSignalType(), 32)); }

uint32_t frequencyModeBit(const Generator& g) {
  return g.getFrequencyModes() == 0 ? 0 : static_cast<uint32_t>(indexBit(g.getFrequencyMode(), 32));
}

const std::vector<double>& requireRanges(const Generator& g) {
  require(!g.getAmplitudeRanges().empty(), KORVEX_HW_STATUS_NOT_SUPPORTED);
  return g.getAmplitudeRanges();
}

void requireAutoRanging(const Generator& g) {
  require(g.getAmplitudeRanges().size() >= 2, KORVEX_HW_STATUS_NOT_SUPPORTED);
}

}  // namespace
}  // namespace korvex::hw

using namespace korvex::hw;

extern "C" KORVEX_EXPORT bool korvex_hw_generator_is_controllable(korvex_hw_handle h) {
  return withGenerator(h, false, [](Generator& g) { return g.isControllable(); });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_generator_get_signal_types(korvex_hw_handle h) {
  return withGenerator(h, 0u, [](Generator& g) { return g.getSignalTypes(); });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_generator_get_signal_type(korvex_hw_handle h) {
  return withGenerator(h, 0u, [](Generator& g) { return signalTypeBit(g); });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_generator_set_signal_type(korvex_hw_handle h, uint32_t signal_type) {
  return withGenerator(h, 0u, [&](Generator& g) {
    const int32_t type = supportedSignalType(g, signal_type);
    if (type < 0) {
      setLastStatus(KORVEX_HW_STATUS_INVALID_VALUE);
    } else if (!g.isControllable()) {
      setLastStatus(KORVEX_HW_STATUS_NOT_CONTROLLABLE);
    } else {
      g.setSignalType(type);
    }
    return signalTypeBit(g);
  });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_generator_get_frequency_mode(korvex_hw_handle h) {
  return withGenerator(h, 0u, [](Generator& g) {
    require(g.getFrequencyModes() != 0, KORVEX_HW_STATUS_NOT_SUPPORTED);
    return frequencyModeBit(g);
  });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_generator_get_frequency_modes(korvex_hw_handle h) {
  return withGenerator(h, 0u, [](Generator& g) {
    const uint32_t modes = g.getFrequencyModes();
    require(modes != 0, KORVEX_HW_STATUS_NOT_SUPPORTED);
    return modes;
  });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_generator_set_frequency_mode(korvex_hw_handle h, uint32_t frequency_mode) {
  return withGenerator(h, 0u, [&](Generator& g) {
    const int32_t mode = singleBitIndex(frequency_mode, kFrequencyModeSample);
    if (mode < 0) {
      setLastStatus(KORVEX_HW_STATUS_INVALID_VALUE);
      return frequencyModeBit(g);
    }
    require(g.getFrequencyModes() != 0, KORVEX_HW_STATUS_NOT_SUPPORTED);
    if (mode != g.getFrequencyMode()) {
      g.setFrequencyMode(mode);
      // A controllable generator keeps its mode only when the type lacks the requested one.
      if (mode != g.getFrequencyMode()) {
        setLastStatus(g.isControllable() ? KORVEX_HW_STATUS_INVALID_VALUE : KORVEX_HW_STATUS_NOT_CONTROLLABLE);
      }
    }
    return frequencyModeBit(g);
  });
}

extern "C" KORVEX_EXPORT void korvex_hw_generator_get_frequency_min_max(korvex_hw_handle h, uint32_t frequency_mode,
                                                                        double* min, double* max) {
  withGenerator(h, 0, [&](Generator& g) {
    const int32_t mode = singleBitIndex(frequency_mode, kFrequencyModeSample);
    require(mode >= 0, KORVEX_HW_STATUS_INVALID_VALUE);
    const int32_t type = g.getSignalType();
    require(typeHas(g.getFrequencyModes(), mode) && hasAmplitude(g, type), KORVEX_HW_STATUS_NOT_SUPPORTED);
    writeLimits(min, max, g.getFrequencyMinEx(mode, type), g.getFrequencyMaxEx(mode, type));
    return 0;
  });
}

extern "C" KORVEX_EXPORT double korvex_hw_generator_get_amplitude_range(korvex_hw_handle h) {
  return withGenerator(h, 0.0, [](Generator& g) {
    requireRanges(g);
    return g.getAmplitudeRange();
  });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_generator_get_amplitude_ranges(korvex_hw_handle h, double* list,
                                                                           uint32_t length) {
  return withGenerator(h, 0u, [&](Generator& g) {
    const std::vector<double>& ranges = requireRanges(g);
    if (list != nullptr && length != 0) {
      std::copy_n(ranges.begin(), std::min<size_t>(length, ranges.size()), list);
    }
    return static_cast<uint32_t>(ranges.size());
  });
}

extern "C" KORVEX_EXPORT double korvex_hw_generator_set_amplitude_range(korvex_hw_handle h, double range) {
  return withGenerator(h, 0.0, [&](Generator& g) {
    const std::vector<double>& ranges = requireRanges(g);
    if (!(range > 0)) {
      setLastStatus(KORVEX_HW_STATUS_INVALID_VALUE);
    } else if (!g.isControllable()) {
      setLastStatus(KORVEX_HW_STATUS_NOT_CONTROLLABLE);
    } else {
      g.setAmplitudeRange(range);
      if (!isSameValue(g.getAmplitudeRange(), range)) {
        setLastStatus(range > ranges.back() ? KORVEX_HW_STATUS_VALUE_CLIPPED : KORVEX_HW_STATUS_VALUE_MODIFIED);
      }
    }
    return g.getAmplitudeRange();
  });
}

extern "C" KORVEX_EXPORT bool korvex_hw_generator_get_amplitude_auto_ranging(korvex_hw_handle h) {
  return withGenerator(h, false, [](Generator& g) {
    requireAutoRanging(g);
    return g.getAmplitudeAutoRanging();
  });
}

extern "C" KORVEX_EXPORT bool korvex_hw_generator_set_amplitude_auto_ranging(korvex_hw_handle h, bool enable) {
  return withGenerator(h, false, [&](Generator& g) {
    requireAutoRanging(g);
    if (g.getAmplitudeAutoRanging() != enable) {
      g.setAmplitudeAutoRanging(enable);
      if (!g.isControllable()) {
        setLastStatus(KORVEX_HW_STATUS_NOT_CONTROLLABLE);
      } else if (g.getAmplitudeAutoRanging() != enable) {
        setLastStatus(KORVEX_HW_STATUS_NOT_SUPPORTED);
      }
    }
    return g.getAmplitudeAutoRanging();
  });
}
