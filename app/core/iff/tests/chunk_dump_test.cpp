/*
 * Checks the text dump of a chunk tree and the reading and writing of single values by path.
 * SettingsFile writes a small file through the real stream and helper classes, and the tests open
 * its bytes in a MemFile; the last test builds its damaged layouts by hand instead. Written values
 * are read back through the same path functions, and refused writes are also checked against the
 * raw bytes, so a partial change would show.
 */
#include "core/iff/chunk_dump.h"
#include "core/iff/iff_helper.h"
#include "core/iff/iff_ids.h"
#include "core/iff/tests/chunk_bytes.h"

#include <gtest/gtest.h>

using namespace chunktest;

namespace {

// A small settings file written the way the application's savers write one.
QByteArray SettingsFile() {
  TMemoryStream mem;
  {
    // The inner scope ends the stream object's life, and with it the fix-ups at closing, before
    // the bytes are taken from mem.
    ComPtr<TIFFStream> iff = NewObject<TIFFStream>(&mem, false, true);
    PChunkItem desk = iff->AddStdChunkIn(iff->Root(), iffid::RIFF, iffid::DESK);
    TIFFHelper h(iff.get(), desk);
    h.WriteWS(iffid::NAME, "Bench 1");
    h.WriteDWORD(iffid::NUM, 3);
    h.WriteDouble(iffid::SAFR, 1e6);
    h.WriteWordBool(iffid::DIRQ, true);
    h.WriteGUID(iffid::CLID, QUuid("{86B7D164-4A96-458A-AF3F-88F3129910CF}"));
    PChunkItem src = iff->AddStdChunkIn(desk, iffid::RIFF, iffid::SRC);
    TIFFHelper(iff.get(), src).WriteAnsiString(iffid::INI, "a=1");
    // Three bytes under an ID without a known value type, which the dump is expected to show as a
    // hex list.
    TIFFHelper(iff.get(), src).Write("ZZZZ", "\x01\x02\x03", 3);
  }
  return mem.Data();
}

TEST(ChunkDump, ShowsTheTreeWithDecodedValues) {
  MemFile f(SettingsFile(), false);
  const QStringList lines = DumpChunkTree(*f.iff).split(u'\n', Qt::SkipEmptyParts);
  // Two containers, five values in the outer one and two in the inner one.
  ASSERT_EQ(lines.size(), 9);
  EXPECT_TRUE(lines[0].startsWith("RIFF.DESK  size ")) << lines[0].toStdString();
  // Seven letters in UTF-16 make 14 bytes, and the chunk's header starts at 12, behind the outer
  // header (8) and type ID (4).
  EXPECT_TRUE(lines[1].startsWith("  NAME  size 14  @12  = \"Bench 1\"")) << lines[1].toStdString();
  EXPECT_TRUE(lines[2].endsWith("= 3")) << lines[2].toStdString();
  EXPECT_TRUE(lines[3].endsWith("= 1000000")) << lines[3].toStdString();
  EXPECT_TRUE(lines[4].endsWith("= true")) << lines[4].toStdString();
  EXPECT_TRUE(lines[5].endsWith("= {86B7D164-4A96-458A-AF3F-88F3129910CF}")) << lines[5].toStdString();
  EXPECT_TRUE(lines[6].startsWith("  RIFF.SRC   size")) << lines[6].toStdString();
  EXPECT_TRUE(lines[7].endsWith("= \"a=1\"")) << lines[7].toStdString();
  EXPECT_TRUE(lines[8].endsWith("= [01 02 03]")) << lines[8].toStdString();
}

TEST(ChunkDump, GetsAndSetsSingleValues) {
  MemFile f(SettingsFile());
  QString value;
  // The digit at the end of each path part counts chunks of the same name from 0. IDs are four
  // characters long, hence the space in "NUM 0" further down.
  ASSERT_TRUE(ReadChunkValue(*f.iff, "RIFF.DESK0\\NAME0", value));
  EXPECT_EQ(value, "\"Bench 1\"");
  // A container exists at this path but has no value of its own, so reading fails just as for a
  // missing chunk.
  EXPECT_FALSE(ReadChunkValue(*f.iff, "RIFF.DESK0", value));
  EXPECT_FALSE(ReadChunkValue(*f.iff, "RIFF.DESK0\\NONE0", value));
  QString message;
  struct Case {
    const char* path;
    const char* value;
    bool ok;
  };
  // GAIN is not in the file, so its case adds a chunk, while the others that succeed overwrite
  // one. The cases share one file and build on each other.
  const Case cases[] = {
      {"RIFF.DESK0\\NAME0", "Scope room", true},      {"RIFF.DESK0\\NUM 0", "0x10", true},
      {"RIFF.DESK0\\NUM 0", "many", false},           {"RIFF.DESK0\\DIRQ0", "false", true},
      {"RIFF.DESK0\\RIFF.SRC 0\\GAIN0", "2.5", true}, {"RIFF.DESK0\\RIFF.SRC 0\\ZZZZ0", "hex:0a0b", true},
      {"RIFF.DESK0\\RIFF.SRC 0", "x", false},         {"RIFF.NONE0\\NAME0", "x", false},
  };
  for (const Case& c : cases) EXPECT_EQ(WriteChunkValue(*f.iff, c.path, c.value, message), c.ok) << c.path;
  // Opens the bytes left after closing, so the values below come from the stored file and not from
  // the first stream's items.
  MemFile again(f.Close(), false);
  // The two bytes 0a 0b read back as a number, 0x0b0a = 2826, where three bytes were shown as a
  // hex list.
  const std::pair<const char*, const char*> expected[] = {{"RIFF.DESK0\\NAME0", "\"Scope room\""},
                                                          {"RIFF.DESK0\\NUM 0", "16"},
                                                          {"RIFF.DESK0\\DIRQ0", "false"},
                                                          {"RIFF.DESK0\\RIFF.SRC 0\\GAIN0", "2.5"},
                                                          {"RIFF.DESK0\\RIFF.SRC 0\\ZZZZ0", "2826"}};
  for (const auto& [path, text] : expected) {
    ASSERT_TRUE(ReadChunkValue(*again.iff, path, value)) << path;
    EXPECT_EQ(value, text) << path;
  }
}

// A write that would land anywhere but the named path, or store something other than what was
// typed, is refused and changes nothing.
TEST(ChunkDump, RefusesWritesThatWouldNotLandWhereTheyAreNamed) {
  MemFile f(SettingsFile());
  struct Case {
    const char* path;
    const char* value;
    bool ok;
  };
  // The refused paths have an index that leaves a gap, a malformed or missing index, or a
  // container as target; the refused values have wrong hex digits or an odd number of them. NAME1
  // and NAME2 succeed because each is the next free index at its turn.
  const Case cases[] = {
      {"RIFF.DESK0\\NAME7", "x", false},
      {"RIFF.DESK0\\NAMEx", "x", false},
      {"RIFF.DESK0\\NAME", "x", false},
      {"RIFF.DESK0\\LIST0", "text:x", false},
      {"RIFF.DESK0\\RIFF.SRC 0\\ZZZZ0", "hex:zz", false},
      {"RIFF.DESK0\\RIFF.SRC 0\\ZZZZ0", "hex:abc", false},
      {"RIFF.DESK0\\RIFF.SRC 0\\ZZZZ0", "hex:0a 0b", true},
      {"RIFF.DESK0\\NAME1", "Second", true},
      {"RIFF.DESK0\\NAME2", "Third", true},
  };
  QString message;
  for (const Case& c : cases) {
    // A snapshot of the whole file, so a refused write that moved, resized or added anything fails
    // the comparison below.
    const QByteArray before = f.mem.Data();
    message.clear();
    EXPECT_EQ(WriteChunkValue(*f.iff, c.path, c.value, message), c.ok) << c.path << " " << c.value;
    if (c.ok) continue;
    EXPECT_FALSE(message.isEmpty()) << c.path;
    EXPECT_EQ(f.mem.Data(), before) << c.path;
  }
  // The last case succeeds and the message was cleared before it, so this shows that a successful
  // write leaves no message.
  EXPECT_TRUE(message.isEmpty());
  WriteChunkValue(*f.iff, "RIFF.DESK0\\NAME7", "x", message);
  // The cases above brought the NAME chunks to three, 0 to 2, which makes 3 the index named in the
  // message.
  EXPECT_EQ(message, "No chunk at RIFF.DESK0\\NAME7; a new NAME chunk can only be added as RIFF.DESK0\\NAME3.");
  QString value;
  for (const auto& [path, text] : {std::pair{"RIFF.DESK0\\NAME1", "\"Second\""},
                                   {"RIFF.DESK0\\NAME2", "\"Third\""},
                                   {"RIFF.DESK0\\RIFF.SRC 0\\ZZZZ0", "2826"}}) {
    ASSERT_TRUE(ReadChunkValue(*f.iff, path, value)) << path;
    EXPECT_EQ(value, text) << path;
  }
}

TEST(ChunkDump, NotesTrailingBytesAndTruncatedChunks) {
  // The container is 8 + 4 + 10 = 22 bytes long. The DATA chunk behind it takes 8 + 3 + 1 pad = 12
  // bytes, which gives the numbers expected in the note.
  const QByteArray full = Std("RIFF", "TEST", {Data("NAME", "ab")});
  MemFile tail(full + Data("DATA", "xyz"), false);
  EXPECT_TRUE(DumpChunkTree(*tail.iff).contains("(12 unindexed bytes at @22)"));
  // NAME declares 10 bytes but 3 follow, while the container's size counts the bytes that are
  // really there.
  MemFile cut(Std("RIFF", "TEST", {Header("NAME", 10) + "abc"}), false);
  EXPECT_TRUE(DumpChunkTree(*cut.iff).contains("(truncated)"));
}

}  // namespace
