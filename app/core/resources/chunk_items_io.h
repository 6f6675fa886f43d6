#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Byte-level helpers shared by the chunk-backed item collections.

#include "core/iff/iff_stream.h"

#include <QByteArray>
#include <QtEndian>

#include <algorithm>
#include <cstdint>

namespace chunkitems {

inline QByteArray Le32(uint32_t value) {
  QByteArray b(4, Qt::Uninitialized);
  qToLittleEndian(value, b.data());
  return b;
}

inline uint32_t U32At(const QByteArray& bytes, int64_t offset) {
  return qFromLittleEndian<uint32_t>(bytes.constData() + offset);
}

// The data of a chunk as far as the stream holds it, so a forged size reads no further.
inline QByteArray ReadChunkBytes(TIFFStream* iff, PChunkItem chunk) {
  const int64_t start = chunk->nPosition + 8;
  const int64_t size = std::clamp<int64_t>(iff->Stream()->Size() - start, 0, iff->GetChunkSize(chunk));
  QByteArray bytes(size, Qt::Uninitialized);
  iff->SetStreamPosition(chunk, 0);
  bytes.resize(iff->Stream()->Read(bytes.data(), size));
  return bytes;
}

inline uint32_t ReadU32(TIFFStream* iff, PChunkItem chunk, uint32_t offset) {
  uint32_t le = 0;
  iff->ReadChunkData(chunk, &le, 4, offset);
  return qFromLittleEndian(le);
}

inline void WriteU32(TIFFStream* iff, PChunkItem chunk, uint32_t offset, uint32_t value) {
  const uint32_t le = qToLittleEndian(value);
  iff->WriteChunkData(chunk, &le, 4, offset);
}

}  // namespace chunkitems
