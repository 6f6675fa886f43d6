#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Template folders and chunk files written byte by byte into a temporary folder.

#include "core/iff/tests/chunk_bytes.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <initializer_list>

namespace templatetest {

QByteArray WideBytes(const QString& text);
// A value chunk holding UTF-16LE text.
QByteArray Text(const char* id, const QString& text);
// A per-language value chunk; English is 1033.
QByteArray LanguageText(uint16_t language, const QString& text);
QByteArray Png(int width = 4, int height = 3);
// A chunk file of one top-level "RIFF" chunk of the given type.
QByteArray ChunkFile(const char* type, std::initializer_list<QByteArray> children);

struct TemplateTree {
  QTemporaryDir dir;
  QString Path(const QString& relative) const { return dir.filePath(relative); }
  void Folder(const QString& relative) const;
  void File(const QString& relative, const QByteArray& bytes) const;
};

}  // namespace templatetest
