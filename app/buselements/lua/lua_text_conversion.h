#pragma once
// Bytes of a code page to text, with control characters kept, pictured, named or dropped as
// the flags say (the script function bytes_to_utf8).

#include <QByteArray>
#include <QString>

#include <cstdint>

// Empty when iconv does not know the page or a byte does not convert.
QString DecodeCodePage(const QByteArray& bytes, int64_t codePage);
QString TreatControlCharacters(const QString& text, int64_t flags);
