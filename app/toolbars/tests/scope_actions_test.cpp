// SPDX-License-Identifier: GPL-3.0-or-later
// The instrument and channel actions: names and shortcuts per channel, what unbound actions do,
// the start faces, list steps, toggles and couplings, and the meter that cannot be finished.
#include "binding/auto_setup.h"
#include "core/resources/tests/app_environment.h"
#include "coregui/uibase/dialog_presenter.h"
#include "coregui/uibase/object_edit_form_hooks.h"
#include "coregui/uibase/own_action_manager.h"
#include "coregui/uibase/usage_trace.h"
#include "instruments/demo_hw.h"
#include "signals/active_signals.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/source_sink.h"
#include "toolbars/scope_channel_actions.h"
#include "toolbars/scope_step_actions.h"
#include "toolbars/scope_toggle_actions.h"
#include "toolbars/tests/fake_scope.h"
#include "toolbars/toolbar_classes_registration.h"
#include "toolbars/toolbar_item_classes.h"
#include "toolbars/toolbar_items.h"
#include "toolbars/trigger_actions.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeySequence>

#include <gtest/gtest.h>

#include <memory>

namespace {

namespace ss = scope_setting;

// Runs the instrument and channel actions against two kinds of target: a fake scope whose settings
// tables the tests edit directly, and the demo instrument, which really measures. An action is
// added to the fixture's action manager and then bound; the test changes a setting, lets the
// action hear of it, and checks its face, its enabling and what it writes. Usage reports pass
// through a static recorder into a list of kind, name and value, whose last entry tells what was
// reported most recently. The fixture installs the recorder before each test and takes it out
// afterwards.
struct TTracedUse {
  TUsageTraceKind kind;
  QString name;
  QVariant value;
};

class ScopeActionsTest : public AppEnvironmentTest {
 protected:
  // The recorder keeps a pointer to this fixture, so TearDown has to replace it before the fixture
  // is gone.
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    RegisterToolbarActionClasses();
    TUsageStatistics::SetRecorder([this](TUsageTraceKind kind, const QString& name, const QVariant& value) {
      traces.push_back({kind, name, value});
    });
  }
  // The actions go first because they are bound to the demo. The demo then hides and is released,
  // and the recorder is removed only after that, so a report made on the way still finds the list
  // alive.
  void TearDown() override {
    actions.reset();
    if (demo) demo->HideNotify();
    demo = nullptr;
    TUsageStatistics::SetRecorder({});
    ClearToolbarClasses();
    AppEnvironmentTest::TearDown();
  }
  // The result is a plain pointer that is good for as long as the demo member holds the
  // instrument. Calling this again replaces the instrument.
  IInstrument* Demo(int32_t channels = 2) {
    demo = ComPtr<TDemoHW>(NewObject<TDemoHW>(QStringLiteral("[Scope]\r\nChannelCount=") + QString::number(channels)));
    return static_cast<IInstrument*>(demo.get());
  }
  // Returns null when no action has the name, so callers that are not sure of it must check first.
  QAction* Find(const QString& name) const {
    for (QAction* action : actions->Actions())
      if (action->objectName() == name) return action;
    return nullptr;
  }
  // The action joins the manager before it is bound. The manager can then find it by its shortcut,
  // and resetting the manager in TearDown comes before the demo is let go.
  template <class T>
  T* Bound(IInterface* object) {
    auto* action = new T;
    actions->AddAction(action);
    action->Bind(object);
    return action;
  }

  std::unique_ptr<TOwnActionManager> actions = std::make_unique<TOwnActionManager>();
  ComPtr<TDemoHW> demo;
  std::vector<TTracedUse> traces;
};

TEST_F(ScopeActionsTest, ChannelActionsCarryTheChannelsPrefixAndModifier) {
  // Nine channels are one more than there are modifier combinations, so the last one shows what
  // happens when they run out.
  IInstrument* instrument = Demo(9);
  for (uint32_t k = 0; k < instrument->GetChannelCount(); ++k) {
    const ComPtr<IChannel> channel = instrument->GetChannel(int32_t(k));
    CreateChannelActions(*actions, channel.get());
    CreateChannelTriggerActions(*actions, QueryAs<IChannelTrigger>(channel.get()).get(), int32_t(k));
  }
  // Channel 0 uses the bare key, channel 1 adds Ctrl, and channel 7 uses Alt, Ctrl and Shift
  // together; channel 8 gets no shortcut at all. The trigger source has Alt built in and a digit
  // one above the channel index: Alt+1 for channel 0, and Ctrl+Alt+2 for channel 1, whose own
  // modifier is added.
  const struct {
    const char* name;
    QKeySequence shortcut;
  } cases[] = {
      {"Ch0_TActionScopeRangeDown", QKeySequence(Qt::Key_F5)},
      {"Ch1_TActionScopeRangeDown", QKeySequence(Qt::CTRL | Qt::Key_F5)},
      {"Ch7_TActionScopeRangeDown", QKeySequence(Qt::ALT | Qt::CTRL | Qt::SHIFT | Qt::Key_F5)},
      {"Ch8_TActionScopeRangeDown", QKeySequence()},
      {"Ch0_TActionTriggerSource", QKeySequence(Qt::ALT | Qt::Key_1)},
      {"Ch1_TActionTriggerSource", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_2)},
  };
  for (const auto& c : cases) {
    QAction* action = Find(QString::fromLatin1(c.name));
    ASSERT_NE(action, nullptr) << c.name;
    EXPECT_EQ(action->shortcut(), c.shortcut) << c.name;
  }
}

TEST_F(ScopeActionsTest, UnboundActionsAreVisibleEnabledAndDoNothing) {
  CreateInstrumentActions(*actions, nullptr);
  CreateChannelActions(*actions, nullptr);
  CreateTriggerActions(*actions, nullptr);
  CreateChannelTriggerActions(*actions, nullptr, 0);
  ASSERT_FALSE(actions->Actions().isEmpty());
  for (QAction* action : actions->Actions()) {
    // The settings window action is left out because it hides while unbound, as checked below. The
    // auto setup action is left out too and has its own test.
    if (qobject_cast<TActionScopeShowSettingsWindow*>(action) || qobject_cast<TActionScopeAutoSetup*>(action)) continue;
    EXPECT_TRUE(action->isVisible()) << qPrintable(action->objectName());
    EXPECT_TRUE(action->isEnabled()) << qPrintable(action->objectName());
    action->trigger();
  }
  // Triggering an unbound action must not be reported as a use either.
  EXPECT_TRUE(traces.empty());
  EXPECT_FALSE(Find(QStringLiteral("TActionScopeShowSettingsWindow"))->isVisible());
  // False tells the caller that nothing was carried out.
  EXPECT_FALSE(qobject_cast<TActionTriggerProperties*>(Find(QStringLiteral("TActionTriggerProperties")))->Execute());
}

TEST_F(ScopeActionsTest, InstrumentActionsComeInTheirToolbarsOrder) {
  // The order of creation is the order on the toolbar, with each down action directly before its
  // up action.
  CreateInstrumentActions(*actions, Demo());
  QStringList names;
  for (QAction* action : actions->Actions()) names << action->objectName();
  EXPECT_EQ(names,
            QStringList({"TActionScopeStart", "TActionScopeOneShot", "TActionScopeAutoSetup", "TActionScopeMeasureMode",
                         "TActionScopeSampleFrequencyDown", "TActionScopeSampleFrequencyUp", "TActionScopeDataSizeDown",
                         "TActionScopeDataSizeUp", "TActionScopeTimeResolutionDown", "TActionScopeTimeResolutionUp",
                         "TActionScopeTimePerDivDown", "TActionScopeTimePerDivUp", "TActionScopeResolutionDown",
                         "TActionScopeResolutionUp", "TActionScopeShowSettingsWindow",
                         "TActionInstrumentConnectionTestEnable", "TActionInstrumentConnectionTestWindow"}));
}

TEST_F(ScopeActionsTest, RangeStepsFollowTheList) {
  const ComPtr<TFakeScope> scope(NewObject<TFakeScope>());
  scope->next.SetList(ss::Ranges, ss::RangeCount, {2, 4, 8});
  // With the list 2, 4, 8, the range 4 can go both ways, while 8 and 2 each have one neighbour.
  const struct {
    int64_t range;
    bool downEnabled;
    int64_t down;  // what down writes; 0: nothing
    bool upEnabled;
    int64_t up;
  } cases[] = {
      {8, true, 4, false, 0},
      {4, true, 2, true, 8},
      {2, false, 0, true, 4},
      {16, true, 4, false, 0},  // above the top entry: the second-highest
  };
  auto* down = Bound<TActionScopeRangeDown>(scope.get());
  auto* up = Bound<TActionScopeRangeUp>(scope.get());
  for (const auto& c : cases) {
    // Writing into the table tells nobody, so the change is signalled by hand; without that the
    // actions would keep the enabling of the previous row.
    scope->next.values[ss::Range] = c.range;
    scope->NextSettings().Changed(SettingBit(ss::Range));
    EXPECT_EQ(down->isEnabled(), c.downEnabled) << c.range;
    EXPECT_EQ(up->isEnabled(), c.upEnabled) << c.range;
    for (const auto& [action, expected] : {std::pair{static_cast<QAction*>(down), c.down}, {up, c.up}}) {
      // Set again for each action, because the down step before it may have moved the range.
      scope->next.values[ss::Range] = c.range;
      scope->next.writes.clear();
      // Called directly, since triggering a disabled QAction does nothing and the row could not
      // show that the action itself refuses to write.
      static_cast<TKxInstrumentAction*>(action)->Execute();
      if (expected == 0)
        EXPECT_TRUE(scope->next.writes.empty()) << c.range;
      else
        EXPECT_EQ(scope->next.values[ss::Range], expected) << c.range;
    }
  }
}

TEST_F(ScopeActionsTest, StartFacesFollowTheNextAndCurrentSettings) {
  // The request shows at once from the next settings.
  const ComPtr<TFakeScope> scope(NewObject<TFakeScope>());
  auto* requested = Bound<TActionScopeStart>(scope.get());
  // Put signals the change by itself, unlike a write into the table. A count of -1 asks for
  // measuring without end.
  scope->GetNext()->Put(ss::MeasurementCount, -1);
  EXPECT_EQ(requested->ImageIndex(), TCustomActionScopeStart::kStopImage);
  EXPECT_TRUE(requested->isEnabled());

  IInstrument* instrument = Demo();
  auto* start = Bound<TActionScopeStart>(instrument);
  auto* oneShot = Bound<TActionScopeOneShot>(instrument);
  // These are the faces at rest, 132 for start and 128 for one shot, and both must come back once
  // the instrument has stopped.
  EXPECT_EQ(start->ImageIndex(), 132);
  EXPECT_EQ(oneShot->ImageIndex(), 128);
  start->trigger();
  int64_t count = 0;
  instrument->GetNext()->Get(ss::MeasurementCount, count);
  EXPECT_EQ(count, -1);
  // The reported name is made of the toolbar prefix, the instrument's short name and the word for
  // what the press did, so the second press below ends in Stop.
  EXPECT_EQ(traces.back().name, QStringLiteral("InstrumentToolbar.") + demo->GetNameShort() + ".Start");
  // The clock is started once for both waits: the first may last until 5 seconds, the second until
  // 10 seconds from here. Events have to be processed in the meantime, because the face changes
  // while they are handled. Each round waits for 20 milliseconds at most.
  QElapsedTimer clock;
  clock.start();
  while (start->ImageIndex() != TCustomActionScopeStart::kStopImage && clock.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  EXPECT_EQ(start->ImageIndex(), TCustomActionScopeStart::kStopImage) << "while the instrument measures";
  EXPECT_TRUE(start->isEnabled());
  // During continuous measuring only the start button can stop the instrument.
  EXPECT_FALSE(oneShot->isEnabled());
  start->trigger();
  EXPECT_EQ(traces.back().name.section('.', -1), QStringLiteral("Stop"));
  while (demo->Running() && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  EXPECT_EQ(start->ImageIndex(), 132);
  EXPECT_TRUE(oneShot->isEnabled());
}

TEST_F(ScopeActionsTest, ASingleMeasurementLeavesOnlyTheOneShotButtonToStopIt) {
  // The count goes into the current settings, which describe the measurement under way, and not
  // into the next ones, which hold the request. With a count of 1 both buttons show the stop
  // image, but only one shot accepts a click.
  const ComPtr<TFakeScope> scope(NewObject<TFakeScope>());
  auto* start = Bound<TActionScopeStart>(scope.get());
  auto* oneShot = Bound<TActionScopeOneShot>(scope.get());
  scope->current.values[ss::MeasurementCount] = 1;
  scope->GetCurrent()->Put(ss::MeasurementCount, 1);
  EXPECT_EQ(start->ImageIndex(), TCustomActionScopeStart::kStopImage);
  EXPECT_FALSE(start->isEnabled());
  EXPECT_EQ(oneShot->ImageIndex(), TCustomActionScopeStart::kStopImage);
  EXPECT_TRUE(oneShot->isEnabled());
  // A count of 0 means that nothing is measured, and both faces return to rest.
  scope->GetCurrent()->Put(ss::MeasurementCount, 0);
  EXPECT_EQ(start->ImageIndex(), 132);
  EXPECT_EQ(oneShot->ImageIndex(), 128);
}

TEST_F(ScopeActionsTest, CouplingActionsPickVoltOrAmpere) {
  const ComPtr<TFakeScope> scope(NewObject<TFakeScope>());
  auto* dc = Bound<TActionScopeCouplingDC>(scope.get());
  auto* ac = Bound<TActionScopeCouplingAC>(scope.get());
  auto* toggle = Bound<TActionScopeCouplingDCACToggle>(scope.get());
  // 1 and 2 are DC and AC in volts, 4 and 8 the same in amperes. DC and AC stay in the unit of the
  // present coupling, so from 8 the DC action writes 4. For 16 or an unreadable coupling they fall
  // back to volts, while the toggle has no counterpart to go to, writes nothing and is disabled.
  const struct {
    int64_t coupling;                       // -1: cannot be read
    int64_t afterDC, afterAC, afterToggle;  // 0: nothing written
    const char* toggleTrace;
  } cases[] = {
      {1, 1, 2, 2, "ACV"}, {2, 1, 2, 1, "DCV"},    {4, 4, 8, 8, "ACA"},
      {8, 4, 8, 4, "DCA"}, {16, 1, 2, 0, nullptr}, {-1, 1, 2, 0, nullptr},
  };
  for (const auto& c : cases) {
    for (const auto& [action, expected] :
         {std::pair{static_cast<TKxInstrumentAction*>(dc), c.afterDC}, {ac, c.afterAC}, {toggle, c.afterToggle}}) {
      // Set for every pass, so a row with a readable coupling also clears the mark.
      scope->next.unreadable = c.coupling < 0 ? SettingBit(ss::Coupling) : 0;
      scope->next.values[ss::Coupling] = c.coupling;
      scope->NextSettings().Changed(SettingBit(ss::Coupling));
      scope->next.writes.clear();
      action->Execute();
      if (expected == 0) {
        EXPECT_TRUE(scope->next.writes.empty()) << c.coupling;
        EXPECT_FALSE(action->isEnabled()) << c.coupling;
      } else {
        // Exactly one write is expected even where the coupling already has the value, as for DC
        // at 1.
        ASSERT_EQ(scope->next.writes.size(), 1u) << c.coupling;
        EXPECT_EQ(scope->next.writes[0].second, expected) << c.coupling;
      }
    }
    // The toggle runs last in the loop above, so the latest report is its own. It names the
    // coupling that was switched to: from 1 the value is ACV.
    if (c.toggleTrace) {
      EXPECT_EQ(traces.back().value.toString(), QLatin1String(c.toggleTrace)) << c.coupling;
    }
  }
  scope->next.unreadable = 0;
  // AC in amperes counts as AC for the toggle and for the AC action alike.
  scope->GetNext()->Put(ss::Coupling, 8);
  EXPECT_TRUE(toggle->Checked());
  EXPECT_EQ(toggle->ImageIndex(), 107);
  EXPECT_TRUE(ac->Checked());
  EXPECT_FALSE(dc->Checked());
}

TEST_F(ScopeActionsTest, TogglesNegateTheirSettingAndShowIt) {
  const ComPtr<TFakeScope> scope(NewObject<TFakeScope>());
  // Set before the actions are bound, so the first faces checked come from binding and not from a
  // change.
  scope->next.values[ss::AutoRanging] = 0;
  scope->next.values[ss::EarthlockEnabled] = 1;
  auto* ranging = Bound<TActionScopeAutoRangingToggle>(scope.get());
  auto* earthlock = Bound<TActionScopeEarthlockEnabledToggle>(scope.get());
  EXPECT_FALSE(ranging->Checked());
  EXPECT_EQ(ranging->ImageIndex(), 101);
  EXPECT_TRUE(earthlock->Checked());
  EXPECT_EQ(earthlock->ImageIndex(), 120);
  ranging->trigger();
  earthlock->trigger();
  EXPECT_EQ(scope->next.values[ss::AutoRanging], 1);
  EXPECT_EQ(scope->next.values[ss::EarthlockEnabled], 0);
  EXPECT_TRUE(ranging->Checked());
  EXPECT_EQ(earthlock->ImageIndex(), 121);
  // A refused write leaves the button as the setting is, whatever the click did.
  scope->next.refused = SettingBit(ss::AutoRanging);
  // The button is an action of its own over the toggle, with its own checked state that the click
  // flips. The setting, still 1, must win in the action's state, in its QAction state and in the
  // button.
  TTBActionItem button(ranging, nullptr);
  button.trigger();
  EXPECT_TRUE(ranging->Checked());
  EXPECT_TRUE(ranging->isChecked());
  EXPECT_TRUE(button.isChecked());
  // A setting that cannot be read now disables the toggle.
  scope->next.supportsGet &= ~SettingBit(ss::EarthlockEnabled);
  // Which settings can be read is itself announced as a setting, so this is the bit to signal.
  scope->NextSettings().Changed(SettingBit(ss::SupportsGet));
  EXPECT_FALSE(earthlock->isEnabled());
  // A toggle whose setting the instrument cannot set natively is hidden rather than disabled. A
  // new one is bound here, so it reads the mask from the start.
  scope->next.nativeSet &= ~SettingBit(ss::EarthlockEnabled);
  EXPECT_FALSE(Bound<TActionScopeEarthlockEnabledToggle>(scope.get())->isVisible());
}

TEST_F(ScopeActionsTest, AMeterThatCannotBeFinishedIsTakenApartAndReported) {
  const ComPtr<IChannel> channel = Demo()->GetChannel(0);
  const ComPtr<ISource> source = QueryAs<ISource>(channel.get());
  auto* create = Bound<TActionScopeCreateMeter>(channel.get());
  std::vector<QString> messages;
  // The presenter refers to the local list, so it is taken out again before the test ends.
  SetMessagePresenter([&](TMessageKind, const QString& text) { messages.push_back(text); });
  // Throws while the new meter is being added to the active signals, which leaves the action with
  // a meter that is only partly set up.
  ActiveSignals().OnSignalAdded = [](TActiveSignals*, IInterface*) { throw std::runtime_error("no room for it"); };
  create->trigger();
  ActiveSignals().OnSignalAdded = nullptr;
  SetMessagePresenter({});
  EXPECT_EQ(source->GetSinkCount(), 0) << "the half-made meter let go of the channel";
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], QStringLiteral("no room for it"));
  // With the hook gone the same action succeeds. The count is 1 and not 2, so nothing of the
  // failed attempt was left behind.
  create->trigger();
  EXPECT_EQ(source->GetSinkCount(), 1);
  // The active signals are shared beyond this test, so the finished meter is removed from them.
  ActiveSignals().Clear();
}

TEST_F(ScopeActionsTest, AutoSetupRunsFromItsShortcutsAndOpensItsWindowOnAClick) {
  IInstrument* instrument = Demo();
  instrument->GetChannel(0)->GetNextChannelSettings()->SetEnabled(true);
  auto* autoSetup = Bound<TActionScopeAutoSetup>(instrument);
  std::vector<IInterface*> opened;
  SetObjectEditFormHooks(
      {.HasEditForm = {}, .Show = [&](IInterface* object, bool) { opened.push_back(object); }, .Close = {}});
  // A plain click only opens the window and leaves the auto setup idle. The hooks refer to the
  // local list and are cleared right after it.
  autoSetup->trigger();
  SetObjectEditFormHooks({});
  ASSERT_EQ(opened.size(), 1u);
  // Pointers to different interfaces of one object may differ, so identity is asked of SameObject
  // and not of ==.
  EXPECT_TRUE(SameObject(opened[0], static_cast<IKXObject*>(&autoSetup->AutoSetup())));
  EXPECT_FALSE(autoSetup->AutoSetup().Busy());

  // IsShortCut also carries out the action it finds. Q starts the auto setup in its self-stopping
  // mode, and a second Q stops it.
  ASSERT_TRUE(actions->IsShortCut(QKeySequence(Qt::Key_Q)));
  EXPECT_TRUE(autoSetup->AutoSetup().Busy());
  EXPECT_TRUE(autoSetup->Checked());
  EXPECT_EQ(autoSetup->AutoSetup().Mode(), smAutoStop);
  EXPECT_EQ(traces.back().kind, TUsageTraceKind::Action);
  EXPECT_TRUE(traces.back().value.toBool());
  ASSERT_TRUE(actions->IsShortCut(QKeySequence(Qt::Key_Q)));
  EXPECT_FALSE(autoSetup->AutoSetup().Busy());
  EXPECT_FALSE(autoSetup->Checked()) << "the button follows the auto setup";

  // Ctrl+Q starts the same auto setup in continuous mode. It is then stopped on the object itself,
  // past the action, and the button must still come up.
  ASSERT_TRUE(actions->IsShortCut(QKeySequence(Qt::CTRL | Qt::Key_Q)));
  EXPECT_EQ(autoSetup->AutoSetup().Mode(), smContinuous);
  autoSetup->AutoSetup().Stop();
  EXPECT_FALSE(autoSetup->Checked());
}

}  // namespace
