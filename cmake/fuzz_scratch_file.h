// SPDX-License-Identifier: GPL-3.0-or-later
// The input of a fuzz target as a file, for readers that take only a file name. The files live
// in one temporary folder per process, removed at exit.
#pragma once

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

inline QString ScratchFile(const QString& name, const void* data, size_t size) {
  static const QTemporaryDir folder;
  const QString path = folder.filePath(name);
  QFile file(path);
  const auto length = static_cast<qint64>(size);
  if (!folder.isValid() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write(static_cast<const char*>(data), length) != length)
    __builtin_trap();  // the harness, not the reader, failed
  return path;
}
