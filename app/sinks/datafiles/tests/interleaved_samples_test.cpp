/*
 * Checks WriteInterleavedSamples, which takes a range of samples from several sources and writes
 * them frame by frame, one sample per source in list order, in a single output type. The tests
 * fill buffer sources, write into a memory stream and compare the resulting bytes with values
 * worked out separately. They cover conversion and clamping, ranges that span internal blocks,
 * refusals that must leave the stream empty, and positions beyond 32 bits.
 */
#include "sinks/datafiles/interleaved_samples.h"

#include "core/routines/sample_conversion.h"
#include "core/routines/stream_types.h"
#include "signals/tests/buffer_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numeric>

namespace {

// Reads the stream's bytes back as values of T. The division drops a trailing part of a value, so
// a test that cares about the exact length has to check the size itself.
template <class T>
std::vector<T> Written(const TMemoryStream& stream) {
  std::vector<T> values(size_t(stream.Size()) / sizeof(T));
  std::memcpy(values.data(), stream.Data().constData(), values.size() * sizeof(T));
  return values;
}

TEST(WriteInterleavedSamples, InterleavesSourcesFrameByFrame) {
  const auto a = BufferSource<int16_t>({1, 2, 3}, dtInt16);
  const auto b = BufferSource<int16_t>({-1, -2, -3}, dtInt16);
  TMemoryStream out;
  ASSERT_TRUE(WriteInterleavedSamples(out, ListOf(a, b), 0, 3, dtInt16, false));
  EXPECT_EQ(Written<int16_t>(out), (std::vector<int16_t>{1, -1, 2, -2, 3, -3}));
}

TEST(WriteInterleavedSamples, ClampsFloatSourcesToTheIntegerEnds) {
  struct Case {
    uint32_t type;
    std::vector<int64_t> expected;
  };
  const auto s = BufferSource<double>({-1, 0, 1, 5, -7}, dtFloat64);
  // Full scale is -1 to 1. For Int16, 1 would scale to 32768, which does not fit and becomes
  // 32767; 5 and -7 land on the same ends as 1 and -1. For UInt8, zero sits at 128.
  for (const Case& c : {Case{dtInt16, {-32768, 0, 32767, 32767, -32768}}, Case{dtUInt8, {0, 128, 255, 255, 0}}}) {
    TMemoryStream out;
    ASSERT_TRUE(WriteInterleavedSamples(out, ListOf(s), 0, 5, c.type, true));
    // Widened to 64 bits so that signed and unsigned results compare with one kind of expected
    // list.
    std::vector<int64_t> got;
    if (c.type == dtInt16)
      for (int16_t v : Written<int16_t>(out)) got.push_back(v);
    else
      for (uint8_t v : Written<uint8_t>(out)) got.push_back(v);
    EXPECT_EQ(got, c.expected) << DataTypeToStr(c.type).toStdString();
  }
}

TEST(WriteInterleavedSamples, WritesTheAskedRangeAcrossBlocks) {
  // 20000 samples of four sources as Int32 cross two block boundaries and the interleave buffer.
  std::vector<int32_t> base(20000);
  std::iota(base.begin(), base.end(), 0);
  TInterfaceList list;
  std::vector<ComPtr<TBufferSource>> keep;
  for (int k = 0; k < 4; ++k) {
    std::vector<int32_t> v(base);
    // Source k holds 4x + k at sample x, so correct interleaving yields 0, 1, 2 and so on up to
    // 79999, and each value must equal its own index.
    for (int32_t& x : v) x = x * 4 + k;
    keep.push_back(BufferSource<int32_t>(v, dtInt32));
    list.append(QueryAs<IInterface>(keep.back().get()));
  }
  TMemoryStream out;
  ASSERT_TRUE(WriteInterleavedSamples(out, list, 0, 20000, dtInt32, false));
  const auto got = Written<int32_t>(out);
  ASSERT_EQ(got.size(), 80000u);
  for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], int32_t(i)) << i;

  TMemoryStream part;
  ASSERT_TRUE(WriteInterleavedSamples(part, ListOf(keep[0]), 100, 10, dtInt32, false));
  // Sample 100 of the first source is 100 * 4 = 400, and the tenth one written, sample 109, is
  // 436.
  EXPECT_EQ(Written<int32_t>(part).front(), 400);
  EXPECT_EQ(Written<int32_t>(part).back(), 436);
}

// Two to five sources, some of the output type and some converted, into outputs of every width:
// counts past the first 1 MiB chunk and odd, so pieces of every size meet at odd places. Each
// frame holds the source's own encoding of its sample, in list order.
TEST(WriteInterleavedSamples, EveryFrameHoldsEachSourcesSampleInOrder) {
  for (const uint32_t outType : {dtInt8, dtInt16, dtInt32, dtFloat64})
    for (const int n : {2, 3, 4, 5}) {
      const int32_t size = DataTypeSize(outType);
      // With three sources of two bytes this is 174762 + 12345 = 187107 frames, or 1122642 bytes,
      // which is 74070 past 1 MiB.
      const int64_t count = 1048576 / (n * size) + 12345;
      TInterfaceList list;
      std::vector<ComPtr<TBufferSource>> keep;
      std::vector<std::vector<char>> encoded;
      for (int k = 0; k < n; ++k) {
        std::vector<double> v(static_cast<size_t>(count));
        // The amplitude grows from 1.0 by 0.1 per source, so all but the first exceed full scale
        // and have to be clamped for integer outputs.
        for (int64_t i = 0; i < count; ++i) v[size_t(i)] = std::sin(double(i) * 0.01 * (k + 1)) * (1.0 + 0.1 * k);
        // Every third source already holds the output type.
        keep.push_back(BufferSource<double>(v, dtFloat64));
        if (k % 3 == 1) {
          std::vector<char> same(size_t(count) * size_t(size));
          ASSERT_TRUE(ConvertSamplesClamped(v.data(), same.data(), dtFloat64, outType, count, -1, 1));
          // The type and the bytes must change together, otherwise the buffer would be read at the
          // wrong sample width.
          keep.back()->SetDataTypeSI(outType);
          keep.back()->bytes = same;
        }
        list.append(QueryAs<IInterface>(keep.back().get()));
        encoded.emplace_back(size_t(count) * size_t(size));
        // The expected bytes come from the same conversion routine applied to each source alone,
        // so this test judges placement and order, not the arithmetic of the conversion.
        ASSERT_TRUE(ConvertSamplesClamped(keep.back()->bytes.data(), encoded.back().data(),
                                          keep.back()->GetDataTypeSI(), outType, count, -1, 1));
      }
      TMemoryStream out;
      ASSERT_TRUE(WriteInterleavedSamples(out, list, 0, count, outType, true));
      ASSERT_EQ(out.Size(), count * n * size);
      const char* written = out.Data().constData();
      // Sample k of frame f starts at byte (f * n + k) * size: with three sources of two bytes,
      // frame 5 of source 1 is at byte 32. Comparing raw bytes works for every output type.
      for (int64_t f = 0; f < count; ++f)
        for (int k = 0; k < n; ++k)
          ASSERT_EQ(std::memcmp(written + (f * n + k) * size, encoded[size_t(k)].data() + f * size, size_t(size)), 0)
              << DataTypeToStr(outType).toStdString() << ", " << n << " sources, frame " << f << ", source " << k;
    }
}

TEST(WriteInterleavedSamples, FlipsTheTopBitBetweenSignednessesOfOneWidth) {
  // Adding 32768 maps the signed range onto the unsigned one: -32768 becomes 0, 0 becomes 32768
  // and 32767 becomes 65535.
  const auto s = BufferSource<int16_t>({-32768, 0, 32767}, dtInt16);
  TMemoryStream out;
  ASSERT_TRUE(WriteInterleavedSamples(out, ListOf(s), 0, 3, dtUInt16, false));
  EXPECT_EQ(Written<uint16_t>(out), (std::vector<uint16_t>{0, 32768, 65535}));
}

TEST(WriteInterleavedSamples, RefusesWithoutWritingWhatItCannotEncode) {
  const auto good = BufferSource<double>({1, 2}, dtFloat64);
  const auto empty = BufferSource<double>({}, dtFloat64);
  const auto legacy = BufferSource<int16_t>({1, 2}, rdtInt16);
  struct Case {
    const char* what;
    TInterfaceList list;
    int64_t start, count;
    uint32_t type;
  };
  // Each case breaks one condition. In "no buffer" the first source is usable, so the sources must
  // all be checked before the first write. "past the end" asks for samples 1 and 2 of a source
  // that has only 0 and 1. The negative start ends at 0, within the data, so only its sign can
  // cause the refusal.
  const Case cases[] = {
      {"empty list", {}, 0, 2, dtInt16},
      {"no buffer", ListOf(good, empty), 0, 2, dtInt16},
      {"legacy raw type", ListOf(legacy), 0, 2, dtInt16},
      {"past the end", ListOf(good), 1, 2, dtInt16},
      {"output type", ListOf(good), 0, 2, 0x123},
      {"negative start", ListOf(good), -1, 1, dtInt16},
  };
  for (const Case& c : cases) {
    TMemoryStream out;
    EXPECT_FALSE(WriteInterleavedSamples(out, c.list, c.start, c.count, c.type, true)) << c.what;
    EXPECT_EQ(out.Size(), 0) << c.what;
  }
}

TEST(WriteInterleavedSamples, NonFiniteSamplesBecomeEndCodes) {
  const auto s = BufferSource<double>(
      {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}, dtFloat64);
  TMemoryStream out;
  ASSERT_TRUE(WriteInterleavedSamples(out, ListOf(s), 0, 2, dtInt16, true));
  EXPECT_EQ(Written<int16_t>(out), (std::vector<int16_t>{32767, -32768}));
}

}  // namespace

namespace {

// A stream of more than 2^32 samples of which only the last few are held: the start and count
// must stay 64-bit all the way to the read position.
class TLongStreamSource : public TBufferSource {
 public:
  using TBufferSource::TBufferSource;
  static constexpr int64_t kFirstHeld = int64_t(1) << 32;
  void* GetDataPointer() override {
    // Moves the base back by 2^32 samples of two bytes, so that sample kFirstHeld falls on the
    // first held byte. The factor 2 ties this class to 16-bit types, and lower sample numbers must
    // not be read. The sum is done on integers because pointer arithmetic may not leave the array.
    return reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(bytes.data()) - uintptr_t(kFirstHeld) * 2);
  }
};

TEST(WriteInterleavedSamples, ReadsFromStartsBeyondThirtyTwoBits) {
  ComPtr<TLongStreamSource> s(NewObject<TLongStreamSource>(nullptr));
  s->SetDataTypeSI(dtInt16);
  s->bytes = {1, 0, 2, 0, 3, 0};
  // Start plus count equals this size exactly, so the range is accepted. A start cut to 32 bits
  // would become 0 and miss the held samples.
  s->SetDataSize(TLongStreamSource::kFirstHeld + 3);
  TMemoryStream out;
  ASSERT_TRUE(WriteInterleavedSamples(out, ListOf(s), TLongStreamSource::kFirstHeld, 3, dtInt16, false));
  EXPECT_EQ(Written<int16_t>(out), (std::vector<int16_t>{1, 2, 3}));
}

}  // namespace
