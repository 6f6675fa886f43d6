/*
 * Checks appending a chunk whose data comes from a callback that writes straight into the stream.
 * The enclosing size is raised only after the callback has delivered the announced count, so a
 * failed append leaves the tree as it was.
 */
#include "core/iff/iff_exceptions.h"
#include "core/iff/iff_stream.h"
#include "core/iff/tests/chunk_bytes.h"

#include <gtest/gtest.h>

using namespace chunktest;

namespace {

TEST(IFFStreamAppend, WriterDataIsWrittenOnceAndCountedAfterwards) {
  MemFile f(QByteArray{});
  PChunkItem riff = f.iff->AddStdChunkIn(f.iff->Root(), iffid::RIFF, "WAVE");
  f.iff->WriteChunkIn(riff, "fmt ", "abcd", 4, false);
  int64_t writes = 0;
  // Byte 4 is the low byte of the RIFF size: 4 for the type, 8 for the header of fmt and 4 for its
  // data make 16.
  PChunkItem data = f.iff->AppendChunkFromWriter(riff, "data", 3, [&](TStream& s) {
    // The enclosing size does not count the chunk yet while its data goes in.
    EXPECT_EQ(f.mem.Data()[4], char(16));
    s.WriteBuffer("xyz", 3);
    ++writes;
  });
  EXPECT_EQ(writes, 1);
  f.iff->WriteChunkIn(riff, "TIME", "12345678", 8, false);
  EXPECT_EQ(f.iff->GetChunkSize(data), 3u);
  EXPECT_EQ(f.Close(), Std("RIFF", "WAVE", {Data("fmt ", "abcd"), Data("data", "xyz"), Data("TIME", "12345678")}));
}

TEST(IFFStreamAppend, RefusesWrongCountsAndChunksInTheMiddle) {
  MemFile f(QByteArray{});
  PChunkItem riff = f.iff->AddStdChunkIn(f.iff->Root(), iffid::RIFF, "WAVE");
  // Two bytes come where four were announced. The RIFF size stays at 4, its type alone, and no
  // child is indexed.
  EXPECT_THROW(f.iff->AppendChunkFromWriter(riff, "data", 4, [](TStream& s) { s.WriteBuffer("ab", 2); }), EIFFError);
  EXPECT_EQ(f.iff->GetChunkSize(riff), 4u);
  EXPECT_EQ(f.iff->Root()->pDeeper->pDeeper, nullptr);

  MemFile g(QByteArray{});
  PChunkItem first = g.iff->AddStdChunkIn(g.iff->Root(), iffid::RIFF, "AAAA");
  g.iff->AddStdChunkIn(g.iff->Root(), iffid::RIFF, "BBBB");
  // BBBB follows the first RIFF, so data appended there would run into it.
  EXPECT_THROW(g.iff->AppendChunkFromWriter(first, "data", 1, [](TStream& s) { s.WriteBuffer("a", 1); }), EIFFError);
}

}  // namespace
