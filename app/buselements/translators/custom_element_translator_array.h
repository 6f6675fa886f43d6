#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The base of translators whose aspect is a whole array (data bytes, slots): the cell shows it
// in hexadecimal and rows order by its elements.

#include "buselements/translators/custom_element_translator.h"
#include "core/objects/interfaces.h"

class IArrayNew;

class TCustomElementTranslatorKXArray : public TCustomElementTranslator {
 public:
  // None when the element has no array.
  virtual ComPtr<IArrayNew> GetArray(const TElementInfo& info) const = 0;

  QString GetString(const TElementInfo& info) const override;
  int32_t Compare(const TElementInfo& info1, const TElementInfo& info2) const override;
};
