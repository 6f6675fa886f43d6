// SPDX-License-Identifier: GPL-3.0-or-later
// The time per division of a library instrument steps through the 1-2-5 sequence over the
// sample frequencies and record lengths that the model really has.

#include "binding/tests/libkorvex_hw_fixture.h"

#include "signals/settings/setting_encodings.h"
#include "signals/settings/time_base.h"

namespace ss = scope_setting;

namespace {

double TimePerDiv(TLibKorvexHW* scope) {
  const ComPtr<ISettings> next = scope->GetNext();
  int64_t n = 0, f = 0;
  next->Get(ss::DataSize, n);
  next->Get(ss::SampleFrequency, f);
  return double(n) / (SettingToHertz(f) * 10);
}

using LibKorvexTimeBaseTest = LibKorvexHWTest;

TEST_F(LibKorvexTimeBaseTest, TheDemoQV3StepsThroughEveryOneTwoFiveTime) {
  const struct {
    double from;
    bool up;
    std::vector<double> steps;
  } cases[] = {
      {50e-6, true, {100e-6, 200e-6, 500e-6, 1e-3, 2e-3}},
      {500e-6, false, {200e-6, 100e-6, 50e-6, 20e-6}},
      {5e-3, false, {2e-3, 1e-3, 500e-6, 200e-6}},
  };
  const ComPtr<TLibKorvexHW> scope = OpenScope(false);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << (c.up ? " up" : " down"));
    ApplyTimePerDiv(scope.get(), c.from, kTimeBaseSettings);
    ASSERT_NEAR(TimePerDiv(scope.get()), c.from, c.from * 1e-6);
    for (const double step : c.steps) {
      StepTimePerDivision(scope.get(), c.up);
      EXPECT_NEAR(TimePerDiv(scope.get()), step, step * 1e-6);
    }
  }
}

}  // namespace
