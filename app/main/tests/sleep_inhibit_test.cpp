// SPDX-License-Identifier: GPL-3.0-or-later
// While an instrument measures, the program holds a sleep inhibitor of the system's login
// manager, and gives it back when the instrument stops. The program runs as a user starts it,
// against a login manager of the test's own on a bus of its own.

#include "main/tests/quiet_start_settings.h"
#include "signals/devices/tests/stalling_bus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include <unistd.h>

namespace {

constexpr int kRunWithinMs = 120000;
const QString kLogindService = QStringLiteral("org.freedesktop.login1");
const QString kLogindPath = QStringLiteral("/org/freedesktop/login1");

// The Manager's Inhibit of systemd-logind: the lock is held while the caller keeps the read end
// of a pipe open; the test watches the write end's peer for the hang-up.
class TFakeLogind : public QDBusVirtualObject {
 public:
  struct TLock {
    QStringList arguments;
    int heldEnd = -1;  // our end: readable with end of file once the caller closed its copy
    bool released = false;
    QByteArray outputAtRequest, outputAtRelease;
  };

  // How the fake answers Inhibit: with a lock, with a refusal, or not until Answer().
  enum class TMode { Grant, Refuse, Hold };

  QString introspect(const QString&) const override {
    return QStringLiteral(
        "<interface name=\"org.freedesktop.login1.Manager\"><method name=\"Inhibit\">"
        "<arg name=\"what\" type=\"s\" direction=\"in\"/><arg name=\"who\" type=\"s\" direction=\"in\"/>"
        "<arg name=\"why\" type=\"s\" direction=\"in\"/><arg name=\"mode\" type=\"s\" direction=\"in\"/>"
        "<arg name=\"fd\" type=\"h\" direction=\"out\"/></method></interface>");
  }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.member() != QLatin1String("Inhibit")) return false;
    ++requests;
    if (mode == TMode::Refuse) {
      connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"),
                                               QStringLiteral("Permission denied")));
      return true;
    }
    if (mode == TMode::Hold) {
      held.push_back(message);
      return true;
    }
    return Grant(message, connection);
  }
  // Grants the requests held so far.
  void Answer(const QDBusConnection& connection) {
    for (const QDBusMessage& message : std::exchange(held, {})) Grant(message, connection);
  }
  bool Grant(const QDBusMessage& message, const QDBusConnection& connection) {
    int ends[2];
    if (::pipe(ends) != 0) return false;
    TLock lock;
    for (const QVariant& argument : message.arguments()) lock.arguments << argument.toString();
    lock.heldEnd = ends[0];
    lock.outputAtRequest = Output();
    connection.send(message.createReply(QVariant::fromValue(QDBusUnixFileDescriptor(ends[1]))));
    ::close(ends[1]);
    locks.push_back(lock);
    return true;
  }

  // Marks the locks whose holder has let go.
  void Poll() {
    for (TLock& lock : locks) {
      if (lock.released) continue;
      char byte;
      fd_set read;
      FD_ZERO(&read);
      FD_SET(lock.heldEnd, &read);
      timeval now{0, 0};
      if (::select(lock.heldEnd + 1, &read, nullptr, nullptr, &now) == 1 && ::read(lock.heldEnd, &byte, 1) == 0) {
        lock.released = true;
        lock.outputAtRelease = Output();
      }
    }
  }

  TMode mode = TMode::Grant;
  int requests = 0;
  std::vector<QDBusMessage> held;
  std::vector<TLock> locks;
  // The program's output so far; it reports each step before it takes it.
  std::function<QByteArray()> Output;
};

// What a run of the program that measures and stops showed.
struct TMeasuredRun {
  QByteArray output, errors;
  int exitCode = -1;
};

// Runs the program that measures until a record is in and stops, with the test's login manager
// on a bus of its own; `systemBus` replaces that bus's address for the program when given. The
// fake's held requests are answered once the program stopped measuring.
TMeasuredRun MeasureAndStop(TFakeLogind& logind, const QString& systemBus = {}) {
  TMeasuredRun run;
  QProcess bus;
  bus.start(QStringLiteral("dbus-daemon"),
            {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
  if (!bus.waitForStarted()) return run;
  if (!bus.waitForReadyRead(10000)) return run;
  const QString address = QString::fromLatin1(bus.readLine().trimmed());
  QProcess program;
  logind.Output = [&] {
    program.waitForReadyRead(100);
    return run.output += program.readAllStandardOutput();
  };
  {
    QDBusConnection connection = QDBusConnection::connectToBus(address, QStringLiteral("fake-logind"));
    EXPECT_TRUE(connection.isConnected());
    EXPECT_TRUE(connection.registerVirtualObject(kLogindPath, &logind));
    EXPECT_TRUE(connection.registerService(kLogindService));

    QTemporaryDir dir;
    EXPECT_TRUE(dir.isValid());
    EXPECT_TRUE(WriteQuietStartSettings(dir.filePath(QStringLiteral("lumetra-session-probe.ini")),
                                        "[Instrument]\nStart after opening=0\n"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR"})
      environment.insert(QString::fromLatin1(variable), dir.filePath(QString::fromLatin1(variable)));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), systemBus.isEmpty() ? address : systemBus);
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(dir.path());
    program.start(QStringLiteral(LUMETRA_SESSION_PROBE), {QStringLiteral("measure")});
    EXPECT_TRUE(program.waitForStarted());
    QElapsedTimer clock;
    clock.start();
    // The bus calls arrive on this thread's event loop while the program runs.
    while (program.state() != QProcess::NotRunning && clock.elapsed() < kRunWithinMs) {
      program.waitForReadyRead(10);
      run.output += program.readAllStandardOutput();
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      if (run.output.contains("stopping")) logind.Answer(connection);
      logind.Poll();
    }
    if (program.state() != QProcess::NotRunning) {
      program.kill();
      program.waitForFinished();
    }
    run.output += program.readAllStandardOutput();
    run.errors = program.readAllStandardError();
    logind.Poll();
    run.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    connection.unregisterService(kLogindService);
    connection.unregisterObject(kLogindPath);
  }
  QDBusConnection::disconnectFromBus(QStringLiteral("fake-logind"));
  bus.kill();
  bus.waitForFinished();
  return run;
}

TEST(SleepInhibit, AMeasuringInstrumentKeepsTheSystemAwakeUntilItStops) {
  TFakeLogind logind;
  const TMeasuredRun run = MeasureAndStop(logind);
  EXPECT_EQ(run.exitCode, 0) << run.output.constData() << run.errors.constData();
  ASSERT_TRUE(run.output.contains("stopping")) << run.output.constData();
  ASSERT_EQ(logind.locks.size(), 1u) << "one lock for the whole measurement";
  const TFakeLogind::TLock& lock = logind.locks.front();
  EXPECT_EQ(lock.arguments, (QStringList{"sleep:idle", "Lumetra", "An instrument is measuring", "block"}));
  EXPECT_TRUE(lock.outputAtRequest.contains("measuring")) << "asked for once the instrument measures, not before\n"
                                                          << lock.outputAtRequest.constData();
  EXPECT_TRUE(lock.released) << "given back";
  EXPECT_TRUE(lock.outputAtRelease.contains("stopping")) << "given back once the instrument stops, not before";
  ::close(lock.heldEnd);
}

// A login manager that answers only once the instrument has measured and stopped: the
// measurement never waited for it, it was asked once, and the lock that came after the stop is
// given back.
TEST(SleepInhibit, MeasuringDoesNotWaitForALoginManagerThatDoesNotAnswer) {
  TFakeLogind logind;
  logind.mode = TFakeLogind::TMode::Hold;
  const TMeasuredRun run = MeasureAndStop(logind);
  EXPECT_EQ(run.exitCode, 0) << run.output.constData() << run.errors.constData();
  ASSERT_TRUE(run.output.contains("stopping")) << run.output.constData();
  EXPECT_EQ(logind.requests, 1) << "asked once, not again with other flags";
  for (const TFakeLogind::TLock& lock : logind.locks) {
    EXPECT_TRUE(lock.outputAtRequest.contains("stopping")) << "answered after the stop";
    EXPECT_TRUE(lock.released);
    ::close(lock.heldEnd);
  }
}

TEST(SleepInhibit, ARefusedLockIsLoggedAndMeasuringGoesOn) {
  TFakeLogind logind;
  logind.mode = TFakeLogind::TMode::Refuse;
  const TMeasuredRun run = MeasureAndStop(logind);
  EXPECT_EQ(run.exitCode, 0) << run.output.constData() << run.errors.constData();
  EXPECT_TRUE(run.output.contains("stopping")) << run.output.constData();
  EXPECT_EQ(logind.requests, 1) << "asked once, not again with other flags";
  EXPECT_EQ(run.errors.count("no inhibitor lock"), 1) << run.errors.constData();
}

// A system bus that takes the connection and stalls: it never speaks, answers the greeting's
// first line alone, or completes the greeting and never answers Hello. The program measures,
// stops and ends on its own, whether or not its answer time for the bus ran out meanwhile: its
// end waits for nothing of the bus.
TEST(SleepInhibit, NeitherMeasuringNorTheEndWaitsForABusThatStalls) {
  for (const TStallingBus::TStep step :
       {TStallingBus::TStep::Silent, TStallingBus::TStep::FirstLine, TStallingBus::TStep::Greeting}) {
    SCOPED_TRACE(int(step));
    TStallingBus stalling(step);
    TFakeLogind logind;
    const TMeasuredRun run = MeasureAndStop(logind, stalling.Address());
    EXPECT_EQ(run.exitCode, 0) << run.output.constData() << run.errors.constData();
    EXPECT_TRUE(run.output.contains("stopping")) << run.output.constData();
    EXPECT_FALSE(run.errors.contains("last reference")) << run.errors.constData();
    EXPECT_TRUE(stalling.ClientsClosedAll(std::chrono::milliseconds(kRunWithinMs)));
  }
}

}  // namespace
