// SPDX-License-Identifier: GPL-3.0-or-later
// Shared shape of the element-wise kernels: argument checks and the overlap
// test that decides whether a vector loop may run.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "frame.h"

namespace korvex::m {

// Count 0 is a valid call that touches nothing, so null buffers only matter
// when there is something to read or write.
inline void require_buffers(uint64_t count, std::initializer_list<const void*> buffers) {
  if (count == 0) return;
  for (const void* p : buffers) require(p != nullptr, kNullptr);
}

// A vector loop reads a whole step before writing it. When the output starts
// less than one step after the input, a plain loop would already have
// rewritten inputs that the step reads, so such calls take the scalar loop.
static inline bool output_trails_input(const void* src, const void* dst, uint64_t step_bytes) {
  const auto s = reinterpret_cast<uintptr_t>(src);
  const auto d = reinterpret_cast<uintptr_t>(dst);
  return d > s && d - s < step_bytes;
}

// The export frame of the element-wise kernels. Only files compiled for the
// base instruction set use these, so every instantiation is a base-level one.
template <class T, class Op>
int32_t elementwise_binary(const T* a, const T* b, T* out, uint64_t count, Op op) {
  return guarded([&] {
    require_buffers(count, {a, b, out});
    for (uint64_t i = 0; i < count; ++i) out[i] = op(a[i], b[i]);
  });
}

template <class In, class Out, class Op>
int32_t elementwise_unary(const In* src, Out* dst, uint64_t count, Op op) {
  return guarded([&] {
    require_buffers(count, {src, dst});
    for (uint64_t i = 0; i < count; ++i) dst[i] = op(src[i]);
  });
}

}  // namespace korvex::m
