/*
 * Keeps a chunk tree's bytes in memory, either in a caller's buffer of fixed capacity or in a
 * vector that grows on resize. Reads are bounded by size, while writes and moves may run up to
 * capacity and raise size to their end.
 */
#include "memory_storage.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "riff_error.h"

namespace RIFF {
namespace {

constexpr uint64_t kMaxStorageSize = std::numeric_limits<int64_t>::max();

}  // namespace

MemoryObject::MemoryObject(uint8_t* base, uint64_t size, uint64_t capacity) : base(base), capacity(capacity) {
  if (size > kMaxStorageSize || capacity > kMaxStorageSize) throw Error("buffer too large");
  // A null base passes when both numbers are 0, which CacheObject relies on.
  if (!base && (size > 0 || capacity > 0)) throw Error("no buffer");
  this->size = static_cast<int64_t>(size);
  parse();
}

void MemoryObject::resize(int64_t newSize) {
  if (newSize < 0 || static_cast<uint64_t>(newSize) > capacity) throw Error("out of space");
  size = newSize;
}

void MemoryObject::read(int64_t position, void* destination, uint64_t length) const {
  if (!rangeWithin(position, length, static_cast<uint64_t>(size))) throw Error("invalid read");
  if (length > 0) std::memcpy(destination, base + position, length);
}

void MemoryObject::write(int64_t position, const void* source, uint64_t length) {
  if (!rangeWithin(position, length, capacity)) throw Error("invalid write");
  // Keeps a null base or source with zero length away from memcpy.
  if (length == 0) return;
  std::memcpy(base + position, source, length);
  size = std::max(size, position + static_cast<int64_t>(length));
}

void MemoryObject::move(int64_t from, int64_t to, uint64_t length) {
  if (!rangeWithin(from, length, static_cast<uint64_t>(size))) throw Error("invalid read");
  if (!rangeWithin(to, length, capacity)) throw Error("invalid write");
  if (length == 0) return;
  std::memmove(base + to, base + from, length);
  size = std::max(size, to + static_cast<int64_t>(length));
}

// The vector is built after the base class, so the base starts empty and gets its pointer and
// capacity in the body.
CacheObject::CacheObject(uint64_t initialCapacity) : MemoryObject(nullptr, 0, 0), buffer(initialCapacity) {
  base = buffer.data();
  capacity = initialCapacity;
}

void CacheObject::resize(int64_t newSize) {
  if (newSize > 0 && static_cast<uint64_t>(newSize) > buffer.size()) {
    // Growing may relocate the bytes, so base and capacity are refreshed at once.
    buffer.resize(static_cast<uint64_t>(newSize));
    base = buffer.data();
    capacity = buffer.size();
  }
  MemoryObject::resize(newSize);
}

void CacheObject::clear() {
  root.clear();
  size = 0;
}

}  // namespace RIFF
