/*
 * Holds the parts of the row index that need no access to the rows: hashing, clearing and growing.
 * Growing uses the stored hashes, so no row is read.
 */
#include "buselements/datagrid/common_row_index.h"

namespace {

// Every input bit reaches every output bit, so neighbouring positions spread over the table.
uint64_t MixBits(uint64_t x) {
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

}  // namespace

uint64_t TCommonRowIndex::Hash(const TKey& key) {
  // Nesting makes the order count: swapping Begin and End gives another hash.
  return MixBits(key.Begin ^ MixBits(key.End ^ MixBits(uint64_t(key.TimeStamp))));
}

void TCommonRowIndex::Clear() {
  FSlots.clear();
  FHashes.clear();
  FCount = 0;
}

void TCommonRowIndex::Reserve(size_t count) {
  // Keeps the table at most half full: 9 rows need 18 slots, so 32.
  size_t capacity = 16;
  while (capacity < 2 * count) capacity *= 2;
  if (capacity > FSlots.size()) Rehash(capacity);
}

void TCommonRowIndex::Rehash(size_t capacity) {
  std::vector<TSlot> oldSlots(capacity);
  std::vector<uint64_t> oldHashes(capacity);
  oldSlots.swap(FSlots);
  oldHashes.swap(FHashes);
  const size_t mask = capacity - 1;
  for (size_t s = 0; s < oldSlots.size(); ++s) {
    if (oldSlots[s].Row == UINT32_MAX) continue;
    // Entries are already distinct, so the first free slot will do.
    size_t i = size_t(oldHashes[s]) & mask;
    while (FSlots[i].Row != UINT32_MAX) i = (i + 1) & mask;
    FSlots[i] = oldSlots[s];
    FHashes[i] = oldHashes[s];
  }
}
