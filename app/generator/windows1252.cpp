#include "generator/windows1252.h"

namespace {

// The characters of 0x80..0x9F; the five unassigned bytes stand for the control character of
// the same number, as Windows reads them.
constexpr char16_t kCodePage80To9F[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                          0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                          0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                          0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char Windows1252Byte(char16_t c) {
  for (int i = 0; i < 32; ++i)
    if (kCodePage80To9F[i] == c) return char(0x80 + i);
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return char(c);
  return '?';
}

}  // namespace

QByteArray ToWindows1252(const QString& text) {
  QByteArray bytes;
  bytes.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    // A surrogate pair is one character the code page lacks.
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
    bytes += Windows1252Byte(c.unicode());
  }
  return bytes;
}

QString FromWindows1252(const QByteArray& bytes) {
  QString text;
  text.reserve(bytes.size());
  for (const char b : bytes) {
    const auto u = uint8_t(b);
    text += QChar(u >= 0x80 && u <= 0x9F ? kCodePage80To9F[u - 0x80] : char16_t(u));
  }
  return text;
}
