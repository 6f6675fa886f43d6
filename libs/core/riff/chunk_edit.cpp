/*
 * Edits the bytes of a storage and the chunk tree over them in step. An addition either takes over
 * a JUNK chunk found by findFreeSpace, which fillFreeSpace then shrinks or drops, or has the
 * storage's adjustSpace open room and appends to the group. Foreign bytes are parsed once before
 * anything changes, and again at their new place to get the chunks to link. Recycling rewrites
 * headers without moving data, while removal closes the gap. Free lists are sorted again after
 * each change, because findFreeSpace relies on their order.
 */
#include <utility>
#include <vector>

#include "chunk_parse.h"
#include "chunk_tree.h"
#include "memory_storage.h"
#include "riff_error.h"
#include "storage.h"

namespace RIFF {
namespace {

bool encloses(const Chunk& outer, const GroupChunk* group) {
  // The walk starts at the group itself, so a group also encloses itself; this covers copying a
  // group into itself.
  for (const GroupChunk* g = group; g; g = g->parent) {
    if (g == &outer) return true;
  }
  return false;
}

}  // namespace

DataChunk* GroupChunk::findFreeSpace(uint64_t bytes) {
  const int64_t storageEnd = storage->size;
  for (DataChunk* junk : freeList) {
    if (junk->end() > storageEnd) continue;
    // The rest of a JUNK chunk must hold a header of its own or be nothing at all. For 28 bytes, a
    // size of 20 fits exactly (20 + 8) and a size of 28 leaves an empty JUNK chunk, but a size of
    // 24 would leave 4 bytes and is passed over.
    if (junk->size >= bytes || static_cast<uint64_t>(junk->totalSize()) == bytes) return junk;
  }
  if (freeList.empty() || bytes > kMaxChunkSize) return nullptr;
  DataChunk* last = freeList.back();
  // Sorting puts a JUNK chunk that ends the top level at the back of the list, so looking at the
  // last entry is enough.
  if (last->next || !isVirtualRoot() || last->end() > storageEnd) return nullptr;
  // The storage's last chunk grows in place: nothing behind it has to move.
  last->setDataSize(static_cast<uint32_t>(bytes));
  return last;
}

void GroupChunk::fillFreeSpace(DataChunk* junk, uint64_t bytes, std::vector<std::unique_ptr<Chunk>> chunks) {
  // Taken before the detach, after which the JUNK chunk could no longer be found. The new chunks
  // go to this index in both cases: in place of the JUNK chunk or right before what is left of it.
  const size_t index = indexOf(junk);
  if (static_cast<uint64_t>(junk->totalSize()) == bytes) {
    detach(junk);
  } else {
    // The JUNK chunk gives up its front and keeps its end. With offset 100, size 60 and 28 bytes
    // taken, it moves to 128 with size 32, and both before and after it ends at 168, so no
    // enclosing size changes.
    const int64_t newOffset = junk->offset + static_cast<int64_t>(bytes);
    const auto newSize = static_cast<uint32_t>(junk->size - bytes);
    storage->writeHeader(newOffset, kIdJunk, newSize);
    junk->offset = newOffset;
    junk->size = newSize;
    if (newSize == 0) leaveFreeList(junk);
  }
  insertAt(index, std::move(chunks));
  sortFreeList();
}

Chunk* GroupChunk::addChunk(Chunk& source) {
  auto* sourceGroup = dynamic_cast<GroupChunk*>(&source);
  if (sourceGroup && sourceGroup->isVirtualRoot()) throw Error("the virtual root has no bytes");
  Object& from = *source.storage;
  const int64_t total = source.totalSize();
  if (source.end() > from.size) throw Error("chunk passes the end of the storage");
  // The copy is read back as chunks; a source that would not read back fails before anything changes.
  parseChunks(from, nullptr, source.offset, source.end(), false);

  // A group copied into itself or into one of its descendants grows while it is copied: its copy is
  // taken as it was before the call, around the new room, with the old sizes of the enclosing headers.
  struct SizeField {
    int64_t relativeOffset;
    uint32_t size;
  };
  std::vector<SizeField> oldSizes;
  const bool enclosing = &from == storage && encloses(source, this);
  if (enclosing) {
    // Runs from this group up to and including the source. The sizes must be saved before
    // adjustSpace, which raises them for the new room.
    for (const GroupChunk* g = this; g != source.parent; g = g->parent) {
      oldSizes.push_back({g->offset - source.offset, g->size});
    }
  }

  const int64_t position = storage->adjustSpace(this, total, nullptr);
  if (enclosing) {
    // The room splits the source in two. If a source at 100 with 60 bytes gets its room at 140,
    // the first 40 bytes go to 140, and the other 20, now pushed to 200, go to 180.
    const int64_t before = position - source.offset;
    copyBytes(from, source.offset, *storage, position, static_cast<uint64_t>(before));
    copyBytes(from, position + total, *storage, position + before, static_cast<uint64_t>(total - before));
    for (const SizeField& field : oldSizes) storage->writeU32(position + field.relativeOffset + 4, field.size);
  } else {
    // The source's offset is read only after adjustSpace, since room opened in front of it in the
    // same storage moves its bytes.
    copyBytes(from, source.offset, *storage, position, static_cast<uint64_t>(total));
  }
  auto copies = parseChunks(*storage, this, position, position + total, false);
  Chunk* copy = copies.front().get();
  append(std::move(copies.front()));
  return copy;
}

GroupChunk* GroupChunk::addGroupChunk(uint32_t chunkId, uint32_t newGroupId) {
  // Eight header bytes plus the group id. The size field starts at 4 because it counts the group
  // id but not the header.
  const int64_t position = storage->adjustSpace(this, 12, nullptr);
  storage->writeHeader(position, chunkId, 4);
  storage->writeU32(position + 8, newGroupId);
  auto group = std::make_unique<GroupChunk>(storage, position, chunkId, 4, this, newGroupId);
  GroupChunk* result = group.get();
  append(std::move(group));
  return result;
}

DataChunk* GroupChunk::addDataChunk(uint32_t chunkId, const void* data, uint32_t length) {
  const auto bytes = static_cast<uint64_t>(Chunk::totalSizeFor(length));
  // An empty chunk skips the free list and is appended. Otherwise the new chunk may land in the
  // middle of the group, where the JUNK chunk was. Without data only the header is written.
  if (DataChunk* junk = length > 0 ? findFreeSpace(bytes) : nullptr) {
    const int64_t position = junk->offset;
    storage->writeHeader(position, chunkId, length);
    if (data) storage->write(position + 8, data, length);
    std::vector<std::unique_ptr<Chunk>> chunks;
    chunks.push_back(std::make_unique<DataChunk>(storage, position, chunkId, length, this));
    auto* result = static_cast<DataChunk*>(chunks.front().get());
    fillFreeSpace(junk, bytes, std::move(chunks));
    return result;
  }
  const int64_t position = storage->adjustSpace(this, static_cast<int64_t>(bytes), nullptr);
  storage->writeHeader(position, chunkId, length);
  if (data && length > 0) storage->write(position + 8, data, length);
  auto chunk = std::make_unique<DataChunk>(storage, position, chunkId, length, this);
  DataChunk* result = chunk.get();
  append(std::move(chunk));
  return result;
}

Chunk* GroupChunk::addCache(CacheObject& cache) {
  if (&cache == storage) throw Error("a cache cannot be inserted into itself");
  const int64_t length = cache.size;
  if (length == 0) return nullptr;
  parseChunks(cache, nullptr, 0, length, false);

  const auto bytes = static_cast<uint64_t>(length);
  if (DataChunk* junk = findFreeSpace(bytes)) {
    const int64_t position = junk->offset;
    storage->write(position, cache.data(), bytes);
    auto chunks = parseChunks(*storage, this, position, position + length, false);
    Chunk* first = chunks.front().get();
    fillFreeSpace(junk, bytes, std::move(chunks));
    return first;
  }
  const int64_t position = storage->adjustSpace(this, length, nullptr);
  storage->write(position, cache.data(), bytes);
  auto chunks = parseChunks(*storage, this, position, position + length, false);
  Chunk* first = chunks.front().get();
  for (auto& chunk : chunks) append(std::move(chunk), false);
  sortFreeList();
  return first;
}

DataChunk* GroupChunk::recycleChunk(Chunk* chunk) {
  const size_t index = indexOf(chunk);
  const int64_t total = chunk->totalSize();
  DataChunk* previous = index > 0 ? asJunk(children[index - 1].get()) : nullptr;
  DataChunk* following = index + 1 < children.size() ? asJunk(children[index + 1].get()) : nullptr;
  const auto fits = [](int64_t bytes) { return bytes <= int64_t{kMaxChunkSize}; };
  DataChunk* result;

  // The limit applies to the merged total, header included, so the 32-bit size cannot wrap. A
  // previous JUNK chunk of size 10 that absorbs a chunk of 20 bytes in all gets size 30: the
  // absorbed header becomes data.
  if (previous && fits(total + previous->totalSize())) {
    const bool mergeFollowing = following && fits(total + previous->totalSize() + following->totalSize());
    const int64_t grow = total + (mergeFollowing ? following->totalSize() : 0);
    const auto newSize = static_cast<uint32_t>(previous->size + grow);
    storage->writeU32(previous->offset + 4, newSize);
    previous->size = newSize;
    if (mergeFollowing) detach(following);
    // Dropping the returned owner destroys the chunk, so callers must go on with the result, which
    // may be another object than the one passed in.
    detach(chunk);
    result = previous;
  } else if (following && fits(total + following->totalSize())) {
    const auto newSize = static_cast<uint32_t>(following->size + total);
    storage->writeHeader(chunk->offset, kIdJunk, newSize);
    following->size = newSize;
    following->offset = chunk->offset;
    detach(chunk);
    result = following;
  } else {
    // The pad byte joins the data unless the size field could not hold it.
    uint32_t newSize = chunk->size;
    if ((newSize & 1) && newSize < kMaxChunkSize) ++newSize;
    storage->writeHeader(chunk->offset, kIdJunk, newSize);
    if (auto* data = dynamic_cast<DataChunk*>(chunk)) {
      data->id = kIdJunk;
      data->size = newSize;
      result = data;
    } else {
      // A group object cannot turn into a data chunk, so a new one takes its slot. The old group,
      // held until the end of this block, is destroyed there with its descendants.
      auto junk = std::make_unique<DataChunk>(storage, chunk->offset, kIdJunk, newSize, this);
      result = junk.get();
      leaveFreeList(chunk);
      const std::unique_ptr<Chunk> group = std::exchange(children[index], std::move(junk));
      relink(index == 0 ? 0 : index - 1, index);
    }
  }
  enterFreeList(result);
  sortFreeList();
  return result;
}

void GroupChunk::removeChunk(Chunk* chunk) {
  indexOf(chunk);  // throws for a stranger before any byte moves
  storage->adjustSpace(this, -chunk->totalSize(), chunk);
  // Comes after adjustSpace, which still needs the chunk. The sort that follows matters even if no
  // JUNK chunk was removed, as another chunk may now be the last one.
  detach(chunk);
  sortFreeList();
}

}  // namespace RIFF
