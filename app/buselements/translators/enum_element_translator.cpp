/*
 * Turns an enumeration element into a number or a text. GetValue copies the ordinal out at the
 * width and signedness its type description gives, and GetString uses that number as the key of
 * the alias lookup, so sorting value and text come from one reading.
 */
#include "buselements/translators/enum_element_translator.h"

#include "arrays/element_text.h"
#include "arrays/host_types.h"
#include "buselements/element_translator_class.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "objectmodel/items/enum_texts.h"
#include "objectmodel/items/type_info.h"

#include <cmath>
#include <cstring>

namespace {

template <class Signed, class Unsigned>
double StoredOrdinal(const void* element, bool isUnsigned) {
  if (isUnsigned) {
    Unsigned u;
    // A byte copy asks nothing of the element's alignment. Ordinals of up to 32 bits fit a double
    // exactly.
    std::memcpy(&u, element, sizeof u);
    return u;
  }
  Signed s;
  std::memcpy(&s, element, sizeof s);
  return s;
}

}  // namespace

TElementTranslatorEnum::TElementTranslatorEnum() { SetCaption(UIString(KXID_ELEMENT_VALUE)); }

const TElementTranslatorClass& TElementTranslatorEnum::ClassType() const {
  return TranslatorClassOf<TElementTranslatorEnum>();
}

double TElementTranslatorEnum::GetValue(const TElementInfo& info) const {
  if (!info.pElement || !info.ElementTypeInfo || !info.ElementTypeInfo->enumeration) return 0;
  const bool isUnsigned = IsUnsignedOrdinal(info.ElementTypeInfo->enumeration);
  switch (TypeInfoValueSize(info.ElementTypeInfo)) {
    case 1: return StoredOrdinal<int8_t, uint8_t>(info.pElement, isUnsigned);
    case 2: return StoredOrdinal<int16_t, uint16_t>(info.pElement, isUnsigned);
    case 4: return StoredOrdinal<int32_t, uint32_t>(info.pElement, isUnsigned);
    default: return 0;
  }
}

QString TElementTranslatorEnum::GetString(const TElementInfo& info) const {
  const PTypeInfo enumeration = info.ElementTypeInfo ? info.ElementTypeInfo->enumeration : nullptr;
  // In a signed one-byte enumeration the byte 0xFF reads as -1 and is looked up as 0xFFFFFFFF; in
  // an unsigned one it is looked up as 255.
  return EnumItemAliasInfo().GetAlias(enumeration, uint32_t(int64_t(std::lround(GetValue(info)))));
}
