/*
 * Exposes the storages and their chunk trees as C functions working on opaque handles, which are
 * the object and chunk pointers themselves. An open function registers its storage in gObjects,
 * and closing unregisters and deletes it. Handles are looked up before use, through gObjects for
 * storages and Chunk::isLive for chunks, and a failed lookup becomes a failure value. The
 * operations run inside guarded, so exceptions stop at the C boundary.
 */
#include <cstdint>
#include <memory>
#include <type_traits>

#include "file_storage.h"
#include "handle_registry.h"
#include "libkorvex-core.h"
#include "memory_storage.h"
#include "riff_error.h"

namespace {

constexpr int32_t kSuccess = 0;
constexpr int32_t kFailed = -1;
// Also returned when the handle is null or no longer live, not just when the chunk is a group.
constexpr int32_t kNotDataChunk = -200;

// The one frame of every export: whatever fails inside becomes the export's failure value
// (-1 for a status, null for a handle, 0 for a number) and never an exception.
template <typename Body>
auto guarded(Body&& body) noexcept {
  using Result = std::invoke_result_t<Body&>;
  try {
    return body();
  } catch (...) {
    // The body's return type picks the failure value, so a lambda that returns a number must be
    // declared uint32_t or uint64_t; one returning int32_t would give -1 instead of 0.
    if constexpr (std::is_same_v<Result, int32_t>) {
      return kFailed;
    } else if constexpr (!std::is_void_v<Result>) {
      return Result{};
    }
  }
}

korvex::HandleRegistry<korvex_core_riff_object_s> gObjects;

// The object behind a live handle; null for a null, closed or made-up one.
RIFF::Object* object(korvex_core_riff_object handle) {
  // The lambda does nothing because only the result of read matters here: whether the handle is
  // registered.
  if (handle == nullptr || !gObjects.read(handle, [](const korvex_core_riff_object_s&) {})) return nullptr;
  return reinterpret_cast<RIFF::Object*>(handle);
}
// The chunk behind a live handle; null for a null one, one whose object closed or that was removed, or a made-up one.
RIFF::Chunk* chunk(korvex_core_riff_chunk handle) {
  // Liveness is tested before the cast, so a stale pointer is not used as a Chunk.
  return handle != nullptr && RIFF::Chunk::isLive(handle) ? reinterpret_cast<RIFF::Chunk*>(handle) : nullptr;
}
// Taking a Chunk pointer makes a derived pointer convert to the base first, which matches the cast
// back in chunk. A null chunk gives a null handle.
korvex_core_riff_chunk handle(RIFF::Chunk* chunk) { return reinterpret_cast<korvex_core_riff_chunk>(chunk); }

// dynamic_cast passes null through, so null here means either a dead handle or a chunk of another
// kind.
RIFF::GroupChunk* group(korvex_core_riff_chunk handle) { return dynamic_cast<RIFF::GroupChunk*>(chunk(handle)); }
RIFF::DataChunk* data(korvex_core_riff_chunk handle) { return dynamic_cast<RIFF::DataChunk*>(chunk(handle)); }

template <typename Make>
int32_t openStorage(korvex_core_riff_object* out, Make&& make) {
  return guarded([&] {
    // Tested before make runs, so a call without an out pointer neither opens nor empties a file.
    if (!out) return kFailed;
    // Held as a base pointer, since object casts the handle back to exactly RIFF::Object.
    std::unique_ptr<RIFF::Object> storage = make();
    const auto opened = reinterpret_cast<korvex_core_riff_object>(storage.get());
    // The unique_ptr still owns the storage here, so if add throws, the storage is deleted and out
    // stays untouched. Ownership passes to the handle only at release.
    gObjects.add(opened);
    *out = opened;
    storage.release();
    return kSuccess;
  });
}

// Runs an operation that needs a data chunk.
template <typename Operation>
int32_t withDataChunk(korvex_core_riff_chunk chunkHandle, Operation&& operation) {
  return guarded([&] {
    RIFF::DataChunk* target = data(chunkHandle);
    // A wrong or dead handle gives -200, while an operation that throws gives -1 through guarded.
    if (!target) return kNotDataChunk;
    operation(*target);
    return kSuccess;
  });
}

// Runs an add operation that needs a group chunk; null when there is none or the operation fails.
template <typename Operation>
korvex_core_riff_chunk addTo(korvex_core_riff_chunk groupHandle, Operation&& operation) {
  return guarded([&]() -> korvex_core_riff_chunk {
    RIFF::GroupChunk* target = group(groupHandle);
    return target ? handle(operation(*target)) : nullptr;
  });
}

}  // namespace

extern "C" {

int32_t korvex_core_riff_open_file(const char* path, uint32_t mode, korvex_core_riff_object* out) {
  return openStorage(out, [&] {
    // FileObject builds a std::string from the path, which must not be null.
    if (!path) throw RIFF::Error("open failed");
    return std::make_unique<RIFF::FileObject>(path, mode);
  });
}

int32_t korvex_core_riff_open_buffer_ro(const void* bytes, uint64_t size, korvex_core_riff_object* out) {
  // Capacity 0 refuses every write, so the caller's bytes are never changed.
  return openStorage(out, [&] {
    // The constructor takes a mutable pointer, hence the const_cast. The bytes are not copied, so
    // the caller must keep them until the storage is closed.
    return std::make_unique<RIFF::MemoryObject>(static_cast<uint8_t*>(const_cast<void*>(bytes)), size, 0);
  });
}

int32_t korvex_core_riff_open_buffer_rw(void* bytes, uint64_t size, uint64_t capacity, korvex_core_riff_object* out) {
  return openStorage(out, [&] {
    // Checked here and not in MemoryObject, because there a capacity below the size is the normal
    // read-only case.
    if (capacity < size) throw RIFF::Error("size exceeds capacity");
    return std::make_unique<RIFF::MemoryObject>(static_cast<uint8_t*>(bytes), size, capacity);
  });
}

// Fails for any arguments and leaves the out pointer untouched.
int32_t korvex_core_riff_open_asset(void*, const char*, korvex_core_riff_object*) { return kFailed; }

int32_t korvex_core_riff_open_cache(uint64_t capacity, korvex_core_riff_object* out) {
  // The capacity is only a starting value, as CacheObject::resize enlarges the buffer when needed.
  return openStorage(out, [&] { return std::make_unique<RIFF::CacheObject>(capacity); });
}

void korvex_core_riff_close(korvex_core_riff_object storage) {
  guarded([&] {
    // Unregistering comes first and decides whether to delete, so closing the same handle twice in
    // a row deletes once.
    if (storage != nullptr && gObjects.remove(storage)) delete reinterpret_cast<RIFF::Object*>(storage);
  });
}

// Writes reach the file as they happen, so there is nothing left to push out.
void korvex_core_riff_flush(korvex_core_riff_object) {}

korvex_core_riff_chunk korvex_core_riff_object_get_root_chunk(korvex_core_riff_object storage) {
  return guarded([&]() -> korvex_core_riff_chunk {
    RIFF::Object* live = object(storage);
    // Top-level chunks are children of the virtual root, so this is the first of them, not the
    // virtual root itself.
    return live ? handle(live->root.child(0)) : nullptr;
  });
}

korvex_core_riff_chunk korvex_core_riff_object_get_virtual_root_chunk(korvex_core_riff_object storage) {
  return guarded([&]() -> korvex_core_riff_chunk {
    RIFF::Object* live = object(storage);
    // The virtual root is a member of the storage, so its handle lasts no longer than the storage.
    return live ? handle(&live->root) : nullptr;
  });
}

uint64_t korvex_core_riff_cache_get_capacity(korvex_core_riff_object storage) {
  return guarded([&]() -> uint64_t {
    // Answers for caller's buffers as well as caches; a file or a read-only buffer gives 0.
    const auto* memory = dynamic_cast<const RIFF::MemoryObject*>(object(storage));
    return memory ? memory->getCapacity() : 0;
  });
}

uint64_t korvex_core_riff_cache_get_size(korvex_core_riff_object storage) {
  return guarded([&]() -> uint64_t {
    // Unlike the capacity, the size is known for files too.
    const RIFF::Object* live = object(storage);
    return live ? static_cast<uint64_t>(live->size) : 0;
  });
}

void korvex_core_riff_cache_clear(korvex_core_riff_object storage) {
  guarded([&] {
    // Other kinds of storage are left as they are.
    if (auto* cache = dynamic_cast<RIFF::CacheObject*>(object(storage))) cache->clear();
  });
}

uint32_t korvex_core_riff_chunk_get_id(korvex_core_riff_chunk target) {
  return guarded([&]() -> uint32_t {
    const RIFF::Chunk* live = chunk(target);
    return live ? live->id : 0;
  });
}

uint32_t korvex_core_riff_chunk_get_group_id(korvex_core_riff_chunk target) {
  return guarded([&]() -> uint32_t {
    const RIFF::GroupChunk* g = group(target);
    // 0 also stands for a data chunk, which has no group id.
    return g ? g->groupId : 0;
  });
}

korvex_core_riff_chunk korvex_core_riff_chunk_get_parent(korvex_core_riff_chunk target) {
  return guarded([&]() -> korvex_core_riff_chunk {
    const RIFF::Chunk* live = chunk(target);
    return live ? handle(live->parent) : nullptr;
  });
}

korvex_core_riff_chunk korvex_core_riff_chunk_get_next(korvex_core_riff_chunk target) {
  return guarded([&]() -> korvex_core_riff_chunk {
    const RIFF::Chunk* live = chunk(target);
    return live ? handle(live->next) : nullptr;
  });
}

uint64_t korvex_core_riff_chunk_get_child_count(korvex_core_riff_chunk target) {
  return guarded([&]() -> uint64_t {
    const RIFF::GroupChunk* g = group(target);
    return g ? g->childCount() : 0;
  });
}

korvex_core_riff_chunk korvex_core_riff_chunk_get_child(korvex_core_riff_chunk target, uint32_t index) {
  return guarded([&]() -> korvex_core_riff_chunk {
    const RIFF::GroupChunk* g = group(target);
    return g ? handle(g->child(index)) : nullptr;
  });
}

uint32_t korvex_core_riff_chunk_get_data_size(korvex_core_riff_chunk target) {
  return guarded([&]() -> uint32_t {
    const RIFF::Chunk* live = chunk(target);
    // This is the size recorded for the chunk. A last top-level chunk may claim more bytes than
    // the storage holds, so do not take it as proof that the data can be read.
    return live ? live->size : 0;
  });
}

int32_t korvex_core_riff_chunk_set_data_size(korvex_core_riff_chunk target, uint32_t size) {
  return withDataChunk(target, [&](RIFF::DataChunk& c) { c.setDataSize(size); });
}

int32_t korvex_core_riff_chunk_get_data(korvex_core_riff_chunk target, void* destination, uint32_t size,
                                        uint32_t offset) {
  return withDataChunk(target, [&](const RIFF::DataChunk& c) {
    // A null pointer is accepted only with size 0; otherwise the throw turns into -1, not -200.
    if (!destination && size > 0) throw RIFF::Error("no destination");
    c.getData(destination, size, offset);
  });
}

int32_t korvex_core_riff_chunk_set_data(korvex_core_riff_chunk target, const void* source, uint32_t size,
                                        uint32_t offset) {
  return withDataChunk(target, [&](RIFF::DataChunk& c) {
    if (!source && size > 0) throw RIFF::Error("no source");
    c.setData(source, size, offset);
  });
}

korvex_core_riff_chunk korvex_core_riff_chunk_add_chunk(korvex_core_riff_chunk target, korvex_core_riff_chunk source) {
  return addTo(target, [&](RIFF::GroupChunk& g) -> RIFF::Chunk* {
    RIFF::Chunk* live = chunk(source);
    // A dead source gives null, just like a dead target.
    return live ? g.addChunk(*live) : nullptr;
  });
}

korvex_core_riff_chunk korvex_core_riff_chunk_add_cache(korvex_core_riff_chunk target, korvex_core_riff_object cache) {
  return addTo(target, [&](RIFF::GroupChunk& g) -> RIFF::Chunk* {
    // Only a cache can be the source; the handle of a file or a caller's buffer gives null.
    auto* source = dynamic_cast<RIFF::CacheObject*>(object(cache));
    return source ? g.addCache(*source) : nullptr;
  });
}

korvex_core_riff_chunk korvex_core_riff_chunk_add_data_chunk(korvex_core_riff_chunk target, uint32_t id,
                                                             const void* bytes, uint32_t size) {
  return addTo(target, [&](RIFF::GroupChunk& g) -> RIFF::Chunk* { return g.addDataChunk(id, bytes, size); });
}

korvex_core_riff_chunk korvex_core_riff_chunk_add_group_chunk(korvex_core_riff_chunk target, uint32_t id,
                                                              uint32_t group_id) {
  return addTo(target, [&](RIFF::GroupChunk& g) -> RIFF::Chunk* { return g.addGroupChunk(id, group_id); });
}

int32_t korvex_core_riff_chunk_recycle(korvex_core_riff_chunk* target) {
  return guarded([&] {
    // Any kind of chunk is accepted, although the status for a dead one is the same -200.
    RIFF::Chunk* recycled = target ? chunk(*target) : nullptr;
    if (!recycled) return kNotDataChunk;
    // A chunk without a parent, such as the virtual root, cannot be recycled.
    if (!recycled->parent) return kFailed;
    *target = handle(recycled->parent->recycleChunk(recycled));
    return kSuccess;
  });
}

int32_t korvex_core_riff_chunk_remove(korvex_core_riff_chunk target) {
  return guarded([&] {
    RIFF::Chunk* removed = chunk(target);
    if (!removed) return kNotDataChunk;
    if (!removed->parent) return kFailed;
    // The removed chunk's handle is dead afterwards, so callers needing its parent or next chunk
    // must ask beforehand.
    removed->parent->removeChunk(removed);
    return kSuccess;
  });
}

}  // extern "C"
