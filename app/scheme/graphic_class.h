#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The picture kinds a graph can be saved as; "metafile" is the vector picture (SVG here).

#include <cstdint>

enum class TGraphicClass : uint8_t { None, Png, Bitmap, Gif, Metafile, Jpeg };
