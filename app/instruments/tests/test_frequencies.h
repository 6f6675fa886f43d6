#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Sample frequencies as the settings hold them: hertz x 2^24.

#include <cstdint>

inline constexpr int64_t kHz = int64_t(1) << 24;
