#include "storage.h"

#include <algorithm>
#include <array>

#include "chunk_parse.h"
#include "little_endian.h"
#include "riff_error.h"

namespace RIFF {

bool rangeWithin(int64_t position, uint64_t length, uint64_t limit) {
  if (position < 0) return false;
  const auto start = static_cast<uint64_t>(position);
  return start <= limit && length <= limit - start;
}

void copyBytes(const Object& source, int64_t from, Object& destination, int64_t to, uint64_t length) {
  std::array<uint8_t, 32768> buffer;
  for (uint64_t done = 0; done < length;) {
    const uint64_t block = std::min<uint64_t>(length - done, buffer.size());
    const auto offset = static_cast<int64_t>(done);
    source.read(from + offset, buffer.data(), block);
    destination.write(to + offset, buffer.data(), block);
    done += block;
  }
}

uint32_t Object::readU32(int64_t position) const {
  uint8_t bytes[4];
  read(position, bytes, 4);
  return korvex::readLe32(bytes);
}

void Object::writeU32(int64_t position, uint32_t value) {
  const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
  write(position, bytes, 4);
}

void Object::writeHeader(int64_t position, uint32_t id, uint32_t dataSize) {
  uint8_t bytes[8];
  for (int i = 0; i < 4; ++i) {
    bytes[i] = uint8_t(id >> (8 * i));
    bytes[4 + i] = uint8_t(dataSize >> (8 * i));
  }
  write(position, bytes, 8);
}

void Object::parse() {
  // The last top-level chunk may claim more than the storage holds; it stays in the tree, and
  // every operation that would pass the end of the storage through it fails.
  for (auto& chunk : parseChunks(*this, &root, 0, size, true)) root.append(std::move(chunk), false);
  root.sortFreeList();
}

namespace {

// The groups whose size field counts the bytes of `chunk`: itself when it is a group, and its
// ancestors below the virtual root.
template <typename Visit>
void forEachEnclosingGroup(Chunk* chunk, Visit&& visit) {
  auto* group = dynamic_cast<GroupChunk*>(chunk);
  for (GroupChunk* g = group ? group : chunk->parent; g && !g->isVirtualRoot(); g = g->parent) visit(g);
}

}  // namespace

void Object::checkAdjustable(const Chunk* parent, int64_t delta, int64_t end) const {
  if (end > size || end + delta < 0) throw Error("chunk passes the end of the storage");
  forEachEnclosingGroup(const_cast<Chunk*>(parent), [&](const GroupChunk* group) {
    const int64_t newSize = int64_t{group->size} + delta;
    if (newSize < 0 || newSize > int64_t{kMaxChunkSize}) throw Error("chunk size out of range");
  });
}

int64_t Object::adjustSpace(Chunk* parent, int64_t delta, Chunk* anchor) {
  auto* parentGroup = dynamic_cast<GroupChunk*>(parent);
  const bool atRoot = parentGroup && parentGroup->isVirtualRoot();
  if (delta == 0) return atRoot ? size : parent->end();
  if (atRoot && !anchor) {
    // New top-level room always goes to the end of the storage, which must not lie inside a last
    // chunk that claims more bytes than the storage holds.
    if (delta < 0) throw Error("nothing to remove");
    if (!root.children.empty() && root.children.back()->end() > size) {
      throw Error("chunk passes the end of the storage");
    }
    const int64_t oldSize = size;
    resize(oldSize + delta);
    return oldSize;
  }

  const int64_t oldSize = size;
  const int64_t position = anchor ? anchor->end() : parent->end();
  // Every check comes before the first byte moves, so an edit that cannot complete changes nothing.
  checkAdjustable(parent, delta, position);
  if (delta > 0) resize(oldSize + delta);
  move(position, position + delta, static_cast<uint64_t>(oldSize - position));
  if (delta < 0) resize(size + delta);

  forEachEnclosingGroup(parent, [&](GroupChunk* group) {
    group->size = static_cast<uint32_t>(int64_t{group->size} + delta);
    writeU32(group->offset + 4, group->size);
  });

  Chunk* level = anchor ? anchor : parent;
  GroupChunk* group = anchor ? parentGroup : parent->parent;
  for (; group; level = group, group = group->parent) {
    for (size_t i = group->indexOf(level) + 1; i < group->children.size(); ++i) {
      forEachInSubtree(group->children[i].get(), [&](Chunk* chunk) { chunk->offset += delta; });
    }
  }
  return position;
}

}  // namespace RIFF
