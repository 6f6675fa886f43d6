// SPDX-License-Identifier: GPL-3.0-or-later
// After each fetched block measurement, channels that range themselves move
// one range up when the signal nears the edge of the range, or one down when
// it would fit well into the next smaller one.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>

#include "devicemodel/hw_routines.h"
#include "devicemodel/oscilloscope.h"
#include "devicemodel/oscilloscope_channel.h"
#include "libkorvex-m.h"

namespace korvex::hw {
namespace {

// Share of the span at which a channel moves up. On a bipolar channel this is 90 % of the range
// value (-R + 0.95 * 2R = 0.9R), on a unipolar one 95 %.
constexpr double kUp = 0.95;
// Serves as zero in two places: fractions below it count as switched off, and a channel whose
// minimum lies this close to 0 counts as unipolar.
constexpr double kTiny = 1e-12;

// Shares of the span from range minimum to range maximum: up at the top (R)
// and bottom (P), down at the top (Q) and bottom (O); 0 switches one off.
struct Fractions {
  double up = 0;
  double upLow = 0;
  double down = 0;
  double downLow = 0;
};

// The four fractions converted to the unit of the samples, so that the comparisons need no scaling
// per sample.
template <typename T>
struct Thresholds {
  T upHi;
  T upLo;
  T downHi;
  T downLo;
};

// A raw threshold in the sample type; doubles past the type's ends saturate.
template <typename T>
T rawThreshold(double low, double span, double fraction) {
  // With low -32768 and span 65535, the fraction 0.95 gives 62258 after rounding and a threshold
  // of 29490.
  const double value = low + std::round(fraction * span);
  // Converting a double outside the range of T is undefined, so both ends are caught before the
  // cast. The 64-bit maximum rounds up as a double, which is why the comparison includes equality.
  if (value <= static_cast<double>(std::numeric_limits<T>::lowest())) return std::numeric_limits<T>::lowest();
  if (value >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  return static_cast<T>(value);
}

template <typename T>
Thresholds<T> thresholdsOf(const Fractions& f, double low, double span) {
  if constexpr (std::is_floating_point_v<T>) {
    // Computed in T, so a float threshold has the same precision as the samples it is compared
    // with; nothing is rounded to whole steps.
    const auto at = [&](double fraction) {
      return static_cast<T>(static_cast<T>(low) + static_cast<T>(fraction * span));
    };
    return {at(f.up), at(f.upLow), at(f.down), at(f.downLow)};
  } else {
    return {rawThreshold<T>(low, span, f.up), rawThreshold<T>(low, span, f.upLow), rawThreshold<T>(low, span, f.down),
            rawThreshold<T>(low, span, f.downLow)};
  }
}

// The questions the decision asks of a block, answered sample by sample: float
// samples may hold NaNs, which fail every comparison.
template <typename T>
struct EachSample {
  const T* samples;
  uint64_t count;

  // Stops at the first hit. The all... questions below are built as "no sample fails", with the
  // comparison negated inside, so a NaN counts as a failure: it can stop a move down but never
  // cause a move up.
  template <typename Test>
  bool any(Test test) const {
    for (uint64_t i = 0; i < count; ++i) {
      if (test(samples[i])) return true;
    }
    return false;
  }
  bool anyAtLeast(T high) const {
    return any([&](T x) { return x >= high; });
  }
  bool anyAtOrOutside(T low, T high) const {
    return any([&](T x) { return x <= low || x >= high; });
  }
  bool allAtMost(T high) const {
    return !any([&](T x) { return !(x <= high); });
  }
  bool allBelow(T high) const {
    return !any([&](T x) { return !(x < high); });
  }
  bool allWithin(T low, T high) const {
    return !any([&](T x) { return !(x >= low && x <= high); });
  }
  bool allStrictlyWithin(T low, T high) const {
    return !any([&](T x) { return !(x > low && x < high); });
  }
};

// The same questions answered from the block's smallest and largest sample,
// which the math library finds with vector instructions.
template <typename T>
struct Extremes {
  // Valid for integer samples only, where an ordering of all samples exists and both structs give
  // the same answers.
  T lowest;
  T highest;

  bool anyAtLeast(T high) const { return highest >= high; }
  bool anyAtOrOutside(T low, T high) const { return lowest <= low || highest >= high; }
  bool allAtMost(T high) const { return highest <= high; }
  bool allBelow(T high) const { return highest < high; }
  bool allWithin(T low, T high) const { return lowest >= low && highest <= high; }
  bool allStrictlyWithin(T low, T high) const { return lowest > low && highest < high; }
};

// +1 up, -1 down, 0 stay.
template <typename T, typename Block>
int decide(const Block& block, const Fractions& f, const Thresholds<T>& t) {
  // A fraction of 0 means the move does not apply at this range, so these flags tell where the
  // channel stands: r is off at the top range, q at the lowest permitted one.
  const bool r = f.up >= kTiny;
  const bool p = f.upLow >= kTiny;
  const bool q = f.down >= kTiny;
  const bool o = f.downLow >= kTiny;
  // Unipolar channels, which have thresholds at the top only. Up is asked first and wins.
  if (!p && !o) {
    if (r) {
      if (block.anyAtLeast(t.upHi)) return 1;
      return q && block.allAtMost(t.downHi) ? -1 : 0;
    }
    // Here q is not asked. When it is off, downHi equals low, and autoRange drops any step below
    // the lowest permitted range.
    return block.allBelow(t.downHi) ? -1 : 0;
  }
  // Bipolar at the top range: only down is possible.
  if (!p && o && !r && q) return block.allStrictlyWithin(t.downLo, t.downHi) ? -1 : 0;
  // Bipolar at the lowest permitted range: only up is possible.
  if (p && !q && !o) return block.anyAtOrOutside(t.upLo, t.upHi) ? 1 : 0;
  // Bipolar in between: up at either edge, otherwise down if the whole block lies inside the inner
  // band.
  if (p && q && o) {
    if (block.anyAtOrOutside(t.upLo, t.upHi)) return 1;
    return block.allWithin(t.downLo, t.downHi) ? -1 : 0;
  }
  return 0;
}

// One overload per integer type lets scan call the matching library routine by the type of its
// samples.
void findExtremes(const int8_t* s, uint64_t n, int8_t& lo, int8_t& hi) { korvex_m_minmax_i8(s, n, &lo, &hi); }
void findExtremes(const int16_t* s, uint64_t n, int16_t& lo, int16_t& hi) { korvex_m_minmax_i16(s, n, &lo, &hi); }
void findExtremes(const int32_t* s, uint64_t n, int32_t& lo, int32_t& hi) { korvex_m_minmax_i32(s, n, &lo, &hi); }
void findExtremes(const int64_t* s, uint64_t n, int64_t& lo, int64_t& hi) { korvex_m_minmax_i64(s, n, &lo, &hi); }
void findExtremes(const uint8_t* s, uint64_t n, uint8_t& lo, uint8_t& hi) { korvex_m_minmax_u8(s, n, &lo, &hi); }
void findExtremes(const uint16_t* s, uint64_t n, uint16_t& lo, uint16_t& hi) { korvex_m_minmax_u16(s, n, &lo, &hi); }
void findExtremes(const uint32_t* s, uint64_t n, uint32_t& lo, uint32_t& hi) { korvex_m_minmax_u32(s, n, &lo, &hi); }
void findExtremes(const uint64_t* s, uint64_t n, uint64_t& lo, uint64_t& hi) { korvex_m_minmax_u64(s, n, &lo, &hi); }

template <typename T>
int scan(const T* samples, uint64_t count, const Fractions& f, const Thresholds<T>& t) {
  // Floating-point blocks go sample by sample because one NaN would make a smallest and largest
  // value meaningless.
  if constexpr (std::is_floating_point_v<T>) {
    return decide(EachSample<T>{samples, count}, f, t);
  } else {
    Extremes<T> extremes{};
    findExtremes(samples, count, extremes.lowest, extremes.highest);
    return decide(extremes, f, t);
  }
}

template <typename T>
int scanAs(const void* samples, uint64_t count, const Fractions& f, double low, double span) {
  // The buffer must really hold samples of type T; the raw type reported by the hardware is the
  // only evidence for it.
  return scan(static_cast<const T*>(samples), count, f, thresholdsOf<T>(f, low, span));
}

int scanRaw(DataRawType type, const void* samples, uint64_t count, const Fractions& f, double low, double span) {
  switch (type) {
    case DataRawType::Int8: return scanAs<int8_t>(samples, count, f, low, span);
    case DataRawType::Int16: return scanAs<int16_t>(samples, count, f, low, span);
    case DataRawType::Int32: return scanAs<int32_t>(samples, count, f, low, span);
    case DataRawType::Int64: return scanAs<int64_t>(samples, count, f, low, span);
    case DataRawType::UInt8: return scanAs<uint8_t>(samples, count, f, low, span);
    case DataRawType::UInt16: return scanAs<uint16_t>(samples, count, f, low, span);
    case DataRawType::UInt32: return scanAs<uint32_t>(samples, count, f, low, span);
    case DataRawType::UInt64: return scanAs<uint64_t>(samples, count, f, low, span);
    case DataRawType::Float32: return scanAs<float>(samples, count, f, low, span);
    case DataRawType::Float64: return scanAs<double>(samples, count, f, low, span);
    // An unknown raw type never changes the range.
    default: return 0;
  }
}

// Needs a non-empty list and an index inside it, which autoRange checks beforehand: size() - 1
// would wrap on an empty list.
Fractions fractionsOf(const std::vector<double>& ranges, uint64_t index, uint64_t lowest, bool bipolar) {
  Fractions f;
  const uint64_t last = ranges.size() - 1;
  if (index < last) {
    f.up = kUp;
    if (bipolar) f.upLow = 1 - kUp;
  }
  if (lowest < index) {
    const double ratio = ranges[index - 1] / ranges[index];
    // With ranges 0.2 and 0.4 the ratio is 0.5. Bipolar gives 0.7, so the signal must stay within
    // 80 % of the smaller range; unipolar gives 0.45, or 90 % of it. Both lie under the level for
    // moving up, so a steady signal does not swing between two ranges.
    f.down = bipolar ? 0.5 + 0.4 * ratio : 0.9 * ratio;
    if (bipolar) f.downLow = 1 - f.down;
  }
  return f;
}

}  // namespace

void Oscilloscope::autoRange(void* const* pointers, uint16_t channelCount, uint64_t sampleCount) {
  // An empty block has no smallest or largest sample and says nothing about the signal.
  if (sampleCount == 0) return;
  const auto hardware = hardware_;
  for (uint16_t i = 0; i < channelCount; ++i) {
    OscilloscopeChannel& channel = *channels_[i];
    // Auto ranging must be on now and also have been on at the start. A null pointer means this
    // channel's data was not fetched.
    if (!channel.isEnabled() || !channel.isAutoRangingOn() || !channel.getAutoRangingAtStart() ||
        pointers[i] == nullptr) {
      continue;
    }
    const auto& ranges = channel.getRanges();
    const uint64_t index = channel.settings().rangeIndex;
    if (ranges.empty() || index >= ranges.size()) continue;
    const uint64_t last = ranges.size() - 1;
    // Never below the range that keeps absolute trigger levels reachable.
    const double floor = channel.getTriggerRangeFloor();
    // Stays at the top range if none reaches the floor. With ranges 0.2, 0.4, 0.8 and a floor of
    // 0.3 the lowest permitted index is 1.
    uint64_t lowest = last;
    for (uint64_t k = 0; k < ranges.size(); ++k) {
      if (ranges[k] >= floor) {
        lowest = k;
        break;
      }
    }
    const bool bipolar = !(std::fabs(channel.getDataValueMin()) < kTiny);
    const Fractions fractions = fractionsOf(ranges, index, lowest, bipolar);
    const DataRawType type = hardware->getDataRawType(i);
    double low = 0;
    double span = 0;
    // Floating-point samples are compared in data values, integer ones in raw counts, so low and
    // span must come from the matching pair of limits.
    if (type == DataRawType::Float32 || type == DataRawType::Float64) {
      low = channel.getDataValueMin();
      span = channel.getDataValueMax() - low;
    } else {
      low = static_cast<double>(hardware->getDataRawValueMin(i));
      span = static_cast<double>(hardware->getDataRawValueMax(i)) - low;
    }
    // Extremes already noted for this very buffer and sample count spare a second pass over the
    // data; they exist for UInt16 only, and without them the block is scanned.
    const std::optional<ReadExtremes> noted =
        type == DataRawType::UInt16 ? hardware->readExtremes().take(i, pointers[i], sampleCount) : std::nullopt;
    const int step = noted ? decide(Extremes<uint16_t>{noted->lowest, noted->highest}, fractions,
                                    thresholdsOf<uint16_t>(fractions, low, span))
                           : scanRaw(type, pointers[i], sampleCount, fractions, low, span);
    // The check for index 0 comes before the subtraction, which would wrap in an unsigned index.
    if (step == 0 || (step < 0 && index == 0)) continue;
    const uint64_t target = step > 0 ? index + 1 : index - 1;
    // The range moves by one step per block at most, and only to an index between lowest and last.
    if (target >= lowest && target <= last) channel.setRangeIndex(target);
  }
}

}  // namespace korvex::hw
