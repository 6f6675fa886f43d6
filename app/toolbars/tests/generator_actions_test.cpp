// SPDX-License-Identifier: GPL-3.0-or-later
// The generator window's actions: which a generator refuses, and how the remaining ones follow
// and write its settings.
#include "toolbars/generator_actions.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "core/tasks/task_system.h"
#include "coregui/uibase/own_action_manager.h"
#include "generator/demo_fg.h"
#include "objectmodel/items/item_names.h"
#include "generator/tests/test_valid_generator.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

// Keeps the order of the manager's list, so comparing the result with an expected list checks the
// order as well as the presence of the actions.
QStringList GeneratorActionNames(const TOwnActionManager& actions) {
  QStringList names;
  for (const QAction* action : actions.Actions()) names << action->objectName();
  return names;
}

QAction* GeneratorActionNamed(const TOwnActionManager& actions, const char* name) {
  for (QAction* action : actions.Actions())
    if (action->objectName() == QLatin1String(name)) return action;
  return nullptr;
}

// Null stands for a missing action as well as for one of another class. EXPECT is used because a
// gtest ASSERT cannot be used in a function that returns a value; callers therefore assert the
// pointer themselves before using it.
template <class T>
T* GeneratorActionOf(const TOwnActionManager& actions, const char* name) {
  auto* action = dynamic_cast<T*>(GeneratorActionNamed(actions, name));
  EXPECT_NE(action, nullptr) << name;
  return action;
}

// Loads the interface strings before the generator is made, so tests that start here can compare
// captions without a setup step of their own.
ComPtr<TDemoFG> MakeActionDemoFG() {
  InitializeKXStrings();
  return ComPtr<TDemoFG>(NewObject<TDemoFG>(QStringLiteral("QV5")));
}

// The order matters: the tests compare whole lists, and the window actions are expected to follow
// directly after these entries.
const QStringList kAllGeneratorActions{"TActionGeneratorOutput",
                                       "TActionGeneratorOutputInvert",
                                       "TActionGeneratorStartStopContinous",
                                       "TActionGeneratorSignalTypeSine",
                                       "TActionGeneratorSignalTypeTriangle",
                                       "TActionGeneratorSignalTypeSquare",
                                       "TActionGeneratorSignalTypeDC",
                                       "TActionGeneratorSignalTypeNoise",
                                       "TActionGeneratorSignalTypeArbitrary",
                                       "TActionGeneratorSignalTypePulse",
                                       "TActionGeneratorMode",
                                       "TActionGeneratorSweep",
                                       "TActionGeneratorSweepLogarithmic"};

}  // namespace

// Covers generators that lack some abilities, the demo generator that has them all, and a list
// bound to no generator.
TEST(GeneratorActions, ARefusedActionIsLeftOutAndTheOthersStay) {
  struct Case {
    const char* what;
    QString record;
    QStringList missing;
  };
  // A validated generator without extensions has no sweep item.
  const QStringList sweeps{"TActionGeneratorSweep", "TActionGeneratorSweepLogarithmic"};
  // Each record describes a generator, and missing names what its list must lack. In the first
  // case seven of the thirteen names drop out, which leaves output, start/stop, sine, square,
  // pulse and mode. In the last case each signal type allows the same single mode, so there is
  // nothing to switch and the mode action is absent.
  const Case cases[] = {
      {"no output inversion", QStringLiteral("[Generator]\nSignalTypes=Sine;Square;Pulse\n"),
       sweeps + QStringList{"TActionGeneratorOutputInvert", "TActionGeneratorSignalTypeTriangle",
                            "TActionGeneratorSignalTypeDC", "TActionGeneratorSignalTypeNoise",
                            "TActionGeneratorSignalTypeArbitrary"}},
      {"no pulse",
       QStringLiteral("[Generator]\nHasOutputInvert=1\nSignalTypes=Sine;Triangle;Square;DC;Noise;Arbitrary\n"),
       sweeps + QStringList{"TActionGeneratorSignalTypePulse"}},
      {"one mode only",
       QStringLiteral("[Generator]\nHasOutputInvert=1\nSignalTypes=Sine;Triangle;Square;DC;Noise;Arbitrary;Pulse\n"
                      "Modes=SIG\nModesSine=SIG\nModesTriangle=SIG\nModesSquare=SIG\nModesDC=SIG\nModesNoise=SIG\n"
                      "ModesArbitrary=SIG\nModesPulse=SIG\n"),
       sweeps + QStringList{"TActionGeneratorMode"}},
  };
  InitializeKXStrings();
  for (const Case& c : cases) {
    // Declared before the action manager and so destroyed after it: the generator outlives the
    // actions bound to it.
    const auto generator = MakeTestValidFG(QString(), c.record);
    TOwnActionManager actions;
    CreateGeneratorActions(actions, generator.get());
    // Removing names from the full list keeps the others in their order, so a reordered list fails
    // just as a missing action does.
    QStringList expected = kAllGeneratorActions;
    for (const QString& name : c.missing) expected.removeAll(name);
    EXPECT_EQ(GeneratorActionNames(actions), expected) << c.what;
  }

  const auto demo = MakeActionDemoFG();
  TOwnActionManager demoActions;
  CreateGeneratorActions(demoActions, demo.get());
  EXPECT_EQ(GeneratorActionNames(demoActions), kAllGeneratorActions) << "the demo generator serves every action";

  // Without a generator nothing can be refused, so the complete list is expected.
  TOwnActionManager unbound;
  CreateGeneratorActions(unbound, nullptr);
  EXPECT_EQ(GeneratorActionNames(unbound), kAllGeneratorActions);
  CreateGeneratorWindowActions(unbound);
  // The window actions are appended to the existing list; mid() skips the generator actions and
  // leaves just the added ones to compare.
  EXPECT_EQ(GeneratorActionNames(unbound).mid(kAllGeneratorActions.size()),
            (QStringList{"TActionHelp", "TActionAlwaysOnTop", "TActionSettings", "TActionColorScheme"}));
  EXPECT_EQ(GeneratorActionImageIndex(GeneratorActionNamed(unbound, "TActionSettings")), 197);
  EXPECT_EQ(GeneratorActionNamed(unbound, "TActionSettings")->text(),
            UIString(KXID_SETTINGS_10015B) + QStringLiteral("..."));
}

// Runs the same steps with and without a burst mode. The output must go on in both, but only the
// continuous generator may start running with it.
TEST(GeneratorActions, SwitchingTheOutputOnStartsOnlyWithoutABurstMode) {
  for (const TBurstMode burst : {bmDisabled, bmCount}) {
    const auto generator = MakeActionDemoFG();
    const ComPtr<IFGSettings> settings = generator->GetCurrent();
    settings->SetBurstMode(burst);
    // If the generator had kept its old mode, the second pass would merely repeat the first.
    ASSERT_EQ(settings->GetBurstMode(), burst);
    TOwnActionManager actions;
    CreateGeneratorActions(actions, generator.get());
    auto* output = GeneratorActionOf<TActionGeneratorOutput>(actions, "TActionGeneratorOutput");
    ASSERT_TRUE(output);
    EXPECT_EQ(GeneratorActionImageIndex(output), 49);
    EXPECT_TRUE(output->Execute());
    EXPECT_TRUE(settings->GetOutputOn());
    EXPECT_TRUE(output->isChecked());
    // The picture changes from 49 to 50 along with the checked state, with no explicit refresh of
    // the action.
    EXPECT_EQ(GeneratorActionImageIndex(output), 50);
    int64_t running = 0;
    settings->Get(3, running);
    // A value of -1 means running without end and 0 means not running. In a burst mode, switching
    // the output on leaves the start to a separate step.
    EXPECT_EQ(running, burst == bmDisabled ? -1 : 0) << "burst mode " << int(burst);
  }
}

// Goes through output off, a counted run and a continuous run on one action, which must follow
// each change made directly on the settings.
TEST(GeneratorActions, ACountedRunDisablesTheContinuousStartStop) {
  const auto generator = MakeActionDemoFG();
  const ComPtr<IFGSettings> settings = generator->GetCurrent();
  TOwnActionManager actions;
  CreateGeneratorActions(actions, generator.get());
  auto* startStop =
      GeneratorActionOf<TActionGeneratorStartStopContinous>(actions, "TActionGeneratorStartStopContinous");
  ASSERT_TRUE(startStop);
  EXPECT_FALSE(startStop->isEnabled()) << "no start while the output is off";
  // The settings are written past the action, so its enabled state can only change through their
  // notification.
  settings->SetOutputOn(true);
  EXPECT_TRUE(startStop->isEnabled());
  EXPECT_EQ(startStop->text(), UIString(KXID_START) + QLatin1Char('/') + UIString(KXID_STOP));

  settings->SetBurstMode(bmCount);
  settings->StartCount(5);
  int64_t running = 0;
  settings->Get(3, running);
  // The counted run must still be in progress here, as otherwise the disabled state checked next
  // would not be tied to it.
  ASSERT_GT(running, 0);
  EXPECT_FALSE(startStop->isEnabled());
  EXPECT_EQ(GeneratorActionImageIndex(startStop), 132);

  // Ends the counted run and leaves the burst mode, after which the action is available for
  // continuous running again.
  settings->Stop();
  settings->SetBurstMode(bmDisabled);
  EXPECT_TRUE(startStop->isEnabled());
  // The action toggles: this first call starts continuous running, shown by -1 and the other
  // picture, and the second call below stops it.
  EXPECT_TRUE(startStop->Execute());
  settings->Get(3, running);
  EXPECT_EQ(running, -1);
  EXPECT_EQ(GeneratorActionImageIndex(startStop), 133);
  EXPECT_TRUE(startStop->Execute());
  EXPECT_FALSE(settings->GetEnabled());
}

TEST(GeneratorActions, SignalTypeAndModeActionsFollowTheSettings) {
  const auto generator = MakeActionDemoFG();
  const ComPtr<IFGSettings> settings = generator->GetCurrent();
  TOwnActionManager actions;
  CreateGeneratorActions(actions, generator.get());
  auto* square = GeneratorActionOf<TCustomActionGeneratorSignalType>(actions, "TActionGeneratorSignalTypeSquare");
  auto* sine = GeneratorActionOf<TCustomActionGeneratorSignalType>(actions, "TActionGeneratorSignalTypeSine");
  ASSERT_TRUE(square && sine);
  EXPECT_EQ(square->shortcut(), QKeySequence(Qt::Key_F5));
  EXPECT_TRUE(square->Execute());
  EXPECT_EQ(settings->GetSignalType(), gstSquare);
  // Both buttons are checked because choosing one type must also release the button of another,
  // although only one of the two was executed.
  EXPECT_TRUE(square->isChecked());
  EXPECT_FALSE(sine->isChecked());

  auto* mode = GeneratorActionOf<TActionGeneratorMode>(actions, "TActionGeneratorMode");
  ASSERT_TRUE(mode);
  settings->SetSignalType(gstArbitrary);  // the one signal type with both modes
  const QString prefix = UIString(KXID_GENERATOR_MODE) + QStringLiteral(": ");
  // Execute switches to the other mode, so the starting mode must be known for the expected result
  // to hold.
  ASSERT_EQ(settings->GetMode(), gmSignalFrequency);
  EXPECT_EQ(mode->text(), prefix + UIString(KXID_SIGNAL_FREQUENCY));
  EXPECT_EQ(GeneratorActionImageIndex(mode), 48);
  EXPECT_TRUE(mode->Execute());
  EXPECT_EQ(settings->GetMode(), gmSampleFrequency);
  // This caption names the mode in force and so changes with each switch, unlike the sweep
  // actions, which keep their text.
  EXPECT_EQ(mode->text(), prefix + UIString(KXID_SAMPLE_FREQUENCY_MODE));
  EXPECT_EQ(GeneratorActionImageIndex(mode), 47);
}

TEST(GeneratorActions, RunningASweepActionTwiceSwitchesTheSweepOff) {
  // A sweep computes its waveform on the task pool.
  struct TTaskPoolForSweep {
    // The constructor and destructor tie the pool to the scope of the test. As the first local it
    // is destroyed last, after the actions and the generator, and it is shut down even when an
    // ASSERT leaves the test early.
    TTaskPoolForSweep() { InitializeTaskSystem(2); }
    ~TTaskPoolForSweep() { FinalizeTaskSystem(); }
  } pool;
  const auto generator = MakeActionDemoFG();
  TOwnActionManager actions;
  CreateGeneratorActions(actions, generator.get());
  // The sweep mode is read through the generator's item list instead of through the action, which
  // gives an independent view of what the action wrote.
  const ComPtr<IKxInterfaceItemList> items = QueryAs<IKxInterfaceItemList>(generator.get());
  const ComPtr<IKxInterfaceItem> item = FindInterfaceItem(items.get(), QStringLiteral("SweepMode"));
  // An item that was not found gives a null property too, so the single assertion below covers
  // both failures.
  const ComPtr<IKxProperty> sweepMode = item ? QueryAs<IKxProperty>(item.get()) : nullptr;
  ASSERT_TRUE(sweepMode);
  // smOff, smLinear, smLogarithmic.
  const auto sweep = [&sweepMode] { return sweepMode->GetValue().toInt(); };
  struct Case {
    const char* name;
    int mode;
    uint32_t caption;
  };
  for (const Case& c : {Case{"TActionGeneratorSweep", 1, KXID_SWEEP_LINEAR},
                        Case{"TActionGeneratorSweepLogarithmic", 2, KXID_SWEEP_LOGARITHMIC}}) {
    // Both actions are reached through the same class; they differ in the mode they set and in
    // their caption.
    auto* action = GeneratorActionOf<TActionGeneratorSweep>(actions, c.name);
    ASSERT_TRUE(action);
    EXPECT_EQ(action->text(), UIString(c.caption)) << "the caption stays the action's own";
    action->Execute();
    EXPECT_EQ(sweep(), c.mode) << c.name;
    EXPECT_TRUE(action->isChecked());
    // Running the action for the mode already in force switches the sweep off. This also returns
    // the generator to 0, so the logarithmic action starts from the same state as the linear one.
    action->Execute();
    EXPECT_EQ(sweep(), 0) << c.name;
    EXPECT_FALSE(action->isChecked());
  }
}
