#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Small routines over the chunk tree objects.

#include "core/iff/iff_interfaces.h"

#include <QStringList>

class TIFFStream;
class IIFFStream;

ComPtr<IIFFNode> IFFVirtualRootNode(IIFFStream* AIFF);
// The first top-level chunk as a node; null for an empty file.
ComPtr<IIFFNode> IFFRootNode(TIFFStream* AIFF);
// The texts of all "WTXT" attributes of the node, in order; an empty one raises EIFFReadError.
QStringList ReadIFFTextList(IIFFNode* ANode);
// Interface of this area; no caller in the program yet.
PChunkItem WriteIFFWideString(TIFFStream* AIFF, PChunkItem AChunk, const TFourChars& AID, const QString& Value);
