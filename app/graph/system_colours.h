#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// System colours of raised controls, which ToQColor takes from the palette.

#include "coregui/routines/colour_routines.h"

inline constexpr TColor clBtnFace = TColor(0xFF00000F);
inline constexpr TColor clBtnShadow = TColor(0xFF000010);
inline constexpr TColor clBtnHighlight = TColor(0xFF000014);
