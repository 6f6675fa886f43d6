#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A vector that grows by chunks of fixed size instead of moving its elements: appending costs
// the same however many it holds, its memory grows one chunk at a time (never to twice its size
// while it copies), and the unwritten rest of the last chunk takes no memory. Dropping elements
// at the front costs what they cost, and their chunks go as they empty. For elements that are
// copied bit by bit and need no destructor, such as a grid's rows.

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

template <class T, int kChunkBits = 12>
class TChunkedVector {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  static constexpr size_t kChunkSize = size_t(1) << kChunkBits;

  T& operator[](size_t index) { return At(index + FFront); }
  const T& operator[](size_t index) const { return At(index + FFront); }
  size_t size() const { return FEnd - FFront; }
  bool empty() const { return FEnd == FFront; }
  // The room of its chunks, the dropped places before the first element included: what it holds.
  size_t capacity() const { return FChunks.size() * kChunkSize; }

  void push_back(const T& value) {
    if (FEnd == capacity()) {
      void* chunk = std::malloc(kChunkSize * sizeof(T));
      if (!chunk) throw std::bad_alloc();
      FChunks.emplace_back(static_cast<T*>(chunk));
    }
    new (&At(FEnd)) T(value);
    ++FEnd;
  }
  // Keeps the first count elements (count ≤ size) and the chunks they need.
  void truncate(size_t count) {
    FEnd = FFront + count;
    if (count == 0) FFront = FEnd = 0;
    FChunks.resize((FEnd + kChunkSize - 1) >> kChunkBits);
  }
  // Drops the first count elements (count ≤ size); the later ones move forward by count.
  void drop_front(size_t count) {
    FFront += count;
    const size_t emptied = FFront >> kChunkBits;
    if (emptied == 0) return;
    FChunks.erase(FChunks.begin(), FChunks.begin() + ptrdiff_t(emptied));
    FFront -= emptied * kChunkSize;
    FEnd -= emptied * kChunkSize;
  }

 private:
  struct TFree {
    void operator()(T* chunk) const { std::free(chunk); }
  };
  T& At(size_t slot) const { return FChunks[slot >> kChunkBits].get()[slot & (kChunkSize - 1)]; }

  std::vector<std::unique_ptr<T, TFree>> FChunks;
  size_t FFront = 0, FEnd = 0;  // the elements' places from the first chunk's start
};
