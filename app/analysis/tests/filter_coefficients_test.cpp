/*
 * Tests the coefficients that TFCLowPassRC computes from order, cutoff and sample duration.
 * LowPass sets these three, and the numerators and denominators are then fetched as arrays, which
 * are null when no filter exists for the settings. The object keeps its arrays until a setting
 * really changes, so callers can compare pointers to notice a new design.
 */
#include "analysis/filters/filter_coefficients.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The array is used without a null check, so this must not be called for settings that give no
// coefficients.
std::vector<double> Values(const ComPtr<IArrayNew>& array) {
  std::vector<double> out(size_t(array->GetLength()));
  for (int64_t i = 0; i < array->GetLength(); ++i) array->GetItemRaw(array->GetLow() + i, &out[size_t(i)]);
  return out;
}

ComPtr<TFCLowPassRC> LowPass(int order, double cutoff, double sampleDuration) {
  auto fc = ComPtr<TFCLowPassRC>(NewObject<TFCLowPassRC>());
  fc->SetOrder(order);
  fc->SetCutoffFrequency(cutoff);
  fc->SetSampleDuration(sampleDuration);
  return fc;
}

void ExpectNear(const std::vector<double>& got, const std::vector<double>& expected) {
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], 1e-15) << i;
}

TEST(FCLowPassRC, MatchesTheClosedFormOfTheRCCascade) {
  // With k = tan(pi * 15 * 0.001), the numerators are k / (1 + k) = 0.045035 and the second
  // denominator is twice that minus 1.
  const auto first = LowPass(1, 15, 0.001);
  ExpectNear(Values(first->GetNumerators()), {0.045035005911131264, 0.045035005911131264});
  ExpectNear(Values(first->GetDenominators()), {1, -0.9099299881777375});
  // The second order is the first stage multiplied by itself: 0.045035 squared is 0.002028, with
  // twice that in the middle, and 0.90993 squared is 0.82797.
  const auto second = LowPass(2, 15, 0.001);
  ExpectNear(Values(second->GetNumerators()), {0.002028151757415628, 0.004056303514831256, 0.002028151757415628});
  ExpectNear(Values(second->GetDenominators()), {1, -1.8198599763554748, 0.8279725833851375});
}

TEST(FCLowPassRC, CutoffAboveHalfTheSampleRateGivesNoCoefficients) {
  // A sample duration of 0.001 puts half the sample rate at 500. That value itself is still
  // accepted, and the first step above it is not.
  const auto atNyquist = LowPass(1, 500, 0.001);
  EXPECT_TRUE(atNyquist->GetNumerators());
  const auto above = LowPass(1, 500.001, 0.001);
  EXPECT_FALSE(above->GetNumerators());
  EXPECT_FALSE(above->GetDenominators());
}

TEST(FCLowPassRC, RefusedSettingsChangeNothing) {
  const auto fc = LowPass(1, 15, 0.001);
  int orderEvents = 0;
  fc->OnOrderChanged = [&](TCustomFC*) { ++orderEvents; };
  // Orders out of range are dropped, not moved to the nearest limit: 11 leaves the order at 1 and
  // raises no event.
  fc->SetOrder(11);
  fc->SetOrder(0);
  EXPECT_EQ(fc->Order(), 1);
  EXPECT_EQ(orderEvents, 0);
  fc->SetSampleDuration(0);
  fc->SetSampleDuration(-1);
  EXPECT_EQ(fc->GetSampleDuration(), 0.001);
}

TEST(FCLowPassRC, ArraysKeepTheirIdentityUntilTheSettingsChange) {
  const auto fc = LowPass(1, 15, 0.001);
  // n and d hold references to the old arrays. That keeps their memory in use, so a newly made
  // array cannot reuse the address and pass for the old one.
  const ComPtr<IArrayNew> d = fc->GetDenominators();
  const ComPtr<IArrayNew> n = fc->GetNumerators();
  EXPECT_EQ(fc->GetNumerators(), n);
  EXPECT_EQ(fc->GetDenominators(), d);
  fc->SetSampleDuration(0.001);  // unchanged
  EXPECT_EQ(fc->GetNumerators(), n);
  fc->SetCutoffFrequency(20);
  EXPECT_NE(fc->GetNumerators(), n);
}

}  // namespace
