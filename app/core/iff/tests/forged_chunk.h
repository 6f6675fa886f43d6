#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Saved chunk bytes with one chunk's stated size forged, as a damaged file holds them.

#include <QByteArray>
#include <QtEndian>

#include <cstdint>

namespace forged {

inline constexpr uint32_t kAlmostTwoGiB = 0x7FFFFFF0u;

// The bytes with the stated size of the first chunk of that ID replaced; empty when they hold
// no such chunk.
inline QByteArray WithChunkSize(QByteArray bytes, const char (&AID)[5], uint32_t ASize = kAlmostTwoGiB) {
  const qsizetype at = bytes.indexOf(QByteArray(AID, 4));
  if (at < 0) return {};
  qToLittleEndian<uint32_t>(ASize, bytes.data() + at + 4);
  return bytes;
}

}  // namespace forged
