/*
 * Turns the fields described by a TFieldInfo into data objects. TWorkerValueExtractor converts a
 * whole input array at once and adds range, unit and scaling to the result.
 * TCustomWorkerFieldInfoValueExtractor serves extractors that find their frames themselves:
 * SetFieldInfo derives the accepted raw range, ExtractField applies it to one frame's bytes, and
 * EndExtraction describes the collected values. Both leave the reading of bits to StoreField and
 * StoreFields.
 */
#include "buselements/extractors/field_info_extractor.h"

#include "arrays/data_exceptions.h"
#include "arrays/host_types.h"
#include "arrays/kx_array.h"
#include "data/data_factory.h"
#include "data/data_flags.h"
#include "data/data_queries.h"
#include "workers/measurements/result_array_pointer.h"

#include <cmath>

namespace {

bool HasFieldRange(const TFieldInfo& f) { return f.dMin != 0 || f.dMax != 0; }

// Numbers are numeric sets, ranged by the field's limits; with scaling the unit belongs to the
// scaled view.
void DescribeFieldValues(IKXDataFactory* factory, const TFieldInfo& f) {
  if (!IsPlainNumber(f.DataType)) return;
  factory->SetNumeric(true);
  if (HasFieldRange(f)) {
    factory->SetRanged(true);
    // The array holds raw values, so the limits are converted too: with gain 0.5 and offset 0 a
    // physical maximum of 100 is set as 200.
    factory->SetMin(FieldRawLimit(f, f.dMin));
    factory->SetMax(FieldRawLimit(f, f.dMax));
  }
  factory->SetUnit(f.dGain == 1 && f.dOffset == 0 ? f.Unit_ : kUnknownUnit);
}

TKXDataPtr ScaledByField(const TKXDataPtr& data, const TFieldInfo& f) {
  // Gain 1 with offset 0 would change nothing, so the data is returned without a scaled view.
  return f.dGain != 1 || f.dOffset != 0 ? ScaleData(data, f.dGain, f.dOffset, f.Unit_) : data;
}

// Elements placed on sections are not a continuous stream, unless the sections are one range.
bool BaseHoldsElementSections(const TKXDataPtr& base) {
  const ComPtr<IArrayNew> array = base ? base->GetArray() : nullptr;
  // Without a base array nothing speaks against a continuous stream.
  if (!array) return false;
  const TKXVarType type = array->GetElementType();
  return (type == vtSection32 || type == vtSection64) && !IsRangeSection(base);
}

void RequireFieldDataType(TKXVarType type) {
  // References would be forged from raw bytes, records have no size to hold the field.
  if (!IsFieldDataType(type)) throw EKXDUnsupportedOutputDataType(type, nullptr);
}

// Converting a double of 2^64 to uint64_t is undefined, and that value does occur: for a 64 bit
// field 2^64 - 1 rounds up to it. Callers pass nothing negative.
uint64_t RawLimitToUInt64(double d) { return d >= 0x1p64 ? UINT64_MAX : uint64_t(d); }

}  // namespace

void TWorkerValueExtractor::DoProcess() {
  TKXDataPtr& output = GetOutput(0);
  // Cleared first, so that an early return or an exception leaves no result of an earlier run.
  output = nullptr;
  const TKXDataPtr input = GetInput(0);
  const TFieldInfo& f = FFieldInfo;
  // A new TFieldInfo has gain 0, so a field that was never set up gives no output and no type
  // error.
  if (!input || f.dGain == 0) return;
  RequireFieldDataType(f.DataType);
  const ComPtr<IArrayNew> elements = input->GetArray();
  if (!elements) return;
  // An 8 byte element has 64 bits; a field of 8 bits at offset 60 needs 68 and is refused.
  if (int64_t(elements->GetElementSize()) * 8 < int64_t(f.wOffset) + f.wSize) throw EKXDInputDataTooSmall();
  const int32_t size = VarTypeSize(f.DataType);
  const TFieldStore store = FieldStoreFor(f, size);
  // Eight byte types go on even if the field cannot be read; for them only the copying is skipped.
  if (store == TFieldStore::NotStored && size != 8) return;
  // Keeping the lower bound lets each value have the same index as the element it came from.
  const int64_t low = elements->GetLow();
  const int32_t n = int32_t(std::max<int64_t>(elements->GetLength(), 0));
  const ComPtr<IArrayNew> values = TKXArray::Create(f.DataType, n, low);
  if (n > 0 && store != TFieldStore::NotStored) {
    const TResultArrayPointer<const uint8_t> source(elements);
    const TResultArrayPointer<uint8_t> dest(values);
    StoreFields(f, store, size, source.get(), elements->GetElementSize(), dest.get(), n);
  }
  const ComPtr<IKXDataFactory> factory = CreateDataFactory(nullptr);
  factory->SetArray(values);
  factory->SetBase(input->GetBase());
  factory->SetTimeStamp(input->GetTimeStamp());
  uint32_t flags = input->GetFlags();
  // Outside a stream there is no earlier block that this one could continue.
  if (!FInStream) flags &= ~kDataContinuation;
  if (!(flags & kDataContinuous) && FAddOutputContinuousFlag && !BaseHoldsElementSections(input->GetBase()))
    flags |= kDataContinuous;
  factory->SetFlags(flags);
  DescribeFieldValues(factory.get(), f);
  output = ScaledByField(factory->Build(), f);
}

TKXDataPtr TWorkerValueExtractor::GetEmptyResult() {
  // The empty result takes type, range, unit and scaling from the field just as DoProcess does, so
  // both describe their values alike.
  RequireFieldDataType(FFieldInfo.DataType);
  const ComPtr<IKXDataFactory> factory = CreateDataFactory(nullptr);
  factory->SetArray(TKXArray::Create(FFieldInfo.DataType, 0, 0));
  factory->SetFlags(kDataFinal);
  DescribeFieldValues(factory.get(), FFieldInfo);
  return ScaledByField(factory->Build(), FFieldInfo);
}

// Replaces the vtUndefined of a new TFieldInfo, so that a value type can be named before a field
// is set.
TCustomWorkerFieldInfoValueExtractor::TCustomWorkerFieldInfoValueExtractor() { FFieldInfo.DataType = vtUInt8; }

void TCustomWorkerFieldInfoValueExtractor::SetFieldInfo(const TFieldInfo& AValue) {
  if (AValue == FFieldInfo) return;
  FFieldInfo = AValue;
  // The full range remains in force if the field has no limits or if they are not finite as raw
  // values.
  FRangeMin = 0;
  FRangeMax = UINT64_MAX;
  if (HasFieldRange(AValue)) {
    // Rounded halves to even; computed as floats, so limits beyond the field are clamped to it.
    const double lo = std::nearbyint(FieldRawLimit(AValue, AValue.dMin));
    const double hi = std::nearbyint(FieldRawLimit(AValue, AValue.dMax));
    if (std::isfinite(lo) && std::isfinite(hi)) {
      // For 8 bits, gain 0.5 and limits -10 to 200, the raw limits -20 and 400 are cut to 0 and
      // 255.
      const double top = std::ldexp(1.0, std::min<int>(AValue.wSize, 64)) - 1;
      const double first = std::max(lo, 0.0), last = std::min(hi, top);
      if (first > last) {
        // No raw value is both at least 1 and at most 0, so ExtractField rejects each one it
        // compares. Limits of 300 to 400 on an 8 bit field lead here.
        FRangeMin = 1;  // an empty range
        FRangeMax = 0;
      } else {
        FRangeMin = RawLimitToUInt64(first);
        FRangeMax = RawLimitToUInt64(last);
      }
    }
  }
  // Reported last, so that whoever reacts already finds the matching raw range.
  DoPropertyChanged(QStringLiteral("FieldInfo"));
}

const TKxElementTypeInfo* TCustomWorkerFieldInfoValueExtractor::GetValueTypeInfo() {
  return VarTypeToTypeInfo(FFieldInfo.DataType);
}

void TCustomWorkerFieldInfoValueExtractor::EndExtraction(IKXDataFactory* AValues, IKXDataFactory*) {
  // The values stay raw and carry gain and offset along; the limits below are therefore raw too,
  // but not rounded as in SetFieldInfo.
  AValues->SetGain(FFieldInfo.dGain);
  AValues->SetOffset(FFieldInfo.dOffset);
  if (!HasFieldRange(FFieldInfo)) return;
  const double lo = FieldRawLimit(FFieldInfo, FFieldInfo.dMin), hi = FieldRawLimit(FFieldInfo, FFieldInfo.dMax);
  if (!std::isfinite(lo) || !std::isfinite(hi)) return;
  AValues->SetRanged(true);
  AValues->SetMin(lo);
  AValues->SetMax(hi);
}

bool TCustomWorkerFieldInfoValueExtractor::ExtractField(const uint8_t* ABytes, int64_t ACount, void* ADest) const {
  const TFieldInfo& f = FFieldInfo;
  // StoreField does not know the length of the data, so this test must come before it.
  if (!ABytes || !IsFieldDataType(f.DataType) || ACount * 8 < int64_t(f.wOffset) + f.wSize) return false;
  const int32_t size = VarTypeSize(f.DataType);
  const TFieldStore store = FieldStoreFor(f, size);
  uint64_t raw = 0;
  if (!StoreField(f, store, size, ABytes, ADest, raw)) return false;
  // Whole-byte copies report 0 as raw value, which says nothing about the range, so they skip the
  // test. For bits, ADest is already written when the range rejects the value; it counts only if
  // true is returned.
  return store == TFieldStore::Bytes || (raw >= FRangeMin && raw <= FRangeMax);
}
