#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The cell texts of a column whose samples come from 8- or 16-bit codes. Such a column holds at
// most 65536 values, so over a long save most of its cells repeat a text made before: the first
// cell of a code keeps its text, and a later cell of that code copies it where its value is the
// very double that text was made from. Any other value is formatted as every cell is, so the
// bytes are those of formatting each cell, however the codes became values. The threads that
// format a save's blocks share one set of texts.

#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

class TCSVCodeTexts {
 public:
  // For codes of codeBytes bytes (1 or 2), read unsigned.
  explicit TCSVCodeTexts(int32_t codeBytes);

  // The cell of value, which code gives, at out: the kept text, or format(out, value), which
  // returns the end of what it wrote. out has room for at least kTextBytes.
  template <class TFormat>
  char* Write(char* out, uint32_t code, double value, const TFormat& format) {
    TEntry& entry = FEntries[code];
    const uint8_t state = std::atomic_ref<uint8_t>(entry.State).load(std::memory_order_acquire);
    if (state == kKept && std::bit_cast<uint64_t>(entry.Value) == std::bit_cast<uint64_t>(value)) {
      std::memcpy(out, entry.Text, kTextBytes);
      return out + entry.Size;
    }
    char* const end = format(out, value);
    if (state == kEmpty) Keep(entry, out, end - out, value);
    return end;
  }

  // The longest cell kept; a longer one is formatted each time.
  static constexpr int32_t kTextBytes = 22;
  // The memory the texts of every code of codeBytes bytes take once all are met.
  static constexpr int64_t Bytes(int32_t codeBytes) { return int64_t(sizeof(TEntry)) << (8 * codeBytes); }

 private:
  enum TState : uint8_t { kEmpty, kTaking, kKept, kTooLong };
  // A cache line holds two. Value, Size and Text are written once, by the thread that took the
  // entry, before State says kKept.
  struct TEntry {
    double Value;
    uint8_t State;
    uint8_t Size;
    char Text[kTextBytes];
  };
  void Keep(TEntry& entry, const char* text, int64_t size, double value);

  struct TFree {
    void operator()(void* p) const { std::free(p); }
  };
  // Zeroed pages from the system: a code never met costs no memory.
  std::unique_ptr<TEntry[], TFree> FEntries;
};

// The code texts of one save: one set for each kind of codes, shared by the columns whose codes
// are of that kind, as long as the sets held take no more than the memory given (a 16-bit kind's
// set takes 2 MB once its codes are met). A column whose kind finds no room has its cells
// formatted one by one: slower, the same bytes.
class TCSVCodeTextsPool {
 public:
  explicit TCSVCodeTextsPool(int64_t bytes) : FRoom(bytes) {}

  // A kind of codes: their size, and what tells the values they stand for (the gain and offset of
  // stored codes, or the range of a buffer's integer samples, with a tag that keeps the two apart).
  struct TKind {
    uint32_t Tag;
    int32_t CodeBytes;
    double A, B;
    bool operator==(const TKind&) const = default;
  };
  // The texts of the kind, made at its first call; null when they do not fit.
  TCSVCodeTexts* Texts(const TKind& kind);

 private:
  int64_t FRoom;
  std::vector<std::pair<TKind, std::unique_ptr<TCSVCodeTexts>>> FTexts;
};
