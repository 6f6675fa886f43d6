// SPDX-License-Identifier: GPL-3.0-or-later
// The sleep inhibitor against login managers of the test's own on a private bus: one that grants
// the lock, one that refuses it, one that holds the request until the test lets it answer; and
// buses that take the connection and stall: one never speaks, one answers the greeting's first
// line alone, one completes the greeting and never answers Hello. Acquire returns before any of them has
// answered; the verdicts wait for events (a request seen, a line logged, a lock let go), with a
// limit only against a hang.

#include "signals/devices/logind_inhibitor.h"
#include "signals/devices/tests/stalling_bus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QProcess>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <mutex>
#include <vector>

#include <poll.h>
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
  // The bus's own copies of the descriptor, on its way, may close a moment later than ours.
  EXPECT_TRUE(PumpUntil([&] { return LetGo(logind.heldEnds.front()); }));
  EXPECT_EQ(LoggedLines(), 0u);
}

// Each refusal or silence is one line in the log, and no lock; a bus that stalls at any step of
// the conversation is given up at the answer time, and its connection closed.
TEST_F(LogindInhibitor, ALockThatCannotBeHadIsLoggedInOneLine) {
  struct TCase {
    const char* name;
    TFakeLogind::TMode mode;
    std::optional<TStallingBus::TStep> stall;
    const char* reason;
  };
  const TCase cases[] = {
      {"refuses", TFakeLogind::TMode::Refuse, std::nullopt, "AccessDenied"},
      {"never answers", TFakeLogind::TMode::Hold, std::nullopt, "the login manager did not answer within 300 ms"},
      {"a bus that never speaks", TFakeLogind::TMode::Grant, TStallingBus::TStep::Silent, "did not answer within"},
      {"a bus that answers one line", TFakeLogind::TMode::Grant, TStallingBus::TStep::FirstLine,
       "did not answer within"},
      {"a bus that does not answer Hello", TFakeLogind::TMode::Grant, TStallingBus::TStep::Greeting,
       "did not answer within"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    logind.mode = c.mode;
    std::optional<TStallingBus> stalling;
    if (c.stall) stalling.emplace(*c.stall);
    {
      std::lock_guard guard(logLock);
      log.clear();
    }
    const int requestsBefore = logind.requests;
    TLogindSleepInhibitor inhibitor(stalling ? stalling->Address() : address, kAnswerWithin, Logger());
    inhibitor.Acquire();
    // Acquire came back with nothing answered yet: the silent ones never answer.
    ASSERT_TRUE(PumpUntil([&] { return LoggedLines() > 0; }));
    EXPECT_FALSE(inhibitor.Held());
    EXPECT_EQ(logind.requests - requestsBefore, stalling ? 0 : 1);
    if (stalling) {
      EXPECT_TRUE(stalling->ClientsClosedAll(std::chrono::milliseconds(kHangLimitMs))) << "a connection left open";
    }
    std::lock_guard guard(logLock);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_FALSE(log.front().contains(u'\n'));
    EXPECT_TRUE(log.front().contains(QLatin1String(c.reason))) << log.front().toStdString();
  }
}

// An inhibitor that goes while its bus stalls lets its asking thread give up at once: the thread
// closes its connection long before the answer time is out.
TEST_F(LogindInhibitor, AnInhibitorThatGoesLetsItsConnectionGoAtOnce) {
  for (const TStallingBus::TStep step : {TStallingBus::TStep::FirstLine, TStallingBus::TStep::Greeting}) {
    TStallingBus stalling(step);
    {
      TLogindSleepInhibitor inhibitor(stalling.Address(), std::chrono::hours(1), Logger());
      inhibitor.Acquire();
      // The connection is taken, and the greeting stalls as far as the bus goes.
      ASSERT_FALSE(stalling.ClientsClosedAll(std::chrono::milliseconds(200)));
    }
    EXPECT_TRUE(stalling.ClientsClosedAll(std::chrono::milliseconds(kHangLimitMs)));
  }
  EXPECT_EQ(LoggedLines(), 0u);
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
