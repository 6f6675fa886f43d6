#pragma once
// Recolouring of vector icons: the recolourable parts are drawn in a placeholder colour given
// as a triplet of bytes (red, green, blue, as a colour reference lies in memory). Binary streams
// are scanned as raw bytes, not parsed; SVG text names the colour as "#RRGGBB".

#include <QByteArray>
#include <array>
#include <cstdint>

using TColorTriplet = std::array<uint8_t, 3>;

// The placeholder colour of the recolourable icon resources.
inline constexpr TColorTriplet PlaceholderTriplet{0x4B, 0x6F, 0x72};

// The first position at or after Start where the three bytes lie in a row wholly inside the
// stream, or -1.
int FindRGB(const QByteArray& Stream, const TColorTriplet& Triplet, int Start);
// The low three bytes of Colour (red, green, blue) at Position; a position that leaves no room
// for them writes nothing.
void WriteRGB(QByteArray& Stream, int Position, uint32_t Colour);
// Every occurrence, the scan going on one byte after each match's start; whether any was found.
bool ReplaceColor(QByteArray& Stream, const TColorTriplet& Triplet, uint32_t Colour);
// Every "#RRGGBB" text of the triplet (any case) becomes the colour's text; whether any was found.
bool ReplaceSvgColor(QByteArray& SvgText, const TColorTriplet& Triplet, uint32_t Colour);
