#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// How the trigger windows present the kinds: the order of the kind list with each kind's text and
// image, and the groups of kinds that decide which values a kind has.

#include "signals/settings/trigger_enums.h"

#include <array>
#include <cstdint>

struct TTriggerKindDisplay {
  TTriggerKind Kind;
  uint32_t TextID;
  // Into the tool dialogs' images; -1 for kinds without an image.
  int32_t ImageIndex;
};

inline constexpr int kTriggerKindCount = 15;

// In the order in which kind lists show them.
extern const std::array<TTriggerKindDisplay, kTriggerKindCount> kTriggerKindDisplayOrder;

// The first hysteresis lies below the level (else above it).
bool KindHasHysteresisBelowLevel(TTriggerKind AKind);
bool KindHasSecondLevel(TTriggerKind AKind);
bool KindHasFirstHysteresis(TTriggerKind AKind);
bool KindHasSecondHysteresis(TTriggerKind AKind);

constexpr bool KindInSet(TTriggerKinds AKinds, TTriggerKind AKind) { return (AKinds >> AKind) & 1u; }
