// The sleep inhibitor against login managers of the test's own on a private bus: one that grants
// the lock, one that refuses it, one that holds the request until the test lets it answer, and
// a socket that takes the connection and never speaks. Acquire returns before any of them has
// answered; the verdicts wait for events (a request seen, a line logged, a lock let go), with a
// limit only against a hang.

#include "signals/devices/logind_inhibitor.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

constexpr int kHangLimitMs = 60000;
// Short, so that the cases that time out end soon; a slower machine only takes longer.
constexpr std::chrono::milliseconds kAnswerWithin = 300ms;
const QString kLogindPath = QStringLiteral("/org/freedesktop/login1");

bool PumpUntil(const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < kHangLimitMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return done();
}

// True once the holder of the lock whose other end this is has let it go.
bool LetGo(int heldEnd) {
  pollfd end{heldEnd, POLLIN, 0};
  char byte;
  return ::poll(&end, 1, 0) == 1 && ::read(heldEnd, &byte, 1) == 0;
}

class TFakeLogind : public QDBusVirtualObject {
 public:
  enum class TMode { Grant, Refuse, Hold };

  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.member() != QLatin1String("Inhibit")) return false;
    ++requests;
    if (mode == TMode::Refuse)
      connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"),
                                               QStringLiteral("Permission denied")));
    else if (mode == TMode::Grant)
      Grant(message, connection);
    else
      held.push_back(message);
    return true;
  }
  void Grant(const QDBusMessage& message, const QDBusConnection& connection) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    heldEnds.push_back(ends[0]);
    connection.send(message.createReply(QVariant::fromValue(QDBusUnixFileDescriptor(ends[1]))));
    ::close(ends[1]);
  }
  ~TFakeLogind() override {
    for (int end : heldEnds) ::close(end);
  }

  TMode mode = TMode::Grant;
  int requests = 0;
  std::vector<QDBusMessage> held;
  std::vector<int> heldEnds;
};

class LogindInhibitor : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!QCoreApplication::instance()) {
      static int argc = 1;
      static char name[] = "lumetra-signals-tests";
      static char* argv[] = {name, nullptr};
      static QCoreApplication app(argc, argv);
    }
  }
  void SetUp() override {
    bus.start(QStringLiteral("dbus-daemon"),
              {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!bus.waitForStarted()) GTEST_SKIP() << "no dbus-daemon";
    ASSERT_TRUE(bus.waitForReadyRead(kHangLimitMs));
    address = QString::fromLatin1(bus.readLine().trimmed());
    QDBusConnection connection = QDBusConnection::connectToBus(address, kFakeName);
    ASSERT_TRUE(connection.isConnected());
    ASSERT_TRUE(connection.registerVirtualObject(kLogindPath, &logind));
    ASSERT_TRUE(connection.registerService(QStringLiteral("org.freedesktop.login1")));
  }
  void TearDown() override {
    QDBusConnection::disconnectFromBus(kFakeName);
    bus.kill();
    bus.waitForFinished();
  }
  TLogindSleepInhibitor::TLog Logger() {
    return [this](const QString& line) {
      std::lock_guard guard(logLock);
      log.push_back(line);
    };
  }
  std::size_t LoggedLines() {
    std::lock_guard guard(logLock);
    return log.size();
  }

  const QString kFakeName = QStringLiteral("fake-logind");
  QProcess bus;
  QString address;
  TFakeLogind logind;
  std::mutex logLock;
  QStringList log;
};

TEST_F(LogindInhibitor, AGrantedLockIsHeldUntilReleased) {
  TLogindSleepInhibitor inhibitor(address, kAnswerWithin, Logger());
  inhibitor.Acquire();
  ASSERT_TRUE(PumpUntil([&] { return inhibitor.Held(); }));
  inhibitor.Acquire();
  EXPECT_EQ(logind.requests, 1) << "a held lock is not asked for again";
  ASSERT_EQ(logind.heldEnds.size(), 1u);
  EXPECT_FALSE(LetGo(logind.heldEnds.front()));
  inhibitor.Release();
  EXPECT_TRUE(LetGo(logind.heldEnds.front()));
  EXPECT_EQ(LoggedLines(), 0u);
}

// Each refusal or silence is one line in the log, and no lock.
TEST_F(LogindInhibitor, ALockThatCannotBeHadIsLoggedInOneLine) {
  struct TCase {
    const char* name;
    TFakeLogind::TMode mode;
    bool muteSocket;
    const char* reason;
  };
  const TCase cases[] = {
      {"refuses", TFakeLogind::TMode::Refuse, false, "AccessDenied"},
      {"never answers", TFakeLogind::TMode::Hold, false, ""},
      {"a socket that never speaks", TFakeLogind::TMode::Grant, true, "did not answer"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    logind.mode = c.mode;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray path = dir.filePath(QStringLiteral("mute")).toLocal8Bit();
    // Listening, so that connecting succeeds, but nothing ever reads or writes.
    const int mute = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un where{};
    where.sun_family = AF_UNIX;
    std::copy(path.begin(), path.end(), where.sun_path);
    ASSERT_EQ(::bind(mute, reinterpret_cast<const sockaddr*>(&where), sizeof(where)), 0);
    ASSERT_EQ(::listen(mute, 4), 0);
    {
      std::lock_guard guard(logLock);
      log.clear();
    }
    const int requestsBefore = logind.requests;
    TLogindSleepInhibitor inhibitor(
        c.muteSocket ? QStringLiteral("unix:path=") + QString::fromLocal8Bit(path) : address, kAnswerWithin, Logger());
    inhibitor.Acquire();
    // Acquire came back with nothing answered yet: the silent ones never answer.
    ASSERT_TRUE(PumpUntil([&] { return LoggedLines() > 0; }));
    EXPECT_FALSE(inhibitor.Held());
    EXPECT_EQ(logind.requests - requestsBefore, c.muteSocket ? 0 : 1);
    std::lock_guard guard(logLock);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_FALSE(log.front().contains(u'\n'));
    EXPECT_TRUE(log.front().contains(QLatin1String(c.reason))) << log.front().toStdString();
    ::close(mute);
  }
}

// The fake answers on this thread, and only once Acquire has come back: an Acquire that waited
// for the answer would wait out its whole limit, and the lock would never be held.
TEST_F(LogindInhibitor, AcquireComesBackBeforeTheAnswerAndTheLockIsTakenWhenItComes) {
  logind.mode = TFakeLogind::TMode::Hold;
  TLogindSleepInhibitor inhibitor(address, std::chrono::milliseconds(10 * kHangLimitMs), Logger());
  inhibitor.Acquire();
  EXPECT_FALSE(inhibitor.Held());
  ASSERT_TRUE(PumpUntil([&] { return !logind.held.empty(); }));
  logind.Grant(logind.held.front(), QDBusConnection(kFakeName));
  ASSERT_TRUE(PumpUntil([&] { return inhibitor.Held(); }));
  EXPECT_FALSE(LetGo(logind.heldEnds.front()));
  EXPECT_EQ(LoggedLines(), 0u);
}

TEST_F(LogindInhibitor, AReleaseBeforeTheAnswerLetsGoOfTheLockThatComesLater) {
  logind.mode = TFakeLogind::TMode::Hold;
  // Long enough that the answer below comes within it, however slow the machine.
  TLogindSleepInhibitor inhibitor(address, 60s, Logger());
  inhibitor.Acquire();
  ASSERT_TRUE(PumpUntil([&] { return !logind.held.empty(); }));
  inhibitor.Release();
  logind.Grant(logind.held.front(), QDBusConnection(kFakeName));
  ASSERT_TRUE(PumpUntil([&] { return LetGo(logind.heldEnds.front()); })) << "the late lock is given back";
  EXPECT_FALSE(inhibitor.Held());
  EXPECT_EQ(LoggedLines(), 0u);
}

TEST_F(LogindInhibitor, AnAcquireAfterAReleaseKeepsTheLockOnItsWay) {
  logind.mode = TFakeLogind::TMode::Hold;
  TLogindSleepInhibitor inhibitor(address, 60s, Logger());
  inhibitor.Acquire();
  ASSERT_TRUE(PumpUntil([&] { return !logind.held.empty(); }));
  inhibitor.Release();
  inhibitor.Acquire();
  logind.Grant(logind.held.front(), QDBusConnection(kFakeName));
  ASSERT_TRUE(PumpUntil([&] { return inhibitor.Held(); }));
  EXPECT_EQ(logind.requests, 1);
  EXPECT_FALSE(LetGo(logind.heldEnds.front()));
}

}  // namespace
