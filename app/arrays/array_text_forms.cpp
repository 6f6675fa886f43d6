/*
 * Turns buffers of bytes and 16-bit Booleans into text. The Boolean, decimal and ASCII-name
 * conversions hand a per-item function to one shared joining loop. Byte hex instead appends to the
 * caller's string, and its two-digit form writes characters straight into space sized beforehand.
 * No state is kept between calls.
 */
#include "arrays/array_text_forms.h"

#include <QStringList>

#include <charconv>

namespace {

constexpr char16_t kUpperHexDigits[] = u"0123456789ABCDEF";

template <class T, class F>
QString JoinItems(const T* items, int64_t count, F text) {
  if (!items || count <= 0) return {};
  QStringList parts;
  parts.reserve(qsizetype(count));
  for (int64_t i = 0; i < count; ++i) parts << text(items[i]);
  return parts.join(QLatin1Char(' '));
}

// A negative width pads on the right, as the formatting it follows does.
void AppendHex(QString& text, uint32_t value, int32_t digits) {
  if (digits < 0)
    text += QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
  else
    AppendUpperHex(text, value, digits);
}

QString Hex(uint32_t value, int32_t digits) {
  QString text;
  AppendHex(text, value, digits);
  return text;
}

}  // namespace

QString BytesToHexText(const uint8_t* AData, int64_t ACount, int32_t ADigits) {
  QString text;
  AppendBytesHexText(text, AData, ACount, ADigits);
  return text;
}

void AppendBytesHexText(QString& text, const uint8_t* AData, int64_t ACount, int32_t ADigits) {
  // Must come before the size sum below, which for a count of 0 would come to -1 and cut a
  // character off the text.
  if (!AData || ACount <= 0) return;
  if (ADigits != 2) {
    for (int64_t i = 0; i < ACount; ++i) {
      if (i > 0) text += QLatin1Char(' ');
      AppendHex(text, AData[i], ADigits);
    }
    return;
  }
  // The usual form, two digits a byte, in one piece.
  const qsizetype start = text.size();
  // Each byte takes two digits and a blank, less the blank the first one lacks: 3 bytes need 3 * 3
  // - 1 = 8 characters. The write pointer is taken after the resize because that may move the
  // buffer.
  text.resize(start + qsizetype(ACount) * 3 - 1);
  QChar* at = text.data() + start;
  for (int64_t i = 0; i < ACount; ++i) {
    if (i > 0) *at++ = u' ';
    *at++ = kUpperHexDigits[AData[i] >> 4];
    *at++ = kUpperHexDigits[AData[i] & 0xF];
  }
}

void AppendUpperHex(QString& text, uint64_t value, int32_t minDigits) {
  constexpr int kMostDigits = 16;
  char16_t digits[kMostDigits];
  int first = kMostDigits;
  // Fills the array from its end, lowest digit first, and runs once even for 0, which gives "0".
  // 0x2F with minDigits 4 has two digits, so two zeros go in front: "002F". A longer value is
  // never cut.
  do {
    digits[--first] = kUpperHexDigits[value & 0xF];
    value >>= 4;
  } while (value != 0);
  for (qsizetype pad = minDigits - (kMostDigits - first); pad > 0; --pad) text += u'0';
  text += QStringView(digits + first, kMostDigits - first);
}

void AppendDecimal(QString& text, int64_t value) {
  // The longest 64-bit value takes 20 characters with its sign, so the conversion cannot run out
  // of room.
  char digits[24];
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  text += QLatin1String(digits, end - digits);
}

QString WordBoolsToHexText(const uint16_t* AValues, int64_t ACount, int32_t ADigits) {
  // Any nonzero word counts as 1: 0xFFFF with two digits gives "01".
  return JoinItems(AValues, ACount, [ADigits](uint16_t w) { return Hex(w != 0, ADigits); });
}

QString BytesToDecText(const uint8_t* AData, int64_t ACount) {
  return JoinItems(AData, ACount, [](uint8_t b) { return QString::number(b); });
}

QString WordBoolsToDecText(const uint16_t* AValues, int64_t ACount) {
  return JoinItems(AValues, ACount, [](uint16_t w) { return QString::number(int(w != 0)); });
}

bool AsciiCodeName(uint8_t ACode, QString& AName) {
  static const char* const kControlNames[32] = {
      "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "TAB", "LF",  "VT",  "FF", "CR", "SO", "SI",
      "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS", "GS", "RS", "US"};
  if (ACode < 32)
    AName = QLatin1String(kControlNames[ACode]);
  else if (ACode == 32)
    AName = QStringLiteral("SPACE");
  else if (ACode < 127)
    AName = QChar(ACode);
  else if (ACode == 127)
    AName = QStringLiteral("DEL");
  else {
    AName.clear();
    return false;
  }
  return true;
}

QString AsciiCodeNameOrDefault(uint8_t ACode, const QString& ADefault) {
  QString name;
  return AsciiCodeName(ACode, name) ? name : ADefault;
}

QString BytesToAsciiText(const uint8_t* AData, int64_t ACount) {
  // A byte of 128 or above becomes a blank between the joining blanks, while code 32 reads
  // "SPACE".
  return JoinItems(AData, ACount, [](uint8_t b) { return AsciiCodeNameOrDefault(b, QStringLiteral(" ")); });
}
