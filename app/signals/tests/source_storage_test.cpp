#include "signals/custom_source.h"
#include "signals/storage/key_ciphers.h"
#include "signals/tests/test_signal.h"

#include "core/iff/iff_exceptions.h"
#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/routines/raw_data_types.h"
#include "core/routines/stream_types.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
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
  EXPECT_EQ(Save(source.get()) & 0x1000, 0u);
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
    EXPECT_EQ(result & 0x1000, 0u) << damaged;
    ASSERT_EQ(loaded->GetDataSize(), 1000) << damaged;
    EXPECT_EQ(loaded->Samples<uint16_t>()[999], uint16_t(999 * 7)) << damaged;
    EXPECT_NEAR(loaded->GetDateTime(), 46000.25, 1e-6) << damaged;
  }
}

TEST_F(SourceStorageTest, NothingStoredReportsNoDataAndKeepsAStaleKey) {
  auto source = MakeSource(dtInt16, 10, 16);
  Save(source.get());
  TIFFHelper(iff.get(), chunk).WriteAnsiString("KEY ", "old");
  EXPECT_NE(SaveAgain(source.get(), 0x1000) & 0x1000, 0u);
  TIFFHelper h(iff.get(), chunk);
  for (const TFourChars& id : {TFourChars("FMT "), TFourChars("DATA"), TFourChars("CDAT"), TFourChars("DAPK"),
                               TFourChars("TIME"), TFourChars("TIMS")})
    EXPECT_FALSE(h.Contains(id));
  EXPECT_TRUE(h.Contains("KEY "));
  auto empty = MakeSource(dtInt16, 0, 16);
  EXPECT_NE(Save(empty.get()) & 0x1000, 0u);
}

TEST_F(SourceStorageTest, ProtectedKindsWithoutACipherStoreAndReadNothing) {
  RegisterDataProtectionKinds();
  FailedDataProtectionKinds() = 0;
  auto source = MakeSource(dtInt16, 10, 16);
  source->SetDataProtectionKind(0x2);
  EXPECT_NE(Save(source.get()) & 0x1000, 0u);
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
    EXPECT_NE(loaded->LoadFromIFFStream(iff.get(), chunk, 0) & 0x1000, 0u) << d.name;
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

}  // namespace
