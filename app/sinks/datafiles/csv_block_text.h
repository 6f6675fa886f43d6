#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The text of a block of CSV rows as it waits for its write. It grows without copying or clearing
// what it holds (its pages are moved, not copied), so a block costs the memory of the text it
// holds rather than that of the room a vector would double to and fill; its pages go back to the
// system with it.

#include <cstddef>
#include <cstdint>

class TCSVBlockText {
 public:
  TCSVBlockText() = default;
  ~TCSVBlockText();
  TCSVBlockText(const TCSVBlockText&) = delete;
  TCSVBlockText& operator=(const TCSVBlockText&) = delete;

  // Room for at least bytes bytes in all, the text up to Size() kept; raises std::bad_alloc.
  char* Reserve(int64_t bytes);
  char* Data() const { return FData; }
  int64_t Room() const { return int64_t(FRoom); }
  int64_t Size() const { return FSize; }
  void SetSize(int64_t size) { FSize = size; }

 private:
  char* FData = nullptr;
  size_t FRoom = 0;
  int64_t FSize = 0;
};
