#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The bit of a standard measurement in the sets and masks of the measurements.

#include "core/objects/shared_records.h"

#include <cstdint>

inline constexpr uint64_t Bit(TStdMeasurement m) { return SetOf(m); }
