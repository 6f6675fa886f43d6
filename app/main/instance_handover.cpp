#include "main/instance_handover.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr uint32_t kMagic = 0x4C4D484F;  // "LMHO"
constexpr uint32_t kCommandData = 1;
constexpr uint32_t kCommandRaise = 2;
constexpr int kWaitMs = 5000;
constexpr qint64 kHeaderSize = 4 + 4 + 8 + 4;

// The peer's user, from the kernel; a peer that cannot be asked counts as a stranger.
bool PeerIsSameUser(const QLocalSocket& socket) {
  ucred credentials{};
  socklen_t length = sizeof(credentials);
  const int fd = int(socket.socketDescriptor());
  if (fd < 0 || getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return false;
  return credentials.uid == getuid();
}

QByteArray Header(uint32_t command, uint64_t kind, uint32_t size) {
  QByteArray header;
  QDataStream out(&header, QIODevice::WriteOnly);
  out.setByteOrder(QDataStream::LittleEndian);
  out << kMagic << command << quint64(kind) << size;
  return header;
}

bool Exchange(const QString& name, uint32_t command, uint64_t kind, const QByteArray& data, int64_t& result) {
  if (uint64_t(data.size()) > kMaxHandOverBytes) return false;
  QLocalSocket socket;
  socket.connectToServer(name);
  if (!socket.waitForConnected(kWaitMs) || !PeerIsSameUser(socket)) return false;
  socket.write(Header(command, kind, uint32_t(data.size())) + data);
  if (!socket.waitForBytesWritten(kWaitMs)) return false;
  while (socket.bytesAvailable() < qint64(sizeof(int64_t)))
    if (!socket.waitForReadyRead(kWaitMs)) return false;
  QDataStream in(&socket);
  in.setByteOrder(QDataStream::LittleEndian);
  qint64 answer = 0;
  in >> answer;
  result = answer;
  return true;
}

}  // namespace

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

TInstanceServer::~TInstanceServer() { FServer->close(); }

bool TInstanceServer::Listen(const QString& name) {
  QLocalServer::removeServer(name);
  return FServer->listen(name);
}

void TInstanceServer::SetDataHandler(uint64_t kind, TDataHandler handler) { FHandlers[kind] = std::move(handler); }

void TInstanceServer::Accept() {
  while (QLocalSocket* socket = FServer->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!PeerIsSameUser(*socket)) {
      socket->abort();
      continue;
    }
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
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

bool SendCopyData(const QString& name, uint64_t kind, const QByteArray& data, int64_t& result) {
  return Exchange(name, kCommandData, kind, data, result);
}

bool SendParamsToInstance(const QString& name, const QStringList& params, int64_t& result) {
  if (params.isEmpty()) {
    result = 1;
    return true;
  }
  QString text;
  for (const QString& param : params) text += param + QStringLiteral("\r\n");
  const QByteArray bytes(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  return SendCopyData(name, kCopyDataParams, bytes, result);
}

bool AskInstanceToRaise(const QString& name) {
  int64_t result = 0;
  return Exchange(name, kCommandRaise, 0, {}, result);
}

bool HandOverToRunningInstance(const QString& name, const QStringList& params, TInstanceServer& server) {
  int64_t result = 0;
  QLocalSocket probe;
  probe.connectToServer(name);
  const bool listening = probe.waitForConnected(kWaitMs) && PeerIsSameUser(probe);
  probe.abort();
  if (listening && SendParamsToInstance(name, params, result)) {
    AskInstanceToRaise(name);
    return true;
  }
  server.Listen(name);
  return false;
}
