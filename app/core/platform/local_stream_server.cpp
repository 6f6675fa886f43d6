#include "core/platform/local_stream_server.h"

#include <QFile>
#include <QPointer>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <utility>

#include <sys/socket.h>

TLocalStreamConnection::TLocalStreamConnection(TSocketHandle socket, QObject* parent)
    : QObject(parent),
      FSocket(std::move(socket)),
      FReadable(new QSocketNotifier(FSocket.Fd(), QSocketNotifier::Read, this)) {
  connect(FReadable, &QSocketNotifier::activated, this, &TLocalStreamConnection::ReadChunk);
}

TLocalStreamConnection::~TLocalStreamConnection() = default;

bool TLocalStreamConnection::Send(const QByteArray& bytes) {
  if (!IsOpen()) return false;
  const ssize_t sent = ::send(Fd(), bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
  if (sent == ssize_t(bytes.size())) return true;
  Close();
  return false;
}

void TLocalStreamConnection::Close() {
  if (!IsOpen()) return;
  // A notifier must stop watching before its descriptor closes.
  FReadable->setEnabled(false);
  FSocket.Close();
  deleteLater();
}

void TLocalStreamConnection::ReadChunk() {
  const qsizetype before = FReceived.size();
  FReceived.resize(before + kReadChunk);
  const ssize_t received = ::recv(Fd(), FReceived.data() + before, size_t(kReadChunk), MSG_DONTWAIT);
  FReceived.resize(before + std::max<qsizetype>(0, received));
  if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
  if (received <= 0) {
    Close();
    return;
  }
  // Nobody to take them: the bytes would only pile up.
  if (!OnReceived) {
    FReceived.clear();
    return;
  }
  // A handler that runs an event loop of its own must not see the next arrival within this one.
  FReadable->setEnabled(false);
  const QPointer<TLocalStreamConnection> self(this);
  OnReceived();
  if (self && IsOpen()) FReadable->setEnabled(true);
}

TLocalStreamServer::TLocalStreamServer(QObject* parent) : QObject(parent) {}

TLocalStreamServer::~TLocalStreamServer() { Close(); }

bool TLocalStreamServer::Listen(const QString& path) {
  if (IsListening()) return false;
  FListener = ListenLocalSocket(path);
  if (!FListener.IsOpen()) return false;
  FPath = path;
  FAcceptable = new QSocketNotifier(FListener.Fd(), QSocketNotifier::Read, this);
  connect(FAcceptable, &QSocketNotifier::activated, this, &TLocalStreamServer::AcceptPending);
  return true;
}

void TLocalStreamServer::Close() {
  if (!IsListening()) return;
  // Close may be called while the notifier delivers a connection.
  FAcceptable->setEnabled(false);
  FAcceptable->deleteLater();
  FAcceptable = nullptr;
  FListener.Close();
  QFile::remove(FPath);
  FPath.clear();
}

void TLocalStreamServer::AcceptPending() {
  // The server may be closed by a handler of a connection accepted here.
  const QPointer<TLocalStreamServer> self(this);
  while (self && IsListening()) {
    TSocketHandle socket(::accept4(FListener.Fd(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (!socket.IsOpen()) return;
    auto* connection = new TLocalStreamConnection(std::move(socket), this);
    if (OnConnection) OnConnection(*connection);
  }
}
