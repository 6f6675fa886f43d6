#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The field-driven value extractors: TWorkerValueExtractor reads one field of every element
// (no matching), TCustomWorkerFieldInfoValueExtractor is the base of extractors that read a
// field from the frames they match, within the raw range of the field's physical limits.

#include "buselements/extractors/field_info.h"
#include "processing/extractors/value_extractor.h"
#include "workers/worker_base.h"

class TWorkerValueExtractor : public TKXDataWorkerSISO {
 public:
  TWorkerValueExtractor() = default;

  // Read and written directly: no change is reported.
  TFieldInfo& FieldInfo() { return FFieldInfo; }
  const TFieldInfo& FieldInfo() const { return FFieldInfo; }
  void SetFieldInfo(const TFieldInfo& AValue) { FFieldInfo = AValue; }
  bool GetAddOutputContinuousFlag() const { return FAddOutputContinuousFlag; }
  void SetAddOutputContinuousFlag(bool AValue) { FAddOutputContinuousFlag = AValue; }

  TKXDataPtr GetEmptyResult() override;

 protected:
  void DoProcess() override;

 private:
  TFieldInfo FFieldInfo;
  bool FAddOutputContinuousFlag = false;
};

class TCustomWorkerFieldInfoValueExtractor : public TCustomWorkerValueExtractor {
 public:
  const TFieldInfo& FieldInfo() const { return FFieldInfo; }
  // Derives the accepted raw range and reports "FieldInfo"; an equal field info changes nothing.
  void SetFieldInfo(const TFieldInfo& AValue);
  uint64_t RangeMin() const { return FRangeMin; }
  uint64_t RangeMax() const { return FRangeMax; }

 protected:
  TCustomWorkerFieldInfoValueExtractor();

  QString GetValueUnit() override { return FFieldInfo.Unit_; }
  const TKxElementTypeInfo* GetValueTypeInfo() override;
  void EndExtraction(IKXDataFactory* AValues, IKXDataFactory* AIndices) override;

  // The field from ACount data bytes into ADest, in the width of DataType; false for a field
  // outside the data, a width that cannot be read or a raw value outside the range.
  bool ExtractField(const uint8_t* ABytes, int64_t ACount, void* ADest) const;

  TFieldInfo FFieldInfo;
  uint64_t FRangeMin = 0;
  uint64_t FRangeMax = UINT64_MAX;
};
