#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A text file read line by line as 8-bit text, as the legacy sample files are written: lines end
// with LF or CR LF, the bytes are Latin-1 characters.

#include <QByteArray>
#include <QFile>
#include <QString>

#include "core/routines/stream_types.h"

// A failed open or read of a text file.
class EInOutError : public EStreamError {
 public:
  explicit EInOutError(const QString& fileName)
      : EStreamError(QStringLiteral("I/O error reading \"%1\"").arg(fileName)) {}
};

class TTextLines {
 public:
  explicit TTextLines(QString fileName) : FFile(std::move(fileName)) {}
  const QString FileName() const { return FFile.fileName(); }
  // Opens again from the start; false when the file cannot be opened (reads then raise).
  bool Reopen();
  // The next line without its line end; false at the end of the file. Raises EInOutError when
  // the file is not open or a read fails.
  bool ReadLine(QByteArray& ALine);
  // True at the end of the file. Raises EInOutError when the file is not open.
  bool AtEnd();

 private:
  bool Fill();

  QFile FFile;
  QByteArray FBuffer;
  qsizetype FPos = 0;
  bool FEnd = false;
};
