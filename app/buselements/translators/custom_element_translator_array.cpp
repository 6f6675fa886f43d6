/*
 * Shows and orders whole arrays that the derived class fetches in GetArray; the temporary ComPtr
 * holds each array until the call using its raw pointer returns.
 */
#include "buselements/translators/custom_element_translator_array.h"

#include "arrays/array_interfaces.h"
#include "arrays/array_routines.h"

QString TCustomElementTranslatorKXArray::GetString(const TElementInfo& info) const {
  return ArrayToHexText(GetArray(info).get());
}

int32_t TCustomElementTranslatorKXArray::Compare(const TElementInfo& info1, const TElementInfo& info2) const {
  return CompareArrays(GetArray(info1).get(), GetArray(info2).get());
}
