#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// One node of a chunk stream's in-memory index, and the IDs of the chunk format itself.

#include "core/objects/four_chars.h"

#include <cstdint>
#include <initializer_list>
#include <span>

struct TChunkItem {
  int64_t nPosition = 0;  // stream position of the header
  TFourChars sID;
  TFourChars sTypeID;  // four zero bytes for data chunks
  TChunkItem* pParent = nullptr;
  TChunkItem* pDeeper = nullptr;  // first child
  TChunkItem* pLower = nullptr;   // next sibling
  uint64_t nSerial = 0;           // unique per stream; tells a live node from a reused address
};
using PChunkItem = TChunkItem*;

// A node remembered across edits: the stream resolves it only while that very node is indexed.
struct TChunkRef {
  PChunkItem pItem = nullptr;
  uint64_t nSerial = 0;
  TChunkRef() = default;
  TChunkRef(PChunkItem item) : pItem(item), nSerial(item ? item->nSerial : 0) {}  // NOLINT
};

// An ID list argument: a braced list, an array or a QList of IDs, read during the call only.
class TFourCharsList {
 public:
  TFourCharsList(std::initializer_list<TFourChars> ids) : FIDs(ids.begin(), ids.size()) {}  // NOLINT
  TFourCharsList(std::span<const TFourChars> ids) : FIDs(ids) {}                            // NOLINT
  TFourCharsList(const TChunkIDArray& ids) : FIDs(ids.constData(), ids.size()) {}           // NOLINT
  template <std::size_t N>
  TFourCharsList(const TFourChars (&ids)[N]) : FIDs(ids, N) {}  // NOLINT
  auto begin() const { return FIDs.begin(); }
  auto end() const { return FIDs.end(); }
  std::size_t size() const { return FIDs.size(); }
  const TFourChars& operator[](std::size_t i) const { return FIDs[i]; }
  bool Contains(const TFourChars& id) const;

 private:
  std::span<const TFourChars> FIDs;
};

namespace iffid {
inline constexpr TFourChars FORM{"FORM"};
inline constexpr TFourChars RIFF{"RIFF"};
inline constexpr TFourChars LIST{"LIST"};
inline constexpr TFourChars CAT{"CAT "};
inline constexpr TFourChars JUNK{"JUNK"};
inline constexpr TFourChars ROOT{"ROOT"};
inline constexpr TFourChars Blanks{"    "};
inline constexpr TFourChars Empty{};
}  // namespace iffid

bool IsStdChunkID(const TFourChars& id);
// True when (id, typeId) equals one (ID, type ID) pair of ids; an odd last entry is ignored.
bool MatchesStdChunkIDs(const TFourChars& id, const TFourChars& typeId, TFourCharsList ids);
// Bytes of a chunk header: the ID and the 32-bit size.
inline constexpr int64_t kChunkHeaderSize = 8;
inline int64_t PaddedSize(int64_t size) { return size + (size & 1); }
