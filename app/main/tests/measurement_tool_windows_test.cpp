// SPDX-License-Identifier: GPL-3.0-or-later
// The Tools commands of the measurement windows open and close them for the active instrument
// and stay checked while they are open.

#include "main/measurement_tool_windows.h"

#include "core/resources/app_config.h"
#include "core/resources/tests/app_environment.h"
#include "coregui/resources/small_controls.h"
#include "instruments/demo_hw.h"
#include "main/main_form.h"
#include "main/param_strings.h"
#include "main/quick_functions.h"
#include "processing/dialogs/duty_cycle_form.h"
#include "processing/dialogs/rpm_form.h"
#include "services/app_settings.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Finds the window by its dynamic type among the application's top-level widgets. Hidden ones are
// passed over, so null means that no visible window of that class exists, even if a closed one
// still awaits deletion.
template <class TForm>
TForm* OpenWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* window = dynamic_cast<TForm*>(widget); window && window->isVisible()) return window;
  return nullptr;
}

// Runs each test against a real main form with its own configuration. The demo instrument is kept
// in a field so that TearDown can still reach it after the form has gone.
class MeasurementToolWindows : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    // Written before InitializeAppConfig, with one dialog switched on and the other off, so that
    // the tests can compare both settings within one form.
    WriteFile(ConfigIni(), "[AppConfig]\nGeneral.RPMDialog=1\nGeneral.DutyCycleDialog=0\n");
    InitializeAppConfig();
    InitAppParamStrings({Path("work/lumetra")});
    SetConsoleMode(true);
    form = std::make_unique<TLMSMainForm>();
  }
  void TearDown() override {
    form.reset();
    // No event loop runs here, so deletions posted while the form went down are carried out by
    // hand before the rest is torn down.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (demo) demo->HideNotify();
    SetConsoleMode(false);
    AppEnvironmentTest::TearDown();
  }
  void MakeDemoActive() {
    demo = ComPtr<TDemoHW>(NewObject<TDemoHW>(QStringLiteral("[Scope]\r\nChannelCount=2")));
    SetActiveInstrument(*form, static_cast<IInstrument*>(demo.get()));
  }
  TKXAction* Action(const char* name) { return form->FindAction(QString::fromLatin1(name)); }

  std::unique_ptr<TLMSMainForm> form;
  ComPtr<TDemoHW> demo;
};

TEST_F(MeasurementToolWindows, ACommandOpensItsWindowForTheActiveInstrumentAndClosesItAgain) {
  TKXAction* rpm = Action("FAcRPMSetup");
  ASSERT_TRUE(rpm);
  EXPECT_FALSE(rpm->isEnabled()) << "no active instrument";
  MakeDemoActive();
  ASSERT_TRUE(rpm->isEnabled());
  rpm->trigger();
  ASSERT_TRUE(OpenWindow<TRPMForm>());
  EXPECT_TRUE(rpm->isChecked());
  rpm->trigger();
  // Closing may leave the window's deletion posted; running it now lets the checks below see the
  // final state.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(OpenWindow<TRPMForm>());
  EXPECT_FALSE(rpm->isChecked());
}

// Here the window is closed directly and not through its command, so the check mark has to follow
// the window's own state. The second trigger must then open a window again, not count as a closing
// one.
TEST_F(MeasurementToolWindows, ClosingTheWindowItselfUnchecksTheCommand) {
  MakeDemoActive();
  TKXAction* rpm = Action("FAcRPMSetup");
  rpm->trigger();
  TRPMForm* window = OpenWindow<TRPMForm>();
  ASSERT_TRUE(window);
  window->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(rpm->isChecked());
  rpm->trigger();
  EXPECT_TRUE(OpenWindow<TRPMForm>()) << "opens again";
  EXPECT_TRUE(rpm->isChecked());
}

TEST_F(MeasurementToolWindows, AWindowSwitchedOffInTheConfigurationNeverOpens) {
  MakeDemoActive();
  TKXAction* duty = Action("FAcDutyCycleSetup");
  ASSERT_TRUE(duty);
  EXPECT_FALSE(duty->isEnabled());
  // Even when the command is reached some other way.
  duty->setEnabled(true);
  // A disabled QAction ignores trigger(), so without being enabled first the command would do
  // nothing and the configuration setting would go untested.
  duty->trigger();
  EXPECT_FALSE(OpenWindow<TDutyCycleForm>());
  EXPECT_FALSE(duty->isChecked());
}

}  // namespace
