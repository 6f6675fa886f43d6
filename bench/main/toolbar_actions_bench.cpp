// SPDX-License-Identifier: GPL-3.0-or-later
// The actions of an eight-channel demo instrument: making them all (instrument, channel and
// channel-trigger actions, bound and following their settings) next to making as many plain
// application actions with a text and a shortcut; and one change of the instrument's next
// settings reaching every bound action, next to the same change with no action following.

#include "coregui/resources/small_controls.h"
#include "coregui/uibase/own_action_manager.h"
#include "instruments/demo_hw.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/settings/trigger_interfaces.h"
#include "toolbars/toolbar_classes_registration.h"
#include "toolbars/toolbar_item_classes.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

class TEightChannelDemo {
 public:
  TEightChannelDemo() : FDemo(NewObject<TDemoHW>(QStringLiteral("[Scope]\r\nChannelCount=8"))) {
    static const bool registered = [] {
      RegisterToolbarActionClasses();
      return true;
    }();
    (void)registered;
  }
  ~TEightChannelDemo() { FDemo->HideNotify(); }
  IInstrument* Instrument() const { return static_cast<IInstrument*>(FDemo.get()); }

  void CreateAllActions(TOwnActionManager& actions) const {
    IInstrument* instrument = Instrument();
    CreateInstrumentActions(actions, instrument);
    for (uint32_t k = 0; k < instrument->GetChannelCount(); ++k) {
      const ComPtr<IChannel> channel = instrument->GetChannel(int32_t(k));
      CreateChannelActions(actions, channel.get());
      CreateChannelTriggerActions(actions, QueryAs<IChannelTrigger>(channel.get()).get(), int32_t(k));
    }
  }

 private:
  ComPtr<TDemoHW> FDemo;
};

int64_t ActionCount(const TEightChannelDemo& demo) {
  TOwnActionManager actions;
  demo.CreateAllActions(actions);
  return actions.Actions().size();
}

void BM_CreateInstrumentAndChannelActions(benchmark::State& state) {
  const TEightChannelDemo demo;
  for (auto _ : state) {
    TOwnActionManager actions;
    demo.CreateAllActions(actions);
    benchmark::DoNotOptimize(actions.Actions().size());
  }
  state.counters["actions"] = double(ActionCount(demo));
}

void BM_CreateAsManyPlainActions(benchmark::State& state) {
  const TEightChannelDemo demo;
  const int64_t count = ActionCount(demo);
  for (auto _ : state) {
    TOwnActionManager actions;
    for (int64_t i = 0; i < count; ++i) {
      auto* action = new TKXAction(QStringLiteral("Range down"));
      action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F5));
      action->setObjectName(QStringLiteral("Ch1_TActionScopeRangeDown"));
      actions.AddAction(action);
    }
    benchmark::DoNotOptimize(actions.Actions().size());
  }
  state.counters["actions"] = double(count);
}

// Alternates the record length of the next settings between two values.
void ChangeDataSize(benchmark::State& state, bool withActions) {
  const TEightChannelDemo demo;
  TOwnActionManager actions;
  if (withActions) demo.CreateAllActions(actions);
  const ComPtr<IInstrumentSettings> next = demo.Instrument()->GetNextInstrumentSettings();
  int64_t size = 1000;
  for (auto _ : state) {
    size = size == 1000 ? 2000 : 1000;
    next->SetDataSize(size);
  }
  state.counters["actions"] = double(actions.Actions().size());
}

void BM_OneSettingChangeReachesAllActions(benchmark::State& state) { ChangeDataSize(state, true); }
void BM_OneSettingChangeWithoutActions(benchmark::State& state) { ChangeDataSize(state, false); }

}  // namespace

BENCHMARK(BM_CreateInstrumentAndChannelActions)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CreateAsManyPlainActions)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OneSettingChangeReachesAllActions)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OneSettingChangeWithoutActions)->Unit(benchmark::kMicrosecond);
