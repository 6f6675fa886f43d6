// SPDX-License-Identifier: GPL-3.0-or-later
// The template setting that gives an open demo instrument's channels AC coupling.

#include "loading_fixture.h"
#include "main/quick_functions.h"
#include "main/toolbar_schemes.h"
#include "signals/settings/scope_settings.h"

namespace {

class TemplateDemoCoupling : public LoadingTest {};

// A template recorded with AC-coupled signals shows an open demo instrument's channels so.
TEST_F(TemplateDemoCoupling, ATemplateCanSetTheDemoInstrumentsChannelsToACCoupling) {
  const ComPtr<IInstrument> demo = CreateDemoScope(2);
  ASSERT_TRUE(demo);
  // The demo's settings in force are not written from outside: the coupling comes with the next
  // measurement.
  auto coupling = [&demo](int32_t channel) {
    return demo->GetChannel(channel)->GetNextChannelSettings()->GetCoupling();
  };
  ApplyTemplateToolbarLimits(*form, "[Channels]\nDemoForceACV=1\n");  // no active instrument yet
  EXPECT_EQ(coupling(0), clDCV);
  SetActiveInstrument(*form, demo.get());
  ApplyTemplateToolbarLimits(*form, "[Channels]\nDemoForceACV=0\n");
  EXPECT_EQ(coupling(0), clDCV);
  ApplyTemplateToolbarLimits(*form, "[Channels]\nDemoForceACV=1\n");
  EXPECT_EQ(coupling(0), clACV);
  EXPECT_EQ(coupling(1), clACV);
}

}  // namespace
