#include "signals/devices/logind_inhibitor.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <variant>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QString kSystemBusDefaultAddress = QStringLiteral("unix:path=/var/run/dbus/system_bus_socket");

QString SystemBusAddress() {
  const QString fromEnvironment = qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS");
  return fromEnvironment.isEmpty() ? kSystemBusDefaultAddress : fromEnvironment;
}

// The socket of the bus address's first local entry; none for other transports.
std::optional<sockaddr_un> LocalSocketOf(const QString& address) {
  const QString first = address.section(u';', 0, 0);
  if (!first.startsWith(QLatin1String("unix:"))) return std::nullopt;
  for (const QString& pair : first.mid(5).split(u',')) {
    const QString key = pair.section(u'=', 0, 0);
    if (key != QLatin1String("path") && key != QLatin1String("abstract")) continue;
    const QByteArray path = QByteArray::fromPercentEncoding(pair.section(u'=', 1).toUtf8());
    sockaddr_un socket{};
    socket.sun_family = AF_UNIX;
    const std::size_t offset = key == QLatin1String("abstract") ? 1 : 0;
    if (path.isEmpty() || offset + std::size_t(path.size()) >= sizeof(socket.sun_path)) return std::nullopt;
    std::copy(path.begin(), path.end(), socket.sun_path + offset);
    return socket;
  }
  return std::nullopt;
}

// The bus library waits for good for a bus that takes the connection and never speaks, and it
// waits on the thread all of Qt's buses share: a bus is only handed to it once it answered the
// first line of its greeting. Transports other than local sockets are handed over untried.
std::optional<QString> BusSilence(const QString& address, std::chrono::milliseconds within) {
  const std::optional<sockaddr_un> target = LocalSocketOf(address);
  if (!target) return std::nullopt;
  const int bus = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (bus < 0) return QStringLiteral("no socket: %1").arg(QString::fromLocal8Bit(strerror(errno)));
  std::optional<QString> silence;
  const QByteArray greeting = QByteArray(1, '\0') + "AUTH EXTERNAL " + QByteArray::number(::getuid()).toHex() + "\r\n";
  pollfd answer{bus, POLLIN, 0};
  char byte = 0;
  if (::connect(bus, reinterpret_cast<const sockaddr*>(&*target), sizeof(*target)) != 0)
    silence = QStringLiteral("the bus cannot be reached: %1").arg(QString::fromLocal8Bit(strerror(errno)));
  else if (::send(bus, greeting.constData(), std::size_t(greeting.size()), MSG_NOSIGNAL) != greeting.size())
    silence = QStringLiteral("the bus takes no greeting");
  else if (::poll(&answer, 1, int(within.count())) != 1 || ::recv(bus, &byte, 1, 0) != 1)
    silence = QStringLiteral("the bus did not answer within %1 ms").arg(within.count());
  ::close(bus);
  return silence;
}

// The lock's descriptor, or why there is none.
std::variant<int, QString> AskForLock(const QString& address, std::chrono::milliseconds within) {
  if (const std::optional<QString> silence = BusSilence(address, within)) return *silence;
  QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("lumetra-sleep-inhibitor ") + address);
  if (!bus.isConnected()) return bus.lastError().message();
  QDBusMessage inhibit = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
      QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
  inhibit << QStringLiteral("sleep:idle") << QStringLiteral("Lumetra") << QStringLiteral("An instrument is measuring")
          << QStringLiteral("block");
  const QDBusMessage reply = bus.call(inhibit, QDBus::Block, int(within.count()));
  if (reply.type() == QDBusMessage::ErrorMessage)
    return reply.errorName() + QStringLiteral(": ") + reply.errorMessage();
  const QDBusUnixFileDescriptor lock = reply.arguments().isEmpty()
                                           ? QDBusUnixFileDescriptor()
                                           : qvariant_cast<QDBusUnixFileDescriptor>(reply.arguments().front());
  if (!lock.isValid()) return QStringLiteral("the answer holds no lock");
  // The reply's descriptor closes with the reply; keep our own copy.
  const int descriptor = ::fcntl(lock.fileDescriptor(), F_DUPFD_CLOEXEC, 0);
  if (descriptor < 0) return QString::fromLocal8Bit(strerror(errno));
  return descriptor;
}

}  // namespace

struct TLogindSleepInhibitor::TState {
  QString address;
  std::chrono::milliseconds answerWithin;
  TLog log;
  mutable std::mutex lock;
  bool wanted = false;
  bool asking = false;
  int descriptor = -1;

  void Log(const QString& reason) const {
    const QString line = QStringLiteral("Sleep prevention: no inhibitor lock from the login manager: ") + reason;
    if (log)
      log(line);
    else
      qWarning("%s", qUtf8Printable(line));
  }

  // On the asking thread, which holds the state for as long as it runs.
  static void Ask(const std::shared_ptr<TState>& state) {
    std::variant<int, QString> answer = AskForLock(state->address, state->answerWithin);
    std::unique_lock guard(state->lock);
    state->asking = false;
    if (const int* descriptor = std::get_if<int>(&answer)) {
      // A release that came first lets go of the answer at once.
      if (state->wanted && state->descriptor < 0)
        state->descriptor = *descriptor;
      else
        ::close(*descriptor);
      return;
    }
    const bool wanted = state->wanted;
    guard.unlock();
    if (wanted) state->Log(std::get<QString>(answer));
  }
};

TLogindSleepInhibitor::TLogindSleepInhibitor(QString busAddress, std::chrono::milliseconds answerWithin, TLog log)
    : FState(std::make_shared<TState>()) {
  FState->address = busAddress.isEmpty() ? SystemBusAddress() : std::move(busAddress);
  FState->answerWithin = answerWithin;
  FState->log = std::move(log);
}

void TLogindSleepInhibitor::Acquire() {
  std::lock_guard guard(FState->lock);
  FState->wanted = true;
  if (FState->descriptor >= 0 || FState->asking) return;
  try {
    std::thread([state = FState] { TState::Ask(state); }).detach();
    FState->asking = true;
  } catch (const std::system_error& error) {
    FState->Log(QString::fromLocal8Bit(error.what()));
  }
}

void TLogindSleepInhibitor::Release() {
  std::lock_guard guard(FState->lock);
  FState->wanted = false;
  if (FState->descriptor >= 0) ::close(FState->descriptor);
  FState->descriptor = -1;
}

bool TLogindSleepInhibitor::Held() const {
  std::lock_guard guard(FState->lock);
  return FState->descriptor >= 0;
}
