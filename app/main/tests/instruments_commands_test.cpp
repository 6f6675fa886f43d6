// SPDX-License-Identifier: GPL-3.0-or-later
// The Instruments command's one manager window and the quiet device opener while it is open, and
// the language command's trace.

#include "main/instruments_commands.h"

#include "core/resources/resource_server.h"
#include "core/resources/tests/app_environment.h"
#include "coregui/resources/small_controls.h"
#include "coregui/tests/scripted_dialog_presenter.h"
#include "coregui/uibase/usage_trace.h"
#include "instrumentmanager/devices/device_opener_notify.h"
#include "instrumentmanager/dialogs/instruments_dialog.h"
#include "main/main_form.h"
#include "main/param_strings.h"
#include "services/app_settings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Triggers two menu actions of a real main window and checks the state they leave behind. Each
// test gets its own window, and its start-up events are pumped, for at most 10 s, before a command
// runs. Console mode is switched on before the window is built and off after it is destroyed. The
// presenter's dialog count tells a modal dialog from a window shown beside the main one.
class InstrumentsCommands : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    InitAppParamStrings({Path("work/lumetra")});
    SetConsoleMode(true);
    form = std::make_unique<TLMSMainForm>();
    QElapsedTimer clock;
    clock.start();
    while (form->Initializing() && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  void TearDown() override {
    // Fixture members outlive TearDown, so the window is destroyed here, while the application
    // environment still stands.
    form.reset();
    SetConsoleMode(false);
    AppEnvironmentTest::TearDown();
  }
  // findChildren searches the whole object tree and counts hidden windows too, so a second manager
  // created but not shown would be noticed.
  int32_t ManagerWindows() const { return int32_t(form->findChildren<TInstrumentsDialog*>().size()); }

  TScopedDialogPresenter presenter;
  std::unique_ptr<TLMSMainForm> form;
};

TEST_F(InstrumentsCommands, ASecondPressShowsTheOneWindowAndTheOpenerIsQuietUntilItCloses) {
  TDeviceOpenerNotify* opener = form->DeviceOpenerNotify();
  ASSERT_NE(opener, nullptr);
  // Switched on first, so that the disabled state below can come from the command alone.
  opener->SetEnabled(true);
  TKXAction* command = form->FindAction("FAcInstruments");
  EXPECT_EQ(command->shortcut(), QKeySequence("Alt+S"));
  const int dialogs = presenter->Dialogs;

  command->trigger();
  // A QPointer turns null when its object is destroyed, which lets the end of the test tell closed
  // from deleted.
  QPointer<TInstrumentsDialog> window = InstrumentsDialog(*form);
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(window->isModal());
  EXPECT_FALSE(window->IsAppStart());
  EXPECT_FALSE(opener->Enabled());
  command->trigger();
  EXPECT_EQ(InstrumentsDialog(*form), window);
  EXPECT_EQ(ManagerWindows(), 1);

  window->close();
  EXPECT_TRUE(opener->Enabled());
  EXPECT_EQ(InstrumentsDialog(*form), nullptr);
  // Closing has already detached the window from the form; the object itself goes with its
  // deferred delete, which is delivered here explicitly because no event loop is running.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(window);

  command->trigger();
  EXPECT_NE(InstrumentsDialog(*form), nullptr);
  EXPECT_FALSE(opener->Enabled());
  EXPECT_EQ(presenter->Dialogs, dialogs);  // shown beside the window, not modally
}

TEST_F(InstrumentsCommands, SelectLanguageTracesTheChosenLanguageNumber) {
  QStringList traces;
  const TUsageTraceRecorder previous =
      TUsageStatistics::SetRecorder([&traces](TUsageTraceKind kind, const QString& name, const QVariant& value) {
        if (kind == TUsageTraceKind::Action) traces << name + u'=' + value.toString();
      });
  SetResourceFolder(Path("nowhere"));  // no languages to offer: nothing chosen
  form->FindAction("FAcSelectLanguage")->trigger();
  // The recorder holds a reference to the local list, so the previous one returns before the list
  // goes out of scope.
  TUsageStatistics::SetRecorder(previous);
  SetResourceFolder(QString());
  EXPECT_EQ(traces, QStringList{"MainMenu.Tools.SelectLanguage=0"});
}

}  // namespace
