// SPDX-License-Identifier: GPL-3.0-or-later
// Nothing reaches the maker's service unless the user switched it on: the start-up update check
// and the usage statistics, against a loopback service that counts what arrives.

#include "main/help_commands.h"

#include "core/resources/tests/app_environment.h"
#include "core/tasks/task_system.h"
#include "coregui/tests/scripted_dialog_presenter.h"
#include "coregui/uibase/application_help.h"
#include "coregui/uibase/usage_trace.h"
#include "main/main_form.h"
#include "main/param_strings.h"
#include "services/app_settings.h"
#include "services/updates/tests/loopback_https_service.h"
#include "services/usage_statistics.h"
#include "signals/devices/device_list.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Starts the main window against a loopback HTTPS service and compares the number of requests that
// arrive with the update check and the usage statistics both off and both on. RequestsAfterAStart
// makes the whole run: it writes the INI, builds the window, fires the check's timer, traces
// actions and pumps the event loop until enough requests are in or a time limit ends. The fixture
// starts the task system before that and clears the program-wide state afterwards.
class ServicePrivacy : public AppEnvironmentTest {
 protected:
  TScopedDialogPresenter presenter;

  void SetUp() override {
    AppEnvironmentTest::SetUp();
    InitializeTaskSystem(2);
  }
  void TearDown() override {
    StopUsageStatistics();
    FinalizeTaskSystem();
    GetDeviceList().Items().Clear();
    QCoreApplication::processEvents();
    SetApplicationHelp(nullptr);
    SetConsoleMode(false);
    AppEnvironmentTest::TearDown();
  }

  // Runs the main window's start-up with both switches as given, fires the start-up check and
  // traces 60 actions; answers how many requests the service saw.
  size_t RequestsAfterAStart(bool switchedOn) {
    TLoopbackHTTPSService service(
        nlohmann::json::array({{{"body", {{"jsonrpc", "2.0"}, {"id", "$ID"}, {"result", nlohmann::json::array()}}}}}));
    EXPECT_TRUE(service.Started());
    const QByteArray on = switchedOn ? "1" : "0";
    WriteFile(ConfigIni(), "[CheckForUpdates]\nEnabled=" + on + "\nService host=" + service.Host().toUtf8() +
                               "\nService CA file=" + service.CertificateFile().toUtf8() +
                               "\n[UsageStatistics]\nEnabled=" + on +
                               "\n[Instruments]\nDo not show instruments dialog at startup=1\n");
    // Stands between writing the file and building the window, so that the start-up works from the
    // switches and the host written above and not from an INI opened earlier.
    FinalizeAppIni();
    InitAppParamStrings({Path("work/lumetra")});
    InstallHelpCommands();
    WriteFile(Path("config/Lumetra/SystemID"), "SYSTEM-1\n");
    SetConsoleMode(false);
    auto window = std::make_unique<TLMSMainForm>();
    window->show();
    QElapsedTimer clock;
    clock.start();
    while ((window->Initializing() || !window->CheckForUpdatesTimer()) && clock.elapsed() < 10000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QPointer<QTimer> timer = window->CheckForUpdatesTimer();
    EXPECT_NE(timer, nullptr);
    // Interval 0 makes the check due in the next pass of the event loop below, whatever delay the
    // window gave the timer.
    if (timer) timer->start(0);
    for (int i = 0; i < 60; ++i) TUsageStatistics::TraceAction(QStringLiteral("Menu.Action"), i);
    const size_t expected = switchedOn ? 2 : 0;
    clock.restart();
    // The limit is at least 1 because with the switches off the expected count is 0, and "size <
    // 0" would end the loop before anything could arrive. So the off run listens for the full 1.5
    // s unless a request comes in, and the on run ends at two requests or after 10 s.
    while (clock.elapsed() < (switchedOn ? 10000 : 1500) && service.Requests().size() < std::max<size_t>(expected, 1))
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
    StopUsageStatistics();
    window.reset();
    return service.Requests().size();
  }
};

}  // namespace

TEST_F(ServicePrivacy, NothingLeavesWhileTheUpdateCheckAndTheStatisticsAreOff) {
  EXPECT_EQ(RequestsAfterAStart(false), 0u);
  EXPECT_FALSE(AppUsageStatistics()) << "no collector while off";
}

TEST_F(ServicePrivacy, SwitchedOnTheCheckAndABatchOfTracesReachTheService) {
  EXPECT_GE(RequestsAfterAStart(true), 2u) << "the start-up check and one batch of statistics";
}
