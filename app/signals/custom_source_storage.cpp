// SPDX-License-Identifier: GPL-3.0-or-later
// The stored form of a source: its description as value chunks, and its samples with their
// format record in the storage type that keeps them exactly at the least size.

#include "signals/custom_source.h"

#include "core/iff/enciphered_iff.h"
#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/routines/raw_data_types.h"
#include "core/routines/sample_conversion.h"
#include "objectmodel/values/unit_constants.h"
#include "objectmodel/values/units.h"
#include "objectmodel/values/value_texts.h"
#include "signals/save_options.h"
#include "signals/source_samples.h"
#include "signals/storage/coded_sample_chunks.h"
#include "signals/storage/data_chunks.h"
#include "signals/storage/key_ciphers.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kSkipSourcePart = 0x8000;
constexpr uint32_t kDefaultProtectionKind = 0x2;
// Samples are checked for their storage type this many bytes at a time.
constexpr int64_t kCheckBlockBytes = 32768;
// A stored record length is trusted only up to this many bytes of samples. A record saved
// without its samples keeps its length as a setting, so a small file may ask for that much; the
// fuzzing build asks for less than the fuzzer's memory limit.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
constexpr int64_t kMaxLoadedSampleBytes = int64_t(256) << 20;
#else
constexpr int64_t kMaxLoadedSampleBytes = int64_t(16) << 30;
#endif
constexpr double kMaxLegacyDays = 3650000;

const TFourChars kFmt{"FMT "}, kData{"DATA"}, kCipherData{"CDAT"}, kKey{"KEY "}, kProtection{"DAPK"}, kTimeText{"TIMS"},
    kTimeDays{"TIME"};

// The type flag of a legacy code or a flag; conversions take flags only.
uint32_t TypeFlagOf(uint32_t type) {
  const uint16_t varType = DataTypeToVarType(type);
  return varType ? VarTypeToDataType(varType | 0x2000) : 0;
}

int32_t BitsOf(uint32_t type) { return DataTypeSize(type) * 8; }

// The samples a record's sample chunk holds, or -1 when it has none (a record saved without
// data keeps its length as a setting).
int64_t StoredSampleCount(TIFFStream* iff, PChunkItem chunk) {
  TIFFHelper h(iff, chunk);
  uint8_t format[40] = {};
  if (h.ReadN(kFmt, format, sizeof(format)) < 6) return -1;
  uint16_t varType;
  std::memcpy(&varType, format + 4, 2);
  const int32_t size = DataTypeSize(TypeFlagOf(VarTypeToDataType(varType)));
  const TFourChars& id = h.Contains(kData) ? kData : kCipherData;
  if (!h.Contains(id) || size <= 0) return -1;
  return int64_t(h.GetSize(id)) / size;
}

// Whether every sample passes the check, read a block at a time; the first block that fails ends
// the reading.
template <class TCheck>
bool EveryBlock(const TSampleBlockRead& read, uint32_t type, int64_t count, TCheck&& passes) {
  const int64_t block = std::max<int64_t>(kCheckBlockBytes / DataTypeSize(type), 1);
  std::vector<char> buffer(size_t(std::min(block, count) * DataTypeSize(type)));
  for (int64_t done = 0; done < count; done += block) {
    const int64_t n = std::min(block, count - done);
    if (!passes(read(done, n, buffer.data()), n)) return false;
  }
  return true;
}

// The narrowest type that keeps the samples exactly (see the storage rules); everyFits tells whether
// every sample lies on the grid of that many bits.
template <class TEveryFits>
uint32_t StorageType(uint32_t type, uint32_t resolution, TEveryFits&& everyFits) {
  const int32_t width = StorageBitsForResolution(int32_t(resolution));
  const uint32_t floatType = FloatDataTypeForBits(int32_t(resolution));
  const uint32_t fallback = DataTypeSize(floatType) < DataTypeSize(type) ? floatType : type;
  if (width < BitsOf(type) && width < BitsOf(floatType) && everyFits(width)) return UnsignedDataTypeForBits(width);
  return fallback;
}

// Unsigned codes span their whole width: code k stands for low + k (high - low) / 2^width. The
// record says so with the raw bounds 0 and 2^width (version 1), so that readers which otherwise
// take version-0 codes as left-aligned samples of the resolution read them as written.
void WriteFormatRecord(TIFFHelper& h, uint32_t storage, int32_t distribution) {
  uint8_t format[40] = {};
  const uint16_t varType = DataTypeToVarType(storage);
  std::memcpy(format + 4, &varType, 2);
  std::memcpy(format + 8, &distribution, 4);
  if (storage & (dtUInt8 | dtUInt16 | dtUInt32)) {
    const uint32_t version = 1;
    const int64_t rawMin = 0, rawMax = int64_t(1) << BitsOf(storage);
    std::memcpy(format, &version, 4);
    std::memcpy(format + 16, &rawMin, 8);
    std::memcpy(format + 32, &rawMax, 8);
  }
  h.Write(kFmt, format, sizeof(format));
}

// Eight characters drawn from the operating system's cryptographic source.
QString NewKeyText() {
  static const char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_";
  QString key;
  for (int i = 0; i < 8; ++i) key += QLatin1Char(kAlphabet[QRandomGenerator::system()->bounded(63)]);
  return key;
}

}  // namespace

uint16_t TCustomSource::GetDataType() const { return DataTypeToVarType(FDataTypeSI); }
void TCustomSource::SetDataType(uint16_t varType) { SetDataTypeSI(VarTypeToDataType(varType)); }

uint32_t TCustomSource::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  uint32_t result = TCustomSignal::SaveToIFFStreamInt(AIFF, AChunk, dwOptions);
  TIFFHelper h(AIFF, AChunk);
  if (ComPtr<ISourceContainer> container = QueryAs<ISourceContainer>(GetContainer().get()))
    h.WriteLongInt("OUT#", container->IndexOfOutput(this));
  if (dwOptions & kSkipSourcePart) return result;
  h.WriteWS("UNIT", FUnit);
  h.WriteDWORD("ULCK", FUnitLocked ? 0xFFFFFFFF : 0);
  h.WriteWS("DUNT", FDomainUnit);
  const double bounds[2] = {FBounds.rLow, FBounds.rHigh};
  h.Write("BNDS", bounds, sizeof(bounds));
  h.WriteDWORD("FIXR", FOutputRangeFixed ? 1 : 0);
  h.WriteDWORD("SNPR", FOutputRangeSnapToStd ? 1 : 0);
  h.WriteWord("DATY", GetDataType());
  h.WriteDWORD("DOMN", FDomain);
  h.WriteLongInt("DADI", FDataDistribution);
  h.WriteInt64("DASI", FDataSize);
  // An instrument channel's pre-samples follow its trigger, not the stored field.
  h.WriteInt64("PRSA", GetPreSamples());
  h.WriteDouble("SVAL", FStartVal);
  if (FDomain == dmTime) h.WriteDouble("SAFR", FSampleFrequency);
  if (FDomain == dmFrequency) h.WriteDouble("SAFR", FBinsPerHz);
  h.WriteLongInt("COLR", FColor);
  h.WriteDWORD("COLM", FColorMode);
  h.WriteDWORD("RESO", FResolution);

  const bool stored = !(dwOptions & kWithoutData) && SaveSamples(AIFF, AChunk);
  if (stored) {
    h.WriteAnsiString(kTimeText, DateTimeToIsoText(FDateTime));
  } else {
    result |= kWithoutData;
    for (const TFourChars& id : {kFmt, kData, kCipherData, kProtection, kTimeDays, kTimeText}) h.Remove(id);
  }
  return result;
}

// Stream errors while writing samples pass to the caller: a full disk is not "no data". The
// samples are read a block at a time, so that a save makes no copy of the whole record; where the
// source holds its record as codes, they are checked and written from the codes themselves.
bool TCustomSource::SaveSamples(TIFFStream* iff, PChunkItem chunk) {
  const uint32_t type = TypeFlagOf(FDataTypeSI);
  if (DataTypeSize(type) == 0 || FDataSize <= 0) return false;
  const TSourceSamples samples(this);
  if (!samples.Valid()) return false;
  const TSampleCodeRuns* codes = samples.Codes();
  const double low = FBounds.rLow, high = FBounds.rHigh;
  const TSampleBlockRead read = [&samples](int64_t first, int64_t count, void* buffer) -> const void* {
    return samples.Read(first, count, buffer);
  };
  const uint32_t storage = StorageType(type, FResolution, [&](int32_t width) {
    if (codes) return EveryCodedSampleFits(*codes, FDataSize, low, high, width);
    return EveryBlock(read, type, FDataSize, [&](const void* block, int64_t n) {
      return SamplesInRange(block, type, n, low, high, width) && SamplesFitResolution(block, type, n, low, high, width);
    });
  });
  const auto write = [&](const TFourChars& id, const QString& key) {
    return codes ? WriteCodedSampleChunk(*iff, chunk, id, *codes, FDataSize, storage, low, high, key)
                 : WriteSampleChunk(*iff, chunk, id, read, FDataSize, type, storage, low, high, key);
  };
  TIFFHelper h(iff, chunk);
  WriteFormatRecord(h, storage, FDataDistribution);

  if (FDataProtectionKind == 0) {
    if (!write(kData, {})) return false;
    h.Remove(kCipherData);
    h.Remove(kProtection);
    return true;
  }
  const QString key = NewKeyText();
  QByteArray protectedKey = CipherKeyBytes(key);
  const uint32_t failed = KeyCipherList().Encrypt(protectedKey, FDataProtectionKind);
  FailedDataProtectionKinds() |= failed;
  if (failed != 0) return false;
  if (!write(kCipherData, key)) return false;
  h.WriteAnsiString(kKey, protectedKey);
  h.WriteDWORD(kProtection, FDataProtectionKind);
  return true;
}

uint32_t TCustomSource::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  uint32_t result = TCustomSignal::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  if (dwOptions & kSkipSourcePart) return result | kWithoutData;
  TIFFHelper h(AIFF, AChunk);
  FUnitLocked = false;
  SetUnit(CheckedUnitDef(h.ReadWS("UNIT", UnitVolt), UnitVolt));
  FUnitLocked = h.ReadDWORD("ULCK", 0) != 0;
  FDomainUnit = CheckedUnitDef(h.ReadWS("DUNT", UnitEmpty), UnitEmpty);
  double bounds[2];
  if (h.GetSize("BNDS") == sizeof(bounds) && h.Read("BNDS", bounds, sizeof(bounds)))
    SetMinMaxVal(bounds[0], bounds[1], true);
  uint32_t fixed = h.ReadDWORD("FIXR", 0), snap = h.ReadDWORD("SNPR", 0);
  PChunkItem parent = AChunk->pParent;
  if (fixed == 0 && snap == 0 && parent && parent->sTypeID == TFourChars("MIMO")) {
    TIFFHelper block(AIFF, parent);
    fixed = block.ReadDWORD("FIXR", 0);
    snap = block.ReadDWORD("SNPR", 0);
  }
  SetOutputRangeFixed(fixed != 0);
  SetOutputRangeSnapToStd(snap != 0);
  if (!(dwOptions & kWithoutData)) SetDataType(h.ReadWord("DATY", GetDataType()));
  const uint32_t domain = h.ReadDWORD("DOMN", FDomain);
  FDomain = domain <= dmBin ? TDomain(domain) : FDomain;
  if (FDomain == dmTime) {
    SetSampleFrequency(h.ReadDouble("SAFR", FSampleFrequency));
    SetBinsPerHz(0);
  } else if (FDomain == dmFrequency) {
    SetBinsPerHz(h.ReadDouble("SAFR", FBinsPerHz));
    SetSampleFrequency(0);
  }
  FDataDistribution = h.ReadLongInt("DADI", 0);
  // A record length is checked before any buffer is sized for it: beyond the samples stored it
  // is damage, and the buffer holds the stored samples only.
  int64_t size = h.ReadInt64("DASI", FDataSize);
  const int32_t sampleBytes = std::max(DataTypeSize(FDataTypeSI), 1);
  if (const int64_t stored = (dwOptions & kWithoutData) ? -1 : StoredSampleCount(AIFF, AChunk); stored >= 0)
    size = std::min(size, stored);
  if (size >= 0 && size <= kMaxLoadedSampleBytes / sampleBytes) SetDataSize(size);
  SetPreSamples(h.ReadInt64("PRSA", 0));
  SetStartVal(h.ReadDouble("SVAL", 0));
  SetResolution(h.ReadDWORD("RESO", FResolution));
  const uint32_t mode = std::min<uint32_t>(h.ReadDWORD("COLM", 0), 3);
  SetColorMode(TColorMode(mode));
  if (FColorMode != cmAuto) SetColor(h.ReadLongInt("COLR", -1));

  void* samples = GetDataPointer();
  if (samples && !(dwOptions & kWithoutData) && LoadSamples(AIFF, AChunk)) {
    if (h.Contains(kTimeText))
      FDateTime = IsoTextToDateTime(h.ReadAnsiString(kTimeText, {})).value_or(0);
    else {
      const double days = h.ReadDouble(kTimeDays, 0);
      FDateTime = days >= 0 && days <= kMaxLegacyDays ? days : 0;
    }
  } else {
    FDateTime = 0;
    if (samples) FillZeroLevel(samples, TypeFlagOf(FDataTypeSI), FDataSize);
    FDataProtectionKind = 0;
    result |= kWithoutData;
  }
  Changed(change::LoadedData);
  return result;
}

// True when samples were read; the buffer beyond what the chunk held gets the zero level.
bool TCustomSource::LoadSamples(TIFFStream* iff, PChunkItem chunk) {
  TIFFHelper h(iff, chunk);
  uint8_t format[40] = {};
  // The version and the storage type must be there; missing later bytes read as 0.
  if (h.ReadN(kFmt, format, sizeof(format)) < 6) return false;
  uint32_t version;
  uint16_t varType;
  std::memcpy(&version, format, 4);
  std::memcpy(&varType, format + 4, 2);
  if (version > 1) return false;
  const uint32_t storage = TypeFlagOf(VarTypeToDataType(varType));
  const uint32_t type = TypeFlagOf(FDataTypeSI);
  if (DataTypeSize(storage) == 0 || DataTypeSize(type) == 0) return false;
  void* samples = GetDataPointer();
  int64_t count = FDataSize;
  bool read = false;
  if (h.Contains(kData)) {
    read = ReadDataChunk(*iff, chunk, kData, samples, count, type, storage, FBounds.rLow, FBounds.rHigh);
    if (read) FDataProtectionKind = 0;
  } else if (h.Contains(kCipherData)) {
    QByteArray key = h.ReadAnsiString(kKey, {});
    const uint32_t kinds = h.ReadDWORD(kProtection, kDefaultProtectionKind);
    if (!key.isEmpty()) {
      const uint32_t failed = KeyCipherList().Decrypt(key, kinds);
      FailedDataProtectionKinds() |= failed;
      if (failed == 0) {
        read = ReadCipherDataChunk(*iff, chunk, kCipherData, samples, count, type, storage, FBounds.rLow, FBounds.rHigh,
                                   QString::fromLatin1(key));
        if (read) FDataProtectionKind = kinds;
      }
    }
  }
  if (read && count < FDataSize)
    FillZeroLevel(static_cast<uint8_t*>(samples) + count * DataTypeSize(type), type, FDataSize - count);
  return read;
}
