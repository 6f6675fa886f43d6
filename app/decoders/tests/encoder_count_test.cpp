// SPDX-License-Identifier: GPL-3.0-or-later
// Quadrature counting with zeroing on Z and home edges, and counts as wrapped, scaled values.

#include "decoders/pulse/count_scaling.h"
#include "decoders/pulse/edges_to_count_worker.h"

#include "arrays/data_exceptions.h"
#include "data/tests/data_test_helpers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Levels written as characters, one per sample: '1' active, anything else inactive.
std::vector<int16_t> LevelsOf(const std::string& text) {
  std::vector<int16_t> levels;
  for (char ch : text) levels.push_back(ch == '1' ? -1 : 0);
  return levels;
}

// Quadrature levels of a given number of steps, up (A leads) or down, from A = B = 0.
std::pair<std::string, std::string> Quadrature(int steps, bool up) {
  // One cycle of four phases. Read in pairs the levels go 00, 10, 11, 01, so A changes one phase
  // before B when the phase rises.
  static const char *a = "0110", *b = "0011";
  std::string sa, sb;
  // The start level is a sample of its own: 8 steps give 9 characters.
  for (int i = 0; i <= steps; ++i) {
    // The remainder of a negative number is negative in C++, hence the added 4 and the second
    // remainder. The first step down gives -1 % 4 = -1, then 3, where A is 0 and B is 1.
    const int phase = ((up ? i : -i) % 4 + 4) % 4;
    sa += a[phase];
    sb += b[phase];
  }
  return {sa, sb};
}

// Makes the input lines on one shared base, as the counter requires. The lines must be of equal
// length, because the positions are counted from the first one.
TKXDataList CountInputsOf(const std::vector<std::string>& lines, uint32_t flags = kDataFinal | kDataContinuous,
                          int64_t low = 0) {
  std::vector<int32_t> positions;
  // Positions are consecutive and begin at `low`, just as the array indexes do.
  for (size_t i = 0; i < lines[0].size(); ++i) positions.push_back(int32_t(low + int64_t(i)));
  const TKXDataPtr base = IndexData(positions, LinearBase(), flags, low);
  TKXDataList inputs;
  for (const std::string& s : lines) inputs.push_back(CustomOf(ArrayOf(vtBool16, LevelsOf(s), low), base, flags));
  return inputs;
}

// Values come as doubles whatever integer type the result has, so one comparison serves each type;
// the counts here are small enough to be exact.
std::vector<int64_t> CountsOf(const TKXDataPtr& result) {
  std::vector<int64_t> counts;
  for (double v : Values(result)) counts.push_back(int64_t(v));
  return counts;
}

}  // namespace

TEST(EncoderCount, CountsFourStepsPerCycleInTheDirectionOfTheLeadingPhase) {
  for (bool up : {true, false}) {
    const auto [a, b] = Quadrature(8, up);
    const auto worker = NewData<TWorkerEdgesToCount>();
    const std::vector<int64_t> counts = CountsOf(worker->Process(CountInputsOf({a, b})));
    // Eight steps are two full cycles, and the first sample is the count 0 before a step is made.
    // The size is asserted because the loop indexes the vector.
    ASSERT_EQ(counts.size(), 9u);
    for (int64_t i = 0; i < 9; ++i) EXPECT_EQ(counts[size_t(i)], up ? i : -i) << up;
  }
}

TEST(EncoderCount, TakesTheSmallestIntegerTypeForTheBlocksRange) {
  const auto worker = NewData<TWorkerEdgesToCount>();
  // 999 steps reach the count 999, which is too large for UInt8 and fits Int16.
  const auto [a, b] = Quadrature(999, true);
  EXPECT_EQ(worker->Process(CountInputsOf({a, b}, kDataContinuous))->GetArray()->GetElementType(), vtInt16);
  // The count has to begin at 0 again: going on from 999, the parts below would be far above the
  // 255 that UInt8 can hold.
  worker->InvalidateCache();
  // From count 200: 150 to 250 fits UInt8.
  const auto [a3, b3] = Quadrature(200, true);
  worker->Process(CountInputsOf({a3, b3}, kDataContinuous));
  // Phase 200 % 4 is 0: the next part goes on from a fresh phase.
  const auto [a4, b4] = Quadrature(49, true);
  // The part before has samples 0 to 200, so this one begins at 201. It starts with the same
  // levels that part ended with and adds no step there; its 49 steps then take the count from 200
  // to 249.
  EXPECT_EQ(
      worker->Process(CountInputsOf({a4, b4}, kDataContinuous | kDataContinuation, 201))->GetArray()->GetElementType(),
      vtUInt8);
}

TEST(EncoderCount, ZeroesOnZEdgesByItsMode) {
  // A counts up all the time; Z pulses at samples 3 and 9; home rises at sample 6.
  const auto [a, b] = Quadrature(11, true);
  const std::string z = "000100000100", home = "000000111111";
  struct TCase {
    TWorkerEdgesToCountZeroMode Mode;
    bool FourInputs;
    std::vector<int64_t> Counts;
  };
  // The sample of the Z edge itself reads 0. The plain mode zeroes at 3 and 9, the once mode at 3
  // alone, and the mode after home skips 3 because home rises at 6, so it zeroes at 9. With two
  // inputs there is no Z line and the count runs on.
  const std::vector<TCase> cases = {
      {wetczmOff, true, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {wetczmZero, true, {0, 1, 2, 0, 1, 2, 3, 4, 5, 0, 1, 2}},
      {wetczmZeroOnce, true, {0, 1, 2, 0, 1, 2, 3, 4, 5, 6, 7, 8}},
      {wetczmZeroOnceAfterHome, true, {0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 1, 2}},
      {wetczmZero, false, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {wetczmZeroOnceAfterHome, false, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
  };
  // Each case has its own worker, since a zeroing that happens once must not be used up by an
  // earlier case.
  for (const TCase& c : cases) {
    const auto worker = NewData<TWorkerEdgesToCount>();
    worker->SetZeroMode(c.Mode);
    const std::vector<std::string> lines =
        c.FourInputs ? std::vector<std::string>{a, b, z, home} : std::vector<std::string>{a, b};
    EXPECT_EQ(CountsOf(worker->Process(CountInputsOf(lines))), c.Counts) << int(c.Mode) << c.FourInputs;
  }
}

TEST(EncoderCount, RefusesInputCountsAndDataItCannotCount) {
  const auto worker = NewData<TWorkerEdgesToCount>();
  const TKXDataList two = CountInputsOf({"0110", "0011"});
  EXPECT_THROW(worker->Process(TKXDataList{two[0]}), EKXDUnsupportedInputCount);
  // Five lines are one more than A, B, Z and home.
  EXPECT_THROW(worker->Process(TKXDataList{two[0], two[1], two[0], two[1], two[0]}), EKXDUnsupportedInputCount);
  // A null line is refused as a wrong number of inputs, not as wrong data.
  EXPECT_THROW(worker->Process(TKXDataList{two[0], nullptr}), EKXDUnsupportedInputCount);
  // Same levels and positions as `two`, but built by a second call and so on another base object.
  const TKXDataList other = CountInputsOf({"0110", "0011"});
  EXPECT_THROW(worker->Process(TKXDataList{two[0], other[1]}), EKXDUnsupportedInputData);  // different bases
  // Setting the value 9 raises nothing, and the mode then reads as zeroing on each Z edge.
  worker->SetZeroMode(TWorkerEdgesToCountZeroMode(9));
  EXPECT_EQ(worker->ZeroMode(), wetczmZero);
}

TEST(EncoderCount, WrapsPerRevolutionAlsoFarBeyondThe32BitRange) {
  // The wrapped count lies from 0 to 2047 for negative counts too: -4097 is -3 * 2048 + 2047. In
  // the last two cases even the number of revolutions, 2147483648, is beyond a signed 32-bit
  // integer, while the count is still exact as a double.
  const std::vector<std::pair<double, double>> cases = {
      {-1, 2047},
      {4096, 0},
      {2047, 2047},
      {-4097, 2047},
      {2147483648.0 * 2048 + 5, 5},
      {-2147483648.0 * 2048 - 3, 2045},
  };
  for (const auto& [count, wrapped] : cases) EXPECT_EQ(WrapCountPerRevolution(count, 2048), wrapped) << count;

  // Wrapping comes before scaling: -1 and 4095 both become 2047, 2048 becomes 0, and 1024 becomes
  // 1024 * 360 / 2048 = 180 degrees.
  const TKXDataPtr counts = NumericOf(vtInt16, std::vector<int16_t>{-1, 0, 1024, 2048, 4095});
  const std::vector<double> degrees = Values(ScaleEncoderCounts(counts, 360.0 / 2048, 0, 2048));
  EXPECT_EQ(degrees, (std::vector<double>{360.0 * 2047 / 2048, 0, 180, 0, 360.0 * 2047 / 2048}));
  // With a factor of 1 and zeros for the other two arguments there is nothing to change, and the
  // same object comes back, not a copy.
  EXPECT_EQ(ScaleEncoderCounts(counts, 1, 0, 0).get(), counts.get());
}
