#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The limits a frequency sweep's data keeps to: samples per period and the largest data length.

#include <cstdint>

extern int32_t SweepSamplesPerPeriodMin;
extern int32_t SweepSamplesPerPeriodMax;
// INT32_MAX while the data length is not limited.
extern int32_t SweepDataLengthLimit;
