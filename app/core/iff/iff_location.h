#pragma once
// Locations of chunks in files: "file?chunkpath".

#include <QString>

QString MakeIFFLocation(const QString& FileName, const QString& ChunkPath);
QString ExtractIFFFileName(const QString& Location);
QString ExtractIFFChunkPath(const QString& Location);
