// SPDX-License-Identifier: GPL-3.0-or-later
// The chunk files of the library's C interface: RIFF and LIST groups over a file, a caller's
// buffer or a cache of the library's own, parsed whole and edited in place, with "JUNK" chunks
// reused as free space; callers hold chunks by handle. The application has a chunk stream of its
// own (app/core/iff/iff_stream.h) and does not use this one: its files hold FORM and CAT
// containers too, live on the application's own streams, and are searched by ID lists and paths
// and written by streamed appends, none of which a handle interface for other programs needs.
#ifndef KORVEX_CORE_RIFF_CHUNK_TREE_H
#define KORVEX_CORE_RIFF_CHUNK_TREE_H

#include <cstdint>
#include <memory>
#include <vector>

namespace RIFF {

class Object;
class CacheObject;
class GroupChunk;

// Chunk ids as the little-endian value of their four characters.
constexpr uint32_t kIdRiff = 0x46464952;  // "RIFF"
constexpr uint32_t kIdList = 0x5453494C;  // "LIST"
constexpr uint32_t kIdJunk = 0x4B4E554A;  // "JUNK"
constexpr uint32_t kMaxChunkSize = 0xFFFFFFFFu;

// Every chunk counts as live from its construction to its destruction, so a
// handle to one that is gone (its object closed, or removed) can be told apart.
class Chunk {
 public:
  Chunk(Object* storage, int64_t offset, uint32_t id, uint32_t size, GroupChunk* parent);
  Chunk(const Chunk&) = delete;
  Chunk& operator=(const Chunk&) = delete;
  virtual ~Chunk();

  // False for a chunk that is gone and for any other address.
  static bool isLive(const void* address);

  // Header, data and pad byte, without wrap-around.
  int64_t totalSize() const { return totalSizeFor(size); }
  int64_t end() const { return offset + totalSize(); }
  static int64_t totalSizeFor(uint64_t dataSize) { return static_cast<int64_t>(dataSize + (dataSize & 1) + 8); }

  Object* storage;
  int64_t offset;
  uint32_t id;
  uint32_t size;
  GroupChunk* parent;
  Chunk* next = nullptr;
};

class DataChunk : public Chunk {
 public:
  using Chunk::Chunk;

  bool isJunk() const { return id == kIdJunk; }
  void getData(void* destination, uint32_t length, uint32_t dataOffset) const;
  void setData(const void* source, uint32_t length, uint32_t dataOffset);
  void setDataSize(uint32_t newSize);

 private:
  int64_t dataPosition(uint32_t length, uint32_t dataOffset) const;
};

class GroupChunk : public Chunk {
 public:
  GroupChunk(Object* storage, int64_t offset, uint32_t id, uint32_t size, GroupChunk* parent, uint32_t groupId)
      : Chunk(storage, offset, id, size, parent), groupId(groupId) {}
  ~GroupChunk() override;

  uint64_t childCount() const { return children.size(); }
  Chunk* child(uint32_t index) const { return index < children.size() ? children[index].get() : nullptr; }
  bool isVirtualRoot() const { return parent == nullptr && offset < 0; }

  Chunk* addChunk(Chunk& source);
  GroupChunk* addGroupChunk(uint32_t chunkId, uint32_t newGroupId);
  DataChunk* addDataChunk(uint32_t chunkId, const void* data, uint32_t length);
  Chunk* addCache(CacheObject& cache);
  DataChunk* recycleChunk(Chunk* chunk);
  void removeChunk(Chunk* chunk);

  // Tree bookkeeping shared by reading and editing.
  void append(std::unique_ptr<Chunk> chunk, bool sortNow = true);
  size_t indexOf(const Chunk* chunk) const;
  void enterFreeList(DataChunk* junk);
  void sortFreeList();
  void clear();

  std::vector<std::unique_ptr<Chunk>> children;
  std::vector<DataChunk*> freeList;
  uint32_t groupId;

 private:
  void insertAt(size_t index, std::vector<std::unique_ptr<Chunk>> chunks);
  std::unique_ptr<Chunk> detach(Chunk* chunk);
  DataChunk* findFreeSpace(uint64_t bytes);
  void fillFreeSpace(DataChunk* junk, uint64_t bytes, std::vector<std::unique_ptr<Chunk>> chunks);
  void leaveFreeList(const Chunk* chunk);
  void relink(size_t first, size_t last);
};

// The root of every storage: it has no bytes of its own; its children are the top-level chunks.
class VirtualRootChunk : public GroupChunk {
 public:
  explicit VirtualRootChunk(Object* storage) : GroupChunk(storage, -1, 0, 0, nullptr, 0) {}
};

inline DataChunk* asJunk(Chunk* chunk) {
  auto* data = dynamic_cast<DataChunk*>(chunk);
  return data && data->isJunk() ? data : nullptr;
}

// Calls visit(chunk) for `top` and each chunk below it, without recursion: crafted input may nest deeply.
template <typename Visit>
void forEachInSubtree(Chunk* top, Visit&& visit) {
  Chunk* chunk = top;
  while (chunk) {
    visit(chunk);
    auto* group = dynamic_cast<GroupChunk*>(chunk);
    if (group && !group->children.empty()) {
      chunk = group->children.front().get();
      continue;
    }
    while (chunk != top && !chunk->next) chunk = chunk->parent;
    chunk = chunk == top ? nullptr : chunk->next;
  }
}

}  // namespace RIFF

#endif
