#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The configurable value extractor: which bits of a frame's data elements (a byte width at a
// byte offset in an element order, or an unpack expression), how they are read (signed,
// unsigned, float) and how the value is converted (none, gain and offset). A per-bus extractor
// supplies GetRawValue, usually through ExtractValueAt or ExtractElementValue.

#include "objectmodel/items/published_class.h"
#include "processing/extractors/unpack_expression.h"
#include "processing/extractors/value_extractor.h"
#include "processing/extractors/value_extractor_types.h"

#include <QVariant>

class IArrayNew;

class TCustomWorkerValueExtractorEx : public TCustomWorkerValueExtractor, public TPublishedObject {
 public:
  // Publishes nothing of its own: subclasses choose what the user sees.
  const TPublishedClass* PublishedClass() const override;

  TCustomValueExtractor GetExtractor() const { return FCustomValueExtractor; }
  TCustomValueConverter GetConverter() const { return FCustomValueConverter; }
  TBitsToExtract GetBitsToExtract() const { return FBitsToExtract; }
  void SetBitsToExtract(TBitsToExtract AValue);
  uint32_t GetByteOffset() const { return FByteOffset; }
  // The first data element used, from 1; 0 means 1.
  void SetByteOffset(uint32_t AValue);
  TEndianness GetEndianness() const { return FEndianness; }
  void SetEndianness(TEndianness AValue);
  const QString& GetExtractionFormula() const { return FExtractionFormula; }
  // A formula that does not compile raises its error and leaves the previous one in force.
  void SetExtractionFormula(const QString& AValue);
  double GetGain() const { return FGain; }
  void SetGain(double AValue);
  double GetOffset() const { return FOffset; }
  void SetOffset(double AValue);
  TKXVarType GetValueKXVarType() const { return FValueKXVarType; }
  // While its block loads the stored settings, an expression that does not compile keeps the
  // previous one instead of raising, so that the other settings still load.
  void SetLoadingStoredSettings(bool AValue) { FLoadingStoredSettings = AValue; }

  // The range of data elements a frame must hold for the value (from 1).
  virtual int64_t GetFirstDataIndex();
  virtual int64_t GetLastDataIndex();

  // One value from ADataCount elements numbered from ADataLow; false when it cannot be read.
  bool ExtractValue(const TKxElementTypeInfo* ADataTypeInfo, const void* AData, int64_t ADataCount, int64_t ADataLow,
                    QVariant& AValue, int32_t& ABitCount);
  bool ExtractValueAt(const uint8_t* ABytes, int64_t ACount, QVariant& AValue, int32_t& ABitCount);
  bool ExtractElementValue(IArrayNew* AArray, QVariant& AValue, int32_t& ABitCount);

 protected:
  TCustomWorkerValueExtractorEx();

  QString GetValueUnit() override { return QString(); }
  const TKxElementTypeInfo* GetValueTypeInfo() override;
  bool StoreValue(const void* AElement, void* ADest) override;

  virtual int32_t GetValueSize();
  virtual void UpdateValueType();
  virtual bool GetRawValue(const void* AElement, QVariant& AValue, int32_t& ABitCount) = 0;
  virtual bool ApplyConverter(QVariant& AValue, int32_t ABitCount);

  // Byte selections read by an integer extractor with no or gain-offset conversion can be
  // stored straight from a frame's bytes, with the results of StoreValue.
  bool StoresBytesDirectly() const;
  bool StoreBytesValue(const uint8_t* ABytes, int64_t ACount, void* ADest);
  // Formulas read by an integer, unsigned or float extractor with no or gain-offset conversion
  // can be stored from the formula's bits through StoreRawBits, with the results of StoreValue.
  bool StoresFormulaBitsDirectly() const;
  // The formula's bits of ACount frames AFrameStride bytes apart, each holding ADataCount data
  // bytes (numbered from 1) from AFirstData on; false when the formula reads beyond them.
  bool FormulaBitsOfFrames(const uint8_t* AFirstData, int64_t AFrameStride, int32_t ACount, int64_t ADataCount,
                           uint64_t* ABits);
  // StoreValue's steps for the ABitCount raw bits of a frame, without the variants between them.
  bool StoreRawBits(uint64_t ARaw, int32_t ABitCount, void* ADest);

  // For frames whose element width varies: recompiles the formula for the new width; reports no
  // property change.
  void SetBitsPerDataElement(int32_t ABits);
  void SetExtractor(TCustomValueExtractor AValue);
  void SetConverter(TCustomValueConverter AValue);
  bool UsesFormula() const;
  // Runs ASet, a setter that compiles an expression, as a user's change or as a load.
  template <class F>
  void SetExpressionSetting(F&& ASet) {
    if (!FLoadingStoredSettings) return ASet();
    try {
      ASet();
    } catch (const Exception&) {
    }
  }

  TCustomValueExtractor FCustomValueExtractor = cveCustom;
  TBitsToExtract FBitsToExtract = bteAll;
  uint32_t FByteOffset = 1;
  TEndianness FEndianness = enLSB;
  QString FExtractionFormula;
  TCustomValueConverter FCustomValueConverter = cvcCustom;
  double FGain = 1.0;
  double FOffset = 0.0;
  int32_t FBitsPerDataElement = 8;
  uint32_t FMaxBitsPerDataElement = 0;  // 0: as FBitsPerDataElement
  ComPtr<ICompiledUnpackExpression> FExtractionFormulaCompiled;
  TKXVarType FValueKXVarType = vtUndefined;
  bool FLoadingStoredSettings = false;

 private:
  // The highest bit number a formula may address, plus one.
  int32_t FormulaBitLimit(int32_t ABitsPerDataElement) const;
  bool ExtractBits(const TKxElementTypeInfo* ADataTypeInfo, const void* AData, int64_t ADataCount, int64_t ADataLow,
                   uint64_t& ARaw, int32_t& ABitCount);
};
