#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Finds the clock tick of a SENT line from its pulse lengths: the calibration pulse is 56 ticks,
// so every pulse length in the window a calibration pulse may take is tried as one, and the tick
// that puts all pulses nearest to whole tick counts wins.

#include "data/kx_data.h"

#include <cstdint>
#include <optional>

// The tick in samples for pulse lengths in samples; none for fewer than 3 pulses or when no length
// can be a calibration pulse. AMinCalibrationSamples: the shortest calibration pulse the line's
// sample interval allows.
std::optional<double> SENTTickInSamples(const uint64_t* ALengths, int64_t ACount, double AMinCalibrationSamples);
// The tick in seconds of pulse-length data (UInt64 over positions on a linear time base).
std::optional<double> SearchSENTClockTick(const TKXDataPtr& APulseLengths);
