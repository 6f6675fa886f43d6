#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The data types that the sinks writing or playing raw samples accept: every sample type.

#include <cstdint>

inline constexpr uint32_t kAllSampleTypes = 0x801FFFFF;
