// SPDX-License-Identifier: GPL-3.0-or-later
// Stored record texts in Windows-1252: the code page's characters of 0x80..0x9F, Latin-1
// elsewhere, "?" for what the code page lacks, and the same table on the way back.
#include "generator/windows1252.h"

#include <gtest/gtest.h>

namespace {

TEST(GeneratorRecordText, CodePageCharactersRoundTripAndOthersBecomeQuestionMarks) {
  struct Case {
    QString text;
    QByteArray bytes;
    QString readBack;
  } const cases[] = {
      {QStringLiteral("Name=Gen"), QByteArray("Name=Gen"), QStringLiteral("Name=Gen")},
      {QString(QChar(0x20AC)) + QChar(0x2122) + QChar(0x0178), QByteArray("\x80\x99\x9F"),
       QString(QChar(0x20AC)) + QChar(0x2122) + QChar(0x0178)},
      {QStringLiteral("\u00E9\u00FF\u00A0"), QByteArray("\xE9\xFF\xA0"), QStringLiteral("\u00E9\u00FF\u00A0")},
      // U+0080 has no byte (0x80 is the euro sign); Greek and a character beyond the basic plane
      // neither.
      {QString(QChar(0x0080)) + QChar(0x03A9) + QString::fromUcs4(U"\U0001F600"), QByteArray("???"),
       QStringLiteral("???")},
      {QString(QChar(0x0081)), QByteArray("\x81"), QString(QChar(0x0081))},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToWindows1252(c.text), c.bytes);
    EXPECT_EQ(FromWindows1252(c.bytes), c.readBack);
  }
}

}  // namespace
