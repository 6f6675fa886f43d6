// SPDX-License-Identifier: GPL-3.0-or-later
// The update hold of generator extensions: requests during a hold run once when it closes, at
// once or through the restarted delay timer.
#include "generator/generator_extension_data.h"

#include "generator/tests/test_application.h"
#include "signals/routines/kx_timers.h"

#include <gtest/gtest.h>

namespace {

// Counts the calls of Update, so a test can tell a request that was held back from one that ran.
struct TCountingExtension : TCustomGeneratorExtension {
  int updates = 0;
  void Update() override { ++updates; }
};

}  // namespace

TEST(GeneratorExtensionUpdate, RequestsDuringAHoldRunOnceWhenTheOutermostHoldCloses) {
  EnsureGeneratorTestApplication();
  TCountingExtension extension;
  extension.SetForceImmediateUpdate(true);
  // Two opens need two closes: the first EndUpdate leaves one hold open and the count at 0, and
  // the second runs the two requests as one update.
  extension.BeginUpdate();
  extension.BeginUpdate();
  extension.RequestUpdate();
  extension.RequestUpdate();
  extension.EndUpdate();
  EXPECT_EQ(extension.updates, 0);
  extension.EndUpdate();
  EXPECT_EQ(extension.updates, 1);
  // The surplus close must not upset the balance of holds, because the next request has to run at
  // once and take the count from 1 to 2.
  extension.EndUpdate();
  EXPECT_EQ(extension.updates, 1) << "an unmatched close runs nothing";
  extension.RequestUpdate();
  EXPECT_EQ(extension.updates, 2);
}

TEST(GeneratorExtensionUpdate, WithoutForcingARequestRestartsTheDelayTimer) {
  EnsureGeneratorTestApplication();
  TCountingExtension extension;
  EXPECT_FALSE(extension.TimerDelay().Enabled());
  // No event loop runs here, so the timer is started but cannot fire, and the count stays 0.
  extension.RequestUpdate();
  EXPECT_EQ(extension.updates, 0);
  EXPECT_TRUE(extension.TimerDelay().Enabled());
  EXPECT_EQ(extension.TimerDelay().Interval(), 1000u);
  // The 1 is cast before the shift because bit 62 lies outside a 32-bit int.
  EXPECT_EQ(TCustomGeneratorExtensionData(nullptr).SettingsAffected(), TSettingMask(1) << 62);
}
