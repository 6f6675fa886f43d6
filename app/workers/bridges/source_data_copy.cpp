/*
 * Writes a data set into a source that offers a raw buffer: axis, unit, value range, resolution,
 * size and samples. One walk over the set serves three uses: without a buffer it sets the
 * properties and counts samples, with a buffer it also writes them, and with a run list it only
 * notes where the codes lie. Nested sets are laid end to end by passing each element the sample
 * count reached so far. The leaf at offset 0 sets the axis and the unit, later ones only widen the
 * value range. The free functions wrap this walk with change notification and error handling, and
 * derive the value ranges and peak scaling.
 */
#include "workers/bridges/source_data_copy.h"

#include "arrays/array_convert.h"
#include "arrays/array_routines.h"
#include "core/objects/numeric_helpers.h"
#include "core/routines/raw_data_types.h"
#include "data/data_flags.h"
#include "data/data_queries.h"
#include "data/linear_expansion.h"
#include "data/nested_crop.h"
#include "objectmodel/values/unit_constants.h"
#include "objectmodel/values/value_texts.h"
#include "signals/sample_code_runs.h"
#include "signals/settings/trigger_interfaces.h"
#include "workers/bridges/data_extremes.h"
#include "workers/measurements/section_extremes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <span>

namespace {

// One copy of a data set into the source, starting at sample AOffset of ABuffer (none: the
// properties and the count only). Returns the number of source samples the set occupies.
// With runs in place of a buffer it sets no property and notes where each sample's code lies;
// a set whose samples exist only once copied (positions to expand, sections) fails it.
class TSourceCopy {
 public:
  TSourceCopy(TCustomSource* ASource, double* ABuffer, bool bAllowNegativePreSamples)
      : FSource(ASource), FBuffer(ABuffer), FAllowNegativePreSamples(bAllowNegativePreSamples) {}
  TSourceCopy(TCustomSource* ASource, TSampleCodeRuns& ARuns) : FSource(ASource), FBuffer(nullptr), FRuns(&ARuns) {}
  bool RunsFailed() const { return FRunsFailed; }

  // The total is not cut to DataSize, so a walk over a source of the wrong size still tells the
  // size needed. Elements of 100 and 50 samples place a third one at offset 150.
  int64_t Copy(const TKXDataPtr& AData, int64_t AOffset, double AHoldValue) {
    TKXDataPtr plain;
    ComPtr<IKXDataScaled> scaling;
    // A scaling around the whole nested set is taken off here and put on each element instead, so
    // that every leaf carries its own gain, offset and unit.
    if (IsNestedData(AData) && TryGetPlainData(AData, plain, scaling)) {
      const ComPtr<IArrayNew> items = plain->GetArray();
      int64_t total = 0;
      for (int64_t i = items->GetLow(); i <= items->GetHigh(); ++i)
        total += Copy(ScaleDataAs(GetNestedElement(items.get(), i), scaling), AOffset + total, AHoldValue);
      return total;
    }
    return CopyLeaf(AData, AOffset, AHoldValue);
  }

 private:
  // The samples from AOffset on for ACount samples, ended at DataSize; its count alone with runs.
  int64_t WindowCount(int64_t AOffset, int64_t ACount) const {
    // With a DataSize of 120, an offset of 100 and a count of 50 leave a window of 20 samples. An
    // offset at or behind the end leaves none.
    const int64_t end = std::min(AOffset + std::max<int64_t>(ACount, 0), FSource->GetDataSize());
    return (!FBuffer && !FRuns) || AOffset < 0 || end <= AOffset ? 0 : end - AOffset;
  }
  // The part of the buffer from AOffset on for ACount samples, ended at DataSize.
  std::span<double> Window(int64_t AOffset, int64_t ACount) const {
    const int64_t count = FBuffer ? WindowCount(AOffset, ACount) : 0;
    if (count == 0) return {};
    return {FBuffer + AOffset, size_t(count)};
  }

  int64_t CopyLeaf(TKXDataPtr AData, int64_t AOffset, double AHoldValue) {
    if (!AData) return 0;
    // An element that follows only empty ones is still at offset 0 and therefore sets the axis
    // too.
    const bool first = AOffset == 0;
    // A later element holds on from the last sample written before it, not from the caller's
    // value. The size check keeps the index inside the buffer.
    if (FBuffer && AOffset > 0 && FSource->GetDataSize() >= AOffset) AHoldValue = FBuffer[AOffset - 1];
    // Records hold no sample codes, and CopySections would set properties, so a run listing has to
    // stop before it.
    if (FRuns) {
      const ComPtr<IArrayNew> own = AData->GetArray();
      const TKxElementTypeInfo* info = own ? own->GetElementTypeInfo() : nullptr;
      if (info && info->isRecord) return FailRuns();
    }
    // Zero is a valid answer here, an empty set of sections; only -1 passes the set on to the
    // numeric path.
    if (const int64_t sections = CopySections(AData, AOffset, first); sections >= 0) return sections;

    double min = 0, max = 0;
    // The range is taken while AData still has its scaling and its own positions. A set that tells
    // none leaves the source's present range in force.
    if (!FRuns && !KXDataToSourceMinMax(AData, min, max, true)) {
      min = FSource->GetMinVal();
      max = FSource->GetMaxVal();
    }
    // Counting samples needs only where the expansion lies, not its memory.
    if (AData->GetBase()) {
      const TKXDataPtr placed =
          FBuffer ? ExpandToLinearBase(AData, AHoldValue, true, false) : LinearExpansionLayout(AData, false);
      // Getting back anything but AData itself means that samples would have to be moved or filled
      // in, so their codes cannot be pointed at in place.
      if (FRuns && placed != AData) return FailRuns();
      AData = placed;
    }
    ComPtr<IKXDataScaled> scaling;
    // From here on the array holds unscaled codes; gain and offset are applied while converting.
    AData = GetPlainData(AData, scaling);
    const ComPtr<IArrayNew> array = AData ? AData->GetArray() : nullptr;
    if (!array || !QueryAs<IKXDataNumeric>(AData)) return 0;
    const TKXDataPtr base = AData->GetBase();
    ComPtr<IKXDataLinear> linear;
    // A set without any base goes on and is counted by its array, but a base without a linear axis
    // contributes no samples.
    if (!FindDataSupporting(base, linear) && base) return 0;

    int64_t count = array->GetLength(), skipped = 0;
    // The axis decides the length, not the array. An axis over indices 0 to 9 with values at 3 to
    // 7 gives a count of 10 with 3 skipped.
    if (base) {
      const ComPtr<IArrayNew> baseArray = base->GetArray();
      count = baseArray->GetLength();
      skipped = array->GetLow() - baseArray->GetLow();
    }
    // Leaving here keeps the source's properties untouched. The window is cut to DataSize, while
    // the returned count stays whole so that later elements keep their offsets.
    if (FRuns) {
      AddRuns(array.get(), scaling, AOffset, WindowCount(AOffset, count), skipped);
      return count;
    }
    if (first) SetAxis(AData, array.get(), base, linear);
    if (first) {
      // The scaling's unit comes first because AData is the plain set by now and would tell the
      // unit of the codes.
      if (!FSource->GetUnitLocked()) FSource->SetUnit(scaling ? scaling->GetUnit() : GetDataUnit(AData));
      FSource->SetMinMaxVal(min, max, false);
    } else {
      FSource->SetMinMaxVal(std::min(FSource->GetMinVal(), min), std::max(FSource->GetMaxVal(), max), false);
    }
    // Every leaf sets this, so the last element of a nested set decides the resolution.
    FSource->SetResolution(uint32_t(std::nearbyint(GetDataResolutionBits(AData))));
    CopyValues(array.get(), scaling, Window(AOffset, count), skipped);
    return count;
  }

  // A vtBool16 code of 65535 becomes 1 and 0 stays 0; a scaling around such a set is not applied.
  static void ValueScaling(IArrayNew* AArray, const ComPtr<IKXDataScaled>& AScaling, double& AGain, double& AOffset) {
    AGain = 1;
    AOffset = 0;
    if (AArray->GetElementType() == vtBool16) {
      AGain = 1.0 / 65535;
    } else if (AScaling) {
      AGain = AScaling->GetGain();
      AOffset = AScaling->GetOffset();
    }
  }

  // The window of AWindowCount samples from AOffset on: ASkipped zeros, the array's codes, and
  // zeros after them (a buffer copy leaves those samples as the buffer was made: zero).
  struct TWindowParts {
    int64_t Zeros = 0, Codes = 0;
  };
  // A window of 10 with 3 skipped and 5 codes gives 3 zeros and 5 codes, which leaves 2 samples
  // behind them. An empty array makes the whole window zeros.
  static TWindowParts PartsOf(IArrayNew* AArray, int64_t AWindowCount, int64_t ASkipped) {
    const int64_t length = AArray->GetLength();
    if (length == 0) return {AWindowCount, 0};
    const int64_t zeros = std::clamp<int64_t>(ASkipped, 0, AWindowCount);
    return {zeros, std::max<int64_t>(std::min<int64_t>(AWindowCount - zeros, length), 0)};
  }

  // The flag stays set for the rest of the walk, so a single unsuitable element fails the whole
  // nested set. The 0 lets callers return the result directly.
  int64_t FailRuns() {
    FRunsFailed = true;
    return 0;
  }

  void AddRuns(IArrayNew* AArray, const ComPtr<IKXDataScaled>& AScaling, int64_t AOffset, int64_t AWindowCount,
               int64_t ASkipped) {
    if (AWindowCount == 0) return;
    double gain, offset;
    ValueScaling(AArray, AScaling, gain, offset);
    const TWindowParts parts = PartsOf(AArray, AWindowCount, ASkipped);
    // AddCodes is given no position, so the list must first be brought to the sample where the
    // codes begin.
    FRuns->EndAt(AOffset + parts.Zeros);
    if (parts.Codes > 0) FRuns->AddCodes(AArray, AArray->GetLow(), parts.Codes, gain, offset);
  }

  void CopyValues(IArrayNew* AArray, const ComPtr<IKXDataScaled>& AScaling, std::span<double> AWindow,
                  int64_t ASkipped) {
    if (AWindow.empty()) return;
    double gain, offset;
    ValueScaling(AArray, AScaling, gain, offset);
    const TWindowParts parts = PartsOf(AArray, int64_t(AWindow.size()), ASkipped);
    const size_t zeros = size_t(parts.Zeros);
    std::fill_n(AWindow.begin(), zeros, 0.0);
    const int64_t n = parts.Codes;
    if (n <= 0) return;
    const void* samples = AArray->GetDataPointer();
    // The pointer is given back on every way out, also when the conversion throws.
    struct TRelease {
      IArrayNew* a;
      ~TRelease() { a->ReleaseDataPointer(); }
    } release{AArray};
    if (samples)
      ConvertRawSamples(samples, AWindow.data() + zeros, AArray->GetElementType(), vtFloat64, n, gain, offset);
  }

  // Sections become a 0/1 signal over the span from the first section's begin to the last one's
  // end; -1 when AData is no section data on a linear axis.
  int64_t CopySections(const TKXDataPtr& AData, int64_t AOffset, bool AFirst) {
    const ComPtr<IArrayNew> array = AData->GetArray();
    const TKxElementTypeInfo* info = array ? array->GetElementTypeInfo() : nullptr;
    if (!info || !info->isRecord) return -1;
    bool is32;
    ComPtr<IArrayNew> sections;
    // Sections are either the set's own array or, for a set with one record per section, the array
    // of its base.
    if (IsSectionIntArray(array.get(), is32)) {
      sections = array;
    } else if (const TKXDataPtr base = AData->GetBase()) {
      const ComPtr<IArrayNew> baseArray = base->GetArray();
      if (baseArray && IsSectionIntArray(baseArray.get(), is32)) sections = baseArray;
    }
    ComPtr<IKXDataLinear> linear;
    if (!sections || !FindBaseSupporting(AData, linear)) return -1;
    if (AFirst) {
      if (!FSource->GetUnitLocked()) FSource->SetUnit(UnitEmpty);
      FSource->SetSampleFrequency(1 / linear->GetDelta());
      FSource->SetStartVal(linear->GetStart());
    }
    FSource->SetMinMaxVal(0, 1, false);
    if (sections->GetLength() == 0) return 0;
    const int64_t from = ReadSectionItem(sections.get(), sections->GetLow()).nBegin;
    // Section ends are inclusive. Sections 10..12 and 15..16 give a start of 10 and a count of 7,
    // written as 1 1 1 0 0 1 1.
    const int64_t count = ReadSectionItem(sections.get(), sections->GetHigh()).nEnd - from + 1;
    const std::span<double> window = Window(AOffset, count);
    if (!window.empty()) {
      std::fill(window.begin(), window.end(), 0.0);
      for (int64_t i = sections->GetLow(); i <= sections->GetHigh(); ++i) {
        const TSection64 s = ReadSectionItem(sections.get(), i);
        const int64_t begin = std::max<int64_t>(s.nBegin - from, 0);
        // A window cut short by DataSize also cuts the sections, so the loop never writes behind
        // it.
        const int64_t end = std::min<int64_t>(s.nEnd - from, int64_t(window.size()) - 1);
        for (int64_t k = begin; k <= end; ++k) window[size_t(k)] = 1.0;
      }
    }
    return std::max<int64_t>(count, 0);
  }

  void SetAxis(const TKXDataPtr& AData, IArrayNew* AArray, const TKXDataPtr& ABase,
               const ComPtr<IKXDataLinear>& ALinear) {
    if (QueryAs<IChannelTrigger>(static_cast<ISource*>(FSource))) {
      // An instrument channel keeps the pre-samples its trigger set and starts on the
      // instrument's own time axis.
      const double first = double(GetBaseStartIndex(AData) + FSource->GetPreSamples());
      FSource->SetStartVal(ALinear ? ALinear->GetStart() + first * ALinear->GetDelta() : 0);
    } else {
      const int64_t low = AArray->GetLow();
      // An array starting at -5 gives 5 pre-samples. One starting at 3 either gives -3 pre-samples
      // with the start unchanged or, when negative ones are not allowed, 0 pre-samples with the
      // start moved by 3 steps; the first sample's time is the same.
      FSource->SetPreSamples(FAllowNegativePreSamples || low < 0 ? -low : 0);
      if (!ALinear)
        FSource->SetStartVal(0);
      else
        FSource->SetStartVal(FAllowNegativePreSamples
                                 ? ALinear->GetStart()
                                 : ALinear->GetStart() + double(std::max<int64_t>(low, 0)) * ALinear->GetDelta());
    }
    const auto numericBase = QueryAs<IKXDataNumeric>(ABase);
    const QString baseUnit = numericBase ? numericBase->GetUnit() : UnitUnknown;
    const double delta = ALinear ? ALinear->GetDelta() : 0;
    // A missing axis or a step of 0 falls back to a rate of 1 instead of dividing by zero.
    const double rate = delta != 0 ? 1 / delta : 1;
    // The reciprocal step means bins per hertz here: a step of 0.5 Hz gives 2. On the other axes
    // it is the sample frequency.
    if (UnitsEqual(baseUnit, UnitHertz)) {
      FSource->SetDomain(dmFrequency);
      FSource->SetBinsPerHz(rate);
    } else {
      const QString linearUnit = ALinear ? ALinear->GetUnit() : UnitUnknown;
      // An axis with an empty or unknown unit counts as time; only a known unit other than seconds
      // makes the domain bins.
      if (!ALinear || UnitsEqual(linearUnit, UnitSecond) || IsEmptyUnit(linearUnit) || IsUnknownUnit(linearUnit)) {
        FSource->SetDomain(dmTime);
      } else {
        FSource->SetDomain(dmBin);
        FSource->SetDomainUnit(baseUnit);
      }
      FSource->SetSampleFrequency(rate);
    }
    FSource->SetDateTime(UnixNanosecondsToDateTime(ALinear ? ALinear->GetTimeStamp() : AData->GetTimeStamp()));
  }

  TCustomSource* FSource;
  // Null while counting or listing runs. Otherwise it must have room for DataSize doubles, the
  // limit that Window cuts to.
  double* FBuffer;
  bool FAllowNegativePreSamples = false;
  // Not owned; when set, the walk lists runs and changes nothing in the source.
  TSampleCodeRuns* FRuns = nullptr;
  bool FRunsFailed = false;
};

// The release runs after the catch block, so the reset to size 0 belongs to the same held
// notification. Errors of other kinds pass through, and the hold still ends.
void CopyUnderHold(TCustomSource* ASource, const std::function<void()>& ACopy) {
  ASource->HoldChanges(false);
  struct TRelease {
    TCustomSource* s;
    ~TRelease() { s->ReleaseChanges(); }
  } release{ASource};
  try {
    ACopy();
  } catch (const EKXData&) {
    ASource->SetDataSize(0);
  }
}

double* Float64Buffer(TCustomSource* ASource) {
  // Samples are written only into Float64 buffers; other sources get their properties alone.
  return ASource->GetDataTypeSI() == dtFloat64 ? static_cast<double*>(ASource->GetDataPointer()) : nullptr;
}

// The single values of the measuring workers' minimum and maximum of the whole set.
bool WorkerMinMax(const TKXDataPtr& AData, double& AMin, double& AMax) {
  const TPieceExtremesMemo bothExtremesInOneSearch;
  double lowest = 0, highest = 0;
  if (!TryGetValueAtBaseIndex(DataMin(AData, nullptr, false), 0, lowest, nullptr) ||
      !TryGetValueAtBaseIndex(DataMax(AData, nullptr, false), 0, highest, nullptr))
    return false;
  // Written only once both extremes are found, so a failure leaves the caller's values as they
  // were.
  AMin = lowest;
  AMax = highest;
  return true;
}

}  // namespace

void SetKXData(TCustomSource* ASource, const TKXDataPtr& AData, bool bSetSize, bool bCopyData, double AHoldValue,
               bool bAllowNegativePreSamples) {
  if (!ASource) return;
  CopyUnderHold(ASource, [&] {
    if (bSetSize) ASource->SetDataSize(TSourceCopy(ASource, nullptr, bAllowNegativePreSamples).Copy(AData, 0, 0));
    // The buffer is fetched after the resize above, since a new size may bring a new buffer.
    if (bCopyData) TSourceCopy(ASource, Float64Buffer(ASource), bAllowNegativePreSamples).Copy(AData, 0, AHoldValue);
  });
}

void CopyKXDataSamples(TCustomSource* ASource, const TKXDataPtr& AData, double* ABuffer, double AHoldValue,
                       bool bAllowNegativePreSamples) {
  if (!ASource) return;
  CopyUnderHold(ASource, [&] { TSourceCopy(ASource, ABuffer, bAllowNegativePreSamples).Copy(AData, 0, AHoldValue); });
}

bool KXDataSampleCodeRuns(TCustomSource* ASource, const TKXDataPtr& AData, TSampleCodeRuns& ARuns) {
  ARuns.Clear();
  if (!ASource || ASource->GetDataTypeSI() != dtFloat64) return false;
  try {
    TSourceCopy runs(ASource, ARuns);
    runs.Copy(AData, 0, 0);
    // Samples behind the last code still belong to the buffer, so the list is extended to cover
    // all of DataSize.
    ARuns.EndAt(ASource->GetDataSize());
    if (!runs.RunsFailed()) return true;
  } catch (const EKXData&) {
  }
  // Reached after an unsuitable element as well as after a data error, so a partial list is never
  // handed out.
  ARuns.Clear();
  return false;
}

bool KXDataToSourceMinMax(const TKXDataPtr& AData, double& AMin, double& AMax, bool bAdjust) {
  try {
    const TKXDataPtr leaf = GetLeafData(AData, false, false, false);
    if (const auto ranged = QueryAs<IKXDataRanged>(leaf)) {
      AMin = ranged->GetMin();
      AMax = ranged->GetMax();
      if (!bAdjust) return true;
      const auto scaled = QueryAs<IKXDataScaled>(leaf);
      const auto plain = scaled ? QueryAs<IKXDataRanged>(scaled->GetPlainData()) : nullptr;
      const double codes = plain ? plain->GetMax() : 0;
      const double m = std::nearbyint(codes);
      // Codes 0..255 with gain 0.01 and offset 0 widen a maximum of 2.55 to 2.56. With a negative
      // gain the highest code is the low end, so AMin moves instead. A highest code of 1 is left
      // alone, and the upper bound keeps the integer cast defined.
      if (plain && plain->GetMin() == 0 && std::abs(codes - m) <= 1e-6 && m != 1 && m + 1 > 0 && m + 1 < 0x1p63 &&
          IsPowerOfTwo(uint64_t(m + 1))) {
        // The full scale ends one code above the highest code.
        const double end = (codes + 1) * scaled->GetGain() + scaled->GetOffset();
        (scaled->GetGain() >= 0 ? AMax : AMin) = end;
      } else if (SignificantDigits(AMax) >= 3) {
        // An n-bit range whose last code is AMax has the round full scale m.
        for (int n = 32; n >= 1; --n) {
          // For 0 to 9.9609375 the step n = 8 gives 9.9609375 * 256 / 255 = 10. The largest n with
          // a round result wins; if none has one, AMax stays.
          const double steps = std::ldexp(1.0, n);
          const double full = AMin + (AMax - AMin) * steps / (steps - 1);
          if (SignificantDigits(full) <= 2) {
            AMax = full;
            break;
          }
        }
      }
      return true;
    }
    // Without a stated range the values of the whole set are searched, and the result is not
    // widened even with bAdjust.
    if (QueryAs<IKXDataNumeric>(leaf)) return WorkerMinMax(AData, AMin, AMax);
    return false;
  } catch (const EKXData&) {
    return false;
  }
}

TKXDataPtr NormalizeDataPeak(const TKXDataPtr& AData, int32_t ABits) {
  double peak;
  TSection64 range;
  // A linear set has its largest magnitude at one of its two ends, so no search is needed.
  if (const auto linear = QueryAs<IKXDataLinear>(AData); linear && GetIndexRange(AData, range)) {
    peak = std::max(std::abs(linear->GetValue(range.nBegin)), std::abs(linear->GetValue(range.nEnd)));
  } else {
    double min, max;
    if (!QueryAs<IKXDataNumeric>(AData) || !WorkerMinMax(AData, min, max)) return nullptr;
    peak = std::max(std::abs(min), std::abs(max));
  }
  // Keeps the division below away from zero.
  if (peak == 0) return AData;
  if (ABits > 0) {
    // For 16 bits the peak grows by 32768 / 32767, so the largest sample ends at 32767 / 32768.
    const double top = std::ldexp(1.0, ABits - 1);
    peak = peak * top / (top - 1);
  }
  return ScaleData(AData, 1 / peak, 0, UnitUnknown);
}
