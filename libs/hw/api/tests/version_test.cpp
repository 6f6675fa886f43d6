#include <gtest/gtest.h>

#include "api/version.h"

namespace korvex::hw {
namespace {

TEST(Version, PacksAndPrints) {
  EXPECT_EQ(Version().toUInt64(), 0u);
  EXPECT_EQ(Version().toString(), "0.0.0.0");
  EXPECT_FALSE(Version().isSet());
  const Version all(65535, 65535, 65535, 65535);
  EXPECT_EQ(all.toUInt64(), UINT64_MAX);
  EXPECT_EQ(all.toString(), "65535.65535.65535.65535");
  const Version rc(1, 5, 6, 3, "-rc1");
  EXPECT_EQ(rc.toUInt64(), 0x0001000500060003u);
  EXPECT_EQ(rc.toUInt64(), Version(1, 5, 6, 3).toUInt64());
  EXPECT_EQ(rc.toString(), "1.5.6.3-rc1");
  EXPECT_TRUE(Version(0, 0, 0, 0, "-x").isSet());
  EXPECT_TRUE(Version(0, 0, 0, 1).isSet());
}

TEST(Version, AcceptsSameMajorMinorAndNoOlderPatch) {
  const Version base(1, 0, 1, 0);
  struct Case {
    Version other;
    bool accepted;
  };
  const Case cases[] = {
      {Version(1, 0, 1, 0), true},  {Version(1, 0, 7, 0), true},  {Version(1, 0, 1, 9), true},
      {Version(1, 0, 0, 9), false}, {Version(1, 1, 1, 0), false}, {Version(2, 0, 1, 0), false},
  };
  for (const auto& c : cases) EXPECT_EQ(base.accepts(c.other), c.accepted) << c.other.toString();
}

TEST(Version, ComparesMajorMinorPatchOnly) {
  EXPECT_EQ(Version(1, 5, 6, 3).compare(Version(1, 5, 6, 9)), 0);
  EXPECT_EQ(Version(1, 5, 7, 0).compare(Version(1, 5, 6, 9)), 1);
  EXPECT_EQ(Version(1, 4, 9, 9).compare(Version(1, 5, 0, 0)), -1);
  EXPECT_EQ(Version(2, 0, 0, 0, "-a").compare(Version(2, 0, 0, 0, "-b")), 0);
}

TEST(Version, ParsesTheWholeTextOrNothing) {
  struct Case {
    const char* text;
    const char* printed;
  };
  const Case cases[] = {
      {"1.5.6.3", "1.5.6.3"},
      {"2", "2.0.0.0"},
      {"1.2-beta", "1.2.0.0-beta"},
      {"999.0.12.7-rc.1", "999.0.12.7-rc.1"},
      {"1.2.3.4-", "0.0.0.0"},
      {"1.2.3.4.5", "0.0.0.0"},
      {"1234", "0.0.0.0"},
      {"1.2345", "0.0.0.0"},
      {"v1.2", "0.0.0.0"},
      {"", "0.0.0.0"},
      {"1.", "0.0.0.0"},
      {"1..2", "0.0.0.0"},
      {"1.2 ", "0.0.0.0"},
      {"1.2-be ta", "0.0.0.0"},
      {"1.2+x", "0.0.0.0"},
  };
  for (const auto& c : cases) EXPECT_EQ(Version::fromString(c.text).toString(), c.printed) << c.text;
  EXPECT_EQ(Version::fromString("1.2-beta").extra(), "-beta");
  EXPECT_EQ(Version::fromString("1.2.3.4-").extra(), "");
}

}  // namespace
}  // namespace korvex::hw
