/*
 * Checks the block that multiplies a time record by a window function. The expected samples come
 * from calling the library's window functions directly, and the output range is checked apart from
 * the samples, against the range the source declares. The remaining tests cover usage tracing, the
 * stored settings and which signals may connect.
 */
#include "analysis/pointwise/window_block.h"

#include "coregui/uibase/usage_trace.h"
#include "processing/tests/chunk_round_trip.h"
#include "signals/outputs.h"
#include "signals/tests/hide_at_end.h"
#include "workers/bridges/tests/bridge_test_helpers.h"

#include "libkorvex-m.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

ComPtr<TIOWindow> WindowBlock() { return MakeForThisTest<TIOWindow>(nullptr); }

// The range is declared, not measured, and samples may lie outside it.
ComPtr<TBufferSource> WindowInput(const std::vector<double>& samples, double low = -1, double high = 1) {
  auto s = Float64Source(samples, low, high);
  s->SetSampleFrequency(1000);
  return s;
}

// The values start at 0.5 and rise, so no sample is zero and each window coefficient shows in the
// product.
std::vector<double> Ramp(size_t n) {
  std::vector<double> x(n);
  for (size_t i = 0; i < n; ++i) x[i] = 0.5 + 0.01 * double(i);
  return x;
}

TEST(WindowBlock, SamplesAreTheRecordTimesTheLibrarysWindow) {
  const std::vector<double> x = Ramp(101);
  // The library multiplies a buffer by the window in place, so a buffer of ones turns into the
  // window itself.
  std::vector<double> w(x.size(), 1.0);
  ASSERT_EQ(korvex_m_window_hanning_f64(w.data(), w.data(), w.size(), false), 0);
  const auto source = WindowInput(x);
  const auto block = WindowBlock();
  ASSERT_EQ(block->ConnectSource(source.get()), connect_result::Done);
  ASSERT_EQ(block->Data().size(), x.size());
  for (size_t i = 0; i < x.size(); ++i) EXPECT_DOUBLE_EQ(block->Data()[i], x[i] * w[i]) << i;
  EXPECT_EQ(block->GetOutput(0)->GetDomain(), dmTime);

  // The rectangle copies the record.
  block->SetWindowType(wtRectangle);
  EXPECT_EQ(block->Data(), x);

  // A Gaussian starts with alpha 7 and is computed with it at once.
  std::vector<double> g(x.size(), 1.0);
  ASSERT_EQ(korvex_m_window_gaussian_f64(g.data(), g.data(), g.size(), 7, false), 0);
  block->SetWindowType(wtGaussian);
  EXPECT_EQ(block->WindowGaussianParamAlpha(), 7);
  EXPECT_TRUE(block->InterfaceItems()->InterfaceItemObjectOf("WindowGaussianParamAlpha")->GetVisible());
  for (size_t i = 0; i < x.size(); ++i) EXPECT_DOUBLE_EQ(block->Data()[i], x[i] * g[i]) << i;
  // Alpha alone does not recompute.
  const std::vector<double> before = block->Data();
  // The samples remain those of alpha 7 until something else makes the block compute.
  block->SetWindowGaussianParamAlpha(3);
  EXPECT_EQ(block->Data(), before);
  block->SetWindowType(wtHamming);
  EXPECT_FALSE(block->InterfaceItems()->InterfaceItemObjectOf("WindowGaussianParamAlpha")->GetVisible());
}

TEST(WindowBlock, OutputRangeFollowsTheWindowsGain) {
  struct Case {
    TWindowType window;
    bool normalise;
    double low, high, expectedLow, expectedHigh;
  };
  // The flat top has negative coefficients down to about -0.0706, which a 0 .. 1 source turns into
  // the new low; within -1 .. 1 they change nothing. Normalisation divides by the window's mean:
  // about 0.5 for Hanning, which doubles the range, and 1 for the rectangle.
  const Case cases[] = {
      {wtFlatTop, false, -1, 1, -1, 1},
      {wtFlatTop, false, 0, 1, -0.070560988608056, 1},
      {wtHanning, true, -1, 1, -2, 2},
      {wtRectangle, true, -1, 1, -1, 1},
  };
  for (const Case& c : cases) {
    const auto block = WindowBlock();
    // The expected limits are exact, so they must not snap to a standard range.
    block->GetOutputObj(0)->SetOutputRangeSnapToStd(false);
    block->SetWindowType(c.window);
    block->SetNormalization(c.normalise);
    const auto source = WindowInput(Ramp(1000), c.low, c.high);
    block->ConnectSource(source.get());
    EXPECT_NEAR(block->GetOutput(0)->GetMinVal(), c.expectedLow, 1e-9) << c.window;
    EXPECT_NEAR(block->GetOutput(0)->GetMaxVal(), c.expectedHigh, 1e-9) << c.window;
  }
}

TEST(WindowBlock, AlphaIsTracedOnEveryCall) {
  std::vector<QString> names;
  // The recorder is shared by the whole process and this one refers to the local names. It is put
  // back before the first ASSERT, which could otherwise leave the test with the recorder still
  // installed.
  const TUsageTraceRecorder previous = TUsageStatistics::SetRecorder(
      [&](TUsageTraceKind, const QString& name, const QVariant&) { names.push_back(name); });
  const auto block = WindowBlock();
  block->SetWindowGaussianParamAlpha(3);
  // The same value again, because a call that changes nothing must be traced as well.
  block->SetWindowGaussianParamAlpha(3);
  TUsageStatistics::SetRecorder(previous);
  ASSERT_EQ(names.size(), 2u);
  for (const QString& name : names) EXPECT_EQ(name, block->GetTraceName() + ".WindowParam1");
}

TEST(WindowBlock, SettingsRoundTripThroughTheirChunks) {
  const auto block = WindowBlock();
  block->SetWindowType(wtGaussian);
  block->SetWindowGaussianParamAlpha(2.5);
  block->SetNormalization(true);
  auto loaded = RoundTrip(block.get());
  EXPECT_EQ(loaded->WindowType(), wtGaussian);
  EXPECT_EQ(loaded->WindowGaussianParamAlpha(), 2.5);
  EXPECT_TRUE(loaded->Normalization());

  // Missing chunks load the rectangle, alpha 0 and no normalisation; damaged ones the same.
  loaded = RoundTrip(block.get(), [](TIFFHelper& h) {
    for (const TFourChars& id : {TFourChars("FWND"), TFourChars("FWP1"), TFourChars("NORM")}) h.Remove(id);
  });
  EXPECT_EQ(loaded->WindowType(), wtRectangle);
  // Loading gives alpha 0, not the 7 that a newly selected Gaussian starts with.
  EXPECT_EQ(loaded->WindowGaussianParamAlpha(), 0);
  EXPECT_FALSE(loaded->Normalization());
  loaded = RoundTrip(block.get(), [](TIFFHelper& h) {
    // Each chunk is damaged in its own way: a number that is no window type, an alpha that is not
    // finite, and a flag cut to one byte. That byte is 1, so a reader that ignored the length
    // could take it as normalisation turned on.
    h.WriteLongInt("FWND", 12);
    h.WriteDouble("FWP1", INFINITY);
    const uint8_t one = 1;
    h.Write("NORM", &one, 1);
  });
  EXPECT_EQ(loaded->WindowType(), wtRectangle);
  EXPECT_EQ(loaded->WindowGaussianParamAlpha(), 0);
  EXPECT_FALSE(loaded->Normalization());
}

TEST(WindowBlock, OnlyTimeSignalsConnect) {
  const auto spectrum = WindowInput({1, 2});
  spectrum->SetDomain(dmFrequency);
  EXPECT_FALSE(WindowBlock()->Compatible(spectrum.get()));
}

}  // namespace
