#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The checks a valid instrument makes of written values against its capability limits. Each
// moves the value onto a valid one and answers 0 (unchanged), 1 (moved) or S_LIMITED (limited
// to a bound). Frequencies Hz x 2^24, times s x 2^40, thresholds A x 2^52.

#include "core/objects/interfaced_object.h"
#include "instruments/capability_limits.h"
#include "signals/settings/scope_enums.h"

// 1 .. the mode's record-length maximum at the resolution (its position in the list).
HRESULT VerifyRecordLengthEx(const TScopeLimits& limits, int64_t& value, TMeasuringMode mode, int32_t resolutionIndex);
// Streams do not wait for a trigger: any time-out becomes 0.
HRESULT VerifyTriggerTimeoutEx(int64_t& value, TMeasuringMode mode);
// Negative counts mean "until the pre-samples are valid" (-1); at most the mode's maximum.
HRESULT VerifyTriggerHoldOffEx(const TScopeLimits& limits, int64_t& value, TMeasuringMode mode);
// 0 .. the mode's delay sample count at the sample frequency.
HRESULT VerifyTriggerDelayEx(const TScopeLimits& limits, int64_t& value, TMeasuringMode mode, int64_t sampleFrequency);
HRESULT VerifyEarthlockThreshold(const TChannelLimits& channel, int64_t& value);

// How long samples last at the sample frequency; the largest time when it does not fit (also at
// a frequency of 0).
int64_t SamplesToTime(int64_t samples, int64_t sampleFrequency);
