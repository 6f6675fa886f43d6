#include "main/instance_handover.h"
#include "main/param_strings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Runs work on a thread of its own while this thread serves the socket.
template <class F>
void RunBesideLoop(F work) {
  std::atomic<bool> done = false;
  std::thread sender([&] {
    work();
    done = true;
  });
  QElapsedTimer clock;
  clock.start();
  while (!done && clock.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  sender.join();
}

struct HandOverTest : ::testing::Test {
  QTemporaryDir dir;
  QString name = dir.filePath("instance");
  TInstanceServer server;
  QStringList received;
  int raised = 0;

  void SetUp() override {
    server.SetDataHandler(kCopyDataParams, [this](const QByteArray& data) -> int64_t {
      received << QString::fromUtf16(reinterpret_cast<const char16_t*>(data.constData()), data.size() / 2);
      return 0;
    });
    server.OnRestoreAndRaise = [this] { ++raised; };
  }
};

TEST_F(HandOverTest, ParametersArriveAsUtf16LinesAndTheSenderGetsTheAnswer) {
  ASSERT_TRUE(server.Listen(name));
  int64_t result = -5, unknown = 0;
  TReply sent = TReply::Gone, unknownSent = TReply::Gone;
  RunBesideLoop([&] {
    sent = SendParamsToInstance(name, {"-l", "Messung \u00B5s.kxs"}, result);
    unknownSent = SendCopyData(name, 0x1234, "abc", unknown);
  });
  EXPECT_EQ(sent, TReply::Answered);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(received, QStringList({"-l\r\nMessung \u00B5s.kxs\r\n"}));
  EXPECT_EQ(unknownSent, TReply::Answered);
  EXPECT_EQ(unknown, kCopyDataNotHandled);
}

TEST_F(HandOverTest, AStartWithoutParametersSendsNothingButStillRaisesTheInstance) {
  ASSERT_TRUE(server.Listen(name));
  TInstanceServer second;
  TGuardResult guard = TGuardResult::Primary;
  RunBesideLoop([&] { guard = CheckPreviousInstance(name, {}, second); });
  EXPECT_EQ(guard, TGuardResult::HandedOver);
  EXPECT_TRUE(received.isEmpty());
  EXPECT_EQ(raised, 1);
}

TEST_F(HandOverTest, OversizedMessagesAreRefusedUnread) {
  ASSERT_TRUE(server.Listen(name));
  int64_t result = 0;
  TReply sent = TReply::Answered;
  RunBesideLoop([&] { sent = SendCopyData(name, kCopyDataParams, QByteArray(kMaxHandOverBytes + 2, 'x'), result); });
  EXPECT_EQ(sent, TReply::Refused);
  EXPECT_TRUE(received.isEmpty());
}

TEST_F(HandOverTest, AStartThatFindsNoInstanceRemovesAStaleNameAndListens) {
  { QFile stale(name); ASSERT_TRUE(stale.open(QIODevice::WriteOnly)); }
  EXPECT_EQ(CheckPreviousInstance(name, {"-l", "x"}, server), TGuardResult::Primary);
  int64_t result = -5;
  TReply sent = TReply::Gone;
  RunBesideLoop([&] { sent = SendParamsToInstance(name, {"-x"}, result); });
  EXPECT_EQ(sent, TReply::Answered);
  EXPECT_EQ(received, QStringList({"-x\r\n"}));
}

// A second start of the program hands its parameters to this process, which plays the running
// instance; sets that arrive while the list is busy wait and are then handled in arrival order.
TEST_F(HandOverTest, SecondStartsHandTheirParametersToTheRunningInstance) {
  const QString exe = QFileInfo(QStringLiteral(LUMETRA_EXECUTABLE)).canonicalFilePath();
  ASSERT_FALSE(exe.isEmpty());
  TInstanceServer instance;
  InitAppParamStrings({exe});
  TAppParamStrings& params = GetAppParamStrings();
  QList<QStringList> handled;
  int pending = 0;
  params.OnNewParams = [&] {
    params.BeginUpdate();
    ++pending;
    handled << params.Items().mid(1);
  };
  instance.SetDataHandler(kCopyDataParams, [&](const QByteArray& data) -> int64_t {
    params.ReceiveParams(QString::fromUtf16(reinterpret_cast<const char16_t*>(data.constData()), data.size() / 2));
    return 0;
  });
  int raisedHere = 0;
  instance.OnRestoreAndRaise = [&] { ++raisedHere; };
  ASSERT_TRUE(instance.Listen(InstanceServerName(exe)));

  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR"})
    environment.insert(QString::fromLatin1(variable), dir.filePath(QString::fromLatin1(variable)));
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  auto start = [&](const QStringList& arguments) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(exe, arguments);
    EXPECT_TRUE(process.waitForStarted(10000));
    QElapsedTimer clock;
    clock.start();
    while (process.state() != QProcess::NotRunning && clock.elapsed() < 60000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();
  };

  params.BeginUpdate();  // busy, as during the start-up
  start({"-l", "first.kxs"});
  start({"-l", "second.kxs", "-title", "two words"});
  EXPECT_EQ(params.BufferedSetCount(), 2);
  EXPECT_EQ(raisedHere, 2);
  params.EndUpdate();
  while (pending > 0) {
    --pending;
    params.EndUpdate();
  }
  EXPECT_EQ(handled, QList<QStringList>({{"-l", "first.kxs"}, {"-l", "second.kxs", "-title", "two words"}}));
  params.OnNewParams = nullptr;
}

}  // namespace
