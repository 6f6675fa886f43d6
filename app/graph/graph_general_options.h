#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The application-wide graph options of INI section "GraphGeneral", read once at start-up and
// changed by the graph settings page. The base scales' switch for references is beside them in
// base_scales.h.

#include <cstdint>

class TMemIniFile;

// Pixels at 96 dots per inch of the graph area's images.
extern int32_t GraphIconSize;
// When set, value scales leave reference copies out of their range.
extern bool GraphIgnoreRefDataRange;
extern bool GraphDrawOnlyOnPaint;
extern bool GraphDrawXOR;
// Whether graphs offer to remember their lines.
extern bool GraphRememberLinesVisible;

// Each key defaults to its variable's present value; an "IconSize" outside 8 to 256 pixels reads
// as 24, since the image lists would be made at that size.
void ReadGraphGeneralOptions(const TMemIniFile& ini);
