/*
 * Limits raw samples to a minimum and maximum in place, and stretches or shrinks a record by
 * linear interpolation. Clamping first brings the limits into the sample type's own range, then
 * runs one typed loop, so comparisons never mix types. Resampling maps each destination index to a
 * fractional source position and blends the two neighbours. Samples are read and written through
 * load and store.
 */
#include "devicemodel/raw_samples.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

namespace korvex::hw {
namespace {

// Raw buffers need not be aligned to their element size.
template <typename T>
T load(const void* base, uint64_t index) {
  T value;
  std::memcpy(&value, static_cast<const uint8_t*>(base) + index * sizeof(T), sizeof(T));
  return value;
}

template <typename T>
void store(void* base, uint64_t index, T value) {
  std::memcpy(static_cast<uint8_t*>(base) + index * sizeof(T), &value, sizeof(T));
}

template <typename T>
void clampTyped(void* samples, uint64_t count, T min, T max) {
  for (uint64_t i = 0; i < count; ++i) {
    const T v = load<T>(samples, i);
    // A NaN sample fails both comparisons and stays as it is.
    if (v > max) {
      store(samples, i, max);
    } else if (v < min) {
      store(samples, i, min);
    }
  }
}

// Narrows a limit to what T can hold, since a plain cast would wrap: 300 for int8_t becomes 127,
// not 44.
template <typename T>
T saturate(int64_t limit) {
  using Limits = std::numeric_limits<T>;
  if constexpr (std::is_signed_v<T>) {
    if (limit < static_cast<int64_t>(Limits::lowest())) return Limits::lowest();
    if (limit > static_cast<int64_t>(Limits::max())) return Limits::max();
  } else {
    // Negative limits are settled first, which makes the unsigned comparison below valid even for
    // uint64_t, whose maximum does not fit into int64_t.
    if (limit < 0) return 0;
    if (static_cast<uint64_t>(limit) > static_cast<uint64_t>(Limits::max())) return Limits::max();
  }
  return static_cast<T>(limit);
}

// limit is a whole number or infinite; the 64-bit maxima are not exact as
// doubles, so anything at or above their rounded value saturates.
template <typename T>
T saturate(double limit) {
  using Limits = std::numeric_limits<T>;
  if (limit <= static_cast<double>(Limits::lowest())) return Limits::lowest();
  if (limit >= static_cast<double>(Limits::max())) return Limits::max();
  return static_cast<T>(limit);
}

// A limit beyond the float range becomes infinity and so cuts off no finite sample: a maximum of
// 1e300 lets every finite float pass.
float toFloatLimit(double limit) {
  constexpr double kMax = std::numeric_limits<float>::max();
  if (limit > kMax) return std::numeric_limits<float>::infinity();
  if (limit < -kMax) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(limit);
}

template <typename T>
void clampByIntegerLimits(void* samples, uint64_t count, int64_t min, int64_t max) {
  clampTyped<T>(samples, count, saturate<T>(min), saturate<T>(max));
}

template <typename T>
void clampByFloatLimits(void* samples, uint64_t count, double min, double max) {
  // NaN means no limit on that side. It has to be caught before saturate, whose comparisons it
  // would pass on the way to an undefined cast. Other limits are rounded to the nearest whole
  // number, halves away from zero, so 2.5 becomes 3.
  const T lo = std::isnan(min) ? std::numeric_limits<T>::lowest() : saturate<T>(std::round(min));
  const T hi = std::isnan(max) ? std::numeric_limits<T>::max() : saturate<T>(std::round(max));
  clampTyped<T>(samples, count, lo, hi);
}

// Calls body with a value of the element type of an integer raw type; false
// for the other types.
template <typename Body>
bool withIntegerType(DataRawType type, Body&& body) {
  // The value passed is only a carrier for its type; the callers' generic lambdas read it back
  // with decltype.
  switch (type) {
    case DataRawType::Int8: body(int8_t{}); return true;
    case DataRawType::Int16: body(int16_t{}); return true;
    case DataRawType::Int32: body(int32_t{}); return true;
    case DataRawType::Int64: body(int64_t{}); return true;
    case DataRawType::UInt8: body(uint8_t{}); return true;
    case DataRawType::UInt16: body(uint16_t{}); return true;
    case DataRawType::UInt32: body(uint32_t{}); return true;
    case DataRawType::UInt64: body(uint64_t{}); return true;
    default: return false;
  }
}

bool isKnown(DataRawType type) { return dataRawTypeSize(type) != 0; }

}  // namespace

bool clampRawSamples(void* samples, DataRawType type, uint64_t count, int64_t min, int64_t max) {
  if (type == DataRawType::Float32 || type == DataRawType::Float64) {
    // The casts to double select the overload below.
    return clampRawSamples(samples, type, count, static_cast<double>(min), static_cast<double>(max));
  }
  if (!isKnown(type) || (samples == nullptr && count > 0)) return false;
  return withIntegerType(type,
                         [&](auto element) { clampByIntegerLimits<decltype(element)>(samples, count, min, max); });
}

bool clampRawSamples(void* samples, DataRawType type, uint64_t count, double min, double max) {
  // A null buffer is accepted when there is nothing to clamp.
  if (!isKnown(type) || (samples == nullptr && count > 0)) return false;
  switch (type) {
    case DataRawType::Float32: clampTyped<float>(samples, count, toFloatLimit(min), toFloatLimit(max)); return true;
    case DataRawType::Float64: clampTyped<double>(samples, count, min, max); return true;
    default:
      return withIntegerType(type,
                             [&](auto element) { clampByFloatLimits<decltype(element)>(samples, count, min, max); });
  }
}

namespace {

// Position of destination sample i in the source, with its two neighbours;
// hi never passes the last source sample.
struct Position {
  double x;
  uint64_t lo;
  uint64_t hi;
};

Position positionOf(uint64_t i, double step, uint64_t sourceCount) {
  const double x = static_cast<double>(i) * step;
  const auto lo = static_cast<uint64_t>(std::floor(x));
  // Going from 4 samples to 8 the step is 0.5. Sample 3 sits at 1.5, between 1 and 2; sample 7
  // sits at 3.5, where rounding up would give 4, one past the end, so both neighbours are 3 and
  // the last value repeats.
  const uint64_t hi = std::min<uint64_t>(static_cast<uint64_t>(std::ceil(x)), sourceCount - 1);
  return {x, lo, hi};
}

void resampleUInt16(const void* source, uint64_t sourceCount, void* destination, uint64_t destinationCount,
                    double step) {
  for (uint64_t i = 0; i < destinationCount; ++i) {
    const Position p = positionOf(i, step, sourceCount);
    const auto lo = load<uint16_t>(source, p.lo);
    uint16_t value = lo;
    if (p.lo != p.hi) {
      // Widened to a signed type because the signal may fall: from 100 to 50 the difference is
      // -50, and halfway the result is 100 - 25 = 75.
      const int32_t difference = static_cast<int32_t>(load<uint16_t>(source, p.hi)) - lo;
      value = static_cast<uint16_t>(lo + std::llround(difference * (p.x - static_cast<double>(p.lo))));
    }
    store(destination, i, value);
  }
}

void resampleFloat32(const void* source, uint64_t sourceCount, void* destination, uint64_t destinationCount,
                     double step) {
  for (uint64_t i = 0; i < destinationCount; ++i) {
    const Position p = positionOf(i, step, sourceCount);
    const float lo = load<float>(source, p.lo);
    float value = lo;
    // Equal neighbours mean an exact hit or the end of the source, and the sample is taken
    // unchanged.
    if (p.lo != p.hi) {
      const float difference = load<float>(source, p.hi) - lo;
      value = static_cast<float>((p.x - static_cast<double>(p.lo)) * difference + lo);
    }
    store(destination, i, value);
  }
}

}  // namespace

bool resampleLinear(DataRawType type, const void* source, uint64_t sourceCount, void* destination,
                    uint64_t destinationCount) {
  if (sourceCount == 0 || destinationCount == 0 || source == nullptr || destination == nullptr) return false;
  if (sourceCount == destinationCount) {
    // With equal counts the samples are copied whatever their integer or float type, and the
    // buffers may overlap. The interpolating path below writes while it still reads, so it needs
    // separate buffers.
    std::memmove(destination, source, sourceCount * dataRawTypeSize(type));
    return true;
  }
  // Shrinking picks positions and does not average: 8 samples to 4 gives step 2 and keeps samples
  // 0, 2, 4 and 6.
  const double step = static_cast<double>(sourceCount) / static_cast<double>(destinationCount);
  switch (type) {
    case DataRawType::UInt16: resampleUInt16(source, sourceCount, destination, destinationCount, step); return true;
    case DataRawType::Float32: resampleFloat32(source, sourceCount, destination, destinationCount, step); return true;
    default: return false;
  }
}

}  // namespace korvex::hw
