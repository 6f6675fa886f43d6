#ifndef KORVEX_CORE_RIFF_MEMORY_STORAGE_H
#define KORVEX_CORE_RIFF_MEMORY_STORAGE_H

#include <cstdint>
#include <vector>

#include "storage.h"

namespace RIFF {

// A caller's buffer: read-only with capacity 0, else writable up to `capacity` bytes. Not owned.
class MemoryObject : public Object {
 public:
  MemoryObject(uint8_t* base, uint64_t size, uint64_t capacity);

  void resize(int64_t newSize) override;
  void read(int64_t position, void* destination, uint64_t length) const override;
  void write(int64_t position, const void* source, uint64_t length) override;
  void move(int64_t from, int64_t to, uint64_t length) override;

  const uint8_t* data() const { return base; }
  uint64_t getCapacity() const { return capacity; }

 protected:
  uint8_t* base;
  uint64_t capacity;
};

// A growable buffer of the library's own that collects chunks for insertion elsewhere.
class CacheObject : public MemoryObject {
 public:
  explicit CacheObject(uint64_t initialCapacity);

  void resize(int64_t newSize) override;
  void clear();

 private:
  std::vector<uint8_t> buffer;
};

}  // namespace RIFF

#endif
