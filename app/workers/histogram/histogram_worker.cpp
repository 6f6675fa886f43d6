/*
 * Builds a histogram row and its value axis from each input and adds the counts of earlier parts
 * to it. DoProcess reduces the input to raw samples with a gain and offset, settles the bins from
 * the mode and range, and lets CountHistogramSamples fill a new row that starts with the stored
 * counts. The row, its axis and the sample count are kept for the next part and are dropped
 * together when the bin width, bin offset or unit changes. The setters are also called while
 * processing, so the properties show the range, width and size in use.
 */
#include "workers/histogram/histogram_worker.h"

#include "workers/histogram/histogram_counting.h"

#include "arrays/kx_array.h"
#include "data/array_services.h"
#include "data/data_crop.h"
#include "data/data_flags.h"
#include "data/data_queries.h"
#include "objectmodel/values/units.h"

#include <cfloat>
#include <cmath>

namespace {

constexpr int32_t kHistogramBinsMax = 0x100000;

// The tolerance is relative for offsets above 1 and absolute below: 1e-9 at 1000, 1e-12 at 0.5.
bool HistogramOffsetsEqual(double a, double b) {
  return std::fabs(a - b) <= std::max(std::min(std::fabs(a), std::fabs(b)) * 1e-12, 1e-12);
}

// No bin can hold more than the total, so a type that fits the total fits every bin: 300 samples
// need UInt16.
TKXVarType CountTypeFor(int64_t total) {
  if (total <= 0xFF) return vtUInt8;
  if (total <= 0xFFFF) return vtUInt16;
  if (total <= int64_t(0xFFFFFFFF)) return vtUInt32;
  return vtInt64;
}

// Floor into the 32-bit bin index range; indices beyond it are clamped there, so a row computed
// from them stays inside the count array's index range.
int32_t FloorBinIndex(double x) {
  const double f = std::floor(x);
  // Written as a negation so that NaN also ends here and does not reach the conversion.
  if (!(f >= double(INT32_MIN))) return INT32_MIN;
  if (f > double(INT32_MAX)) return INT32_MAX;
  return int32_t(f);
}

}  // namespace

const TPublishedClass* TWorkerHistogram::PublishedClass() const {
  static const TPublishedClass cls = [] {
    using T = TWorkerHistogram;
    TPublishedClass c(QStringLiteral("TWorkerHistogram"));
    c.Publish<T>().Property("Normalize", &T::Normalize, &T::SetNormalize);
    return c;
  }();
  return &cls;
}

void TWorkerHistogram::SetMode(THistogramMode value) {
  if (value == FMode) return;
  FMode = value;
  PropertyChanged(QStringLiteral("Mode"));
}

void TWorkerHistogram::SetAutoRangeMin(bool value) {
  if (value == FAutoRangeMin) return;
  FAutoRangeMin = value;
  PropertyChanged(QStringLiteral("AutoRangeMin"));
}

void TWorkerHistogram::SetAutoRangeMax(bool value) {
  if (value == FAutoRangeMax) return;
  FAutoRangeMax = value;
  PropertyChanged(QStringLiteral("AutoRangeMax"));
}

void TWorkerHistogram::SetBinWidth(double value) {
  // The comparison with DBL_MIN also turns away NaN, zero and subnormal widths. DoProcess relies
  // on this when its range is empty.
  if (!(value >= DBL_MIN && value <= DBL_MAX) || value == FBinWidth) return;
  // The stored counts belong to bins of the old width.
  InvalidateCache();
  FBinWidth = value;
  PropertyChanged(QStringLiteral("BinWidth"));
}

// Keeps the counts, unlike SetBinWidth. With hmFixedDataSize a new size still drops them once
// DoProcess derives another width from it.
void TWorkerHistogram::SetDataSize(int32_t value) {
  if (value < 1 || value > kHistogramBinsMax || value == FDataSize) return;
  FDataSize = value;
  PropertyChanged(QStringLiteral("DataSize"));
}

// The stored row holds plain counts and DoProcess normalises only its output, so the counts
// survive a switch.
void TWorkerHistogram::SetNormalize(bool value) {
  if (value == FNormalize) return;
  FNormalize = value;
  PropertyChanged(QStringLiteral("Normalize"));
}

void TWorkerHistogram::SetRangeMin(double value) {
  if (value == FRangeMin) return;
  FRangeMin = value;
  PropertyChanged(QStringLiteral("RangeMin"));
}

void TWorkerHistogram::SetRangeMax(double value) {
  if (value == FRangeMax) return;
  FRangeMax = value;
  PropertyChanged(QStringLiteral("RangeMax"));
}

TKXDataPtr TWorkerHistogram::GetEmptyResult() {
  const auto axis = NewData<TKXDataLinear>(true);
  axis->SetDelta(FBinWidth);
  axis->SetUnit(QStringLiteral("Bin"));
  const auto result = NewData<TKXDataNumeric>();
  result->SetUnit(QString());
  result->SetArray(TKXArray::Create(vtUInt32, 0, 0));
  result->SetBase(CropDataFromTo(TKXDataPtr(axis), 0, -1, 1, 0, 0));
  result->SetFlags(kDataFinal);
  return result;
}

// Row, axes and count describe the same samples and must go together; the settings stay.
void TWorkerHistogram::InvalidateCache() {
  TKXDataWorkerSISO::InvalidateCache();
  FLastArray.reset();
  FLastBase.reset();
  FBaseInfinite.reset();
  FCount = 0;
}

void TWorkerHistogram::DoProcess() {
  const TKXDataPtr input = GetInput(0);
  if (!IsNumericData(input)) throw EKXDUnsupportedInputData();
  ComPtr<IKXDataScaled> scaled;
  double gain = 1, offset = 0;
  QString unit;
  const TKXDataPtr plain = GetPlainDataScaling(input, scaled, gain, offset, unit);
  const ComPtr<IArrayNew> samples = plain ? plain->GetArray() : nullptr;
  if (!samples) throw EKXDUnsupportedInputData();
  const TKXVarType inputType = samples->GetElementType();
  if (!IsPlainNumber(inputType) || inputType == vtUInt64) throw EKXDUnsupportedInputDataType(inputType, nullptr);
  const int64_t n = data_arrays::ArrayCount(samples.get());
  // For an empty input, FiniteSamplesMinMax returns before it reads the pointer and the counting
  // step is skipped.
  const data_arrays::TArrayData raw(n > 0 ? samples.get() : nullptr);

  if (FLastBase && !UnitsEqual(GetDataUnit(FLastBase), unit)) InvalidateCache();

  double rawMin = 0, rawMax = 0;
  bool hasExtent;
  if (const auto ranged = QueryAs<IKXDataRanged>(plain)) {
    rawMin = ranged->GetMin();
    rawMax = ranged->GetMax();
    hasExtent = std::isfinite(rawMin) && std::isfinite(rawMax);
  } else {
    hasExtent = FiniteSamplesMinMax(inputType, raw.Pointer(), n, rawMin, rawMax);
  }
  double scaledMin = rawMin * gain + offset, scaledMax = rawMax * gain + offset;
  // A negative gain turns the extent around: raw 1 to 3 with gain -2 gives -2 to -6.
  if (scaledMin > scaledMax) std::swap(scaledMin, scaledMax);

  int32_t first, last;
  double binOffset;
  if (FMode == hmFixedDataSize) {
    if (hasExtent && FAutoRangeMin) SetRangeMin(scaledMin);
    if (hasExtent && FAutoRangeMax) SetRangeMax(scaledMax);
    // Equal limits give width 0, which the setter ignores, so the previous width stays. A changed
    // width drops the counts, so a part that changes the extent of an automatic range starts a new
    // row.
    SetBinWidth(std::fabs(FRangeMax - FRangeMin) / FDataSize);
    const double lo = std::min(FRangeMin, FRangeMax);
    first = FloorBinIndex(lo / FBinWidth);
    last = int32_t(std::min<int64_t>(int64_t(first) + FDataSize - 1, INT32_MAX));
    // Shifts the bins so that the first one starts at lo. For lo 0.3 and width 0.25, first is 1
    // and the offset 0.05, and bin 1 starts at 0.05 + 0.25 = 0.3.
    binOffset = lo - double(first) * FBinWidth;
  } else {
    const double w = FBinWidth;
    if (FAutoRangeMin && hasExtent) {
      // An automatic minimum snaps to whole bins: 1.2 at width 0.5 gives bin 2 and RangeMin 1.0.
      first = FloorBinIndex(scaledMin / w);
      SetRangeMin(double(first) * w);
      binOffset = 0;
    } else {
      const double lo = std::min(FRangeMin, FRangeMax);
      first = FloorBinIndex(lo / w);
      binOffset = lo - double(first) * w;
    }
    if (FAutoRangeMax && hasExtent) {
      // The small step back keeps a maximum on a bin border from opening another bin: 4.0 at width
      // 0.5 gives 7, not 8. CountTyped has a wider tolerance and counts that sample in bin 7.
      last = FloorBinIndex(scaledMax / w - 0.0001);
      SetRangeMax((double(last) + 1) * w);
    } else {
      last = FloorBinIndex(std::max(FRangeMin, FRangeMax) / w - 0.0001);
    }
    SetDataSize(int32_t(std::clamp<int64_t>(int64_t(last) - first + 1, 0, INT32_MAX)));
    // SetDataSize has ignored such a count, so the row takes the previous size. Equal samples of
    // 4.0 at width 1 give first 4 and last 3, and with size 256 the row ends at 259.
    if (last < first || int64_t(last) - first + 1 > kHistogramBinsMax) last = first + FDataSize - 1;
  }

  // Must come before the stored row is read: with another offset, the same index means another
  // interval.
  if (FBaseInfinite && !HistogramOffsetsEqual(FBaseStart, binOffset)) InvalidateCache();

  const int64_t stored = FLastArray ? data_arrays::ArrayCount(FLastArray.get()) : 0;
  int64_t total = n;
  if (stored > 0) {
    const data_arrays::TArrayData counts(FLastArray.get());
    total += SumHistogramCounts(FLastArray->GetElementType(), counts.Pointer(), stored);
  }
  const TKXVarType countType = CountTypeFor(total);
  ComPtr<IArrayNew> counts;
  if (!FLastArray) {
    counts = TKXArray::Create(countType, int32_t(int64_t(last) - first + 1), first);
  } else {
    // The row only grows: stored bins 3 to 4 and new bins 0 to 7 give 0 to 7. The counts go into a
    // new array because earlier results still hold the stored one.
    const int64_t low = std::min<int64_t>(FLastArray->GetLow(), first);
    const int64_t high = std::max<int64_t>(FLastArray->GetHigh(), last);
    first = int32_t(low);
    last = int32_t(high);
    counts = TKXArray::Create(countType, data_arrays::CheckedCount(high - low + 1), low);
    if (stored > 0) {
      const data_arrays::TArrayData from(FLastArray.get());
      const data_arrays::TArrayData to(counts.get());
      CopyHistogramCounts(
          FLastArray->GetElementType(), from.Pointer(), countType,
          static_cast<uint8_t*>(to.Pointer()) + (FLastArray->GetLow() - low) * int64_t(VarTypeSize(countType)), stored);
    }
  }

  if (n > 0) {
    const data_arrays::TArrayData to(counts.get());
    // Scaling and binning become one step per sample: with gain 2, offset 1, width 0.5 and no bin
    // offset, raw 3 gives 3 * 4 + 2 = 14, which is 7 / 0.5. first and last span the joined row
    // here, so samples outside the current range still count in stored bins.
    CountHistogramSamples(inputType, raw.Pointer(), n, countType, to.Pointer(),
                          THistogramBinning{gain / FBinWidth, (offset - binOffset) / FBinWidth, first, last});
  }

  if (!FBaseInfinite) {
    const auto axis = NewData<TKXDataLinear>(true);
    axis->SetStart(binOffset);
    axis->SetDelta(FBinWidth);
    axis->SetUnit(unit);
    FBaseInfinite = axis;
    FBaseStart = binOffset;
    FLastBase.reset();
  }
  const ComPtr<IArrayNew> lastAxis = FLastBase ? FLastBase->GetArray() : nullptr;
  // The cropped axis is reused until the row's bounds change.
  if (!lastAxis || lastAxis->GetLow() != first || lastAxis->GetHigh() != last)
    FLastBase = SetDataFlagsMasked(CropDataFromTo(FBaseInfinite, first, last, 1, 0, 0), kDataContinuation | kDataFinal,
                                   kDataFinal, false);
  FLastArray = counts;
  // Includes non-finite samples and those outside the row, so normalised bins can add up to less
  // than 1.
  FCount += n;

  const auto result = NewData<TKXDataNumeric>();
  // A normalised view carries the unit "?" of its counts.
  result->SetUnit(FNormalize ? kUnknownUnit : QString());
  result->SetArray(FLastArray);
  result->SetBase(FLastBase);
  result->SetFlags(kDataContinuous | kDataFinal);
  result->SetTimeStamp(input->GetTimeStamp());
  TKXDataPtr output = result;
  // Before any sample has come in, a gain of 0 avoids a division by zero.
  if (FNormalize) output = ScaleData(output, FCount > 0 ? 1.0 / double(FCount) : 0.0, 0, kUnknownUnit);
  GetOutput(0) = output;
}
