#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Free text routines: joining and splitting, affixes, literal and integer parsing, superscript
// and subscript forms for unit texts, control-character names and small conversions.
// Positions are 1-based and lengths count UTF-16 code units, as the application's text type does.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

// Whether the full superscript and subscript forms are shown; set once at start-up.
extern bool SuperscriptSupported;

// Joining and splitting.
// Interface of this area; no caller in the program yet.
QString JoinStrings(const QStringList& values, const QString& separator);
// Interface of this area; no caller in the program yet.
int32_t CountChar(QChar ch, const QString& s);
// Appends the trimmed tokens of s to list: quoted tokens keep their separators, runs of
// separators between tokens count as one, leading separators give an empty first token.
void SplitQuoted(const QString& s, QStringList& list, QChar separator);
// Interface of this area; no caller in the program yet.
QStringList SplitToArray(const QString& s, QChar separator);
// Interface of this area; no caller in the program yet.
bool SplitAt(const QString& s, QString& left, QString& right, const QString& sub);
void AppendWithSeparator(QString& dest, const QString& s, const QString& separator);
// B when A is empty, else A + separator + B (also when B is empty).
QString ConcatWithSeparator(const QString& a, const QString& b, const QString& separator);
// The wide-text rule: B when A is empty, A when B is empty, else A + separator + B.
QString ConcatWithSeparatorW(const QString& a, const QString& b, const QString& separator);

// Affixes and parsing, all case-sensitive.
bool RemovePrefix(QString& s, const QString& prefix);
bool RemoveSuffix(const QString& s, const QString& suffix, QString& rest);
QString WithoutSuffix(const QString& s, const QString& suffix);
// Interface of this area; no caller in the program yet.
bool RemoveSuffixInPlace(QString& s, const QString& suffix);
// Removes leading characters #0 to " "; true when any were removed.
bool SkipWhiteSpace(QString& s);
bool ParseLiteral(QString& s, const QString& literal);
// The value of a hexadecimal digit of either case, or -1.
int32_t HexDigit(QChar c);

inline constexpr uint32_t kParseIntegerHex = 0x04;             // hexadecimal digits allowed
inline constexpr uint32_t kParseIntegerHexNeedsPrefix = 0x08;  // ... only after "$" or "0x"
inline constexpr uint32_t kParseIntegerKeepWhiteSpace = 0x20;  // no leading white space skipped
// Reads the leading integer of s and removes it; restores s and gives false without a digit.
// Raises EConvertError for a value outside the 64-bit range.
bool ParseInteger(QString& s, int64_t& value, uint32_t flags);
// Interface of this area; no caller in the program yet.
bool IsEmptyStr(const QString& s);
// Interface of this area; no caller in the program yet.
QString RemoveFirstChar(const QString& s);
// Position of the ")" closing the level open at start (1-based), or -1.
// Interface of this area; no caller in the program yet.
int32_t FindClosingParenthesis(const QByteArray& s, int32_t start);
// Interface of this area; no caller in the program yet.
bool GetLineIndent(const QString& s, int32_t pos, QString& indent);

// Replacement and conversion.
inline constexpr uint32_t kReplaceAll = 0x01;
inline constexpr uint32_t kReplaceIgnoreCase = 0x02;
// Interface of this area; no caller in the program yet.
QString WideStringReplace(const QString& s, const QString& oldText, const QString& newText, uint32_t flags);
QString RemoveText(const QString& s, const QString& sub);
// Interface of this area; no caller in the program yet.
QString StripURLScheme(const QString& s);
QString QuoteIfContains(const QString& s, QChar ch);
QString TruncateWithEllipsis(const QString& s, int32_t maxLen);
// Interface of this area; no caller in the program yet.
void ExchangeStrings(QString& a, QString& b);
QString MaskedText(const QString& s);
QString IPv4ToStr(uint32_t address);
// "a.b.c.d" as a shl 24 + b shl 16 + c shl 8 + d; a part that is no number counts as 0.
uint32_t ParseIPv4Address(const QString& text);
// Interface of this area; no caller in the program yet.
QString BitsToStr(uint32_t value, int32_t bitCount, int32_t groupSize, int32_t offset);
// Length characters drawn uniformly from digits, letters and "_" by the system's secure generator.
// Interface of this area; no caller in the program yet.
QString RandomIdentifier(int32_t length);
// Writes s as zero-terminated UTF-8 into dest (maxBytes including the terminator), cut at a
// code-point boundary so that no character is split.
// Interface of this area; no caller in the program yet.
void WideToUTF8Buffer(char* dest, int32_t maxBytes, const QString& s);
QString ControlCharName(QChar ch);
// Interface of this area; no caller in the program yet.
QString ReplaceControlChars(const QString& s, const QString& replaceBy, bool collapse);
QString ToAsciiSymbols(const QString& s);
bool HasSymbolLetters(const QString& s);

// Superscripts and subscripts of unit texts.
QString ToSuperscript(const QString& s);
QString ToSubscript(const QString& s);
QString FromSuperscript(const QString& s);
bool IsSuperscriptChar(QChar ch);
