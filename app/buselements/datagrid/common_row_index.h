#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The rows of a merging grid by their exact position: (time stamp, begin, end) to a row's
// store index, so that merging a row costs a probe instead of a search through the rows. The
// table holds a fingerprint and the row only; the row's own position confirms a match, which
// keeps the table small enough to stay in the cache.

#include <cstddef>
#include <cstdint>
#include <vector>

class TCommonRowIndex {
 public:
  struct TKey {
    int64_t TimeStamp;
    uint64_t Begin, End;  // the positions' bits, -0 as 0
    friend bool operator==(const TKey&, const TKey&) = default;
  };

  void Clear();
  // Room for count rows without growing.
  void Reserve(size_t count);
  // Keeps the row already there for the key: the first one entered wins; True when row went in.
  // keyOf(row) gives a stored row's key.
  template <class KeyOf>
  bool InsertIfAbsent(const TKey& key, uint32_t row, const KeyOf& keyOf);
  // UINT32_MAX when no row has the key.
  template <class KeyOf>
  uint32_t Find(const TKey& key, const KeyOf& keyOf) const;
  // Takes out the key's entry when it is row's; keyOf must still read every row entered.
  template <class KeyOf>
  void Erase(const TKey& key, uint32_t row, const KeyOf& keyOf);
  size_t Size() const { return FCount; }
  size_t BytesHeld() const { return FSlots.capacity() * sizeof(TSlot) + FHashes.capacity() * sizeof(uint64_t); }

 private:
  struct TSlot {
    uint32_t Fingerprint = 0;
    uint32_t Row = UINT32_MAX;  // UINT32_MAX: empty
  };
  static uint64_t Hash(const TKey& key);
  // The slot of key: its row's, or the empty one where it goes.
  template <class KeyOf>
  size_t SlotOf(const TKey& key, uint64_t hash, const KeyOf& keyOf) const;
  void Rehash(size_t capacity);

  std::vector<TSlot> FSlots;      // a power of two, at most half full
  std::vector<uint64_t> FHashes;  // per slot, for growing without the rows
  size_t FCount = 0;
};

template <class KeyOf>
size_t TCommonRowIndex::SlotOf(const TKey& key, uint64_t hash, const KeyOf& keyOf) const {
  const size_t mask = FSlots.size() - 1;
  const uint32_t fingerprint = uint32_t(hash >> 32);
  for (size_t i = size_t(hash) & mask;; i = (i + 1) & mask) {
    const TSlot& slot = FSlots[i];
    if (slot.Row == UINT32_MAX || (slot.Fingerprint == fingerprint && keyOf(slot.Row) == key)) return i;
  }
}

template <class KeyOf>
bool TCommonRowIndex::InsertIfAbsent(const TKey& key, uint32_t row, const KeyOf& keyOf) {
  if (2 * (FCount + 1) > FSlots.size()) Rehash(FSlots.empty() ? 16 : 2 * FSlots.size());
  const uint64_t hash = Hash(key);
  const size_t i = SlotOf(key, hash, keyOf);
  if (FSlots[i].Row != UINT32_MAX) return false;
  FSlots[i] = {uint32_t(hash >> 32), row};
  FHashes[i] = hash;
  ++FCount;
  return true;
}

template <class KeyOf>
uint32_t TCommonRowIndex::Find(const TKey& key, const KeyOf& keyOf) const {
  if (FSlots.empty()) return UINT32_MAX;
  return FSlots[SlotOf(key, Hash(key), keyOf)].Row;
}

template <class KeyOf>
void TCommonRowIndex::Erase(const TKey& key, uint32_t row, const KeyOf& keyOf) {
  if (FSlots.empty()) return;
  size_t hole = SlotOf(key, Hash(key), keyOf);
  if (FSlots[hole].Row != row) return;
  // Later entries of the probe run move up into the hole, unless their own slot lies after it,
  // so that every entry stays reachable from its slot without gaps.
  const size_t mask = FSlots.size() - 1;
  for (size_t i = (hole + 1) & mask; FSlots[i].Row != UINT32_MAX; i = (i + 1) & mask) {
    const size_t home = size_t(FHashes[i]) & mask;
    const bool homeInGap = hole <= i ? home > hole && home <= i : home > hole || home <= i;
    if (homeInGap) continue;
    FSlots[hole] = FSlots[i];
    FHashes[hole] = FHashes[i];
    hole = i;
  }
  FSlots[hole] = TSlot();
  --FCount;
}
