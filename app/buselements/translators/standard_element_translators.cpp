/*
 * Reads plain numbers and 16-bit Booleans out of raw elements for display, sorting and comparison.
 * Most numeric types pass through a double, while UInt64 has its own path in text, comparison and
 * sort key to keep all its digits. Booleans show and evaluate as true or false but are ordered by
 * their stored words.
 */
#include "buselements/translators/standard_element_translators.h"

#include "buselements/element_translator_class.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "objectmodel/values/number_texts.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

template <class T>
T ReadPlainElement(const TElementInfo& info) {
  T value;
  // The element must hold at least sizeof(T) bytes; it need not be aligned for T.
  std::memcpy(&value, info.pElement, sizeof(T));
  return value;
}

template <class T>
int32_t OrderOfPlain(T a, T b) {
  // Gives -1, 0 or 1: for 3 and 5 it is 0 - 1 = -1. Subtracting the unsigned values themselves
  // would wrap round.
  return (a > b) - (a < b);
}

}  // namespace

TElementTranslatorStd::TElementTranslatorStd() { SetCaption(UIString(KXID_ELEMENT_VALUE)); }

const TElementTranslatorClass& TElementTranslatorNumeric::ClassType() const {
  return TranslatorClassOf<TElementTranslatorNumeric>();
}

double TElementTranslatorNumeric::GetValue(const TElementInfo& info) const {
  switch (info.ElementType) {
    case vtInt8: return ReadPlainElement<int8_t>(info);
    case vtInt16: return ReadPlainElement<int16_t>(info);
    case vtInt32: return ReadPlainElement<int32_t>(info);
    // Above 2^53 neighbouring integers share a double: 2^53 + 1 becomes 2^53.
    case vtInt64: return double(ReadPlainElement<int64_t>(info));
    case vtUInt8: return ReadPlainElement<uint8_t>(info);
    case vtUInt16: return ReadPlainElement<uint16_t>(info);
    case vtUInt32: return ReadPlainElement<uint32_t>(info);
    case vtUInt64: return double(ReadPlainElement<uint64_t>(info));
    case vtFloat32: return ReadPlainElement<float>(info);
    case vtFloat64: return ReadPlainElement<double>(info);
    default: return TCustomElementTranslator::GetValue(info);
  }
}

QString TElementTranslatorNumeric::GetString(const TElementInfo& info) const {
  // The largest value prints as 18446744073709551615; through a double it would round up to 2^64.
  if (info.ElementType == vtUInt64) return QString::number(ReadPlainElement<uint64_t>(info));
  const double value = GetValue(info);
  return std::isnan(value) ? QString() : FloatToEngString(value, 6, 3, 0);
}

int32_t TElementTranslatorNumeric::Compare(const TElementInfo& info1, const TElementInfo& info2) const {
  // Only a pair of UInt64 elements is compared exactly; a mixed pair goes to the base class.
  if (info1.ElementType == vtUInt64 && info2.ElementType == vtUInt64)
    return OrderOfPlain(ReadPlainElement<uint64_t>(info1), ReadPlainElement<uint64_t>(info2));
  return TCustomElementTranslator::Compare(info1, info2);
}

bool TElementTranslatorNumeric::GetUnsignedSortKey(const TElementInfo& info, uint64_t& key) const {
  // The key is left untouched when the result is false.
  if (info.ElementType != vtUInt64) return false;
  key = ReadPlainElement<uint64_t>(info);
  return true;
}

const TElementTranslatorClass& TElementTranslatorBool16::ClassType() const {
  return TranslatorClassOf<TElementTranslatorBool16>();
}

QString TElementTranslatorBool16::GetString(const TElementInfo& info) const {
  return BoolDigitText(ReadPlainElement<uint16_t>(info));
}

double TElementTranslatorBool16::GetValue(const TElementInfo& info) const {
  return ReadPlainElement<uint16_t>(info) ? 1.0 : 0.0;
}

int32_t TElementTranslatorBool16::Compare(const TElementInfo& info1, const TElementInfo& info2) const {
  // The words 1 and 0xFFFF both have the value 1.0, yet the first orders below the second.
  return OrderOfPlain(ReadPlainElement<uint16_t>(info1), ReadPlainElement<uint16_t>(info2));
}

bool TElementTranslatorBool16::GetUnsignedSortKey(const TElementInfo& info, uint64_t& key) const {
  // The raw word again, so that sorting by key gives the same order as Compare.
  key = ReadPlainElement<uint16_t>(info);
  return true;
}
