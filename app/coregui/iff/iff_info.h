#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Readable texts of chunk tree nodes: the kind of object a container holds with its name and
// number, wave formats, versions and descriptions.

#include <QString>

#include "core/iff/chunk_item.h"

class TIFFStream;

class TIFFInfo {
 public:
  // The text of a chunk; never raises (unreadable chunks give their documented fallback texts).
  static QString TreeGetText(TIFFStream* AIFF, PChunkItem AChunk);
};
