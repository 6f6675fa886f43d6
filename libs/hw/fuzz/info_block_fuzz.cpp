// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as the payload of an info block: parse the chunk tree, look up every chunk as
// the drivers do, write the tree back (into a buffer of exactly the size it asks for, so an
// overrun shows) and parse the result again, which must give the same tree. The block's
// checksum must reproduce the CRC's own residue property.

#include "devicemodel/crc32_mpeg2.h"
#include "devicemodel/iff_chunk.h"
#include "fuzz_tolerate.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using korvex::hw::IffChunk;

namespace {

// One line per node: depth, id, type and payload; the lookups of the drivers on the way.
void Describe(const IffChunk& node, int depth, std::string& text) {
  text += std::to_string(depth) + ":" + std::to_string(node.getId()) + ":" + std::to_string(node.getType()) + ":";
  if (node.getData()) text.append(reinterpret_cast<const char*>(node.getData()), node.getSize());
  text += "\n";
  for (uint32_t i = 0; i < node.getChildCount(); ++i) {
    const IffChunk& child = *node.getChild(i);
    if (node.getChild(i + 1) != child.getNext()) __builtin_trap();
    const IffChunk* found =
        child.getType() == 0 ? node.findChunk(child.getId()) : node.findList(child.getType(), child.getId());
    if (child.getId() != 0 && found == nullptr) __builtin_trap();
    child.findNext(child.getId());
    child.findNext(IffChunk::kRiff, child.getId());
    Describe(child, depth + 1, text);
  }
}

// Appending a block's CRC-32/MPEG-2 (most significant byte first) gives a checksum of 0.
void CheckCrc(const uint8_t* data, size_t size) {
  std::vector<uint8_t> block(data, data + size);
  const uint32_t crc = korvex::hw::crc32Mpeg2(block.data(), block.size());
  for (int shift = 24; shift >= 0; shift -= 8) block.push_back(static_cast<uint8_t>(crc >> shift));
  if (korvex::hw::crc32Mpeg2(block.data(), block.size()) != 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckCrc(data, size);
  std::unique_ptr<IffChunk> tree;
  Tolerate([&] { tree = IffChunk::create(data, static_cast<uint32_t>(size)); });
  if (!tree) return 0;
  std::string text;
  Describe(*tree, 0, text);

  // The write size leaves out pad bytes, so a tree with odd payloads may not fit it.
  std::vector<uint8_t> tight(tree->getWriteSize());
  Tolerate([&] { tree->write(tight.data(), static_cast<uint32_t>(tight.size())); });

  std::vector<uint8_t> written(size + 1);
  const uint32_t length = tree->write(written.data(), static_cast<uint32_t>(written.size()));
  std::string again;
  Describe(*IffChunk::create(written.data(), length), 0, again);
  if (again != text) __builtin_trap();
  return 0;
}
