#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Lines formatted and not yet written: one growing text, into which the printer and an element's
// fields write in place.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

struct TPrintedLines {
  std::unique_ptr<char[]> Text;
  size_t Used = 0, Size = 0;
  int64_t Elements = 0;  // of the lines in Text

  // Where ALength more bytes go, after Used; the caller adds what it wrote to Used.
  char* Room(size_t ALength) {
    if (Used + ALength > Size) Grow(ALength);
    return Text.get() + Used;
  }

 private:
  static constexpr size_t kFirstSize = 1 << 16;
  void Grow(size_t ALength) {
    const size_t size = std::max({Size * 2, Used + ALength, kFirstSize});
    std::unique_ptr<char[]> text(new char[size]);
    if (Used) std::memcpy(text.get(), Text.get(), Used);
    Text = std::move(text);
    Size = size;
  }
};
