#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Recolouring of vector icons: the recolourable parts are drawn in a placeholder colour given
// as a triplet of bytes (red, green, blue, as a colour reference lies in memory), which SVG text
// names as "#RRGGBB".

#include <QByteArray>
#include <array>
#include <cstdint>

using TColorTriplet = std::array<uint8_t, 3>;

// The placeholder colour of the recolourable icon resources.
inline constexpr TColorTriplet PlaceholderTriplet{0x4B, 0x6F, 0x72};

// Every "#RRGGBB" text of the triplet (any case) becomes the colour's text; whether any was found.
bool ReplaceSvgColor(QByteArray& SvgText, const TColorTriplet& Triplet, uint32_t Colour);
