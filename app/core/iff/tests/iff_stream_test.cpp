/*
 * Checks the stream class that indexes the chunks of an IFF file as a tree and edits file and tree
 * together. The tests open bytes laid out by hand, look up nodes by path, resize, add, remove or
 * recycle chunks, and then compare positions, stated sizes and the closed bytes. JUNK chunks serve
 * as spare room: growth next to them eats them up and removal feeds them, so the rest of the file
 * can stay in place. Later tests open files with forged sizes, which must neither index chunks
 * twice nor lead to huge reads and writes.
 */
#include "core/iff/iff_exceptions.h"
#include "core/iff/iff_helper.h"
#include "core/iff/iff_root_handlers.h"
#include "core/iff/iff_stream.h"
#include "core/iff/tests/chunk_bytes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace chunktest;

namespace {

// RIFF.DESK { NAME "ab", RIFF.SRC { DATA 6 bytes }, JUNK 200 }
QByteArray DeskWithJunk(int junk1, int junk2 = -1) {
  QByteArray body = QByteArray("DESK") + Data("NAME", "ab") + Std("RIFF", "SRC ", {Data("DATA", "123456")}) +
                    Data("JUNK", QByteArray(junk1, 'j'));
  // A negative length leaves the second JUNK out, whereas zero would still add an empty one.
  if (junk2 >= 0) body += Data("JUNK", QByteArray(junk2, 'k'));
  body += Data("TAIL", "tail");
  return Header("RIFF", body.size()) + body;
}

TEST(IFFStream, OpensEmptyStreamsAndPlacesTheFirstChunkAtTheStart) {
  // Ten bytes can't hold the 12 bytes of a standard chunk's header and type, and the stream opens
  // as empty. The first chunk goes in at position 0 and pushes these bytes behind it.
  MemFile f(QByteArray("0123456789", 10));
  int newRoots = 0;
  f.iff->OnNewRoot = [&](TIFFStream*) { ++newRoots; };
  EXPECT_EQ(f.iff->Root()->pDeeper, nullptr);
  PChunkItem riff = f.iff->AddStdChunkIn(f.iff->Root(), iffid::RIFF, "TEST");
  EXPECT_EQ(newRoots, 1);
  EXPECT_EQ(riff->nPosition, 0);
  const QByteArray bytes = f.Close();
  EXPECT_EQ(bytes, Std("RIFF", "TEST") + QByteArray("0123456789", 10));
}

// The constructor itself raises the opened handler, so a handler set afterwards would come too
// late for it.
TEST(IFFStream, RootOpenedIsRaisedOnlyForStreamsWithChunks) {
  int opened = 0;
  TMemoryStream mem(Std("RIFF", "TEST"));
  auto iff = ComPtr<TIFFStream>(NewObject<TIFFStream>(
      &mem, nullptr, [&](TIFFStream*) { ++opened; }, false, false));
  EXPECT_EQ(opened, 1);
  TMemoryStream empty;
  auto iff2 = ComPtr<TIFFStream>(NewObject<TIFFStream>(
      &empty, nullptr, [&](TIFFStream*) { ++opened; }, false, false));
  EXPECT_EQ(opened, 1);
}

TEST(IFFStream, StreamsWithoutHandlersOfTheirOwnTakeTheProcessWidePair) {
  int newRoots = 0, opened = 0, ownOpened = 0;
  SetDefaultIFFRootHandlers([&](TIFFStream*) { ++newRoots; }, [&](TIFFStream*) { ++opened; });
  {
    TMemoryStream mem(Std("RIFF", "TEST"));
    auto plain = ComPtr<TIFFStream>(NewObject<TIFFStream>(&mem, false, false));
    EXPECT_EQ(opened, 1);
    TMemoryStream mem2(Std("RIFF", "TEST"));
    // Handlers given to the constructor take the place of the process-wide ones: ownOpened rises
    // and opened stays at 1.
    auto own = ComPtr<TIFFStream>(NewObject<TIFFStream>(
        &mem2, nullptr, [&](TIFFStream*) { ++ownOpened; }, false, false));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(ownOpened, 1);
    TMemoryStream empty;
    auto fresh = ComPtr<TIFFStream>(NewObject<TIFFStream>(&empty, false, false));
    fresh->AddStdChunkIn(fresh->Root(), iffid::RIFF, "TEST");
    EXPECT_EQ(newRoots, 1);
  }
  // The handlers capture local counters by reference and would outlive this test, so they must be
  // cleared before it returns.
  SetDefaultIFFRootHandlers(nullptr, nullptr);
  TMemoryStream mem(Std("RIFF", "TEST"));
  auto later = ComPtr<TIFFStream>(NewObject<TIFFStream>(&mem, false, false));
  EXPECT_EQ(opened, 1);
}

TEST(IFFStream, RejectsStreamsThatDoNotStartWithAFittingStandardChunk) {
  struct Case {
    const char* name;
    QByteArray bytes;
    bool valid;
  };
  // This is 24 bytes long: 12 for the RIFF header and type, 8 for the header of NAME and 4 of
  // data. A file of 23 bytes is still accepted and one of 22 is not, so exactly one byte may be
  // lacking at the end.
  const QByteArray good = Std("RIFF", "TEST", {Data("NAME", "abcd")});
  const Case cases[] = {
      {"first chunk JUNK", Data("JUNK", "12345678"), false},
      {"first chunk data", Data("NAME", "12345678"), false},
      {"complete", good, true},
      {"last data byte missing", good.left(good.size() - 1), true},
      {"two data bytes missing", good.left(good.size() - 2), false},
      {"random bytes", QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d", 13), false},
  };
  for (const Case& c : cases) {
    TMemoryStream mem(c.bytes);
    if (c.valid) {
      EXPECT_NO_THROW(ComPtr<TIFFStream>(NewObject<TIFFStream>(&mem, false, false))) << c.name;
      continue;
    }
    try {
      ComPtr<TIFFStream>(NewObject<TIFFStream>(&mem, false, false));
      ADD_FAILURE() << c.name;
    } catch (const EFCreateError& e) {
      EXPECT_STREQ(e.what(), "This is not a valid IFF stream.") << c.name;
    }
  }
}

// Indexing takes in the top-level JUNK and ends at NAME, so RIFF.MORE behind it isn't indexed
// either. Those bytes must survive both the resizing and the closing, which drops a trailing JUNK
// only where nothing follows it.
TEST(IFFStream, StopsIndexingAtATopLevelDataChunkAndKeepsTheTail) {
  const QByteArray tail = Data("NAME", "xy") + Std("RIFF", "MORE");
  const QByteArray file = Std("RIFF", "TEST", {Data("ABCD", "1234")}) + Data("JUNK", "zz") + tail;
  MemFile f(file);
  EXPECT_EQ(f.iff->GetChildCount(f.iff->Root(), 1), 2);  // RIFF and JUNK
  // The trailing JUNK is the last indexed chunk but not the last bytes: it stays.
  PChunkItem data = f.Path("RIFF.TEST0\\ABCD0");
  ASSERT_NE(data, nullptr);
  f.iff->SetChunkSize(data, 8);
  f.iff->SetChunkSize(data, 4);
  EXPECT_TRUE(f.Close().endsWith(tail));
}

TEST(IFFStream, PadsOddSizesAndWritesThePadByte) {
  MemFile f(Std("RIFF", "TEST", {Data("AAAA", "12"), Data("BBBB", "34")}));
  PChunkItem a = f.Path("RIFF.TEST0\\AAAA0");
  PChunkItem b = f.Path("RIFF.TEST0\\BBBB0");
  f.iff->SetChunkSize(a, 3);
  // The RIFF header and type take 12 bytes, the header of AAAA 8 and its three data bytes 4 with
  // the pad. BBBB moves from 22 to 24, while the stated size of AAAA stays odd.
  EXPECT_EQ(b->nPosition, 12 + 8 + 4);
  const QByteArray bytes = f.Close();
  EXPECT_EQ(bytes, Std("RIFF", "TEST", {Data("AAAA", QByteArray("12\0", 3)), Data("BBBB", "34")}));
  EXPECT_EQ(bytes[12 + 8 + 3], '\0');
}

TEST(IFFStream, EmptyLastDataChunkSurvivesReopening) {
  TMemoryStream mem;
  {
    auto iff = ComPtr<TIFFStream>(NewObject<TIFFStream>(&mem, false, true));
    PChunkItem riff = iff->AddStdChunkIn(iff->Root(), iffid::RIFF, "TEST");
    iff->AddChunkIn(riff, "AAAA", 2);
    // A header with size 0 at the very end has no data byte behind it, yet it must be indexed
    // again on opening.
    iff->AddChunkIn(riff, "ZERO", 0);
  }
  mem.Seek(0);
  auto iff = ComPtr<TIFFStream>(NewObject<TIFFStream>(&mem, false, false));
  PChunkItem zero = iff->ChunkFromPath("RIFF.TEST0\\ZERO0");
  ASSERT_NE(zero, nullptr);
  EXPECT_EQ(iff->GetChunkSize(zero), 0u);
}

TEST(IFFStream, NewChunksStartWithBlanksAndZeros) {
  // The new chunk takes the junk's old bytes; none of them may show through.
  MemFile f(Std("RIFF", "TEST", {Data("NAME", "ab"), Data("JUNK", QByteArray(40, 'j'))}));
  PChunkItem junk = f.Path("RIFF.TEST0\\JUNK0");
  // Nine bytes take 8 + 10 = 18 from the JUNK, and growing to 13 takes 4 more for the padded 14.
  // That makes 22, and the JUNK goes from 40 to 18. The first four data bytes are blanks and the
  // other nine zeros, including those gained by the resize.
  PChunkItem a = f.iff->AddChunkBelow(f.Path("RIFF.TEST0\\NAME0"), "AAAA", 9);
  f.iff->SetChunkSize(a, 13);
  EXPECT_EQ(junk->nPosition, a->nPosition + 8 + 14);
  EXPECT_EQ(f.iff->GetChunkSize(junk), 40u - 22u);
  QByteArray data(13, 'x');
  ASSERT_TRUE(f.iff->ReadChunkData(a, data.data(), 13));
  EXPECT_EQ(data, QByteArray("    ") + QByteArray(9, '\0'));
}

// The depth limit counts levels below the start: 1 covers direct children, and -1 sets no limit.
// All siblings of a level are compared before the first subtree is entered, but that subtree is
// then searched to its end. Without a limit the deeper NAME under AAAA therefore comes before the
// one under BBBB.
TEST(IFFStream, FindChunkInComparesEachLevelBeforeEnteringSubtrees) {
  // ROOT: RIFF.A { LIST.X { LIST.Y { NAME(1) } }, NAME? no; RIFF.B { NAME(2) } }
  const QByteArray file =
      Std("RIFF", "TOP ",
          {Std("LIST", "AAAA", {Std("LIST", "DEEP", {Data("NAME", "1")})}), Std("LIST", "BBBB", {Data("NAME", "2")})});
  MemFile f(file);
  PChunkItem top = f.Path("RIFF.TOP 0");
  EXPECT_EQ(f.iff->FindChunkIn(top, {"NAME"}, 0), nullptr);
  EXPECT_EQ(f.iff->FindChunkIn(top, {"NAME"}, 1), nullptr);
  EXPECT_EQ(f.iff->FindChunkIn(top, {"NAME"}, 2), f.Path("RIFF.TOP 0\\LIST.BBBB0\\NAME0"));
  EXPECT_EQ(f.iff->FindChunkIn(top, {"NAME"}, -1), f.Path("RIFF.TOP 0\\LIST.AAAA0\\LIST.DEEP0\\NAME0"));
  EXPECT_EQ(f.iff->FindStdChunkIn(f.iff->Root(), {"LIST", "DEEP"}, -1), f.Path("RIFF.TOP 0\\LIST.AAAA0\\LIST.DEEP0"));
  // Below means the siblings that follow: BBBB is level 1 and its NAME level 2. The start chunk
  // and its own subtree are left out.
  EXPECT_EQ(f.iff->FindChunkBelow(f.Path("RIFF.TOP 0\\LIST.AAAA0"), {"NAME"}, 2),
            f.Path("RIFF.TOP 0\\LIST.BBBB0\\NAME0"));
  EXPECT_EQ(f.iff->GetChildCount(top, 1), 2);
  // Level 1 has the two lists, and level 2 adds DEEP and the second NAME. Without a limit the NAME
  // inside DEEP makes five.
  EXPECT_EQ(f.iff->GetChildCount(top, 2), 4);
  EXPECT_EQ(f.iff->GetChildCount(top, -1), 5);
  // A negative index is taken as the first child, while one past the end gives null.
  EXPECT_EQ(f.iff->GetChunk(top, -3), top->pDeeper);
  EXPECT_EQ(f.iff->GetChunk(top, 2), nullptr);
}

TEST(IFFStream, PathsNameEveryChunkAndResolveBack) {
  const QByteArray file = Std("RIFF", "DESK",
                              {Std("RIFF", "SRC ", {Data("NAME", "a")}), Std("RIFF", "SINK"),
                               Std("RIFF", "SRC ", {Data("NAME", "b"), Data("NAME", "c")}), Data("NAME", "d")}) +
                          Std("RIFF", "DESK");
  MemFile f(file);
  // The search begins after the given chunk, so it finds the next SRC. The index in its path
  // counts only siblings with equal ID and type: SINK lies between the two and isn't counted.
  PChunkItem second = f.iff->FindStdChunkBelow(f.Path("RIFF.DESK0\\RIFF.SRC 0"), {"RIFF", "SRC "}, 1);
  EXPECT_EQ(f.iff->GetPath(second), "RIFF.DESK0\\RIFF.SRC 1");
  EXPECT_EQ(f.iff->GetPath(f.iff->Root()), "");
  int checked = 0;
  // Walks the tree in file order without recursion: down to the first child if there is one,
  // otherwise up until a chunk has a following sibling. Arriving at the virtual root ends the
  // walk.
  for (PChunkItem c = f.iff->Root()->pDeeper; c;) {
    EXPECT_EQ(f.iff->ChunkFromPath(f.iff->GetPath(c)), c) << f.iff->GetPath(c).toStdString();
    ++checked;
    if (c->pDeeper) {
      c = c->pDeeper;
      continue;
    }
    while (c != f.iff->Root() && !c->pLower) c = c->pParent;
    c = c == f.iff->Root() ? nullptr : c->pLower;
  }
  EXPECT_EQ(checked, 9);
  struct Case {
    const char* path;
    bool found;
  };
  // An empty path and a bare RIFF both give the virtual root. A step needs its full four-character
  // ID and an index that exists: NAME1 fails because DESK has a single direct NAME. A trailing
  // backslash names no chunk.
  const Case cases[] = {{"", true},           {"RIFF", true},         {"RIFF.DESK2", false},
                        {"RIF.DESK0", false}, {"RIFFx", false},       {"RIFF.DESK0\\NAME1", false},
                        {"RIFF.DESK1", true}, {"RIFF.DESK0\\", false}};
  for (const Case& c : cases) EXPECT_EQ(f.Path(c.path) != nullptr, c.found) << c.path;
  EXPECT_EQ(f.Path("RIFF"), f.iff->Root());
}

TEST(IFFStream, GrowingNextToJunkKeepsTheRestOfTheFileInPlace) {
  MemFile f(DeskWithJunk(200));
  const int64_t length = f.mem.Size();
  PChunkItem name = f.Path("RIFF.DESK0\\NAME0");
  PChunkItem junk = f.Path("RIFF.DESK0\\JUNK0");
  PChunkItem tail = f.Path("RIFF.DESK0\\TAIL0");
  const int64_t junkPos = junk->nPosition, tailPos = tail->nPosition;
  // NAME grows from 2 to 102. The 100 bytes come out of the JUNK, whose start moves down by 100
  // while its end stays, so only the chunks between them are moved. TAIL and the RIFF size don't
  // change.
  f.iff->SetChunkSize(name, 102);
  EXPECT_EQ(f.mem.Size(), length);
  EXPECT_EQ(junk->nPosition, junkPos + 100);
  EXPECT_EQ(f.iff->GetChunkSize(junk), 100u);
  EXPECT_EQ(tail->nPosition, tailPos);
  EXPECT_EQ(f.iff->GetChunkSize(f.Path("RIFF.DESK0")), length - 8);
  QByteArray data(6, 0);
  EXPECT_TRUE(f.iff->ReadChunkData(f.Path("RIFF.DESK0\\RIFF.SRC 0\\DATA0"), data.data(), 6));
  EXPECT_EQ(data, "123456");
}

TEST(IFFStream, GrowingPastSmallJunkUsesTheNextJunk) {
  MemFile f(DeskWithJunk(40, 200));
  const int64_t length = f.mem.Size();
  PChunkItem name = f.Path("RIFF.DESK0\\NAME0");
  PChunkItem junk1 = f.Path("RIFF.DESK0\\JUNK0");
  PChunkItem junk2 = f.Path("RIFF.DESK0\\JUNK1");
  const int64_t junk1Pos = junk1->nPosition;
  // The first JUNK gives all its 40 bytes and the second the other 60, leaving 140. The emptied
  // JUNK keeps its 8-byte header, so it still counts as one of the five children.
  f.iff->SetChunkSize(name, 102);
  EXPECT_EQ(f.mem.Size(), length);
  EXPECT_EQ(junk1->nPosition, junk1Pos + 100);
  EXPECT_EQ(f.iff->GetChunkSize(junk1), 0u);
  EXPECT_EQ(junk2->nPosition, junk1->nPosition + 8);
  EXPECT_EQ(f.iff->GetChunkSize(junk2), 140u);
  MemFile reopened(f.Close(), false);
  EXPECT_NE(reopened.Path("RIFF.DESK0\\TAIL0"), nullptr);
  EXPECT_EQ(reopened.iff->GetChildCount(reopened.Path("RIFF.DESK0"), 1), 5);
}

TEST(IFFStream, RemovingNextToJunkGrowsTheJunkOtherwiseShrinksTheFile) {
  for (bool withJunk : {true, false}) {
    MemFile f(Std("RIFF", "TEST", {Std("LIST", "OUTR", {Std("LIST", "ITEM", {Data("TENB", "0123456789")})})}) +
              Std("RIFF", "NEXT", {Data("LAST", "zz")}));
    if (withJunk) {
      PChunkItem outer = f.Path("RIFF.TEST0\\LIST.OUTR0");
      f.iff->AddChunkIn(outer, "JUNK", 2);
    }
    const int64_t length = f.mem.Size();
    const uint32_t outerSize = f.iff->GetChunkSize(f.Path("RIFF.TEST0\\LIST.OUTR0"));
    const uint32_t riffSize = f.iff->GetChunkSize(f.Path("RIFF.TEST0"));
    PChunkItem ten = f.Path("RIFF.TEST0\\LIST.OUTR0\\LIST.ITEM0\\TENB0");
    PChunkItem next = f.Path("RIFF.NEXT0");
    const int64_t nextPos = next->nPosition;
    // TENB frees 8 + 10 = 18 bytes. A JUNK in the grandparent takes them in and grows from 2 to
    // 20, so OUTR keeps its size although ITEM shrinks to its type alone. Without a JUNK each
    // enclosing size drops by 18 and the next RIFF moves up. The call also sets the caller's
    // pointer to null, as the node is gone.
    f.iff->RemoveChunk(ten);
    EXPECT_EQ(ten, nullptr);
    EXPECT_EQ(f.iff->GetChunkSize(f.Path("RIFF.TEST0\\LIST.OUTR0\\LIST.ITEM0")), 4u);
    if (withJunk) {
      EXPECT_EQ(f.mem.Size(), length);
      EXPECT_EQ(f.iff->GetChunkSize(f.Path("RIFF.TEST0\\LIST.OUTR0\\JUNK0")), 2u + 18u);
      EXPECT_EQ(f.iff->GetChunkSize(f.Path("RIFF.TEST0\\LIST.OUTR0")), outerSize);
      EXPECT_EQ(next->nPosition, nextPos);
    } else {
      EXPECT_EQ(f.mem.Size(), length - 18);
      EXPECT_EQ(f.iff->GetChunkSize(f.Path("RIFF.TEST0\\LIST.OUTR0")), outerSize - 18);
      EXPECT_EQ(f.iff->GetChunkSize(f.Path("RIFF.TEST0")), riffSize - 18);
      EXPECT_EQ(next->nPosition, nextPos - 18);
    }
    MemFile reopened(f.Close(), false);
    QByteArray last(2, 0);
    EXPECT_TRUE(reopened.iff->ReadChunkFrom(reopened.Path("RIFF.NEXT0"), "LAST", last.data(), 2)) << withJunk;
    EXPECT_EQ(last, "zz");
  }
}

TEST(IFFStream, RecyclingMergesNeighbouringJunk) {
  const QByteArray file =
      Std("RIFF", "TEST", {Data("JUNK", "123"), Data("MIDL", "12345"), Data("JUNK", "1"), Data("LAST", "zz")});
  MemFile f(file);
  PChunkItem mid = f.Path("RIFF.TEST0\\MIDL0");
  f.iff->RecycleChunk(mid);
  EXPECT_EQ(mid, nullptr);
  PChunkItem junk = f.Path("RIFF.TEST0\\JUNK0");
  EXPECT_EQ(f.iff->GetChildCount(f.Path("RIFF.TEST0"), 1), 2);
  // 4 (padded 3) + 8 + 6 (padded 5) + 8 + 1
  EXPECT_EQ(f.iff->GetChunkSize(junk), 27u);
  // The merged size is odd, so a pad byte lies between the JUNK and LAST: 27 takes up 28 bytes.
  // Recycling moves nothing, and the file keeps its length.
  EXPECT_EQ(junk->nPosition + 8 + PaddedSize(27), f.Path("RIFF.TEST0\\LAST0")->nPosition);
  EXPECT_EQ(f.mem.Size(), file.size());
  MemFile reopened(f.Close(), false);
  EXPECT_NE(reopened.Path("RIFF.TEST0\\LAST0"), nullptr);
}

// Only a direct child is looked up: a chunk of the same ID deeper down stays.
TEST(IFFStream, RecyclingByIDTakesTheFirstDirectChild) {
  MemFile f(
      Std("RIFF", "TEST", {Std("LIST", "INNR", {Data("MIDL", "ab")}), Data("MIDL", "12345"), Data("MIDL", "xy")}));
  PChunkItem riff = f.Path("RIFF.TEST0");
  // An ID without a matching child is passed over silently, and no JUNK appears.
  f.iff->RecycleChunkFrom(riff, "NONE");
  EXPECT_EQ(f.Path("RIFF.TEST0\\JUNK0"), nullptr);
  f.iff->RecycleChunkFrom(riff, "MIDL");
  ASSERT_NE(f.Path("RIFF.TEST0\\JUNK0"), nullptr);
  EXPECT_EQ(f.iff->GetChunkSize(f.Path("RIFF.TEST0\\JUNK0")), 5u);
  MemFile reopened(f.Close(), false);
  QByteArray kept(2, 0);
  EXPECT_TRUE(reopened.iff->ReadChunkFrom(reopened.Path("RIFF.TEST0"), "MIDL", kept.data(), 2));
  EXPECT_EQ(kept, "xy");
  EXPECT_NE(reopened.Path("RIFF.TEST0\\LIST.INNR0\\MIDL0"), nullptr);
}

// A LIST takes the type of its children as long as they agree, and turns blank once they differ.
// It then stays blank, even if another SRC is added. A FORM keeps the type it was given.
TEST(IFFStream, GroupTypesFollowTheirChildren) {
  MemFile f(Std("RIFF", "TEST", {Std("LIST", "    ")}));
  PChunkItem list = f.Path("RIFF.TEST0\\LIST.    0");
  f.iff->AddStdChunkIn(list, iffid::RIFF, "SRC ");
  EXPECT_EQ(list->sTypeID, TFourChars("SRC "));
  f.iff->AddStdChunkIn(list, iffid::RIFF, "SINK");
  EXPECT_EQ(list->sTypeID, iffid::Blanks);
  f.iff->AddStdChunkIn(list, iffid::RIFF, "SRC ");
  EXPECT_EQ(list->sTypeID, iffid::Blanks);
  PChunkItem form = f.iff->AddStdChunkIn(f.Path("RIFF.TEST0"), iffid::FORM, "AAAA");
  f.iff->AddStdChunkIn(form, iffid::RIFF, "SRC ");
  EXPECT_EQ(form->sTypeID, TFourChars("AAAA"));
  MemFile reopened(f.Close(), false);
  EXPECT_NE(reopened.Path("RIFF.TEST0\\LIST.    0\\RIFF.SRC 1"), nullptr);
}

TEST(IFFStream, ClosingDropsTrailingJunkAndRestoresTheLastPadByte) {
  {
    // The trailing JUNK is dropped on closing, which leaves the RIFF as the end of the file.
    MemFile f(Std("RIFF", "TEST", {Data("AAAA", "12")}) + Data("JUNK", "1234"));
    EXPECT_EQ(f.Close(), Std("RIFF", "TEST", {Data("AAAA", "12")}));
  }
  {
    const QByteArray full = Std("RIFF", "TEST", {Data("AAAA", "123")});
    // The byte cut off here is the pad after three data bytes, and closing writes it again.
    MemFile f(full.left(full.size() - 1));
    EXPECT_EQ(f.Close(), full);
  }
  {
    // With false as second argument the trailing JUNK stays: 12 bytes for the RIFF and 8 + 4 for
    // the JUNK.
    MemFile f(Std("RIFF", "TEST") + Data("JUNK", "1234"), false);
    EXPECT_EQ(f.Close().size(), 12 + 12);
  }
}

TEST(IFFStream, ClosingAReadOnlyFileChangesNothingAndRaisesNothing) {
  QTemporaryDir dir;
  const QString path = dir.filePath("ro.kxs");
  const QByteArray bytes = Std("RIFF", "TEST", {Data("AAAA", "12")}) + Data("JUNK", "1234");
  TMemoryStream(bytes).SaveToFile(path);
  {
    // The file is declared before the stream, so it is still open when the stream closes at the
    // end of the block. Dropping the JUNK would need a write this mode doesn't allow, and closing
    // must pass over that without raising.
    TFileStream file(path, TFileStream::Mode::Read);
    auto iff = ComPtr<TIFFStream>(NewObject<TIFFStream>(&file, false, true));
    iff->SetClearJunkBeforeClosing(true);
  }
  EXPECT_EQ(TMemoryStream::LoadFromFile(path)->Data(), bytes);
}

TEST(IFFStream, RoundTripsThroughAFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("round.kxs");
  {
    // The stream takes ownership of the file through the first true and deletes it at the end of
    // the block. Only then can the path be read back complete.
    auto* file = new TFileStream(path, TFileStream::Mode::Create);
    auto iff = ComPtr<TIFFStream>(NewObject<TIFFStream>(file, true, true));
    PChunkItem riff = iff->AddStdChunkIn(iff->Root(), iffid::RIFF, "DESK");
    iff->WriteChunkIn(riff, "NAME", "abc", 3, true);
    // With true as last argument the existing NAME is overwritten and resized, so the file ends up
    // with one NAME of five bytes.
    iff->WriteChunkIn(riff, "NAME", "abcde", 5, true);
    iff->AddStdChunkIn(riff, iffid::LIST, "SRC ");
  }
  EXPECT_EQ(TMemoryStream::LoadFromFile(path)->Data(),
            Std("RIFF", "DESK", {Data("NAME", "abcde"), Std("LIST", "SRC ")}));
}

TEST(IFFStream, ChangesIDsAndTypeIDsWhereTheyFit) {
  MemFile f(
      Std("RIFF", "TEST", {Std("LIST", "SMAL", {Header("A   ", 0)}), Std("LIST", "BIGG", {Data("B   ", "1234")})}));
  // Without its child the list has size 4, the type alone, and changing the type is then refused.
  // The list with a child accepts it.
  f.iff->RemoveChunkFrom(f.Path("RIFF.TEST0\\LIST.SMAL0"), "A   ");
  PChunkItem small = f.Path("RIFF.TEST0\\LIST.SMAL0");
  PChunkItem big = f.Path("RIFF.TEST0\\LIST.BIGG0");
  try {
    f.iff->ChangeChunkTypeID(small, "NEWT");
    ADD_FAILURE();
  } catch (const EIFFError& e) {
    EXPECT_EQ(e.Message(), "IFF chunk is too small to contain a type ID that can be changed.");
  }
  f.iff->ChangeChunkTypeID(big, "NEWT");
  f.iff->ChangeChunkID(big, iffid::CAT);
  EXPECT_NE(f.Path("RIFF.TEST0\\CAT .NEWT0\\B   0"), nullptr);
  MemFile reopened(f.Close(), false);
  EXPECT_NE(reopened.Path("RIFF.TEST0\\CAT .NEWT0\\B   0"), nullptr);
}

TEST(IFFStream, RaisesThePartsErrors) {
  MemFile f(Std("RIFF", "TEST", {Data("DATA", "1234")}));
  PChunkItem root = f.iff->Root();
  PChunkItem data = f.Path("RIFF.TEST0\\DATA0");
  struct Case {
    std::function<void()> call;
    const char* message;
  };
  const Case cases[] = {
      {[&] { f.iff->GetChunkSize(root); },
       "Size of the virtual root node cannot be gotten with GetChunkSize. Use GetChunkSizeLarge instead."},
      {[&] { f.iff->SetChunkSize(root, 4); }, "Size of the virtual root node cannot be set."},
      {[&] { f.iff->AddChunkIn(nullptr, "AAAA", 4); }, "IFF chunks may not be added to nil chunks."},
      {[&] { f.iff->AddStdChunkIn(nullptr, "RIFF", "AAAA"); }, "IFF chunks may not be added to nil chunks."},
      {[&] { f.iff->AddChunkIn(data, "AAAA", 4); }, "IFF chunks can only be added to standard chunks."},
      {[&] { f.iff->AddChunkBelow(nullptr, "AAAA", 4); }, "IFF chunks cannot be added below nil chunks."},
      {[&] { f.iff->AddStdChunkBelow(nullptr, "RIFF", "AAAA"); }, "IFF chunks cannot be added below nil chunks."},
      {[&] { f.iff->AddChunkBelow(root, "AAAA", 4); }, "IFF chunks cannot be added below the virtual root chunk."},
      {[&] {
         // RemoveChunk takes the pointer by reference and clears it when a chunk is removed, so it
         // gets a copy and root stays usable for the cases that follow.
         PChunkItem r = root;
         f.iff->RemoveChunk(r);
       },
       "Virtual root chunk cannot be removed."},
      {[&] {
         PChunkItem r = root;
         f.iff->RecycleChunk(r);
       },
       "Virtual root chunk cannot be recycled."},
      {[&] { f.iff->ChangeChunkID(root, "ABCD"); }, "The ID of the virtual root chunk cannot be changed."},
      {[&] { f.iff->GetChunkSize(nullptr); }, "IFF chunk is nil."},
  };
  for (const Case& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << c.message;
    } catch (const EIFFError& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
  // The virtual root spans the whole stream, here 12 bytes of RIFF header and type and 12 for
  // DATA. It has no size field of its own, so only the large getter answers for it.
  EXPECT_EQ(f.iff->GetChunkSizeLarge(root), 12 + 12);
}

TEST(IFFStream, ReadsAndWritesInsideTheChunkOnly) {
  MemFile f(Std("RIFF", "TEST", {Data("DATA", "123456"), Data("NEXT", "ab")}));
  PChunkItem data = f.Path("RIFF.TEST0\\DATA0");
  char buf[8] = {};
  EXPECT_TRUE(f.iff->ReadChunkData(data, buf, 2, 4));
  EXPECT_EQ(QByteArray(buf, 2), "56");
  // Reading four bytes from offset 4 would pass the end at 6. The plain read then fails as a
  // whole, while the N form below returns the three bytes left from offset 3.
  EXPECT_FALSE(f.iff->ReadChunkData(data, buf, 4, 4));
  EXPECT_FALSE(f.iff->ReadChunkData(data, buf, 1, 6));
  EXPECT_FALSE(f.iff->ReadChunkData(nullptr, buf, 1, 0));
  EXPECT_EQ(f.iff->ReadChunkDataN(data, buf, 8, 3), 3u);
  // Unlike the plain read, a write past the end stores what fits before it returns false: w and x
  // arrive at offsets 4 and 5.
  EXPECT_FALSE(f.iff->WriteChunkData(data, "wxyz", 4, 4));
  EXPECT_TRUE(f.iff->WriteChunkData(data, "AB", 2, 0));
  EXPECT_EQ(f.iff->ReadChunkFromN(f.Path("RIFF.TEST0"), "DATA", buf, 8), 6u);
  EXPECT_EQ(QByteArray(buf, 6), "AB34wx");
  QString text;
  EXPECT_TRUE(f.iff->ReadChunkDataWS(f.Path("RIFF.TEST0\\NEXT0"), text));
  // The bytes 61 62 form one character with the low byte first, 0x6261.
  EXPECT_EQ(text, QString(QChar(0x6261)));
  TMemoryStream out;
  f.iff->Extract(data, out);
  EXPECT_EQ(out.Data(), Data("DATA", "AB34wx"));
}

TEST(IFFStream, ReplaceChunkDropsTheChildrenAndClearEmptiesTheFile) {
  MemFile f(Std("RIFF", "TEST", {Std("LIST", "KIDS", {Data("A   ", "1")}), Data("LAST", "zz")}));
  PChunkItem list = f.Path("RIFF.TEST0\\LIST.KIDS0");
  // The reference is taken before the replacement, as the child's node doesn't survive it. The
  // list node itself stays and becomes the DATA chunk.
  const TChunkRef kid = list->pDeeper;
  f.iff->ReplaceChunk(list, "DATA", 6);
  EXPECT_FALSE(f.iff->IsLive(kid));
  EXPECT_EQ(list->pDeeper, nullptr);
  EXPECT_NE(f.Path("RIFF.TEST0\\DATA0"), nullptr);
  EXPECT_NE(f.Path("RIFF.TEST0\\LAST0"), nullptr);
  f.iff->Clear();
  EXPECT_EQ(f.mem.Size(), 0);
  EXPECT_EQ(f.iff->Root()->pDeeper, nullptr);
}

TEST(IFFStream, RemembersNodesOnlyWhileTheyAreIndexed) {
  MemFile f(Std("RIFF", "TEST", {Data("AAAA", "1"), Data("BBBB", "2")}));
  const TChunkRef a = f.Path("RIFF.TEST0\\AAAA0");
  const TChunkRef b = f.Path("RIFF.TEST0\\BBBB0");
  // RemoveChunk clears the pointer it is given, so it gets a copy and the reference keeps the old
  // address for the check.
  PChunkItem doomed = a.pItem;
  f.iff->RemoveChunk(doomed);
  // A new node may reuse the freed address; the reference still tells them apart.
  f.iff->AddChunkIn(f.Path("RIFF.TEST0"), "CCCC", 2);
  EXPECT_FALSE(f.iff->IsLive(a));
  EXPECT_THROW(f.iff->Resolve(a), EIFFError);
  EXPECT_EQ(f.iff->Resolve(b), b.pItem);
}

TEST(IFFStream, FindsChunksByPosition) {
  MemFile f(Std("RIFF", "TEST", {Data("AAAA", "1"), Std("LIST", "KIDS", {Data("BBBB", "2")})}) + Std("RIFF", "TWO "));
  PChunkItem b = f.Path("RIFF.TEST0\\LIST.KIDS0\\BBBB0");
  EXPECT_EQ(f.iff->FindChunkAtPos(f.iff->Root(), b->nPosition), b);
  EXPECT_EQ(f.iff->FindChunkAtPos(f.iff->Root(), f.Path("RIFF.TWO 0")->nPosition), f.Path("RIFF.TWO 0"));
  // Only the exact start of a chunk matches. Position 3 lies within the RIFF header and finds
  // nothing.
  EXPECT_EQ(f.iff->FindChunkAtPos(f.iff->Root(), 3), nullptr);
  EXPECT_EQ(f.iff->FindChunkAtPos(nullptr, 0), nullptr);
}

TEST(IFFStream, ClearJunkRemovesGapsThatAreCheapToClose) {
  MemFile f(Std("RIFF", "TEST", {Data("JUNK", "12"), Std("LIST", "KIDS", {Data("JUNK", "34"), Data("B   ", "2")})}) +
            Data("JUNK", "56") + Std("RIFF", "TWO "));
  // With true only the JUNK at the top level goes, and the one inside RIFF.TEST stays. With false
  // the nested ones are removed too, and the enclosing sizes shrink with them.
  f.iff->ClearJunk(true);
  EXPECT_EQ(f.iff->GetChildCount(f.iff->Root(), 1), 2);
  EXPECT_NE(f.Path("RIFF.TEST0\\JUNK0"), nullptr);
  f.iff->ClearJunk(false);
  EXPECT_EQ(f.Close(), Std("RIFF", "TEST", {Std("LIST", "KIDS", {Data("B   ", "2")})}) + Std("RIFF", "TWO "));
}

TEST(IFFStream, SurvivesDeepNestingAndForgedSizes) {
  // 20000 nested lists: reading, searching, counting and closing walk without recursion.
  constexpr int kDepth = 20000;
  QByteArray file;
  // Each level adds 12 bytes, so the innermost list has size 4 and the outermost 4 + 12 * 19999 =
  // 239992.
  for (int i = 0; i < kDepth; ++i) file += Header("LIST", static_cast<uint32_t>(4 + 12 * (kDepth - 1 - i))) + "NEST";
  MemFile deep(file);
  EXPECT_EQ(deep.iff->GetChildCount(deep.iff->Root(), -1), kDepth);
  EXPECT_EQ(deep.iff->FindChunkIn(deep.iff->Root(), {"NAME"}, -1), nullptr);
  EXPECT_EQ(deep.Close(), file);

  // A child that claims 4 GiB inside a short file indexes only what the file holds.
  MemFile forged(Std("RIFF", "TEST", {Header("LIST", 0xFFFFFFF0u) + "KIDS" + Data("AAAA", "12")}));
  EXPECT_EQ(forged.iff->GetChildCount(forged.iff->Root(), -1), 3);
}

// Lists that each hold the header of the next, which claims more than its parent holds: every
// chunk is indexed once, a child's subtree ending with its parent. Read past the parent, each
// chunk's subtree took in the rest of the file again, some 10000 items for these 200.
TEST(IFFStream, ChunksThatClaimMoreThanTheirParentAreIndexedOnce) {
  constexpr int kLists = 200;
  QByteArray lists;
  // A list takes up 12 bytes but claims 8 + 16 = 24, which covers the next list's header and type.
  // That next list claims 24 as well, of which its parent holds only 12, so its subtree has to end
  // there without children.
  for (int i = 0; i < kLists; ++i) lists += Header("LIST", 16) + "KIDS";
  MemFile f(Header("RIFF", static_cast<uint32_t>(4 + lists.size())) + "TEST" + lists);
  EXPECT_EQ(f.iff->GetChildCount(f.iff->Root(), -1), 1 + kLists);
  EXPECT_NE(f.Path("RIFF.TEST0\\LIST.KIDS0\\LIST.KIDS0"), nullptr);
}

}  // namespace

namespace {

TEST(IFFStream, RefusesToWriteFarBeyondTheEndOfForgedChunks) {
  const QByteArray file = Std("RIFF", "TEST", {Header("BIG ", 0x7FFFFFF0u) + "abcd"});
  MemFile f(file);
  PChunkItem big = f.Path("RIFF.TEST0\\BIG 0");
  ASSERT_NE(big, nullptr);
  // Four bytes of BIG exist, and its stated end lies almost 2 GiB further on. Resizing it, adding
  // below it or writing at a far offset within the stated size would reach beyond the stream, so
  // each raises. Writing the four bytes that are there still works.
  EXPECT_THROW(f.iff->SetChunkSize(big, 0x7FFFFFF8u), EIFFError);
  EXPECT_THROW(f.iff->AddChunkBelow(big, "NEXT", 4), EIFFError);
  EXPECT_THROW(f.iff->WriteChunkData(big, "x", 1, 0x10000000u), EIFFError);
  EXPECT_TRUE(f.iff->WriteChunkData(big, "ABCD", 4, 0));
  // Closing restores no gigabytes either.
  EXPECT_EQ(f.Close().size(), file.size());

  // A chunk whose size reaches into the chunks behind it is neither resized nor removed.
  MemFile overlap(Std("RIFF", "TEST", {Std("LIST", "KIDS", {Header("WIDE", 1000) + "ab"})}) + Std("RIFF", "NEXT"));
  PChunkItem wide = overlap.Path("RIFF.TEST0\\LIST.KIDS0\\WIDE0");
  ASSERT_NE(wide, nullptr);
  ASSERT_NE(overlap.Path("RIFF.NEXT0"), nullptr);
  const int64_t nextPosition = overlap.Path("RIFF.NEXT0")->nPosition;
  // WIDE states 1000 bytes and holds two, so its stated end lies beyond RIFF.NEXT. Closing a gap
  // of that length would cut into NEXT, which must keep its position.
  EXPECT_THROW(overlap.iff->RemoveChunk(wide), EIFFError);
  EXPECT_THROW(overlap.iff->SetChunkSize(wide, 2), EIFFError);
  ASSERT_NE(overlap.Path("RIFF.NEXT0"), nullptr);
  EXPECT_EQ(overlap.Path("RIFF.NEXT0")->nPosition, nextPosition);

  // A container claiming almost 4 GiB cannot take a first child without overflowing its size.
  MemFile list(Std("RIFF", "TEST", {Header("LIST", 0xFFFFFFF0u) + "KIDS"}));
  // The new chunk needs 8 + 64 = 72 bytes, and 0xFFFFFFF0 + 72 is 0x100000038, too large for a
  // 32-bit size. The stream must not have grown when this is raised.
  EXPECT_THROW(list.iff->AddChunkIn(list.Path("RIFF.TEST0\\LIST.KIDS0"), "NEW ", 64), EIFFError);
  EXPECT_LT(list.mem.Size(), 1000);
}

}  // namespace

namespace {

// Removing a JUNK means moving everything behind it, so the cost depends on the bytes that follow.
// In the first file these are 8 + 10485762, above ten mebibytes, and the gap stays. In the second
// they are 8 + 10485752 = 10485760, exactly the limit, and the gap is closed.
TEST(IFFStream, ClearJunkKeepsSmallGapsBeforeMoreThanTenMebibytes) {
  const QByteArray bulk(10485760 + 2, 'b');
  MemFile f(Std("RIFF", "TEST", {Data("JUNK", QByteArray(16, 'j')), Data("BULK", bulk)}));
  f.iff->ClearJunk(false);
  EXPECT_NE(f.Path("RIFF.TEST0\\JUNK0"), nullptr);
  MemFile small(Std("RIFF", "TEST", {Data("JUNK", QByteArray(16, 'j')), Data("BULK", bulk.left(10485760 - 8))}));
  small.iff->ClearJunk(false);
  EXPECT_EQ(small.Path("RIFF.TEST0\\JUNK0"), nullptr);
}

}  // namespace

namespace {

// Sizes that claim more than the enclosing chunks hold are read as far as those hold them, so a
// reader never sizes a buffer by a forged size; the stated size stays for the editing.
TEST(IFFStream, AForgedSizeIsHeldAsFarAsTheEnclosingChunksHoldIt) {
  MemFile f(Std("RIFF", "TEST", {Std("LIST", "KIDS", {Header("BIG ", 0x7FFFFFF0u) + "abcd"}), Data("TAIL", "xy")}));
  PChunkItem big = f.Path("RIFF.TEST0\\LIST.KIDS0\\BIG 0");
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(f.iff->GetChunkSize(big), 0x7FFFFFF0u);
  EXPECT_EQ(f.iff->GetHeldChunkSize(big), 4u);
  // The helper reports the held size, so a buffer sized by it gets 4 bytes here.
  EXPECT_EQ(TIFFHelper(f.iff.get(), f.Path("RIFF.TEST0\\LIST.KIDS0")).GetSize("BIG "), 4u);
  // A container that claims more than its parent holds bounds its children in turn.
  MemFile nested(Std("RIFF", "TEST", {Header("LIST", 0x7FFFFFF0u) + "KIDS" + Header("WIDE", 0x10000000u) + "ab"}));
  PChunkItem wide = nested.Path("RIFF.TEST0\\LIST.KIDS0\\WIDE0");
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(nested.iff->GetHeldChunkSize(wide), 2u);
  // A file cut short by its last byte is held as far as the stream goes.
  MemFile top(Header("RIFF", 15) + "TEST" + Header("WIDE", 0x10000000u) + "ab");
  PChunkItem topWide = top.Path("RIFF.TEST0\\WIDE0");
  ASSERT_NE(topWide, nullptr);
  EXPECT_EQ(top.iff->GetHeldChunkSize(topWide), 2u);
  EXPECT_EQ(top.iff->GetHeldChunkSize(top.Path("RIFF.TEST0")), 14u);
  EXPECT_EQ(top.iff->ReadHeldChunkData(topWide), "ab");
  EXPECT_EQ(f.iff->ReadHeldChunkData(big), "abcd");
  // Sizes that fit are what they state.
  EXPECT_EQ(f.iff->GetHeldChunkSize(f.Path("RIFF.TEST0\\TAIL0")), 2u);
  // The held size of a container counts its type and the headers of its children: 4 + 8 + 4 = 16.
  EXPECT_EQ(f.iff->GetHeldChunkSize(f.Path("RIFF.TEST0\\LIST.KIDS0")), 16u);
  EXPECT_EQ(f.iff->ReadHeldChunkData(f.Path("RIFF.TEST0\\TAIL0")), "xy");
}

}  // namespace
