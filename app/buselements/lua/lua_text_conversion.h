#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Bytes of a code page to text, with control characters kept, pictured, named or dropped as
// the flags say (the script function bytes_to_utf8).

#include <QByteArray>
#include <QString>

#include <iconv.h>

#include <cstddef>
#include <cstdint>

// An iconv converter from the Windows code page to UTF-8, (iconv_t)-1 when iconv does not know
// the page; 0 is the system's ANSI page.
iconv_t OpenCodePageToUtf8(int64_t codePage);
// Empty when iconv does not know the page or a byte does not convert.
QString DecodeCodePage(const QByteArray& bytes, int64_t codePage);
QString TreatControlCharacters(const QString& text, int64_t flags);

// What one decoded character becomes under the flags, as UTF-8 written to out: itself, a
// picture, a name or a code in brackets, U+FFFD, or nothing (0 bytes).
constexpr std::size_t kMaxTreatedCharacterBytes = 16;
std::size_t TreatCharacter(char32_t code, int64_t flags, char (&out)[kMaxTreatedCharacterBytes]);
