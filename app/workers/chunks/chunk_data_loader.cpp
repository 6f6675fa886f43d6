#include "workers/chunks/chunk_data_loader.h"

#include "arrays/element_types.h"
#include "arrays/kx_array.h"
#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/routines/raw_data_types.h"
#include "data/array_services.h"
#include "data/data_queries.h"
#include "objectmodel/routines/general_routines.h"
#include "objectmodel/values/math_errors.h"
#include "objectmodel/values/unit_constants.h"
#include "objectmodel/values/units.h"
#include "objectmodel/values/value_texts.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

namespace {

const TFourChars kFmt{"FMT "}, kData{"DATA"}, kUnit{"UNIT"}, kBounds{"BNDS"}, kTime{"TIME"}, kTimeText{"TIMS"},
    kPreSamples{"PRSA"}, kResolution{"RESO"}, kStart{"SVAL"}, kSampleFrequency{"SAFR"}, kDomain{"DOMN"},
    kDataSize{"DASI"};

constexpr uint32_t kDomainTime = 0, kDomainFrequency = 1;

// The format record; a shorter chunk reads as if its missing bytes were 0.
struct TFormatRecord {
  uint32_t version = 0;
  uint16_t typeCode = 0;
  int64_t rawMin = 0, rawMax = 0;
};

bool ReadFormat(TIFFStream* AIFF, PChunkItem AChunk, TFormatRecord& AFormat) {
  uint8_t bytes[40] = {};
  if (TIFFHelper(AIFF, AChunk).ReadN(kFmt, bytes, sizeof(bytes)) == 0) return false;
  std::memcpy(&AFormat.version, bytes, 4);
  std::memcpy(&AFormat.typeCode, bytes + 4, 2);
  std::memcpy(&AFormat.rawMin, bytes + 16, 8);
  std::memcpy(&AFormat.rawMax, bytes + 32, 8);
  return AFormat.version <= 1;
}

// The element type of a stored type code; raw file bytes only ever become plain numbers.
TKXVarType StoredElementType(uint16_t ATypeCode) {
  switch (ATypeCode) {
    case 2:
    case 3:
    case 4:
    case 5:
    case 11:
    case 16:
    case 17:
    case 18:
    case 19:
    case 20: return VariantTypeToVarType(ATypeCode);
    default: return vtUndefined;
  }
}

struct TRawRange {
  double min, max;
};

TRawRange FullRawRange(TKXVarType AType) {
  switch (AType) {
    case vtBool16: return {0, 65535};
    case vtInt8: return {-128, 127};
    case vtInt16: return {-32768, 32767};
    case vtInt32: return {-2147483648.0, 2147483647.0};
    case vtInt64: return {-9223372036854775808.0, 9223372036854775807.0};
    case vtUInt8: return {0, 255};
    case vtUInt16: return {0, 65535};
    default: return {0, 4294967295.0};  // vtUInt32
  }
}

template <class T>
void ShiftRight(void* ASamples, int32_t ACount, int32_t AShift) {
  auto* p = static_cast<T*>(ASamples);
  for (int32_t i = 0; i < ACount; ++i) p[i] = T(p[i] >> AShift);
}

// Left-aligned samples of fewer bits than the element come down to their own range.
double ShiftSamples(TKXVarType AType, void* ASamples, int32_t ACount, int32_t AShift) {
  switch (AType) {
    case vtUInt8: ShiftRight<uint8_t>(ASamples, ACount, AShift); return double(0xFFu >> AShift);
    case vtUInt16: ShiftRight<uint16_t>(ASamples, ACount, AShift); return double(0xFFFFu >> AShift);
    default: ShiftRight<uint32_t>(ASamples, ACount, AShift); return double(0xFFFFFFFFu >> AShift);
  }
}

// The samples the "DATA" chunk holds; none known without it or a format of a loadable type.
std::optional<int64_t> StoredSampleCount(TIFFStream* AIFF, PChunkItem AChunk) {
  TFormatRecord format;
  const PChunkItem dataChunk = AIFF->FindChunkIn(AChunk, {kData}, 1);
  if (!dataChunk || !ReadFormat(AIFF, AChunk, format)) return std::nullopt;
  const uint16_t typeCode = format.typeCode & 0x0FFF;
  if (StoredElementType(typeCode) == vtUndefined) return std::nullopt;
  return int64_t(AIFF->GetChunkSize(dataChunk) / uint32_t(VarTypeSize(typeCode)));
}

// Whether the stream holds all the bytes a chunk claims: a last chunk may claim more than the file has.
bool ChunkIsWhole(TIFFStream* AIFF, PChunkItem AChunk) {
  const int64_t data = AIFF->GetChunkPosition(AChunk) + 8;  // behind the chunk header
  return data + int64_t{AIFF->GetChunkSize(AChunk)} <= AIFF->Stream()->Size();
}

// The first index of data with that many pre-samples; the count must fit behind it.
int64_t FirstIndex(int64_t APreSamples, int64_t ACount) {
  if (APreSamples == std::numeric_limits<int64_t>::min() || -APreSamples > std::numeric_limits<int64_t>::max() - ACount)
    throw EKXDUnsupportedData();
  return -APreSamples;
}

// An ISO 8601 text, read as local time, as a day count.
double DaysOfIsoText(const QByteArray& AText) {
  if (const std::optional<double> days = IsoTextToDateTime(AText)) return *days;
  throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(QString::fromLatin1(AText)));
}

}  // namespace

bool CanLoadIFFData(TIFFStream* AIFF, PChunkItem AChunk) {
  TIFFHelper h(AIFF, AChunk);
  TFormatRecord format;
  return h.Contains(kFmt) && h.Contains(kData) && ReadFormat(AIFF, AChunk, format);
}

TKXDataPtr LoadIFFDataBase(TIFFStream* AIFF, PChunkItem AChunk, bool bForce) {
  if (!bForce && !CanLoadIFFData(AIFF, AChunk)) return nullptr;
  TIFFHelper h(AIFF, AChunk);
  const auto base = NewData<TKXDataLinear>(true);
  base->SetStart(h.ReadDouble(kStart, 0));
  const double sampleFrequency = h.ReadDouble(kSampleFrequency, 1);
  if (sampleFrequency == 0) throw EZeroDivide();
  base->SetDelta(1 / sampleFrequency);
  const uint32_t domain = h.ReadDWORD(kDomain, kDomainTime);
  if (domain == kDomainTime)
    base->SetUnit(UnitSecond);
  else if (domain == kDomainFrequency)
    base->SetUnit(UnitHertz);
  const double days = h.Contains(kTimeText) ? DaysOfIsoText(h.ReadAnsiString(kTimeText, {})) : h.ReadDouble(kTime, 0);
  base->SetTimeStamp(DateTimeToUnixNanoseconds(SanitizeDays(days)));
  const int64_t count = h.ReadInt64(kDataSize, 0);
  // The stored count is a 32-bit count of no more samples than the record holds; anything else
  // is a damaged record, not a wrapped one, and must not size the base or what is mapped onto it.
  const int64_t stored = StoredSampleCount(AIFF, AChunk).value_or(std::numeric_limits<int64_t>::max());
  const int64_t limit = std::min<int64_t>(std::numeric_limits<int32_t>::max(), stored);
  if (count < 0 || count > limit) throw EKXDUnsupportedData();
  const int64_t first = FirstIndex(h.ReadInt64(kPreSamples, 0), count);
  base->SetArray(base->GetArray()->Slice(first, int32_t(count)));
  return base;
}

TKXDataPtr LoadIFFData(TIFFStream* AIFF, PChunkItem AChunk) {
  const ComPtr<TWorkerLoadIFFData> loader(NewObject<TWorkerLoadIFFData>());
  loader->SetChunk(AIFF, AChunk);
  return loader->Process();
}

bool TWorkerLoadIFFData::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IWorkerLoadIFFData::IID) {
    auto* intf = static_cast<IWorkerLoadIFFData*>(this);
    intf->_AddRef();
    *obj = intf;
    return true;
  }
  return TKXDataWorkerSO::GetOwnInterface(iid, obj);
}

void TWorkerLoadIFFData::SetBase(const TKXDataPtr& Value) {
  FBase = Value;
  FAutoCreateBase = false;
}

void TWorkerLoadIFFData::SetChunk(TIFFStream* AIFF, PChunkItem AChunk) {
  FIFF = AIFF;
  FChunk = AChunk;
}

void TWorkerLoadIFFData::DoProcess() {
  TKXDataPtr& result = GetOutput(0);
  result = nullptr;
  if (!FIFF || !FChunk) return;  // nothing to read from yet
  const PChunkItem dataChunk = FIFF->FindChunkIn(FChunk, {kData}, 1);
  TFormatRecord format;
  if (!ReadFormat(FIFF, FChunk, format) || !dataChunk) return;
  try {
    result = Load();
  } catch (const std::exception&) {
    result = nullptr;  // a data set that cannot be rebuilt is no data set
  }
}

TKXDataPtr TWorkerLoadIFFData::Load() {
  TIFFHelper h(FIFF, FChunk);
  TFormatRecord format;
  ReadFormat(FIFF, FChunk, format);
  const uint16_t typeCode = format.typeCode & 0x0FFF;
  const QString unit = CheckedUnitDef(h.ReadWS(kUnit, QStringLiteral("V")), UnitVolt);
  double bounds[2] = {};
  if (!h.Read(kBounds, bounds, sizeof(bounds))) return nullptr;
  const double days = SanitizeDays(h.ReadDouble(kTime, 0));

  const TKXVarType elementType = StoredElementType(typeCode);
  const int32_t elementSize = VarTypeSize(typeCode);
  if (elementType == vtUndefined || elementSize <= 0) return nullptr;
  const PChunkItem dataChunk = FIFF->FindChunkIn(FChunk, {kData}, 1);
  // Samples the file does not hold are damaged data, not an array to allocate.
  if (!ChunkIsWhole(FIFF, dataChunk)) throw EKXDUnsupportedData();
  const uint32_t count = FIFF->GetChunkSize(dataChunk) / uint32_t(elementSize);
  if (count > uint32_t(std::numeric_limits<int32_t>::max())) return nullptr;

  const auto data = NewData<TKXDataRanged>();
  data->SetFlags(kDataContinuous | kDataFinal);
  data->SetTimeStamp(DateTimeToUnixNanoseconds(days));
  const int64_t first = FirstIndex(h.ReadInt64(kPreSamples, 0), count);
  data->SetArray(TKXArray::Create(elementType, int32_t(count), first));
  double gain = 1, offset = 0;
  {
    const data_arrays::TArrayData samples(data->GetArray().get());
    const uint32_t bytes = count * uint32_t(elementSize);
    // A file shorter than its chunk index says holds no usable samples.
    if (bytes > 0 && FIFF->ReadChunkDataN(dataChunk, samples.Pointer(), bytes, 0) != bytes) return nullptr;
    data->SetResolution(double(h.ReadDWORD(kResolution, 0)));
    if (elementType == vtFloat32 || elementType == vtFloat64) {
      data->SetUnit(unit);
      data->SetMin(bounds[0]);
      data->SetMax(bounds[1]);
    } else {
      TRawRange raw = FullRawRange(elementType);
      if (elementType == vtUInt8 || elementType == vtUInt16 || elementType == vtUInt32) {
        const int32_t width = 8 * elementSize;
        const uint32_t resolution = h.ReadDWORD(kResolution, 12);
        // No sample has more bits than an int counts: such a "RESO" is damage.
        if (resolution > uint32_t(std::numeric_limits<int32_t>::max())) throw EKXDUnsupportedData();
        const int32_t shift = width - int32_t(resolution);
        if (format.version != 0) {
          raw = {double(format.rawMin), double(format.rawMax)};
        } else if (shift > 0 && shift < width) {
          raw.max = ShiftSamples(elementType, samples.Pointer(), int32_t(count), shift);
        }
      }
      data->SetMin(raw.min);
      data->SetMax(raw.max);
      // A raw range of no width gives no scale: the division would trap.
      if (raw.max == raw.min) {
        if (bounds[1] == bounds[0]) throw EInvalidOp();
        throw EZeroDivide();
      }
      gain = (bounds[1] - bounds[0]) / (raw.max - raw.min);
      offset = bounds[0] - raw.min * gain;
    }
  }
  if (FAutoCreateBase) {
    const TKXDataPtr base = LoadIFFDataBase(FIFF, FChunk, true);
    data->SetBase(base);
    if (FRememberCreatedBase) SetBase(base);
  } else {
    data->SetBase(FBase);
  }
  return ScaleData(data, gain, offset, unit);
}
