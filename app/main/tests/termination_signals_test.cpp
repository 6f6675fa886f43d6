// SPDX-License-Identifier: GPL-3.0-or-later
// SIGTERM and SIGINT end the program in the order of File > Exit: the first reaches the main
// thread's loop, and gives both their default action back, so that a second one ends an end that
// hangs at once.

#include "main/termination_signals.h"

#include "main/tests/quiet_start_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstddef>
#include <iterator>
#include <functional>

namespace {

constexpr int kEndWithinMs = 120000;

bool PumpEventsUntil(const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < kEndWithinMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return done();
}

bool HasDefaultSignalAction(int signal) {
  struct sigaction action {};
  return sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_DFL;
}

// The test's own process may have been started with SIGINT ignored (a script's background job):
// the signals do by default what a user's shell has them do, and get back what they did.
class TDefaultSignalActions {
 public:
  TDefaultSignalActions() {
    for (std::size_t i = 0; i < std::size(kSignals); ++i) FPrevious[i] = std::signal(kSignals[i], SIG_DFL);
  }
  ~TDefaultSignalActions() {
    for (std::size_t i = 0; i < std::size(kSignals); ++i) std::signal(kSignals[i], FPrevious[i]);
  }

 private:
  static constexpr int kSignals[] = {SIGTERM, SIGINT};
  void (*FPrevious[2])(int) = {};
};

TEST(TerminationSignals, TheFirstSignalReachesTheMainThreadAndLeavesTheNextItsDefaultAction) {
  const TDefaultSignalActions defaults;
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    int calls = 0;
    {
      TTerminationSignals termination([&calls] { ++calls; });
      EXPECT_FALSE(HasDefaultSignalAction(SIGTERM));
      EXPECT_FALSE(HasDefaultSignalAction(SIGINT));
      EXPECT_EQ(termination.Received(), 0);
      ASSERT_EQ(::raise(signal), 0);
      EXPECT_EQ(calls, 0) << "the handler itself does nothing but tell the loop";
      ASSERT_TRUE(PumpEventsUntil([&] { return calls > 0; }));
      EXPECT_EQ(termination.Received(), signal);
      // A second signal of either kind ends the process at once.
      EXPECT_TRUE(HasDefaultSignalAction(SIGTERM));
      EXPECT_TRUE(HasDefaultSignalAction(SIGINT));
    }
    EXPECT_EQ(calls, 1);
  }
  // A signal ignored before (a script's background job, nohup) stays ignored.
  std::signal(SIGINT, SIG_IGN);
  {
    const TTerminationSignals ignoring([] {});
    struct sigaction action {};
    EXPECT_TRUE(sigaction(SIGINT, nullptr, &action) == 0 && action.sa_handler == SIG_IGN);
    EXPECT_FALSE(HasDefaultSignalAction(SIGTERM));
  }
  std::signal(SIGINT, SIG_DFL);
  // One that comes after the loop's last turn still counts for the exit code; nothing runs for it.
  int calls = 0;
  TTerminationSignals termination([&calls] { ++calls; });
  ASSERT_EQ(::raise(SIGTERM), 0);
  EXPECT_EQ(termination.Received(), SIGTERM);
  QCoreApplication::processEvents();
  EXPECT_EQ(calls, 0);
}

// The program whose end hangs: the first SIGTERM begins the orderly end, and a second one during
// it ends the program at once. (SIGTERM twice: a SIGINT that the test's process ignores, as a
// script's background job does, stays ignored in the program it starts.)
TEST(TerminationSignals, ASecondSignalEndsAnEndThatHangs) {
  // Settings that start the window without a question.
  QTemporaryDir home;
  ASSERT_TRUE(WriteQuietStartSettings(home.filePath(QStringLiteral("Lumetra/lumetra-session-probe.ini"))));
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
  environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
  program.setWorkingDirectory(home.path());
  program.setProcessEnvironment(environment);
  program.start(QStringLiteral(LUMETRA_SESSION_PROBE),
                {QStringLiteral("stuck-end"), QStringLiteral("-title"), QStringLiteral("signals")});
  ASSERT_TRUE(program.waitForStarted());
  QByteArray output;
  auto said = [&](const char* line) {
    QElapsedTimer clock;
    clock.start();
    while (!output.contains(line) && program.state() == QProcess::Running && clock.elapsed() < kEndWithinMs) {
      program.waitForReadyRead(50);
      output += program.readAllStandardOutput();
    }
    output += program.readAllStandardOutput();
    return output.contains(line);
  };
  ASSERT_TRUE(said("started")) << output.constData() << program.readAllStandardError().constData();
  ASSERT_EQ(::kill(pid_t(program.processId()), SIGTERM), 0);
  ASSERT_TRUE(said("ending")) << "the program did not begin its orderly end: " << output.constData();
  ASSERT_EQ(::kill(pid_t(program.processId()), SIGTERM), 0);
  ASSERT_TRUE(program.waitForFinished(kEndWithinMs));
  EXPECT_EQ(program.exitStatus(), QProcess::CrashExit) << "ended by the second signal";
}

}  // namespace
