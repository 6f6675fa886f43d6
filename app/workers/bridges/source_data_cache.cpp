/*
 * Turns the current block of a source into a data set and remembers, for each source, where its
 * stream stands. Sources that offer ISource2 hand out their own set; for the others the samples
 * are copied into the most compact lossless type and given a base. The entry found by the source's
 * identity carries the stream's base, next index and flags from one call to the next, and goes
 * when the source is removed. The blocks of a stream must therefore be fetched in order, each
 * once.
 */
#include "workers/bridges/source_data_cache.h"

#include "arrays/kx_array.h"
#include "core/objects/object_references.h"
#include "core/routines/raw_data_types.h"
#include "core/routines/sample_conversion.h"
#include "data/data_crop.h"
#include "data/data_flags.h"
#include "data/empty_data.h"
#include "objectmodel/values/unit_constants.h"
#include "objectmodel/values/value_texts.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// The samples of a data collector that fills from the left are only those collected so far,
// until it has wrapped around in overwrite mode.
int64_t ValidSampleCount(ISource* ASource) {
  // A block of 1000 with 300 samples collected so far counts 300. The clamp keeps the count within
  // the block, so later reads stay inside the buffer.
  const int64_t size = ASource->GetDataSize();
  const auto collector = QueryAs<IDataCollector>(ASource);
  if (!collector || collector->GetFillMode() != fmLeftToRight) return size;
  if (collector->GetFullOption() == foOverwrite && collector->GetWrapped()) return size;
  return std::clamp<int64_t>(collector->GetSamplesInBuffer(), 0, size);
}

// The most compact element type that holds the samples without loss: codes of the resolution's
// storage width when every sample lies on the resolution's grid of the display range, else a
// narrower float. The grid is the resolution's own, not the storage width's, because the codes
// are cut down to the resolution afterwards.
uint32_t CompactDataType(ISource* ASource, const void* ASamples, int64_t ACount) {
  const uint32_t type = ASource->GetDataTypeSI();
  const int32_t size = DataTypeSize(type);
  const int32_t resolution = int32_t(ASource->GetResolution());
  const int32_t bits = StorageBitsForResolution(resolution);
  const uint32_t floatType = FloatDataTypeForBits(resolution);
  const bool floatIsSmaller = DataTypeSize(floatType) < size;
  const double min = ASource->GetMinVal(), max = ASource->GetMaxVal();
  // The width checks come first, so the samples are scanned only when codes would save space. For
  // 8-byte samples and 16 storage bits, 16 is below 64, and the codes must also be narrower than
  // the float type.
  if (bits < 8 * size && bits < 8 * DataTypeSize(floatType) && SamplesInRange(ASamples, type, ACount, min, max, bits) &&
      SamplesFitResolution(ASamples, type, ACount, min, max, std::min(resolution, bits)))
    return UnsignedDataTypeForBits(bits);
  return floatIsSmaller ? floatType : type;
}

// Compares the values exactly, without tolerance. Bases that are not linear or have no array count
// as different.
bool SameLinearBase(const TKXDataPtr& A, const TKXDataPtr& B) {
  const auto a = QueryAs<IKXDataLinear>(A), b = QueryAs<IKXDataLinear>(B);
  if (!a || !b) return false;
  const ComPtr<IArrayNew> arrayA = a->GetArray(), arrayB = b->GetArray();
  if (!arrayA || !arrayB) return false;
  return a->GetTimeStamp() == b->GetTimeStamp() && a->GetDelta() == b->GetDelta() && a->GetStart() == b->GetStart() &&
         a->GetFlags() == b->GetFlags() && arrayA->GetLow() == arrayB->GetLow() &&
         arrayA->GetHigh() == arrayB->GetHigh() && UnitsEqual(a->GetUnit(), b->GetUnit());
}

template <class T>
void ShiftCodes(IArrayNew* AArray, int32_t AShift) {
  auto* codes = static_cast<T*>(AArray->GetDataPointer());
  const int64_t n = AArray->GetLength();
  // The shift promotes small types to int, hence the cast back to the element type.
  for (int64_t i = 0; i < n; ++i) codes[i] = T(codes[i] >> AShift);
  AArray->ReleaseDataPointer();
}

// Codes of the storage width carry the resolution's bits at their top; moving them down makes
// the codes count the resolution's own levels.
void ShiftCodesDown(IArrayNew* AArray, int32_t AShift) {
  switch (AArray->GetElementType()) {
    case vtUInt8: return ShiftCodes<uint8_t>(AArray, AShift);
    case vtUInt16: return ShiftCodes<uint16_t>(AArray, AShift);
    case vtUInt32: return ShiftCodes<uint32_t>(AArray, AShift);
    default: return;
  }
}

}  // namespace

TKXDataPtr DefaultSourceBase(ISource* ASource) {
  const auto base = NewData<TKXDataLinear>(true);
  base->SetTimeStamp(DateTimeToUnixNanoseconds(ASource->GetDateTime()));
  if (ASource->GetDomain() == dmTime) {
    // A sample frequency of 1000 gives a step of 0.001 seconds.
    base->SetDelta(1 / ASource->GetSampleFrequency());
    base->SetUnit(UnitSecond);
  } else if (ASource->GetDomain() == dmFrequency) {
    base->SetDelta(1 / ASource->GetBinsPerHz());
    base->SetUnit(UnitHertz);
  } else {
    base->SetUnit(UnitUnknown);
  }
  base->SetStart(ASource->GetStartVal());
  return base;
}

TSourceDataBaseCache::TSourceDataBaseCache() : FSourceRef(new TObjectReferences(false), FreeReferences) {
  FSourceRef->OnObjectRemoving = [this](TObjectReferences*, IInterface* object, int32_t) { SourceGoing(object); };
}

TSourceDataBaseCache::~TSourceDataBaseCache() {
  // Detached before the list is cleared, so that clearing cannot call back into SourceGoing during
  // destruction.
  FSourceRef->OnObjectRemoving = nullptr;
  FSourceRef->Clear();
}

TSourceDataBaseCache::TSourceBase* TSourceDataBaseCache::FindEntry(ISource* ASource) {
  // Entries are keyed by identity, since one object can be reached through different interface
  // pointers.
  IInterface* identity = Identity(ASource);
  for (TSourceBase& entry : FSourceBase)
    if (entry.Source == identity) return &entry;
  return nullptr;
}

// The returned reference points into FSourceBase, so use it before the cache adds or erases
// another entry.
TSourceDataBaseCache::TSourceBase& TSourceDataBaseCache::StoreEntry(ISource* ASource, const TKXDataPtr& ABase,
                                                                    int64_t ALow) {
  TSourceBase* entry = FindEntry(ASource);
  if (!entry) {
    // Done only with a new entry, so that a source is referenced once however many blocks it
    // delivers.
    FSourceRef->Add(ASource);
    FSourceBase.push_back({Identity(ASource), nullptr, 0, 0});
    entry = &FSourceBase.back();
  }
  entry->Base = ABase;
  entry->Low = ALow;
  return *entry;
}

void TSourceDataBaseCache::SourceGoing(IInterface* ASource) {
  IInterface* identity = Identity(ASource);
  std::erase_if(FSourceBase, [identity](const TSourceBase& e) { return e.Source == identity; });
}

TKXDataPtr TSourceDataBaseCache::GetSourceData(ISource* ASource, bool bStream, bool bEndStream, const TKXDataPtr& ABase,
                                               bool bForceUseOld) {
  if (!ASource) return nullptr;
  // On this road bEndStream and ABase have no effect and no entry is made. Outside a stream the
  // set is returned without its continuation flag.
  if (!bForceUseOld) {
    if (const auto source2 = QueryAs<ISource2>(ASource)) {
      TKXDataPtr data = source2->GetData();
      return bStream ? data : ClearDataFlags(data, kDataContinuation);
    }
  }
  auto* source = dynamic_cast<TCustomSource*>(ASource);
  const int64_t size = ASource->GetDataSize();
  // Arrays count their items in 32 bits: a larger block cannot become one set.
  if (!source || size < 1 || size > INT32_MAX) return nullptr;
  const void* samples = source->GetDataPointer();
  if (!samples) return nullptr;
  try {
    const uint32_t type = ASource->GetDataTypeSI();
    const int64_t count = ValidSampleCount(ASource);
    const uint32_t chosen = CompactDataType(ASource, samples, count);

    const auto data = NewData<TKXDataRanged>();
    data->SetFlags(kDataContinuous | (bStream ? kDataContinuation : 0) | (bEndStream ? kDataFinal : 0));
    // With 100 pre-samples the block starts at index -100, and index 0 is the first sample after
    // them.
    int64_t low = -ASource->GetPreSamples();
    TSourceBase* entry = FindEntry(ASource);
    if (bStream && !(entry && entry->Base)) bStream = false;  // no stream to continue: a new one starts
    TKXDataPtr base;
    if (!bStream) {
      base = DefaultSourceBase(ASource);
      // A stream that ends with its first block leaves no base behind, so the next call starts
      // afresh. Otherwise the entry keeps the uncropped base for the blocks to come.
      entry = &StoreEntry(ASource, bEndStream ? nullptr : base, bEndStream ? 0 : size);
    } else {
      base = entry->Base;
      // For blocks of 1000 without pre-samples, the first covers 0 to 999; the second finds low at
      // 1000 and leaves 2000 for the third.
      low = entry->Low;
      if (bEndStream) {
        // The entry itself stays, so GetSourceFlags can still answer; the missing base makes the
        // next call start a new stream.
        entry->Base = nullptr;
        entry->Low = 0;
      } else {
        entry->Low = low + size;
      }
    }
    base = CropData(base, low, size, 1, kExtendToNeighbour, kExtendToNeighbour);
    entry->Flags = data->GetFlags();
    if (ABase && SameLinearBase(ABase, base)) base = ABase;  // consumers compare bases by identity
    data->SetBase(base);

    const double min = ASource->GetMinVal(), max = ASource->GetMaxVal();
    // No narrower type fits, so the samples are copied as they are and keep the source's unit and
    // range.
    if (chosen == type) {
      data->SetUnit(ASource->GetUnit());
      data->SetMin(min);
      data->SetMax(max);
      data->SetArray(TKXArray::CreateOfRaw(SourceDataTypeToVarType(type), samples, int32_t(count), low));
      return data;
    }
    const ComPtr<IArrayNew> array = TKXArray::Create(SourceDataTypeToVarType(chosen), int32_t(count), low);
    data->SetArray(array);
    bool converted;
    {
      void* target = array->GetDataPointer();
      // Releases the array's pointer when the inner block ends, also on an exception, and before
      // ShiftCodesDown fetches it again.
      struct TRelease {
        IArrayNew* a;
        ~TRelease() { a->ReleaseDataPointer(); }
      } release{array.get()};
      converted = ConvertSamples(samples, target, type, chosen, count, min, max);
    }
    if (!converted) return nullptr;
    // Floats still hold values in the source's unit, so they need no scaling set around them.
    if (chosen & dtFloatMask) {
      data->SetUnit(ASource->GetUnit());
      data->SetMin(min);
      data->SetMax(max);
      return data;
    }
    const int32_t resolution = int32_t(ASource->GetResolution());
    const int32_t bits = 8 * DataTypeSize(chosen);
    // With a resolution of 12 in 16-bit codes the shift is 4, and code 65520 becomes 4095, the
    // maximum set below.
    if (resolution < bits) ShiftCodesDown(array.get(), bits - resolution);
    data->SetMin(0);
    data->SetMax(std::ldexp(1.0, resolution) - 1);
    // The codes are wrapped with a factor and an offset that lead back to the source's values. For
    // a range of -10 to 10 and 12 bits the factor is 20 / 4096, so code 2048 stands for 0.
    return NewData<TKXDataRangedScaled>(TKXDataPtr(data), (max - min) / (data->GetMax() + 1), min, ASource->GetUnit());
  } catch (...) {
    // An exception ends as a null set, the same answer as for a source without usable samples.
    return nullptr;
  }
}

TKXDataPtr TSourceDataBaseCache::GetSourceBase(ISource* ASource) {
  if (!ASource) return nullptr;
  if (const auto source2 = QueryAs<ISource2>(ASource)) {
    const TKXDataPtr data = source2->GetData();
    return data ? data->GetBase() : nullptr;
  }
  // While a stream runs this is the base from its start, not the cropped one of the last block.
  // Otherwise a fresh default is built and not stored.
  if (TSourceBase* entry = FindEntry(ASource); entry && entry->Base) return entry->Base;
  return DefaultSourceBase(ASource);
}

// AFlags is written only when the answer is true. For a source without ISource2 the flags are
// those of the last set built, so there are none before the first GetSourceData.
bool TSourceDataBaseCache::GetSourceFlags(ISource* ASource, uint32_t& AFlags) {
  if (!ASource) return false;
  if (const auto source2 = QueryAs<ISource2>(ASource)) {
    const TKXDataPtr data = source2->GetData();
    if (!data) return false;
    AFlags = data->GetFlags();
    return true;
  }
  const TSourceBase* entry = FindEntry(ASource);
  if (!entry) return false;
  AFlags = entry->Flags;
  return true;
}

// One cache serves all callers, which lets a stream's position carry over between them; it is
// built on the first call.
TSourceDataBaseCache& SourceDataBaseCache() {
  static TSourceDataBaseCache cache;
  return cache;
}
