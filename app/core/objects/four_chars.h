#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A chunk or type ID of the chunk file format: four 8-bit characters, compared byte for byte.

#include <QByteArray>
#include <QList>

#include <cstddef>
#include <cstring>

struct TFourChars {
  char c[4] = {0, 0, 0, 0};

  constexpr TFourChars() = default;
  // A shorter literal is padded with blanks, so "SRC" and "SRC " name the same ID;
  // only the default-constructed value is the empty ID of four zero bytes.
  template <std::size_t N>
  constexpr TFourChars(const char (&text)[N]) {  // NOLINT: literals convert implicitly by design
    static_assert(N <= 5, "a chunk ID has four characters");
    for (std::size_t i = 0; i < 4; ++i) c[i] = i + 1 < N ? text[i] : ' ';
  }
  static TFourChars FromBytes(const char* bytes) {
    TFourChars id;
    std::memcpy(id.c, bytes, 4);
    return id;
  }
  // Up to four bytes of an 8-bit text; shorter texts are padded with blanks.
  static TFourChars FromText(const QByteArray& text) {
    TFourChars id(" ");
    std::memcpy(id.c, text.constData(), std::min<qsizetype>(4, text.size()));
    return id;
  }
  bool IsEmpty() const { return c[0] == 0 && c[1] == 0 && c[2] == 0 && c[3] == 0; }
  QByteArray ToBytes() const { return QByteArray(c, 4); }
  friend constexpr bool operator==(const TFourChars& a, const TFourChars& b) {
    for (int i = 0; i < 4; ++i)
      if (a.c[i] != b.c[i]) return false;
    return true;
  }
};

using TChunkIDArray = QList<TFourChars>;
