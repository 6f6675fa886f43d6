/*
 * Holds the chunk tree together: ownership, sibling links, free lists and the record of live
 * chunks. A group owns its children through the vector, while the next pointers and the free list
 * are plain pointers into it that must be updated whenever the vector changes. Constructors and
 * destructors keep the live record, which isLive consults. The linking methods leave sorting to
 * their callers, except append, which sorts unless told not to.
 */
#include "chunk_tree.h"

#include <algorithm>

#include "handle_registry.h"
#include "riff_error.h"
#include "storage.h"

namespace RIFF {
namespace {

// Never destroyed: chunks of objects that static destructors close outlive it otherwise.
korvex::HandleRegistry<Chunk>& liveChunks() {
  static auto* registry = new korvex::HandleRegistry<Chunk>;
  return *registry;
}

// Destroys chunks one level at a time: crafted input may nest deeply enough to exhaust the call stack.
void destroyAll(std::vector<std::unique_ptr<Chunk>> chunks) {
  while (!chunks.empty()) {
    std::unique_ptr<Chunk> chunk = std::move(chunks.back());
    chunks.pop_back();
    if (auto* group = dynamic_cast<GroupChunk*>(chunk.get())) {
      // The children move to the work list before their group dies, so the group's own destructor
      // finds nothing left to descend into.
      for (auto& child : group->children) chunks.push_back(std::move(child));
      group->children.clear();
    }
  }
}

}  // namespace

Chunk::Chunk(Object* storage, int64_t offset, uint32_t id, uint32_t size, GroupChunk* parent)
    : storage(storage), offset(offset), id(id), size(size), parent(parent) {
  liveChunks().add(this);
}

Chunk::~Chunk() { liveChunks().remove(this); }

bool Chunk::isLive(const void* address) {
  return liveChunks().read(static_cast<const Chunk*>(address), [](const Chunk&) {});
}

int64_t DataChunk::dataPosition(uint32_t length, uint32_t dataOffset) const {
  // Widened to 64 bits, as an offset of 0xFFFFFFFF plus a length of 1 would wrap to 0 and pass.
  // The second check is needed because the last chunk may claim more bytes than the storage has.
  if (uint64_t{dataOffset} + length > size) throw Error("chunk to small");
  const int64_t position = offset + 8 + dataOffset;
  if (!rangeWithin(position, length, static_cast<uint64_t>(storage->size))) {
    throw Error("chunk passes the end of the storage");
  }
  return position;
}

void DataChunk::getData(void* destination, uint32_t length, uint32_t dataOffset) const {
  storage->read(dataPosition(length, dataOffset), destination, length);
}

void DataChunk::setData(const void* source, uint32_t length, uint32_t dataOffset) {
  storage->write(dataPosition(length, dataOffset), source, length);
}

void DataChunk::setDataSize(uint32_t newSize) {
  if (newSize == size) return;
  // Compares padded totals: going from 7 to 8 bytes gives 0, since both take 16 bytes with the
  // header, and only the size field changes.
  const int64_t delta = totalSizeFor(newSize) - totalSize();
  storage->adjustSpace(this, delta, nullptr);
  storage->writeU32(offset + 4, newSize);
  size = newSize;
  // The size is a sort key, and a JUNK chunk that had shrunk to nothing may have left the list, so
  // it is entered again if absent.
  if (isJunk()) {
    parent->enterFreeList(this);
    parent->sortFreeList();
  }
}

GroupChunk::~GroupChunk() { destroyAll(std::move(children)); }

void GroupChunk::clear() {
  // The entries point to children that are about to be destroyed.
  freeList.clear();
  destroyAll(std::move(children));
  children.clear();
}

size_t GroupChunk::indexOf(const Chunk* chunk) const {
  for (size_t i = 0; i < children.size(); ++i) {
    if (children[i].get() == chunk) return i;
  }
  throw Error("not a child of this group");
}

void GroupChunk::relink(size_t first, size_t last) {
  // The range includes the last index and is cut off at the end of the vector; the final child
  // gets a null next pointer.
  for (size_t i = first; i <= last && i < children.size(); ++i) {
    children[i]->next = i + 1 < children.size() ? children[i + 1].get() : nullptr;
  }
}

void GroupChunk::enterFreeList(DataChunk* junk) {
  if (std::find(freeList.begin(), freeList.end(), junk) == freeList.end()) freeList.push_back(junk);
}

void GroupChunk::leaveFreeList(const Chunk* chunk) {
  freeList.erase(std::remove(freeList.begin(), freeList.end(), chunk), freeList.end());
}

void GroupChunk::append(std::unique_ptr<Chunk> chunk, bool sortNow) {
  if (!children.empty()) children.back()->next = chunk.get();
  chunk->next = nullptr;
  if (DataChunk* junk = asJunk(chunk.get())) freeList.push_back(junk);
  children.push_back(std::move(chunk));
  if (sortNow) sortFreeList();
}

void GroupChunk::insertAt(size_t index, std::vector<std::unique_ptr<Chunk>> chunks) {
  if (chunks.empty()) return;
  const size_t count = chunks.size();
  for (auto& chunk : chunks) {
    // Must run before the move below, which empties these owners.
    if (DataChunk* junk = asJunk(chunk.get())) freeList.push_back(junk);
  }
  children.insert(children.begin() + static_cast<std::ptrdiff_t>(index), std::make_move_iterator(chunks.begin()),
                  std::make_move_iterator(chunks.end()));
  // Starts one before the insertion, whose next pointer is stale. Three chunks put in at index 2
  // relink 1 to 4, and 4 then points to the old successor.
  relink(index == 0 ? 0 : index - 1, index + count - 1);
}

std::unique_ptr<Chunk> GroupChunk::detach(Chunk* chunk) {
  const size_t index = indexOf(chunk);
  leaveFreeList(chunk);
  std::unique_ptr<Chunk> detached = std::move(children[index]);
  children.erase(children.begin() + static_cast<std::ptrdiff_t>(index));
  // Only the predecessor pointed to the removed chunk, so one link is enough; at index 0 there is
  // none.
  if (index > 0) relink(index - 1, index - 1);
  detached->next = nullptr;
  return detached;
}

void GroupChunk::sortFreeList() {
  // Entries that can grow without moving anything (the storage's last chunk) are the last resort;
  // the others give the smallest fit, the lowest offset first.
  const auto atEnd = [this](const DataChunk* junk) { return !junk->next && isVirtualRoot(); };
  std::stable_sort(freeList.begin(), freeList.end(), [&](const DataChunk* a, const DataChunk* b) {
    // Depends on the next pointers, so the links must be up to date before a sort.
    const bool aEnd = atEnd(a), bEnd = atEnd(b);
    if (aEnd != bEnd) return bEnd;
    if (a->size != b->size) return a->size < b->size;
    return a->offset < b->offset;
  });
}

}  // namespace RIFF
