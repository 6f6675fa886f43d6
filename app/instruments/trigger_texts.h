#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Trigger kinds, conditions, sources and trigger input and output IDs as texts, and the source
// bit of a trigger input ID. An unrecognised value gives the text of "undefined" (and false
// where a flag is returned).

#include "core/objects/shared_records.h"

#include <QString>

#include <cstdint>

// A mask with one kind bit of kinds 0..8; 0 gives the text of "trigger".
bool TriggerKindToText(int32_t kindMask, QString& text);
bool TriggerConditionToText(int32_t conditionMask, QString& text);
// One bit of a trigger source mask.
bool TriggerSourceToText(int32_t bit, QString& text);
// "(a and b) or c or d": the sources that must trigger together, then those of which any may.
QString TriggerSourcesToText(int64_t sourceOR, int64_t sourceAND);
// The source mask bit of a generator or external input; 0 for any other ID.
int64_t TriggerInputIDToSource(uint32_t id);
// IDs of member devices are prefixed with the member's name (or "Device<n>.").
QString TriggerInputIDToText(uint32_t id, const TSubDeviceInfoDynArray& devices, bool secondTable);
QString TriggerOutputIDToText(uint32_t id, const TSubDeviceInfoDynArray& devices, bool secondTable);
