// SPDX-License-Identifier: GPL-3.0-or-later
// The actions of a demo instrument's action list, measured through: stepping range, sample
// frequency, record length and trigger level in the next settings reaches the next record.
#include "core/resources/tests/app_environment.h"
#include "coregui/uibase/own_action_manager.h"
#include "instruments/demo_channel.h"
#include "instruments/demo_hw.h"
#include "signals/custom_source.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/settings/trigger_interfaces.h"
#include "toolbars/instrument_items.h"
#include "toolbars/toolbar_classes_registration.h"
#include "toolbars/toolbar_item_classes.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Rising passages through level that first left the band below it.
int32_t RisingPassages(const double* x, int64_t n, double level, double band) {
  int32_t passages = 0;
  // Starting unarmed means a record that begins above the band does not count its first sample as
  // a passage.
  bool armed = false;
  for (int64_t i = 0; i < n; ++i) {
    // Wobble inside the band cannot count twice, because each count needs a fresh sample below it.
    // With level 1 and band 0.5, the samples 0, 2, 0.8, 2 give one passage: 0 arms, the first 2
    // counts and disarms, and 0.8 is not below 0.5, so the second 2 is ignored.
    if (x[i] < level - band) armed = true;
    if (armed && x[i] > level + band) {
      ++passages;
      armed = false;
    }
  }
  return passages;
}

// Puts the actions of the instrument, its channel 0 and that channel's trigger into one list, so
// the test can press them by object name and then compare the record with the next settings.
class DemoActionsEndToEnd : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    RegisterToolbarActionClasses();
    demo = ComPtr<TDemoHW>(NewObject<TDemoHW>(QStringLiteral("QV3")));
    // A plain pointer into the object that demo holds; it owns nothing and must not be used once
    // demo is released.
    instrument = static_cast<IInstrument*>(demo.get());
    for (uint32_t c = 0; c < instrument->GetChannelCount(); ++c)
      instrument->GetChannel(int32_t(c))->GetNextChannelSettings()->SetEnabled(c == 0);
    instrument->GetNextInstrumentSettings()->SetMode(mmBlock);
    QueryAs<IInstrumentTrigger>(instrument)->GetNextSettings()->SetSourceOR(1);
    channel = instrument->GetChannel(0);
    trigger = QueryAs<IChannelTrigger>(channel.get());
    CreateInstrumentActions(actions, instrument);
    CreateChannelActions(actions, channel.get());
    CreateChannelTriggerActions(actions, trigger.get(), 0);
  }
  // Takes things down in reverse: the actions go first, while the instrument, channel and trigger
  // they were created for still exist, then the interface references, then the instrument. The
  // loop ends because deleting an action also takes it out of the manager's list.
  void TearDown() override {
    while (!actions.Actions().isEmpty()) delete actions.Actions().last();
    channel = nullptr;
    trigger = nullptr;
    demo->HideNotify();
    demo = nullptr;
    ClearToolbarClasses();
    AppEnvironmentTest::TearDown();
  }
  // Gives null both for an unknown name and for an action of another class.
  TKxInstrumentAction* Action(const char* name) {
    for (QAction* action : actions.Actions())
      if (action->objectName() == QLatin1String(name)) return qobject_cast<TKxInstrumentAction*>(action);
    return nullptr;
  }
  // A disabled QAction ignores trigger(), so the enabled state is asserted first; otherwise a
  // press without effect would go unnoticed. A failed ASSERT leaves only this helper, which is why
  // the test wraps its calls in ASSERT_NO_FATAL_FAILURE.
  void Press(const char* name) {
    TKxInstrumentAction* action = Action(name);
    ASSERT_NE(action, nullptr) << name;
    ASSERT_TRUE(action->isEnabled()) << name;
    action->trigger();
  }
  void MeasureOnce() {
    Press("TActionScopeOneShot");
    QElapsedTimer clock;
    clock.start();
    // Processing events lets work delivered through this thread's event loop run during the wait,
    // and the time limit turns a measurement that never ends into a failure instead of a hang.
    while (demo->Running() && clock.elapsed() < 10000)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    ASSERT_FALSE(demo->Running()) << "no measurement within 10 s";
  }
  // Expects the channel's ISource to be a TCustomSource. The returned reference does not keep the
  // source alive.
  TCustomSource& Source() { return *dynamic_cast<TCustomSource*>(QueryAs<ISource>(channel.get()).get()); }

  TOwnActionManager actions;
  ComPtr<TDemoHW> demo;
  IInstrument* instrument = nullptr;
  ComPtr<IChannel> channel;
  ComPtr<IChannelTrigger> trigger;
};

TEST_F(DemoActionsEndToEnd, SteppedSettingsReachTheNextMeasurement) {
  const ComPtr<IInstrumentSettings> next = instrument->GetNextInstrumentSettings();
  const ComPtr<IChannelSettings> channelNext = channel->GetNextChannelSettings();
  const double fs0 = next->GetSampleFrequency();
  const double f = demo->DemoChannel(0)->Signal().Frequency;
  ASSERT_NO_FATAL_FAILURE(MeasureOnce());
  // Samples times signal frequency over sample frequency gives the sine periods in the record:
  // 5000 samples of a 1 kHz sine at 100 kHz hold 50.
  const double periods0 = double(Source().GetDataSize()) * f / fs0;

  // Down until the range is below the sine's top of 3 V, so the record clips at it.
  while (channelNext->GetRange() >= 3) ASSERT_NO_FATAL_FAILURE(Press("Ch0_TActionScopeRangeDown"));
  // This step and the next both lengthen the record in time, since n / fs grows with a lower fs
  // and with a larger n.
  ASSERT_NO_FATAL_FAILURE(Press("TActionScopeSampleFrequencyDown"));
  ASSERT_NO_FATAL_FAILURE(Press("TActionScopeDataSizeUp"));
  const double levelBefore = trigger->GetNextSettings()->GetLevel();
  ASSERT_NO_FATAL_FAILURE(Press("Ch0_TActionTriggerLevelUp"));
  // The expected values are read from the next settings before the measurement, so the record is
  // compared with what was requested.
  const double range = channelNext->GetRange(), fs = next->GetSampleFrequency();
  const int64_t n = next->GetDataSize();
  const double level = trigger->GetNextSettings()->GetLevel(), hysteresis = trigger->GetNextSettings()->GetHysteresis();
  EXPECT_GT(level, levelBefore);
  EXPECT_LT(fs, fs0);

  ASSERT_NO_FATAL_FAILURE(MeasureOnce());
  TCustomSource& source = Source();
  ASSERT_EQ(source.GetDataSize(), n);
  EXPECT_DOUBLE_EQ(source.GetMaxVal(), range);
  const double* x = static_cast<const double*>(source.GetDataPointer());
  ASSERT_NE(x, nullptr);
  const double top = *std::max_element(x, x + n);
  EXPECT_LE(top, range * 1.01) << "clipped at the new range";
  // Together with the upper bound this shows that the new range was used: at a range of 2 V the
  // top must lie between 1.9 V and 2.02 V, whereas an unclipped sine would reach 3 V.
  EXPECT_GT(top, range * 0.95);
  // The record spans n / fs seconds of the sine: more periods than before.
  const double periods = double(n) * f / fs;
  EXPECT_GT(periods, periods0);
  const double rmin = source.GetMinVal(), span = source.GetMaxVal() - rmin;
  const int32_t counted = RisingPassages(x, n, 1, 0.5);
  // A record may begin and end anywhere within a period, so the count can differ from the
  // fractional number of periods by about one.
  EXPECT_NEAR(counted, periods, 1.5);
  // The record starts at the new level: the sample at the trigger point lies in its band.
  const int64_t pre = source.GetPreSamples();
  // Both bounds are needed before x[pre] may be read below.
  ASSERT_GE(pre, 1);
  ASSERT_LT(pre, n);
  // Level and hysteresis are fractions of the span. With a range from -2 V to 2 V, a level of 0.6
  // lies at -2 + 0.6 * 4 = 0.4 V, and a hysteresis of 0.05 is 0.2 V wide.
  const double L = rmin + level * span, H = hysteresis * span;
  EXPECT_NEAR(x[pre], L, H + span / 256);
}

}  // namespace
