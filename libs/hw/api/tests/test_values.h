// SPDX-License-Identifier: GPL-3.0-or-later
// Values that the tests of the exports pass in or expect back.
#pragma once

#include <cstdint>
#include <limits>

#include "libkorvex-hw.h"

namespace korvex::hw::testing {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInf = std::numeric_limits<double>::infinity();

// The length that marks a text as ending at its NUL.
inline constexpr uint32_t kTerminated = 0xFFFFFFFFu;

inline constexpr int32_t kOk = KORVEX_HW_STATUS_SUCCESS;
inline constexpr int32_t kClipped = KORVEX_HW_STATUS_VALUE_CLIPPED;
inline constexpr int32_t kModified = KORVEX_HW_STATUS_VALUE_MODIFIED;
inline constexpr int32_t kInvalid = KORVEX_HW_STATUS_INVALID_VALUE;
inline constexpr int32_t kNotSupported = KORVEX_HW_STATUS_NOT_SUPPORTED;

}  // namespace korvex::hw::testing
