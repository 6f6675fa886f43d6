#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Builds chunk files byte by byte, so tests state the exact layout they start from.

#include "core/iff/iff_stream.h"
#include "core/routines/stream_types.h"

#include <QByteArray>
#include <QList>
#include <QtEndian>

#include <initializer_list>

namespace chunktest {

inline QByteArray Le32(uint32_t v) {
  QByteArray b(4, 0);
  qToLittleEndian(v, b.data());
  return b;
}

// A chunk header with a declared size, without data.
inline QByteArray Header(const char* id, uint32_t size) { return QByteArray(id, 4) + Le32(size); }

inline QByteArray Data(const char* id, const QByteArray& data) {
  QByteArray b = Header(id, static_cast<uint32_t>(data.size())) + data;
  if (data.size() & 1) b += '\0';
  return b;
}

inline QByteArray Std(const char* id, const char* type, std::initializer_list<QByteArray> children = {}) {
  QByteArray body(type, 4);
  for (const QByteArray& c : children) body += c;
  return Header(id, static_cast<uint32_t>(body.size())) + body;
}

inline uint32_t SizeAt(const QByteArray& file, int64_t position) {
  return qFromLittleEndian<uint32_t>(file.constData() + position + 4);
}

// A memory file and its chunk stream; the stream is closed (with fix-ups) by Close().
struct MemFile {
  TMemoryStream mem;
  ComPtr<TIFFStream> iff;
  explicit MemFile(const QByteArray& bytes, bool finalizing = true) : mem(bytes) {
    iff = NewObject<TIFFStream>(&mem, false, finalizing);
  }
  QByteArray Close() {
    iff.reset();
    return mem.Data();
  }
  PChunkItem Path(const char* path) const { return iff->ChunkFromPath(QString::fromLatin1(path)); }
};

}  // namespace chunktest
