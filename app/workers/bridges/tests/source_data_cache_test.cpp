/*
 * Checks how sample sources are turned into data sets and what is remembered about a source
 * between calls. A source that already has a set hands it through; a buffer source gets its
 * samples packed as codes, floats or a plain copy, together with a linear axis. Successive calls
 * on one cache object form a stream, so the order of the calls decides positions and flags. An
 * entry lives as long as its source.
 */
#include "workers/bridges/tests/bridge_test_helpers.h"
#include "workers/bridges/source_data_cache.h"

#include "data/data_queries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

// 1000 samples on the grid of 4096 levels of -1..1 (a 12-bit converter stored as doubles).
std::vector<double> GridSamples(int n) {
  // Steps of 2/4096 are exact in binary, so the samples lie on the 12-bit grid without rounding
  // error: sample 500 is -1 + 1000/4096 = -0.755859375. From 4096 samples on, the ramp starts
  // again at -1.
  std::vector<double> v;
  for (int i = 0; i < n; ++i) v.push_back(-1 + 2.0 * (i % 4096) / 4096);
  return v;
}

ComPtr<IArrayNew> ArrayOfSet(const TKXDataPtr& data) { return data->GetArray(); }

// A source that answers ISource2 with a ready-made set instead of a sample buffer. Other interface
// requests go on to the base class, so it still works as an ordinary source.
class TSource2Stub : public TCustomSource, public virtual ISource2 {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{3A0E6C52-8D19-4B7E-A4C3-71F2B9D05E12}");
  static constexpr const char* kClassName = "TSource2Stub";
  explicit TSource2Stub(IInterface* controller) : TCustomSource(controller) {}
  const TSignalClass& SignalClass() const override { return SignalClassOf<TSource2Stub>(); }
  TKXDataPtr GetData() override { return data; }
  TKXDataPtr data;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == ISource2::IID) return Provide<ISource2>(this, obj);
    return TCustomSource::GetOwnInterface(iid, obj);
  }
};

TEST(SourceDataCache, NoSamplesGiveNoData) {
  TSourceDataBaseCache cache;
  // No source and a source with zero samples end alike, in an empty pointer, so callers have one
  // case to test for.
  EXPECT_FALSE(cache.GetSourceData(nullptr, false, false, nullptr, false));
  const auto empty = Float64Source({}, -1, 1);
  EXPECT_FALSE(cache.GetSourceData(empty.get(), false, false, nullptr, false));
}

TEST(SourceDataCache, NewerSourcesGiveTheirOwnSet) {
  TSourceDataBaseCache cache;
  ComPtr<TSource2Stub> source(NewObject<TSource2Stub>(nullptr));
  source->data = RangedOf<double>(vtFloat64, {1, 2}, 0, 2, 0, kDataContinuation);
  const TKXDataPtr streamed = cache.GetSourceData(source.get(), true, false, nullptr, false);
  EXPECT_TRUE(SameDataObject(streamed.get(), source->data.get()));
  // Outside a stream the continuation flag is taken off.
  EXPECT_EQ(cache.GetSourceData(source.get(), false, false, nullptr, false)->GetFlags(), 0u);
  // The flags asked for afterwards still show the continuation bit, although the set returned just
  // before came without it.
  uint32_t flags = 0;
  EXPECT_TRUE(cache.GetSourceFlags(source.get(), flags));
  EXPECT_EQ(flags, kDataContinuation);
}

TEST(SourceDataCache, SamplesOnTheResolutionGridBecomeCodes) {
  TSourceDataBaseCache cache;
  const auto source = Float64Source(GridSamples(1000), -1, 1, 12);
  const TKXDataPtr data = cache.GetSourceData(source.get(), false, false, nullptr, false);
  const auto scaled = QueryAs<IKXDataScaled>(data);
  ASSERT_TRUE(scaled);
  const auto codes = QueryAs<IKXDataRanged>(scaled->GetPlainData());
  ASSERT_TRUE(codes);
  EXPECT_EQ(ArrayOfSet(codes)->GetElementType(), vtUInt16);
  // The limits describe the whole 12-bit code range, not the codes that occur: 1000 samples reach
  // code 999 at most. Value = code x gain + offset, so code 0 is -1 and code 4095 is
  // 0.99951171875, one step below the display maximum of 1.
  EXPECT_EQ(codes->GetMin(), 0);
  EXPECT_EQ(codes->GetMax(), 4095);
  EXPECT_DOUBLE_EQ(scaled->GetGain(), 2.0 / 4096);
  EXPECT_DOUBLE_EQ(scaled->GetOffset(), -1);
  for (int i : {0, 1, 500, 999}) EXPECT_DOUBLE_EQ(scaled->GetValue(i), GridSamples(1000)[size_t(i)]) << i;

  // One sample off the grid: single-precision floats over the display range.
  auto samples = GridSamples(1000);
  // A grid step is about 0.00049, so 0.0001 puts this sample between two codes. That one sample is
  // enough to give up codes for the whole block, as rounding it would change its value.
  samples[10] += 1e-4;
  const auto offGrid = Float64Source(samples, -1, 1, 12);
  const auto floats = QueryAs<IKXDataRanged>(cache.GetSourceData(offGrid.get(), false, false, nullptr, false));
  ASSERT_TRUE(floats);
  EXPECT_FALSE(QueryAs<IKXDataScaled>(floats));
  EXPECT_EQ(ArrayOfSet(floats)->GetElementType(), vtFloat32);
  EXPECT_EQ(floats->GetMin(), -1);
  EXPECT_EQ(floats->GetMax(), 1);
}

// Codes are cut down to the resolution, so the samples must lie on its own grid: eight samples
// one 16-bit step apart would all become one 12-bit code.
TEST(SourceDataCache, SamplesOnAFinerGridThanTheResolutionStayDistinct) {
  TSourceDataBaseCache cache;
  std::vector<double> samples;
  // In 16-bit steps these are codes 4096 to 4103. Cut to 12 bits, each is divided by 16 and
  // becomes 256. The values run from -0.875 upwards in steps of 1/32768 and fit a single-precision
  // float exactly, so the comparison with the doubles below holds.
  for (int k = 0; k < 8; ++k) samples.push_back(-1 + 2.0 * (4096 + k) / 65536);
  const auto source = Float64Source(samples, -1, 1, 12);
  const auto data = QueryAs<IKXDataNumeric>(cache.GetSourceData(source.get(), false, false, nullptr, false));
  ASSERT_TRUE(data);
  EXPECT_EQ(ArrayOfSet(data)->GetElementType(), vtFloat32);
  for (int i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(data->GetValue(i), samples[size_t(i)]) << i;
}

TEST(SourceDataCache, CompactSamplesAreCopiedAsTheyAre) {
  TSourceDataBaseCache cache;
  ComPtr<TBufferSource> source(NewObject<TBufferSource>(nullptr));
  // Type and size come before the samples, since Samples hands out the raw buffer they are written
  // into.
  source->SetDataTypeSI(dtInt16);
  source->SetDataSize(3);
  source->SetResolution(12);
  source->SetMinMaxVal(-5, 5, true);
  source->SetUnit(QStringLiteral("V"));
  const int16_t samples[] = {-7, 0, 300};
  std::copy(std::begin(samples), std::end(samples), source->Samples<int16_t>());
  const auto data = QueryAs<IKXDataRanged>(cache.GetSourceData(source.get(), false, false, nullptr, false));
  ASSERT_TRUE(data);
  // The samples are integers already, so the 12-bit resolution leads to no scaling and the element
  // type stays Int16.
  EXPECT_FALSE(QueryAs<IKXDataScaled>(data));
  EXPECT_EQ(ArrayOfSet(data)->GetElementType(), vtInt16);
  EXPECT_EQ(data->GetValue(2), 300);
  // The limits are the source's display range. The samples -7 and 300 lie outside it and are
  // neither clipped nor allowed to widen it.
  EXPECT_EQ(data->GetMin(), -5);
  EXPECT_EQ(data->GetMax(), 5);
  EXPECT_EQ(data->GetUnit(), QStringLiteral("V"));
  EXPECT_EQ(data->GetFlags(), kDataContinuous);
}

TEST(SourceDataCache, StreamBlocksShareOneAxisWithoutGaps) {
  TSourceDataBaseCache cache;
  const auto source = Float64Source(std::vector<double>(1000, 0.5), -1, 1, 32);
  source->SetSampleFrequency(1000);
  struct Block {
    bool stream, end;
    int64_t low;
    uint32_t flags;
  };
  // One row is one call, in stream order. The first block is asked for outside a stream and starts
  // at position 0; the following ones continue its numbering. The flags grow from 1 to 3 inside
  // the stream and to 7 for the block that ends it.
  const Block blocks[] = {{false, false, 0, 1}, {true, false, 1000, 3}, {true, true, 2000, 7}};
  TKXDataPtr axis;
  for (const Block& b : blocks) {
    const TKXDataPtr data = cache.GetSourceData(source.get(), b.stream, b.end, nullptr, false);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->GetFlags(), b.flags);
    EXPECT_EQ(ArrayOfSet(data)->GetLow(), b.low);
    const auto base = QueryAs<IKXDataLinear>(data->GetBase());
    ASSERT_TRUE(base);
    // Axis and samples have to cover the same positions. The second block spans 1000 to 1999, and
    // at 1000 Hz its first sample lies at 1.0 s, so time runs on without a gap from the block
    // before.
    EXPECT_EQ(ArrayOfSet(base)->GetLow(), b.low);
    EXPECT_EQ(ArrayOfSet(base)->GetHigh(), b.low + 999);
    EXPECT_DOUBLE_EQ(base->GetValue(b.low), b.low / 1000.0);
    uint32_t flags = 0;
    EXPECT_TRUE(cache.GetSourceFlags(source.get(), flags));
    EXPECT_EQ(flags, b.flags);
  }
  // The stream has ended: the next block starts afresh, and a stray continuation part too.
  const TKXDataPtr stray = cache.GetSourceData(source.get(), true, false, nullptr, false);
  // The position count is back at 0, though the flags still mark the block as a continuation, as
  // the caller asked.
  EXPECT_EQ(ArrayOfSet(stray)->GetLow(), 0);
  EXPECT_EQ(stray->GetFlags(), 3u);
}

TEST(SourceDataCache, PreSamplesAndSharedAxis) {
  TSourceDataBaseCache cache;
  const auto source = Float64Source(std::vector<double>(300, 0.25), -1, 1, 32);
  source->SetPreSamples(100);
  const TKXDataPtr first = cache.GetSourceData(source.get(), false, false, nullptr, false);
  // Position 0 is the first sample after the 100 pre-samples, so the 300 samples lie at -100 to
  // 199.
  EXPECT_EQ(ArrayOfSet(first)->GetLow(), -100);
  // An equal axis held by the caller is handed back itself.
  const TKXDataPtr shared = first->GetBase();
  const TKXDataPtr second = cache.GetSourceData(source.get(), false, false, shared, false);
  EXPECT_TRUE(SameDataObject(second->GetBase().get(), shared.get()));
  // Another axis is not taken.
  const TKXDataPtr other = cache.GetSourceData(source.get(), false, false, LinearAxis(5, 1), false);
  EXPECT_FALSE(SameDataObject(other->GetBase().get(), shared.get()));
}

TEST(SourceDataCache, SourceThatGoesAwayLosesItsEntry) {
  TSourceDataBaseCache cache;
  auto source = Float64Source(std::vector<double>(10, 0), -1, 1, 32);
  ASSERT_TRUE(cache.GetSourceData(source.get(), false, false, nullptr, false));
  uint32_t flags = 0;
  EXPECT_TRUE(cache.GetSourceFlags(source.get(), flags));
  // Delete ends the source's life as an object, and reset then drops the reference held here. A
  // new source may be given the memory just freed, so an entry left behind could be taken for its
  // own; the fresh source must be unknown until its data is asked for.
  source->Delete();
  source.reset();
  const auto fresh = Float64Source(std::vector<double>(10, 0), -1, 1, 32);
  EXPECT_FALSE(cache.GetSourceFlags(fresh.get(), flags));
}

TEST(SourceDataCache, BaseOfASourceWithoutStream) {
  TSourceDataBaseCache cache;
  const auto source = Float64Source(std::vector<double>(10, 0), -1, 1, 32);
  source->SetSampleFrequency(50);
  source->SetStartVal(3);
  // The axis can be had without fetching samples first: 50 Hz gives a delta of 1/50 = 0.02 and the
  // start value becomes the axis start.
  const auto base = QueryAs<IKXDataLinear>(cache.GetSourceBase(source.get()));
  ASSERT_TRUE(base);
  EXPECT_DOUBLE_EQ(base->GetDelta(), 0.02);
  EXPECT_DOUBLE_EQ(base->GetStart(), 3);
}

}  // namespace
