// SPDX-License-Identifier: GPL-3.0-or-later
// The "wait for the first sample that ..." steps of the trigger machines. The
// u8 and u16 forms skip 64-sample chunks that cannot hold the awaited sample
// with the index-search kernels of the processor level chosen at the start of
// the call; every form then finds the sample one by one, so all levels agree.
#pragma once

#include <cstdint>
#include <limits>
#include <type_traits>

#include "frame.h"
#include "search_skip.h"

namespace korvex::m {

template <class T>
class TriggerScan {
 public:
  TriggerScan(const T* data, uint64_t count) : data_(data), count_(count) {
    if constexpr (kHasVectorForms) {
      sse42_ = level_sse42();
      avx2_ = level_avx2();
    }
  }

  uint64_t count() const { return count_; }
  T at(uint64_t i) const { return data_[i]; }

  // Each returns the index of the first sample from i on that meets the
  // comparison, or count.
  uint64_t first_gte(uint64_t i, T level) const {
    if constexpr (kHasVectorForms) {
      // x >= level is x > level - 1, unless every sample meets it.
      if (level != 0) {
        const auto below = static_cast<T>(level - 1);
        if constexpr (std::is_same_v<T, uint16_t>) {
          if (avx2_)
            i = skip_gt_avx2(data_, i, count_, below);
          else if (sse42_)
            i = skip_gt_sse42(data_, i, count_, below);
        } else if (sse42_) {
          i = skip_gt_sse42(data_, i, count_, below);
        }
      }
    }
    return scan(i, [level](T x) { return x >= level; });
  }

  uint64_t first_gt(uint64_t i, T level) const {
    if constexpr (kHasVectorForms) {
      if (sse42_) i = skip_gt_sse42(data_, i, count_, level);
    }
    return scan(i, [level](T x) { return x > level; });
  }

  uint64_t first_lte(uint64_t i, T level) const {
    if constexpr (kHasVectorForms) {
      // x <= level is x < level + 1, unless every sample meets it.
      if (sse42_ && level != std::numeric_limits<T>::max())
        i = skip_lt_sse42(data_, i, count_, static_cast<T>(level + 1));
    }
    return scan(i, [level](T x) { return x <= level; });
  }

  uint64_t first_lt(uint64_t i, T level) const {
    if constexpr (kHasVectorForms) {
      if (sse42_) i = skip_lt_sse42(data_, i, count_, level);
    }
    return scan(i, [level](T x) { return x < level; });
  }

  // x < low or x > high; NaN samples meet neither.
  uint64_t first_out(uint64_t i, T high, T low) const {
    if constexpr (kHasVectorForms) {
      if (sse42_) i = skip_out_sse42(data_, i, count_, high, low);
    }
    return scan(i, [high, low](T x) { return x < low || x > high; });
  }

 private:
  static constexpr bool kHasVectorForms = std::is_same_v<T, uint8_t> || std::is_same_v<T, uint16_t>;

  template <class Meets>
  uint64_t scan(uint64_t i, Meets meets) const {
    while (i < count_ && !meets(data_[i])) ++i;
    return i < count_ ? i : count_;
  }

  const T* data_;
  uint64_t count_;
  bool sse42_ = false;
  bool avx2_ = false;
};

}  // namespace korvex::m
