#pragma once
// A vector that grows by chunks of fixed size instead of moving its elements: appending costs
// the same however many it holds, its memory grows one chunk at a time (never to twice its size
// while it copies), and the unwritten rest of the last chunk takes no memory. For elements that
// are copied bit by bit and need no destructor, such as a grid's rows.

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

  T& operator[](size_t index) { return FChunks[index >> kChunkBits].get()[index & (kChunkSize - 1)]; }
  const T& operator[](size_t index) const { return FChunks[index >> kChunkBits].get()[index & (kChunkSize - 1)]; }
  size_t size() const { return FSize; }
  bool empty() const { return FSize == 0; }
  size_t capacity() const { return FChunks.size() * kChunkSize; }

  void push_back(const T& value) {
    if (FSize == capacity()) {
      void* chunk = std::malloc(kChunkSize * sizeof(T));
      if (!chunk) throw std::bad_alloc();
      FChunks.emplace_back(static_cast<T*>(chunk));
    }
    new (&(*this)[FSize]) T(value);
    ++FSize;
  }
  // Keeps the first count elements (count ≤ size) and the chunks they need.
  void truncate(size_t count) {
    FSize = count;
    FChunks.resize((count + kChunkSize - 1) >> kChunkBits);
  }

 private:
  struct TFree {
    void operator()(T* chunk) const { std::free(chunk); }
  };
  std::vector<std::unique_ptr<T, TFree>> FChunks;
  size_t FSize = 0;
};
