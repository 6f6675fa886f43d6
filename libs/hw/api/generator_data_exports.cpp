// SPDX-License-Identifier: GPL-3.0-or-later
// The arbitrary waveform of a generator: its length limits, its raw sample
// type and the loading of samples, as floats or as raw values.
#include "api/data_raw_type.h"
#include "api/generator_call.h"

namespace korvex::hw {
namespace {

constexpr int32_t kHighestRawType = static_cast<int32_t>(DataRawType::Float64);

// The arbitrary type bit of the _ex forms, which must be a supported type.
int32_t requireDataType(const Generator& g, uint32_t signalType) {
  const int32_t type = requireSignalType(g, signalType);
  require(hasData(g, type), KORVEX_HW_STATUS_NOT_SUPPORTED);
  return type;
}

void requireCurrentData(const Generator& g) { require(hasData(g, g.getSignalType()), KORVEX_HW_STATUS_NOT_SUPPORTED); }

uint64_t readLength(uint32_t handle, uint64_t (Generator::*read)() const) {
  return withGenerator(handle, uint64_t{0}, [&](Generator& g) {
    requireCurrentData(g);
    return (g.*read)();
  });
}

// Loads samples for the current type (signalType null) or the given one.
// load answers whether the generator took them.
template <typename Sample, typename Load>
void loadData(uint32_t handle, const Sample* samples, uint64_t count, const uint32_t* signalType, Load&& load) {
  withGenerator(handle, 0, [&](Generator& g) {
    const int32_t type = signalType != nullptr ? requireSignalType(g, *signalType) : g.getSignalType();
    require((samples == nullptr) == (count == 0), KORVEX_HW_STATUS_INVALID_VALUE);
    require(hasData(g, type), KORVEX_HW_STATUS_NOT_SUPPORTED);
    if (!load(g, type)) {
      fail(g.isControllable() ? KORVEX_HW_STATUS_UNSUCCESSFUL : KORVEX_HW_STATUS_NOT_CONTROLLABLE);
    }
    const bool resampled = count != 0 && count != g.getDataLengthEx(type);
    setLastStatus(resampled ? KORVEX_HW_STATUS_VALUE_MODIFIED : KORVEX_HW_STATUS_SUCCESS);
    return 0;
  });
}

}  // namespace
}  // namespace korvex::hw

using namespace korvex::hw;

extern "C" KORVEX_EXPORT bool korvex_hw_generator_has_data(korvex_hw_handle h) {
  return withGenerator(h, false, [](Generator& g) { return hasData(g, g.getSignalType()); });
}

extern "C" KORVEX_EXPORT bool korvex_hw_generator_has_data_ex(korvex_hw_handle h, uint32_t signal_type) {
  return withGenerator(h, false, [&](Generator& g) { return hasData(g, requireSignalType(g, signal_type)); });
}

extern "C" KORVEX_EXPORT uint64_t korvex_hw_generator_get_data_length(korvex_hw_handle h) {
  return readLength(h, &Generator::getDataLength);
}
extern "C" KORVEX_EXPORT uint64_t korvex_hw_generator_get_data_length_min(korvex_hw_handle h) {
  return readLength(h, &Generator::getDataLengthMin);
}
extern "C" KORVEX_EXPORT uint64_t korvex_hw_generator_get_data_length_max(korvex_hw_handle h) {
  return readLength(h, &Generator::getDataLengthMax);
}

extern "C" KORVEX_EXPORT void korvex_hw_generator_get_data_length_min_max_ex(korvex_hw_handle h, uint32_t signal_type,
                                                                             uint64_t* min, uint64_t* max) {
  withGenerator(h, 0, [&](Generator& g) {
    const int32_t type = requireDataType(g, signal_type);
    writeLimits(min, max, g.getDataLengthMinEx(type), g.getDataLengthMaxEx(type));
    return 0;
  });
}

extern "C" KORVEX_EXPORT uint64_t korvex_hw_generator_verify_data_length(korvex_hw_handle h, uint64_t data_length) {
  return withGenerator(h, uint64_t{0}, [&](Generator& g) {
    require(data_length != 0, KORVEX_HW_STATUS_INVALID_VALUE);
    requireCurrentData(g);
    const uint64_t result = g.verifyDataLength(data_length);
    reportCountAdjustment(result, data_length, g.getDataLengthMin(), g.getDataLengthMax());
    return result;
  });
}

extern "C" KORVEX_EXPORT uint64_t korvex_hw_generator_verify_data_length_ex(korvex_hw_handle h, uint64_t data_length,
                                                                            uint32_t signal_type) {
  return withGenerator(h, uint64_t{0}, [&](Generator& g) {
    const int32_t type = requireSignalType(g, signal_type);
    require(data_length != 0, KORVEX_HW_STATUS_INVALID_VALUE);
    require(hasData(g, type), KORVEX_HW_STATUS_NOT_SUPPORTED);
    const uint64_t result = g.verifyDataLengthEx(data_length, type);
    reportCountAdjustment(result, data_length, g.getDataLengthMinEx(type), g.getDataLengthMaxEx(type));
    return result;
  });
}

extern "C" KORVEX_EXPORT void korvex_hw_generator_set_data(korvex_hw_handle h, const float* samples, uint64_t count) {
  loadData(h, samples, count, nullptr, [&](Generator& g, int32_t type) { return g.setDataEx(samples, count, type); });
}

extern "C" KORVEX_EXPORT void korvex_hw_generator_set_data_ex(korvex_hw_handle h, const float* samples, uint64_t count,
                                                              uint32_t signal_type) {
  loadData(h, samples, count, &signal_type,
           [&](Generator& g, int32_t type) { return g.setDataEx(samples, count, type); });
}

extern "C" KORVEX_EXPORT void korvex_hw_generator_set_data_raw(korvex_hw_handle h, const void* samples,
                                                               uint64_t count) {
  loadData(h, samples, count, nullptr, [&](Generator& g, int32_t type) { return g.setDataRaw(samples, count, type); });
}

extern "C" KORVEX_EXPORT void korvex_hw_generator_set_data_raw_ex(korvex_hw_handle h, const void* samples,
                                                                  uint64_t count, uint32_t signal_type) {
  loadData(h, samples, count, &signal_type,
           [&](Generator& g, int32_t type) { return g.setDataRaw(samples, count, type); });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_generator_get_data_raw_type(korvex_hw_handle h) {
  return withGenerator(h, 0u, [](Generator& g) {
    const int32_t ordinal = g.getDataRawType();
    require(ordinal >= 1 && ordinal <= kHighestRawType, KORVEX_HW_STATUS_NOT_SUPPORTED);
    return 1u << (ordinal - 1);
  });
}

extern "C" KORVEX_EXPORT int64_t korvex_hw_generator_get_data_raw_value_min(korvex_hw_handle h) {
  return withGenerator(h, int64_t{0}, [](Generator& g) { return static_cast<int64_t>(g.getDataRawValueMin()); });
}

extern "C" KORVEX_EXPORT uint64_t korvex_hw_generator_get_data_raw_value_zero(korvex_hw_handle h) {
  return withGenerator(h, uint64_t{0}, [](Generator& g) { return g.getDataRawValueZero(); });
}

extern "C" KORVEX_EXPORT uint64_t korvex_hw_generator_get_data_raw_value_max(korvex_hw_handle h) {
  return withGenerator(h, uint64_t{0}, [](Generator& g) { return g.getDataRawValueMax(); });
}

extern "C" KORVEX_EXPORT void korvex_hw_generator_get_data_raw_value_range(korvex_hw_handle h, int64_t* min,
                                                                           uint64_t* zero, uint64_t* max) {
  withGenerator(h, 0, [&](Generator& g) {
    if (min != nullptr) *min = static_cast<int64_t>(g.getDataRawValueMin());
    if (zero != nullptr) *zero = g.getDataRawValueZero();
    if (max != nullptr) *max = g.getDataRawValueMax();
    return 0;
  });
}
