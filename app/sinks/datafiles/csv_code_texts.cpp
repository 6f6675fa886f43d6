/*
 * Fills the kept cell texts and hands out one table for each kind of codes, within the memory
 * given to the pool.
 */
#include "sinks/datafiles/csv_code_texts.h"

#include <new>

// Zeroed entries read as kEmpty, so the table needs no further set-up; one code byte gives 256
// entries, two give 65536.
TCSVCodeTexts::TCSVCodeTexts(int32_t codeBytes)
    : FEntries(static_cast<TEntry*>(std::calloc(size_t(1) << (8 * codeBytes), sizeof(TEntry)))) {
  static_assert(sizeof(TEntry) == 32);
  if (!FEntries) throw std::bad_alloc();
}

void TCSVCodeTexts::Keep(TEntry& entry, const char* text, int64_t size, double value) {
  std::atomic_ref<uint8_t> state(entry.State);
  uint8_t expected = kEmpty;
  // Another thread took it first: its text is that of the same value or of another.
  if (!state.compare_exchange_strong(expected, kTaking, std::memory_order_acquire)) return;
  if (size > kTextBytes) {
    // No text was written, so there is nothing to publish and relaxed order is enough.
    state.store(kTooLong, std::memory_order_relaxed);
    return;
  }
  entry.Value = value;
  entry.Size = uint8_t(size);
  std::memcpy(entry.Text, text, size_t(size));
  // Pairs with the acquire load in Write: a thread that sees kKept also sees Value, Size and Text.
  state.store(kKept, std::memory_order_release);
}

TCSVCodeTexts* TCSVCodeTextsPool::Texts(const TKind& kind) {
  for (const auto& [held, texts] : FTexts)
    if (held == kind) return texts.get();
  const int64_t bytes = TCSVCodeTexts::Bytes(kind.CodeBytes);
  if (bytes > FRoom) return nullptr;
  // The full size is charged at once: a one-byte kind takes 256 * 32 = 8192 bytes.
  FRoom -= bytes;
  return FTexts.emplace_back(kind, std::make_unique<TCSVCodeTexts>(kind.CodeBytes)).second.get();
}
