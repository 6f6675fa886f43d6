// SPDX-License-Identifier: GPL-3.0-or-later
// Arrays of buffer pointers that callers fill for exports taking several
// buffers at once. The library remembers each array's size, so a wrong index
// or a pointer that is no array gives a status instead of a stray write.
#include <map>
#include <memory>
#include <mutex>
#include <new>

#include "api/export_frame.h"
#include "api/pointer_array.h"

namespace korvex::hw {
namespace {

struct Arrays {
  std::mutex lock;
  std::map<void**, uint32_t> counts;
};

Arrays& arrays() {
  static Arrays instance;
  return instance;
}

constexpr uint32_t kMaxPointers = 255;

}  // namespace

uint32_t pointerArrayCount(void** array) {
  Arrays& all = arrays();
  std::lock_guard guard(all.lock);
  const auto found = all.counts.find(array);
  return found == all.counts.end() ? 0 : found->second;
}

}  // namespace korvex::hw

using namespace korvex::hw;

extern "C" KORVEX_EXPORT void** korvex_hw_pointerarray_new(uint32_t count) {
  return guarded<void**>(nullptr, [&] {
    if (count < 1 || count > kMaxPointers) fail(KORVEX_HW_STATUS_INVALID_VALUE);
    std::unique_ptr<void*[]> array(new (std::nothrow) void*[count]());
    if (!array) fail(KORVEX_HW_STATUS_UNSUCCESSFUL);
    Arrays& all = arrays();
    std::lock_guard guard(all.lock);
    all.counts.emplace(array.get(), count);
    return array.release();
  });
}

extern "C" KORVEX_EXPORT void korvex_hw_pointerarray_delete(void** array) {
  guardedVoid([&] {
    Arrays& all = arrays();
    std::lock_guard guard(all.lock);
    // A pointer that is no array of ours (or is deleted twice) is left alone.
    if (all.counts.erase(array) != 0) delete[] array;
  });
}

extern "C" KORVEX_EXPORT void korvex_hw_pointerarray_set(void** array, uint32_t index, void* pointer) {
  guardedVoid([&] {
    if (array == nullptr) fail(KORVEX_HW_STATUS_UNSUCCESSFUL);
    const uint32_t count = pointerArrayCount(array);
    if (count == 0) fail(KORVEX_HW_STATUS_UNSUCCESSFUL);
    if (index >= count) fail(KORVEX_HW_STATUS_INVALID_INDEX);
    array[index] = pointer;
  });
}
