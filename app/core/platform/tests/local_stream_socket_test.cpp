/*
 * Exercises the local socket functions against real sockets. The listening and connecting tests
 * work on socket files in a temporary folder that is new for each test; the transfer tests use
 * connected socket pairs and need no file. Deadlines come in two lengths: a long one where the
 * result should arrive by itself, and a short one where the timeout is the expected result and is
 * waited out in full.
 */
#include "core/platform/local_stream_socket.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

// Long enough for a loaded machine, short enough for a test that waits for it to pass.
constexpr int kPatienceMs = 10000;
constexpr int kSilenceMs = 200;

QDeadlineTimer Patience() { return QDeadlineTimer(kPatienceMs); }

struct LocalStreamSocket : ::testing::Test {
  QTemporaryDir dir;
  // Declared after dir, because members are initialised in order and this one asks dir for its
  // path.
  QString path = dir.filePath(QStringLiteral("socket"));
};

TEST_F(LocalStreamSocket, TheSocketFileIsForTheUserAloneAndNoTemporaryIsLeft) {
  const TSocketHandle listener = ListenLocalSocket(path);
  ASSERT_TRUE(listener.IsOpen());
  struct stat status {};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
  EXPECT_TRUE(S_ISSOCK(status.st_mode));
  EXPECT_EQ(status.st_mode & 0777, mode_t(S_IRWXU));
  // QDir lists sockets only with QDir::System. A temporary folder left behind by ListenLocalSocket
  // would show up as a second entry.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
            QStringList({"socket"}));
  // Nothing accepts here: the connection succeeds by entering the listener's queue, so listener
  // must still be open.
  EXPECT_TRUE(ConnectLocalSocket(path, Patience()).IsOpen());
}

TEST_F(LocalStreamSocket, NoListenerMeansNoConnection) {
  {
    QFile plain(dir.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  }
  // A socket file whose listener has closed, as a killed program leaves it.
  ASSERT_TRUE(ListenLocalSocket(dir.filePath(QStringLiteral("stale"))).IsOpen());
  const QString tooLong = dir.filePath(QString(200, QLatin1Char('n')));
  // None of these waits out the deadline: the overlong and the empty name fail before a socket is
  // made, and the others fail with errors that are not retried.
  for (const QString& name : {dir.filePath(QStringLiteral("missing")), dir.filePath(QStringLiteral("plain")),
                              dir.filePath(QStringLiteral("stale")), tooLong, QString()})
    EXPECT_FALSE(ConnectLocalSocket(name, Patience()).IsOpen()) << name.toStdString();
}

TEST_F(LocalStreamSocket, ATakenTooLongOrUnwritablePathIsNotListenedOn) {
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("locked")));
  // Without the owner's write right, the temporary folder that ListenLocalSocket needs beside the
  // target cannot be made.
  ASSERT_TRUE(
      QFile::setPermissions(dir.filePath(QStringLiteral("locked")), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
  const TSocketHandle first = ListenLocalSocket(path);
  ASSERT_TRUE(first.IsOpen());
  const bool privileged = ::geteuid() == 0;  // the superuser writes into any folder
  struct Case {
    QString path;
    bool listens;
  };
  const Case cases[] = {
      {path, false},
      {dir.filePath(QString(200, QLatin1Char('n'))), false},
      {dir.filePath(QStringLiteral("missing/socket")), false},
      {dir.filePath(QStringLiteral("locked/socket")), privileged},
  };
  for (const Case& c : cases) EXPECT_EQ(ListenLocalSocket(c.path).IsOpen(), c.listens) << c.path.toStdString();
  EXPECT_TRUE(ConnectLocalSocket(path, Patience()).IsOpen()) << "the first listener keeps its name";
}

// What a reader of a fixed-size answer learns from a peer that answers, says nothing or leaves.
TEST_F(LocalStreamSocket, AReaderTellsAWholeAnswerASilentPeerAndALostOne) {
  const std::string answer = "12345678";
  struct Case {
    const char* peer;
    size_t sends;
    bool leaves;
    int waitMs;
    TSocketIo io;
  };
  // In the last case 3 of 8 bytes arrive before the end of the stream, so the result is Lost
  // although part of the buffer is filled.
  const Case cases[] = {
      {"answers", answer.size(), false, kPatienceMs, TSocketIo::Done},
      {"is silent", 0, false, kSilenceMs, TSocketIo::TimedOut},
      {"leaves", 0, true, kPatienceMs, TSocketIo::Lost},
      {"leaves half way", 3, true, kPatienceMs, TSocketIo::Lost},
  };
  for (const Case& c : cases) {
    int pair[2];
    // Non-blocking, so that an empty or full socket returns to the deadline check instead of
    // blocking in the call.
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, pair), 0);
    TSocketHandle reader(pair[0]), peer(pair[1]);
    // With zero bytes to send, SendAll returns Done without touching the socket.
    ASSERT_EQ(SendAll(peer.Fd(), answer.data(), c.sends, Patience()), TSocketIo::Done);
    if (c.leaves) peer.Close();
    std::string read(answer.size(), '\0');
    EXPECT_EQ(ReceiveExactly(reader.Fd(), read.data(), read.size(), QDeadlineTimer(c.waitMs)), c.io) << c.peer;
    EXPECT_EQ(read == answer, c.io == TSocketIo::Done) << c.peer;
  }
}

TEST_F(LocalStreamSocket, AWriterTellsAPeerThatDoesNotReadFromOneThatLeft) {
  for (const bool peerLeaves : {false, true}) {
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, pair), 0);
    TSocketHandle writer(pair[0]), peer(pair[1]);
    if (peerLeaves) peer.Close();
    // More than any socket buffer holds.
    const std::string bytes(16 << 20, 'x');
    // With the peer open, the buffer fills and the wait for room runs out after 200 ms; with the
    // peer closed, the send fails at once, and MSG_NOSIGNAL keeps SIGPIPE from ending the test
    // program.
    EXPECT_EQ(SendAll(writer.Fd(), bytes.data(), bytes.size(), QDeadlineTimer(kSilenceMs)),
              peerLeaves ? TSocketIo::Lost : TSocketIo::TimedOut);
  }
}

}  // namespace
