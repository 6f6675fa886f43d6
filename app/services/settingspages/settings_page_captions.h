#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Captions of the settings pages' controls, built from text IDs.

#include "core/resources/kx_strings.h"

// "Label:" from a text ID.
inline QString CaptionWithColon(uint32_t id) { return UIString(id) + QLatin1Char(':'); }
