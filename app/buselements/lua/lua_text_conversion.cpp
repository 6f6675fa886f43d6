/*
 * Converts in two independent steps: DecodeCodePage runs iconv over a whole byte string, and
 * TreatControlCharacters passes each character of a text through TreatCharacter. The latter writes
 * into its caller's small buffer and returns the byte count; a closing zero is not always written,
 * so the count has to be used with the buffer.
 */
#include "buselements/lua/lua_text_conversion.h"

#include "core/routines/string_routines.h"

#include <cstdio>
#include <cstring>

namespace {

bool IsCcControlCharacter(char32_t code) { return code < 0x20 || (code >= 0x7F && code <= 0x9F); }

std::size_t Utf8Of(char32_t code, char* out) {
  if (code < 0x80) {
    out[0] = char(code);
    return 1;
  }
  if (code < 0x800) {
    out[0] = char(0xC0 | (code >> 6));
    out[1] = char(0x80 | (code & 0x3F));
    return 2;
  }
  if (code < 0x10000) {
    out[0] = char(0xE0 | (code >> 12));
    out[1] = char(0x80 | ((code >> 6) & 0x3F));
    out[2] = char(0x80 | (code & 0x3F));
    return 3;
  }
  out[0] = char(0xF0 | (code >> 18));
  out[1] = char(0x80 | ((code >> 12) & 0x3F));
  out[2] = char(0x80 | ((code >> 6) & 0x3F));
  out[3] = char(0x80 | (code & 0x3F));
  return 4;
}

// snprintf returns the length the text needs, so a format must fit the 16 bytes; the longest used
// here, as in "[U+0085]", takes 8 and the closing zero.
std::size_t Printed(char (&out)[kMaxTreatedCharacterBytes], const char* format, unsigned value) {
  return std::size_t(std::snprintf(out, sizeof out, format, value));
}

}  // namespace

iconv_t OpenCodePageToUtf8(int64_t codePage) {
  // Page 0 is read as 1252 whatever the system's setting. Of the names below, 28592 gives
  // "ISO-8859-2" and 437 gives "CP437".
  if (codePage == 0) codePage = 1252;
  char name[32];
  if (codePage == 65001)
    std::snprintf(name, sizeof name, "UTF-8");
  else if (codePage == 20127)
    std::snprintf(name, sizeof name, "ASCII");
  else if (codePage >= 28591 && codePage <= 28599)
    std::snprintf(name, sizeof name, "ISO-8859-%d", int(codePage - 28590));
  else
    std::snprintf(name, sizeof name, "CP%lld", static_cast<long long>(codePage));
  return iconv_open("UTF-8", name);
}

QString DecodeCodePage(const QByteArray& bytes, int64_t codePage) {
  if (bytes.isEmpty()) return {};
  iconv_t converter = OpenCodePageToUtf8(codePage);
  if (converter == reinterpret_cast<iconv_t>(-1)) return {};
  // Four output bytes for each input byte and four more. Should they not suffice, iconv fails and
  // the result is empty, not a part of the text.
  QByteArray output(bytes.size() * 4 + 4, Qt::Uninitialized);
  char* in = const_cast<char*>(bytes.constData());
  size_t inLeft = static_cast<size_t>(bytes.size());
  char* out = output.data();
  size_t outLeft = static_cast<size_t>(output.size());
  const size_t converted = iconv(converter, &in, &inLeft, &out, &outLeft);
  iconv_close(converter);
  if (converted == static_cast<size_t>(-1) || inLeft != 0) return {};
  output.truncate(output.size() - static_cast<qsizetype>(outLeft));
  return QString::fromUtf8(output);
}

std::size_t TreatCharacter(char32_t code, int64_t flags, char (&out)[kMaxTreatedCharacterBytes]) {
  if (!IsCcControlCharacter(code) || (code == 0x07 && (flags & 0x100)) || (code == 0x0A && (flags & 0x80)) ||
      (code == 0x0D && (flags & 0x40)))
    return Utf8Of(code, out);
  // The first flag that applies wins, in the order of these tests. Pictures exist only for codes
  // below 0x20 and for 0x7F: with flags 0x06, 0x09 becomes U+2409 here, while 0x85 goes on and
  // becomes "[U+0085]".
  if ((flags & 0x02) && (code < 0x20 || code == 0x7F)) return Utf8Of(code == 0x7F ? 0x2421 : 0x2400 + code, out);
  if (flags & 0x20) {
    const QByteArray name = ControlCharName(QChar(char16_t(code))).toLatin1();
    return std::size_t(std::snprintf(out, sizeof out, "[%s]", name.constData()));
  }
  if (flags & 0x10) return Printed(out, "[0x%02X]", unsigned(code));
  if (flags & 0x04) return Printed(out, "[U+%04X]", unsigned(code));
  if (flags & 0x08) return Printed(out, "[%u]", unsigned(code));
  if (flags & 0x01) return 0;
  return Utf8Of(0xFFFD, out);
}

QString TreatControlCharacters(const QString& text, int64_t flags) {
  // Zero flags keep control characters as they are, whereas TreatCharacter given zero would turn
  // them into U+FFFD.
  if (flags == 0) return text;
  QByteArray result;
  result.reserve(text.size());
  char treated[kMaxTreatedCharacterBytes];
  for (const char32_t code : text.toUcs4()) result.append(treated, qsizetype(TreatCharacter(code, flags, treated)));
  return QString::fromUtf8(result);
}
