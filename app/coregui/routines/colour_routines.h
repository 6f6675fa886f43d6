#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Colours as the application stores them: 24-bit RGB in the low three bytes, red lowest; a
// negative value (high byte $FF) names a system colour by its index in the low byte.

#include <QColor>
#include <cstdint>

using TColor = int32_t;

constexpr TColor RGBColor(int r, int g, int b) { return r | g << 8 | b << 16; }
// System colours become the palette's current colours.
TColor ColorToRGB(TColor Color);
QColor ToQColor(TColor Color);
TColor FromQColor(const QColor& Color);

// Each component times Factor, rounded half to even; raises ERangeError outside 0 to 255.
TColor ScaleColor(TColor Color, double Factor);
// The same, each component at least the matching component of Minimum.
TColor ScaleColorMin(TColor Color, double Factor, TColor Minimum);

double ContrastRatio(double L1, double L2);
double DarkerLuminanceFor(double L, double Ratio);
double LighterLuminanceFor(double L, double Ratio);
// Foreground, or a lighter or darker form of it when it would be hard to read on Background.
TColor EnsureContrastColor(TColor Background, TColor Foreground);

// Hue, lightness and saturation on the 0 to 240 scale of the system's colour dialogs.
void ColorRGBToHLS(TColor Color, int& Hue, int& Luminance, int& Saturation);
TColor ColorHLSToRGB(int Hue, int Luminance, int Saturation);
