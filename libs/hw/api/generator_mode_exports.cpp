// SPDX-License-Identifier: GPL-3.0-or-later
// How a generator runs (continuously, in bursts, gated) and the counts of its
// bursts. Modes and counts are only stored; they take effect at the next
// start and never depend on whether the generator is controllable.
#include "api/generator_call.h"

namespace korvex::hw {
namespace {

constexpr int32_t kHighestMode = kModeBurstSegmentCountOutput;

bool isNative(const Generator& g, int32_t mode) { return ((g.getModesNative() >> mode) & 1U) != 0; }
bool isAllowedNow(const Generator& g, int32_t mode) { return ((g.getModes() >> mode) & 1U) != 0; }
bool isSampleMode(int32_t mode) { return mode == kModeBurstSampleCount || mode == kModeBurstSampleCountOutput; }
bool isSegmentMode(int32_t mode) { return mode == kModeBurstSegmentCount || mode == kModeBurstSegmentCountOutput; }
// The instrument's burst sample limit also bounds its segments.
bool hasBurstSamples(const Generator& g) { return g.getInfo().burstSegmentCountMax != 0; }

uint64_t modeBit(const Generator& g) { return indexBit(g.getMode(), kModeNone); }

// The mode argument of the _ex forms: one bit of a mode the instrument has.
int32_t requireNativeMode(const Generator& g, uint64_t mode) {
  const int32_t index = singleBitIndex(mode, kHighestMode);
  require(index >= 0 && isNative(g, index), KORVEX_HW_STATUS_INVALID_VALUE);
  return index;
}

bool burstCountPresent(const Generator& g, int32_t mode) {
  return mode == kModeBurstCount && isNative(g, mode) && g.getInfo().burstCountMax != 0;
}

bool burstSamplePresent(const Generator& g, int32_t mode) {
  return isSampleMode(mode) && isNative(g, mode) && hasBurstSamples(g);
}

bool burstSegmentPresent(const Generator& g) {
  const int32_t mode = g.getMode();
  return isSegmentMode(mode) && isAllowedNow(g, mode) && hasBurstSamples(g);
}

struct BurstCount {
  bool (*present)(const Generator&);
  uint64_t (Generator::*get)() const;
  uint64_t (Generator::*min)() const;
  uint64_t (Generator::*max)() const;
  void (Generator::*set)(uint64_t);
};

const BurstCount kBurstCount = {[](const Generator& g) { return burstCountPresent(g, g.getMode()); },
                                &Generator::getBurstCount, &Generator::getBurstCountMin, &Generator::getBurstCountMax,
                                &Generator::setBurstCount};
const BurstCount kBurstSampleCount = {[](const Generator& g) { return burstSamplePresent(g, g.getMode()); },
                                      &Generator::getBurstSampleCount, &Generator::getBurstSampleCountMin,
                                      &Generator::getBurstSampleCountMax, &Generator::setBurstSampleCount};
const BurstCount kBurstSegmentCount = {burstSegmentPresent, &Generator::getBurstSegmentCount,
                                       &Generator::getBurstSegmentCountMin, &Generator::getBurstSegmentCountMax,
                                       &Generator::setBurstSegmentCount};

uint64_t readCount(uint32_t handle, const BurstCount& count, uint64_t (Generator::*read)() const) {
  return withGenerator(handle, uint64_t{0}, [&](Generator& g) {
    require(count.present(g), KORVEX_HW_STATUS_NOT_SUPPORTED);
    return (g.*read)();
  });
}

uint64_t setCount(uint32_t handle, const BurstCount& count, uint64_t value) {
  return withGenerator(handle, uint64_t{0}, [&](Generator& g) {
    require(count.present(g), KORVEX_HW_STATUS_NOT_SUPPORTED);
    if (value == 0) {
      setLastStatus(KORVEX_HW_STATUS_INVALID_VALUE);
    } else {
      (g.*count.set)(value);
      reportCountAdjustment((g.*count.get)(), value, (g.*count.min)(), (g.*count.max)());
    }
    return (g.*count.get)();
  });
}

// The settings a segment count is verified against, checked in the order
// callers rely on; the type need not be one the generator supports.
struct SegmentArguments {
  int32_t mode;
  int32_t type;
  int32_t frequencyMode;
};

SegmentArguments requireSegmentArguments(const Generator& g, uint64_t mode, uint32_t signalType, uint32_t frequencyMode,
                                         double frequency, uint64_t dataLength) {
  SegmentArguments a{};
  a.mode = singleBitIndex(mode, kHighestMode);
  require(a.mode >= 0, KORVEX_HW_STATUS_INVALID_VALUE);
  a.type = singleBitIndex(signalType, kSignalTypeCount - 1);
  require(a.type >= 0, KORVEX_HW_STATUS_INVALID_VALUE);
  a.frequencyMode = frequencyModeArgument(g, a.type, frequencyMode);
  const uint64_t allowed = g.getModesEx(a.type, a.frequencyMode);
  require(((allowed >> a.mode) & 1U) != 0, KORVEX_HW_STATUS_INVALID_VALUE);
  const bool offered = typeHas(g.getFrequencyModesEx(a.type), a.frequencyMode);
  if (offered && typeHas(g.getSignalTypes(), a.type) && hasAmplitude(g, a.type)) {
    require(!(frequency <= 0) && !(frequency > g.getFrequencyMaxEx(a.frequencyMode, a.type)),
            KORVEX_HW_STATUS_INVALID_VALUE);
  }
  if (hasData(g, a.type)) {
    require(dataLength != 0 && dataLength <= g.getDataLengthMaxEx(kSignalArbitrary), KORVEX_HW_STATUS_INVALID_VALUE);
  }
  require(isSegmentMode(a.mode) && hasBurstSamples(g), KORVEX_HW_STATUS_NOT_SUPPORTED);
  return a;
}

}  // namespace
}  // namespace korvex::hw

using namespace korvex::hw;

extern "C" KORVEX_EXPORT uint64_t korvex_hw_generator_get_modes(korvex_hw_handle h) {
  return withGenerator(h, uint64_t{0}, [](Generator& g) { return g.getModes(); });
}

extern "C" KORVEX_EXPORT uint64_t korvex_hw_generator_get_modes_native(korvex_hw_handle h) {
  return withGenerator(h, uint64_t{0}, [](Generator& g) { return g.getModesNative(); });
}

extern "C" KORVEX_EXPORT uint64_t korvex_hw_generator_get_modes_ex(korvex_hw_handle h, uint32_t signal_type,
                                                                   uint32_t frequency_mode) {
  return withGenerator(h, uint64_t{0}, [&](Generator& g) {
    const int32_t type = requireSignalType(g, signal_type);
    return g.getModesEx(type, frequencyModeArgument(g, type, frequency_mode));
  });
}

extern "C" KORVEX_EXPORT uint64_t korvex_hw_generator_get_mode(korvex_hw_handle h) {
  return withGenerator(h, uint64_t{0}, [](Generator& g) { return modeBit(g); });
}

extern "C" KORVEX_EXPORT uint64_t korvex_hw_generator_set_mode(korvex_hw_handle h, uint64_t generator_mode) {
  return withGenerator(h, uint64_t{0}, [&](Generator& g) {
    const int32_t mode = singleBitIndex(generator_mode, kHighestMode);
    if (mode < 0) {
      setLastStatus(KORVEX_HW_STATUS_INVALID_VALUE);
    } else if (g.getModes() == 0) {
      setLastStatus(KORVEX_HW_STATUS_NOT_SUPPORTED);
    } else {
      g.setMode(mode);
      if (g.getMode() != mode) setLastStatus(KORVEX_HW_STATUS_INVALID_VALUE);
    }
    return modeBit(g);
  });
}

extern "C" KORVEX_EXPORT bool korvex_hw_generator_is_burst_active(korvex_hw_handle h) {
  return withGenerator(h, false, [](Generator& g) {
    require(kBurstCount.present(g), KORVEX_HW_STATUS_NOT_SUPPORTED);
    return g.isBurstActive();
  });
}

extern "C" KORVEX_EXPORT uint64_t korvex_hw_generator_get_burst_count(korvex_hw_handle h) {
  return readCount(h, kBurstCount, kBurstCount.get);
}
extern "C" KORVEX_EXPORT uint64_t korvex_hw_generator_get_burst_count_min(korvex_hw_handle h) {
  return readCount(h, kBurstCount, kBurstCount.min);
}
extern "C" KORVEX_EXPORT uint64_t korvex_hw_generator_get_burst_count_max(korvex_hw_handle h) {
  return readCount(h, kBurstCount, kBurstCount.max);
}
extern "C" KORVEX_EXPORT uint64_t korvex_hw_generator_set_burst_count(korvex_hw_handle h, uint64_t burst_count) {
  return setCount(h, kBurstCount, burst_count);
}

extern "C" KORVEX_EXPORT void korvex_hw_generator_get_burst_count_min_max_ex(korvex_hw_handle h,
                                                                             uint64_t generator_mode, uint64_t* min,
                                                                             uint64_t* max) {
  withGenerator(h, 0, [&](Generator& g) {
    const int32_t mode = requireNativeMode(g, generator_mode);
    require(burstCountPresent(g, mode), KORVEX_HW_STATUS_NOT_SUPPORTED);
    writeLimits(min, max, g.getBurstCountMinEx(mode), g.getBurstCountMaxEx(mode));
    return 0;
  });
}

extern "C" KORVEX_EXPORT uint64_t korvex_hw_generator_get_burst_sample_count(korvex_hw_handle h) {
  return readCount(h, kBurstSampleCount, kBurstSampleCount.get);
}
extern "C" KORVEX_EXPORT uint64_t korvex_hw_generator_get_burst_sample_count_min(korvex_hw_handle h) {
  return readCount(h, kBurstSampleCount, kBurstSampleCount.min);
}
extern "C" KORVEX_EXPORT uint64_t korvex_hw_generator_get_burst_sample_count_max(korvex_hw_handle h) {
  return readCount(h, kBurstSampleCount, kBurstSampleCount.max);
}
extern "C" KORVEX_EXPORT uint64_t korvex_hw_generator_set_burst_sample_count(korvex_hw_handle h,
                                                                             uint64_t burst_sample_count) {
  return setCount(h, kBurstSampleCount, burst_sample_count);
}

extern "C" KORVEX_EXPORT void korvex_hw_generator_get_burst_sample_count_min_max_ex(korvex_hw_handle h,
                                                                                    uint64_t generator_mode,
                                                                                    uint64_t* min, uint64_t* max) {
  withGenerator(h, 0, [&](Generator& g) {
    const int32_t mode = requireNativeMode(g, generator_mode);
    require(burstSamplePresent(g, mode), KORVEX_HW_STATUS_NOT_SUPPORTED);
    writeLimits(min, max, g.getBurstSampleCountMinEx(mode), g.getBurstSampleCountMaxEx(mode));
    return 0;
  });
}

extern "C" KORVEX_EXPORT uint64_t korvex_hw_generator_get_burst_segment_count(korvex_hw_handle h) {
  return readCount(h, kBurstSegmentCount, kBurstSegmentCount.get);
}
extern "C" KORVEX_EXPORT uint64_t korvex_hw_generator_get_burst_segment_count_min(korvex_hw_handle h) {
  return readCount(h, kBurstSegmentCount, kBurstSegmentCount.min);
}
extern "C" KORVEX_EXPORT uint64_t korvex_hw_generator_get_burst_segment_count_max(korvex_hw_handle h) {
  return readCount(h, kBurstSegmentCount, kBurstSegmentCount.max);
}
extern "C" KORVEX_EXPORT uint64_t korvex_hw_generator_set_burst_segment_count(korvex_hw_handle h,
                                                                              uint64_t burst_segment_count) {
  return setCount(h, kBurstSegmentCount, burst_segment_count);
}

extern "C" KORVEX_EXPORT uint64_t korvex_hw_generator_verify_burst_segment_count(korvex_hw_handle h,
                                                                                 uint64_t burst_segment_count) {
  return withGenerator(h, uint64_t{0}, [&](Generator& g) {
    require(burst_segment_count != 0, KORVEX_HW_STATUS_INVALID_VALUE);
    require(burstSegmentPresent(g), KORVEX_HW_STATUS_NOT_SUPPORTED);
    const uint64_t result = g.verifyBurstSegmentCount(burst_segment_count);
    reportCountAdjustment(result, burst_segment_count, 1, g.getBurstSegmentCountMax());
    return result;
  });
}

extern "C" KORVEX_EXPORT uint64_t korvex_hw_generator_verify_burst_segment_count_ex(
    korvex_hw_handle h, uint64_t burst_segment_count, uint64_t generator_mode, uint32_t signal_type,
    uint32_t frequency_mode, double frequency, uint64_t data_length) {
  return withGenerator(h, uint64_t{0}, [&](Generator& g) {
    require(burst_segment_count != 0, KORVEX_HW_STATUS_INVALID_VALUE);
    const SegmentArguments a =
        requireSegmentArguments(g, generator_mode, signal_type, frequency_mode, frequency, data_length);
    const uint64_t result =
        g.verifyBurstSegmentCountEx(burst_segment_count, a.mode, a.type, a.frequencyMode, frequency, data_length);
    reportCountAdjustment(result, burst_segment_count, g.getBurstSegmentCountMinEx(a.mode),
                          g.getBurstSegmentCountMaxEx(a.mode, a.type, a.frequencyMode, frequency, data_length));
    return result;
  });
}

extern "C" KORVEX_EXPORT void korvex_hw_generator_get_burst_segment_count_min_max_ex(
    korvex_hw_handle h, uint64_t generator_mode, uint32_t signal_type, uint32_t frequency_mode, double frequency,
    uint64_t data_length, uint64_t* min, uint64_t* max) {
  withGenerator(h, 0, [&](Generator& g) {
    const SegmentArguments a =
        requireSegmentArguments(g, generator_mode, signal_type, frequency_mode, frequency, data_length);
    writeLimits(min, max, g.getBurstSegmentCountMinEx(a.mode),
                g.getBurstSegmentCountMaxEx(a.mode, a.type, a.frequencyMode, frequency, data_length));
    return 0;
  });
}
