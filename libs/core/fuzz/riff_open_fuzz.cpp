// SPDX-License-Identifier: GPL-3.0-or-later
// Reads arbitrary bytes as RIFF data, read-only and then read-write with edits chosen by the input,
// and checks after the edits that the bytes still read back as the edited tree.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <vector>

#include "libkorvex-core.h"

namespace {

constexpr uint32_t kList = 0x5453494C;  // "LIST"
constexpr uint32_t kJunk = 0x4B4E554A;  // "JUNK"
constexpr uint32_t kData = 0x61746164;  // "data"
constexpr size_t kSpare = 4096;

// Every chunk below the virtual root in storage order, without recursion.
std::vector<korvex_core_riff_chunk> allChunks(korvex_core_riff_object storage) {
  std::vector<korvex_core_riff_chunk> chunks;
  korvex_core_riff_chunk root = korvex_core_riff_object_get_virtual_root_chunk(storage);
  korvex_core_riff_chunk chunk = korvex_core_riff_chunk_get_child(root, 0);
  while (chunk) {
    chunks.push_back(chunk);
    if (korvex_core_riff_chunk_get_child_count(chunk) > 0) {
      chunk = korvex_core_riff_chunk_get_child(chunk, 0);
      continue;
    }
    // Climbs until an ancestor has a next sibling. Reaching the root sets the chunk to null, which
    // ends both loops, so the root itself is not listed.
    while (chunk && !korvex_core_riff_chunk_get_next(chunk)) {
      chunk = korvex_core_riff_chunk_get_parent(chunk);
      if (chunk == root) chunk = nullptr;
    }
    if (chunk) chunk = korvex_core_riff_chunk_get_next(chunk);
  }
  return chunks;
}

// Asks for zero bytes without a destination and takes this one result code as the mark of a group.
// Any other result, errors included, counts as a data chunk.
bool isGroup(korvex_core_riff_chunk chunk) { return korvex_core_riff_chunk_get_data(chunk, nullptr, 0, 0) == -200; }

// One line per chunk: depth, id, group id, size; reads every data chunk as far as the storage allows.
std::string walk(korvex_core_riff_object storage, uint64_t readLimit) {
  std::string text;
  std::vector<uint8_t> scratch;
  for (korvex_core_riff_chunk chunk : allChunks(storage)) {
    int depth = 0;
    // The virtual root counts as an ancestor, so a top-level chunk has depth 1 and a chunk inside
    // a top-level LIST has depth 2.
    for (korvex_core_riff_chunk p = korvex_core_riff_chunk_get_parent(chunk); p;
         p = korvex_core_riff_chunk_get_parent(p)) {
      ++depth;
    }
    const uint32_t size = korvex_core_riff_chunk_get_data_size(chunk);
    text += std::to_string(depth) + ":" + std::to_string(korvex_core_riff_chunk_get_id(chunk)) + ":" +
            std::to_string(korvex_core_riff_chunk_get_group_id(chunk)) + ":" + std::to_string(size) + "\n";
    if (!isGroup(chunk)) {
      // A size field from the input can claim almost 4 GiB, so the scratch buffer is capped at the
      // read limit. The read may fail without consequence: only header values enter the text.
      scratch.resize(size < readLimit ? size : readLimit);
      korvex_core_riff_chunk_get_data(chunk, scratch.data(), uint32_t(scratch.size()), 0);
    }
  }
  return text;
}

korvex_core_riff_chunk pick(FuzzedDataProvider& input, const std::vector<korvex_core_riff_chunk>& chunks,
                            korvex_core_riff_chunk fallback) {
  if (chunks.empty()) return fallback;
  // The range holds one index more than there are chunks, and that one stands for the fallback:
  // with three chunks, 0 to 2 pick a chunk and 3 the fallback.
  const size_t index = input.ConsumeIntegralInRange<size_t>(0, chunks.size());
  return index == chunks.size() ? fallback : chunks[index];
}

void edit(FuzzedDataProvider& input, korvex_core_riff_object storage, korvex_core_riff_object cache) {
  // Gathered afresh for each edit, because the one before may have destroyed chunks whose handles
  // an older list would still hold. The edits' results are ignored: a refused edit is a valid
  // outcome as long as bytes and tree agree.
  const std::vector<korvex_core_riff_chunk> chunks = allChunks(storage);
  korvex_core_riff_chunk root = korvex_core_riff_object_get_virtual_root_chunk(storage);
  korvex_core_riff_chunk target = pick(input, chunks, root);
  const uint8_t bytes[300] = {};
  switch (input.ConsumeIntegralInRange<int>(0, 7)) {
    case 0:
      korvex_core_riff_chunk_add_data_chunk(target, input.ConsumeBool() ? kData : kJunk,
                                            input.ConsumeBool() ? bytes : nullptr,
                                            input.ConsumeIntegralInRange<uint32_t>(0, 300));
      break;
    case 1: korvex_core_riff_chunk_add_group_chunk(target, kList, input.ConsumeIntegral<uint32_t>()); break;
    case 2: korvex_core_riff_chunk_recycle(&target); break;
    case 3: korvex_core_riff_chunk_remove(target); break;
    case 4: korvex_core_riff_chunk_set_data_size(target, input.ConsumeIntegralInRange<uint32_t>(0, 300)); break;
    // Both chunks come from one tree, so the source may be the target itself or a group around it,
    // which makes it grow while it is copied.
    case 5: korvex_core_riff_chunk_add_chunk(target, pick(input, chunks, root)); break;
    case 6:
      korvex_core_riff_chunk_set_data(target, bytes, input.ConsumeIntegralInRange<uint32_t>(0, 300),
                                      input.ConsumeIntegralInRange<uint32_t>(0, 300));
      break;
    default: korvex_core_riff_chunk_add_cache(target, cache); break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  korvex_core_riff_object readOnly = nullptr;
  if (korvex_core_riff_open_buffer_ro(data, size, &readOnly) == 0) {
    walk(readOnly, size);
    korvex_core_riff_close(readOnly);
  }

  // The edits need a copy because libFuzzer's input must stay unchanged. The kSpare bytes at the
  // end are capacity to grow into; only the first size bytes are opened as RIFF data.
  std::vector<uint8_t> buffer(data, data + size);
  buffer.resize(size + kSpare);
  korvex_core_riff_object storage = nullptr;
  if (korvex_core_riff_open_buffer_rw(buffer.data(), size, buffer.size(), &storage) != 0) return 0;

  korvex_core_riff_object cache = nullptr;
  korvex_core_riff_open_cache(0, &cache);
  korvex_core_riff_chunk cacheRoot = korvex_core_riff_object_get_virtual_root_chunk(cache);
  // The cache gets two top-level chunks, so inserting it must link a run, and the second one is
  // JUNK. With seven or more input bytes, the LIST takes 12 + 16 = 28 bytes, pad byte included,
  // and the JUNK 12.
  korvex_core_riff_chunk list = korvex_core_riff_chunk_add_group_chunk(cacheRoot, kList, kData);
  korvex_core_riff_chunk_add_data_chunk(list, kData, data, size < 7 ? uint32_t(size) : 7);
  korvex_core_riff_chunk_add_data_chunk(cacheRoot, kJunk, nullptr, 4);

  FuzzedDataProvider input(data, size);
  for (int step = 0; step < 16 && input.remaining_bytes() > 0; ++step) edit(input, storage, cache);
  const std::string edited = walk(storage, buffer.size());

  // The edited bytes must read back as exactly the edited tree.
  korvex_core_riff_object reread = nullptr;
  const uint64_t used = korvex_core_riff_cache_get_size(storage);
  if (used > buffer.size() || korvex_core_riff_open_buffer_ro(buffer.data(), used, &reread) != 0) __builtin_trap();
  // Compares depth, ids, group ids and sizes of all chunks in order; a difference in the data
  // bytes alone would not show here.
  if (walk(reread, buffer.size()) != edited) __builtin_trap();
  korvex_core_riff_close(reread);
  korvex_core_riff_close(storage);
  korvex_core_riff_close(cache);
  return 0;
}
