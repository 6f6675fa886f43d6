#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A temporary folder for files saved by a test, and reading them back.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

struct SaveTarget {
  QTemporaryDir dir;
  QString Path(const QString& name) const { return dir.filePath(name); }
  QByteArray Read(const QString& name) const {
    QFile f(Path(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  bool Exists(const QString& name) const { return QFile::exists(Path(name)); }
  // Names in the folder, temporary files included.
  QStringList Entries() const { return QDir(dir.path()).entryList(QDir::Files); }
};
