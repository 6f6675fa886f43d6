#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Locations of chunks in files: "file?chunkpath".

#include <QString>

QString MakeIFFLocation(const QString& FileName, const QString& ChunkPath);
QString ExtractIFFFileName(const QString& Location);
QString ExtractIFFChunkPath(const QString& Location);
