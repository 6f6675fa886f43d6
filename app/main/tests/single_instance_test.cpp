// SPDX-License-Identifier: GPL-3.0-or-later
// Starts of the built program against each other: one instance per installed copy, later starts
// hand over and end, a stale or hung instance does not keep a start waiting for ever.

#include "main/instance_handover.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <signal.h>
#include <vector>

namespace {

// An X server of the test's own on a display number it chose free.
class TVirtualDisplay {
 public:
  TVirtualDisplay() {
    FServer.start(
        QStringLiteral("Xvfb"),
        {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
         QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("800x600x24")});
    if (!FServer.waitForStarted(10000)) return;
    QElapsedTimer clock;
    clock.start();
    while (!FServer.canReadLine() && FServer.state() == QProcess::Running && clock.elapsed() < 30000)
      FServer.waitForReadyRead(100);
    const QByteArray number = FServer.readLine().trimmed();
    if (!number.isEmpty()) FName = QStringLiteral(":") + QString::fromLatin1(number);
  }
  ~TVirtualDisplay() {
    FServer.kill();
    FServer.waitForFinished(10000);
  }
  // Empty when the server could not be started.
  const QString& Name() const { return FName; }

 private:
  QProcess FServer;
  QString FName;
};

// Whether a window whose title holds text shows on display, waiting for it at most 30 s.
bool ShowsWindowTitled(const QString& display, const QByteArray& text) {
  QElapsedTimer clock;
  clock.start();
  do {
    QProcess tree;
    tree.start(QStringLiteral("xwininfo"),
               {QStringLiteral("-display"), display, QStringLiteral("-root"), QStringLiteral("-tree")});
    if (tree.waitForFinished(10000) && tree.readAllStandardOutput().contains(text)) return true;
    QThread::msleep(200);
  } while (clock.elapsed() < 30000);
  return false;
}

struct Ended {
  bool finished = false;
  int exitCode = -1;
  QByteArray errors;
  qint64 milliseconds = 0;
};

class SingleInstance : public ::testing::Test {
 protected:
  void SetUp() override {
    exe = QFileInfo(QStringLiteral(LUMETRA_EXECUTABLE)).canonicalFilePath();
    ASSERT_FALSE(exe.isEmpty());
    // A runtime folder of this test alone: the instances' sockets live there.
    previousRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    environment = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR"})
      environment.insert(QString::fromLatin1(variable), home.filePath(QString::fromLatin1(variable)));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  }
  void TearDown() override {
    for (const auto& process : running) {
      if (process->state() == QProcess::NotRunning) continue;
      ::kill(pid_t(process->processId()), SIGCONT);
      process->kill();
      process->waitForFinished(10000);
    }
    qputenv("XDG_RUNTIME_DIR", previousRuntime);
  }

  QProcess* Start(const QStringList& arguments, const QString& program = QString()) {
    running.push_back(std::make_unique<QProcess>());
    QProcess* process = running.back().get();
    process->setProcessEnvironment(environment);
    process->setWorkingDirectory(home.path());
    process->start(program.isEmpty() ? exe : program, arguments);
    EXPECT_TRUE(process->waitForStarted(10000));
    return process;
  }
  static Ended WaitForEnd(QProcess* process, int ms = 60000) {
    QElapsedTimer clock;
    clock.start();
    Ended ended;
    ended.finished = process->waitForFinished(ms);
    ended.milliseconds = clock.elapsed();
    if (ended.finished && process->exitStatus() == QProcess::NormalExit) ended.exitCode = process->exitCode();
    ended.errors = process->readAllStandardError();
    return ended;
  }
  // Whether an instance of program in session takes connections, waiting for it at most ms.
  static bool Listens(const QString& program, int ms = 30000, const QString& session = StartSession()) {
    const QString name = InstanceServerName(program, session);
    QElapsedTimer clock;
    clock.start();
    do {
      QLocalSocket probe;
      probe.connectToServer(name);
      if (probe.waitForConnected(1000)) return true;
      QThread::msleep(100);
    } while (clock.elapsed() < ms);
    return false;
  }
  QProcess* StartPrimary() {
    QProcess* primary = Start({});
    EXPECT_TRUE(Listens(exe));
    return primary;
  }

  QString exe;
  QTemporaryDir runtime, home;
  QByteArray previousRuntime;
  QProcessEnvironment environment;
  std::vector<std::unique_ptr<QProcess>> running;
};

TEST_F(SingleInstance, LaterStartsHandOverWithOrWithoutParametersAndEnd) {
  QProcess* primary = StartPrimary();
  for (const QStringList& arguments : {QStringList{"-title", "two words"}, QStringList{}}) {
    const Ended later = WaitForEnd(Start(arguments), 30000);
    EXPECT_TRUE(later.finished);
    EXPECT_EQ(later.exitCode, 0) << later.errors.constData();
  }
  EXPECT_EQ(primary->state(), QProcess::Running);
}

TEST_F(SingleInstance, TwoSimultaneousStartsLeaveExactlyOnePrimary) {
  QProcess* first = Start({});
  QProcess* second = Start({});
  ASSERT_TRUE(Listens(exe));
  QProcess* ended = nullptr;
  QElapsedTimer clock;
  clock.start();
  while (!ended && clock.elapsed() < 30000) {
    for (QProcess* process : {first, second})
      if (process->waitForFinished(50)) ended = process;
  }
  ASSERT_TRUE(ended) << "one of the two hands over";
  EXPECT_EQ(ended->exitCode(), 0) << ended->readAllStandardError().constData();
  QProcess* primary = ended == first ? second : first;
  EXPECT_FALSE(primary->waitForFinished(1000)) << "the other one stays";
  EXPECT_TRUE(Listens(exe, 1000));
}

TEST_F(SingleInstance, ACopyInAnotherFolderIsAnInstanceOfItsOwn) {
  QProcess* primary = StartPrimary();
  QTemporaryDir folder;
  const QString copy = folder.filePath(QStringLiteral("lumetra"));
  ASSERT_TRUE(QFile::copy(exe, copy));
  // A program without its text file refuses to start; the copy takes the one beside the original.
  const QString texts = QStringLiteral("KXResources.KXR");
  ASSERT_TRUE(QFile::copy(QFileInfo(exe).dir().filePath(texts), folder.filePath(texts)));
  QProcess* other = Start({}, copy);
  EXPECT_TRUE(Listens(copy));
  EXPECT_FALSE(other->waitForFinished(1000));
  EXPECT_EQ(primary->state(), QProcess::Running);
}

TEST_F(SingleInstance, AConsoleRunDoesItsOwnWorkBesideAnInstance) {
  StartPrimary();
  // Handed over, this would end with 0; on its own it fails on the missing desktop.
  const Ended console = WaitForEnd(Start({"-console", "-d", home.filePath("missing.kxs")}), 120000);
  EXPECT_EQ(console.exitCode, 1) << console.errors.constData();
  EXPECT_TRUE(console.errors.contains("missing.kxs")) << console.errors.constData();
}

TEST_F(SingleInstance, WithMultipleInstancesAllowedEveryStartRunsOnItsOwn) {
  QDir().mkpath(home.filePath("XDG_CONFIG_HOME/Lumetra"));
  QFile ini(home.filePath("XDG_CONFIG_HOME/Lumetra/lumetra.ini"));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("[ApplicationGeneral]\nMultiple instances=1\n");
  ini.close();
  QProcess* first = Start({});
  QProcess* second = Start({"-title", "second"});
  EXPECT_FALSE(first->waitForFinished(3000));
  EXPECT_FALSE(second->waitForFinished(1000));
  EXPECT_FALSE(Listens(exe, 1000)) << "nobody guards";
}

// Two displays, as two sessions of the user have, with one runtime folder: a start on the second
// display opens its own window there, and a later start on the first still hands over to the
// instance shown there.
TEST_F(SingleInstance, AStartOnAnotherDisplayOpensAWindowOfItsOwn) {
  TVirtualDisplay first, second;
  if (first.Name().isEmpty() || second.Name().isEmpty()) GTEST_SKIP() << "no X server (Xvfb) to start";
  for (const char* variable : {"XDG_SESSION_ID", "WAYLAND_DISPLAY"}) environment.remove(QString::fromLatin1(variable));
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  environment.insert(QStringLiteral("DISPLAY"), first.Name());
  QProcess* onFirst = Start({});
  ASSERT_TRUE(Listens(exe, 30000, first.Name())) << onFirst->readAllStandardError().constData();
  environment.insert(QStringLiteral("DISPLAY"), second.Name());
  QProcess* onSecond = Start({QStringLiteral("-title"), QStringLiteral("second")});
  EXPECT_TRUE(Listens(exe, 30000, second.Name())) << onSecond->readAllStandardError().constData();
  EXPECT_FALSE(onSecond->waitForFinished(1000)) << "handed over to the other display's instance";
  if (!QStandardPaths::findExecutable(QStringLiteral("xwininfo")).isEmpty()) {
    EXPECT_TRUE(ShowsWindowTitled(second.Name(), "second")) << "no window on " << second.Name().toStdString();
  }
  environment.insert(QStringLiteral("DISPLAY"), first.Name());
  const Ended later = WaitForEnd(Start({QStringLiteral("-title"), QStringLiteral("again")}), 30000);
  EXPECT_TRUE(later.finished);
  EXPECT_EQ(later.exitCode, 0) << later.errors.constData();
  EXPECT_EQ(onFirst->state(), QProcess::Running);
  EXPECT_EQ(onSecond->state(), QProcess::Running);
}

// Two sessions on one display (a login manager's session id each) have an instance each.
TEST_F(SingleInstance, EachLoginSessionHasAnInstanceOfItsOwn) {
  environment.insert(QStringLiteral("XDG_SESSION_ID"), QStringLiteral("lumetra-test-1"));
  QProcess* inFirst = Start({});
  ASSERT_TRUE(Listens(exe, 30000, QStringLiteral("lumetra-test-1")));
  environment.insert(QStringLiteral("XDG_SESSION_ID"), QStringLiteral("lumetra-test-2"));
  QProcess* inSecond = Start({});
  EXPECT_TRUE(Listens(exe, 30000, QStringLiteral("lumetra-test-2")));
  EXPECT_FALSE(inSecond->waitForFinished(1000));
  EXPECT_EQ(inFirst->state(), QProcess::Running);
}

// An instance killed without closing leaves its socket behind; the next start takes its place.
TEST_F(SingleInstance, AStartAfterTheInstanceDiedBecomesTheNewInstance) {
  QProcess* primary = StartPrimary();
  primary->kill();
  primary->waitForFinished(10000);
  ASSERT_TRUE(QFileInfo::exists(InstanceServerName(exe, StartSession())));
  QProcess* next = Start({"-title", "next"});
  EXPECT_TRUE(Listens(exe));
  EXPECT_FALSE(next->waitForFinished(1000));
}

// A start hands its parameters to a stopped instance: it gives up after ten seconds with an
// error instead of waiting for ever, and leaves the instance its name.
TEST_F(SingleInstance, AStartGivesUpOnAnInstanceThatDoesNotAnswer) {
  QProcess* primary = StartPrimary();
  ASSERT_EQ(::kill(pid_t(primary->processId()), SIGSTOP), 0);
  // A loaded machine starts the program slowly: the bound only shows that it gives up.
  const Ended later = WaitForEnd(Start({"-title", "waiting"}), kAnswerWaitMs + 50000);
  ::kill(pid_t(primary->processId()), SIGCONT);
  ASSERT_TRUE(later.finished);
  EXPECT_EQ(later.exitCode, 1);
  EXPECT_FALSE(later.errors.trimmed().isEmpty());
  EXPECT_GE(later.milliseconds, kAnswerWaitMs - 1000);
  EXPECT_LT(later.milliseconds, kAnswerWaitMs + 40000);
  EXPECT_TRUE(Listens(exe, 5000)) << "the instance keeps its name";
}

}  // namespace
