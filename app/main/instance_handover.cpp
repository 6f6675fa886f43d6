#include "main/instance_handover.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <utility>

#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr uint32_t kMagic = 0x4C4D484F;  // "LMHO"
constexpr uint32_t kCommandData = 1;
constexpr uint32_t kCommandRaise = 2;
constexpr qint64 kHeaderSize = 4 + 4 + 8 + 4;
constexpr int kAttempts = 3;

bool KernelPeerUid(int fd, uid_t& uid) {
  ucred credentials{};
  socklen_t length = sizeof(credentials);
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return false;
  uid = credentials.uid;
  return true;
}

TPeerUidReader& PeerUidReader() {
  static TPeerUidReader reader = KernelPeerUid;
  return reader;
}

// A peer that cannot be asked counts as a stranger.
bool PeerIsSameUser(const QLocalSocket& socket) {
  const int fd = int(socket.socketDescriptor());
  uid_t uid = 0;
  return fd >= 0 && PeerUidReader()(fd, uid) && uid == getuid();
}

QByteArray Header(uint32_t command, uint64_t kind, uint32_t size) {
  QByteArray header;
  QDataStream out(&header, QIODevice::WriteOnly);
  out.setByteOrder(QDataStream::LittleEndian);
  out << kMagic << command << quint64(kind) << size;
  return header;
}

int Remaining(const QDeadlineTimer& deadline) { return int(std::max<qint64>(1, deadline.remainingTime())); }

// Whether a socket that stopped waiting lost its peer, or is still waiting for it.
TReply Stopped(const QLocalSocket& socket) {
  return socket.error() == QLocalSocket::SocketTimeoutError && socket.state() == QLocalSocket::ConnectedState
             ? TReply::NoAnswer
             : TReply::Gone;
}

TReply Exchange(const QString& name, uint32_t command, uint64_t kind, const QByteArray& data, int64_t& result,
                const QDeadlineTimer& deadline) {
  if (uint64_t(data.size()) > kMaxHandOverBytes) return TReply::Refused;
  QLocalSocket socket;
  socket.connectToServer(name);
  if (!socket.waitForConnected(Remaining(deadline))) return Stopped(socket);
  if (!PeerIsSameUser(socket)) return TReply::Gone;
  socket.write(Header(command, kind, uint32_t(data.size())) + data);
  while (socket.bytesToWrite() > 0)
    if (!socket.waitForBytesWritten(Remaining(deadline))) return Stopped(socket);
  while (socket.bytesAvailable() < qint64(sizeof(int64_t)))
    if (deadline.hasExpired() || !socket.waitForReadyRead(Remaining(deadline))) return Stopped(socket);
  QDataStream in(&socket);
  in.setByteOrder(QDataStream::LittleEndian);
  qint64 answer = 0;
  in >> answer;
  result = answer;
  return TReply::Answered;
}

// Whether an instance of this user listens on name; a stale socket file is no instance.
bool InstanceListens(const QString& name) {
  QLocalSocket probe;
  probe.connectToServer(name);
  const bool listening = probe.waitForConnected(kAnswerWaitMs) && PeerIsSameUser(probe);
  probe.abort();
  return listening;
}

QString LockFileName(const QString& serverName) { return serverName + QStringLiteral(".lock"); }

TReply SendParams(const QString& name, const QStringList& params, int64_t& result, const QDeadlineTimer& deadline) {
  if (params.isEmpty()) {
    result = 1;
    return TReply::Answered;
  }
  QString text;
  for (const QString& param : params) text += param + QStringLiteral("\r\n");
  const QByteArray bytes(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  return Exchange(name, kCommandData, kCopyDataParams, bytes, result, deadline);
}

}  // namespace

TPeerUidReader SetPeerUidReader(TPeerUidReader reader) {
  return std::exchange(PeerUidReader(), reader ? reader : KernelPeerUid);
}

QString InstanceServerName(const QString& exePath) {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  const QByteArray hash = QCryptographicHash::hash(exePath.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
  return folder + QStringLiteral("/lumetra-") + QString::fromLatin1(hash);
}

TInstanceServer::TInstanceServer(QObject* parent) : QObject(parent), FServer(new QLocalServer(this)) {
  FServer->setSocketOptions(QLocalServer::UserAccessOption);
  connect(FServer, &QLocalServer::newConnection, this, &TInstanceServer::Accept);
}

TInstanceServer::~TInstanceServer() { Close(); }

bool TInstanceServer::Listen(const QString& name) {
  QLocalServer::removeServer(name);
  if (!FServer->listen(name)) return false;
  FName = name;
  return true;
}

void TInstanceServer::Close() {
  if (!FServer->isListening()) return;
  // Without the lock a start that just found the name free could lose its new socket to this
  // close; when the lock cannot be had the name is freed all the same.
  QLockFile lock(LockFileName(FName));
  lock.tryLock(kAnswerWaitMs);
  FServer->close();
}

void TInstanceServer::SetDataHandler(uint64_t kind, TDataHandler handler) { FHandlers[kind] = std::move(handler); }

void TInstanceServer::Accept() {
  while (QLocalSocket* socket = FServer->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!PeerIsSameUser(*socket)) {
      socket->abort();
      continue;
    }
    auto* idle = new QTimer(socket);
    idle->setSingleShot(true);
    idle->setInterval(kHandOverIdleMs);
    connect(idle, &QTimer::timeout, socket, &QLocalSocket::abort);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, idle] {
      idle->start();
      Read(socket);
    });
    idle->start();
    if (socket->bytesAvailable() > 0) Read(socket);
  }
}

void TInstanceServer::Read(QLocalSocket* socket) {
  if (socket->bytesAvailable() < kHeaderSize) return;
  QDataStream peek(socket->peek(kHeaderSize));
  peek.setByteOrder(QDataStream::LittleEndian);
  quint32 magic = 0, command = 0, size = 0;
  quint64 kind = 0;
  peek >> magic >> command >> kind >> size;
  if (magic != kMagic || size > kMaxHandOverBytes) {
    // Answered and dropped unread: the parameters stay as they are.
    QDataStream out(socket);
    out.setByteOrder(QDataStream::LittleEndian);
    out << qint64(kCopyDataNotHandled);
    socket->disconnectFromServer();
    return;
  }
  if (socket->bytesAvailable() < kHeaderSize + size) return;
  socket->read(kHeaderSize);
  const QByteArray data = socket->read(size);
  int64_t result = kCopyDataNotHandled;
  if (command == kCommandRaise) {
    if (OnRestoreAndRaise) OnRestoreAndRaise();
    result = 0;
  } else if (command == kCommandData) {
    const auto handler = FHandlers.find(kind);
    if (handler != FHandlers.end()) {
      try {
        result = handler->second(data);
      } catch (...) {
        result = kCopyDataNotHandled;
      }
    }
  }
  QDataStream out(socket);
  out.setByteOrder(QDataStream::LittleEndian);
  out << qint64(result);
  socket->flush();
}

bool DecodeParamsText(const QByteArray& data, QString& text) {
  if (data.size() % 2 != 0) return false;
  text = QString::fromUtf16(reinterpret_cast<const char16_t*>(data.constData()), data.size() / 2);
  return true;
}

TReply SendCopyData(const QString& name, uint64_t kind, const QByteArray& data, int64_t& result) {
  return Exchange(name, kCommandData, kind, data, result, QDeadlineTimer(kAnswerWaitMs));
}

TReply SendParamsToInstance(const QString& name, const QStringList& params, int64_t& result) {
  return SendParams(name, params, result, QDeadlineTimer(kAnswerWaitMs));
}

TReply AskInstanceToRaise(const QString& name) {
  int64_t result = 0;
  return Exchange(name, kCommandRaise, 0, {}, result, QDeadlineTimer(kAnswerWaitMs));
}

TGuardResult CheckPreviousInstance(const QString& name, const QStringList& params, TInstanceServer& server) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    {
      QLockFile lock(LockFileName(name));
      // A start that cannot have the lock in time decides alone rather than not at all.
      lock.tryLock(kAnswerWaitMs);
      if (!InstanceListens(name)) {
        server.Listen(name);
        return TGuardResult::Primary;
      }
    }
    // The hand-over runs outside the lock: an instance that is closing needs it to free its name.
    // The parameters and the wish to be shown are answered within one wait.
    const QDeadlineTimer deadline(kAnswerWaitMs);
    int64_t result = 0;
    TReply reply = SendParams(name, params, result, deadline);
    if (reply == TReply::Answered) reply = Exchange(name, kCommandRaise, 0, {}, result, deadline);
    if (reply == TReply::Answered) return TGuardResult::HandedOver;
    if (reply != TReply::Gone) return TGuardResult::NoAnswer;
  }
  return TGuardResult::NoAnswer;
}
