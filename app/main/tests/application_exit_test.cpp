// SPDX-License-Identifier: GPL-3.0-or-later
// File > Exit ends the program with tool windows open: a meter window, and a graph's cursor value
// window beside a graph in a window of its own; and with all of them and a demo model's
// instrument and generator with its generator window. Each run is a program of its own, timed
// from the test; the sanitizer build also checks that nothing freed is touched on the way out.

#include "main/tests/quiet_start_settings.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Closing the program frees its windows and objects; it waits for nothing else. A hang is for
// good, so a limit that only a hang reaches lets a loaded machine's or a sanitizer build's slower
// shut-down through without hiding one.
constexpr int kExitWithinMs = 60000;
// Start-up and the windows' construction before the exit.
constexpr int kStartupAllowanceMs = 60000;

class ApplicationExit : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // Nothing is asked at start: the first-run settings are there and no Instruments dialog opens.
    ASSERT_TRUE(WriteQuietStartSettings(dir.filePath(QStringLiteral("lumetra-session-probe.ini"))));
  }
  QTemporaryDir dir;
};

TEST_P(ApplicationExit, EndsTheProgramAtOnceWithToolWindowsOpen) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR"})
    environment.insert(QString::fromLatin1(variable), dir.filePath(QString::fromLatin1(variable)));
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  process.setProcessEnvironment(environment);
  process.setWorkingDirectory(dir.path());
  process.start(QStringLiteral(LUMETRA_SESSION_PROBE), {QString::fromLatin1(GetParam())});
  ASSERT_TRUE(process.waitForStarted());
  // The exit is chosen once the windows are open, which the program reports.
  QByteArray output;
  while (!output.contains("windows open") && process.state() == QProcess::Running &&
         process.waitForReadyRead(kStartupAllowanceMs))
    output += process.readAllStandardOutput();
  ASSERT_TRUE(output.contains("windows open")) << output.constData() << process.readAllStandardError().constData();
  if (QByteArray(GetParam()) == "everything") {
    EXPECT_TRUE(output.contains("generator buttons: 1")) << output.constData();
  }
  QElapsedTimer clock;
  clock.start();
  const bool ended = process.waitForFinished(kExitWithinMs);
  if (!ended) {
    process.kill();
    process.waitForFinished();
  }
  EXPECT_TRUE(ended) << "still running " << clock.elapsed() << " ms after File > Exit";
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();
}

INSTANTIATE_TEST_SUITE_P(Windows, ApplicationExit, ::testing::Values("meter", "graph-windows", "everything"));

}  // namespace
