#include "processing/pulse/edges_to_angle_worker.h"

#include "processing/pulse/edge_detection_worker.h"
#include "processing/tests/pulse_test_signals.h"
#include "objectmodel/values/unit_constants.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>

namespace {

ComPtr<TWorkerEdgesToAngle> AngleWorker(double ppr = 60, int32_t gap = 0) {
  ComPtr<TWorkerEdgesToAngle> w(NewObject<TWorkerEdgesToAngle>());
  w->SetPulsesPerRevolution(ppr);
  w->SetPulsesPerGap(gap);
  return w;
}

TKXDataPtr EdgesOfSignal(const std::vector<double>& x) { return TWorkerDetectEdges::Perform(SignalOnAxis(x), 3, 2); }

// Edges at the given positions over an axis of n samples.
TKXDataPtr EdgesAt(const std::vector<int32_t>& positions, int64_t n) {
  const TKXDataPtr index = IndexData(positions, TimeAxis(n));
  std::vector<TWordBool> polarity(positions.size());
  for (size_t k = 0; k < polarity.size(); ++k) polarity[k].value = k % 2 ? 0 : 0xFFFF;
  return CustomOf(ArrayOf(vtBool16, polarity), index);
}

TEST(EdgesToAngle, WithoutEdgesEverySampleIsTheOffset) {
  const auto w = AngleWorker();
  w->SetAngleOffset(30);
  w->SetAngleModulo(720);
  w->SetAngleDirection(adReverse);
  const TKXDataPtr angle = w->Process(EdgesOfSignal(std::vector<double>(40, 2.5)));  // between the levels
  ASSERT_TRUE(angle);
  for (double v : Values(angle)) EXPECT_EQ(v, 30);
  EXPECT_EQ(angle->GetArray()->GetLength(), 40);
  EXPECT_EQ(GetDataUnit(angle), UnitDegree);
}

TEST(EdgesToAngle, WithoutGapSearchEveryEdgeAddsHalfATooth) {
  // Edges every 10 samples from 5 on: the angle rises by 3 degrees per edge for 60 pulses.
  const TKXDataPtr angle = AngleWorker()->Process(EdgesOfSignal(ToothWheel(60, 0, 20, 1)));
  const std::vector<double> v = Values(angle);
  EXPECT_NEAR(v[0], 3.0 / 5, 1e-12);  // the first segment runs from sample 0 to the first edge
  EXPECT_NEAR(v[4], 3, 1e-12);
  EXPECT_NEAR(v[14], 6, 1e-12);
  EXPECT_NEAR(v[104], 33, 1e-12);
  double maxValue = 0;
  for (double x : v) maxValue = std::max(maxValue, x);
  EXPECT_NEAR(maxValue, 360, 3.0 + 1e-9);
  const auto ranged = QueryAs<IKXDataRanged>(angle);
  EXPECT_EQ(ranged->GetMax(), 360);
}

TEST(EdgesToAngle, TheGapOfASixtyMinusTwoWheelGetsSevenStepsAndItsMiddleIsTheOffset) {
  const auto w = AngleWorker(60, 2);
  w->SetAngleOffset(90);
  const std::vector<double> x = ToothWheel(60, 2, 20, 2);
  const TKXDataPtr edges = EdgesOfSignal(x);
  const std::vector<int64_t> p = Indexes(edges->GetBase());
  const std::vector<double> v = Values(w->Process(edges));
  // The first gap: the low run of 50 samples (half a tooth and two missing teeth) that ends at
  // the first rising edge of the second revolution.
  size_t g = 1;
  while (p[g] - p[g - 1] < 40) ++g;
  const int64_t gapStart = p[g - 1], gapEnd = p[g];
  ASSERT_EQ(gapEnd - gapStart, 50);
  // The gap segment spans three edge intervals (the last tooth's high half, the gap and the next
  // tooth's high half) and carries 7 edge steps of 3 degrees; its middle is the gap's middle.
  const int64_t segmentStart = p[g - 2], segmentEnd = p[g + 1];
  EXPECT_NEAR(v[size_t(segmentEnd - 1)] - v[size_t(segmentStart - 1)], 21, 1e-9);
  const int64_t mid = segmentStart + (segmentEnd - segmentStart) / 2;
  EXPECT_EQ(mid, gapStart + 25);
  EXPECT_NEAR(v[size_t(mid)], 90, 1e-9);
}

TEST(EdgesToAngle, AsymmetricCountingUsesEveryOtherEdge) {
  // First edge on the first sample: it is skipped and the odd edges count.
  const std::vector<double> v = Values([] {
    const auto w = AngleWorker(60);
    w->SetASymmetric(true);
    return w->Process(EdgesAt({0, 10, 20, 30, 40}, 50));
  }());
  EXPECT_NEAR(v[9], 6, 1e-12);    // 0 .. first used edge (10): one tooth of 6 degrees
  EXPECT_NEAR(v[29], 12, 1e-12);  // 10 .. 30: the next tooth
  EXPECT_NEAR(v[49], 18, 1e-12);  // the tail
  // A lone edge on the first sample leaves nothing to count from: the offset everywhere.
  const auto lone = AngleWorker();
  lone->SetASymmetric(true);
  lone->SetAngleOffset(5);
  for (double a : Values(lone->Process(EdgesAt({0}, 8)))) EXPECT_EQ(a, 5);
}

TEST(EdgesToAngle, EdgesOutsideTheAxisWriteOnlyInsideIt) {
  const std::vector<double> v = Values(AngleWorker(60)->Process(EdgesAt({-20, 5, 30}, 10)));
  ASSERT_EQ(v.size(), 10u);
  for (double a : v) EXPECT_TRUE(std::isfinite(a));
}

TEST(EdgesToAngle, WrapAndDirection) {
  struct Case {
    double x, modulo;
    TAngleDirection direction;
    double expected;
  };
  const Case cases[] = {
      {30, 720, adReverse, 690}, {0, 720, adReverse, 0},  {750, 720, adNormal, 30}, {-90, 720, adNormal, 630},
      {30, 0, adReverse, -30},   {30, -1, adReverse, 30}, {720, 720, adNormal, 0},  {-1e-20, 720, adNormal, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(WrapAngle(c.x, c.modulo, c.direction), c.expected) << c.x << " " << c.modulo;
}

// Wrapping used to step by the modulo: an infinite angle never left the loop and a huge one took
// as long as its number of periods.
TEST(EdgesToAngle, WrappingHugeOrInfiniteAnglesEndsAtOnce) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(WrapAngle(inf, 360, adNormal), inf);
  EXPECT_TRUE(std::isnan(WrapAngle(std::nan(""), 360, adNormal)));
  const double huge = WrapAngle(1e300, 1e-3, adNormal);
  EXPECT_GE(huge, 0);
  EXPECT_LT(huge, 1e-3);
  // Finite values agree with the stepping form up to its rounding.
  for (double x : {-1000.25, -0.5, 359.999, 1234.5, 7200.125}) {
    double stepped = x;
    while (stepped < 0) stepped += 360;
    while (stepped >= 360) stepped -= 360;
    EXPECT_NEAR(WrapAngle(x, 360, adNormal), stepped, 1e-9) << x;
  }
  const auto w = AngleWorker();
  w->SetAngleOffset(1e300);
  w->SetAngleModulo(1e-3);
  // Stepping by the modulus would take for ever: the bound only tells that from an end, on a
  // machine however slow.
  const auto begin = std::chrono::steady_clock::now();
  const TKXDataPtr angle = w->Process(EdgesOfSignal(ToothWheel(60, 0, 20, 1)));
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(60));
  for (double a : Values(angle)) EXPECT_LT(a, 1e-3);
}

TEST(EdgesToAngle, WrongInputGivesNoOutput) {
  EXPECT_FALSE(AngleWorker()->Process(SignalOnAxis({1, 2, 3})));
  EXPECT_FALSE(AngleWorker()->Process(CustomOf(ArrayOf(vtBool16, std::vector<TWordBool>(2)), SignalOnAxis({1, 2}))));
}

TEST(EdgesToAngle, EachPartIsComputedAfresh) {
  const auto w = AngleWorker();
  const std::vector<double> x = ToothWheel(60, 0, 20, 1);
  const std::vector<double> first = Values(w->Process(EdgesOfSignal(x)));
  const std::vector<double> again = Values(w->Process(EdgesOfSignal(x)));
  EXPECT_EQ(first, again);
}

}  // namespace
