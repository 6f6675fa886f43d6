/*
 * Converts definition text to and from stored bytes, falling back to code page 1252 when decoding
 * meets invalid UTF-8.
 */
#include "buselements/j1939/j1939_ini_text.h"

#include <QStringDecoder>

namespace {

// Code page 1252 where it differs from Latin-1 (0x80 to 0x9F); unassigned bytes keep their code.
constexpr char16_t kCodePage1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString FromCodePage1252(const QByteArray& bytes) {
  QString text;
  text.reserve(bytes.size());
  for (const char c : bytes) {
    // Plain char may be signed, so the byte is made unsigned before it is compared and used as an
    // index.
    const auto b = uint8_t(c);
    text += QChar(b >= 0x80 && b < 0xA0 ? kCodePage1252High[b - 0x80] : char16_t(b));
  }
  return text;
}

}  // namespace

QByteArray EncodeSPNDefinitionText(const QString& text) { return text.toUtf8(); }

QString DecodeSPNDefinitionText(const QByteArray& bytes) {
  // Stateless makes a sequence cut off at the end count as an error.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8.decode(bytes);
  return utf8.hasError() ? FromCodePage1252(bytes) : text;
}
