// While an instrument measures, the program holds a sleep inhibitor of the system's login
// manager, and gives it back when the instrument stops. The program runs as a user starts it,
// against a login manager of the test's own on a bus of its own.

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

  QString introspect(const QString&) const override {
    return QStringLiteral(
        "<interface name=\"org.freedesktop.login1.Manager\"><method name=\"Inhibit\">"
        "<arg name=\"what\" type=\"s\" direction=\"in\"/><arg name=\"who\" type=\"s\" direction=\"in\"/>"
        "<arg name=\"why\" type=\"s\" direction=\"in\"/><arg name=\"mode\" type=\"s\" direction=\"in\"/>"
        "<arg name=\"fd\" type=\"h\" direction=\"out\"/></method></interface>");
  }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.member() != QLatin1String("Inhibit")) return false;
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

  std::vector<TLock> locks;
  // The program's output so far; it reports each step before it takes it.
  std::function<QByteArray()> Output;
};

TEST(SleepInhibit, AMeasuringInstrumentKeepsTheSystemAwakeUntilItStops) {
  QProcess bus;
  bus.start(QStringLiteral("dbus-daemon"),
            {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
  if (!bus.waitForStarted()) GTEST_SKIP() << "no dbus-daemon";
  ASSERT_TRUE(bus.waitForReadyRead(10000));
  const QString address = QString::fromLatin1(bus.readLine().trimmed());
  QByteArray output;
  TFakeLogind logind;
  QProcess program;
  logind.Output = [&] {
    program.waitForReadyRead(100);
    return output += program.readAllStandardOutput();
  };
  {
    QDBusConnection connection = QDBusConnection::connectToBus(address, QStringLiteral("fake-logind"));
    ASSERT_TRUE(connection.isConnected());
    ASSERT_TRUE(connection.registerVirtualObject(kLogindPath, &logind));
    ASSERT_TRUE(connection.registerService(kLogindService));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile ini(dir.filePath(QStringLiteral("lumetra-session-probe.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(
        "[ApplicationGeneral]\nMultiple instances=1\n[CheckForUpdates]\nEnabled=0\n"
        "[UsageStatistics]\nEnabled=0\n[Instruments]\nDo not show instruments dialog at startup=1\n"
        "[Instrument]\nStart after opening=0\n");
    ini.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR"})
      environment.insert(QString::fromLatin1(variable), dir.filePath(QString::fromLatin1(variable)));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), address);
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(dir.path());
    program.start(QStringLiteral(LUMETRA_SESSION_PROBE), {QStringLiteral("measure")});
    ASSERT_TRUE(program.waitForStarted());
    QElapsedTimer clock;
    clock.start();
    // The bus calls arrive on this thread's event loop while the program runs.
    while (program.state() != QProcess::NotRunning && clock.elapsed() < kRunWithinMs) {
      program.waitForReadyRead(10);
      output += program.readAllStandardOutput();
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      logind.Poll();
    }
    if (program.state() != QProcess::NotRunning) {
      program.kill();
      program.waitForFinished();
    }
    output += program.readAllStandardOutput();
    logind.Poll();
    EXPECT_EQ(program.exitCode(), 0) << output.constData() << program.readAllStandardError().constData();
    connection.unregisterService(kLogindService);
    connection.unregisterObject(kLogindPath);
  }
  QDBusConnection::disconnectFromBus(QStringLiteral("fake-logind"));
  bus.kill();
  bus.waitForFinished();

  ASSERT_TRUE(output.contains("stopping")) << output.constData();
  ASSERT_EQ(logind.locks.size(), 1u) << "one lock for the whole measurement";
  const TFakeLogind::TLock& lock = logind.locks.front();
  EXPECT_EQ(lock.arguments, (QStringList{"sleep:idle", "Lumetra", "An instrument is measuring", "block"}));
  EXPECT_TRUE(lock.outputAtRequest.contains("measuring")) << "asked for once the instrument measures, not before\n"
                                                          << lock.outputAtRequest.constData();
  EXPECT_TRUE(lock.released) << "given back";
  EXPECT_TRUE(lock.outputAtRelease.contains("stopping")) << "given back once the instrument stops, not before";
  ::close(lock.heldEnd);
}

}  // namespace
