/*
 * Checks the chunk tree in both directions: parsing bytes into nested lists and chunks, and
 * building a tree and writing it out. The Bytes helper lays out the expected format by hand, so an
 * error shared by reader and writer cannot hide. Sizes in the format leave out the eight header
 * bytes and the pad byte of an odd payload, but a list's size includes its four type bytes and the
 * padding of its children. Much of the arithmetic in the tests follows from that. The CRC routine
 * is checked at the end against known values.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "devicemodel/crc32_mpeg2.h"
#include "devicemodel/iff_chunk.h"

namespace korvex::hw {
namespace {

// Puts the first character in the lowest byte, so writing the number lowest byte first gives the
// text in reading order. "RIFF" becomes 0x46464952. The array reference of length 5 accepts just
// four characters and the closing zero.
constexpr uint32_t fourCc(const char (&text)[5]) {
  return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 | uint32_t(uint8_t(text[2])) << 16 |
         uint32_t(uint8_t(text[3])) << 24;
}

// Builds chunk bytes by hand, independent of the writer under test.
class Bytes {
 public:
  Bytes& id(const char (&text)[5]) { return u32(fourCc(text)); }
  // Writes the lowest byte first whatever the host's byte order: 10 becomes 0A 00 00 00.
  Bytes& u32(uint32_t value) {
    for (int i = 0; i < 4; ++i) data.push_back(uint8_t(value >> (8 * i)));
    return *this;
  }
  Bytes& raw(std::initializer_list<uint8_t> bytes) {
    data.insert(data.end(), bytes);
    return *this;
  }
  // The size field holds the unpadded length. A payload of {1, 2, 3} is written with size 3 but
  // takes 8 + 3 + 1 = 12 bytes. Lists have no such helper, so tests add up list sizes themselves
  // and can also make them wrong on purpose.
  Bytes& chunk(const char (&text)[5], std::initializer_list<uint8_t> payload) {
    id(text).u32(uint32_t(payload.size())).raw(payload);
    if (payload.size() % 2) data.push_back(0);
    return *this;
  }
  // Public so that tests can splice one block into another.
  std::vector<uint8_t> data;
};

std::unique_ptr<IffChunk> parse(const std::vector<uint8_t>& data) {
  return IffChunk::create(data.data(), uint32_t(data.size()));
}

// Passes only if parsing throws a std::runtime_error with exactly this message. Another exception
// type would escape and fail the test.
void expectInvalid(const std::vector<uint8_t>& data, const std::string& message = "Invalid size.") {
  try {
    parse(data);
    ADD_FAILURE() << "parsed";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(e.what(), message);
  }
}

// The smallest valid list: size 4 covers the type alone. getType() gives the container id and
// getId() the list type, and a list has no data of its own.
TEST(IffChunk, EmptyListParses) {
  const auto root = parse(Bytes().id("RIFF").u32(4).id("INFO").data);
  EXPECT_EQ(root->getType(), IffChunk::kRiff);
  EXPECT_EQ(root->getId(), fourCc("INFO"));
  EXPECT_EQ(root->getChildCount(), 0u);
  EXPECT_EQ(root->getData(), nullptr);
  EXPECT_EQ(root->getSize(), 0u);
}

TEST(IffChunk, ATreeWithPaddedChunksAndNestedLists) {
  Bytes nested;
  // 4 bytes of list type plus a chunk of 8 header and 2 data bytes. The second list also needs 10,
  // as 8 + 1 + 1 with the pad byte.
  nested.id("RIFF").u32(4 + 10).id("CHAN").chunk("RNGE", {1, 2});
  Bytes nested2;
  nested2.id("RIFF").u32(4 + 10).id("CHAN").chunk("RNGE", {3});
  Bytes root;
  // Adds up the type, SERN with 8 + 3 + 1, LIST with 8 + 2, the first nested list, the plain CHAN
  // with 8 + 4 and the second nested list: 4 + 12 + 10 + 22 + 12 + 22 = 82.
  root.id("RIFF").u32(uint32_t(4 + 12 + 10 + nested.data.size() + 12 + nested2.data.size())).id("INFO");
  root.chunk("SERN", {1, 2, 3}).chunk("LIST", {9, 9});
  root.raw({}).data.insert(root.data.end(), nested.data.begin(), nested.data.end());
  root.id("CHAN").u32(4).raw({7, 7, 7, 7});
  root.data.insert(root.data.end(), nested2.data.begin(), nested2.data.end());

  const auto tree = parse(root.data);
  ASSERT_EQ(tree->getChildCount(), 5u);
  // The odd chunk is padded: its sibling starts at 8 + 3 + 1.
  const IffChunk& serial = tree->getChunk(fourCc("SERN"));
  EXPECT_EQ(serial.getSize(), 3u);
  EXPECT_EQ(std::vector<uint8_t>(serial.getData(), serial.getData() + 3), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(serial.getNext(), tree->getChild(1));
  // "LIST" is just a plain chunk here.
  EXPECT_EQ(tree->findChunk(fourCc("LIST"))->getSize(), 2u);
  // A chunk named LIST does not count as a list, so looking for it as a container finds nothing.
  EXPECT_EQ(tree->findList(fourCc("LIST"), fourCc("INFO")), nullptr);

  // Walk the repeated lists, stepping over the plain chunk with the same id.
  std::vector<uint8_t> ranges;
  // CHAN occurs at children 2, 3 and 4, where 3 is a plain chunk. Matching type and id together
  // visits 2 and 4 and collects {1, 2} and then {3}.
  for (const IffChunk* channel = tree->findList(IffChunk::kRiff, fourCc("CHAN")); channel != nullptr;
       channel = channel->findNext(IffChunk::kRiff, fourCc("CHAN"))) {
    const IffChunk& range = channel->getChunk(fourCc("RNGE"));
    ranges.insert(ranges.end(), range.getData(), range.getData() + range.getSize());
  }
  EXPECT_EQ(ranges, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(tree->getChild(4)->getNext(), nullptr);
  EXPECT_EQ(tree->getChild(5), nullptr);
  EXPECT_EQ(tree->getNext(), nullptr);

  // findChunk skips lists whose type equals the id; findNext(id) ignores the type.
  EXPECT_EQ(tree->findChunk(fourCc("CHAN")), tree->getChild(3));
  // The search begins after the chunk it is called on and stops at the list at index 2, ahead of
  // the plain chunk at 3.
  EXPECT_EQ(tree->getChild(0)->findNext(fourCc("CHAN")), tree->getChild(2));
}

// Zero never matches, even though the tree holds a chunk and a list with id 0. The children are
// added first so that a plain comparison would find them.
TEST(IffChunk, LookupsWithZeroFindNothing) {
  IffChunk root(IffChunk::kRiff, fourCc("INFO"));
  root.addChunk(0);
  root.addList(IffChunk::kRiff, 0);
  EXPECT_EQ(root.findChunk(0), nullptr);
  EXPECT_EQ(root.findList(0, 0), nullptr);
  EXPECT_EQ(root.findList(IffChunk::kRiff, 0), nullptr);
  EXPECT_EQ(root.findList(0, fourCc("INFO")), nullptr);
  EXPECT_EQ(root.getChild(0)->findNext(0), nullptr);
}

// The exception carries the request and not the tree's content. Type 0 tells a request for a plain
// chunk from one for a list, which fills in both values.
TEST(IffChunk, GettersThrowChunkMissingWithWhatWasAsked) {
  const auto tree = parse(Bytes().id("RIFF").u32(4 + 10).id("INFO").chunk("SERN", {1, 2}).data);
  try {
    tree->getChunk(0);
    ADD_FAILURE();
  } catch (const IffChunk::EChunkMissing& e) {
    EXPECT_EQ(e.getId(), 0u);
    EXPECT_EQ(e.getType(), 0u);
    EXPECT_STREQ(e.what(), "EChunkMissing");
  }
  try {
    tree->getList(IffChunk::kRiff, fourCc("CHAN"));
    ADD_FAILURE();
  } catch (const IffChunk::EChunkMissing& e) {
    EXPECT_EQ(e.getId(), fourCc("CHAN"));
    EXPECT_EQ(e.getType(), IffChunk::kRiff);
  }
}

TEST(IffChunk, TruncatedAndInconsistentBuffersAreRefused) {
  const std::vector<uint8_t> good = Bytes().id("RIFF").u32(4 + 12).id("INFO").chunk("SERN", {1, 2, 3}).data;
  // Every cut of a good block is refused, never read past.
  for (size_t length = 0; length < good.size(); ++length) {
    expectInvalid(std::vector<uint8_t>(good.begin(), good.begin() + length));
  }
  // In 32 bits, 0xFFFFFFFF + 8 wraps around to 7, which would seem to fit into these 10 bytes. The
  // size check must not be fooled by that sum.
  expectInvalid(Bytes().id("SERN").u32(0xFFFFFFFF).raw({1, 2}).data);  // size beyond the buffer
  expectInvalid(Bytes().id("RIFF").u32(3).raw({1, 2, 3}).data);        // list too small for its type
  // A child that runs past its list, though not past the buffer.
  expectInvalid(Bytes().id("RIFF").u32(4 + 8).id("INFO").id("SERN").u32(4).raw({1, 2, 3, 4}).data);
  // An odd child whose pad byte lies outside the list.
  expectInvalid(Bytes().id("RIFF").u32(4 + 11).id("INFO").id("SERN").u32(3).raw({1, 2, 3, 0}).data);
  // Leftover list bytes too few for a header.
  expectInvalid(Bytes().id("RIFF").u32(4 + 12).id("INFO").chunk("SERN", {1, 2}).raw({0, 0}).data);
  EXPECT_THROW(IffChunk::create(nullptr, 16), std::runtime_error);
}

TEST(IffChunk, DeepNestingIsRefusedNotFollowed) {
  Bytes bytes;
  constexpr uint32_t kDepth = 10000;
  // Every level takes 12 bytes, and its size covers its type and all deeper levels: 4 for the
  // innermost, 4 + 12 * 9999 = 119992 for the outermost. The sizes are all consistent, so the
  // depth alone can be the reason for refusal.
  for (uint32_t level = 0; level < kDepth; ++level) bytes.id("RIFF").u32(4 + 12 * (kDepth - 1 - level)).id("NEST");
  expectInvalid(bytes.data, "Nesting too deep.");
}

TEST(IffChunk, BuildsWritesAndReadsBack) {
  IffChunk root(IffChunk::kRiff, fourCc("INFO"));
  root.setChunkData(fourCc("SERN"), "\x01\x02\x03\x04\x05", 5);
  root.setChunkByte(fourCc("MODL"), 7);
  root.setChunkByte(fourCc("MODL"), 9);  // replaces, does not append
  IffChunk& channel = root.getOrAddList(IffChunk::kRiff, fourCc("CHAN"));
  // Compares addresses: the second call must return the existing list and not add another.
  EXPECT_EQ(&root.getOrAddList(IffChunk::kRiff, fourCc("CHAN")), &channel);
  // Null data with a size of 3 creates three zero bytes, as the expected block below shows.
  channel.setChunkData(fourCc("ZERO"), nullptr, 3);
  const std::vector<uint8_t> gone = {1};
  root.setChunkBytes(fourCc("GONE"), gone);
  // Setting empty bytes removes the chunk instead of leaving an empty one, so three children
  // remain: SERN, MODL and CHAN.
  root.setChunkBytes(fourCc("GONE"), {});
  EXPECT_EQ(root.findChunk(fourCc("GONE")), nullptr);
  EXPECT_EQ(root.getChildCount(), 3u);

  // The buffer is larger than the 60 bytes needed, and the filler after them shows whether the
  // writer went too far.
  std::vector<uint8_t> buffer(64, 0xEE);
  const uint32_t written = root.write(buffer.data(), uint32_t(buffer.size()));
  const std::vector<uint8_t> expected = Bytes()
                                            .id("RIFF")
                                            .u32(4 + 14 + 10 + 12 + 12)
                                            .id("INFO")
                                            .chunk("SERN", {1, 2, 3, 4, 5})
                                            .chunk("MODL", {9})
                                            .id("RIFF")
                                            .u32(4 + 12)
                                            .id("CHAN")
                                            .chunk("ZERO", {0, 0, 0})
                                            .data;
  ASSERT_EQ(written, expected.size());
  EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + written), expected);
  EXPECT_EQ(buffer[written], 0xEE);

  const auto back = parse(expected);
  EXPECT_EQ(back->findChunk(fourCc("MODL"))->getData()[0], 9);
  EXPECT_EQ(back->getList(IffChunk::kRiff, fourCc("CHAN")).getChunk(fourCc("ZERO")).getSize(), 3u);
}

// getWriteSize() can be less than write() needs: five data bytes report 8 + 5 = 13, yet a capacity
// of 13 is refused because the pad byte makes it 14.
TEST(IffChunk, WriteSizesAndTooSmallBuffers) {
  IffChunk five(fourCc("SERN"), "abcde", 5);
  EXPECT_EQ(five.getWriteSize(), 13u);  // pad bytes are not counted
  std::vector<uint8_t> buffer(14, 0xEE);
  EXPECT_EQ(five.write(buffer.data(), 14), 14u);
  EXPECT_EQ(buffer[4], 5);
  EXPECT_EQ(buffer[13], 0);
  for (const uint32_t capacity : {0u, 7u, 8u, 13u}) {
    // Four guard bytes follow the stated capacity. The capacities stop before the header, inside
    // it, right after it and just short of the pad byte.
    std::vector<uint8_t> small(capacity + 4, 0xEE);
    try {
      five.write(small.data(), capacity);
      ADD_FAILURE() << capacity;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "Buffer to small.");
    }
    // Nothing beyond the capacity was touched.
    for (size_t i = capacity; i < small.size(); ++i) EXPECT_EQ(small[i], 0xEE) << capacity;
  }
  IffChunk empty(fourCc("NONE"), nullptr, 0);
  EXPECT_EQ(empty.write(buffer.data(), 8), 8u);
  IffChunk list(IffChunk::kRiff, fourCc("INFO"));
  EXPECT_EQ(list.getWriteSize(), 12u);
  EXPECT_THROW(list.write(buffer.data(), 11), std::runtime_error);
  list.addChunk(fourCc("SERN")).setData("ab", 2);
  // The list's own 12 bytes would fit, but its child needs 8 + 2 more, so 22 is the smallest
  // capacity that works.
  EXPECT_THROW(list.write(buffer.data(), 12), std::runtime_error);
  std::vector<uint8_t> big(22);
  EXPECT_EQ(list.write(big.data(), 22), 22u);
}

TEST(IffChunk, RemovingChildrenRelinksTheChain) {
  IffChunk root(IffChunk::kRiff, fourCc("INFO"));
  IffChunk& a = root.addChunk(fourCc("AAAA"));
  root.addChunk(fourCc("BBBB"));
  IffChunk& c = root.addChunk(fourCc("CCCC"));
  EXPECT_TRUE(root.removeChunk(fourCc("BBBB")));
  // Removing the middle child must join its neighbours, or a walk with getNext() would lose
  // everything after the gap.
  EXPECT_EQ(a.getNext(), &c);
  EXPECT_TRUE(root.removeChild(&c));
  EXPECT_EQ(a.getNext(), nullptr);
  EXPECT_FALSE(root.removeChild(nullptr));
  EXPECT_FALSE(root.removeChunk(fourCc("CCCC")));
  // Adding null is ignored and not counted, just as removing null returns false. Only the first
  // chunk is left.
  root.addChild(nullptr);
  EXPECT_EQ(root.getChildCount(), 1u);
}

TEST(Crc32Mpeg2, CheckValues) {
  struct Case {
    // A std::string keeps its length, so the single zero byte counts as data. Built from a plain
    // literal, it would be empty.
    std::string data;
    uint32_t crc;
  };
  const Case cases[] = {
      {"123456789", 0x0376E6E7u},
      {"", 0xFFFFFFFFu},
      {std::string(1, '\0'), 0x4E08BFB4u},
      {"a", 0xE66C6494u},
  };
  for (const auto& c : cases) EXPECT_EQ(crc32Mpeg2(c.data.data(), c.data.size()), c.crc) << c.data;
  // With length zero the pointer is not needed, and the result is the start value, as for the
  // empty string.
  EXPECT_EQ(crc32Mpeg2(nullptr, 0), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace korvex::hw
