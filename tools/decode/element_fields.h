#pragma once
// One decoded element as text fields in a fixed order: (name, value) pairs; a flag word has an
// empty value. The printer fills one set for every element: cleared, it keeps its memory, so a
// line costs no allocation. The fields are kept as a text line gives them, " name=value" and
// " flag" one after the other, numbers written there in place: that line copies them at once.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TElementFields {
 public:
  using TField = std::pair<std::string_view, std::string_view>;

  void clear() {
    FText.clear();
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
  std::string_view LineText() const { return FText; }
  // Leaves out the fields named ANames.
  void erase_named(const std::vector<const char*>& ANames) {
    std::string text;
    std::vector<TPlace> kept;
    for (const TPlace& p : FFields) {
      const std::string_view name = Field(p).first;
      bool named = false;
      for (const char* n : ANames) named = named || name == n;
      if (named) continue;
      kept.push_back({uint32_t(text.size()), p.NameLength, p.ValueLength});
      text.append(FText, p.At, Length(p));
    }
    FText.swap(text);
    FFields.swap(kept);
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
  // Writes the field's space, name and "=", and returns where its value of ALength goes.
  char* Open(std::string_view AName, size_t ALength) {
    const TPlace p{uint32_t(FText.size()), uint32_t(AName.size()), uint32_t(ALength)};
    FFields.push_back(p);
    FText.resize(FText.size() + Length(p));
    char* to = FText.data() + p.At;
    *to++ = ' ';
    AName.copy(to, AName.size());
    to += AName.size();
    if (ALength) *to++ = '=';
    return to;
  }
  TField Field(const TPlace& p) const {
    const std::string_view text(FText);
    const std::string_view name = text.substr(p.At + 1, p.NameLength);
    return {name, p.ValueLength ? text.substr(p.At + 2 + p.NameLength, p.ValueLength) : std::string_view()};
  }
  std::string FText;  // the fields as the text line gives them
  std::vector<TPlace> FFields;
};
