#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The SENT value extractor: selects fast-channel frames (plain or by frame control) or serial
// messages (by ID), reads a field of the fast-channel layouts, the serial value or a free bit
// selection of the nibbles, and converts it with a sensor characteristic.

#include "buselements/extractors/sent_value_extractor_types.h"
#include "processing/extractors/value_extractor_ex.h"

#include <vector>

using TSENTExtractors = uint64_t;  // bit n for member n

class TWorkerSENTValueExtractor : public TCustomWorkerValueExtractorEx {
 public:
  TWorkerSENTValueExtractor();
  const TPublishedClass* PublishedClass() const override;
  bool SupportsInputElementType(const TKxElementTypeInfo* AInputElementTypeInfo) const override;

  TSENTFilter GetFilter() const { return FFilter; }
  void SetFilter(TSENTFilter AValue);
  bool GetSerialEnhancedConfig1() const { return FSerialEnhancedConfig1; }
  void SetSerialEnhancedConfig1(bool AValue);
  uint8_t GetSerialID() const { return FSerialID; }
  void SetSerialID(uint8_t AValue);
  uint8_t GetFrameControl() const { return FFrameControl; }
  void SetFrameControl(uint8_t AValue);
  TSENTExtractor GetSENTExtractor() const { return FExtractor; }
  void SetSENTExtractor(TSENTExtractor AValue);
  TSENTConverter GetSENTConverter() const { return FConverter; }
  void SetSENTConverter(TSENTConverter AValue);
  double GetX1() const { return FX1; }
  void SetX1(double AValue);
  uint32_t GetY1() const { return FY1; }
  void SetY1(uint32_t AValue);
  double GetX2() const { return FX2; }
  void SetX2(double AValue);
  uint32_t GetY2() const { return FY2; }
  void SetY2(uint32_t AValue);

  TSENTExtractors AllowedExtractors() const;
  const std::vector<int32_t>& GetSerialIDs();
  const std::vector<QString>& GetSerialIDAliasStringOrIDArray();

 protected:
  QString GetValueUnit() override;
  bool StoreValue(const void* AElement, void* ADest) override;
  int32_t GetValueSize() override;
  void UpdateValueType() override;
  bool GetRawValue(const void* AElement, QVariant& AValue, int32_t& ABitCount) override;
  bool ApplyConverter(QVariant& AValue, int32_t ABitCount) override;

 private:
  bool IsSerialFilter() const { return FFilter == sfSerial || FFilter == sfSerialEnhanced; }
  void ResetSerialIDAliases();

  TSENTFilter FFilter = sfFast;
  bool FSerialEnhancedConfig1 = false;
  uint8_t FSerialID = 0;
  uint8_t FFrameControl = 0;
  TSENTExtractor FExtractor = seH1Channel1;
  TSENTConverter FConverter = scNone;
  double FX1 = 0;
  uint32_t FY1 = 0;
  double FX2 = 1.0;
  uint32_t FY2 = 1;
  std::vector<int32_t> FSerialIDAliasKeyArray;
  std::vector<QString> FSerialIDAliasStringOrIDArray;
};
