#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Legacy measurement files made by the tests from their documented layouts: binary and text
// ".DAT" samples and ".GEG"/".SET" INI headers.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <initializer_list>
#include <vector>

namespace legacy {

inline const QByteArray kVersion200Mark(
    "<\xAAV\xAA"
    "2\xAA"
    "0\xAA"
    "0\xAA>\xAA",
    12);

inline QString WriteFile(const QDir& dir, const QString& name, const QByteArray& bytes) {
  const QString path = dir.filePath(name);
  QFile f(path);
  f.open(QIODevice::WriteOnly | QIODevice::Truncate);
  f.write(bytes);
  return path;
}

// Rows of 16-bit values, little-endian.
inline QByteArray BinaryRows(const std::vector<std::vector<uint16_t>>& rows) {
  QByteArray bytes;
  for (const auto& row : rows)
    for (uint16_t v : row) bytes.append(reinterpret_cast<const char*>(&v), 2);
  return bytes;
}

}  // namespace legacy
