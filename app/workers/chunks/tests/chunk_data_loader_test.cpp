/*
 * Builds small chunk files in memory and checks what the loader makes of them: scaled samples, the
 * base axis, time stamps and refusals. A test stores a minimal set, adds or removes single chunks
 * through a helper, and then loads it. The full loader turns exceptions into a null result, so
 * tests that care about the kind of failure call LoadIFFDataBase directly. The damaged-size test
 * instead alters the finished bytes and opens them in a second stream.
 */
#include "workers/chunks/chunk_data_loader.h"

#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "data/data_queries.h"
#include "data/tests/data_test_helpers.h"
#include "objectmodel/values/math_errors.h"
#include "objectmodel/values/unit_constants.h"
#include "objectmodel/values/value_texts.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstring>
#include <limits>
#include <vector>

namespace {

// A chunk file in memory with one parent chunk per stored data set.
class StoredData : public ::testing::Test {
 protected:
  PChunkItem NewSet() { return iff->AddStdChunkIn(iff->Root(), TFourChars("RIFF"), TFourChars("SRC ")); }

  // Writes format record, samples and bounds: the least a loadable set has.
  template <class T>
  PChunkItem Store(uint16_t typeCode, const std::vector<T>& samples, double lower = -10, double upper = 10,
                   uint32_t version = 0, int64_t rawMin = 0, int64_t rawMax = 0) {
    // The offsets mirror those ReadFormat uses: version at 0, type code at 4, raw minimum at 16,
    // raw maximum at 32. Bytes between them stay 0.
    const PChunkItem chunk = NewSet();
    uint8_t format[40] = {};
    std::memcpy(format, &version, 4);
    std::memcpy(format + 4, &typeCode, 2);
    std::memcpy(format + 16, &rawMin, 8);
    std::memcpy(format + 32, &rawMax, 8);
    TIFFHelper h(iff.get(), chunk);
    h.Write("FMT ", format, sizeof(format));
    h.Write("DATA", samples.data(), uint32_t(samples.size() * sizeof(T)));
    const double bounds[2] = {lower, upper};
    h.Write("BNDS", bounds, sizeof(bounds));
    return chunk;
  }
  TIFFHelper Helper(PChunkItem chunk) { return TIFFHelper(iff.get(), chunk); }
  TKXDataPtr Load(PChunkItem chunk) { return LoadIFFData(iff.get(), chunk); }

  // Declared before the chunk stream, which works on its address: it must be built first and
  // destroyed last.
  TMemoryStream memory;
  ComPtr<TIFFStream> iff{NewObject<TIFFStream>(&memory, false, true)};
};

double MinOf(const TKXDataPtr& d) { return QueryAs<IKXDataRanged>(d)->GetMin(); }
double MaxOf(const TKXDataPtr& d) { return QueryAs<IKXDataRanged>(d)->GetMax(); }

TEST_F(StoredData, UnsignedSamplesAndTheirRawRange) {
  const std::vector<uint16_t> samples{0x0010, 0x8000, 0xFFF0};
  const struct {
    uint32_t version;
    int64_t reso, rawMin, rawMax;  // reso < 0: no "RESO" chunk
    std::vector<double> raw;
    double min, max;
  } cases[] = {
      {0, -1, 0, 0, {1, 2048, 4095}, 0, 4095},            // 12 bits left-aligned by default
      {0, 16, 0, 0, {16, 32768, 65520}, 0, 65535},        // all 16 bits used
      {1, -1, 100, 3995, {16, 32768, 65520}, 100, 3995},  // the record's own range
  };
  // The version 0 rows take the shift from 16 - resolution. With the default of 12 that is 4, so
  // 0x8000 becomes 2048 and the maximum 0xFFFF becomes 4095; with 16 it is 0 and nothing moves.
  // Version 1 leaves the samples unshifted and takes 100..3995 from the record.
  for (const auto& c : cases) {
    const PChunkItem chunk = Store<uint16_t>(18, samples, -10, 10, c.version, c.rawMin, c.rawMax);
    if (c.reso >= 0) Helper(chunk).WriteDWORD("RESO", uint32_t(c.reso));
    const TKXDataPtr data = Load(chunk);
    ASSERT_TRUE(data) << c.version << " " << c.reso;
    ComPtr<IKXDataScaled> scaled;
    const TKXDataPtr plain = GetPlainData(data, scaled);
    ASSERT_TRUE(scaled);
    EXPECT_EQ(Values(plain), c.raw);
    EXPECT_NEAR(MinOf(plain), c.min, 1e-3);  // taken back through the scaling
    EXPECT_NEAR(MaxOf(plain), c.max, 1e-3);
    EXPECT_DOUBLE_EQ(MinOf(data), -10);  // the raw range spans the bounds
    EXPECT_DOUBLE_EQ(MaxOf(data), 10);
    // The loader reads "RESO" twice with different defaults: 12 for the shift, but 0 for the
    // resolution it reports.
    EXPECT_EQ(QueryAs<IKXDataNumeric>(plain)->GetResolution(), c.reso < 0 ? 0 : double(c.reso));
    EXPECT_EQ(GetDataUnit(data), QStringLiteral("V"));
    EXPECT_EQ(data->GetFlags(), kDataContinuous | kDataFinal);
  }
  // Signed samples keep the full range of their type whatever the record says.
  const TKXDataPtr signedData = Load(Store<int16_t>(2, {-32768, 0, 32767}, -1, 1, 1, 100, 200));
  // The gain is 2 / 65535, from the bounds -1..1 over -32768..32767. Had the record's 100..200
  // been used, these end values would lie far outside the bounds.
  EXPECT_DOUBLE_EQ(QueryAs<IKXDataNumeric>(signedData)->GetValue(0), -1);
  EXPECT_DOUBLE_EQ(QueryAs<IKXDataNumeric>(signedData)->GetValue(2), 1);
  // A bit count the element cannot hold shifts nothing: bytes load with their full range.
  const TKXDataPtr bytes = Load(Store<uint8_t>(17, {0, 255}, 0, 5));
  // Here 8 - 12 gives a shift of -4, which fails the shift > 0 test, so 255 stays the raw maximum
  // and maps to 5.
  EXPECT_EQ(Values(bytes), (std::vector<double>{0, 5}));
}

TEST_F(StoredData, FloatSamplesAreThePhysicalValues) {
  const PChunkItem chunk = Store<double>(5, {-2.5, 0.125, 7});
  Helper(chunk).WriteWS("UNIT", QStringLiteral("A"));
  const TKXDataPtr data = Load(chunk);
  ASSERT_TRUE(data);
  // Float samples keep gain 1 and offset 0, and the result carries no scaling layer; "BNDS" gives
  // just the minimum and maximum.
  EXPECT_FALSE(QueryAs<IKXDataScaled>(data));
  EXPECT_EQ(Values(data), (std::vector<double>{-2.5, 0.125, 7}));
  EXPECT_EQ(GetDataUnit(data), QStringLiteral("A"));
  EXPECT_EQ(MinOf(data), -10);
  EXPECT_EQ(MaxOf(data), 10);
  const TKXDataPtr floats = Load(Store<float>(4, {1.5f}));
  EXPECT_EQ(floats->GetArray()->GetElementType(), vtFloat32);

  const PChunkItem badUnit = Store<double>(5, {1});
  Helper(badUnit).WriteWS("UNIT", QStringLiteral("((("));
  // A unit text that does not parse falls back to volt instead of failing the load.
  EXPECT_EQ(GetDataUnit(Load(badUnit)), UnitVolt);
}

TEST_F(StoredData, PreSamplesCountAndBase) {
  const PChunkItem chunk = Store<int16_t>(2, std::vector<int16_t>(1000, 3));
  TIFFHelper h = Helper(chunk);
  // 100 pre-samples put the first index at -100, so 1000 samples end at 899. "DASI" gives the base
  // its own count, which must match for both to cover the same indices.
  h.WriteInt64("PRSA", 100);
  h.WriteInt64("DASI", 1000);
  h.WriteDouble("SVAL", 0.5);
  h.WriteDouble("SAFR", 1000);
  const TKXDataPtr data = Load(chunk);
  ASSERT_TRUE(data);
  EXPECT_EQ(data->GetArray()->GetLow(), -100);
  EXPECT_EQ(data->GetArray()->GetHigh(), 899);
  const auto base = QueryAs<IKXDataLinear>(data->GetBase());
  ASSERT_TRUE(base);
  EXPECT_EQ(base->GetArray()->GetLow(), -100);
  EXPECT_EQ(base->GetArray()->GetHigh(), 899);
  // "SVAL" is the value at index 0, not at the first sample: 100 steps of 1 / 1000 before it lies
  // 0.5 - 0.1.
  EXPECT_DOUBLE_EQ(base->GetValue(-100), 0.5 - 0.1);
  EXPECT_EQ(base->GetUnit(), UnitSecond);

  const struct {
    uint32_t domain;
    double safr;
    QString unit;
    double delta;
  } domains[] = {{1, 2, UnitHertz, 0.5}, {2, 4, QStringLiteral("?"), 0.25}};
  // Domain 1 selects hertz; 2 is unknown to the loader and leaves the base's unit as it was
  // created. The step is 1 / "SAFR", so 4 gives 0.25.
  for (const auto& d : domains) {
    const PChunkItem c = Store<int16_t>(2, {1});
    Helper(c).WriteDWORD("DOMN", d.domain);
    Helper(c).WriteDouble("SAFR", d.safr);
    const auto b = QueryAs<IKXDataLinear>(LoadIFFDataBase(iff.get(), c, false));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->GetUnit(), d.unit);
    EXPECT_EQ(b->GetDelta(), d.delta);
    EXPECT_EQ(b->GetArray()->GetLength(), 0) << "no DASI: the base covers no samples";
  }
}

TEST_F(StoredData, WholeElementsOnly) {
  const PChunkItem odd = NewSet();
  const uint16_t code = 3;
  uint8_t format[6] = {0, 0, 0, 0};
  std::memcpy(format + 4, &code, 2);  // a short record reads as zeros beyond its end
  Helper(odd).Write("FMT ", format, sizeof(format));
  Helper(odd).Write("DATA", "0123456789", 10);
  const double bounds[2] = {0, 1};
  Helper(odd).Write("BNDS", bounds, sizeof(bounds));
  // Ten bytes hold two 4-byte integers; the two bytes left over are dropped.
  EXPECT_EQ(Load(odd)->GetArray()->GetLength(), 2);

  const PChunkItem empty = Store<int32_t>(3, {});
  // The loader insists on a "DATA" chunk even for no samples. One of size 0 gives a count of 0 and
  // skips the read, while the pre-samples still place the empty array at -5.
  iff->AddChunkIn(empty, TFourChars("DATA"), 0);
  Helper(empty).WriteInt64("PRSA", 5);
  const TKXDataPtr data = Load(empty);
  ASSERT_TRUE(data);
  EXPECT_EQ(data->GetArray()->GetLength(), 0);
  EXPECT_EQ(data->GetArray()->GetLow(), -5);
  EXPECT_TRUE(data->GetBase());
}

TEST_F(StoredData, TimeStamps) {
  // The fraction 0.25 is six hours, so this day count is the same moment as the "TIMS" text below.
  const double days = 45000.25;
  const int64_t stamp = DateTimeToUnixNanoseconds(days);
  const PChunkItem withTime = Store<double>(5, {1});
  Helper(withTime).WriteDouble("TIME", days);
  const TKXDataPtr data = Load(withTime);
  EXPECT_EQ(data->GetTimeStamp(), stamp);
  EXPECT_EQ(data->GetBase()->GetTimeStamp(), stamp);

  const PChunkItem withText = Store<double>(5, {1});
  Helper(withText).WriteAnsiString("TIMS", "2023-03-15T06:00:00");
  const TKXDataPtr textData = Load(withText);
  EXPECT_EQ(textData->GetTimeStamp(), 0) << "the samples read only TIME";
  EXPECT_EQ(textData->GetBase()->GetTimeStamp(), stamp);

  // Day counts on either side of the accepted range end up with the same stamp, 0, as a set
  // without "TIME".
  for (double outside : {-1.0, 3650001.0}) {
    const PChunkItem c = Store<double>(5, {1});
    Helper(c).WriteDouble("TIME", outside);
    EXPECT_EQ(Load(c)->GetTimeStamp(), 0) << outside;
  }
}

TEST_F(StoredData, RememberedAndGivenBases) {
  const PChunkItem first = Store<double>(5, {1});
  const PChunkItem second = Store<double>(5, {2});
  Helper(second).WriteDouble("SAFR", 50);
  const auto loader = NewData<TWorkerLoadIFFData>();
  ComPtr<IWorkerLoadIFFData> intf = QueryAs<IWorkerLoadIFFData>(static_cast<IKXDataWorkerSO*>(loader.get()));
  ASSERT_TRUE(intf);
  EXPECT_TRUE(intf->GetAutoCreateBase());
  // Remembering stores the first base through SetBase, which also switches automatic creation off.
  // The second set therefore gets the first one's base, with step 1, although its own "SAFR" of 50
  // would give 0.02.
  intf->SetRememberCreatedBase(true);
  intf->SetChunk(iff.get(), first);
  const TKXDataPtr a = intf->Process();
  EXPECT_FALSE(intf->GetAutoCreateBase());
  ASSERT_TRUE(intf->GetBase());
  EXPECT_TRUE(SameDataObject(a->GetBase().get(), intf->GetBase().get()));
  intf->SetChunk(iff.get(), second);
  EXPECT_TRUE(SameDataObject(intf->Process()->GetBase().get(), a->GetBase().get())) << "no base built for the second";
  // The chunk stays set between calls, so this loads the second set again. A null base is still a
  // given base: creation stays off and the result has none.
  intf->SetBase(nullptr);
  EXPECT_FALSE(intf->Process()->GetBase());
}

TEST_F(StoredData, NoDataSetFromWhatCannotBeLoaded) {
  std::vector<PChunkItem> unloadable{
      Store<int16_t>(2, {1}, -1, 1, 2),  // a version this loader does not know
      Store<int16_t>(21, {1}),           // no element type
      Store<int64_t>(13, {1}),           // interface references never come from file bytes
      Store<int16_t>(1, {1}),
  };
  const PChunkItem noBounds = Store<int16_t>(2, {1});
  Helper(noBounds).Remove("BNDS");
  const PChunkItem shortBounds = Store<int16_t>(2, {1});
  // Half of the two doubles is not enough: the bounds are read whole or not at all.
  Helper(shortBounds).Write("BNDS", "12345678", 8);
  const PChunkItem noData = Store<int16_t>(2, {1});
  Helper(noData).Remove("DATA");
  Helper(noData).Write("CDAT", "ab", 2);
  const PChunkItem noFormat = Store<int16_t>(2, {1});
  Helper(noFormat).Remove("FMT ");
  const PChunkItem hugeResolution = Store<uint16_t>(18, {1});
  // The value exceeds the 32-bit signed maximum, so the loader throws before converting it for the
  // shift, and DoProcess turns that into a null result.
  Helper(hugeResolution).WriteDWORD("RESO", 0x8000000Cu);
  unloadable.insert(unloadable.end(), {noBounds, shortBounds, noData, noFormat, hugeResolution});
  for (PChunkItem c : unloadable) EXPECT_FALSE(Load(c));
  EXPECT_FALSE(NewData<TWorkerLoadIFFData>()->Process()) << "no chunk set";
  EXPECT_FALSE(CanLoadIFFData(iff.get(), unloadable[0]));
  EXPECT_FALSE(LoadIFFDataBase(iff.get(), unloadable[0], false));
  // Forcing skips the format check. With no "DASI" the base simply covers no samples.
  EXPECT_TRUE(LoadIFFDataBase(iff.get(), unloadable[0], true));
  EXPECT_TRUE(CanLoadIFFData(iff.get(), unloadable[1])) << "only the record and the samples are looked at";
}

// The most memory the process has held so far, in kB.
long PeakResidentKB() {
  // The peak never falls, so the difference of two calls shows how far the work between them
  // raised it.
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

TEST_F(StoredData, SamplesTheFileDoesNotHoldGiveNoDataSetAndNoArray) {
  // A last "DATA" chunk of two samples whose size claims 3.75 GiB.
  const PChunkItem set = NewSet();
  uint8_t format[40] = {};
  format[4] = 2;  // 16-bit integers
  TIFFHelper h = Helper(set);
  h.Write("FMT ", format, sizeof(format));
  const double bounds[2] = {-1, 1};
  h.Write("BNDS", bounds, sizeof(bounds));
  const int16_t samples[2] = {1, 2};
  // Written last so that the samples end the file and nothing follows the chunk whose size is
  // altered.
  h.Write("DATA", samples, sizeof(samples));
  QByteArray bytes = memory.Data();
  const qsizetype data = bytes.lastIndexOf("DATA");
  ASSERT_EQ(data + 8 + qsizetype(sizeof(samples)), bytes.size()) << "the samples end the file";
  // The claim comes to 2013265920 samples, which still fits a 32-bit signed count. The count check
  // would let it pass; comparing the chunk's end with the stream size is what stops it before the
  // array is created.
  const uint32_t claimed = 0xF0000000u;
  // The size field follows the four-character name, hence the offset of 4.
  std::memcpy(bytes.data() + data + 4, &claimed, sizeof(claimed));

  TMemoryStream file(bytes);
  ComPtr<TIFFStream> damaged(NewObject<TIFFStream>(&file, false, false));
  const PChunkItem stored = damaged->GetChunk(damaged->Root(), 0);
  // Confirms that the stream reports the claimed size unchanged, so the refusal below comes from
  // the loader.
  ASSERT_EQ(damaged->GetChunkSize(damaged->FindChunkIn(stored, {TFourChars("DATA")}, 1)), claimed);
  const long before = PeakResidentKB();
  EXPECT_FALSE(LoadIFFData(damaged.get(), stored));
  EXPECT_LT(PeakResidentKB() - before, 256 * 1024) << "no array sized by the claim";
}

TEST_F(StoredData, DamagedBaseValuesFailTheBaseAndGiveNoDataSet) {
  const auto damaged = [&](auto write) {
    const PChunkItem c = Store<int16_t>(2, {1, 2});
    TIFFHelper h = Helper(c);
    write(h);
    return c;
  };
  const PChunkItem negativeCount = damaged([](TIFFHelper& h) { h.WriteInt64("DASI", -1); });
  // Cut to 32 bits this count would be 2, exactly the samples stored, so it must be compared at
  // full width.
  const PChunkItem hugeCount = damaged([](TIFFHelper& h) { h.WriteInt64("DASI", int64_t(1) << 32 | 2); });
  // The base covers no more samples than the record holds (2 here).
  const PChunkItem countBeyondSamples = damaged([](TIFFHelper& h) { h.WriteInt64("DASI", 3); });
  const PChunkItem largestCount =
      damaged([](TIFFHelper& h) { h.WriteInt64("DASI", std::numeric_limits<int32_t>::max()); });
  // The first index is the negated pre-sample count, and the lowest 64-bit value has no positive
  // counterpart.
  const PChunkItem lowestPreSamples =
      damaged([](TIFFHelper& h) { h.WriteInt64("PRSA", std::numeric_limits<int64_t>::min()); });
  for (PChunkItem c : {negativeCount, hugeCount, countBeyondSamples, largestCount, lowestPreSamples}) {
    EXPECT_THROW(LoadIFFDataBase(iff.get(), c, true), EKXDUnsupportedData);
    EXPECT_FALSE(Load(c));
  }
  const PChunkItem noRate = damaged([](TIFFHelper& h) { h.WriteDouble("SAFR", 0); });
  EXPECT_THROW(LoadIFFDataBase(iff.get(), noRate, true), EZeroDivide);
  EXPECT_FALSE(Load(noRate));
  const PChunkItem badText = damaged([](TIFFHelper& h) { h.WriteAnsiString("TIMS", "yesterday"); });
  EXPECT_THROW(LoadIFFDataBase(iff.get(), badText, true), EConvertError);
  // The samples themselves are intact here; the exception from building the base alone costs the
  // whole set.
  EXPECT_FALSE(Load(badText));
}

}  // namespace
