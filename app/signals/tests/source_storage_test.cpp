#include "signals/custom_source.h"
#include "signals/sample_code_runs.h"
#include "signals/save_options.h"
#include "signals/storage/key_ciphers.h"
#include "signals/tests/test_signal.h"

#include "arrays/kx_array.h"

#include "core/iff/iff_exceptions.h"
#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/routines/raw_data_types.h"
#include "core/routines/stream_types.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

namespace {

// A source that holds its samples as raw bytes of its data type.
class TBufferSource : public TCustomSource {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{0C5D7E21-9A44-4F4B-8C1E-6B2D33A1F701}");
  static constexpr const char* kClassName = "TBufferSource";
  explicit TBufferSource(IInterface* controller) : TCustomSource(controller) {}
  const TSignalClass& SignalClass() const override { return SignalClassOf<TBufferSource>(); }
  void SetDataSize(int64_t value) override {
    TCustomSource::SetDataSize(value);
    bytes.assign(size_t(value) * size_t(std::max(DataTypeSize(GetDataTypeSI()), 1)), 0xEE);
  }
  void* GetDataPointer() override { return bytes.empty() ? nullptr : bytes.data(); }
  template <class T>
  T* Samples() {
    return reinterpret_cast<T*>(bytes.data());
  }
  std::vector<uint8_t> bytes;
};

ComPtr<TBufferSource> MakeSource(uint32_t type, int64_t size, uint32_t resolution) {
  ComPtr<TBufferSource> s(NewObject<TBufferSource>(nullptr));
  s->SetDataTypeSI(type);
  s->SetDataSize(size);
  s->SetResolution(resolution);
  s->SetMinMaxVal(-1, 1, true);
  return s;
}

class SourceStorageTest : public ::testing::Test {
 protected:
  SourceStorageTest() : iff(NewObject<TIFFStream>(&memory, false, false)) {}
  uint32_t Save(TCustomSource* source, uint32_t options = 0) {
    chunk = iff->Root();
    bool parent = true;
    return source->SaveToIFFStream(iff.get(), chunk, parent, options);
  }
  // Saves again into the chunk of the last save.
  uint32_t SaveAgain(TCustomSource* source, uint32_t options) {
    bool parent = false;
    return source->SaveToIFFStream(iff.get(), chunk, parent, options);
  }
  uint32_t DataBytes() { return TIFFHelper(iff.get(), chunk).GetSize("DATA"); }
  TMemoryStream memory;
  ComPtr<TIFFStream> iff;
  PChunkItem chunk = nullptr;
};

TEST_F(SourceStorageTest, FloatSamplesOnTheGridOfTheResolutionAreStoredAsCodes) {
  auto source = MakeSource(dtFloat64, 1000, 12);
  for (int i = 0; i < 1000; ++i) source->Samples<double>()[i] = -1 + 2.0 * (i % 4096) / 65536;
  EXPECT_EQ(Save(source.get()) & kWithoutData, 0u);
  EXPECT_EQ(DataBytes(), 2000u);         // 16-bit codes
  source->Samples<double>()[7] += 1e-3;  // one sample off the grid
  Save(source.get());
  EXPECT_EQ(DataBytes(), 4000u);  // 32-bit floats
  // A 32-bit source: codes when every sample lies on the 2^32 grid, else 64-bit floats; so also
  // for a sample half a step off or outside the range.
  auto wide = MakeSource(dtFloat64, 10, 32);
  const double step = 2 / std::ldexp(1.0, 32);
  for (int i = 0; i < 10; ++i) wide->Samples<double>()[i] = 1 - (i + 1) * 123457 * step;
  Save(wide.get());
  EXPECT_EQ(DataBytes(), 40u);
  wide->Samples<double>()[3] += step / 2;
  Save(wide.get());
  EXPECT_EQ(DataBytes(), 80u);
  wide->Samples<double>()[3] = 1.5;
  Save(wide.get());
  EXPECT_EQ(DataBytes(), 80u);
  auto ints = MakeSource(dtInt16, 10, 16);
  Save(ints.get());
  EXPECT_EQ(DataBytes(), 20u);
}

TEST_F(SourceStorageTest, SamplesRoundTripAndARecordLengthBeyondThemIsCutToThem) {
  auto source = MakeSource(dtUInt16, 1000, 16);
  for (int i = 0; i < 1000; ++i) source->Samples<uint16_t>()[i] = uint16_t(i * 7);
  source->SetDateTime(46000.25);
  Save(source.get());
  // A damaged record length, a little or far beyond the stored samples, sizes no buffer for
  // samples that are not there.
  for (int64_t damaged : {int64_t(1500), int64_t(1) << 31}) {
    TIFFHelper(iff.get(), chunk).WriteInt64("DASI", damaged);
    auto loaded = MakeSource(dtUInt16, 0, 16);
    const uint32_t result = loaded->LoadFromIFFStream(iff.get(), chunk, 0);
    EXPECT_EQ(result & kWithoutData, 0u) << damaged;
    ASSERT_EQ(loaded->GetDataSize(), 1000) << damaged;
    EXPECT_EQ(loaded->Samples<uint16_t>()[999], uint16_t(999 * 7)) << damaged;
    EXPECT_NEAR(loaded->GetDateTime(), 46000.25, 1e-6) << damaged;
  }
}

TEST_F(SourceStorageTest, NothingStoredReportsNoDataAndKeepsAStaleKey) {
  auto source = MakeSource(dtInt16, 10, 16);
  Save(source.get());
  TIFFHelper(iff.get(), chunk).WriteAnsiString("KEY ", "old");
  EXPECT_NE(SaveAgain(source.get(), kWithoutData) & kWithoutData, 0u);
  TIFFHelper h(iff.get(), chunk);
  for (const TFourChars& id : {TFourChars("FMT "), TFourChars("DATA"), TFourChars("CDAT"), TFourChars("DAPK"),
                               TFourChars("TIME"), TFourChars("TIMS")})
    EXPECT_FALSE(h.Contains(id));
  EXPECT_TRUE(h.Contains("KEY "));
  auto empty = MakeSource(dtInt16, 0, 16);
  EXPECT_NE(Save(empty.get()) & kWithoutData, 0u);
}

TEST_F(SourceStorageTest, ProtectedKindsWithoutACipherStoreAndReadNothing) {
  RegisterDataProtectionKinds();
  FailedDataProtectionKinds() = 0;
  auto source = MakeSource(dtInt16, 10, 16);
  source->SetDataProtectionKind(0x2);
  EXPECT_NE(Save(source.get()) & kWithoutData, 0u);
  EXPECT_EQ(FailedDataProtectionKinds(), 0x2u);
  FailedDataProtectionKinds() = 0;
}

TEST_F(SourceStorageTest, DamagedRecordsLoadWithoutSamples) {
  auto source = MakeSource(dtInt16, 10, 16);
  for (int i = 0; i < 10; ++i) source->Samples<int16_t>()[i] = int16_t(100 + i);
  Save(source.get());
  TIFFHelper h(iff.get(), chunk);
  const struct {
    const char* name;
    std::vector<uint8_t> fmt;
  } damaged[] = {{"version only", {0, 0, 0, 0}},
                 {"version 2", {2, 0, 0, 0, 0x02, 0x20}},
                 {"unknown storage type", {0, 0, 0, 0, 0x7F, 0x20}}};
  for (const auto& d : damaged) {
    h.Write("FMT ", d.fmt.data(), uint32_t(d.fmt.size()));
    auto loaded = MakeSource(dtInt16, 0, 16);
    EXPECT_NE(loaded->LoadFromIFFStream(iff.get(), chunk, 0) & kWithoutData, 0u) << d.name;
    EXPECT_EQ(loaded->Samples<int16_t>()[0], 0) << d.name;  // the zero level
    EXPECT_EQ(loaded->GetDateTime(), 0) << d.name;
  }
  // A negative or huge record length is not believed; nothing is allocated for it.
  for (int64_t size : {int64_t(-5), int64_t(1) << 62}) {
    h.WriteInt64("DASI", size);
    auto loaded = MakeSource(dtInt16, 3, 16);
    loaded->LoadFromIFFStream(iff.get(), chunk, 0);
    EXPECT_EQ(loaded->GetDataSize(), 3) << size;
  }
}

// A medium that refuses large writes, as a full disk does.
class TFullDiskStream : public TMemoryStream {
 public:
  int64_t Write(const void* buffer, int64_t count) override {
    return count >= 1000 ? 0 : TMemoryStream::Write(buffer, count);
  }
};

TEST(SourceStorageErrors, AFailedSampleWriteReachesTheCaller) {
  TFullDiskStream disk;
  ComPtr<TIFFStream> iff(NewObject<TIFFStream>(&disk, false, false));
  auto source = MakeSource(dtInt16, 1000, 16);  // 2000 bytes of samples
  PChunkItem chunk = iff->Root();
  bool parent = true;
  EXPECT_THROW(source->SaveToIFFStream(iff.get(), chunk, parent, 0), EStreamError);
}

// A source that shows a record longer than the memory behind it, as a view of a long
// acquisition does; only the first samples are ever read here.
class TLongViewSource : public TCustomSource {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{0C5D7E21-9A44-4F4B-8C1E-6B2D33A1F702}");
  static constexpr const char* kClassName = "TLongViewSource";
  explicit TLongViewSource(IInterface* controller) : TCustomSource(controller) {}
  const TSignalClass& SignalClass() const override { return SignalClassOf<TLongViewSource>(); }
  void* GetDataPointer() override { return head.data(); }
  std::vector<int16_t> head = std::vector<int16_t>(16);
};

TEST_F(SourceStorageTest, ARecordTooLongForAChunkFileFailsTheSave) {
  ComPtr<TLongViewSource> source(NewObject<TLongViewSource>(nullptr));
  source->SetDataTypeSI(dtInt16);
  source->SetResolution(16);
  source->SetDataSize(int64_t(3) << 30);  // 6 GiB of samples
  EXPECT_THROW(Save(source.get()), EIFFError);
}

TEST_F(SourceStorageTest, LegacyColourAndTimeRules) {
  auto source = MakeSource(dtInt16, 2, 16);
  Save(source.get());
  TIFFHelper h(iff.get(), chunk);
  h.WriteDWORD("COLM", 7);
  h.WriteLongInt("COLR", 0x123456);
  h.Remove("TIMS");
  h.WriteDouble("TIME", 4000000);
  auto loaded = MakeSource(dtInt16, 0, 16);
  loaded->LoadFromIFFStream(iff.get(), chunk, 0);
  EXPECT_EQ(loaded->GetColorMode(), cmVariantOfSource);
  EXPECT_EQ(loaded->GetColor(), 0x123456);
  EXPECT_EQ(loaded->GetDateTime(), 0);
  h.WriteDWORD("COLM", 0);
  h.WriteDouble("TIME", 40000);
  auto automatic = MakeSource(dtInt16, 0, 16);
  automatic->LoadFromIFFStream(iff.get(), chunk, 0);
  EXPECT_EQ(automatic->GetColor(), -1);
  EXPECT_EQ(automatic->GetDateTime(), 40000);
}

// A source that holds its record as codes, as an instrument channel or a processing output
// does, is stored from the codes a block at a time: the chunk file holds the bytes that storing
// its Float64 buffer gives, whatever storage type the samples take, at sizes around the blocks,
// and no Float64 copy of the record is left behind.

// Codes of one type with the scaling that makes them values, made by a stride through the codes.
struct TCodePart {
  TKXVarType type;
  double gain, offset;
  int64_t stride;
};

ComPtr<IArrayNew> Codes(const TCodePart& part, int64_t count) {
  const int32_t size = VarTypeSize(part.type);
  const int64_t levels = int64_t(1) << (8 * size);
  std::vector<char> codes(size_t(count * size));
  for (int64_t i = 0; i < count; ++i) {
    const int64_t code = (i * part.stride + 11) % levels;
    std::memcpy(codes.data() + i * size, &code, size_t(size));
  }
  return TKXArray::CreateOfRaw(part.type, codes.data(), int32_t(count), 0);
}

// A record held as zeros and two arrays of codes; its Float64 buffer is made from them only when
// asked for, and kept, as a channel keeps it.
class TCodedSource : public TCustomSource {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{6F2A9D14-3C7B-4E85-A1D0-8B5E2C7F9A36}");
  static constexpr const char* kClassName = "TCodedSource";
  explicit TCodedSource(IInterface* controller) : TCustomSource(controller) {}
  const TSignalClass& SignalClass() const override { return SignalClassOf<TCodedSource>(); }

  void Hold(int64_t n, const TCodePart& first, const TCodePart& second) {
    SetDataSize(n);
    FZeros = n / 5;
    const int64_t firstCount = (n - FZeros) / 2;
    FParts.clear();
    if (firstCount > 0) FParts.push_back({Codes(first, firstCount), first});
    if (n - FZeros - firstCount > 0) FParts.push_back({Codes(second, n - FZeros - firstCount), second});
    DropFloatCopy();
  }
  bool GetSampleCodeRuns(TSampleCodeRuns& ARuns) override {
    if (!showsCodes) return false;
    ARuns.Clear();
    ARuns.AddZeros(FZeros);
    for (const TPart& p : FParts)
      ARuns.AddCodes(p.codes.get(), p.codes->GetLow(), p.codes->GetLength(), p.scaling.gain, p.scaling.offset);
    ARuns.EndAt(GetDataSize());
    return true;
  }
  void* GetDataPointer() override {
    if (FFloats.empty() && GetDataSize() > 0) {
      const bool shows = std::exchange(showsCodes, true);
      TSampleCodeRuns runs;
      GetSampleCodeRuns(runs);
      showsCodes = shows;
      FFloats.resize(size_t(GetDataSize()));
      runs.ReadFloat64(0, GetDataSize(), FFloats.data());
    }
    return FFloats.empty() ? nullptr : FFloats.data();
  }
  bool HasFloatCopy() const { return FFloats.capacity() != 0; }
  void DropFloatCopy() { FFloats = std::vector<double>(); }
  // Off, the source has only its Float64 buffer to offer, as a source without codes has.
  bool showsCodes = true;

 private:
  struct TPart {
    ComPtr<IArrayNew> codes;
    TCodePart scaling;
  };
  int64_t FZeros = 0;
  std::vector<TPart> FParts;
  std::vector<double> FFloats;
};

// A key cipher that this test can undo.
class TFlipKeyCipher : public TCustomKeyCipher {
 public:
  bool Encrypt(QByteArray& key) override { return Flip(key); }
  bool Decrypt(QByteArray& key) override { return Flip(key); }

 private:
  static bool Flip(QByteArray& key) {
    for (char& c : key) c = char(c ^ 0x15);
    return true;
  }
};
constexpr uint32_t kFlipProtection = 0x400000;

struct TLayout {
  const char* name;
  TCodePart first, second;
};
const TLayout kLayouts[] = {
    {"on the 8-bit grid", {vtUInt8, 2.0 / 256, -1, 37}, {vtUInt8, 2.0 / 256, -1, 101}},
    {"on the 16-bit grid", {vtInt16, 1.0 / 32768, 0, 7919}, {vtUInt16, 2.0 / 65536, -1, 104729}},
    {"off the grid in its second part", {vtInt16, 1.0 / 32768, 0, 7919}, {vtInt16, 1.0 / 32768, 0.3 / 65536, 7919}},
    {"beyond the range in its second part", {vtUInt8, 2.0 / 256, -1, 37}, {vtUInt16, 3.0 / 65536, -1.5, 104729}},
    {"kept as stored in 16 bits", {vtUInt16, 2.0 / 65536, -1, 7919}, {vtUInt16, 2.0 / 65536, -1, 1}},
    {"of 8-bit signed and 32-bit codes", {vtInt8, 1.0 / 128, 0, 37}, {vtInt32, 1.0 / 2147483648.0, 0, 7919}},
    // The codes of the first part lie in the range only while they are few.
    {"of codes that pass where codes they could be fail", {vtUInt16, 4.0 / 65536, -1, 1}, {vtInt8, 1.0 / 128, 0, 1}},
    {"of 32-bit float codes", {vtFloat32, 1.0 / 4096, 0, 1}, {vtUInt8, 2.0 / 256, -1, 37}},
};
// Storage codes of 8, 16 or 32 bits, 32- or 64-bit floats.
const uint32_t kResolutions[] = {8, 12, 16, 24, 32, 64};
// Around the blocks the samples are checked and written in (32768 bytes: 4096 Float64 samples
// read, 4096 to 32768 samples stored; 1048576 bytes of plain samples written) and one sample.
const int64_t kSizes[] = {1, 4095, 4097, 8193, 16383, 16385, 32769, 65537, 262145, 524289};

class CodedSourceStorage : public ::testing::Test {
 protected:
  CodedSourceStorage() : source(NewObject<TCodedSource>(nullptr)) {
    source->SetDataTypeSI(dtFloat64);
    source->SetMinMaxVal(-1, 1, true);
  }
  QByteArray Stored() {
    TMemoryStream memory;
    {
      const ComPtr<TIFFStream> iff(NewObject<TIFFStream>(&memory, false, false));
      PChunkItem chunk = iff->Root();
      bool parent = true;
      EXPECT_EQ(source->SaveToIFFStream(iff.get(), chunk, parent, 0) & kWithoutData, 0u);
    }
    return memory.Data();
  }
  // The storage type of a stored record's samples.
  static uint32_t StorageOf(const QByteArray& stored) {
    TMemoryStream memory(stored);
    const ComPtr<TIFFStream> iff(NewObject<TIFFStream>(&memory, false, false));
    uint8_t format[40] = {};
    TIFFHelper(iff.get(), iff->GetChunk(iff->Root(), 0)).ReadN("FMT ", format, sizeof(format));
    uint16_t varType;
    std::memcpy(&varType, format + 4, 2);
    return VarTypeToDataType(varType);
  }
  // The samples of a stored record as a source loads them; enciphered tells whether they were.
  static std::vector<double> Loaded(const QByteArray& stored, bool& enciphered) {
    TMemoryStream memory(stored);
    const ComPtr<TIFFStream> iff(NewObject<TIFFStream>(&memory, false, false));
    PChunkItem chunk = iff->GetChunk(iff->Root(), 0);
    enciphered = TIFFHelper(iff.get(), chunk).Contains("CDAT") && !TIFFHelper(iff.get(), chunk).Contains("DATA");
    const ComPtr<TBufferSource> loaded = MakeSource(dtFloat64, 0, 16);
    EXPECT_EQ(loaded->LoadFromIFFStream(iff.get(), chunk, 0) & kWithoutData, 0u);
    const auto* samples = loaded->Samples<double>();
    return std::vector<double>(samples, samples + loaded->GetDataSize());
  }
  ComPtr<TCodedSource> source;
};

TEST_F(CodedSourceStorage, TheStoredRecordIsWhatItsFloatBufferStores) {
  std::set<uint32_t> storageTypes;
  for (const TLayout& layout : kLayouts)
    for (uint32_t resolution : kResolutions)
      for (int64_t n : kSizes) {
        SCOPED_TRACE(testing::Message() << layout.name << ", " << resolution << " bits, " << n << " samples");
        source->SetResolution(resolution);
        source->Hold(n, layout.first, layout.second);
        source->showsCodes = true;
        const QByteArray fromCodes = Stored();
        EXPECT_FALSE(source->HasFloatCopy());
        source->showsCodes = false;
        const QByteArray fromBuffer = Stored();
        ASSERT_TRUE(source->HasFloatCopy());
        ASSERT_EQ(fromCodes, fromBuffer);
        storageTypes.insert(StorageOf(fromCodes));
      }
  EXPECT_EQ(storageTypes, (std::set<uint32_t>{dtUInt8, dtUInt16, dtUInt32, dtFloat32, dtFloat64}));
}

TEST_F(CodedSourceStorage, AnEncipheredRecordComesBackAsItsFloatBufferDoes) {
  KeyCipherList().Add(kFlipProtection, KeyCipherClassOf<TFlipKeyCipher>());
  source->SetDataProtectionKind(kFlipProtection);
  for (const TLayout& layout : {kLayouts[1], kLayouts[2]})
    for (int64_t n : {int64_t(4095), int64_t(16385), int64_t(65537)}) {
      SCOPED_TRACE(testing::Message() << layout.name << ", " << n << " samples");
      source->SetResolution(16);
      source->Hold(n, layout.first, layout.second);
      source->showsCodes = true;
      bool enciphered = false;
      const std::vector<double> fromCodes = Loaded(Stored(), enciphered);
      EXPECT_TRUE(enciphered);
      EXPECT_FALSE(source->HasFloatCopy());
      source->showsCodes = false;
      const std::vector<double> fromBuffer = Loaded(Stored(), enciphered);
      ASSERT_EQ(fromBuffer.size(), size_t(n));
      EXPECT_EQ(fromCodes, fromBuffer);
    }
}

}  // namespace
