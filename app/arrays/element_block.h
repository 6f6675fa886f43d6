#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The storage block of an explicit array: a contiguous, zero-initialised run of elements with an
// owner count. Handing a block to an array shares it (element writes are seen by every owner);
// resizing a shared block first gives the resizer its own copy. Interface references inside
// elements (counted interfaces, interface fields of records) are counted by the block.

#include "arrays/data_exceptions.h"
#include "arrays/host_types.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

// How one element's references are counted beyond what copying T does by itself: records
// whose interface fields are raw pointers are counted through their description.
template <class T>
struct TKxElementRefs {
  static const TKxRecordInfo* Counted() {
    if constexpr (std::is_trivially_copyable_v<T>) {
      const TKxRecordInfo* info = TypeInfoOf<T>()->record;
      return info && !info->InterfaceOffsets().empty() ? info : nullptr;
    } else {
      return nullptr;  // ComPtr elements count themselves
    }
  }
  // After a byte-wise copy of n elements: take the references the copies hold.
  static void AddRef(T* items, int64_t n) {
    if (const TKxRecordInfo* info = Counted()) info->AddRefRecords(items, n);
  }
  static void Release(T* items, int64_t n) {
    if (const TKxRecordInfo* info = Counted()) info->ClearRecords(items, n);
  }
  // dst = src for one element with counting.
  static void Assign(T& dst, const T& src) {
    if (const TKxRecordInfo* info = Counted())
      info->CopyRecords(&dst, &src, 1);
    else
      dst = src;
  }
};

// Storage for element blocks: the last few freed blocks of many megabytes are kept for the next
// blocks of their sizes, which then need no fresh pages.
void* AllocateElementStorage(size_t nBytes);
void FreeElementStorage(void* p, size_t nBytes);

// Constructs elements without arguments by default-initialisation: plain numbers stay unset until
// written, which spares zero-filling a block its maker overwrites in full. Plain records are left
// as the storage holds them too: their member initialisers would fill the block all the same.
template <class T>
struct TKxDefaultInitAllocator : std::allocator<T> {
  using value_type = T;
  template <class U>
  struct rebind {
    using other = TKxDefaultInitAllocator<U>;
  };
  TKxDefaultInitAllocator() = default;
  template <class U>
  TKxDefaultInitAllocator(const TKxDefaultInitAllocator<U>&) noexcept {}
  T* allocate(size_t n) {
    if (n > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(AllocateElementStorage(n * sizeof(T)));
  }
  void deallocate(T* p, size_t n) noexcept { FreeElementStorage(p, n * sizeof(T)); }
  template <class U, class... A>
  void construct(U* p, A&&... args) {
    if constexpr (sizeof...(A) == 0) {
      if constexpr (!std::is_trivially_copyable_v<U> || !std::is_trivially_destructible_v<U>)
        ::new (static_cast<void*>(p)) U;
    } else
      ::new (static_cast<void*>(p)) U(std::forward<A>(args)...);
  }
};

template <class T>
class TKxValues {
 public:
  TKxValues() = default;
  explicit TKxValues(int64_t count) { Resize(count); }
  TKxValues(std::initializer_list<T> items) : block_(std::make_shared<Block>()) {
    block_->items.assign(items);
    TKxElementRefs<T>::AddRef(block_->items.data(), int64_t(items.size()));
  }

  // count plain numbers or plain records whose values are unset, for a maker that writes every
  // element before anything reads it. Records that count references are zeroed all the same:
  // releasing them reads every element.
  static TKxValues Unset(int64_t count) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (count < 0) throw EKXDNegativeLength();
    TKxValues values;
    if (count > 0) {
      values.block_ = std::make_shared<Block>();
      if (TKxElementRefs<T>::Counted())
        values.block_->items.resize(size_t(count), T{});
      else
        values.block_->items.resize(size_t(count));
    }
    return values;
  }

  int64_t Count() const { return block_ ? int64_t(block_->items.size()) : 0; }
  T* Data() const { return block_ && !block_->items.empty() ? block_->items.data() : nullptr; }
  T& operator[](int64_t i) const { return block_->items[size_t(i)]; }
  long Owners() const { return block_.use_count(); }

  // New elements are zero; dropped elements release their references; 0 releases the block.
  void Resize(int64_t count) {
    if (count < 0) throw EKXDNegativeLength();
    if (count == 0) {
      block_.reset();
      return;
    }
    if (!block_) {
      block_ = std::make_shared<Block>();
    } else if (block_.use_count() > 1) {
      auto own = std::make_shared<Block>();
      const int64_t kept = std::min(count, Count());
      own->items.assign(block_->items.begin(), block_->items.begin() + kept);
      TKxElementRefs<T>::AddRef(own->items.data(), kept);
      block_ = std::move(own);
    }
    auto& items = block_->items;
    if (count < int64_t(items.size())) TKxElementRefs<T>::Release(items.data() + count, int64_t(items.size()) - count);
    items.resize(size_t(count), T{});
  }

  // A block of its own holding count elements from position first; parts outside this block
  // are dropped.
  TKxValues CopyRange(int64_t first, int64_t count) const {
    TKxValues copy;
    const int64_t begin = std::clamp<int64_t>(first, 0, Count());
    const int64_t end = std::clamp<int64_t>(first + count, begin, Count());
    if (end > begin) {
      copy.block_ = std::make_shared<Block>();
      copy.block_->items.assign(block_->items.begin() + begin, block_->items.begin() + end);
      TKxElementRefs<T>::AddRef(copy.block_->items.data(), end - begin);
    }
    return copy;
  }

 private:
  struct Block {
    std::vector<T, TKxDefaultInitAllocator<T>> items;
    ~Block() { TKxElementRefs<T>::Release(items.data(), int64_t(items.size())); }
  };
  std::shared_ptr<Block> block_;
};
