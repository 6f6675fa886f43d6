#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The translator of one field of a record type that has no translators of its own: the grid
// makes one per field, reading the field by name from the record description.

#include "buselements/translators/custom_element_translator.h"

class TKxRecordInfo;

class TElementTranslatorRecord : public TCustomElementTranslator {
 public:
  static constexpr const char* kClassName = "TElementTranslatorRecord";
  static constexpr QUuid kClassGUID = QUuid(0x910EFC95, 0x16CD, 0x42CC, 0x8A, 0x9C, 0x56, 0x6A, 0xC5, 0xB8, 0x86, 0xEE);

  const TElementTranslatorClass& ClassType() const override;
  const TKxRecordInfo* RecordInfo() const { return FRecordInfo; }
  void SetRecordInfo(const TKxRecordInfo* value) { FRecordInfo = value; }
  const QString& FieldName() const { return FFieldName; }
  // The caption follows a changed field name.
  void SetFieldName(const QString& value);

  // The flag word as the words of its flags, byte arrays as the numbers of their bytes that
  // count, array interfaces in hexadecimal, other interfaces empty, everything else as its
  // number; empty without a description or for an unknown field.
  QString GetString(const TElementInfo& info) const override;

 private:
  const TKxRecordInfo* FRecordInfo = nullptr;
  QString FFieldName;
};
