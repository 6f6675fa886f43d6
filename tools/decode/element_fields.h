#pragma once
// One decoded element as text fields in a fixed order: (name, value) pairs; a flag word has an
// empty value. The printer fills one set for every element: cleared, it keeps its memory, so a
// line costs no allocation.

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
    FFields.push_back({uint32_t(FText.size()), uint32_t(AName.size()), uint32_t(AValue.size())});
    FText.append(AName).append(AValue);
  }
  size_t size() const { return FFields.size(); }
  TField operator[](size_t i) const { return Field(FFields[i]); }
  // Leaves out the fields named ANames.
  void erase_named(const std::vector<const char*>& ANames) {
    std::erase_if(FFields, [&](const TPlace& p) {
      const std::string_view name = Field(p).first;
      for (const char* n : ANames)
        if (name == n) return true;
      return false;
    });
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
  struct TPlace {
    uint32_t At, NameLength, ValueLength;
  };
  TField Field(const TPlace& p) const {
    const std::string_view text(FText);
    return {text.substr(p.At, p.NameLength), text.substr(p.At + p.NameLength, p.ValueLength)};
  }
  std::string FText;  // name and value after name and value
  std::vector<TPlace> FFields;
};
