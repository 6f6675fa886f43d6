#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The translator of enumeration elements: the value's registered display text, ordered by
// its ordinal.

#include "buselements/translators/custom_element_translator.h"

class TElementTranslatorEnum : public TCustomElementTranslator {
 public:
  static constexpr const char* kClassName = "TElementTranslatorEnum";
  static constexpr QUuid kClassGUID = QUuid(0x2306917A, 0x187B, 0x41CD, 0xB9, 0xC5, 0x01, 0xB5, 0x04, 0x98, 0xF1, 0x74);

  TElementTranslatorEnum();
  const TElementTranslatorClass& ClassType() const override;
  // "-?-" for a value without a display text.
  QString GetString(const TElementInfo& info) const override;
  // The ordinal as the enumeration stores it; 0 without an enumeration description.
  double GetValue(const TElementInfo& info) const override;
};
