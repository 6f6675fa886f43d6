/*
 * Edits RIFF trees through the C chunk functions and checks that the tree in memory and the bytes
 * in storage still agree. Tests typically build raw bytes with the support helpers, open them in
 * an RwBuffer or a cache, make an edit, then compare storage.text() with an expected string or
 * with reread(), which reads the bytes back as a new tree. In these strings a data chunk is
 * id:size, with its data in hex after "=" when it is short, and a group is id(type)[children]. The
 * growth numbers rest on one rule: a chunk occupies an 8-byte header, its data, and a pad byte
 * when the data size is odd. Each test creates its own storages, so no state passes between tests.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "libkorvex-core.h"
#include "riff_test_support.h"

using namespace riff_test;

namespace {

// The tests rely on a null result when the index has no child: collect() uses it to stop at data
// chunks and empty groups.
korvex_core_riff_chunk childAt(korvex_core_riff_chunk group, uint32_t index) {
  return korvex_core_riff_chunk_get_child(group, index);
}

// The size field holds the unpadded size, but neighbours move by the padded one. Chunk "b" sits
// behind the resized chunk so that a wrong move would damage its data or hide it.
TEST(RiffChunkTree, SetDataSizeMovesOnlyWhenTheOccupiedBytesChange) {
  struct Case {
    Bytes data;
    uint32_t newSize;
    // Change of the whole storage in bytes, which is the difference of the two padded data sizes.
    int64_t growth;
  };
  // Going from 3 to 4 only turns the pad byte into data, so nothing moves. Going from 4 to 5 needs
  // a data byte and a pad byte, so growth is 2. Going from 3 to 0 frees the three data bytes and
  // their pad, so growth is -4.
  const Case cases[] = {
      {{1, 2, 3}, 4, 0},        {{1, 2, 3, 4}, 5, 2}, {{1, 2, 3, 4}, 3, 0},
      {{1, 2, 3, 4, 5}, 4, -2}, {{1, 2, 3}, 0, -4},   {{}, 1, 2},
  };
  for (const Case& c : cases) {
    RwBuffer buffer(groupChunk("RIFF", "test", {dataChunk("a   ", c.data), dataChunk("b   ", {7, 8})}));
    // A failed ASSERT ends the whole test, not just this case; without an opened buffer there is
    // nothing to edit.
    ASSERT_TRUE(buffer.opened);
    const uint64_t before = buffer.storage.size();
    korvex_core_riff_chunk riff = buffer.storage.child(0);
    ASSERT_EQ(korvex_core_riff_chunk_set_data_size(childAt(riff, 0), c.newSize), 0);
    SCOPED_TRACE(c.newSize);
    EXPECT_EQ(int64_t(buffer.storage.size()) - int64_t(before), c.growth);
    // The group's size counts its 4-byte type, the resized chunk with header and pad, and 10 bytes
    // for "b" (8 + 2). For newSize 5 that is 4 + (5 + 1 + 8) + 10 = 28.
    EXPECT_EQ(korvex_core_riff_chunk_get_data_size(riff), 4 + (c.newSize + (c.newSize & 1) + 8) + 10);
    // The size field follows the 4-byte id, so the enclosing group's size must already be written
    // at offset 4 in the raw bytes, not just held in the tree.
    EXPECT_EQ(getU32(&buffer.bytes[4]), korvex_core_riff_chunk_get_data_size(riff));
    EXPECT_EQ(korvex_core_riff_chunk_get_data_size(childAt(riff, 0)), c.newSize);
    uint8_t moved[2] = {};
    EXPECT_EQ(korvex_core_riff_chunk_get_data(childAt(riff, 1), moved, 2, 0), 0);
    EXPECT_EQ(moved[0], 7);
    EXPECT_EQ(moved[1], 8);
    EXPECT_EQ(buffer.reread(), buffer.storage.text());
  }
}

// A JUNK chunk fits in two ways: its data area can hold the whole new chunk, header included, and
// the JUNK header stays behind it; or the two chunks occupy exactly the same number of bytes and
// the JUNK disappears. Either way the storage size stays the same.
TEST(RiffChunkTree, AddDataChunkReusesJunkThatFits) {
  struct Case {
    const char* name;
    uint32_t junkSize;
    uint32_t length;
    const char* expected;
    int64_t growth;
  };
  // Length 7 needs 8 + 7 + 1 = 16 bytes, which uses up the 16 data bytes and leaves JUNK:0. Length
  // 92 needs 100 bytes, exactly JUNK's 92 + 8, so no JUNK remains. Length 10 needs 18, leaving 40
  // - 18 = 22. With JUNK:8 there are 16 bytes in total, too few for 18, so the chunk is appended
  // and the storage grows by 18.
  const Case cases[] = {
      {"odd length fills 16 bytes, empty junk stays", 16, 7, "[LIST(test)[new :7=00010203040506,JUNK:0,z   :2=0909]]",
       0},
      {"exact total size", 92, 92, "[LIST(test)[new :92,z   :2=0909]]", 0},
      {"partial fit leaves the rest", 40, 10, "[LIST(test)[new :10,JUNK:22,z   :2=0909]]", 0},
      {"too small appends", 8, 10, "[LIST(test)[JUNK:8=0000000000000000,z   :2=0909,new :10]]", 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RwBuffer buffer(groupChunk("LIST", "test", {dataChunk("JUNK", Bytes(c.junkSize, 0)), dataChunk("z   ", {9, 9})}));
    const uint64_t before = buffer.storage.size();
    Bytes data(c.length);
    for (uint32_t i = 0; i < c.length; ++i) data[i] = uint8_t(i);
    korvex_core_riff_chunk added =
        korvex_core_riff_chunk_add_data_chunk(buffer.storage.child(0), fourcc("new "), data.data(), c.length);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(korvex_core_riff_chunk_get_id(added), fourcc("new "));
    EXPECT_EQ(buffer.storage.text(), c.expected);
    EXPECT_EQ(int64_t(buffer.storage.size()) - int64_t(before), c.growth);
    EXPECT_EQ(buffer.reread(), c.expected);
  }
}

TEST(RiffChunkTree, JunkEmptiedByReuseTakesNoMoreBytes) {
  RwBuffer buffer(groupChunk("LIST", "test", {dataChunk("JUNK", Bytes(16, 0)), dataChunk("z   ", {9, 9})}));
  korvex_core_riff_chunk list = buffer.storage.child(0);
  // The 7 bytes, their pad and the header take 16 bytes, which empties the JUNK but leaves its
  // header in the list. A null data pointer with a nonzero length is accepted; the contents of
  // such a chunk are not checked here.
  ASSERT_NE(korvex_core_riff_chunk_add_data_chunk(list, fourcc("a   "), nullptr, 7), nullptr);
  // An 8-byte cache would fit the empty junk's header exactly; it must go to the end instead.
  Storage cache;
  ASSERT_EQ(korvex_core_riff_open_cache(0, cache.out()), 0);
  ASSERT_NE(korvex_core_riff_chunk_add_data_chunk(cache.root(), fourcc("e   "), nullptr, 0), nullptr);
  ASSERT_EQ(cache.size(), 8u);
  ASSERT_NE(korvex_core_riff_chunk_add_cache(list, cache.get()), nullptr);
  // The children are now "a", the empty JUNK, "z" and "e". Had the cache replaced the empty JUNK,
  // there would be three children and none at index 3.
  EXPECT_EQ(childAt(list, 3), korvex_core_riff_chunk_get_next(childAt(list, 2)));
  EXPECT_EQ(korvex_core_riff_chunk_get_id(childAt(list, 1)), fourcc("JUNK"));
  EXPECT_EQ(korvex_core_riff_chunk_get_id(childAt(list, 3)), fourcc("e   "));
  EXPECT_EQ(buffer.reread(), buffer.storage.text());
}

// JUNK sizes are deliberately out of order, and 10 occurs twice, so that the first fit, the
// smallest fit and the lower offset on a tie lead to different trees.
TEST(RiffChunkTree, FreeSpaceIsTheSmallestFitLowestOffsetFirst) {
  RwBuffer buffer(
      groupChunk("LIST", "test",
                 {dataChunk("JUNK", Bytes(30, 0)), dataChunk("x   ", {1, 1}), dataChunk("JUNK", Bytes(10, 0)),
                  dataChunk("y   ", {2, 2}), dataChunk("JUNK", Bytes(20, 0)), dataChunk("JUNK", Bytes(10, 0))}));
  korvex_core_riff_chunk list = buffer.storage.child(0);
  // Each added chunk needs 8 + 2 = 10 bytes. The adds take the first JUNK:10, then the second,
  // then 10 bytes of JUNK:20, then the JUNK:10 left from it, and at last 10 bytes of JUNK:30. The
  // JUNK:0 chunks left behind offer 8 bytes with their header and never match. The last JUNK is
  // not held back here, because it is a child of the LIST and not a top-level chunk.
  const char* expected[] = {
      "[LIST(test)[JUNK:30,x   :2=0101,n   :2=aaaa,JUNK:0,y   :2=0202,JUNK:20,JUNK:10]]",
      "[LIST(test)[JUNK:30,x   :2=0101,n   :2=aaaa,JUNK:0,y   :2=0202,JUNK:20,n   :2=aaaa,JUNK:0]]",
      "[LIST(test)[JUNK:30,x   :2=0101,n   :2=aaaa,JUNK:0,y   :2=0202,n   :2=aaaa,JUNK:10,n   :2=aaaa,JUNK:0]]",
      "[LIST(test)[JUNK:30,x   :2=0101,n   :2=aaaa,JUNK:0,y   :2=0202,n   :2=aaaa,n   :2=aaaa,JUNK:0,n   :2=aaaa,"
      "JUNK:0]]",
      "[LIST(test)[n   :2=aaaa,JUNK:20,x   :2=0101,n   :2=aaaa,JUNK:0,y   :2=0202,n   :2=aaaa,n   :2=aaaa,JUNK:0,"
      "n   :2=aaaa,JUNK:0]]",
  };
  const uint64_t size = buffer.storage.size();
  const uint8_t data[2] = {0xAA, 0xAA};
  for (const char* step : expected) {
    ASSERT_NE(korvex_core_riff_chunk_add_data_chunk(list, fourcc("n   "), data, 2), nullptr);
    EXPECT_EQ(buffer.storage.text(), step);
  }
  // Five adds of 10 bytes each were served from JUNK, so the storage must not have grown at all.
  EXPECT_EQ(buffer.storage.size(), size);
  EXPECT_EQ(buffer.reread(), buffer.storage.text());
}

TEST(RiffChunkTree, JunkAtTheEndOfTheStorageIsTheLastResortAndGrows) {
  RwBuffer buffer(join({dataChunk("JUNK", Bytes(50, 0)), dataChunk("x   ", {1, 1}), dataChunk("JUNK", Bytes(10, 0))}));
  const uint8_t data[2] = {0xAA, 0xAA};
  // The last JUNK:10 would be the smallest fit for the 10 bytes needed, but as the storage's last
  // top-level chunk it is passed over in favour of JUNK:50, which shrinks to 40.
  ASSERT_NE(korvex_core_riff_chunk_add_data_chunk(buffer.storage.root(), fourcc("n   "), data, 2), nullptr);
  EXPECT_EQ(buffer.storage.text(), "[n   :2=aaaa,JUNK:40,x   :2=0101,JUNK:10]");

  RwBuffer grows(join({dataChunk("x   ", {1, 1}), dataChunk("JUNK", Bytes(4, 0))}));
  const uint64_t before = grows.storage.size();
  ASSERT_NE(korvex_core_riff_chunk_add_data_chunk(grows.storage.root(), fourcc("n   "), nullptr, 20), nullptr);
  EXPECT_EQ(grows.storage.text(), "[x   :2=0101,n   :20,JUNK:0]");
  // The new chunk needs 20 + 8 = 28 bytes and the JUNK at the end has 4, so it is extended by 24
  // and then used up, leaving its empty header. Appending behind it would have cost 28.
  EXPECT_EQ(grows.storage.size(), before + 24);
  EXPECT_EQ(grows.reread(), grows.storage.text());
}

// Recycling turns a chunk into JUNK in place: no byte moves, so the used size stays the same.
// Neighbouring JUNK chunks are absorbed, and their headers become part of the merged data size.
TEST(RiffChunkTree, RecycleMergesWithJunkNeighbours) {
  struct Case {
    const char* name;
    Bytes content;
    const char* expected;
    uint32_t resultSize;
  };
  const Bytes a = dataChunk("a   ", {1}), x = dataChunk("x   ", {1, 2, 3, 4});
  // With both neighbours the size is 2 + (8 + 4) + (8 + 6) = 28. An odd size 5 becomes 6, taking
  // the pad byte in as data. The group's size of 24 is its 4-byte type plus two children of 10
  // bytes, which no longer exist as chunks afterwards.
  const Case cases[] = {
      {"both neighbours", join({dataChunk("JUNK", {0, 0}), x, dataChunk("JUNK", Bytes(6, 0))}), "[LIST(test)[JUNK:28]]",
       28},
      {"previous only", join({dataChunk("JUNK", {0, 0}), x, a}), "[LIST(test)[JUNK:14,a   :1=01]]", 14},
      {"following only", join({a, x, dataChunk("JUNK", Bytes(6, 0))}), "[LIST(test)[a   :1=01,JUNK:18]]", 18},
      {"none: odd size takes its pad", join({a, dataChunk("x   ", {1, 2, 3, 4, 5}), a}),
       "[LIST(test)[a   :1=01,JUNK:6=010203040500,a   :1=01]]", 6},
      {"none: a group becomes one junk chunk",
       join({a, groupChunk("LIST", "sub ", {dataChunk("c   ", {1}), dataChunk("d   ", {2, 2})}), a}),
       "[LIST(test)[a   :1=01,JUNK:24,a   :1=01]]", 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The content is already joined, so it is passed as a single piece, and index 1 is the chunk
    // to recycle in each of the cases.
    RwBuffer edited(groupChunk("LIST", "test", {c.content}));
    const Bytes before = edited.used();
    korvex_core_riff_chunk list = edited.storage.child(0);
    korvex_core_riff_chunk target = childAt(list, 1);
    // The handle is passed by address because the result may be the previous neighbour's chunk;
    // afterwards target must refer to the merged JUNK, as the checks below do.
    ASSERT_EQ(korvex_core_riff_chunk_recycle(&target), 0);
    EXPECT_EQ(korvex_core_riff_chunk_get_id(target), fourcc("JUNK"));
    EXPECT_EQ(korvex_core_riff_chunk_get_data_size(target), c.resultSize);
    EXPECT_EQ(korvex_core_riff_chunk_get_parent(target), list);
    EXPECT_EQ(edited.storage.text(), c.expected);
    EXPECT_EQ(edited.used().size(), before.size());
    EXPECT_EQ(edited.reread(), c.expected);
  }
}

TEST(RiffChunkTree, RecycleMergesOnlyWhileTheSizeFieldCanHoldIt) {
  // Last chunks that claim more than the buffer holds stand in for chunks near 4 GiB.
  struct Case {
    const char* name;
    Bytes content;
    uint32_t index;
    const char* expected;
  };
  const Bytes x = dataChunk("x   ", {1, 2, 3, 4});
  // Merging "x" with the following JUNK would need 14 + 8 + 4294967280 = 4294967302 in the first
  // case and 4 + 8 + 4294967288 = 4294967300 in the second, both above the 32-bit limit of
  // 4294967295. In the third case, adding the pad to 4294967295 would wrap to 0, so the odd size
  // stays.
  const Case cases[] = {
      {"following too large: previous only", join({dataChunk("JUNK", {0, 0}), x, rawChunk("JUNK", 0xFFFFFFF0u)}), 1,
       "[JUNK:14,JUNK:4294967280]"},
      {"following too large: becomes junk itself", join({dataChunk("a   ", {1}), x, rawChunk("JUNK", 0xFFFFFFF8u)}), 1,
       "[a   :1=01,JUNK:4=01020304,JUNK:4294967288]"},
      {"odd size at the limit keeps its pad", join({dataChunk("a   ", {1}), rawChunk("x   ", 0xFFFFFFFFu, {5})}), 1,
       "[a   :1=01,JUNK:4294967295]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RwBuffer buffer(c.content);
    ASSERT_TRUE(buffer.opened);
    korvex_core_riff_chunk target = buffer.storage.child(c.index);
    ASSERT_EQ(korvex_core_riff_chunk_recycle(&target), 0);
    EXPECT_EQ(buffer.storage.text(), c.expected);
    EXPECT_EQ(buffer.reread(), c.expected);
  }
}

TEST(RiffChunkTree, RemoveClosesTheGapAndShrinksEveryEnclosingGroup) {
  RwBuffer buffer(groupChunk(
      "RIFF", "test",
      {groupChunk("LIST", "sub ", {dataChunk("a   ", {1, 2}), dataChunk("b   ", {3, 4, 5})}), dataChunk("c   ", {6})}));
  const uint64_t before = buffer.storage.size();
  korvex_core_riff_chunk riff = buffer.storage.child(0);
  korvex_core_riff_chunk list = childAt(riff, 0);
  ASSERT_EQ(korvex_core_riff_chunk_remove(childAt(list, 0)), 0);
  EXPECT_EQ(buffer.storage.text(), "[RIFF(test)[LIST(sub )[b   :3=030405],c   :1=06]]");
  // Chunk "a" occupied 8 + 2 = 10 bytes.
  EXPECT_EQ(buffer.storage.size(), before - 10);
  // The list keeps its 4-byte type and "b" with header and pad, 8 + 3 + 1 = 12. The outer group
  // then holds its own type, the list's 24 bytes and the 10 of "c". Both handles stay usable after
  // a chunk below them is removed.
  EXPECT_EQ(korvex_core_riff_chunk_get_data_size(list), 4u + 12u);
  EXPECT_EQ(korvex_core_riff_chunk_get_data_size(riff), 4u + 24u + 10u);
  EXPECT_EQ(buffer.reread(), buffer.storage.text());

  // The storage's root stands for no chunk in the bytes and cannot be removed.
  EXPECT_EQ(korvex_core_riff_chunk_remove(buffer.storage.root()), -1);
  ASSERT_EQ(korvex_core_riff_chunk_remove(list), 0);
  EXPECT_EQ(buffer.storage.text(), "[RIFF(test)[c   :1=06]]");
  EXPECT_EQ(buffer.reread(), buffer.storage.text());
}

TEST(RiffChunkTree, RemovingTheFirstTopLevelChunkMovesTheNextToTheStart) {
  const Bytes second = dataChunk("two ", {4, 5, 6});
  RwBuffer buffer(join({dataChunk("one ", {1, 2}), second}));
  ASSERT_EQ(korvex_core_riff_chunk_remove(buffer.storage.child(0)), 0);
  EXPECT_EQ(buffer.used(), second);
  EXPECT_EQ(buffer.storage.text(), "[two :3=040506]");
  // This writes a size field at the chunk's new position. If the tree still held the old offset
  // 10, the header at the start would keep size 3 and the reread would differ from the text.
  ASSERT_EQ(korvex_core_riff_chunk_set_data_size(buffer.storage.child(0), 4), 0);
  EXPECT_EQ(buffer.reread(), buffer.storage.text());
}

// The copy must show the source as it was before the call, even when the target lies inside the
// source and the source therefore grows while it is copied. Otherwise the copy would contain
// itself.
TEST(RiffChunkTree, AddChunkAppendsACopyEvenOfAnEnclosingGroup) {
  const Bytes content =
      groupChunk("RIFF", "test", {groupChunk("LIST", "sub ", {dataChunk("a   ", {1, 2, 3})}), dataChunk("b   ", {4})});
  struct Case {
    const char* name;
    std::vector<uint32_t> target;  // path of child indices from the root chunk
    std::vector<uint32_t> source;
    const char* expected;
  };
  const Case cases[] = {
      {"a chunk into its own group", {}, {1}, "[RIFF(test)[LIST(sub )[a   :3=010203],b   :1=04,b   :1=04]]"},
      {"a group into its own parent",
       {},
       {0},
       "[RIFF(test)[LIST(sub )[a   :3=010203],b   :1=04,LIST(sub )[a   :3=010203]]]"},
      {"a group into itself", {0}, {0}, "[RIFF(test)[LIST(sub )[a   :3=010203,LIST(sub )[a   :3=010203]],b   :1=04]]"},
      {"the root into its descendant",
       {0},
       {},
       "[RIFF(test)[LIST(sub )[a   :3=010203,RIFF(test)[LIST(sub )[a   :3=010203],b   :1=04]],b   :1=04]]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RwBuffer buffer(content);
    // An empty path gives the RIFF chunk itself, and {0} gives the LIST inside it.
    auto follow = [&](const std::vector<uint32_t>& path) {
      korvex_core_riff_chunk chunk = buffer.storage.child(0);
      for (uint32_t index : path) chunk = childAt(chunk, index);
      return chunk;
    };
    korvex_core_riff_chunk source = follow(c.source);
    // Described before the copy is made, because in the nested cases the source changes with it.
    const std::string sourceText = describe(source);
    korvex_core_riff_chunk copy = korvex_core_riff_chunk_add_chunk(follow(c.target), source);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, source);
    EXPECT_EQ(describe(copy), sourceText);
    EXPECT_EQ(buffer.storage.text(), c.expected);
    const uint32_t copySize = korvex_core_riff_chunk_get_data_size(copy);
    // The size is taken from the copy, since the source may have grown. For the RIFF copied into
    // its LIST, the copy has 38 data bytes and occupies 46, so the storage grows from 46 to 92.
    EXPECT_EQ(buffer.storage.size(), content.size() + copySize + (copySize & 1) + 8);
    EXPECT_EQ(buffer.reread(), c.expected);
  }
}

TEST(RiffChunkTree, AddChunkCopiesBetweenStoragesAndRefusesTheVirtualRoot) {
  Bytes big(100000);
  // The pattern repeats after 256 bytes, so a block copied to a wrong offset shows up unless it is
  // off by a multiple of 256.
  for (size_t i = 0; i < big.size(); ++i) big[i] = uint8_t(i * 7);
  const Bytes source = groupChunk("RIFF", "test", {dataChunk("big ", big)});
  Storage from;
  ASSERT_EQ(korvex_core_riff_open_buffer_ro(source.data(), source.size(), from.out()), 0);
  Storage cache;
  // Opened with 16, the cache has to grow to hold the 100020 bytes of the copied RIFF.
  ASSERT_EQ(korvex_core_riff_open_cache(16, cache.out()), 0);
  korvex_core_riff_chunk copy = korvex_core_riff_chunk_add_chunk(cache.root(), from.child(0));
  ASSERT_NE(copy, nullptr);
  Bytes read(big.size());
  ASSERT_EQ(korvex_core_riff_chunk_get_data(childAt(copy, 0), read.data(), uint32_t(read.size()), 0), 0);
  EXPECT_EQ(read, big);
  EXPECT_EQ(cache.size(), source.size());

  EXPECT_EQ(korvex_core_riff_chunk_add_chunk(cache.root(), from.root()), nullptr);
  // A refused copy must leave nothing behind in the target.
  EXPECT_EQ(cache.size(), source.size());
}

TEST(RiffChunkTree, CacheHoldsTheDocumentedBytes) {
  Storage cache;
  ASSERT_EQ(korvex_core_riff_open_cache(0, cache.out()), 0);
  EXPECT_EQ(korvex_core_riff_cache_get_capacity(cache.get()), 0u);
  korvex_core_riff_chunk riff = korvex_core_riff_chunk_add_group_chunk(cache.root(), fourcc("RIFF"), fourcc("test"));
  ASSERT_NE(riff, nullptr);
  // A new group is its 8-byte header and the 4-byte type. The data chunk added below takes 8 + 3 +
  // 1 = 12 more, which makes 24 in the cache and 4 + 12 = 16 in the group's size field.
  EXPECT_EQ(cache.size(), 12u);
  EXPECT_EQ(korvex_core_riff_cache_get_capacity(cache.get()), 12u);
  const uint8_t data[3] = {1, 2, 3};
  ASSERT_NE(korvex_core_riff_chunk_add_data_chunk(riff, fourcc("abcd"), data, 3), nullptr);
  EXPECT_EQ(cache.size(), 24u);
  EXPECT_EQ(korvex_core_riff_chunk_get_data_size(riff), 16u);

  RwBuffer target(Bytes{}, 64);
  ASSERT_NE(korvex_core_riff_chunk_add_cache(target.storage.root(), cache.get()), nullptr);
  // The pad byte after the three data bytes is not set.
  const Bytes expected = join({rawChunk("RIFF", 16, {'t', 'e', 's', 't'}), rawChunk("abcd", 3, {1, 2, 3})});
  ASSERT_EQ(target.storage.size(), 24u);
  EXPECT_EQ(Bytes(target.bytes.begin(), target.bytes.begin() + 23), expected);

  korvex_core_riff_cache_clear(cache.get());
  EXPECT_EQ(cache.size(), 0u);
  EXPECT_EQ(korvex_core_riff_object_get_root_chunk(cache.get()), nullptr);
  // Clearing drops the chunks but keeps the memory, so the capacity stays at the 24 bytes reached
  // before.
  EXPECT_EQ(korvex_core_riff_cache_get_capacity(cache.get()), 24u);
}

// A cache is placed like a single new chunk of its total size, and its chunks keep their order.
// The returned handle is the first of them.
TEST(RiffChunkTree, AddCacheFillsJunkOrAppends) {
  struct Case {
    const char* name;
    uint32_t junkSize;
    const char* expected;
    int64_t growth;
  };
  // The cache holds two chunks of 12 bytes each: 24 bytes.
  const Case cases[] = {
      {"junk of exactly the right size", 16, "[LIST(test)[x   :2=0101,a   :4=0a0a0a0a,b   :4=0b0b0b0b,y   :2=0202]]",
       0},
      {"larger junk keeps the rest", 40,
       "[LIST(test)[x   :2=0101,a   :4=0a0a0a0a,b   :4=0b0b0b0b,JUNK:16,y   :2=0202]]", 0},
      {"junk too small", 12, "[LIST(test)[x   :2=0101,JUNK:12,y   :2=0202,a   :4=0a0a0a0a,b   :4=0b0b0b0b]]", 24},
  };
  Storage cache;
  ASSERT_EQ(korvex_core_riff_open_cache(0, cache.out()), 0);
  const uint8_t a[4] = {10, 10, 10, 10}, b[4] = {11, 11, 11, 11};
  ASSERT_NE(korvex_core_riff_chunk_add_data_chunk(cache.root(), fourcc("a   "), a, 4), nullptr);
  ASSERT_NE(korvex_core_riff_chunk_add_data_chunk(cache.root(), fourcc("b   "), b, 4), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RwBuffer buffer(
        groupChunk("LIST", "test",
                   {dataChunk("x   ", {1, 1}), dataChunk("JUNK", Bytes(c.junkSize, 0)), dataChunk("y   ", {2, 2})}));
    const uint64_t before = buffer.storage.size();
    korvex_core_riff_chunk list = buffer.storage.child(0);
    korvex_core_riff_chunk first = korvex_core_riff_chunk_add_cache(list, cache.get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(korvex_core_riff_chunk_get_id(first), fourcc("a   "));
    EXPECT_EQ(buffer.storage.text(), c.expected);
    EXPECT_EQ(int64_t(buffer.storage.size() - before), c.growth);
    EXPECT_EQ(buffer.reread(), c.expected);
  }
  // The same cache served each case above, so adding it must copy its contents and not empty it.
  EXPECT_EQ(cache.size(), 24u);
}

// The refused calls pass an empty cache, a cache added to its own root, a storage that is not a
// cache, and a cache added to one of its own data chunks. Each returns null, and the sizes and
// text at the end show that both storages are unchanged.
TEST(RiffChunkTree, AddCacheRefusesWhatIsNoFilledCache) {
  Storage cache, empty;
  ASSERT_EQ(korvex_core_riff_open_cache(0, cache.out()), 0);
  ASSERT_EQ(korvex_core_riff_open_cache(64, empty.out()), 0);
  ASSERT_NE(korvex_core_riff_chunk_add_data_chunk(cache.root(), fourcc("a   "), nullptr, 2), nullptr);
  RwBuffer buffer(dataChunk("x   ", {1}));
  EXPECT_EQ(korvex_core_riff_chunk_add_cache(buffer.storage.root(), empty.get()), nullptr);
  EXPECT_EQ(korvex_core_riff_chunk_add_cache(cache.root(), cache.get()), nullptr);
  EXPECT_EQ(korvex_core_riff_chunk_add_cache(buffer.storage.root(), buffer.storage.get()), nullptr);
  EXPECT_EQ(korvex_core_riff_chunk_add_cache(childAt(cache.root(), 0), cache.get()), nullptr);
  EXPECT_EQ(cache.size(), 10u);
  EXPECT_EQ(buffer.storage.text(), "[x   :1=01]");
}

// Every chunk of the tree below `chunk`, itself included, in storage order.
void collect(korvex_core_riff_chunk chunk, std::vector<korvex_core_riff_chunk>& chunks) {
  chunks.push_back(chunk);
  for (korvex_core_riff_chunk child = childAt(chunk, 0); child; child = korvex_core_riff_chunk_get_next(child)) {
    collect(child, chunks);
  }
}

// Asking a group for its data returns -200, so a call with no buffer and length 0 tells the kinds
// apart without reading anything.
bool isGroup(korvex_core_riff_chunk chunk) { return korvex_core_riff_chunk_get_data(chunk, nullptr, 0, 0) == -200; }

// The JUNK child that a new chunk of `bytes` bytes must take: the smallest fit, the lowest offset first, the
// storage's last chunk only when nothing else fits. -1 when no JUNK child fits as it is.
int expectedFreeSpace(korvex_core_riff_chunk group, uint32_t bytes) {
  // Just the root has no parent, so only its last child counts as the end of the storage; the last
  // JUNK inside a group is treated like the others.
  const bool topLevel = korvex_core_riff_chunk_get_parent(group) == nullptr;
  const auto count = uint32_t(korvex_core_riff_chunk_get_child_count(group));
  int best = -1;
  bool bestAtEnd = false;
  uint32_t bestSize = 0;
  for (uint32_t i = 0; i < count; ++i) {
    korvex_core_riff_chunk child = childAt(group, i);
    const uint32_t size = korvex_core_riff_chunk_get_data_size(child);
    if (korvex_core_riff_chunk_get_id(child) != fourcc("JUNK")) continue;
    // For 18 bytes, JUNK:40 fits by its data area and JUNK:10 by its exact total of 10 + 8.
    // JUNK:12 does not: its 20 bytes would leave 2, too few for another header.
    if (size < bytes && size + (size & 1) + 8 != bytes) continue;
    const bool atEnd = topLevel && i + 1 == count;
    // The strict comparison keeps the earlier of two equal sizes. A chunk at the end of the
    // storage never displaces a fit found before it, however much smaller it is.
    if (best < 0 || (bestAtEnd && !atEnd) || (bestAtEnd == atEnd && size < bestSize)) {
      best = int(i);
      bestAtEnd = atEnd;
      bestSize = size;
    }
  }
  return best;
}

// Edits at every level of nested groups, in a fixed pseudo-random order: after each one the bytes read back
// as the edited tree (sizes and offsets in step at every level), and new data takes the JUNK chunk it must.
TEST(RiffChunkTree, MixedEditsKeepTheTreeAndTheBytesInStep) {
  // The standard fixes the output of mt19937 for a given seed, and plain modulo avoids
  // distributions, whose results may differ between libraries. A failing round and step can
  // therefore be repeated. Adding or reordering a draw changes the edits that follow.
  std::mt19937 random(7);
  // The list must not be empty, since its size is the divisor.
  auto pick = [&](const std::vector<korvex_core_riff_chunk>& chunks) { return chunks[random() % chunks.size()]; };
  for (int round = 0; round < 60; ++round) {
    RwBuffer buffer(groupChunk("RIFF", "test",
                               {dataChunk("a   ", {1, 2, 3}),
                                groupChunk("LIST", "sub ", {dataChunk("JUNK", Bytes(20, 0)), dataChunk("b   ", {4})}),
                                dataChunk("JUNK", Bytes(7, 0))}),
                    1 << 16);
    ASSERT_TRUE(buffer.opened);
    for (int step = 0; step < 40; ++step) {
      // Collected again at each step, because removing, recycling and merging can end the life of
      // chunks found earlier.
      std::vector<korvex_core_riff_chunk> chunks, groups, children;
      collect(buffer.storage.root(), chunks);
      for (korvex_core_riff_chunk chunk : chunks) {
        if (isGroup(chunk)) groups.push_back(chunk);
        if (korvex_core_riff_chunk_get_parent(chunk)) children.push_back(chunk);
      }
      korvex_core_riff_chunk group = pick(groups);
      // Once the outer RIFF has been removed, the root may have no children left; the edits that
      // need a child are then skipped.
      korvex_core_riff_chunk child = children.empty() ? nullptr : pick(children);
      Bytes data(random() % 40);
      for (uint8_t& byte : data) byte = uint8_t(random());
      const auto length = uint32_t(data.size());
      const std::string before = buffer.storage.text();
      SCOPED_TRACE("round " + std::to_string(round) + " step " + std::to_string(step) + " on " + before);
      switch (random() % 7) {
        case 0: {
          // Worked out before the add, which changes the JUNK chunks it looks at.
          const int expected = expectedFreeSpace(group, length + (length & 1) + 8);
          korvex_core_riff_chunk added =
              korvex_core_riff_chunk_add_data_chunk(group, fourcc(random() % 3 ? "d   " : "JUNK"), data.data(), length);
          ASSERT_NE(added, nullptr);
          // With length 0 the chunk needs 8 bytes, which the helper would match to an empty JUNK
          // although such a header is not to be reused, so that case is left out. Otherwise the
          // new chunk starts where the JUNK started and takes over its index, with any rest behind
          // it.
          if (length > 0 && expected >= 0) {
            EXPECT_EQ(childAt(group, uint32_t(expected)), added);
          }
          break;
        }
        case 1:
          ASSERT_NE(korvex_core_riff_chunk_add_group_chunk(group, fourcc("LIST"), fourcc("grp ")), nullptr);
          break;
        case 2:
          // Groups are skipped, as this edit resizes data chunks; the new sizes run from 0 to 14,
          // odd and even.
          if (child && !isGroup(child)) {
            ASSERT_EQ(korvex_core_riff_chunk_set_data_size(child, random() % 15), 0);
          }
          break;
        case 3:
          if (child) {
            ASSERT_EQ(korvex_core_riff_chunk_recycle(&child), 0);
          }
          break;
        case 4:
          if (child) {
            ASSERT_EQ(korvex_core_riff_chunk_remove(child), 0);
          }
          break;
        case 5:
          if (child) {
            // The child may enclose the group or be the group itself, so this also covers copies
            // into a chunk's own descendants.
            ASSERT_NE(korvex_core_riff_chunk_add_chunk(group, child), nullptr);
          }
          break;
        // Reached for a draw of 6. The cache may end with a JUNK chunk of its own, which then
        // becomes free space for later steps.
        default: {
          Storage cache;
          ASSERT_EQ(korvex_core_riff_open_cache(0, cache.out()), 0);
          ASSERT_NE(korvex_core_riff_chunk_add_data_chunk(cache.root(), fourcc("c   "), data.data(), length), nullptr);
          if (random() % 2) {
            ASSERT_NE(korvex_core_riff_chunk_add_data_chunk(cache.root(), fourcc("JUNK"), nullptr, 4), nullptr);
          }
          ASSERT_NE(korvex_core_riff_chunk_add_cache(group, cache.get()), nullptr);
        }
      }
      // Checked after each edit and fatal, because later steps would build on a damaged tree. The
      // trace above names the round, the step and the tree before the edit.
      ASSERT_EQ(buffer.reread(), buffer.storage.text());
    }
  }
}

}  // namespace
