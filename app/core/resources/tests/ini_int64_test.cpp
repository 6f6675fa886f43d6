/*
 * Checks how 64-bit integers are read from ini text, in decimal or after a 0x or $ prefix, and
 * that a written value reads back unchanged.
 */
#include "core/resources/ini_int64.h"

#include "core/resources/mem_ini_file.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {
TEST(IniInt64, ReadsDecimalAndPrefixedHexadecimalElseTheDefault) {
  QTemporaryDir folder;
  TMemIniFile ini(folder.filePath("values.ini"));
  struct Case {
    const char* text;
    int64_t value;
  };
  // The value 99 marks a refused text: apart from blanks around it, the whole text must be a
  // number. Hexadecimal fills all 64 bits, so sixteen F digits read as -1, while a decimal one
  // above INT64_MAX is refused.
  const Case cases[] = {{"12", 12},
                        {"-7", -7},
                        {" 42 ", 42},
                        {"0x1F", 31},
                        {"0XfF", 255},
                        {"$10", 16},
                        {"abc", 99},
                        {"", 99},
                        {"12abc", 99},
                        {"0x", 99},
                        {"$-1", 99},
                        {"1e3", 99},
                        {"0xFFFFFFFFFFFFFFFF", -1},
                        {"9223372036854775807", INT64_MAX},
                        {"9223372036854775808", 99}};
  for (const Case& c : cases) {
    ini.WriteString("S", "k", c.text);
    EXPECT_EQ(IniReadIntegerHex(ini, "S", "k", 99), c.value) << c.text;
  }
  EXPECT_EQ(IniReadIntegerHex(ini, "S", "missing", -3), -3);
  // INT64_MIN has no positive counterpart, so it shows whether the sign is handled without
  // overflow.
  IniWriteInt64(ini, "S", "w", INT64_MIN);
  EXPECT_EQ(ini.ReadString("S", "w", ""), "-9223372036854775808");
  EXPECT_EQ(IniReadIntegerHex(ini, "S", "w", 0), INT64_MIN);
}
}  // namespace
