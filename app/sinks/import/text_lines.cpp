/*
 * Reads a file in 64 KiB chunks into a buffer and cuts lines from it; Reopen has to come first,
 * since the constructor opens nothing and Fill raises on a closed file.
 */
#include "sinks/import/text_lines.h"

namespace {
constexpr qint64 kChunk = 1 << 16;
}

bool TTextLines::Reopen() {
  FFile.close();
  FBuffer.clear();
  FPos = 0;
  FEnd = false;
  return FFile.open(QIODevice::ReadOnly);
}

bool TTextLines::Fill() {
  if (!FFile.isOpen()) throw EInOutError(FFile.fileName());
  if (FEnd) return false;
  // Drops the lines already handed out, so only an unfinished line is carried over and FPos
  // restarts at 0.
  FBuffer.remove(0, FPos);
  FPos = 0;
  const qsizetype old = FBuffer.size();
  FBuffer.resize(old + kChunk);
  const qint64 got = FFile.read(FBuffer.data() + old, kChunk);
  if (got < 0) throw EInOutError(FFile.fileName());
  FBuffer.resize(old + got);
  if (got == 0) FEnd = true;
  return got > 0;
}

bool TTextLines::ReadLine(QByteArray& ALine) {
  qsizetype searchFrom = FPos;
  for (;;) {
    const qsizetype lf = FBuffer.indexOf('\n', searchFrom);
    if (lf >= 0) {
      qsizetype end = lf;
      if (end > FPos && FBuffer[end - 1] == '\r') --end;
      ALine = FBuffer.mid(FPos, end - FPos);
      FPos = lf + 1;
      return true;
    }
    searchFrom = FBuffer.size() - FPos;  // relative to the kept rest after Fill
    if (!Fill()) break;
    searchFrom += FPos;
  }
  if (FPos >= FBuffer.size()) {
    ALine.clear();
    return false;
  }
  // The last line may lack its line feed; it still counts as a line.
  qsizetype end = FBuffer.size();
  if (FBuffer[end - 1] == '\r') --end;
  ALine = FBuffer.mid(FPos, end - FPos);
  FPos = FBuffer.size();
  return true;
}

bool TTextLines::AtEnd() {
  if (FPos < FBuffer.size()) return false;
  return !Fill() && FPos >= FBuffer.size();
}
