#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Which settings a valid instrument lets read and write: the masks of each index kind, narrowed
// by what the capability limits offer, and the trigger settings that matter for a trigger kind.

#include "core/objects/shared_records.h"
#include "instruments/capability_limits.h"
#include "instruments/setting_mask_bits.h"
#include "instruments/trigger_settings.h"

struct TSettingsMasks {
  TSettingMask read = 0, write = 0;
  friend bool operator==(const TSettingsMasks&, const TSettingsMasks&) = default;
};

// The levels, second and first hysteresis, and symmetry: what a trigger kind can make use of.
constexpr TSettingMask kKindDependentSettings =
    SettingBits({trigger_setting::Level, trigger_setting::Hysteresis, trigger_setting::Level2,
                 trigger_setting::Hysteresis2, trigger_setting::HysteresesSymmetrical});
// Of kKindDependentSettings, what the kind with that bit number uses; 0 outside the kinds.
TSettingMask KindSettings(int32_t kindBit);

TSettingsMasks InstrumentMasks(const TScopeLimits& limits, TSettingsGroup level);
TSettingsMasks InstrumentTriggerMasks(const TScopeLimits& limits, const QList<TTriggerInputLimits>& inputs,
                                      TSettingsGroup level);
TSettingsMasks ChannelMasks(const TScopeLimits& limits, const TChannelLimits& channel, TSettingsGroup level);
TSettingsMasks ChannelTriggerMasks(const TScopeLimits& limits, const TChannelLimits& channel, TSettingsGroup level);
TSettingsMasks TriggerInputTriggerMasks(const TTriggerInputLimits& input, TSettingsGroup level);

// The trigger masks for the chosen kind and condition: Kind only writable with two kinds to
// choose from, the kind-dependent settings of the chosen kind, Condition only with two
// conditions and the condition times only for the conditions that have them.
TSettingsMasks ForChosenKind(TSettingsMasks masks, int64_t kinds, int64_t kind, int64_t conditions, int64_t condition);
