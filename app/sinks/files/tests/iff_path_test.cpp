/*
 * Runs path queries over small chunk trees built in memory and checks which chunks come back, in
 * which order, and what message a bad path raises. Most tests share the tree of the PathQuery
 * fixture, whose Query and Error turn a result or an exception into text, so that the cases can be
 * plain tables. Typed literals and FindIFFChunks use small trees of their own. A last group feeds
 * in deep nesting and random paths, where the outcome matters less than that the parser comes
 * back.
 */
#include "sinks/files/iff_path.h"

#include "core/iff/iff_stream.h"
#include "core/iff/tests/chunk_bytes.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace chunktest;

// Adds a zero byte after each character, giving UTF-16 with the low byte first and no terminator:
// "Hello" becomes 10 bytes.
QByteArray Utf16(const char* text) {
  QByteArray bytes;
  for (const char* p = text; *p; ++p) bytes += QByteArray(1, *p) + QByteArray(1, '\0');
  return bytes;
}

// Copies the eight bytes of the double in the machine's own byte order.
QByteArray F64(double v) { return QByteArray(reinterpret_cast<const char*>(&v), 8); }

// A settings file: an instrument, a generator and nested lists with attributes.
//   RIFF KXS
//     RIFF INST  (GAIN = 2.0)
//       LIST ONE  (DESC = <Hello>)
//       LIST TWO  (DESC = 'Hello')
//         LIST DEEP
//     RIFF AWG   (GAIN = 3.0)
//       LIST ONE  (DESC = <World>)
class PathQuery : public ::testing::Test {
 protected:
  // The same word is stored once as UTF-16 and once as single bytes, so the <...> and '...'
  // literals can be told apart. Type IDs are padded to four characters.
  PathQuery()
      : file(Std("RIFF", "KXS ",
                 {Std("RIFF", "INST",
                      {Data("GAIN", F64(2)), Std("LIST", "ONE ", {Data("DESC", Utf16("Hello"))}),
                       Std("LIST", "TWO ", {Data("DESC", "Hello"), Std("LIST", "DEEP")})}),
                  Std("RIFF", "AWG ", {Data("GAIN", F64(3)), Std("LIST", "ONE ", {Data("DESC", Utf16("World"))})})})) {}

  // The selected chunks as "ID:type" texts in result order.
  QStringList Query(const char* path, bool withStream = true) {
    QStringList names;
    // The context is the root, which stands above the outermost RIFF chunk. Without a stream the
    // tree is still walked, but chunk data cannot be read. A data chunk has no type ID and prints
    // as "GAIN:-".
    for (PChunkItem c : EvaluateIFFPath(withStream ? file.iff.get() : nullptr, {file.iff->Root()}, path))
      names << QString::fromLatin1(c->sID.ToBytes() + ":" +
                                   (c->sTypeID.IsEmpty() ? QByteArray("-") : c->sTypeID.ToBytes()));
    return names;
  }
  QString Error(const char* path, bool withStream = true) {
    // Catches EInvalidPath alone, so another kind of exception fails the test. A query that does
    // not raise gives "no error", which matches no expected message.
    try {
      Query(path, withStream);
    } catch (const EInvalidPath& e) {
      return e.Message();
    }
    return QStringLiteral("no error");
  }

  MemFile file;
};

TEST_F(PathQuery, SelectsWhatTheTableSays) {
  struct Case {
    const char* path;
    QStringList expected;
  };
  // A position counts within one parent: //LIST*[1] gives ONE under INST, DEEP under TWO and ONE
  // under AWG, while brackets around the path make it count over the whole result. DEEP has no
  // DESC, so neither = nor != selects it. On a backward axis counting starts at the nearest chunk,
  // hence DEEP for preceding::*[1]. A union comes back in file order, whichever side is written
  // first. The root shows up as RIFF:ROOT on the ancestor axis, but // does not select it.
  const Case cases[] = {
      {"//RIFFINST[1]", {"RIFF:INST"}},
      {"//RIFFAWG [1]", {"RIFF:AWG "}},
      {"/RIFF*", {"RIFF:KXS "}},
      {"/*", {"RIFF:KXS "}},
      {"//LIST*", {"LIST:ONE ", "LIST:TWO ", "LIST:DEEP", "LIST:ONE "}},
      {"//LIST*[1]", {"LIST:ONE ", "LIST:DEEP", "LIST:ONE "}},
      {"(//LIST*)[1]", {"LIST:ONE "}},
      {"//LIST*[3]", {}},
      {"//LIST*[@DESC=<Hello>]", {"LIST:ONE "}},
      {"//LIST*[@DESC!=<Hello>]", {"LIST:TWO ", "LIST:ONE "}},
      {"//LIST*[@DESC='Hello']", {"LIST:TWO "}},
      {"//LIST*[@DESC={48656C6C6F}]", {"LIST:TWO "}},
      {"//RIFF*[@GAIN=float64(2)]", {"RIFF:INST"}},
      {"//RIFF*[@GAIN=float64(2) or @GAIN=float64(3)]", {"RIFF:INST", "RIFF:AWG "}},
      {"//RIFF*[not(@GAIN)]", {"RIFF:KXS "}},
      {"//RIFF*[boolean(LIST*)]", {"RIFF:INST", "RIFF:AWG "}},
      {"//RIFFINST/@*", {"GAIN:-"}},
      {"//RIFFINST/attribute::GAIN", {"GAIN:-"}},
      {"//LISTDEEP/..", {"LIST:TWO "}},
      {"//LISTDEEP/ancestor::RIFF*", {"RIFF:ROOT", "RIFF:KXS ", "RIFF:INST"}},
      {"//LISTDEEP/ancestor-or-self::LIST*", {"LIST:TWO ", "LIST:DEEP"}},
      {"//RIFFINST/descendant::*", {"LIST:ONE ", "LIST:TWO ", "LIST:DEEP"}},
      {"//RIFFINST/following-sibling::*", {"RIFF:AWG "}},
      {"//RIFFAWG /following-sibling::*", {}},
      {"//RIFFINST/preceding-sibling::*", {}},
      {"//RIFFAWG /preceding::*[1]", {"LIST:DEEP"}},
      {"//RIFFINST/following::*", {"RIFF:AWG ", "LIST:ONE "}},
      {"//RIFFINST/self::RIFFINST/./child::LISTTWO ", {"LIST:TWO "}},
      {"//LISTONE |//LISTTWO ", {"LIST:ONE ", "LIST:TWO ", "LIST:ONE "}},
      {"//LISTTWO |//LISTONE ", {"LIST:ONE ", "LIST:TWO ", "LIST:ONE "}},
      {"//RIFFINST[]", {"RIFF:INST"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Query(c.path), c.expected) << c.path;
}

TEST_F(PathQuery, ComparesChunkDataWithAnotherPath) {
  // Under INST the two DESC chunks differ in their bytes. AWG has no LISTTWO, so there is nothing
  // to compare and it is left out.
  EXPECT_EQ(Query("//RIFF*[LISTONE /@DESC!=LISTTWO /@DESC]"), (QStringList{"RIFF:INST"}));
  // The outer KXS container has no GAIN, so even comparing that with itself is false.
  EXPECT_EQ(Query("//RIFF*[@GAIN=@GAIN]"), (QStringList{"RIFF:INST", "RIFF:AWG "}));
}

TEST_F(PathQuery, ErrorsQuoteThePathAndThePosition) {
  struct Case {
    const char* path;
    const char* message;
  };
  // Positions count from 1. In "//RIFFAWG[1]" the type ID starts at 7, so the bracket at 10 is
  // taken as its fourth character; "/RIFF" has five characters, so the missing type ID would start
  // at 6. Messages are compared in full, so a change of wording must be made here too.
  const Case cases[] = {
      {"//RIFFAWG[1]", "Invalid character \"[\" in Type ID at postion 10."},
      {"/RIFF", "Path is too short to find Type ID starting at postion 6."},
      {"/RI", "Path is too short to find Group ID starting at postion 2."},
      {"/rIFF*", "Invalid character \"r\" in Group ID at postion 2."},
      {"child::", "Node test expected but not found at postion 8."},
      {"/RIFF*x", "Invalid character \"x\" at postion 7 after element or attribute ID."},
      {"//LIST*[0]", "position() should be >= 1, but is 0."},
      {"//LIST*[1", "\"[\" at postion 8 could not be matched"},
      {"(//LIST*", "\"(\" at postion 1 could not be matched"},
      {"namespace::*", "Namespaces are not supported."},
      {"//RIFF*[@GAIN=int8(200)]",
       "String int8(200) raised conversion error \"Invalid data, not within data type range\"."},
      {"//RIFF*[@GAIN='abc]", "String 'abc should end with a \"'\"."},
      {"//RIFF*[@GAIN=<abc>x]", "'Unicode' string <abc>x should end with a \">\"."},
      {"//RIFF*[@GAIN={abc}]", "{abc} does not end on \"}\" or contains an odd number of characters."},
      {"//RIFF*[@GAIN={zz}]", "{zz} contains non-hexadecimal characters."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Error(c.path), QStringLiteral("Invalid IFF path: \"%1\". %2").arg(QString::fromLatin1(c.path), c.message))
        << c.path;
  // The path is valid here; it fails when the predicate needs the bytes of GAIN.
  EXPECT_EQ(Error("//RIFF*[@GAIN=float64(2)]", false),
            "Invalid IFF path: \"//RIFF*[@GAIN=float64(2)]\". Unable to read data when stream is not supplied.");
}

TEST_F(PathQuery, TypedLiteralsGiveTheirBytes) {
  // The single byte FF equals int8(-1), while uint8(254) is FE and must not match.
  const QByteArray withFF = Std("RIFF", "KXS ", {Std("LIST", "A   ", {Data("BYTE", QByteArray(1, '\xFF'))})});
  MemFile small(withFF);
  EXPECT_EQ(EvaluateIFFPath(small.iff.get(), {small.iff->Root()}, "//LIST*[@BYTE=int8(-1)]").size(), 1u);
  EXPECT_EQ(EvaluateIFFPath(small.iff.get(), {small.iff->Root()}, "//LIST*[@BYTE=uint8(254)]").size(), 0u);
}

TEST_F(PathQuery, DeepNestingIsRefusedAndRandomPathsNeverCrash) {
  // Two kinds of nesting are tried, brackets around a path and not() inside a predicate. Both must
  // end in an exception before recursion can use up the stack.
  const QByteArray deep = QByteArray(200, '(') + "//LIST*" + QByteArray(200, ')');
  EXPECT_THROW(EvaluateIFFPath(file.iff.get(), {file.iff->Root()}, deep), EInvalidPath);
  const QByteArray deepNot = "//RIFF*[" + QByteArray("not(").repeated(200) + "@GAIN" + QByteArray(200, ')') + "]";
  EXPECT_THROW(EvaluateIFFPath(file.iff.get(), {file.iff->Root()}, deepNot), EInvalidPath);

  // Made of path syntax and of letters from the tree's IDs, so that some random texts get past the
  // first characters.
  const char alphabet[] = "/[]()@.*|=!'<>{}:RIFFLISTINSTAWG DESCGAIN0123456789 ornotboolean-";
  // The fixed seed gives the same paths in every run, so a failure can be repeated.
  std::mt19937 random(7);
  for (int round = 0; round < 20000; ++round) {
    QByteArray path;
    // Lengths run from 0 to 23, the empty path included.
    const int length = int(random() % 24);
    // The subtraction leaves out the terminating zero of the literal.
    for (int i = 0; i < length; ++i) path += alphabet[random() % (sizeof alphabet - 1)];
    // Either a result or EInvalidPath will do; another exception escapes and fails the test.
    try {
      EvaluateIFFPath(file.iff.get(), {file.iff->Root()}, path);
    } catch (const EInvalidPath&) {
    }
  }
}

TEST(FindIFFChunks, WalksSubtreesInFileOrderToTheDepth) {
  MemFile file(Std("RIFF", "KXS ", {Std("LIST", "A   ", {Std("LIST", "B   ")}), Std("LIST", "C   ")}));
  PChunkItem root = file.iff->Root();
  // The start chunk is not counted: KXS, A, B and C make 4. Depth 1 sees KXS alone.
  EXPECT_EQ(FindIFFChunks(root, {}, -1).size(), 4u);
  EXPECT_EQ(FindIFFChunks(root, {}, 1).size(), 1u);
  EXPECT_EQ(FindIFFChunks(root, {}, 0).size(), 0u);
  // The list is flat and read in pairs of ID and type ID. B lies inside A and so comes before C,
  // although A itself is not asked for.
  const TIFFNodeSet lists = FindIFFChunks(root, {"LIST", "B   ", "LIST", "C   "}, -1);
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(lists[0]->sTypeID, TFourChars("B   "));
}

}  // namespace
