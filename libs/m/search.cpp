// SPDX-License-Identifier: GPL-3.0-or-later
// Index searches: the first sample from a start position that meets a level
// condition, and the first position of a new extreme. The u8 and u16 level
// searches skip whole chunks with vector kernels first; every form ends with
// the same sample-by-sample scan, so all give the same index.
#include <limits>
#include <type_traits>

#include "frame.h"
#include "libkorvex-m.h"
#include "search_skip.h"

namespace korvex::m {
namespace {

// The position is both input and output: the search begins at *pos and leaves the index of the
// first match there, or count when nothing matches. With data {1, 5, 9} and the condition x >= 5,
// a start of 0 gives 1, a start of 2 gives 2, and a start of 7 is pulled back to 3. To find the
// next match, a caller has to move the position past the last one, since the start itself is
// tested.
template <class T, class Meets, class Skip>
int32_t find_first(const T* data, uint64_t count, uint64_t* pos, Meets meets, Skip skip) {
  return guarded([&] {
    require(pos != nullptr, kNullptr);
    uint64_t i = *pos;
    // Data is checked only when there is a sample to read, so an empty buffer or a start at or
    // past the end succeeds even with a null data pointer.
    if (i < count) {
      require(data != nullptr, kNullptr);
      // The skip may pass only samples that fail the condition. It need not stop exactly on a
      // match, because the scan below settles the index; returning i unchanged is correct and
      // merely slower.
      i = skip(i);
      while (i < count && !meets(data[i])) ++i;
    }
    *pos = i < count ? i : count;
  });
}

// Equal samples never replace an earlier one, so the first position of the
// extreme is reported.
template <class T, class Beats>
int32_t find_extreme(const T* data, uint64_t count, uint64_t* pos, T* value, Beats beats) {
  return guarded([&] {
    require(pos != nullptr, kNullptr);
    const uint64_t start = *pos;
    // With nothing to scan, neither data nor value is looked at, so both may be null here and
    // *value keeps its content.
    if (start >= count) {
      *pos = count;
      return;
    }
    require(data != nullptr && value != nullptr, kNullptr);
    // The caller's *value is the mark to beat, not just an output, so it must be set before the
    // call. Searching {3, 9, 9, 12, 4} for a maximum with 7 in *value moves to index 1, then to 3,
    // and ends with position 3 and value 12. With 12 in *value nothing beats it: the position
    // becomes 5, the count, and the value stays.
    T best = *value;
    // The loop index never reaches count, so count can stand for "no sample beat the mark".
    uint64_t found = count;
    for (uint64_t j = start; j < count; ++j) {
      // Comparisons with NaN are false, so a NaN sample is passed over, while a NaN mark is never
      // beaten and the search reports count.
      if (beats(data[j], best)) {
        best = data[j];
        found = j;
      }
    }
    *pos = found;
    if (found != count) *value = best;
  });
}

// Chunk skipping per sample type and condition; types without vector forms
// start the scan where they are. "x >= level" is "x > level - 1" and
// "x <= level" is "x < level + 1" unless every sample meets them.
template <class T>
uint64_t skip_gte(const T*, uint64_t i, uint64_t, T) {
  return i;
}
template <class T>
uint64_t skip_gt(const T*, uint64_t i, uint64_t, T) {
  return i;
}
template <class T>
uint64_t skip_lte(const T*, uint64_t i, uint64_t, T) {
  return i;
}
template <class T>
uint64_t skip_lt(const T*, uint64_t i, uint64_t, T) {
  return i;
}
template <class T>
uint64_t skip_in(const T*, uint64_t i, uint64_t, T, T) {
  return i;
}
template <class T>
uint64_t skip_out(const T*, uint64_t i, uint64_t, T, T) {
  return i;
}

// Being a plain function, this is preferred to the template of the same name when the argument
// types match exactly. Level 10 becomes "x > 9". Level 0 has to return early: level - 1 would be
// cut to 255, and "x > 255" would skip samples that all meet the condition.
uint64_t skip_gte(const uint8_t* data, uint64_t i, uint64_t count, uint8_t level) {
  if (level == 0 || !level_sse42()) return i;
  return skip_gt_sse42(data, i, count, static_cast<uint8_t>(level - 1));
}
uint64_t skip_gte(const uint16_t* data, uint64_t i, uint64_t count, uint16_t level) {
  if (level == 0) return i;
  const auto below = static_cast<uint16_t>(level - 1);
  // The wider kernel is tried first. Whichever branch runs affects only how far the skip gets, not
  // the index found.
  if (level_avx2()) return skip_gt_avx2(data, i, count, below);
  if (level_sse42()) return skip_gt_sse42(data, i, count, below);
  return i;
}

// The parameters equal those of the unconstrained template, so it is the requires clause that
// makes overload resolution pick this one for the two unsigned types.
template <class T>
requires std::is_same_v<T, uint8_t> || std::is_same_v<T, uint16_t> uint64_t skip_gt(const T* data, uint64_t i,
                                                                                    uint64_t count, T level) {
  return level_sse42() ? skip_gt_sse42(data, i, count, level) : i;
}
template <class T>
requires std::is_same_v<T, uint8_t> || std::is_same_v<T, uint16_t> uint64_t skip_lte(const T* data, uint64_t i,
                                                                                     uint64_t count, T level) {
  // At the top of the type level + 1 would wrap to 0 and "x < 0" would skip every sample, although
  // all of them match; the scan then stops at i at once. Otherwise a level of 20 becomes "x < 21".
  if (level == std::numeric_limits<T>::max() || !level_sse42()) return i;
  return skip_lt_sse42(data, i, count, static_cast<T>(level + 1));
}
template <class T>
requires std::is_same_v<T, uint8_t> || std::is_same_v<T, uint16_t> uint64_t skip_lt(const T* data, uint64_t i,
                                                                                    uint64_t count, T level) {
  return level_sse42() ? skip_lt_sse42(data, i, count, level) : i;
}
// The upper bound comes before the lower one, here and in the kernels. Both have the same type, so
// swapped arguments would compile unnoticed.
template <class T>
requires std::is_same_v<T, uint8_t> || std::is_same_v<T, uint16_t> uint64_t skip_in(const T* data, uint64_t i,
                                                                                    uint64_t count, T high, T low) {
  return level_sse42() ? skip_in_sse42(data, i, count, high, low) : i;
}
template <class T>
requires std::is_same_v<T, uint8_t> || std::is_same_v<T, uint16_t> uint64_t skip_out(const T* data, uint64_t i,
                                                                                     uint64_t count, T high, T low) {
  return level_sse42() ? skip_out_sse42(data, i, count, high, low) : i;
}

// The skip overloads must be declared above these functions. Their arguments are built-in types,
// for which argument-dependent lookup finds nothing at instantiation, so an overload added further
// down would be silently ignored in favour of the template that skips nothing.
template <class T>
int32_t index_gte(const T* data, uint64_t count, T level, uint64_t* pos) {
  return find_first(
      data, count, pos, [level](T x) { return x >= level; },
      [&](uint64_t i) { return skip_gte(data, i, count, level); });
}
template <class T>
int32_t index_gt(const T* data, uint64_t count, T level, uint64_t* pos) {
  return find_first(
      data, count, pos, [level](T x) { return x > level; }, [&](uint64_t i) { return skip_gt(data, i, count, level); });
}
template <class T>
int32_t index_lte(const T* data, uint64_t count, T level, uint64_t* pos) {
  return find_first(
      data, count, pos, [level](T x) { return x <= level; },
      [&](uint64_t i) { return skip_lte(data, i, count, level); });
}
template <class T>
int32_t index_lt(const T* data, uint64_t count, T level, uint64_t* pos) {
  return find_first(
      data, count, pos, [level](T x) { return x < level; }, [&](uint64_t i) { return skip_lt(data, i, count, level); });
}
// The bounds are taken as given: with low above high nothing is inside and
// everything is outside.
template <class T>
int32_t index_in(const T* data, uint64_t count, T high, T low, uint64_t* pos) {
  return find_first(
      data, count, pos, [high, low](T x) { return low <= x && x <= high; },
      [&](uint64_t i) { return skip_in(data, i, count, high, low); });
}
// For floating samples this is not the exact opposite of index_in: a NaN fails both comparisons in
// each, so it counts as neither inside nor outside.
template <class T>
int32_t index_out(const T* data, uint64_t count, T high, T low, uint64_t* pos) {
  return find_first(
      data, count, pos, [high, low](T x) { return x < low || x > high; },
      [&](uint64_t i) { return skip_out(data, i, count, high, low); });
}
// The strict comparison is what keeps the earliest of equal samples; >= would report the last one.
template <class T>
int32_t index_max(const T* data, uint64_t count, uint64_t* pos, T* value) {
  return find_extreme(data, count, pos, value, [](T x, T best) { return x > best; });
}
template <class T>
int32_t index_min(const T* data, uint64_t count, uint64_t* pos, T* value) {
  return find_extreme(data, count, pos, value, [](T x, T best) { return x < best; });
}

}  // namespace
}  // namespace korvex::m

// Levels arrive in a type at least as wide as the sample and are cut to the
// sample type first (the low 8 or 16 bits of the integer ones).
#define KORVEX_M_SEARCHES(t, T, A)                                                                         \
  extern "C" int32_t korvex_m_index_gte_##t(const T* data, uint64_t count, A level, uint64_t* pos) {       \
    return korvex::m::index_gte<T>(data, count, static_cast<T>(level), pos);                               \
  }                                                                                                        \
  extern "C" int32_t korvex_m_index_gt_##t(const T* data, uint64_t count, A level, uint64_t* pos) {        \
    return korvex::m::index_gt<T>(data, count, static_cast<T>(level), pos);                                \
  }                                                                                                        \
  extern "C" int32_t korvex_m_index_lte_##t(const T* data, uint64_t count, A level, uint64_t* pos) {       \
    return korvex::m::index_lte<T>(data, count, static_cast<T>(level), pos);                               \
  }                                                                                                        \
  extern "C" int32_t korvex_m_index_lt_##t(const T* data, uint64_t count, A level, uint64_t* pos) {        \
    return korvex::m::index_lt<T>(data, count, static_cast<T>(level), pos);                                \
  }                                                                                                        \
  extern "C" int32_t korvex_m_index_in_##t(const T* data, uint64_t count, A high, A low, uint64_t* pos) {  \
    return korvex::m::index_in<T>(data, count, static_cast<T>(high), static_cast<T>(low), pos);            \
  }                                                                                                        \
  extern "C" int32_t korvex_m_index_out_##t(const T* data, uint64_t count, A high, A low, uint64_t* pos) { \
    return korvex::m::index_out<T>(data, count, static_cast<T>(high), static_cast<T>(low), pos);           \
  }                                                                                                        \
  extern "C" int32_t korvex_m_index_max_##t(const T* data, uint64_t count, uint64_t* pos, T* value) {      \
    return korvex::m::index_max<T>(data, count, pos, value);                                               \
  }                                                                                                        \
  extern "C" int32_t korvex_m_index_min_##t(const T* data, uint64_t count, uint64_t* pos, T* value) {      \
    return korvex::m::index_min<T>(data, count, pos, value);                                               \
  }

// The cut can change a level's meaning: 40000 becomes -25536 for i16, and 256 becomes 0 for u8, so
// that every sample is "at least" it. The extreme searches take *value in the sample type itself,
// so no cut happens there.
KORVEX_M_SEARCHES(i16, int16_t, int32_t)
KORVEX_M_SEARCHES(u8, uint8_t, uint32_t)
KORVEX_M_SEARCHES(u16, uint16_t, uint32_t)
KORVEX_M_SEARCHES(f32, float, float)
KORVEX_M_SEARCHES(f64, double, double)
