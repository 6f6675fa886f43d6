#include "core/iff/iff_location.h"

QString MakeIFFLocation(const QString& FileName, const QString& ChunkPath) {
  return ChunkPath.isEmpty() ? FileName : FileName + u'?' + ChunkPath;
}

// File names may hold "?" on this platform, chunk paths never do: the last one separates.
QString ExtractIFFFileName(const QString& Location) {
  const qsizetype mark = Location.lastIndexOf(u'?');
  return mark < 0 ? Location : Location.left(mark);
}

QString ExtractIFFChunkPath(const QString& Location) {
  const qsizetype mark = Location.lastIndexOf(u'?');
  return mark < 0 ? QString() : Location.mid(mark + 1);
}
