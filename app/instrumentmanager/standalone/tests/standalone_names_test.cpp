/*
 * Pins down the rules for names and paths that end up on disk: which names are single file names,
 * which are short enough for a measurement, how two path parts are joined and which name an
 * instrument's folder gets. The checks build on one idea: a file name must not lead out of its
 * folder, while a path may contain separators and dots. Control characters are refused in both.
 */
#include "instrumentmanager/standalone/standalone_names.h"

#include "core/objects/exception.h"

#include <gtest/gtest.h>

namespace {

// Holds one name with the verdicts of both checks. In the rows the second is the stricter one, and
// they differ only by length.
struct TFileNameCase {
  QString name;
  bool validFileName;
  bool plainMeasurementName;
};

TEST(StandaloneNames, FileNameAndMeasurementNameRules) {
  // The length limit counts UTF-8 bytes, not characters: 255 times x passes and 256 fails, while
  // 127 two-byte characters make 254 bytes and pass. Three dots are an ordinary name, unlike one
  // or two, and backslash, colon and wildcards are allowed.
  const TFileNameCase cases[] = {
      {QStringLiteral("2023-11-05T13:15:30Z_123456.kxs"), true, true},
      {QStringLiteral("Zephlyn RZ6 ÄÖ"), true, true},
      {QString(), false, false},
      {QStringLiteral("."), false, false},
      {QStringLiteral(".."), false, false},
      {QStringLiteral("..."), true, true},
      {QStringLiteral("../x"), false, false},
      {QStringLiteral("/abs"), false, false},
      {QStringLiteral("a\tb"), false, false},
      {QStringLiteral("a") + QChar(0x1F), false, false},
      {QStringLiteral("a") + QChar(0) + QStringLiteral("b"), false, false},
      {QStringLiteral("back\\slash:*?"), true, true},
      {QString(255, u'x'), true, true},
      {QString(256, u'x'), true, false},
      // 128 two-byte characters are 256 bytes in UTF-8.
      {QString(128, QChar(0xE4)), true, false},
      {QString(127, QChar(0xE4)), true, true},
  };
  for (const TFileNameCase& c : cases) {
    EXPECT_EQ(IsValidStandaloneFileName(c.name), c.validFileName) << c.name.toStdString();
    EXPECT_EQ(IsPlainMeasurementName(c.name), c.plainMeasurementName) << c.name.toStdString();
  }
}

TEST(StandaloneNames, PathsHoldAnythingButControlCharacters) {
  // Parent steps and an empty path are accepted here, though both fail as file names.
  EXPECT_TRUE(IsValidStandalonePath(QStringLiteral("/home/u/../Documents/a b")));
  EXPECT_TRUE(IsValidStandalonePath(QString()));
  EXPECT_FALSE(IsValidStandalonePath(QStringLiteral("/home/u\n")));
  EXPECT_FALSE(IsValidStandalonePath(QStringLiteral("/home/") + QChar(0)));
}

TEST(StandaloneNames, CombineLetsAnAbsoluteSecondPartReplaceTheFirst) {
  // Exactly one slash ends up between the parts, whether or not the first already ends in one. An
  // empty part adds no separator, so the other comes back unchanged.
  const struct {
    QString first, second, joined;
  } cases[] = {
      {QStringLiteral("/data/standalone"), QStringLiteral("RZ6"), QStringLiteral("/data/standalone/RZ6")},
      {QStringLiteral("/data/standalone/"), QStringLiteral("RZ6"), QStringLiteral("/data/standalone/RZ6")},
      {QStringLiteral("/data/standalone"), QStringLiteral("/home/u/Documents"), QStringLiteral("/home/u/Documents")},
      {QStringLiteral("/data/standalone"), QStringLiteral("sub/dir"), QStringLiteral("/data/standalone/sub/dir")},
      {QString(), QStringLiteral("RZ6"), QStringLiteral("RZ6")},
      {QStringLiteral("/data"), QString(), QStringLiteral("/data")},
  };
  for (const auto& c : cases) EXPECT_EQ(CombineStandalonePath(c.first, c.second), c.joined) << c.second.toStdString();
  // A control character in either part throws instead of returning a path, so both positions are
  // tried.
  EXPECT_THROW(CombineStandalonePath(QStringLiteral("/data"), QStringLiteral("a\rb")), Exception);
  EXPECT_THROW(CombineStandalonePath(QStringLiteral("/da\bta"), QStringLiteral("ab")), Exception);
}

TEST(StandaloneNames, FolderNameUsesOnlyAnAliasThatIsAFileName) {
  // The order is alias, short name, then full name, and empty ones are passed over. An alias such
  // as /etc has to be dropped because CombineStandalonePath would let it replace the whole base
  // folder.
  const struct {
    QString alias, shortName, name, folder;
  } cases[] = {
      {QStringLiteral("Lab bench"), QStringLiteral("RZ6"), QStringLiteral("Zephlyn RZ6"), QStringLiteral("Lab bench")},
      {QString(), QStringLiteral("RZ6"), QStringLiteral("Zephlyn RZ6"), QStringLiteral("RZ6")},
      {QString(), QString(), QStringLiteral("Zephlyn RZ6"), QStringLiteral("Zephlyn RZ6")},
      {QStringLiteral("../x"), QStringLiteral("RZ6"), QStringLiteral("Zephlyn RZ6"), QStringLiteral("RZ6")},
      {QStringLiteral("/etc"), QString(), QStringLiteral("Zephlyn RZ6"), QStringLiteral("Zephlyn RZ6")},
      {QStringLiteral(".."), QStringLiteral("RZ6"), QStringLiteral("Zephlyn RZ6"), QStringLiteral("RZ6")},
  };
  for (const auto& c : cases)
    EXPECT_EQ(StandaloneFolderName(c.alias, c.shortName, c.name), c.folder) << c.alias.toStdString();
}

}  // namespace
