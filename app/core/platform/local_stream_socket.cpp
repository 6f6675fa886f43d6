#include "core/platform/local_stream_socket.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A full queue of connections frees up as the listener accepts: ask again after this long.
constexpr int kConnectRetryMs = 10;
constexpr int kListenBacklog = 50;
constexpr mode_t kUserOnly = S_IRWXU;

std::optional<sockaddr_un> SocketAddress(const QString& path) {
  const QByteArray encoded = QFile::encodeName(path);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (encoded.isEmpty() || size_t(encoded.size()) >= sizeof(address.sun_path)) return std::nullopt;
  std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
  return address;
}

TSocketHandle NewStreamSocket() {
  return TSocketHandle(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
}

// poll's timeout: -1 waits for ever.
int RemainingMs(const QDeadlineTimer& deadline) {
  if (deadline.isForever()) return -1;
  return int(std::clamp<qint64>(deadline.remainingTime(), 0, std::numeric_limits<int>::max()));
}

// Waits until fd is ready for events; false when the deadline passed first.
bool WaitFor(int fd, short events, const QDeadlineTimer& deadline) {
  for (;;) {
    pollfd watched{fd, events, 0};
    const int ready = ::poll(&watched, 1, RemainingMs(deadline));
    if (ready > 0) return true;
    if (ready == 0 || errno != EINTR) return false;
  }
}

bool Retryable(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINTR; }

// Moves size bytes through transfer (a send or a receive), waiting for events while the socket
// has no room or nothing to give.
template <class TByte, class TTransfer>
TSocketIo TransferAll(int fd, TByte* data, size_t size, short events, const QDeadlineTimer& deadline,
                      TTransfer transfer) {
  while (size > 0) {
    const ssize_t moved = transfer(fd, data, size);
    if (moved > 0) {
      data += moved;
      size -= size_t(moved);
    } else if (moved < 0 && Retryable(errno)) {
      if (!WaitFor(fd, events, deadline)) return TSocketIo::TimedOut;
    } else {
      return TSocketIo::Lost;
    }
  }
  return TSocketIo::Done;
}

}  // namespace

TSocketHandle::TSocketHandle(TSocketHandle&& other) noexcept : FFd(std::exchange(other.FFd, -1)) {}

TSocketHandle& TSocketHandle::operator=(TSocketHandle&& other) noexcept {
  if (this != &other) {
    Close();
    FFd = std::exchange(other.FFd, -1);
  }
  return *this;
}

TSocketHandle::~TSocketHandle() { Close(); }

void TSocketHandle::Close() {
  if (FFd >= 0) ::close(std::exchange(FFd, -1));
}

TSocketHandle ConnectLocalSocket(const QString& path, const QDeadlineTimer& deadline) {
  const std::optional<sockaddr_un> address = SocketAddress(path);
  if (!address) return {};
  TSocketHandle socket = NewStreamSocket();
  if (!socket.IsOpen()) return {};
  for (;;) {
    if (::connect(socket.Fd(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) == 0) return socket;
    if (!Retryable(errno) || deadline.hasExpired()) return {};
    const int remaining = RemainingMs(deadline);
    const int pause = remaining < 0 || remaining > kConnectRetryMs ? kConnectRetryMs : std::max(1, remaining);
    ::usleep(useconds_t(pause) * 1000);
  }
}

TSocketIo SendAll(int fd, const char* data, size_t size, const QDeadlineTimer& deadline) {
  return TransferAll(fd, data, size, POLLOUT, deadline, [](int socket, const char* bytes, size_t count) {
    return ::send(socket, bytes, count, MSG_NOSIGNAL);
  });
}

TSocketIo ReceiveExactly(int fd, char* data, size_t size, const QDeadlineTimer& deadline) {
  return TransferAll(fd, data, size, POLLIN, deadline,
                     [](int socket, char* bytes, size_t count) { return ::recv(socket, bytes, count, 0); });
}

TSocketHandle ListenLocalSocket(const QString& path) {
  if (!SocketAddress(path) || QFileInfo::exists(path)) return {};
  // The socket is made in a folder of its own and renamed into place once it is for the user
  // alone: nobody can open it while it still has the default rights.
  QTemporaryDir folder(QFileInfo(path).absolutePath() + QLatin1Char('/'));
  if (!folder.isValid()) return {};
  const QString madePath = folder.filePath(QStringLiteral("s"));
  const std::optional<sockaddr_un> madeAddress = SocketAddress(madePath);
  if (!madeAddress) return {};
  TSocketHandle socket = NewStreamSocket();
  if (!socket.IsOpen() ||
      ::bind(socket.Fd(), reinterpret_cast<const sockaddr*>(&*madeAddress), sizeof(*madeAddress)) != 0 ||
      ::listen(socket.Fd(), kListenBacklog) != 0)
    return {};
  const QByteArray madeName = QFile::encodeName(madePath);
  if (::chmod(madeName.constData(), kUserOnly) != 0 ||
      ::rename(madeName.constData(), QFile::encodeName(path).constData()) != 0)
    return {};
  return socket;
}
