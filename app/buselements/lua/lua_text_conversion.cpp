#include "buselements/lua/lua_text_conversion.h"

#include "core/routines/string_routines.h"

#include <iconv.h>

#include <cerrno>
#include <memory>

namespace {

// The iconv name of a Windows code page; 0 is the system's ANSI page, 1252 here.
QByteArray IconvCodePageName(int64_t codePage) {
  if (codePage == 0) codePage = 1252;
  if (codePage == 65001) return "UTF-8";
  if (codePage == 20127) return "ASCII";
  if (codePage >= 28591 && codePage <= 28599) return "ISO-8859-" + QByteArray::number(codePage - 28590);
  return "CP" + QByteArray::number(codePage);
}

bool IsCcControlCharacter(char16_t code) { return code < 0x20 || (code >= 0x7F && code <= 0x9F); }

QString ControlHexCode(char16_t code, int digits) { return QString::number(code, 16).toUpper().rightJustified(digits, u'0'); }

}  // namespace

QString DecodeCodePage(const QByteArray& bytes, int64_t codePage) {
  if (bytes.isEmpty()) return {};
  const QByteArray name = IconvCodePageName(codePage);
  iconv_t converter = iconv_open("UTF-8", name.constData());
  if (converter == reinterpret_cast<iconv_t>(-1)) return {};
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

QString TreatControlCharacters(const QString& text, int64_t flags) {
  if (flags == 0) return text;
  QString result;
  result.reserve(text.size());
  for (const QChar ch : text) {
    const char16_t code = ch.unicode();
    if (!IsCcControlCharacter(code) || (code == 0x07 && (flags & 0x100)) || (code == 0x0A && (flags & 0x80)) ||
        (code == 0x0D && (flags & 0x40))) {
      result += ch;
    } else if ((flags & 0x02) && (code < 0x20 || code == 0x7F)) {
      result += QChar(code == 0x7F ? 0x2421 : 0x2400 + code);
    } else if (flags & 0x20) {
      result += u'[' + ControlCharName(ch) + u']';
    } else if (flags & 0x10) {
      result += QStringLiteral("[0x") + ControlHexCode(code, 2) + u']';
    } else if (flags & 0x04) {
      result += QStringLiteral("[U+") + ControlHexCode(code, 4) + u']';
    } else if (flags & 0x08) {
      result += u'[' + QString::number(code) + u']';
    } else if (!(flags & 0x01)) {
      result += QChar(0xFFFD);
    }
  }
  return result;
}
