/*
 * Offers free-standing text helpers: splitting and joining, removal of prefixes and suffixes, a
 * small consuming parser, character mapping, and formatting of addresses, bits and control
 * characters. ParseLiteral and ParseInteger eat text from the front of the string they are given
 * and leave it unchanged when nothing matches, so calls can be chained over one string. The script
 * conversions share MapChars and its pair tables. Positions in FindClosingParenthesis and
 * GetLineIndent count from 1, unlike Qt's own.
 */
#include "core/routines/string_routines.h"

#include "core/objects/exception.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cstring>
#include <limits>

// Read at each call of ToSuperscript and ToSubscript: when false, the first falls back to a
// reduced form and the second returns its input unchanged.
bool SuperscriptSupported = true;

namespace {

// Takes in tabs, line breaks and the other control characters below the space, but not the
// no-break space U+00A0.
bool IsBlank(QChar c) { return c.unicode() <= u' '; }

// One table of character mappings: the first code unit of each pair becomes the second.
QString MapChars(const QString& s, const char16_t (*pairs)[2], size_t count) {
  QString out = s;
  for (QChar& c : out)
    for (size_t i = 0; i < count; ++i)
      if (c.unicode() == pairs[i][0]) {
        // Leaving the inner loop here keeps a character just mapped from being matched again by a
        // later pair; characters without a pair stay as they are.
        c = QChar(pairs[i][1]);
        break;
      }
  return out;
}

constexpr char16_t kSuperscripts[][2] = {{u'0', 0x2070}, {u'1', 0x00B9}, {u'2', 0x00B2}, {u'3', 0x00B3},
                                         {u'4', 0x2074}, {u'5', 0x2075}, {u'6', 0x2076}, {u'7', 0x2077},
                                         {u'8', 0x2078}, {u'9', 0x2079}, {u'+', 0x207A}, {u'-', 0x207B},
                                         {u'=', 0x207C}, {u'(', 0x207D}, {u')', 0x207E}, {u'.', 0x02D9}};

constexpr char16_t kSubscripts[][2] = {
    {u'0', 0x2080}, {u'1', 0x2081}, {u'2', 0x2082}, {u'3', 0x2083}, {u'4', 0x2084}, {u'5', 0x2085},   {u'6', 0x2086},
    {u'7', 0x2087}, {u'8', 0x2088}, {u'9', 0x2089}, {u'+', 0x208A}, {u'-', 0x208B}, {u'=', 0x208C},   {u'(', 0x208D},
    {u')', 0x208E}, {u'a', 0x2090}, {u'e', 0x2091}, {u'o', 0x2092}, {u'x', 0x2093}, {0x0259, 0x2094}, {u'h', 0x2095},
    {u'k', 0x2096}, {u'l', 0x2097}, {u'm', 0x2098}, {u'n', 0x2099}, {u'p', 0x209A}, {u's', 0x209B},   {u't', 0x209C}};

constexpr char16_t kFromSuperscripts[][2] = {
    {0x2070, u'0'}, {0x2071, u'1'}, {0x00B9, u'1'}, {0x00B2, u'2'}, {0x00B3, u'3'}, {0x2074, u'4'},
    {0x2075, u'5'}, {0x2076, u'6'}, {0x2077, u'7'}, {0x2078, u'8'}, {0x2079, u'9'}, {0x02D9, u'.'},
    {0x207A, u'+'}, {0x207B, u'-'}, {0x207C, u'='}, {0x207D, u'('}, {0x207E, u')'}};

}  // namespace

QString JoinStrings(const QStringList& values, const QString& separator) { return values.join(separator); }

int32_t CountChar(QChar ch, const QString& s) { return int32_t(s.count(ch)); }

// Appends to list without clearing it. When a quote comes before the next separator, the token is
// the text between the quotes, separators included, and other text up to the following separator
// is dropped. Runs of separators between tokens count as one. With a comma as separator,
// a,"b,c",,d gives the three tokens a then b,c then d.
void SplitQuoted(const QString& s, QStringList& list, QChar separator) {
  const QString text = s.trimmed();
  qsizetype pos = 0;
  while (pos < text.size()) {
    const qsizetype sep = text.indexOf(separator, pos);
    const qsizetype quote = text.indexOf(u'"', pos);
    QString token;
    qsizetype next = 0;
    if (quote >= 0 && (sep < 0 || quote < sep)) {
      const qsizetype close = text.indexOf(u'"', quote + 1);
      if (close < 0) return;  // no closing quote: splitting stops
      token = text.mid(quote + 1, close - quote - 1);
      const qsizetype after = text.indexOf(separator, close + 1);
      next = after < 0 ? text.size() : after;
    } else {
      next = sep < 0 ? text.size() : sep;
      token = text.mid(pos, next - pos);
    }
    list.append(token.trimmed());
    pos = next;
    while (pos < text.size() && text[pos] == separator) ++pos;
  }
}

QStringList SplitToArray(const QString& s, QChar separator) {
  // Qt would split an empty string into one empty part; here it gives an empty list. Empty parts
  // within a text are kept, so a,,b gives three.
  if (s.isEmpty()) return {};
  return s.split(separator, Qt::KeepEmptyParts);
}

bool SplitAt(const QString& s, QString& left, QString& right, const QString& sub) {
  // indexOf finds an empty sub at position 0, so that case is turned into "not found" here.
  const qsizetype at = sub.isEmpty() ? -1 : s.indexOf(sub);
  if (at < 0) {
    left = s;
    right.clear();
    return false;
  }
  // s and left must be different strings, because right is still cut from s after left has been
  // assigned.
  left = s.left(at);
  right = s.mid(at + sub.size());
  return true;
}

void AppendWithSeparator(QString& dest, const QString& s, const QString& separator) {
  dest = dest.isEmpty() ? s : dest + separator + s;
}

// Only an empty a drops the separator; with an empty b the result ends in it. ConcatWithSeparatorW
// drops it when either side is empty.
QString ConcatWithSeparator(const QString& a, const QString& b, const QString& separator) {
  return a.isEmpty() ? b : a + separator + b;
}

QString ConcatWithSeparatorW(const QString& a, const QString& b, const QString& separator) {
  if (a.isEmpty()) return b;
  if (b.isEmpty()) return a;
  return a + separator + b;
}

bool RemovePrefix(QString& s, const QString& prefix) {
  if (!s.startsWith(prefix, Qt::CaseSensitive)) return false;
  s.remove(0, prefix.size());
  return true;
}

bool RemoveSuffix(const QString& s, const QString& suffix, QString& rest) {
  const bool found = s.endsWith(suffix, Qt::CaseSensitive);
  rest = found ? s.left(s.size() - suffix.size()) : s;
  return found;
}

QString WithoutSuffix(const QString& s, const QString& suffix) {
  QString rest;
  RemoveSuffix(s, suffix, rest);
  return rest;
}

// s can serve as both source and result because RemoveSuffix does its test before it assigns rest.
bool RemoveSuffixInPlace(QString& s, const QString& suffix) { return RemoveSuffix(s, suffix, s); }

bool SkipWhiteSpace(QString& s) {
  qsizetype n = 0;
  while (n < s.size() && IsBlank(s[n])) ++n;
  s.remove(0, n);
  return n > 0;
}

int32_t HexDigit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'a' && u <= u'f') return u - u'a' + 10;
  if (u >= u'A' && u <= u'F') return u - u'A' + 10;
  return -1;
}

// A miss also puts back the skipped blanks, so a caller can try one literal after another on the
// same string.
bool ParseLiteral(QString& s, const QString& literal) {
  const QString original = s;
  SkipWhiteSpace(s);
  if (RemovePrefix(s, literal)) return true;
  s = original;
  return false;
}

// Takes a run of digits without a sign from the front of s: "  42px" gives 42 and leaves "px",
// while "-5" returns false. Without digits value becomes 0. A number too large for 64 bits throws
// EConvertError, and s is then unchanged because it is assigned last.
bool ParseInteger(QString& s, int64_t& value, uint32_t flags) {
  const QString original = s;
  QString rest = s;
  if (!(flags & kParseIntegerKeepWhiteSpace)) SkipWhiteSpace(rest);
  bool hex = false;
  if (flags & kParseIntegerHex) {
    // The first prefix that matches is stripped and the others are not tried. Without a prefix,
    // kParseIntegerHexNeedsPrefix falls back to decimal, so "1F" then gives 1 and leaves "F".
    hex = RemovePrefix(rest, QStringLiteral("$")) || RemovePrefix(rest, QStringLiteral("0x")) ||
          !(flags & kParseIntegerHexNeedsPrefix);
  }
  qsizetype digits = 0;
  // isDigit also accepts digits of other scripts; the test against 128 limits the run to 0 to 9.
  while (digits < rest.size() &&
         (hex ? HexDigit(rest[digits]) >= 0 : rest[digits].isDigit() && rest[digits].unicode() < 128))
    ++digits;
  if (digits == 0) {
    s = original;
    value = 0;
    return false;
  }
  const QString number = rest.left(digits);
  if (hex) {
    // Up to 16 significant digits: the 64 bits are taken as they are.
    uint64_t v = 0;
    int significant = 0;
    for (QChar c : number) {
      // Leading zeros do not count toward the 16. Sixteen F digits fill all 64 bits and become -1
      // in the signed value.
      if (significant > 0 || HexDigit(c) != 0) ++significant;
      if (significant > 16) throw EConvertError(QStringLiteral("'$%1' is not a valid integer value").arg(number));
      v = v * 16 + uint64_t(HexDigit(c));
    }
    value = int64_t(v);
  } else {
    bool ok = false;
    value = number.toLongLong(&ok);
    if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(number));
  }
  s = rest.mid(digits);
  return true;
}

bool IsEmptyStr(const QString& s) { return s.isEmpty(); }

QString RemoveFirstChar(const QString& s) { return s.mid(1); }

// The scan begins just after start, with depth 1 standing for the parenthesis opened there. In
// "(a(b)c)" with start 1 the inner pair raises the depth to 2 and back, and the result is 7. A
// start of 0 or less scans from the first character; -1 means no match.
int32_t FindClosingParenthesis(const QByteArray& s, int32_t start) {
  int depth = 1;
  for (int32_t pos = std::max(start + 1, 1); pos <= int32_t(s.size()); ++pos) {
    const char c = s[pos - 1];
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (depth == 1) return pos;
      --depth;
    }
  }
  return -1;
}

// Collects the spaces and tabs that open the line holding pos, but only those before pos: in a
// line indented by four spaces, pos 3 on the first line gives two. False means there is no indent
// to copy.
bool GetLineIndent(const QString& s, int32_t pos, QString& indent) {
  indent.clear();
  if (pos < 1) return false;
  const qsizetype end = std::min<qsizetype>(pos - 1, s.size());  // characters before pos
  // Without an earlier line break lastIndexOf gives -1, and adding 1 makes the line start at 0.
  // When end is 0, Qt counts the -1 from the end of the string; lineStart may then lie past end,
  // the loop does not run and indent stays empty.
  const qsizetype lineStart = s.lastIndexOf(u'\n', end - 1) + 1;
  qsizetype i = lineStart;
  while (i < end && (s[i] == u' ' || s[i] == u'\t')) ++i;
  indent = s.mid(lineStart, i - lineStart);
  return !indent.isEmpty();
}

QString WideStringReplace(const QString& s, const QString& oldText, const QString& newText, uint32_t flags) {
  // An empty search text would match at position 0 and insert newText, so it is ruled out first.
  if (oldText.isEmpty()) return s;
  const Qt::CaseSensitivity cs = (flags & kReplaceIgnoreCase) ? Qt::CaseInsensitive : Qt::CaseSensitive;
  if (flags & kReplaceAll) return QString(s).replace(oldText, newText, cs);
  const qsizetype at = s.indexOf(oldText, 0, cs);
  if (at < 0) return s;
  return QString(s).replace(at, oldText.size(), newText);
}

QString RemoveText(const QString& s, const QString& sub) {
  if (sub.isEmpty()) return s;
  return QString(s).remove(sub, Qt::CaseSensitive);
}

// Removes the first occurrence of each scheme in upper or lower case, wherever it stands in the
// text and not only at the front.
QString StripURLScheme(const QString& s) {
  QString out = s;
  for (const QString& scheme : {QStringLiteral("http://"), QStringLiteral("https://")}) {
    const qsizetype at = out.indexOf(scheme, 0, Qt::CaseInsensitive);
    if (at >= 0) out.remove(at, scheme.size());
  }
  return out;
}

QString QuoteIfContains(const QString& s, QChar ch) { return s.contains(ch) ? u'"' + s + u'"' : s; }

QString TruncateWithEllipsis(const QString& s, int32_t maxLen) {
  if (maxLen >= s.size()) return s;
  QString out = s.left(std::max(maxLen, 0));
  // The dots replace the last characters kept, so the result is no longer than maxLen: "abcdefgh"
  // cut to 5 gives "ab..." and cut to 2 gives "..".
  const qsizetype dots = std::min<qsizetype>(3, out.size());
  out.replace(out.size() - dots, dots, QString(dots, u'.'));
  return out;
}

void ExchangeStrings(QString& a, QString& b) { a.swap(b); }

QString MaskedText(const QString& s) { return QString(s.size(), QChar(0x25CF)); }

// The most significant byte comes first, the order in which ParseIPv4Address puts the number
// together again.
QString IPv4ToStr(uint32_t address) {
  return QStringLiteral("%1.%2.%3.%4")
      .arg(address >> 24)
      .arg((address >> 16) & 0xFF)
      .arg((address >> 8) & 0xFF)
      .arg(address & 0xFF);
}

uint32_t ParseIPv4Address(const QString& text) {
  const QStringList parts = text.trimmed().split(u'.');
  uint32_t address = 0;
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    // A part that is missing or not a number counts as 0 and parts after the fourth are ignored,
    // so the caller gets a number for malformed text too.
    const uint32_t part = i < parts.size() ? parts[i].toUInt(&ok) : 0;
    address += (ok ? part : 0) << (24 - 8 * i);
  }
  return address;
}

// Writes the lowest bitCount bits, highest first, with a dot between groups counted from the low
// end. The value 22 in 5 bits and groups of 4 gives "1.0110". The offset is added to the bit
// numbers before grouping, so an offset of 2 moves the dot and gives "101.10".
QString BitsToStr(uint32_t value, int32_t bitCount, int32_t groupSize, int32_t offset) {
  if (groupSize < 1) throw EConvertError(QStringLiteral("Group size must be at least 1"));
  // The upper limit also keeps the shift below 32, beyond which it would be undefined for a 32-bit
  // value.
  bitCount = std::clamp(bitCount, 1, 32);
  QString out;
  for (int32_t i = bitCount - 1; i >= 0; --i) {
    if (i != bitCount - 1 && (offset + i + 1) % groupSize == 0) out += u'.';
    out += (value >> i) & 1 ? u'1' : u'0';
  }
  return out;
}

QString RandomIdentifier(int32_t length) {
  static const QString alphabet = QStringLiteral("1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_");
  length = std::clamp(length, 0, 255);
  QString out;
  out.reserve(length);
  // The bound of 63 is the length of alphabet (10 digits, 52 letters and the underscore) and must
  // change with it. The first character can be a digit.
  for (int32_t i = 0; i < length; ++i) out += alphabet[qsizetype(QRandomGenerator::system()->bounded(63))];
  return out;
}

void WideToUTF8Buffer(char* dest, int32_t maxBytes, const QString& s) {
  if (!dest || maxBytes <= 0) return;
  const QByteArray utf8 = s.toUtf8();
  // One byte is kept for the terminator. With maxBytes 2 and a text of one two-byte character, n
  // starts at 1, the step back makes it 0 and dest becomes an empty string.
  qsizetype n = std::min<qsizetype>(utf8.size(), maxBytes - 1);
  // Step back over continuation bytes so that no character is cut in half.
  if (n < utf8.size())
    while (n > 0 && (uchar(utf8[n]) & 0xC0) == 0x80) --n;
  std::memcpy(dest, utf8.constData(), size_t(n));
  dest[n] = 0;
  // Bytes between the terminator and this last one keep whatever they held before.
  dest[maxBytes - 1] = 0;
}

QString ControlCharName(QChar ch) {
  static const char* const kLow[] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",
                                     "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
                                     "SYN", "ETB", "CAN", "EOM", "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
  static const char* const kHigh[] = {"PAD", "HOP", "BPH", "NBH", "IND", "NEL", "SSA", "ESA", "HTS", "HTJ", "VTS",
                                      "PLD", "PLU", "RI",  "SS2", "SS3", "DCS", "PU1", "PU2", "STS", "CCH", "MW",
                                      "SPA", "EPA", "SOS", "SGC", "SCI", "CSI", "ST",  "OSC", "PM",  "APC"};
  // The code itself indexes kLow and the code minus 128 indexes kHigh, so the order of both tables
  // matters: 133 picks kHigh[5], "NEL".
  const char16_t u = ch.unicode();
  if (u < 32) return QString::fromLatin1(kLow[u]);
  if (u == 127) return QStringLiteral("DEL");
  if (u >= 128 && u < 160) return QString::fromLatin1(kHigh[u - 128]);
  return QStringLiteral("?");
}

QString ReplaceControlChars(const QString& s, const QString& replaceBy, bool collapse) {
  QString out;
  bool inRun = false;
  for (QChar c : s) {
    if (c.category() == QChar::Other_Control) {
      // A carriage return and line feed replaced by a space give one space with collapse and two
      // without. An empty replaceBy just deletes control characters.
      if (!(collapse && inRun)) out += replaceBy;
      inRun = true;
    } else {
      out += c;
      inRun = false;
    }
  }
  return out;
}

QString ToAsciiSymbols(const QString& s) {
  static constexpr char16_t kPairs[][2] = {{0x00B5, u'u'}, {0x2713, u'V'}, {0x2715, u'X'}};
  return MapChars(s, kPairs, std::size(kPairs));
}

// True for the symbols that ToAsciiSymbols replaces and also for plain V, X, u, v and x; empty
// text gives false.
bool HasSymbolLetters(const QString& s) {
  static const QString letters = QString::fromUtf16(u"VXuvx\u00B5\u2713\u2715");
  return std::any_of(s.begin(), s.end(), [](QChar c) { return letters.contains(c); });
}

QString ToSuperscript(const QString& s) {
  if (SuperscriptSupported) return MapChars(s, kSuperscripts, std::size(kSuperscripts));
  // Without full support only 1, 2 and 3 have forms; anything else gives the caret form.
  QString out;
  // One character other than 1, 2 or 3 discards what was built so far: "23" becomes two raised
  // digits, but "24" becomes "^24".
  for (QChar c : s) {
    if (c == u'1')
      out += QChar(0x00B9);
    else if (c == u'2')
      out += QChar(0x00B2);
    else if (c == u'3')
      out += QChar(0x00B3);
    else
      return u'^' + s;
  }
  return out;
}

QString ToSubscript(const QString& s) {
  // Characters missing from the table keep their normal form, so in "ab" only the a is lowered.
  return SuperscriptSupported ? MapChars(s, kSubscripts, std::size(kSubscripts)) : s;
}

QString FromSuperscript(const QString& s) { return MapChars(s, kFromSuperscripts, std::size(kFromSuperscripts)); }

bool IsSuperscriptChar(QChar ch) {
  const char16_t u = ch.unicode();
  // The range takes in U+207F, the raised n, which FromSuperscript leaves as it is.
  return u == 0x00B2 || u == 0x00B3 || u == 0x00B9 || u == 0x02D9 || u == 0x2070 || u == 0x2071 ||
         (u >= 0x2074 && u <= 0x207F);
}
