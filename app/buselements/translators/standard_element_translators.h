#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The translators of plain elements: numbers of the ten numeric types and 16-bit Booleans.

#include "buselements/translators/custom_element_translator.h"

// Captioned "Value"; a base only.
class TElementTranslatorStd : public TCustomElementTranslator {
 public:
  TElementTranslatorStd();
};

class TElementTranslatorNumeric : public TElementTranslatorStd {
 public:
  static constexpr const char* kClassName = "TElementTranslatorNumeric";
  static constexpr QUuid kClassGUID = QUuid(0xCFAF51C5, 0xB4F9, 0x47A7, 0x89, 0x66, 0x00, 0x9B, 0x24, 0xC7, 0x77, 0x6C);

  const TElementTranslatorClass& ClassType() const override;
  // Stored for the column; the cell text does not show it.
  const QString& Unit_() const { return FUnit; }
  void SetUnit_(const QString& value) { FUnit = value; }

  // UInt64 exactly in decimal; every other type in engineering notation, empty for NaN.
  QString GetString(const TElementInfo& info) const override;
  double GetValue(const TElementInfo& info) const override;
  int32_t Compare(const TElementInfo& info1, const TElementInfo& info2) const override;
  // 64-bit unsigned numbers compare exactly, beyond what a double holds.
  bool ComparesByValue(const TElementInfo& info) const override { return info.ElementType != vtUInt64; }
  bool GetUnsignedSortKey(const TElementInfo& info, uint64_t& key) const override;

 private:
  QString FUnit = QStringLiteral("?");
};

class TElementTranslatorBool16 : public TElementTranslatorStd {
 public:
  static constexpr const char* kClassName = "TElementTranslatorBool16";
  static constexpr QUuid kClassGUID = QUuid(0xC9A42177, 0xDD95, 0x44B4, 0xBF, 0xA5, 0xBB, 0x88, 0x2B, 0x31, 0x6E, 0xE7);

  const TElementTranslatorClass& ClassType() const override;
  QString GetString(const TElementInfo& info) const override;
  double GetValue(const TElementInfo& info) const override;
  // By the raw words: two different true values are not equal.
  int32_t Compare(const TElementInfo& info1, const TElementInfo& info2) const override;
  bool GetUnsignedSortKey(const TElementInfo& info, uint64_t& key) const override;
};
