#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Counts the samples of a numeric data set into a row of equally wide value bins; the row is set
// by a bin width or a bin count, over a fixed range or one that follows the data. Over the parts
// of one stream the counts accumulate, in the narrowest unsigned type that holds the total.

#include "objectmodel/items/published_class.h"
#include "workers/worker_base.h"

enum THistogramMode : uint8_t { hmFixedBinWidth = 0, hmFixedDataSize = 1 };

class TWorkerHistogram : public TKXDataWorkerSISO, public TPublishedObject {
 public:
  TWorkerHistogram() = default;
  // Normalize, which the histogram block shows as it is; the block translates the others.
  const TPublishedClass* PublishedClass() const override;

  THistogramMode Mode() const { return FMode; }
  bool AutoRangeMin() const { return FAutoRangeMin; }
  bool AutoRangeMax() const { return FAutoRangeMax; }
  double BinWidth() const { return FBinWidth; }
  int32_t DataSize() const { return FDataSize; }
  bool Normalize() const { return FNormalize; }
  double RangeMin() const { return FRangeMin; }
  double RangeMax() const { return FRangeMax; }
  int64_t Count() const { return FCount; }

  void SetMode(THistogramMode value);
  void SetAutoRangeMin(bool value);
  void SetAutoRangeMax(bool value);
  // A positive, normal, finite width; others are ignored. A new width drops the counts.
  void SetBinWidth(double value);
  // 1 to 1048576 bins; others are ignored.
  void SetDataSize(int32_t value);
  void SetNormalize(bool value);
  void SetRangeMin(double value);
  void SetRangeMax(double value);

  TKXDataPtr GetEmptyResult() override;
  void InvalidateCache() override;

 protected:
  void DoProcess() override;

 private:
  ComPtr<IArrayNew> FLastArray;
  TKXDataPtr FBaseInfinite;  // the unbounded axis; bin i lies at FBaseStart + i * FBinWidth
  double FBaseStart = 0;
  TKXDataPtr FLastBase;
  int64_t FCount = 0;
  THistogramMode FMode = hmFixedDataSize;
  bool FAutoRangeMin = true;
  bool FAutoRangeMax = true;
  int32_t FDataSize = 256;
  double FBinWidth = 1.0;
  bool FNormalize = false;
  double FRangeMin = 0;
  double FRangeMax = 1;
};
