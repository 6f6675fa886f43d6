#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Rules of single instrument and channel settings that a valid instrument applies on writes:
// the value checks before any capability, moving onto a list, the record length of streams and
// the trigger sources that channels join and leave. Frequencies Hz x 2^24.

#include "core/objects/interfaced_object.h"
#include "signals/settings/settings_objects.h"

#include <QList>

#include <optional>

// Checks a written instrument or channel setting before the capabilities: E_INVALIDARG for
// values no instrument takes; replaces the values that stand for a default (block mode, DC
// volts, internal clock, the default resolution) and keeps the two bits of FixedBaseSettings.
HRESULT CheckHWValue(TSettingIndex setting, int64_t& value, int64_t defaultResolution);

// Moves up to the next listed value (1), stays on an entry (0), becomes the largest above all
// (S_LIMITED); E_NOTIMPL for an empty list.
HRESULT MoveUpToList(int64_t& value, const QList<int64_t>& ascending);

// The stream record length after a write: scaled with the sample frequency when the previous
// one is known (half a second when the record was one sample at 0.5 Hz or less), then at least
// 1/40 s, always 1 .. max.
int64_t StreamDataSize(int64_t dataSize, int64_t frequency, std::optional<int64_t> previousFrequency, int64_t max);

// A channel or input that is set to be used joins the OR sources; one that is not leaves both.
void ApplyUsed(int64_t& sourceOR, int64_t& sourceAND, int32_t sourceBit, bool used);
