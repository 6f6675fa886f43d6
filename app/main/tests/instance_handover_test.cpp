/*
 * Tests how a second start of the program passes its parameters over a local socket to the
 * instance already running, and how that instance treats peers that send something else. The
 * server answers from the event loop of the test thread, so blocking senders run on another thread
 * through RunBesideLoop while the test thread processes events. Most tests share a fixture with a
 * temporary socket name, a server and a record of what arrived. The last test starts the real
 * executable and lets the test process play the running instance.
 */
#include "main/instance_handover.h"
#include "main/param_strings.h"

#include "core/platform/local_stream_server.h"
#include "core/platform/local_stream_socket.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <iterator>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Runs work on a thread of its own while this thread serves the socket.
template <class F>
void RunBesideLoop(F work) {
  // Written by the sender and polled by the loop below, hence atomic.
  std::atomic<bool> done = false;
  std::thread sender([&] {
    work();
    done = true;
  });
  QElapsedTimer clock;
  // The limit of 20 seconds ends only the event processing. The join after it still waits for the
  // work, so the work needs time limits of its own on whatever it waits for.
  clock.start();
  while (!done && clock.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  sender.join();
}

// The handlers run on the thread that processes events, so the tests can read the recorded values
// without a lock once RunBesideLoop has returned.
struct HandOverTest : ::testing::Test {
  QTemporaryDir dir;
  // Built from dir, which therefore has to be declared before it: members are initialised in the
  // order of declaration.
  QString name = dir.filePath("instance");
  TInstanceServer server;
  QStringList received;
  int raised = 0;

  void SetUp() override {
    server.SetDataHandler(kCopyDataParams, [this](const QByteArray& data) -> int64_t {
      // The size is in bytes and a UTF-16 unit takes two of them, so 8 bytes become 4 units.
      received << QString::fromUtf16(reinterpret_cast<const char16_t*>(data.constData()), data.size() / 2);
      return 0;
    });
    server.OnRestoreAndRaise = [this] { ++raised; };
  }
};

// The user's runtime folder is shared by all the user's sessions: one copy of the program has one
// instance per session or display, and starts of one copy in one session find the same one.
TEST(InstanceName, IsOneForEachCopyOfTheProgramAndEachSession) {
  const QString program = QStringLiteral("/usr/bin/lumetra");
  const QString name = InstanceServerName(program, QStringLiteral("3"));
  EXPECT_EQ(name, InstanceServerName(program, QStringLiteral("3")));
  // Each pair differs from the first name in one respect: another session, no session, another
  // path. The last one moves the session behind a line break in the path, so that path and session
  // have to stay distinguishable and not merely differ as one joined text.
  for (const auto& [exe, session] : {std::pair{"/usr/bin/lumetra", "4"}, std::pair{"/usr/bin/lumetra", ""},
                                     std::pair{"/opt/lumetra/lumetra", "3"}, std::pair{"/usr/bin/lumetra\n3", ""}})
    EXPECT_NE(name, InstanceServerName(QString::fromLatin1(exe), QString::fromLatin1(session)))
        << exe << " " << session;
  EXPECT_NE(InstanceServerName(program, QStringLiteral(":71")), InstanceServerName(program, QStringLiteral(":72")));
}

// The login manager's session where it names one, else the display the start shows on.
TEST(InstanceName, TheSessionIsTheLoginSessionElseTheDisplay) {
  // The order matches the fields of Case, which are copied into these variables by index.
  const char* const variables[] = {"XDG_SESSION_ID", "WAYLAND_DISPLAY", "DISPLAY"};
  std::vector<std::pair<bool, QByteArray>> kept;
  // The flag is kept beside the value because qgetenv gives an empty array both for an unset
  // variable and for one set to nothing; the restoring loop needs to tell them apart.
  for (const char* variable : variables) kept.emplace_back(qEnvironmentVariableIsSet(variable), qgetenv(variable));
  struct Case {
    const char* session;
    const char* wayland;
    const char* display;
    const char* expected;
  };
  const Case cases[] = {{"c7", "wayland-0", ":71", "c7"},
                        {"", "wayland-1", ":71", "wayland-1"},
                        {"", "", ":72", ":72"},
                        {"", "", "", ""}};
  for (const Case& c : cases) {
    const char* values[] = {c.session, c.wayland, c.display};
    for (std::size_t i = 0; i < std::size(variables); ++i) {
      // An empty string in the table stands for a variable that is not set at all.
      if (*values[i])
        qputenv(variables[i], values[i]);
      else
        qunsetenv(variables[i]);
    }
    // The first variable with a value wins: the second row has no login session, so wayland-1 is
    // expected although the display is :71 as well.
    EXPECT_EQ(StartSession(), QLatin1String(c.expected));
  }
  for (std::size_t i = 0; i < std::size(variables); ++i) {
    if (kept[i].first)
      qputenv(variables[i], kept[i].second);
    else
      qunsetenv(variables[i]);
  }
}

TEST_F(HandOverTest, ParametersArriveAsUtf16LinesAndTheSenderGetsTheAnswer) {
  ASSERT_TRUE(server.Listen(name));
  // The starting values differ from the expected ones, so a call that leaves them untouched fails
  // the checks.
  int64_t result = -5, unknown = 0;
  TReply sent = TReply::Gone, unknownSent = TReply::Gone;
  RunBesideLoop([&] {
    sent = SendParamsToInstance(name, {"-l", "Messung \u00B5s.kxs"}, result);
    // No handler is registered for this number. The server still answers, and the sender tells
    // from the answer that nobody took the message.
    unknownSent = SendCopyData(name, 0x1234, "abc", unknown);
  });
  EXPECT_EQ(sent, TReply::Answered);
  EXPECT_EQ(result, 0);
  // Each parameter is followed by its own line break, the last one too, and blanks inside a
  // parameter survive. The single entry also shows that the unknown message did not reach the
  // handler.
  EXPECT_EQ(received, QStringList({"-l\r\nMessung \u00B5s.kxs\r\n"}));
  EXPECT_EQ(unknownSent, TReply::Answered);
  EXPECT_EQ(unknown, kCopyDataNotHandled);
}

TEST_F(HandOverTest, AStartWithoutParametersSendsNothingButStillRaisesTheInstance) {
  ASSERT_TRUE(server.Listen(name));
  // The server that would start listening if no instance were found; here the fixture's server
  // already holds the name.
  TInstanceServer second;
  TGuardResult guard = TGuardResult::Primary;
  // The check waits for an answer from the server on this thread, so it has to run beside the
  // event loop.
  RunBesideLoop([&] { guard = CheckPreviousInstance(name, {}, second); });
  EXPECT_EQ(guard, TGuardResult::HandedOver);
  EXPECT_TRUE(received.isEmpty());
  EXPECT_EQ(raised, 1);
}

TEST_F(HandOverTest, OversizedMessagesAreRefusedUnread) {
  ASSERT_TRUE(server.Listen(name));
  int64_t result = 0;
  TReply sent = TReply::Answered;
  // The payload exceeds the limit by two bytes. The sender has to learn of the refusal as a result
  // of its own, distinct from an answer and from a lost instance.
  RunBesideLoop([&] { sent = SendCopyData(name, kCopyDataParams, QByteArray(kMaxHandOverBytes + 2, 'x'), result); });
  EXPECT_EQ(sent, TReply::Refused);
  EXPECT_TRUE(received.isEmpty());
}

TEST_F(HandOverTest, AStartThatFindsNoInstanceRemovesAStaleNameAndListens) {
  {
    // A plain file under the socket's name: connecting to it fails, and as long as it exists no
    // socket can be bound there. The inner scope closes the file before the check runs.
    QFile stale(name);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  }
  // Runs directly on this thread, because no instance exists whose answers would need the event
  // loop. It makes the fixture's own server listen, so the message sent below lands in received.
  EXPECT_EQ(CheckPreviousInstance(name, {"-l", "x"}, server), TGuardResult::Primary);
  int64_t result = -5;
  TReply sent = TReply::Gone;
  RunBesideLoop([&] { sent = SendParamsToInstance(name, {"-x"}, result); });
  EXPECT_EQ(sent, TReply::Answered);
  EXPECT_EQ(received, QStringList({"-x\r\n"}));
}

// Any program of the user can write to the socket: what is no message of ours is answered as not
// handled and changes nothing.
TEST_F(HandOverTest, MalformedMessagesAreDroppedAndTheParametersStay) {
  TInstanceServer instance;
  // The parameter list is shared by the whole process. The marker -keep shows at the end whether a
  // rejected message has replaced it.
  InitAppParamStrings({"lumetra", "-keep"});
  int newParams = 0;
  GetAppParamStrings().OnNewParams = [&] { ++newParams; };
  instance.SetDataHandler(kCopyDataParams, [](const QByteArray& data) -> int64_t {
    QString text;
    // Text that cannot be decoded is turned away before ReceiveParams, so neither the list nor its
    // notification is touched.
    if (!DecodeParamsText(data, text)) return kCopyDataNotHandled;
    GetAppParamStrings().ReceiveParams(text);
    return 0;
  });
  ASSERT_TRUE(instance.Listen(name));
  // These 24 bytes are more than the 20 bytes of a header, so the server has a complete header to
  // judge and does not wait for the rest.
  QByteArray badMagic(24, '\x7f');
  // A complete header that announces three bytes, followed by exactly three. The message is well
  // formed, but an odd number of bytes cannot be UTF-16, so the rejection comes from the decoding
  // in the handler.
  QByteArray oddText = QByteArray::fromHex(
                           "4F484D4C"
                           "01000000"
                           "0000000000000000"
                           "03000000") +
                       "-x\n";
  std::vector<qint64> answers;
  RunBesideLoop([&] {
    // Each message gets a connection of its own, so the end of the first connection cannot affect
    // the second message.
    for (const QByteArray& message : {badMagic, oddText}) {
      QLocalSocket socket;
      socket.connectToServer(name);
      if (!socket.waitForConnected(5000)) return;
      socket.write(message);
      socket.waitForBytesWritten(5000);
      // The answer is eight bytes long and may arrive in pieces; the loop also ends when the
      // connection closes or nothing comes for five seconds.
      while (socket.bytesAvailable() < 8 && socket.waitForReadyRead(5000)) {
      }
      qint64 answer = 0;
      // An answer that is missing or too short adds no entry, so the comparison below fails on the
      // length.
      if (socket.read(reinterpret_cast<char*>(&answer), 8) == 8) answers.push_back(answer);
    }
  });
  EXPECT_EQ(answers, (std::vector<qint64>{kCopyDataNotHandled, kCopyDataNotHandled}));
  EXPECT_EQ(newParams, 0);
  EXPECT_EQ(GetAppParamStrings().Items(), QStringList({"lumetra", "-keep"}));
  // The callback refers to a local counter while the list outlives the test, so it has to be
  // removed here.
  GetAppParamStrings().OnNewParams = nullptr;
}

TEST_F(HandOverTest, ConnectionsThatStopMidMessageAreDropped) {
  ASSERT_TRUE(server.Listen(name));
  // The header announces 65536 bytes of payload, of which at most 100 are sent below.
  const QByteArray header = QByteArray::fromHex(
      "4F484D4C"
      "01000000"
      "0000000000000000"
      "00000100");
  // The three points to stop at: before the first byte, within the header, and within the payload
  // after a complete header.
  const QByteArray partials[] = {{}, header.left(7), header + QByteArray(100, 'x')};
  std::vector<bool> dropped;
  RunBesideLoop([&] {
    // Keeps all the sockets open until the end. A socket destroyed earlier would close from this
    // side and prove nothing about the server.
    std::vector<std::unique_ptr<QLocalSocket>> sockets;
    for (const QByteArray& partial : partials) {
      sockets.push_back(std::make_unique<QLocalSocket>());
      sockets.back()->connectToServer(name);
      if (!sockets.back()->waitForConnected(5000)) return;
      sockets.back()->write(partial);
      sockets.back()->waitForBytesWritten(5000);
    }
    for (auto& socket : sockets) {
      // The state is looked at first because waitForDisconnected returns false for a socket that
      // is already unconnected, which would count a dropped connection as a living one.
      const bool ended =
          socket->state() == QLocalSocket::UnconnectedState || socket->waitForDisconnected(kHandOverIdleMs + 3000);
      dropped.push_back(ended);
    }
  });
  EXPECT_EQ(dropped, (std::vector<bool>{true, true, true}));
  EXPECT_TRUE(received.isEmpty());
}

// Peers that are no start of the program: each connects and then misbehaves in its own way. The
// instance drops every one of them and still answers a start that comes meanwhile.
TEST_F(HandOverTest, PeersThatFloodOrHangDoNotHoldUpTheInstance) {
  ASSERT_TRUE(server.Listen(name));
  enum class TPeer { SendsGarbage, NeverReadsItsAnswers, StreamsPastALargeMessage, Hangs };
  // A bare header with the number 0x1234 and no payload. It is valid but has no handler, so each
  // copy costs the server an answer.
  const QByteArray unhandled = QByteArray::fromHex(
      "4F484D4C"
      "01000000"
      "3412000000000000"
      "00000000");
  QByteArray large = QByteArray::fromHex(
      "4F484D4C"
      "01000000"
      "3412000000000000"
      "00001000");
  large += QByteArray(int(kMaxHandOverBytes), 'x');
  // Far more than the instance keeps of a connection; a peer sends until it is dropped.
  constexpr qsizetype kFlood = qsizetype(64) << 20;
  enum class TEnd { WhileSending, WhileWaiting, Never };
  // Plays one peer from connecting to its end and tells when it noticed that the instance had
  // dropped it. Never covers a failed connection as well as a wait that ran out.
  auto misbehave = [&](TPeer peer) -> TEnd {
    const TSocketHandle socket = ConnectLocalSocket(name, QDeadlineTimer(kAnswerWaitMs));
    if (!socket.IsOpen()) return TEnd::Never;
    const QByteArray garbage(int(TLocalStreamConnection::kReadChunk), '\x7f');
    QByteArray burst;
    // Chooses the block that is sent repeatedly; the hanging peer sends only 7 bytes of a header,
    // and those once.
    switch (peer) {
      case TPeer::SendsGarbage: burst = garbage; break;
      case TPeer::NeverReadsItsAnswers:
        while (burst.size() < TLocalStreamConnection::kReadChunk) burst += unhandled;
        break;
      case TPeer::StreamsPastALargeMessage: burst = large + garbage; break;
      case TPeer::Hangs: burst = unhandled.left(7); break;
    }
    // A send that times out is not yet the end: the instance may have stopped reading from a full
    // socket, so the peer goes on to wait for the close.
    for (qsizetype sent = 0; sent < kFlood; sent += burst.size()) {
      const TSocketIo io = SendAll(socket.Fd(), burst.constData(), size_t(burst.size()), QDeadlineTimer(kAnswerWaitMs));
      if (io == TSocketIo::Lost) return TEnd::WhileSending;
      if (io == TSocketIo::TimedOut || peer == TPeer::Hangs) break;
    }
    // The connection ends while the peer waits, after any answers it did not read.
    char rest[4096];
    // Reads and discards answers in blocks of 4096 bytes. Each round has a new deadline, and only
    // a lost connection counts as dropped.
    for (;;) {
      const QDeadlineTimer wait(kHandOverIdleMs + kAnswerWaitMs);
      const TSocketIo io = ReceiveExactly(socket.Fd(), rest, sizeof(rest), wait);
      if (io != TSocketIo::Done) return io == TSocketIo::Lost ? TEnd::WhileWaiting : TEnd::Never;
    }
  };
  struct Case {
    TPeer peer;
    TEnd end;
  };
  // What is no message of ours ends the connection at once, and so does a socket full of answers
  // nobody reads; a peer that only waits is dropped once it has been idle.
  const Case cases[] = {
      {TPeer::SendsGarbage, TEnd::WhileSending},
      {TPeer::NeverReadsItsAnswers, TEnd::WhileSending},
      {TPeer::StreamsPastALargeMessage, TEnd::WhileSending},
      {TPeer::Hangs, TEnd::WhileWaiting},
  };
  // Sized before the threads start, so each thread writes an element of its own and the vector
  // never reallocates under them; no lock is needed.
  std::vector<TEnd> ends(std::size(cases), TEnd::Never);
  int64_t result = -5;
  TReply sent = TReply::Gone;
  RunBesideLoop([&] {
    std::vector<std::thread> threads;
    // The index is captured by value because the loop changes it while the threads run.
    for (size_t i = 0; i < std::size(cases); ++i) threads.emplace_back([&, i] { ends[i] = misbehave(cases[i].peer); });
    // Sent while the misbehaving peers are at work. All of them are joined before this work ends,
    // so the results can be read afterwards.
    sent = SendParamsToInstance(name, {"-x"}, result);
    for (std::thread& thread : threads) thread.join();
  });
  EXPECT_EQ(sent, TReply::Answered);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(received, QStringList({"-x\r\n"}));
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(ends[i], cases[i].end) << "peer " << int(cases[i].peer);
}

// Every peer seems to run as another user while it lives: no test can be another user.
struct TForeignPeers {
  // Setting a reader returns the one used before, which the destructor puts back so that later
  // tests see the real users again.
  TPeerUidReader kernel = SetPeerUidReader([](int, uid_t& uid) {
    // One above the own user id is certain to differ from it; returning true reports that the id
    // could be read.
    uid = getuid() + 1;
    return true;
  });
  ~TForeignPeers() { SetPeerUidReader(kernel); }
};

TEST_F(HandOverTest, PeersOfAnotherUserAreRefusedUnreadOnBothEnds) {
  ASSERT_TRUE(server.Listen(name));
  const QString text = QStringLiteral("-x\r\n");
  // The header announces 8 bytes: the text has four characters of two bytes each. Since the
  // message is valid, only the user id can be the reason for dropping it.
  const QByteArray message = QByteArray::fromHex(
                                 "4F484D4C"
                                 "01000000"
                                 "0000000000000000"
                                 "08000000") +
                             QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  // In force before the first connection is made. Server and sender live in this process, so both
  // take the other end for a stranger.
  TForeignPeers foreign;
  bool closed = false;
  QByteArray answer;
  int64_t result = 0;
  TReply sent = TReply::Answered;
  RunBesideLoop([&] {
    // A well-formed message from a stranger: dropped unread and unanswered.
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(5000)) return;
    socket.write(message);
    socket.waitForBytesWritten(5000);
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(5000);
    closed = socket.state() == QLocalSocket::UnconnectedState;
    // Whatever the server sent before closing would still be readable here; it must be nothing.
    answer = socket.readAll();
    // A start that finds a stranger listening hands it nothing.
    sent = SendParamsToInstance(name, {"-y"}, result);
  });
  EXPECT_TRUE(closed);
  EXPECT_TRUE(answer.isEmpty());
  // The sender reports a stranger as if no instance were there, not as a refusal by one.
  EXPECT_EQ(sent, TReply::Gone);
  EXPECT_TRUE(received.isEmpty());
  EXPECT_EQ(raised, 0);
}

// An instance that closes while a start hands over: the start tries again and takes its place.
TEST_F(HandOverTest, AStartWhileTheInstanceEndsBecomesTheNewInstance) {
  std::atomic<bool> listening = false;
  int connections = 0;
  // This server needs a thread but no event loop, as it blocks in waitForNewConnection. The test
  // thread is itself blocked in CheckPreviousInstance meanwhile.
  std::unique_ptr<QThread> ending(QThread::create([&] {
    QLocalServer server;
    listening = server.listen(name);
    // The first connection only looks whether someone listens; the message finds it closing.
    while (listening && connections < 2 && server.waitForNewConnection(15000)) {
      QLocalSocket* socket = server.nextPendingConnection();
      // Breaks the second connection without an answer, so the sender finds the instance gone in
      // the middle of the hand-over.
      if (++connections == 2) socket->abort();
    }
    // Gives the name up, so that the next attempt of the start finds nobody and can listen itself.
    server.close();
  }));
  ending->start();
  QElapsedTimer clock;
  clock.start();
  while (!listening && clock.elapsed() < 5000) QThread::msleep(10);
  TInstanceServer next;
  const TGuardResult guard = CheckPreviousInstance(name, {"-l", "x"}, next);
  // The counter is a plain int written by the other thread, so it may be read only after that
  // thread has ended.
  ending->wait();
  EXPECT_EQ(connections, 2);
  EXPECT_EQ(guard, TGuardResult::Primary);
  int64_t result = 0;
  // The new server has no data handler. An answer of not handled, instead of the initial 0,
  // therefore shows that it is the one serving the name.
  RunBesideLoop([&] { SendParamsToInstance(name, {"-y"}, result); });
  EXPECT_EQ(result, kCopyDataNotHandled) << "answered by the new instance, which handles no parameters";
}

// A second start of the program hands its parameters to this process, which plays the running
// instance; sets that arrive while the list is busy wait and are then handled in arrival order.
TEST_F(HandOverTest, SecondStartsHandTheirParametersToTheRunningInstance) {
  // The server name depends on the path, so links are resolved to get the path that the started
  // program finds for itself. The result is empty if the executable does not exist.
  const QString exe = QFileInfo(QStringLiteral(LUMETRA_EXECUTABLE)).canonicalFilePath();
  ASSERT_FALSE(exe.isEmpty());
  TInstanceServer instance;
  InitAppParamStrings({exe});
  TAppParamStrings& params = GetAppParamStrings();
  QList<QStringList> handled;
  int pending = 0;
  params.OnNewParams = [&] {
    // Makes the list busy again from within the notification, so the next waiting set is held back
    // until this one is released. The variable pending counts the EndUpdate calls still owed.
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
  // Takes the name that the started program works out from its own path and session; it inherits
  // the variables that name the session.
  ASSERT_TRUE(instance.Listen(InstanceServerName(exe, StartSession())));

  // Settings and documents go to the temporary folder, and the offscreen platform needs no
  // display.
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
    // Events are processed while the program runs because it waits for this thread to answer;
    // blocking in waitForFinished would leave it without an answer.
    while (process.state() != QProcess::NotRunning && clock.elapsed() < 60000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();
  };

  params.BeginUpdate();  // busy, as during the start-up
  start({"-l", "first.kxs"});
  start({"-l", "second.kxs", "-title", "two words"});
  // Both sets have arrived but none has been handled, and each start has raised the window even
  // so.
  EXPECT_EQ(params.BufferedSetCount(), 2);
  EXPECT_EQ(raisedHere, 2);
  params.EndUpdate();
  // The call above handles the first set and leaves pending at 1. The first round releases that
  // set, which lets the second one in and sets pending to 1 again; the second round releases it,
  // and the loop ends.
  while (pending > 0) {
    --pending;
    params.EndUpdate();
  }
  EXPECT_EQ(handled, QList<QStringList>({{"-l", "first.kxs"}, {"-l", "second.kxs", "-title", "two words"}}));
  // Removes the callback, since it refers to locals of this test and the list lives on.
  params.OnNewParams = nullptr;
}

}  // namespace
