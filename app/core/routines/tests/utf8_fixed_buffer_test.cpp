/*
 * Checks Utf8ToFixedBuffer on an 8-byte buffer filled with x, so bytes left unwritten would show.
 */
#include "core/routines/utf8_fixed_buffer.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(Utf8FixedBuffer, CutsBeforeTheLastByteAndNeverInsideACharacter) {
  struct Case {
    QString text;
    const char* expected;
  };
  // With six letters before it, a two-byte character would need bytes 6 and 7, but byte 7 is the
  // terminator, so it goes.
  for (const Case& c :
       {Case{"QV3", "QV3"}, Case{"ABCDEFGHIJ", "ABCDEFG"}, Case{"", ""},
        Case{QString::fromUtf8("ABCDE\xC3\xA9X"), "ABCDE\xC3\xA9"}, Case{QString::fromUtf8("ABCDEF\xC3\xA9"), "ABCDEF"},
        Case{QString::fromUtf8("ABCD\xE2\x82\xAC\xE2\x82\xAC"), "ABCD\xE2\x82\xAC"}}) {
    char buffer[8];
    std::memset(buffer, 'x', sizeof(buffer));
    Utf8ToFixedBuffer(c.text, buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, c.expected);
    EXPECT_EQ(buffer[7], '\0');
  }
}
