#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What the per-bus translators share: their class reference, the copy of the element's record
// they read, captions made of two texts, and orders of whole values.

#include "arrays/bus_flags.h"
#include "buselements/element_translator_class.h"
#include "buselements/translators/custom_element_translator.h"

#include <QString>

#include <cstdint>
#include <cstring>

// Gives a concrete translator its class reference; TSelf names itself in kClassName and kClassGUID.
template <class TSelf, class TBase>
class TBusTranslator : public TBase {
 public:
  const TElementTranslatorClass& ClassType() const override { return TranslatorClassOf<TSelf>(); }
};

// A copy, so records on any boundary of a loaded array read safely.
template <class TRecord>
TRecord BusRecordOf(const TElementInfo& info) {
  TRecord record;
  std::memcpy(&record, info.pElement, sizeof(TRecord));
  return record;
}

// Two texts joined by one blank.
QString JoinedCaption(uint32_t firstID, uint32_t secondID);

// Three-way order of two whole values: a difference would overflow for words far apart.
template <class T>
int32_t CompareValues(T a, T b) {
  return (a > b) - (a < b);
}

// "0x" and the value in upper-case hexadecimal with at least minDigits digits.
QString PrefixedHex(uint64_t value, int minDigits);
void AppendPrefixedHex(QString& text, uint64_t value, int minDigits);
// The characters of the texts of PrefixedHex, of decimal numbers and of bytes in hexadecimal
// separated by blanks.
inline constexpr char16_t kPrefixedHexCharacters[] = u"0x123456789ABCDEF";
inline constexpr char16_t kDecimalCharacters[] = u"0123456789";
inline constexpr char16_t kHexBytesCharacters[] = u"0123456789ABCDEF ";

// The grid's words of the set bits of the record's flag set (BusFlagGridWord), in bit order,
// separated by single blanks; bits the set does not name add nothing.
QString FlagWordsText(uint32_t flags, const TBusFlagSet& set);
// The characters of FlagWordsText's texts over the set.
QString FlagWordsCharacters(const TBusFlagSet& set);

// A validity column: the mark of one validity test, bold over the family's font.
template <class TSelf, class TBase, class TRecord, bool (*Valid)(const TRecord&)>
class TValidMarkColumn : public TBusTranslator<TSelf, TBase> {
 public:
  QString GetString(const TElementInfo& info) const override { return ValidMark(Valid(BusRecordOf<TRecord>(info))); }
  int32_t Compare(const TElementInfo& info1, const TElementInfo& info2) const override {
    return CompareBooleans(Valid(BusRecordOf<TRecord>(info1)), Valid(BusRecordOf<TRecord>(info2)));
  }
  bool GetUnsignedSortKey(const TElementInfo& info, uint64_t& key) const override {
    key = Valid(BusRecordOf<TRecord>(info));
    return true;
  }
  void GetFont(const TElementInfo& info, TElementFont& font) const override {
    TBase::GetFont(info, font);
    font.Bold = true;
  }
};
