#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The user-interface texts of the decibel presets, as the converter's own property shows them.

#include "signals/signal_enums.h"

#include <QString>

// Empty for a value outside the presets.
QString LogPresetUIText(TIOLogPreset APreset);
