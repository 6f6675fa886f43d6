#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Saves a block into an in-memory chunk stream, lets the test edit the block's chunk, and loads
// a new block of the same class from it.

#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/routines/stream_types.h"
#include "signals/tests/hide_at_end.h"

#include <functional>

using TChunkEdit = std::function<void(TIFFHelper& chunk)>;
using TStreamEdit = std::function<void(TIFFStream* iff, PChunkItem chunk)>;

template <class T>
ComPtr<T> RoundTrip(T* block, const TStreamEdit& edit, uint32_t options = 0) {
  auto* memory = new TMemoryStream;
  ComPtr<TIFFStream> iff(NewObject<TIFFStream>(memory, true, false));
  PChunkItem chunk = iff->Root();
  bool parent = true;
  block->SaveToIFFStream(iff.get(), chunk, parent, options);
  if (edit) edit(iff.get(), chunk);
  ComPtr<T> copy = MakeForThisTest<T>(nullptr);
  copy->LoadFromIFFStream(iff.get(), chunk, options);
  return copy;
}

template <class T>
ComPtr<T> RoundTrip(T* block, const TChunkEdit& edit = {}, uint32_t options = 0) {
  return RoundTrip(block, TStreamEdit([&](TIFFStream* iff, PChunkItem chunk) {
                     if (!edit) return;
                     TIFFHelper helper(iff, chunk);
                     edit(helper);
                   }),
                   options);
}
