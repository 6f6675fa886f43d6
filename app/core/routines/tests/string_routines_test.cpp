/*
 * Pins down the edge behaviour of the string and variant helpers, mostly with literal inputs and
 * expected results. Helpers that change their argument are checked on both the return value and
 * the text left behind, since callers parse by consuming the front of a string. Superscript tests
 * switch a global flag through a scoped guard, so later tests see the earlier setting. Variant
 * tests build arrays and compare them whole through VarArrayRef.
 */
#include "core/objects/exception.h"
#include "core/routines/string_routines.h"
#include "core/routines/variant_array.h"
#include "core/routines/variant_routines.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
std::string S(const QString& s) { return s.toStdString(); }
QString U(const char16_t* s) { return QString::fromUtf16(s); }

// Restores the start-up flag after a test changes it.
struct SuperscriptMode {
  // The old value is taken in the initializer list, before the body overwrites the flag.
  explicit SuperscriptMode(bool on) : saved(SuperscriptSupported) { SuperscriptSupported = on; }
  ~SuperscriptMode() { SuperscriptSupported = saved; }
  bool saved;
};
}  // namespace

TEST(StringRoutines, JoinAndSplit) {
  EXPECT_EQ(JoinStrings({}, ","), "");
  EXPECT_EQ(JoinStrings({"a"}, ","), "a");
  EXPECT_EQ(JoinStrings({"a", "b", "c"}, ", "), "a, b, c");
  EXPECT_EQ(SplitToArray("a,,b", ','), QStringList({"a", "", "b"}));
  // An empty text gives no tokens at all, although an empty piece between two separators counts as
  // one.
  EXPECT_TRUE(SplitToArray("", ',').isEmpty());
  EXPECT_EQ(CountChar(',', "a,,b"), 2);

  struct Case {
    QString text;
    QChar sep;
    QStringList tokens;
  };
  // Blanks around tokens go, and a run of separators after a token counts once, yet a leading
  // comma still gives an empty first token. Quotes protect a separator, and a token whose quote
  // never closes is dropped.
  const Case cases[] = {
      {"  a  b", ' ', {"a", "b"}}, {"x,\"y,z\",w", ',', {"x", "y,z", "w"}},
      {",a", ',', {"", "a"}},      {"a,,, b ", ',', {"a", "b"}},
      {"a,\"open", ',', {"a"}},
  };
  for (const Case& c : cases) {
    QStringList tokens;
    SplitQuoted(c.text, tokens, c.sep);
    EXPECT_EQ(tokens, c.tokens) << S(c.text);
  }

  QString left, right;
  // Only the first separator splits, so the value keeps its own equals sign.
  EXPECT_TRUE(SplitAt(QString("key=value=x"), left, right, QString("=")));
  EXPECT_EQ(left, "key");
  EXPECT_EQ(right, "value=x");
  // Without a separator the whole text goes left and right is cleared, so nothing from the
  // previous call survives.
  EXPECT_FALSE(SplitAt(QString("plain"), left, right, QString("=")));
  EXPECT_EQ(left, "plain");
  EXPECT_EQ(right, "");

  QString dest;
  AppendWithSeparator(dest, "a", ";");
  AppendWithSeparator(dest, "b", ";");
  EXPECT_EQ(dest, "a;b");
  // With an empty second part the separator stays here, while the W variant drops it.
  EXPECT_EQ(ConcatWithSeparator("a", "", "-"), "a-");
  EXPECT_EQ(ConcatWithSeparatorW("a", "", "-"), "a");
  EXPECT_EQ(ConcatWithSeparator("", "b", "-"), "b");
}

TEST(StringRoutines, AffixesAndLiterals) {
  QString s = "prefix-rest";
  EXPECT_TRUE(RemovePrefix(s, "prefix-"));
  EXPECT_EQ(s, "rest");
  EXPECT_FALSE(RemovePrefix(s, "REST"));
  EXPECT_EQ(WithoutSuffix("file.kxs", ".kxs"), "file");
  EXPECT_EQ(WithoutSuffix("file.kxs", ".KXS"), "file.kxs");
  QString w = "mV/s";
  EXPECT_TRUE(RemoveSuffixInPlace(w, "/s"));
  EXPECT_EQ(w, "mV");

  // Blanks and tabs before the literal are consumed with it, those after it are kept. On a miss
  // the text keeps its leading blanks too.
  QString lit = QString("  \t( x");
  EXPECT_TRUE(ParseLiteral(lit, "("));
  EXPECT_EQ(lit, " x");
  QString miss = QString("  y");
  EXPECT_FALSE(ParseLiteral(miss, "("));
  EXPECT_EQ(miss, "  y");

  EXPECT_TRUE(IsEmptyStr(""));
  EXPECT_FALSE(IsEmptyStr(" "));
  struct FirstCharCase {
    const char* text;
    const char* rest;
  };
  for (const FirstCharCase& c : {FirstCharCase{"abc", "bc"}, FirstCharCase{"a", ""}, FirstCharCase{"", ""}})
    EXPECT_EQ(RemoveFirstChar(c.text), c.rest) << c.text;
  // The letter takes two bytes in UTF-8 but is one QChar, and characters are what is removed.
  EXPECT_EQ(RemoveFirstChar(QString::fromUtf8("\xC3\xA4x")), "x");
  QString a = "first", b;
  ExchangeStrings(a, b);
  EXPECT_TRUE(a.isEmpty());
  EXPECT_EQ(b, "first");
}

TEST(StringRoutines, ParseIntegerForms) {
  struct Case {
    QString text;
    uint32_t flags;
    bool ok;
    int64_t value;
    QString rest;
  };
  // With the prefix required, 1F stops as decimal 1 and leaves F, while without that flag ff is
  // read as 255. Only a lower-case 0x is a prefix, so 0X1f gives 0 and leaves X1f. A failed parse
  // restores the skipped blanks, and sixteen F digits fill all 64 bits, which reads as -1.
  const Case cases[] = {
      {"  $1F rest", kParseIntegerHex, true, 31, " rest"},
      {"1F", kParseIntegerHex | kParseIntegerHexNeedsPrefix, true, 1, "F"},
      {"0x1f", kParseIntegerHex | kParseIntegerHexNeedsPrefix, true, 31, ""},
      {"0X1f", kParseIntegerHex | kParseIntegerHexNeedsPrefix, true, 0, "X1f"},
      {"ff", kParseIntegerHex, true, 255, ""},
      {"abc", 0, false, 0, "abc"},
      {"  $", kParseIntegerHex, false, 0, "  $"},
      {"  12", kParseIntegerKeepWhiteSpace, false, 0, "  12"},
      {"9223372036854775807", 0, true, INT64_MAX, ""},
      {"$FFFFFFFFFFFFFFFF", kParseIntegerHex, true, -1, ""},
  };
  for (const Case& c : cases) {
    QString s = c.text;
    // Starting from 77 shows that a failed parse sets the value to 0 instead of leaving it.
    int64_t v = 77;
    EXPECT_EQ(ParseInteger(s, v, c.flags), c.ok) << S(c.text);
    EXPECT_EQ(v, c.value) << S(c.text);
    EXPECT_EQ(s, c.rest) << S(c.text);
  }
  // One above INT64_MAX: overflow raises an exception, unlike text without digits, which returns
  // false.
  QString big = "9223372036854775808";
  int64_t v = 0;
  EXPECT_THROW(ParseInteger(big, v, 0), EConvertError);
}

TEST(StringRoutines, PositionsAndIndents) {
  // Positions count from 1: the parenthesis at 2 closes at 8, past the nested pair at 4 and 6.
  EXPECT_EQ(FindClosingParenthesis("f(a(b)c)d", 2), 8);
  EXPECT_EQ(FindClosingParenthesis("f(a(b)c)d", 4), 6);
  EXPECT_EQ(FindClosingParenthesis("f(a(b", 2), -1);
  QString indent;
  EXPECT_TRUE(GetLineIndent("x\n \tabc", 6, indent));
  EXPECT_EQ(indent, " \t");
  EXPECT_TRUE(GetLineIndent("x\n    abc", 4, indent));  // only characters before pos count
  EXPECT_EQ(indent, " ");
  EXPECT_FALSE(GetLineIndent("abc", 0, indent));
  EXPECT_EQ(indent, "");
  // A line without leading blanks returns false, just as position 0 does.
  EXPECT_FALSE(GetLineIndent("abc", 2, indent));
}

TEST(StringRoutines, ReplacementAndConversion) {
  EXPECT_EQ(WideStringReplace("aAaA", "a", "x", kReplaceAll), "xAxA");
  EXPECT_EQ(WideStringReplace("aAaA", "a", "x", kReplaceAll | kReplaceIgnoreCase), "xxxx");
  // Without kReplaceAll only the first match changes, and case still counts.
  EXPECT_EQ(WideStringReplace("aAaA", "A", "x", 0), "axaA");
  EXPECT_EQ(RemoveText("a-b-c", "-"), "abc");
  EXPECT_EQ(RemoveText("abc", ""), "abc");
  // Schemes are removed wherever they occur and in either case, not just at the start.
  EXPECT_EQ(StripURLScheme("HTTP://host/https://x"), "host/x");
  EXPECT_EQ(QuoteIfContains("a b", ' '), "\"a b\"");
  EXPECT_EQ(QuoteIfContains("ab", ' '), "ab");
  EXPECT_EQ(TruncateWithEllipsis("abcdef", 4), "a...");
  // A limit too short for three dots is filled with as many dots as fit.
  EXPECT_EQ(TruncateWithEllipsis("abcdef", 2), "..");
  EXPECT_EQ(TruncateWithEllipsis("abc", 3), "abc");
  EXPECT_EQ(MaskedText("abc"), U(u"\u25CF\u25CF\u25CF"));
  EXPECT_EQ(IPv4ToStr(0xC0A80001), "192.168.0.1");
  EXPECT_EQ(ParseIPv4Address(" 192.168.0.1 "), 0xC0A80001u);
  EXPECT_EQ(ParseIPv4Address("127.0.0.1"), 0x7F000001u);
  // A part that is no number counts as 0 but keeps its place. Missing parts are zeros at the end,
  // so 10.1 is 10.1.0.0.
  EXPECT_EQ(ParseIPv4Address("10.x.0.7"), 0x0A000007u);
  EXPECT_EQ(ParseIPv4Address("10.1"), 0x0A010000u);
  EXPECT_EQ(ParseIPv4Address(""), 0u);
  EXPECT_EQ(ParseIPv4Address("host.example"), 0u);
  // The arguments after the value are the digit count and the group size: 8 digits in groups of 4.
  EXPECT_EQ(BitsToStr(5, 8, 4, 0), "0000.0101");
  EXPECT_EQ(BitsToStr(5, 3, 8, 0), "101");
  EXPECT_EQ(BitsToStr(0x80000001u, 32, 8, 0), "10000000.00000000.00000000.00000001");
  EXPECT_EQ(ControlCharName(QChar(0)), "NUL");
  EXPECT_EQ(ControlCharName(QChar(25)), "EOM");
  EXPECT_EQ(ControlCharName(QChar(127)), "DEL");
  EXPECT_EQ(ControlCharName(QChar(159)), "APC");
  EXPECT_EQ(ControlCharName(QChar('A')), "?");
  // The last argument decides whether a carriage return and line feed pair gives two replacements
  // or one.
  EXPECT_EQ(ReplaceControlChars(QString("a\r\nb\tc"), "|", false), "a||b|c");
  EXPECT_EQ(ReplaceControlChars(QString("a\r\nb\tc"), "|", true), "a|b|c");
  EXPECT_EQ(ToAsciiSymbols(U(u"\u00B5V \u2713\u2715")), "uV VX");
  EXPECT_TRUE(HasSymbolLetters(U(u"\u2713")));
  EXPECT_FALSE(HasSymbolLetters("abc"));

  const QString id = RandomIdentifier(40);
  EXPECT_EQ(id.size(), 40);
  for (QChar c : id) EXPECT_TRUE(c.isLetterOrNumber() || c == u'_');
  EXPECT_NE(id, RandomIdentifier(40));
}

TEST(StringRoutines, Utf8BufferCutsAtCharacterBoundaries) {
  const QString text = U(u"a\u00E9\u20AC\U0001F600");  // 1 + 2 + 3 + 4 bytes
  struct Case {
    int32_t maxBytes;
    const char* expected;
  };
  // The limit includes the closing zero: the two-byte letter after a needs 1 + 2 + 1 = 4 bytes, so
  // a limit of 3 still gives just a. The four-byte character needs 11.
  const Case cases[] = {
      {1, ""},
      {2, "a"},
      {3, "a"},
      {4, "a\xC3\xA9"},
      {6, "a\xC3\xA9"},
      {7, "a\xC3\xA9\xE2\x82\xAC"},
      {10, "a\xC3\xA9\xE2\x82\xAC"},
      {11, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) {
    char buffer[16];
    std::memset(buffer, 'z', sizeof buffer);
    WideToUTF8Buffer(buffer, c.maxBytes, text);
    EXPECT_STREQ(buffer, c.expected) << c.maxBytes;
    // The last byte within the limit is zero even where the text ends earlier, and the byte beyond
    // it keeps its fill.
    EXPECT_EQ(buffer[c.maxBytes - 1], 0) << c.maxBytes;
    EXPECT_EQ(buffer[c.maxBytes], 'z') << c.maxBytes;
  }
  char untouched = 'z';
  WideToUTF8Buffer(&untouched, 0, text);
  EXPECT_EQ(untouched, 'z');
}

TEST(StringRoutines, SuperscriptsAndSubscripts) {
  {
    SuperscriptMode on(true);
    EXPECT_EQ(ToSuperscript("-1"), U(u"\u207B\u00B9"));
    EXPECT_EQ(ToSuperscript("10"), U(u"\u00B9\u2070"));
    EXPECT_EQ(ToSubscript("x2"), U(u"\u2093\u2082"));
  }
  {
    SuperscriptMode off(false);
    // Superscript 1, 2 and 3 belong to Latin-1 and are used even with the flag off. The minus has
    // no such form, so the next text falls back to a caret.
    EXPECT_EQ(ToSuperscript("23"), U(u"\u00B2\u00B3"));
    EXPECT_EQ(ToSuperscript("-1"), "^-1");
    EXPECT_EQ(ToSubscript("x2"), "x2");
  }
  // U+2071 reads back as 1 and U+02D9 as a full stop.
  EXPECT_EQ(FromSuperscript(U(u"\u207B\u00B9\u2071\u02D9")), "-11.");
  EXPECT_TRUE(IsSuperscriptChar(QChar(0x207F)));
  EXPECT_TRUE(IsSuperscriptChar(QChar(0x00B9)));
  EXPECT_FALSE(IsSuperscriptChar(QChar(0x2072)));
  EXPECT_FALSE(IsSuperscriptChar(QChar('2')));
}

TEST(VariantRoutines, ArraySearchAndIntersection) {
  const QVariant a = VarArrayOf({1, 2, 3});
  EXPECT_EQ(VarArrayIndexOf(a, 3), 2);
  EXPECT_EQ(VarArrayIndexOf(a, QVariant("2")), 1);  // variant equality converts texts
  EXPECT_EQ(VarArrayIndexOf(a, 4), -1);
  // A search in a non-array finds nothing, whereas VarArrayContains raises.
  EXPECT_EQ(VarArrayIndexOf(QVariant(5), 5), -1);
  EXPECT_THROW(VarArrayContains(QVariant(5), 5), EVariantError);

  // The result follows the order of the first array: 1, 3 and not 3, 1.
  const QVariant both = VarArrayIntersect(a, VarArrayOf({3, 1}));
  EXPECT_EQ(VarArrayRef(both), VarArrayRef(VarArrayOf({1, 3})));
  // An empty variant does not restrict the result, so the other array comes back whole.
  EXPECT_EQ(VarArrayRef(VarArrayIntersect(QVariant(), VarArrayOf({7}))), VarArrayRef(VarArrayOf({7})));

  // Each pair is a low bound and a count: three rows of two columns, holding 0 1, 10 11 and 20 21.
  // Two-dimensional arrays intersect by whole rows, so only the third row remains and becomes row
  // 0.
  QVariant rows = VarArrayCreate({{0, 3}, {0, 2}});
  QVariant other = VarArrayCreate({{0, 1}, {0, 2}});
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 2; ++c) VarArrayRef(rows).Put({r, c}, r * 10 + c);
  VarArrayRef(other).Put({0, 0}, 20);
  VarArrayRef(other).Put({0, 1}, 21);
  const QVariant kept = VarArrayIntersect(rows, other);
  ASSERT_EQ(VarArrayDimCount(kept), 2);
  EXPECT_EQ(VarArrayHighBound(kept, 1), 0);
  EXPECT_EQ(VarArrayRef(kept).Get({0, 1}), QVariant(21));
  EXPECT_FALSE(VarArrayIntersect(rows, a).isValid());  // different dimension counts
  EXPECT_FALSE(VarArrayIntersect(rows, VarArrayCreate({{0, 1}, {0, 3}})).isValid());

  // The second argument is the last index kept, so 0 leaves one element.
  EXPECT_EQ(VarArrayRef(VarArrayTruncate(a, 0)), VarArrayRef(VarArrayOf({1})));
}

TEST(VariantRoutines, KindTests) {
  EXPECT_TRUE(VarIsInteger(QVariant(int16_t(1))));
  EXPECT_TRUE(VarIsInteger(QVariant(uint32_t(1))));
  EXPECT_TRUE(VarIsInteger(QVariant(qlonglong(1))));
  // Unsigned 64-bit values and Booleans are not integers here, though VarIsOrdinal accepts both.
  EXPECT_FALSE(VarIsInteger(QVariant(qulonglong(1))));
  EXPECT_FALSE(VarIsInteger(QVariant(1.0)));
  EXPECT_FALSE(VarIsInteger(QVariant(true)));
  EXPECT_FALSE(VarIsInterface(QVariant(1)));
  // A null interface pointer still makes a variant of the interface kind.
  EXPECT_TRUE(VarIsInterface(VarFromDispatch(nullptr)));
  EXPECT_EQ(IfThenVariant(false, 1, "b"), QVariant("b"));
  EXPECT_EQ(IfThenVariant(true, 1, "b"), QVariant(1));
  EXPECT_FALSE(IfThenVariant(true, QVariant(), "b").isValid());
}
