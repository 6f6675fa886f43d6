#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// One decoded element as text fields in a fixed order: (name, value) pairs; a flag word has an
// empty value. The printer fills one set for every element: cleared, it keeps its memory, so a
// line costs no allocation. The fields are kept as a text line gives them, " name=value" and
// " flag" one after the other, numbers written there in place; the printer of text lines lends
// the set its lines, so that the fields are written where the line takes them.

#include "printed_lines.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TElementFields {
 public:
  using TField = std::pair<std::string_view, std::string_view>;

  void clear() {
    FOwn.Used = 0;
    FOut = nullptr;
    FStart = 0;
    FFields.clear();
  }
  // Clears the set, whose fields then go to the end of ALines, after what it holds, until the
  // next clear or Into.
  void Into(TPrintedLines& ALines) {
    FOut = &ALines;
    FStart = ALines.Used;
    FFields.clear();
  }
  void emplace_back(std::string_view AName, std::string_view AValue) {
    char* to = Open(AName, AValue.size());
    AValue.copy(to, AValue.size());
  }
  // "0x" and the value in at least ADigits upper-case hexadecimal digits (at most 8).
  void AddHex(std::string_view AName, uint32_t AValue, int ADigits) {
    int n = 1;
    for (uint32_t rest = AValue >> 4; rest; rest >>= 4) ++n;
    if (ADigits > n) n = ADigits < 8 ? ADigits : 8;
    char* to = Open(AName, size_t(2 + n));
    to[0] = '0';
    to[1] = 'x';
    for (int k = n - 1; k >= 0; --k, AValue >>= 4) to[2 + k] = kHexDigits[AValue & 0xF];
  }
  // The value in decimal digits, a minus before a negative one.
  void AddDecimal(std::string_view AName, int64_t AValue) {
    char digits[20];
    uint64_t rest = AValue < 0 ? 0 - uint64_t(AValue) : uint64_t(AValue);
    size_t n = 0;
    do {
      digits[sizeof digits - ++n] = char('0' + rest % 10);
      rest /= 10;
    } while (rest);
    const size_t sign = AValue < 0 ? 1 : 0;
    char* to = Open(AName, sign + n);
    if (sign) *to++ = '-';
    std::char_traits<char>::copy(to, digits + sizeof digits - n, n);
  }
  // The bytes as two upper-case hexadecimal digits each, separated by spaces; none: no field.
  void AddHexBytes(std::string_view AName, const uint8_t* ABytes, int64_t ACount) {
    if (ACount <= 0) return;
    char* to = Open(AName, size_t(3 * ACount - 1));
    for (int64_t k = 0; k < ACount; ++k, to += 3) {
      to[0] = kHexDigits[ABytes[k] >> 4];
      to[1] = kHexDigits[ABytes[k] & 0xF];
      if (k + 1 < ACount) to[2] = ' ';
    }
  }

  size_t size() const { return FFields.size(); }
  TField operator[](size_t i) const { return Field(FFields[i]); }
  // The fields as a text line gives them: " name=value" or " name" each.
  std::string_view LineText() const { return {Out().Text.get() + FStart, Out().Used - FStart}; }
  // Leaves out the fields named ANames.
  void erase_named(const std::vector<const char*>& ANames) {
    char* const text = Out().Text.get() + FStart;
    size_t to = 0, kept = 0;
    for (const TPlace& p : FFields) {
      const std::string_view name(text + p.At + 1, p.NameLength);
      bool named = false;
      for (const char* n : ANames) named = named || name == n;
      if (named) continue;
      // Kept fields move down over those left out, never over one still to come.
      std::memmove(text + to, text + p.At, Length(p));
      FFields[kept++] = {uint32_t(to), p.NameLength, p.ValueLength};
      to += Length(p);
    }
    FFields.resize(kept);
    Out().Used = FStart + to;
  }

  class TIterator {
   public:
    TIterator(const TElementFields& AFields, size_t i) : FFields(AFields), FIndex(i) {}
    TField operator*() const { return FFields[FIndex]; }
    TIterator& operator++() {
      ++FIndex;
      return *this;
    }
    bool operator!=(const TIterator& other) const { return FIndex != other.FIndex; }

   private:
    const TElementFields& FFields;
    size_t FIndex;
  };
  TIterator begin() const { return {*this, 0}; }
  TIterator end() const { return {*this, size()}; }

 private:
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  // A field's place in the text: its space, its name, and "=" and its value where it has one.
  struct TPlace {
    uint32_t At, NameLength, ValueLength;
  };
  static size_t Length(const TPlace& p) { return 1 + p.NameLength + (p.ValueLength ? 1 + p.ValueLength : 0); }
  TPrintedLines& Out() { return FOut ? *FOut : FOwn; }
  const TPrintedLines& Out() const { return FOut ? *FOut : FOwn; }
  // Writes the field's space, name and "=", and returns where its value of ALength goes.
  char* Open(std::string_view AName, size_t ALength) {
    TPrintedLines& out = Out();
    const TPlace p{uint32_t(out.Used - FStart), uint32_t(AName.size()), uint32_t(ALength)};
    FFields.push_back(p);
    char* to = out.Room(Length(p));
    out.Used += Length(p);
    *to++ = ' ';
    AName.copy(to, AName.size());
    to += AName.size();
    if (ALength) *to++ = '=';
    return to;
  }
  TField Field(const TPlace& p) const {
    const std::string_view text = LineText();
    const std::string_view name = text.substr(p.At + 1, p.NameLength);
    return {name, p.ValueLength ? text.substr(p.At + 2 + p.NameLength, p.ValueLength) : std::string_view()};
  }
  // The fields as the text line gives them: in FOwn, or in lines lent, from FStart on.
  TPrintedLines FOwn;
  TPrintedLines* FOut = nullptr;
  size_t FStart = 0;
  std::vector<TPlace> FFields;
};
