#include "core/routines/utf8_fixed_buffer.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>

void Utf8ToFixedBuffer(const QString& text, char* buffer, size_t size) {
  if (!buffer || size == 0) return;
  const QByteArray utf8 = text.toUtf8();
  size_t length = std::min(size_t(utf8.size()), size - 1);
  // Back off continuation bytes so that no character is cut in two.
  if (length < size_t(utf8.size()))
    while (length > 0 && (uint8_t(utf8[qsizetype(length)]) & 0xC0) == 0x80) --length;
  std::memcpy(buffer, utf8.constData(), length);
  std::memset(buffer + length, 0, size - length);
}
