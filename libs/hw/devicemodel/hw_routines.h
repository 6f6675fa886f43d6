// SPDX-License-Identifier: GPL-3.0-or-later
// Small routines that the device model, the verifiers and the drivers share.
#pragma once

#include <cstdint>
#include <vector>

#include "api/data_raw_type.h"
#include "api/version.h"
#include "hardware/verifiers/capabilities.h"

namespace korvex::hw {

// Whether data stored by firmware `other` can be read by firmware `self`:
// same major and minor, patch not below self's.
inline bool isCompatibleWith(const Version& self, const Version& other) { return self.accepts(other); }

uint64_t countEnabledChannels(const ChannelEnables& enables);

// Shift every sample in place as an unsigned value of the type's width.
// False for the float types and unknown types; the buffer is then untouched.
bool shiftLeftRaw(void* buffer, DataRawType type, uint64_t count, uint8_t bits);
bool shiftRightRaw(void* buffer, DataRawType type, uint64_t count, uint8_t bits);

// The index of the entry of a non-empty ascending list nearest to value; a
// value exactly halfway between two entries takes the upper one.
uint64_t nearestEntryIndex(const std::vector<double>& list, double value);

// The first index whose entry is at least value, else the last index; the
// list must not be empty.
uint64_t firstIndexAtLeast(const std::vector<double>& list, double value);

// 1 for n <= 1, else the smallest power of two not below n (n up to 2^31).
uint32_t nextPowerOfTwo(uint32_t n);

}  // namespace korvex::hw
