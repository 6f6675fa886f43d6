#ifndef KORVEX_CORE_RIFF_STORAGE_H
#define KORVEX_CORE_RIFF_STORAGE_H

#include <cstdint>

#include "chunk_tree.h"

namespace RIFF {

// The bytes under a chunk tree: a file, a caller's buffer or a cache of the library's own.
class Object {
 public:
  Object() : root(this) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;

  virtual void resize(int64_t newSize) = 0;
  virtual void read(int64_t position, void* destination, uint64_t length) const = 0;
  virtual void write(int64_t position, const void* source, uint64_t length) = 0;
  virtual void move(int64_t from, int64_t to, uint64_t length) = 0;

  // Makes (delta > 0) or closes (delta < 0) room for `parent`'s content, behind `anchor` when given,
  // and keeps every size field and offset of the tree in step. Returns where the room begins or began.
  int64_t adjustSpace(Chunk* parent, int64_t delta, Chunk* anchor);

  uint32_t readU32(int64_t position) const;
  void writeU32(int64_t position, uint32_t value);
  void writeHeader(int64_t position, uint32_t id, uint32_t dataSize);

  VirtualRootChunk root;
  int64_t size = 0;

 protected:
  // Reads the chunk tree; each storage calls it once its bytes are in place.
  void parse();

 private:
  void checkAdjustable(const Chunk* parent, int64_t delta, int64_t end) const;
};

// Bounds check without wrap-around: [position, position + length) lies inside [0, limit).
bool rangeWithin(int64_t position, uint64_t length, uint64_t limit);

// Copies bytes between (or inside) storages through a fixed 32 KiB buffer; the ranges must not overlap.
void copyBytes(const Object& source, int64_t from, Object& destination, int64_t to, uint64_t length);

}  // namespace RIFF

#endif
