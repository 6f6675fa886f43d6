/*
 * Checks how sections are cut into pieces over buffered blocks, and how the scalings and ranges of
 * those pieces merge into one. Most blocks hold ramps whose values equal their indexes, so a wrong
 * sample shows up as a wrong number. The tests follow the order the iterator is used in: fill the
 * deque, SetDataInputs, Access, SetSection, Next until it returns false, UnAccess.
 */
#include "workers/sections/data_in_section_iterator.h"
#include "workers/sections/data_range_merge.h"

#include "data/data_queries.h"
#include "data/tests/data_test_helpers.h"
#include "workers/measurements/section_extremes.h"
#include "workers/sections/empty_sections.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>
#include <random>

namespace {

constexpr double kMax = std::numeric_limits<double>::max();

// The values are int16_t, so first + count - 1 has to stay within 32767.
std::vector<int16_t> Ramp(int first, int count) {
  std::vector<int16_t> v(size_t(count), 0);
  std::iota(v.begin(), v.end(), int16_t(first));
  return v;
}

TKXDataPtr Block(int64_t low, int count) { return NumericOf(vtInt16, Ramp(int(low), count), low); }

// One step of the iterator. begin and end are indexes on the data's axis, while start counts from
// the block's first sample: 120..130 in a block that begins at 100 has start 20 and length 11.
struct Piece {
  int64_t begin, end;
  int32_t start, length;
  bool first;
  bool operator==(const Piece&) const = default;
};
// GoogleTest finds this by argument-dependent lookup and uses it to print pieces in failure
// messages, so it must stay in the namespace of Piece.
void PrintTo(const Piece& p, std::ostream* os) {
  *os << p.begin << ".." << p.end << " start " << p.start << " len " << p.length << (p.first ? " first" : "");
}

class IteratorFixture : public ::testing::Test {
 protected:
  void Hold(const std::vector<TKXDataPtr>& blocks) {
    for (const auto& b : blocks) deque.PushBack(b);
    it.SetDataInputs(&deque);
    it.Access();
  }
  // Runs after a test whose Access threw as well.
  void TearDown() override { it.UnAccess(); }
  std::vector<Piece> Pieces(int64_t begin, int64_t end) {
    it.SetSection(TSection64{begin, end});
    std::vector<Piece> pieces;
    while (it.Next())
      pieces.push_back(
          {it.KXDataOverlapBegin(), it.KXDataOverlapEnd(), it.DataStart(), it.DataLength(), it.FirstData()});
    return pieces;
  }
  // The values of a section's samples, through the raw pointers.
  std::vector<double> SectionValues(int64_t begin, int64_t end) {
    it.SetSection(TSection64{begin, end});
    std::vector<double> values;
    while (it.Next()) {
      // Data() points to the block's first sample, so DataStart() must be added. The cast fits
      // int16 blocks only.
      const auto* raw = static_cast<const int16_t*>(it.Data()) + it.DataStart();
      for (int32_t k = 0; k < it.DataLength(); ++k) values.push_back(raw[k] * it.Gain() + it.Offset());
    }
    return values;
  }
  TKXDataDeque deque;
  TDataInSectionIterator it;
};

TEST_F(IteratorFixture, CutsSectionsIntoPiecesOverTheBufferedBlocks) {
  Hold({Block(0, 100), Block(100, 100), Block(200, 100)});
  EXPECT_TRUE(it.IsEmpty()) << "no section before the first is set";
  // The pieces have 50 + 100 + 51 = 201 samples, the full length of 50..250, and only the first
  // one carries the first flag.
  EXPECT_EQ(Pieces(50, 250),
            (std::vector<Piece>{{50, 99, 50, 50, true}, {100, 199, 0, 100, false}, {200, 250, 0, 51, false}}));
  EXPECT_EQ(Pieces(120, 130), (std::vector<Piece>{{120, 130, 20, 11, true}}));
  // A section that runs past the buffer is cut at its last sample, 299, which leaves 10 samples.
  EXPECT_EQ(Pieces(290, 400), (std::vector<Piece>{{290, 299, 90, 10, true}}));
  EXPECT_TRUE(Pieces(300, 310).empty());
  // Descending order finds the same pieces through the searches.
  EXPECT_EQ(Pieces(120, 130), (std::vector<Piece>{{120, 130, 20, 11, true}}));
  EXPECT_EQ(Pieces(5, 7), (std::vector<Piece>{{5, 7, 5, 3, true}}));
  EXPECT_EQ(SectionValues(98, 101), (std::vector<double>{98, 99, 100, 101}));
}

TEST_F(IteratorFixture, SectionBeginningBeforeTheBufferContinuesAnEarlierOne) {
  Hold({Block(100, 100), Block(200, 100)});
  // The samples 50..99 are no longer buffered, so the piece at 100 is not the section's first
  // data.
  EXPECT_EQ(Pieces(50, 150), (std::vector<Piece>{{100, 150, 0, 51, false}}));
}

TEST_F(IteratorFixture, GapsAndEmptyInputsYieldNoPieces) {
  // Nothing is buffered between 100 and 199; the empty block at 150 must not produce a piece of
  // length 0.
  Hold({Block(0, 100), NumericOf(vtInt16, std::vector<int16_t>{}, 150), Block(200, 100)});
  EXPECT_TRUE(Pieces(120, 140).empty());
  EXPECT_TRUE(it.IsEmpty());
  // The section begins in the gap, behind the start of the buffer, so its piece at 200 is flagged
  // as first, unlike in the test above.
  EXPECT_EQ(Pieces(120, 250), (std::vector<Piece>{{200, 250, 0, 51, true}}));
  // A gap inside a section is skipped without a piece of its own: 10 samples before it and 6 after
  // it.
  EXPECT_EQ(Pieces(90, 205), (std::vector<Piece>{{90, 99, 90, 10, true}, {200, 205, 0, 6, false}}));
}

TEST_F(IteratorFixture, ComposesNestedScalings) {
  // The inner scaling is 3x + 5 and the outer one 2y + 1, which together give 6x + 11.
  const TKXDataPtr inner = ScaleData(Block(0, 10), 3, 5, kUnknownUnit);
  const TKXDataPtr outer = NewData<TKXDataScaler>(inner, 2.0, 1.0, kUnknownUnit);
  Hold({outer});
  it.SetSection(TSection64{0, 9});
  ASSERT_TRUE(it.Next());
  EXPECT_DOUBLE_EQ(it.Gain(), 6);
  EXPECT_DOUBLE_EQ(it.Offset(), 11);
  // The iterator reports the outermost data object, not the block inside the scalers.
  EXPECT_EQ(it.GetKXData().get(), outer.get());
}

// The raw extremes of each piece, before its gain and offset.
TEST_F(IteratorFixture, PieceRawExtremesAreThoseOfTheRawSamples) {
  // Section 1..5 takes the raw values -3, 9, 2 from the first block and 4, 5 from the second. With
  // the gain of -2 and the offset of 1 applied, the first piece would give -17 and 7 instead of -3
  // and 9.
  Hold({ScaleData(NumericOf<int16_t>(vtInt16, {5, -3, 9, 2}), -2, 1, kUnknownUnit), Block(4, 4)});
  it.SetSection(TSection64{1, 5});
  struct Expected {
    double min, max;
  };
  std::vector<Expected> pieces;
  while (it.Next()) pieces.push_back({PieceRawMin(it), PieceRawMax(it)});
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0].min, -3);
  EXPECT_EQ(pieces[0].max, 9);
  EXPECT_EQ(pieces[1].min, 4);
  EXPECT_EQ(pieces[1].max, 5);
}

// Read one by one from ALow to AHigh: 0 for an empty range, and a NaN never takes the place of
// the running value (so a NaN at ALow stays).
TEST(SectionExtremes, NumericRangesReadValueByValue) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const auto numeric = QueryAs<IKXDataNumeric>(NumericOf<double>(vtFloat64, {3, nan, -1, 5, 2}));
  ASSERT_TRUE(numeric);
  struct Case {
    int64_t low, high;
    double min, max;
  };
  // The first case passes over the NaN at index 1, and the last is an empty range with the high
  // index below the low one.
  for (const Case& c : {Case{0, 4, -1, 5}, Case{2, 2, -1, -1}, Case{3, 4, 2, 5}, Case{4, 3, 0, 0}}) {
    EXPECT_EQ(NumericRangeMin(numeric.get(), c.low, c.high), c.min) << c.low << ".." << c.high;
    EXPECT_EQ(NumericRangeMax(numeric.get(), c.low, c.high), c.max) << c.low << ".." << c.high;
  }
  // Starting at the NaN itself, no later value replaces it.
  EXPECT_TRUE(std::isnan(NumericRangeMin(numeric.get(), 1, 4)));
  EXPECT_TRUE(std::isnan(NumericRangeMax(numeric.get(), 1, 4)));
}

TEST_F(IteratorFixture, RejectsDataWithNeitherArrayNorNumbers) {
  deque.PushBack(CustomOf(nullptr));
  it.SetDataInputs(&deque);
  // The data is refused on Access, not already when the inputs are set.
  EXPECT_THROW(it.Access(), EKXDUnsupportedData);
}

// Walking sections over a stream held as blocks gives the samples of the whole, wherever the
// stream is split.
TEST_F(IteratorFixture, RandomSplitsGiveTheSamplesOfTheWhole) {
  // With a fixed seed and plain remainders instead of library distributions, the splits and
  // sections are the same in each run.
  std::mt19937 rng(7);
  std::vector<TKXDataPtr> blocks;
  for (int64_t low = 0; low < 1000;) {
    // Block lengths run from 1 to 97, and the last one is cut so that the blocks end exactly at
    // index 999.
    const int count = int(std::min<int64_t>(1000 - low, 1 + rng() % 97));
    blocks.push_back(Block(low, count));
    low += count;
  }
  Hold(blocks);
  for (int round = 0; round < 200; ++round) {
    const int64_t a = rng() % 1000, b = rng() % 1000;
    const int64_t begin = std::min(a, b), end = std::max(a, b);
    // Both ends belong to the section, so equal ends still give one sample.
    std::vector<double> expected(size_t(end - begin + 1));
    std::iota(expected.begin(), expected.end(), double(begin));
    ASSERT_EQ(SectionValues(begin, end), expected) << begin << ".." << end;
  }
}

struct MergeCase {
  const char* name;
  std::vector<std::pair<TKXVarType, double>> pieces;  // element type and offset, gain 1
  TKXVarType type;
  // dataMin and dataMax are limits after scaling, taken from what the element type can hold and
  // not from the samples: int16 with offset 2.5 reaches 32769.5.
  double gain, offset, dataMin, dataMax;
};

TKXDataPtr TypedBlock(TKXVarType type, int64_t low, int count) {
  switch (type) {
    case vtFloat64: return NumericOf(vtFloat64, std::vector<double>(size_t(count), 1.0), low);
    case vtFloat32: return NumericOf(vtFloat32, std::vector<float>(size_t(count), 1.0f), low);
    // Any type other than the two floating-point ones gives an int16 block, so a case with another
    // integer type would not test that type.
    default: return Block(low, count);
  }
}

TEST(MergeDataRange, ChoosesATypeThatHoldsEveryPiece) {
  // With offsets 0 and 2 the int16 pieces span -32768..32769. That range of 65537 exceeds 16 bits,
  // so the merged type is uint32 with its zero at -32768. Offset 2.5 fits no common integer grid
  // of step 1 and leads to float64.
  const MergeCase cases[] = {
      {"same scaling", {{vtInt16, 0}, {vtInt16, 0}}, vtInt16, 1, 0, -32768, 32767},
      {"offset on the grid", {{vtInt16, 0}, {vtInt16, 2}}, vtUInt32, 1, -32768, -32768, 32769},
      {"offset off the grid", {{vtInt16, 0}, {vtInt16, 2.5}}, vtFloat64, 1, 0, -32768, 32769.5},
      // Half a code below is just as far off the grid as half a code above.
      {"negative offset off the grid", {{vtInt16, 0}, {vtInt16, -2.5}}, vtFloat64, 1, 0, -32770.5, 32767},
      {"negative offset on the grid", {{vtInt16, 0}, {vtInt16, -3}}, vtUInt32, 1, -32771, -32771, 32767},
      {"any float64", {{vtInt16, 0}, {vtFloat64, 0}}, vtFloat64, 1, 0, -kMax, kMax},
      {"float32 pair",
       {{vtFloat32, 0}, {vtFloat32, 0}},
       vtFloat32,
       1,
       0,
       -3.4028234663852886e38,
       3.4028234663852886e38},
  };
  for (const MergeCase& c : cases) {
    TKXDataDeque deque;
    int64_t low = 0;
    for (const auto& [type, offset] : c.pieces) {
      deque.PushBack(ScaleData(TypedBlock(type, low, 4), 1, offset, kUnknownUnit));
      // Each block has 4 samples, so the next one follows without a gap and the section 0..low - 1
      // covers them all.
      low += 4;
    }
    TDataInSectionIterator it;
    it.SetDataInputs(&deque);
    it.Access();
    it.SetSection(TSection64{0, low - 1});
    // A new cache for each case, because MergeDataRange widens what the cache already holds.
    TCacheDataRange cache;
    MergeDataRange(it, cache);
    it.UnAccess();
    EXPECT_TRUE(cache.bValid) << c.name;
    EXPECT_EQ(cache.ElementType, c.type) << c.name;
    EXPECT_DOUBLE_EQ(cache.dGain, c.gain) << c.name;
    EXPECT_DOUBLE_EQ(cache.dOffset, c.offset) << c.name;
    EXPECT_DOUBLE_EQ(cache.dDataMin, c.dataMin) << c.name;
    EXPECT_DOUBLE_EQ(cache.dDataMax, c.dataMax) << c.name;
    EXPECT_FALSE(HasValueRange(cache)) << c.name << ": no piece declared a range";
  }
}

TEST(MergeDataRange, JoinsDeclaredRangesAndContinuesAcrossCalls) {
  // The declared limits differ from the samples on purpose: the block at 4 holds 4..7 but declares
  // -3..2. The expected -3..5 can therefore only come from the declarations.
  const auto ranged = [](int64_t low, double min, double max) {
    const auto data = NewData<TKXDataRanged>();
    data->SetArray(ArrayOf(vtInt16, Ramp(int(low), 4), low));
    data->SetFlags(kDataFinal);
    data->SetMin(min);
    data->SetMax(max);
    return TKXDataPtr(data);
  };
  TKXDataDeque deque;
  deque.PushBack(ranged(0, -1, 5));
  deque.PushBack(ranged(4, -3, 2));
  TDataInSectionIterator it;
  it.SetDataInputs(&deque);
  it.Access();
  it.SetSection(TSection64{0, 7});
  TCacheDataRange cache;
  MergeDataRange(it, cache);
  EXPECT_TRUE(HasValueRange(cache));
  EXPECT_EQ(cache.dMin, -3);
  EXPECT_EQ(cache.dMax, 5);
  it.UnAccess();

  // The next call holds only later data: the running cache is widened, not restarted.
  deque.PopFront();
  // The second call removes the last block, so only the data added next is left.
  deque.PopFront();
  deque.PushBack(ranged(8, 0, 9));
  // The iterator still refers to the same deque, so new blocks need a new Access but no second
  // SetDataInputs.
  it.Access();
  it.SetSection(TSection64{0, 11});
  MergeDataRange(it, cache);
  it.UnAccess();
  // The new block declares 0..9. A restarted cache would give a minimum of 0; the -3 shows that
  // the earlier range was kept.
  EXPECT_EQ(cache.dMin, -3);
  EXPECT_EQ(cache.dMax, 9);
}

TEST(SectionNumerics, SmallRoutines) {
  EXPECT_TRUE(IsOnGrid(5, 1, 0, 0.001));
  // Values slightly beyond and slightly short of -5 both count as on the grid, so the distance to
  // the nearest grid point matters on either side of it.
  EXPECT_TRUE(IsOnGrid(-5.0004, 1, 0, 0.001));
  EXPECT_TRUE(IsOnGrid(-4.9996, 1, 0, 0.001));
  EXPECT_FALSE(IsOnGrid(-4.5, 1, 0, 0.001));
  EXPECT_FALSE(IsOnGrid(4.5, 1, 0, 0.001));
  EXPECT_FALSE(IsOnGrid(1, 0, 0, 0.001)) << "zero step";
  // The argument is the largest code to be stored, not the number of codes: 255 still fits 8 bits,
  // and 256 needs 16.
  const std::pair<int64_t, int32_t> bits[] = {{0, 8},      {255, 8},           {256, 16},         {65535, 16},
                                              {65536, 32}, {4294967295LL, 32}, {4294967296LL, 64}};
  for (const auto& [count, expected] : bits) EXPECT_EQ(BitsForRange(count), expected) << count;
  EXPECT_TRUE(IsIntegerVarType(vtUInt64));
  EXPECT_FALSE(IsIntegerVarType(vtFloat32));
  EXPECT_EQ(ClampDouble(5, 0, 3), 3);
  EXPECT_EQ(ClampDouble(-5, 0, 3), 0);
  // NaN passes through and is not turned into one of the limits.
  EXPECT_TRUE(std::isnan(ClampDouble(std::nan(""), 0, 3)));
}

}  // namespace
