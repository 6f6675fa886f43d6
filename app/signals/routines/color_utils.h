#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Colour arithmetic for traces and outputs. A colour holds red in bits 0-7, green in 8-15 and
// blue in 16-23; HSL values are hue, saturation and lightness, each 0..1.

#include "coregui/routines/colour_routines.h"

#include <cstdint>

struct THSL {
  float H = 0;
  float S = 0;
  float L = 0;
};

// Each component round(clamp(v, 0, 1) * 255), halves to even.
TColor RGBFromFloats(float r, float g, float b);
THSL ColorToHSL(TColor color);
TColor HSLToColor(THSL hsl);
// Moves the lightness by x towards black; a negative x moves it towards white.
TColor DarkenColor(TColor color, float x);
inline TColor LightenColor(TColor color, float x) { return DarkenColor(color, -x); }
// Perceived brightness above half.
bool IsLightColor(TColor color);
// Darker for a light colour, lighter for a dark one: a variant that stays distinguishable.
TColor ContrastShiftColor(TColor color, float x);
// (1 - x) * colour1 + x * colour2 per component, system colours taken at their current values.
// Interface of this area; no caller in the program yet.
TColor BlendColors(TColor color1, TColor color2, float x);
