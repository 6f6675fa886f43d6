#include "core/iff/iff_location.h"

QString BuildIFFLocation(const QString& FileName, const QString& ChunkPath) {
  return ChunkPath.isEmpty() ? FileName : FileName + u'?' + ChunkPath;
}

QString ExtractIFFFileName(const QString& Location) {
  const qsizetype mark = Location.indexOf(u'?');
  return mark < 0 ? Location : Location.left(mark);
}

QString ExtractIFFChunkPath(const QString& Location) {
  const qsizetype mark = Location.indexOf(u'?');
  return mark < 0 ? QString() : Location.mid(mark + 1);
}
