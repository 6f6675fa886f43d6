#include "main/instance_handover.h"

#include "core/platform/local_stream_server.h"
#include "core/platform/local_stream_socket.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <QtEndian>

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
bool PeerIsSameUser(int fd) {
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

QByteArray Answer(int64_t result) {
  QByteArray answer(sizeof(result), Qt::Uninitialized);
  qToLittleEndian(qint64(result), answer.data());
  return answer;
}

TReply Exchange(const QString& name, uint32_t command, uint64_t kind, const QByteArray& data, int64_t& result,
                const QDeadlineTimer& deadline) {
  if (uint64_t(data.size()) > kMaxHandOverBytes) return TReply::Refused;
  const TSocketHandle socket = ConnectLocalSocket(name, deadline);
  if (!socket.IsOpen() || !PeerIsSameUser(socket.Fd())) return TReply::Gone;
  const QByteArray message = Header(command, kind, uint32_t(data.size())) + data;
  char answer[sizeof(qint64)];
  TSocketIo io = SendAll(socket.Fd(), message.constData(), size_t(message.size()), deadline);
  if (io == TSocketIo::Done) io = ReceiveExactly(socket.Fd(), answer, sizeof(answer), deadline);
  if (io != TSocketIo::Done) return io == TSocketIo::TimedOut ? TReply::NoAnswer : TReply::Gone;
  result = qFromLittleEndian<qint64>(answer);
  return TReply::Answered;
}

// Whether an instance of this user listens on name; a stale socket file is no instance.
bool InstanceListens(const QString& name) {
  const TSocketHandle probe = ConnectLocalSocket(name, QDeadlineTimer(kAnswerWaitMs));
  return probe.IsOpen() && PeerIsSameUser(probe.Fd());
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

QString StartSession() {
  for (const char* variable : {"XDG_SESSION_ID", "WAYLAND_DISPLAY", "DISPLAY"})
    if (QString value = qEnvironmentVariable(variable); !value.isEmpty()) return value;
  return {};
}

QString InstanceServerName(const QString& exePath, const QString& session) {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  // A line break ends the path: no path holds one, so no two pairs give the same text.
  const QByteArray key = exePath.toUtf8() + '\n' + session.toUtf8();
  const QByteArray hash = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(16);
  return folder + QStringLiteral("/lumetra-") + QString::fromLatin1(hash);
}

TInstanceServer::TInstanceServer(QObject* parent) : QObject(parent), FServer(new TLocalStreamServer(this)) {
  FServer->OnConnection = [this](TLocalStreamConnection& connection) { Accept(connection); };
}

TInstanceServer::~TInstanceServer() { Close(); }

bool TInstanceServer::Listen(const QString& name) {
  QFile::remove(name);
  if (!FServer->Listen(name)) return false;
  FName = name;
  return true;
}

void TInstanceServer::Close() {
  if (!FServer->IsListening()) return;
  // Without the lock a start that just found the name free could lose its new socket to this
  // close; when the lock cannot be had the name is freed all the same.
  QLockFile lock(LockFileName(FName));
  lock.tryLock(kAnswerWaitMs);
  FServer->Close();
}

void TInstanceServer::SetDataHandler(uint64_t kind, TDataHandler handler) { FHandlers[kind] = std::move(handler); }

void TInstanceServer::Accept(TLocalStreamConnection& connection) {
  if (!PeerIsSameUser(connection.Fd())) {
    connection.Close();
    return;
  }
  auto* idle = new QTimer(&connection);
  idle->setSingleShot(true);
  idle->setInterval(kHandOverIdleMs);
  connect(idle, &QTimer::timeout, &connection, &TLocalStreamConnection::Close);
  connection.OnReceived = [this, &connection, idle] {
    idle->start();
    Read(connection);
  };
  idle->start();
}

// Handles every whole message that has arrived; what is no message of ours is answered as not
// handled and ends the connection unread, so the parameters stay as they are.
void TInstanceServer::Read(TLocalStreamConnection& connection) {
  const QPointer<TLocalStreamConnection> alive(&connection);
  QByteArray& received = connection.Received();
  while (connection.IsOpen() && received.size() >= kHeaderSize) {
    QDataStream peek(received.left(kHeaderSize));
    peek.setByteOrder(QDataStream::LittleEndian);
    quint32 magic = 0, command = 0, size = 0;
    quint64 kind = 0;
    peek >> magic >> command >> kind >> size;
    if (magic != kMagic || size > kMaxHandOverBytes) {
      connection.Send(Answer(kCopyDataNotHandled));
      connection.Close();
      return;
    }
    if (received.size() < kHeaderSize + size) return;
    const QByteArray data = received.mid(kHeaderSize, size);
    received.remove(0, kHeaderSize + size);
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
    // A handler that runs an event loop of its own may see the connection end and be freed.
    if (!alive) return;
    connection.Send(Answer(result));
  }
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
