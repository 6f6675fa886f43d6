/*
 * Tests the RIFF chunk functions on memory buffers: what opens, which edits are refused, and what
 * each call answers for handles that are null, closed or made up. A typical test builds bytes with
 * the support helpers, opens them read-only or writable, and compares the tree as text. Refused
 * edits are followed by a comparison of the bytes or the tree with a copy taken before, since a
 * refusal must leave no trace. Two kinds of failure are told apart: -1 for a request that is
 * refused, -200 for a handle that is not a chunk of the required kind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "libkorvex-core.h"
#include "riff_test_support.h"

using namespace riff_test;

namespace {

TEST(RiffBuffer, ReadsOnlyWhatTheBytesHold) {
  // The tree text lists chunks as id:size=data in hex, and groups as id(group id)[children]. The
  // data is left out when a chunk claims more than the buffer holds.
  struct Case {
    const char* name;
    Bytes bytes;
    const char* tree;  // null: the buffer must not open
  };
  const Bytes a = dataChunk("a   ", {1, 2});
  // A claim past the end of the buffer is accepted for the last chunk, and for a group only if its
  // last child claims exactly the rest: of the RIFF's 100 bytes, 4 are its group id, 10 are chunk
  // a and 8 the header of big, which leaves 78. The child that passes its group sits in a LIST of
  // 12, used up by the group id and the child's header, while the child claims 4 more; the two
  // chunks behind it keep the buffer itself from running out.
  const Case cases[] = {
      {"empty", {}, "[]"},
      {"two chunks", join({a, groupChunk("LIST", "sub ", {a})}), "[a   :2=0102,LIST(sub )[a   :2=0102]]"},
      {"stray bytes after the last chunk", join({a, {1, 2, 3}}), nullptr},
      {"header cut short", Bytes{'a', ' ', ' ', ' ', 2, 0}, nullptr},
      {"group without its group id", rawChunk("RIFF", 4), nullptr},
      {"last chunk claims more than the buffer holds", join({a, rawChunk("big ", 100, {1, 2, 3})}),
       "[a   :2=0102,big :100]"},
      {"size field at the limit", rawChunk("big ", 0xFFFFFFFFu), "[big :4294967295]"},
      {"child passes the end of its group",
       join({rawChunk("LIST", 12, join({{'s', 'u', 'b', ' '}, rawChunk("c   ", 4)})), a, a}), nullptr},
      {"group smaller than its group id", join({rawChunk("LIST", 2, {'s', 'u', 'b', ' '}), a}), nullptr},
      {"group claims more and its children stop short", rawChunk("RIFF", 100, join({{'t', 'e', 's', 't'}, a})),
       nullptr},
      {"group claims more and its last child claims the rest",
       rawChunk("RIFF", 100, join({{'t', 'e', 's', 't'}, a, rawChunk("big ", 100 - 4 - 10 - 8)})),
       "[RIFF(test)[a   :2=0102,big :78]]"},
      {"group at the limit", rawChunk("RIFF", 0xFFFFFFFFu, join({{'t', 'e', 's', 't'}, a})), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Storage storage;
    // A recognisable non-null value shows whether a failed open writes to its output. It is
    // replaced by null afterwards, so no made-up handle stays in the storage.
    const auto untouched = reinterpret_cast<korvex_core_riff_object>(0x1);
    *storage.out() = untouched;
    const int32_t status = korvex_core_riff_open_buffer_ro(c.bytes.data(), c.bytes.size(), storage.out());
    if (!c.tree) {
      EXPECT_EQ(status, -1);
      EXPECT_EQ(storage.get(), untouched);
      *storage.out() = nullptr;
      continue;
    }
    // Stops here on failure, because the text below needs an opened object.
    ASSERT_EQ(status, 0);
    EXPECT_EQ(storage.text(), c.tree);
  }
}

TEST(RiffBuffer, NothingPassesTheEndOfTheStorage) {
  const Bytes a = dataChunk("a   ", {1, 2, 3, 4});
  // Chunk a takes 12 bytes and big 14, of which 6 are data although its header claims 100.
  RwBuffer buffer(join({a, rawChunk("big ", 100, {5, 6, 7, 8, 9, 10})}));
  ASSERT_TRUE(buffer.opened);
  const Bytes before = buffer.bytes;
  korvex_core_riff_chunk first = buffer.storage.child(0), big = buffer.storage.child(1);
  uint8_t read[7] = {};
  // The limit is the 6 bytes present, not the claimed 100: reading 6 works, while 7 bytes, or 1
  // byte at offset 6, fail.
  EXPECT_EQ(korvex_core_riff_chunk_get_data(big, read, 6, 0), 0);
  EXPECT_EQ(read[5], 10);
  EXPECT_EQ(korvex_core_riff_chunk_get_data(big, read, 7, 0), -1);
  EXPECT_EQ(korvex_core_riff_chunk_get_data(big, read, 1, 6), -1);
  EXPECT_EQ(korvex_core_riff_chunk_set_data(big, read, 7, 0), -1);
  // Neither growing nor shrinking is allowed while the claimed data is not all there.
  EXPECT_EQ(korvex_core_riff_chunk_set_data_size(big, 120), -1);
  EXPECT_EQ(korvex_core_riff_chunk_set_data_size(big, 50), -1);
  EXPECT_EQ(korvex_core_riff_chunk_remove(big), -1);
  // The buffer still has room, as the growth of the first chunk further down shows. The adds fail
  // because anything placed behind big would lie inside the range it claims.
  EXPECT_EQ(korvex_core_riff_chunk_add_data_chunk(buffer.storage.root(), fourcc("new "), nullptr, 4), nullptr);
  EXPECT_EQ(korvex_core_riff_chunk_add_group_chunk(buffer.storage.root(), fourcc("LIST"), fourcc("new ")), nullptr);
  EXPECT_EQ(korvex_core_riff_chunk_add_chunk(buffer.storage.root(), big), nullptr);
  EXPECT_EQ(buffer.bytes, before);
  EXPECT_EQ(buffer.storage.size(), 26u);

  // Recycled, the over-claiming chunk is free space that no new chunk may use.
  ASSERT_EQ(korvex_core_riff_chunk_recycle(&big), 0);
  // The new chunk would need 12 bytes and the recycled one occupies 14, yet its claimed 100 cannot
  // be divided up without describing bytes that are not there.
  EXPECT_EQ(korvex_core_riff_chunk_add_data_chunk(buffer.storage.root(), fourcc("new "), nullptr, 4), nullptr);
  EXPECT_EQ(buffer.storage.size(), 26u);

  // Edits inside the storage still work and carry the last chunk along.
  ASSERT_EQ(korvex_core_riff_chunk_set_data_size(first, 6), 0);
  EXPECT_EQ(korvex_core_riff_chunk_get_data_size(first), 6u);
  // The sizes written to the bytes and the tree held in memory must tell the same story after an
  // edit.
  EXPECT_EQ(buffer.reread(), buffer.storage.text());
  ASSERT_EQ(korvex_core_riff_chunk_remove(first), 0);
  // The first chunk had grown to 14 of the 28 bytes; what remains is the recycled chunk's header
  // and its 6 bytes.
  EXPECT_EQ(buffer.storage.size(), 14u);
  EXPECT_EQ(buffer.reread(), "[JUNK:100]");
}

TEST(RiffBuffer, GroupSizeNeverWrapsAround) {
  // The outer group claims almost 4 GiB through its last child; growing the inner group would overflow it.
  const uint32_t outer = 0xFFFFFFFCu;
  // An empty group takes 12 bytes: id, size and group id. Together with the outer group id and the
  // header of big, that is what is subtracted below to make big claim exactly the rest.
  const Bytes inner = groupChunk("LIST", "in  ", {});
  const Bytes content =
      rawChunk("LIST", outer, join({{'o', 'u', 't', ' '}, inner, rawChunk("big ", outer - 4 - 12 - 8)}));
  RwBuffer buffer(content);
  ASSERT_TRUE(buffer.opened);
  const Bytes before = buffer.bytes;
  korvex_core_riff_chunk list = korvex_core_riff_chunk_get_child(buffer.storage.child(0), 0);
  // The new chunk would take 16 bytes, and 0xFFFFFFFC + 16 wraps to 12 in 32 bits. The enclosing
  // group's size has to be checked before anything is written, not just the inner one's.
  EXPECT_EQ(korvex_core_riff_chunk_add_data_chunk(list, fourcc("new "), nullptr, 8), nullptr);
  EXPECT_EQ(buffer.bytes, before);
  // Only 32 real bytes stand behind the claim of almost 4 GiB.
  EXPECT_EQ(buffer.storage.size(), content.size());
}

TEST(RiffBuffer, ReadOnlyBufferRefusesEveryEditAndStaysIdentical) {
  // The JUNK chunk offers 24 bytes of free space, so an add that reused it without growing the
  // file would also be caught.
  const Bytes content = groupChunk(
      "RIFF", "test", {dataChunk("a   ", {1, 2, 3}), groupChunk("LIST", "sub ", {}), dataChunk("JUNK", Bytes(16, 0))});
  const Bytes copy = content;
  Storage storage;
  ASSERT_EQ(korvex_core_riff_open_buffer_ro(content.data(), content.size(), storage.out()), 0);
  const std::string tree = storage.text();
  korvex_core_riff_chunk riff = storage.child(0);
  korvex_core_riff_chunk a = korvex_core_riff_chunk_get_child(riff, 0);
  korvex_core_riff_chunk list = korvex_core_riff_chunk_get_child(riff, 1);
  const uint8_t data[4] = {9, 9, 9, 9};
  EXPECT_EQ(korvex_core_riff_chunk_add_group_chunk(riff, fourcc("LIST"), fourcc("new ")), nullptr);
  EXPECT_EQ(korvex_core_riff_chunk_add_data_chunk(riff, fourcc("new "), data, 4), nullptr);
  // An add with no data at all is still an edit, as it would write a header.
  EXPECT_EQ(korvex_core_riff_chunk_add_data_chunk(list, fourcc("new "), nullptr, 0), nullptr);
  EXPECT_EQ(korvex_core_riff_chunk_add_chunk(riff, a), nullptr);
  EXPECT_EQ(korvex_core_riff_chunk_set_data(a, data, 2, 0), -1);
  EXPECT_EQ(korvex_core_riff_chunk_set_data_size(a, 8), -1);
  EXPECT_EQ(korvex_core_riff_chunk_set_data_size(a, 1), -1);
  EXPECT_EQ(korvex_core_riff_chunk_remove(a), -1);
  // Recycling takes the address of the handle. After the refusal the handle must still name the
  // unchanged LIST, which the next line checks.
  EXPECT_EQ(korvex_core_riff_chunk_recycle(&list), -1);
  EXPECT_EQ(korvex_core_riff_chunk_get_id(list), fourcc("LIST"));
  EXPECT_EQ(content, copy);
  EXPECT_EQ(storage.text(), tree);
  // A read-only buffer reports no capacity, unlike a writable one.
  EXPECT_EQ(korvex_core_riff_cache_get_capacity(storage.get()), 0u);
  uint8_t read[3] = {};
  EXPECT_EQ(korvex_core_riff_chunk_get_data(a, read, 3, 0), 0);
  EXPECT_EQ(read[2], 3);
}

TEST(RiffBuffer, FullBufferRefusesGrowthBeforeAnyByteMoves) {
  // 92 bytes in a buffer of 100: a 12-byte group does not fit, an empty data chunk (8 bytes) does.
  const Bytes content = groupChunk("RIFF", "test", {groupChunk("LIST", "sub ", {}), dataChunk("data", Bytes(60, 7))});
  ASSERT_EQ(content.size(), 92u);
  RwBuffer buffer(content, 100);
  const Bytes before = buffer.bytes;
  const std::string tree = buffer.storage.text();
  korvex_core_riff_chunk riff = buffer.storage.child(0);
  korvex_core_riff_chunk list = korvex_core_riff_chunk_get_child(riff, 0);
  // The group would bring the total to 104 bytes. Below, 2 bytes of data with their header make
  // 102, and so does growing the data chunk from 60 to 70.
  EXPECT_EQ(korvex_core_riff_chunk_add_group_chunk(riff, fourcc("LIST"), fourcc("new ")), nullptr);
  EXPECT_EQ(korvex_core_riff_chunk_add_group_chunk(list, fourcc("LIST"), fourcc("new ")), nullptr);
  EXPECT_EQ(korvex_core_riff_chunk_add_data_chunk(list, fourcc("new "), nullptr, 2), nullptr);
  EXPECT_EQ(korvex_core_riff_chunk_set_data_size(korvex_core_riff_chunk_get_child(riff, 1), 70), -1);
  EXPECT_EQ(buffer.bytes, before);
  EXPECT_EQ(buffer.storage.text(), tree);

  // An exact fit is allowed: the 8-byte header fills the buffer to its last byte, and the data
  // chunk behind the list has to move along.
  ASSERT_NE(korvex_core_riff_chunk_add_data_chunk(list, fourcc("new "), nullptr, 0), nullptr);
  EXPECT_EQ(buffer.storage.size(), 100u);
  EXPECT_EQ(buffer.reread(), "[RIFF(test)[LIST(sub )[new :0],data:60]]");
}

TEST(RiffBuffer, DataRangesStayInsideTheChunk) {
  struct Case {
    uint32_t offset, length;
    int32_t status;
  };
  // An empty range may start at the very end, 8, but not beyond it. In the last two cases offset
  // plus length wraps in 32 bits, to 1 and to 0, so a check on the plain sum would let them
  // through.
  const Case cases[] = {{4, 4, 0},  {4, 5, -1},           {0, 8, 0},           {8, 0, 0},
                        {9, 0, -1}, {0xFFFFFFFFu, 2, -1}, {1, 0xFFFFFFFFu, -1}};
  // The second chunk lies directly behind the first, so a range that runs over is refused because
  // of the chunk's own end and not that of the buffer.
  RwBuffer buffer(join({dataChunk("a   ", {1, 2, 3, 4, 5, 6, 7, 8}), dataChunk("b   ", {9})}));
  korvex_core_riff_chunk a = buffer.storage.child(0);
  uint8_t bytes[16] = {};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset << "+" << c.length);
    EXPECT_EQ(korvex_core_riff_chunk_get_data(a, bytes, c.length, c.offset), c.status);
    // Writes back what the line above has just read, so the accepted cases leave the data at 1 to
    // 8 for the checks after the loop.
    EXPECT_EQ(korvex_core_riff_chunk_set_data(a, bytes, c.length, c.offset), c.status);
  }
  EXPECT_EQ(korvex_core_riff_chunk_get_data(a, bytes, 4, 4), 0);
  EXPECT_EQ(bytes[0], 5);
  const uint8_t update[2] = {0x55, 0x66};
  ASSERT_EQ(korvex_core_riff_chunk_set_data(a, update, 2, 6), 0);
  EXPECT_EQ(buffer.reread(), "[a   :8=0102030405065566,b   :1=09]");
  // The virtual root is a valid handle but holds no data of its own, hence -200 rather than the -1
  // of a bad range.
  EXPECT_EQ(korvex_core_riff_chunk_set_data(buffer.storage.root(), update, 2, 0), -200);
  EXPECT_EQ(korvex_core_riff_chunk_get_data(buffer.storage.root(), bytes, 2, 0), -200);
}

TEST(RiffBuffer, OpeningChecksItsArguments) {
  uint8_t bytes[16] = {};
  korvex_core_riff_object object = nullptr;
  EXPECT_EQ(korvex_core_riff_open_buffer_ro(nullptr, 8, &object), -1);
  // Size comes before capacity: here a null buffer claims 8 bytes of room, and in the next call 16
  // bytes of content exceed a capacity of 8.
  EXPECT_EQ(korvex_core_riff_open_buffer_rw(nullptr, 0, 8, &object), -1);
  EXPECT_EQ(korvex_core_riff_open_buffer_rw(bytes, 16, 8, &object), -1);
  EXPECT_EQ(korvex_core_riff_open_buffer_ro(bytes, 0, nullptr), -1);
  EXPECT_EQ(korvex_core_riff_open_cache(0, nullptr), -1);
  // A capacity of 2^64 - 1 bytes cannot be provided and must come back as a status, not as an
  // exception.
  EXPECT_EQ(korvex_core_riff_open_cache(~uint64_t{0}, &object), -1);
  EXPECT_EQ(korvex_core_riff_open_asset(nullptr, "asset.riff", &object), -1);
  EXPECT_EQ(object, nullptr);
  // Null is fine when the size is 0. The object opens but has no first chunk, so its root chunk is
  // null.
  ASSERT_EQ(korvex_core_riff_open_buffer_ro(nullptr, 0, &object), 0);
  EXPECT_EQ(korvex_core_riff_object_get_root_chunk(object), nullptr);
  korvex_core_riff_close(object);
}

TEST(RiffBuffer, NullHandlesGiveTheirNeutralAnswer) {
  // These three return nothing; coming back from them is the check.
  korvex_core_riff_close(nullptr);
  korvex_core_riff_flush(nullptr);
  korvex_core_riff_cache_clear(nullptr);
  EXPECT_EQ(korvex_core_riff_object_get_root_chunk(nullptr), nullptr);
  EXPECT_EQ(korvex_core_riff_object_get_virtual_root_chunk(nullptr), nullptr);
  EXPECT_EQ(korvex_core_riff_cache_get_capacity(nullptr), 0u);
  EXPECT_EQ(korvex_core_riff_cache_get_size(nullptr), 0u);
  EXPECT_EQ(korvex_core_riff_chunk_get_id(nullptr), 0u);
  EXPECT_EQ(korvex_core_riff_chunk_get_group_id(nullptr), 0u);
  EXPECT_EQ(korvex_core_riff_chunk_get_parent(nullptr), nullptr);
  EXPECT_EQ(korvex_core_riff_chunk_get_next(nullptr), nullptr);
  EXPECT_EQ(korvex_core_riff_chunk_get_child_count(nullptr), 0u);
  EXPECT_EQ(korvex_core_riff_chunk_get_child(nullptr, 0), nullptr);
  EXPECT_EQ(korvex_core_riff_chunk_get_data_size(nullptr), 0u);
  uint8_t bytes[4] = {};
  EXPECT_EQ(korvex_core_riff_chunk_set_data_size(nullptr, 4), -200);
  EXPECT_EQ(korvex_core_riff_chunk_get_data(nullptr, bytes, 4, 0), -200);
  EXPECT_EQ(korvex_core_riff_chunk_set_data(nullptr, bytes, 4, 0), -200);
  EXPECT_EQ(korvex_core_riff_chunk_recycle(nullptr), -200);
  korvex_core_riff_chunk none = nullptr;
  // A null pointer to a handle and a pointer to a null handle get the same answer.
  EXPECT_EQ(korvex_core_riff_chunk_recycle(&none), -200);
  EXPECT_EQ(korvex_core_riff_chunk_remove(nullptr), -200);

  // A live cache fills the other argument, so that the null one is the only reason left for a
  // refusal.
  Storage cache;
  ASSERT_EQ(korvex_core_riff_open_cache(0, cache.out()), 0);
  EXPECT_EQ(korvex_core_riff_chunk_add_chunk(nullptr, cache.root()), nullptr);
  EXPECT_EQ(korvex_core_riff_chunk_add_chunk(cache.root(), nullptr), nullptr);
  EXPECT_EQ(korvex_core_riff_chunk_add_cache(nullptr, cache.get()), nullptr);
  EXPECT_EQ(korvex_core_riff_chunk_add_cache(cache.root(), nullptr), nullptr);
  EXPECT_EQ(korvex_core_riff_chunk_add_data_chunk(nullptr, fourcc("a   "), nullptr, 0), nullptr);
  EXPECT_EQ(korvex_core_riff_chunk_add_group_chunk(nullptr, fourcc("LIST"), fourcc("a   ")), nullptr);
  EXPECT_EQ(cache.size(), 0u);
}

TEST(RiffBuffer, ClosedAndMadeUpObjectsCountAsNull) {
  // Opened first, so that it cannot take the closed one's address.
  Storage cache;
  ASSERT_EQ(korvex_core_riff_open_cache(0, cache.out()), 0);
  korvex_core_riff_object closed = nullptr;
  ASSERT_EQ(korvex_core_riff_open_cache(64, &closed), 0);
  korvex_core_riff_close(closed);
  // Readable, aligned memory that no open call returned: looking inside it would not crash, so the
  // answers must come from knowing which objects are live.
  alignas(64) static unsigned char bytes[512];
  const auto madeUp = reinterpret_cast<korvex_core_riff_object>(bytes);
  for (const korvex_core_riff_object stale : {closed, madeUp}) {
    EXPECT_EQ(korvex_core_riff_object_get_root_chunk(stale), nullptr);
    EXPECT_EQ(korvex_core_riff_object_get_virtual_root_chunk(stale), nullptr);
    EXPECT_EQ(korvex_core_riff_cache_get_capacity(stale), 0u);
    EXPECT_EQ(korvex_core_riff_cache_get_size(stale), 0u);
    korvex_core_riff_cache_clear(stale);
    EXPECT_EQ(korvex_core_riff_chunk_add_cache(cache.root(), stale), nullptr);
    // For the closed object this is a second close, which must do nothing.
    korvex_core_riff_close(stale);
  }
  EXPECT_EQ(cache.size(), 0u);
}

// Every chunk call with a handle of a closed object, a removed chunk or made-up bytes.
void expectChunkCountsAsNull(korvex_core_riff_chunk stale, korvex_core_riff_chunk group) {
  uint8_t bytes[4] = {};
  EXPECT_EQ(korvex_core_riff_chunk_get_id(stale), 0u);
  EXPECT_EQ(korvex_core_riff_chunk_get_group_id(stale), 0u);
  EXPECT_EQ(korvex_core_riff_chunk_get_parent(stale), nullptr);
  EXPECT_EQ(korvex_core_riff_chunk_get_next(stale), nullptr);
  EXPECT_EQ(korvex_core_riff_chunk_get_child_count(stale), 0u);
  EXPECT_EQ(korvex_core_riff_chunk_get_child(stale, 0), nullptr);
  EXPECT_EQ(korvex_core_riff_chunk_get_data_size(stale), 0u);
  EXPECT_EQ(korvex_core_riff_chunk_set_data_size(stale, 4), -200);
  EXPECT_EQ(korvex_core_riff_chunk_get_data(stale, bytes, 4, 0), -200);
  EXPECT_EQ(korvex_core_riff_chunk_set_data(stale, bytes, 4, 0), -200);
  EXPECT_EQ(korvex_core_riff_chunk_add_data_chunk(stale, fourcc("b   "), bytes, 4), nullptr);
  EXPECT_EQ(korvex_core_riff_chunk_add_group_chunk(stale, fourcc("LIST"), fourcc("b   ")), nullptr);
  EXPECT_EQ(korvex_core_riff_chunk_add_chunk(group, stale), nullptr);
  // Recycling receives the handle's address, so a copy keeps the original for the call after it.
  korvex_core_riff_chunk recycled = stale;
  EXPECT_EQ(korvex_core_riff_chunk_recycle(&recycled), -200);
  EXPECT_EQ(korvex_core_riff_chunk_remove(stale), -200);
}

TEST(RiffBuffer, ChunksOfAClosedObjectRemovedChunksAndMadeUpChunksCountAsNull) {
  // Opened first, so that it cannot take a closed chunk's address.
  Storage target;
  ASSERT_EQ(korvex_core_riff_open_cache(0, target.out()), 0);
  korvex_core_riff_object closed = nullptr;
  ASSERT_EQ(korvex_core_riff_open_cache(0, &closed), 0);
  korvex_core_riff_chunk closedRoot = korvex_core_riff_object_get_virtual_root_chunk(closed);
  korvex_core_riff_chunk closedList =
      korvex_core_riff_chunk_add_group_chunk(closedRoot, fourcc("LIST"), fourcc("x   "));
  korvex_core_riff_chunk closedData = korvex_core_riff_chunk_add_data_chunk(closedList, fourcc("a   "), "ab", 2);
  // One check covers all three handles: a null root or list would have made the next add return
  // null as well.
  ASSERT_NE(closedData, nullptr);
  korvex_core_riff_close(closed);
  korvex_core_riff_chunk removed = korvex_core_riff_chunk_add_data_chunk(target.root(), fourcc("r   "), "cd", 2);
  // Unlike the other handles, this one belongs to an object that is still open, so tracking live
  // objects alone would not be enough.
  ASSERT_EQ(korvex_core_riff_chunk_remove(removed), 0);
  alignas(64) static unsigned char bytes[512];
  // Non-zero filler, so that a pointer read from these bytes would be wild instead of null.
  std::fill(std::begin(bytes), std::end(bytes), 0xA5);
  const auto madeUp = reinterpret_cast<korvex_core_riff_chunk>(bytes);
  for (const korvex_core_riff_chunk stale : {closedRoot, closedList, closedData, removed, madeUp}) {
    expectChunkCountsAsNull(stale, target.root());
  }
  // The removed chunk is gone and none of the stale chunks was copied in.
  EXPECT_EQ(korvex_core_riff_chunk_get_child_count(target.root()), 0u);
}

TEST(RiffBuffer, VirtualRootAndDataChunksAnswerAsTheKindTheyAre) {
  RwBuffer buffer(groupChunk("LIST", "wave", {dataChunk("a   ", {1})}));
  korvex_core_riff_chunk root = buffer.storage.root();
  korvex_core_riff_chunk list = buffer.storage.child(0);
  korvex_core_riff_chunk a = korvex_core_riff_chunk_get_child(list, 0);
  // The root chunk is the first real chunk, whereas the virtual root is the container above it,
  // with no id, parent or successor.
  EXPECT_EQ(korvex_core_riff_object_get_root_chunk(buffer.storage.get()), list);
  EXPECT_EQ(korvex_core_riff_chunk_get_id(root), 0u);
  EXPECT_EQ(korvex_core_riff_chunk_get_group_id(root), 0u);
  EXPECT_EQ(korvex_core_riff_chunk_get_parent(root), nullptr);
  EXPECT_EQ(korvex_core_riff_chunk_get_next(root), nullptr);
  EXPECT_EQ(korvex_core_riff_chunk_get_group_id(list), fourcc("wave"));
  EXPECT_EQ(korvex_core_riff_chunk_get_group_id(a), 0u);
  EXPECT_EQ(korvex_core_riff_chunk_get_child_count(a), 0u);
  EXPECT_EQ(korvex_core_riff_chunk_get_child(a, 0), nullptr);
  EXPECT_EQ(korvex_core_riff_chunk_get_child(list, 1), nullptr);
  EXPECT_EQ(korvex_core_riff_chunk_get_parent(a), list);
  // A group's size follows from its children and cannot be set directly.
  EXPECT_EQ(korvex_core_riff_chunk_set_data_size(list, 8), -200);
  EXPECT_EQ(korvex_core_riff_chunk_add_data_chunk(a, fourcc("b   "), nullptr, 0), nullptr);
  // The virtual root has no header that could be turned into free space; the handle passed in must
  // stay as it was.
  EXPECT_EQ(korvex_core_riff_chunk_recycle(&root), -1);
  EXPECT_EQ(root, buffer.storage.root());
  EXPECT_EQ(korvex_core_riff_cache_get_capacity(buffer.storage.get()), buffer.bytes.size());
  korvex_core_riff_cache_clear(buffer.storage.get());  // not a cache: nothing happens
  korvex_core_riff_flush(buffer.storage.get());
  EXPECT_EQ(buffer.storage.text(), "[LIST(wave)[a   :1=01]]");
}

// Nested groups, each holding the next: crafted input of this shape must not exhaust the call stack.
Bytes nestedLists(int depth, bool valid) {
  // Each level adds 12 bytes and the leaf 8. For a depth of 2 the total is 32, the outer size 24
  // and the inner one 12, which is its group id plus the leaf.
  const uint64_t total = uint64_t(depth) * 12 + 8;
  Bytes bytes(total);
  for (int level = 0; level < depth; ++level) {
    const Bytes header = rawChunk("LIST", uint32_t(total - uint64_t(level) * 12 - 8), {'d', 'e', 'e', 'p'});
    std::copy(header.begin(), header.end(), bytes.begin() + level * 12);
  }
  // The invalid leaf claims 2 bytes past the end of groups that are exactly full. The error thus
  // shows up only at the deepest level, after all the others have been read.
  const Bytes leaf = rawChunk("leaf", valid ? 0 : 2);
  std::copy(leaf.begin(), leaf.end(), bytes.end() - 8);
  return bytes;
}

TEST(RiffBuffer, DeepNestingIsReadEditedAndFreedWithoutRecursion) {
  constexpr int kDepth = 100000;
  const Bytes broken = nestedLists(kDepth, false);
  korvex_core_riff_object object = nullptr;
  EXPECT_EQ(korvex_core_riff_open_buffer_ro(broken.data(), broken.size(), &object), -1);

  RwBuffer buffer(nestedLists(kDepth, true));
  ASSERT_TRUE(buffer.opened);
  korvex_core_riff_chunk chunk = buffer.storage.child(0);
  int depth = 0;
  // Each list has one child and the leaf none, so the walk ends at the leaf and counts the lists
  // passed.
  for (; korvex_core_riff_chunk_get_child_count(chunk) == 1; ++depth)
    chunk = korvex_core_riff_chunk_get_child(chunk, 0);
  EXPECT_EQ(depth, kDepth);
  EXPECT_EQ(korvex_core_riff_chunk_get_id(chunk), fourcc("leaf"));
  ASSERT_EQ(korvex_core_riff_chunk_set_data_size(chunk, 2), 0);
  // Growing the leaf has to reach the size field of each enclosing group. The outermost one, at
  // offset 4, goes from 1200000 to 1200002.
  EXPECT_EQ(getU32(&buffer.bytes[4]), uint32_t(kDepth) * 12 + 8 - 8 + 2);

  Storage cache;
  ASSERT_EQ(korvex_core_riff_open_cache(0, cache.out()), 0);
  // Copies the whole nest into another object, which must also work without a call per level.
  ASSERT_NE(korvex_core_riff_chunk_add_chunk(cache.root(), buffer.storage.child(0)), nullptr);
  EXPECT_EQ(cache.size(), buffer.storage.size());
  korvex_core_riff_chunk outer = buffer.storage.child(0);
  ASSERT_EQ(korvex_core_riff_chunk_recycle(&outer), 0);
  // The handle stays usable after recycling, but now names a chunk without children.
  EXPECT_EQ(korvex_core_riff_chunk_get_child_count(outer), 0u);
}

}  // namespace
