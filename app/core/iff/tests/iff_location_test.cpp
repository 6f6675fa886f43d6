/*
 * Checks the text form that joins a file name and a chunk path with "?", and the tests for
 * standard chunk IDs and for pairs of ID and kind.
 */
#include "core/iff/chunk_item.h"
#include "core/iff/iff_location.h"

#include <gtest/gtest.h>

namespace {

TEST(IFFLocation, JoinsAndSplitsFileAndChunkPath) {
  struct Case {
    const char* file;
    const char* path;
    const char* location;
  };
  const Case cases[] = {{"/data/a.kxs", "RIFF.DESK0\\NAME0", "/data/a.kxs?RIFF.DESK0\\NAME0"},
                        {"/data/a.kxs", "", "/data/a.kxs"},
                        {"", "RIFF.DESK0", "?RIFF.DESK0"},
                        {"/data/a?b.kxs", "RIFF.DESK0\\NAME0", "/data/a?b.kxs?RIFF.DESK0\\NAME0"}};
  // Each row must work both ways. An empty chunk path adds no "?", so the location is then the
  // plain file name.
  for (const Case& c : cases) {
    EXPECT_EQ(MakeIFFLocation(c.file, c.path), c.location);
    EXPECT_EQ(ExtractIFFFileName(c.location), c.file);
    EXPECT_EQ(ExtractIFFChunkPath(c.location), c.path);
  }
  // A file name may hold "?"; chunk paths hold none, so the last "?" separates.
  EXPECT_EQ(ExtractIFFFileName("/data/what?.kxs?RIFF.DESK0"), "/data/what?.kxs");
  EXPECT_EQ(ExtractIFFChunkPath("/data/what?.kxs?RIFF.DESK0"), "RIFF.DESK0");
}

TEST(IFFLocation, RecognisesStandardIDsAndPairs) {
  for (const TFourChars& id : {iffid::FORM, iffid::RIFF, iffid::LIST, iffid::CAT}) EXPECT_TRUE(IsStdChunkID(id));
  // "CAT" is padded with a space to four characters and so equals the standard ID; the other three
  // must be refused.
  for (const TFourChars& id : {TFourChars("JUNK"), TFourChars("riff"), TFourChars("CAT"), TFourChars()})
    EXPECT_EQ(IsStdChunkID(id), id == iffid::CAT);
  // The entries are taken two at a time, as ID and kind: "SINK" belongs to "LIST", so it does not
  // match together with "RIFF".
  const TFourChars pairs[] = {"RIFF", "SRC ", "LIST", "SINK", "FORM"};
  EXPECT_TRUE(MatchesStdChunkIDs("LIST", "SINK", pairs));
  EXPECT_FALSE(MatchesStdChunkIDs("RIFF", "SINK", pairs));
  EXPECT_FALSE(MatchesStdChunkIDs("FORM", TFourChars(), pairs));  // an odd last entry is ignored
}

}  // namespace
