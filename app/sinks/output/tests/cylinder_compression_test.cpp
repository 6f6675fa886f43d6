/*
 * Feeds hand-written lists of peaks and valleys to ComputeCylinderCompression and checks the
 * amplitude, time and combined percentages that come back. Extremes() links each row of values to
 * its positions, and these to a time axis, through SetBase. Compute() gives both lists the same
 * axis object, which the calculation requires. Input that cannot be rated leaves the results null,
 * so the tests check a result before reading it through Values().
 */
#include "sinks/output/cylinder_compression.h"

#include "arrays/kx_array.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Extreme {
  int32_t position;
  double value;
};

// Extreme values on a base of their sample positions over a 1 kHz time axis.
TKXDataPtr Extremes(const std::vector<Extreme>& items, const TKXDataPtr& axis, TKXVarType positionType = vtIndex32) {
  std::vector<int32_t> positions;
  std::vector<double> values;
  for (const Extreme& e : items) {
    positions.push_back(e.position);
    values.push_back(e.value);
  }
  const auto base = NewData<TKXDataNumeric>();
  // The type only labels the same 4-byte integers. The default marks them as index positions; one
  // test passes vtInt32 to get a base that is refused.
  base->SetArray(TKXArray::CreateOfRaw(positionType, positions.data(), int32_t(positions.size()), 0));
  base->SetBase(axis);
  const auto data = NewData<TKXDataNumeric>();
  data->SetArray(TKXArray::CreateOfRaw(vtFloat64, values.data(), int32_t(values.size()), 0));
  data->SetBase(base);
  return data;
}

TKXDataPtr Axis() {
  const auto axis = NewData<TKXDataLinear>(true);
  // One index step is a millisecond, so position 1100 means 1.1 s.
  axis->SetDelta(0.001);
  return axis;
}

std::vector<double> Values(const TKXDataPtr& data) {
  std::vector<double> out;
  const auto a = data->GetArray();
  // Both bounds belong to the array, hence the comparison with <=.
  for (int64_t i = a->GetLow(); i <= a->GetHigh(); ++i) out.push_back(QueryAs<IKXDataNumeric>(data)->GetValue(i));
  return out;
}

void ExpectNear(const std::vector<double>& got, const std::vector<double>& expected) {
  // A wrong length ends this helper before the loop could read past the shorter vector; the
  // calling test itself goes on.
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], 1e-9) << i;
}

struct Results {
  TKXDataPtr amplitude, time, combined;
};

Results Compute(const std::vector<Extreme>& maxima, const std::vector<Extreme>& minima, int32_t cylinders = 4) {
  const TKXDataPtr axis = Axis();
  Results r;
  ComputeCylinderCompression(Extremes(maxima, axis), Extremes(minima, axis), r.amplitude, r.time, r.combined, cylinders,
                             1.0);
  return r;
}

TEST(CylinderCompression, EvenPeaksGivePercentagesOfTheBestCylinder) {
  // Peaks before one second are skipped together with their values.
  const auto r = Compute({{500, 99}, {1000, 10}, {1100, 8}, {1200, 9}, {1300, 10}},
                         {{550, -99}, {1050, 0}, {1150, 0}, {1250, 0}, {1350, 0}});
  ASSERT_TRUE(r.combined);
  // Peak minus following valley gives 10, 8, 9 and 10, rated against the best, 10. Each valley
  // follows its peak by 50 ms, so all times are 100, and the combined value is the mean: (80 +
  // 100) / 2 = 90. Were the 99 at 0.5 s used, it would push the others far down.
  ExpectNear(Values(r.amplitude), {100, 80, 90, 100});
  ExpectNear(Values(r.time), {100, 100, 100, 100});
  ExpectNear(Values(r.combined), {100, 90, 95, 100});
  const auto ranged = QueryAs<IKXDataRanged>(r.combined);
  EXPECT_EQ(ranged->GetMax(), 100);
  const auto cylinders = QueryAs<IKXDataLinear>(r.combined->GetBase());
  ASSERT_TRUE(cylinders);
  // Cylinders are numbered from 1, while the array index starts at 0.
  EXPECT_EQ(cylinders->GetValue(0), 1);
  EXPECT_EQ(r.combined->GetBase()->GetArray()->GetLength(), 4);
  EXPECT_FALSE(r.combined->GetBase()->GetFlags() & kDataContinuous);
}

TEST(CylinderCompression, LeadingValleyIsPassedOver) {
  // The valley at 1000 comes before the first peak. Pairing it with the peak at 1010 would give 60
  // instead of 10 and press the other cylinders to about 17 percent.
  const auto r = Compute({{1010, 10}, {1110, 10}, {1210, 10}, {1310, 10}},
                         {{1000, -50}, {1060, 0}, {1160, 0}, {1260, 0}, {1360, 0}});
  ASSERT_TRUE(r.amplitude);
  ExpectNear(Values(r.amplitude), {100, 100, 100, 100});
}

TEST(CylinderCompression, MissingPeakGetsFivePercentAndHalfTheTime) {
  // The gap after the second peak is twice the others: a cylinder without a peak lies there.
  const auto r = Compute({{1000, 10}, {1100, 8}, {1300, 10}, {1400, 10}, {1500, 10}},
                         {{1050, 0}, {1140, 0}, {1350, 0}, {1450, 0}, {1550, 0}});
  ASSERT_TRUE(r.amplitude);
  // The second cylinder falls in 40 ms instead of 50, hence its time of 80 below. The inserted
  // third one has no peak of its own, and the peak at 1300 becomes the fourth; the later ones are
  // not needed.
  ExpectNear(Values(r.amplitude), {100, 80, 5, 100});
  ExpectNear(Values(r.time), {100, 80, 50, 100});
}

TEST(CylinderCompression, TooFewExtremesOrWrongBasesGiveNoResult) {
  // Three peaks cannot fill four cylinders. The next case has four pairs, but all lie before the
  // first second has passed.
  EXPECT_FALSE(Compute({{1000, 1}, {1100, 1}, {1200, 1}}, {{1050, 0}, {1150, 0}, {1250, 0}}).combined);
  EXPECT_FALSE(Compute({{100, 1}, {200, 1}, {300, 1}, {400, 1}}, {{150, 0}, {250, 0}, {350, 0}, {450, 0}}).combined);
  const TKXDataPtr axis = Axis();
  TKXDataPtr a, t, c;
  // With one cylinder a single pair is enough, so only the type of the positions can be the reason
  // for the refusal.
  ComputeCylinderCompression(Extremes({{1000, 1}}, axis, vtInt32), Extremes({{1050, 0}}, axis), a, t, c, 1, 1.0);
  EXPECT_FALSE(c);
  // Each call of Axis() makes a new object; equal steps do not make the two axes the same.
  ComputeCylinderCompression(Extremes({{1000, 1}}, Axis()), Extremes({{1050, 0}}, Axis()), a, t, c, 1, 1.0);
  EXPECT_FALSE(c) << "the two position sets must share one time axis";
}

TEST(CylinderCompression, SingleOutlierAfterTheWeakestCylinderIsCorrected) {
  // Cylinder 2 is weak, cylinder 3 reads far too strong: 3 is set to the mean of the others.
  const auto r = Compute({{1000, 6}, {1100, 3}, {1200, 10}, {1300, 6}, {1400, 6}, {1500, 6}},
                         {{1050, 0}, {1150, 0}, {1250, 0}, {1350, 0}, {1450, 0}, {1550, 0}}, 6);
  ASSERT_TRUE(r.combined);
  // The second cylinder keeps its average of 65, which becomes 65 / 80 = 81.25 percent once the
  // best is 80.
  const auto c = Values(r.combined);
  // Amplitudes 60 30 100 60 60 60, times all 100: averages 80 65 100 80 80 80; mean of the
  // middle four is 80, so 100 becomes 80 and the row is scaled to its new best.
  ExpectNear(c, {100, 81.25, 100, 100, 100, 100});
}

TEST(CylinderCompression, PlaceholderIsAZeroRowFromZeroToAHundred) {
  // One zero per cylinder asked for, with the range set apart from the values, since a row of
  // zeros could not supply an upper limit.
  const TKXDataPtr empty = CreateEmptyPercentData(6);
  EXPECT_EQ(Values(empty), std::vector<double>(6, 0.0));
  EXPECT_EQ(QueryAs<IKXDataRanged>(empty)->GetMax(), 100);
  EXPECT_TRUE(QueryAs<IKXDataNumeric>(empty)->GetUnit().isEmpty());
}

}  // namespace
