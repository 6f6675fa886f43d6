#pragma once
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
