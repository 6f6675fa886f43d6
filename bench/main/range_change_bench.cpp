// SPDX-License-Identifier: GPL-3.0-or-later
// One range change of an eight-channel demo instrument's channel, from the next settings until
// every item and action of the main window's dock (default toolbars, real classes) has followed
// it, next to the same change with no dock following; both let the event queue deliver it.

#include "instruments/demo_hw.h"
#include "main/builtin_layouts.h"
#include "main/instrument_dock.h"
#include "main/main_form.h"
#include "main/param_strings.h"
#include "objectmodel/values/number_texts.h"
#include "objectmodel/values/unit_constants.h"
#include "signals/settings/instrument_interfaces.h"
#include "toolbars/toolbar_classes_registration.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>

namespace {

void ChangeRange(benchmark::State& state, bool withDock) {
  QTemporaryDir folder;
  InitAppParamStrings({folder.filePath(QStringLiteral("lumetra"))});
  InitUnitTexts();
  static const bool registered = [] {
    RegisterToolbarClasses();
    RegisterBuiltinToolbarLayouts();
    return true;
  }();
  (void)registered;
  const ComPtr<TDemoHW> demo(NewObject<TDemoHW>(QStringLiteral("[Scope]\r\nChannelCount=8")));
  auto* instrument = static_cast<IInstrument*>(demo.get());
  auto form = std::make_unique<TLMSMainForm>();
  if (withDock) AddInstrumentToolbars(*form, instrument);
  QCoreApplication::processEvents();
  const ComPtr<IChannelSettings> next = instrument->GetChannel(0)->GetNextChannelSettings();
  double range = 8;
  for (auto _ : state) {
    range = range == 8 ? 20 : 8;
    next->SetRange(range);
    // The instrument reports the change from its event queue.
    QCoreApplication::processEvents();
  }
  // The range label shows the last range.
  if (withDock) {
    const auto* label = form->findChild<QAction*>(QStringLiteral("Ch0_TItemScopeLabelRange"));
    if (!label || !label->text().contains(FloatToEngString(range, 6, 3, 0))) state.SkipWithError("the label lags");
  }
  state.counters["actions in window"] = double(form->findChildren<QAction*>().size());
  if (withDock) ClearInstrumentToolbars(*form, instrument);
  form.reset();
  demo->HideNotify();
}

void BM_RangeChangeReachesTheWholeDock(benchmark::State& state) { ChangeRange(state, true); }
void BM_RangeChangeWithoutDock(benchmark::State& state) { ChangeRange(state, false); }

}  // namespace

BENCHMARK(BM_RangeChangeReachesTheWholeDock)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RangeChangeWithoutDock)->Unit(benchmark::kMicrosecond);
