// SPDX-License-Identifier: GPL-3.0-or-later
// The check after start-up: its timer and what the timer does when it fires. What the check sends
// is the device report's (device_report_test.cpp); the main window's start-up runs the timer
// (app/main/tests/help_commands_test.cpp).

#include "services/updates/update_check.h"

#include "core/resources/tests/app_environment.h"
#include "coregui/uibase/usage_trace.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

class AutomaticUpdateCheck : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    savedRecorder = TUsageStatistics::SetRecorder(
        [this](TUsageTraceKind, const QString& name, const QVariant&) { traces << name; });
  }
  void TearDown() override {
    TUsageStatistics::SetRecorder(savedRecorder);
    AppEnvironmentTest::TearDown();
  }
  QStringList traces;
  TUsageTraceRecorder savedRecorder;
};

TEST_F(AutomaticUpdateCheck, TheTimerWaitsHalfAMinuteOnceAndGoesWithItsOwner) {
  auto owner = std::make_unique<QObject>();
  QPointer<QTimer> timer = StartAutomaticUpdateCheck(owner.get());
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->parent(), owner.get());
  EXPECT_TRUE(timer->isActive());
  EXPECT_TRUE(timer->isSingleShot());
  EXPECT_EQ(timer->interval(), 30000);
  owner.reset();
  EXPECT_TRUE(timer.isNull());
  EXPECT_TRUE(traces.isEmpty());
}

// Without a system identifier the report is dropped, so nothing leaves the machine either way.
TEST_F(AutomaticUpdateCheck, FiredItTracesWhetherTheCheckIsOnAndDeletesItself) {
  for (const bool enabled : {true, false}) {
    SCOPED_TRACE(enabled);
    traces.clear();
    WriteFile(ConfigIni(), QByteArray("[CheckForUpdates]\nEnabled=") + (enabled ? "1" : "0") + "\n");
    FinalizeAppIni();
    QObject owner;
    QPointer<QTimer> timer = StartAutomaticUpdateCheck(&owner);
    timer->start(0);
    QElapsedTimer clock;
    clock.start();
    while (timer && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(timer.isNull());
    EXPECT_EQ(traces, QStringList({enabled ? "AppStart.CheckForUpdates" : "AppStart.CheckForUpdatesNoNotify"}));
  }
}

}  // namespace
