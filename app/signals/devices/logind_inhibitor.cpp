#include "signals/devices/logind_inhibitor.h"

#include <QByteArray>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <variant>

#include <fcntl.h>
#include <poll.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

namespace {

const QString kSystemBusDefaultAddress = QStringLiteral("unix:path=/var/run/dbus/system_bus_socket");
constexpr int64_t kMicrosecondsPerMillisecond = 1000;
constexpr uint64_t kBackstopMicroseconds = 1000000;

QString SystemBusAddress() {
  const QString fromEnvironment = qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS");
  return fromEnvironment.isEmpty() ? kSystemBusDefaultAddress : fromEnvironment;
}

QString ErrorText(int negativeErrno) { return QString::fromLocal8Bit(strerror(-negativeErrno)); }

int64_t MonotonicMicroseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// The lock's descriptor, or why there is none.
using TAnswer = std::variant<int, QString>;

struct TBusClose {
  void operator()(sd_bus* bus) const { sd_bus_close_unref(bus); }
};

int TakeAnswer(sd_bus_message* reply, void* answer, sd_bus_error*) {
  auto& taken = *static_cast<std::optional<TAnswer>*>(answer);
  if (const sd_bus_error* error = sd_bus_message_get_error(reply)) {
    taken = QString::fromUtf8(error->name) + QStringLiteral(": ") + QString::fromUtf8(error->message);
    return 0;
  }
  int lock = -1;
  if (sd_bus_message_read(reply, "h", &lock) <= 0) {
    taken = QStringLiteral("the answer holds no lock");
    return 0;
  }
  // The reply's descriptor closes with the reply; keep our own copy.
  const int descriptor = ::fcntl(lock, F_DUPFD_CLOEXEC, 0);
  taken = descriptor < 0 ? TAnswer(ErrorText(-errno)) : TAnswer(descriptor);
  return 0;
}

// Asks for the lock on a connection of its own, which is closed whatever happens, and waits for
// no step of the conversation (connecting, the greeting, Hello, Inhibit) longer than within all
// told: a bus that takes the connection and then stalls anywhere is given up at the limit. A
// byte on wake gives up at once.
TAnswer AskForLock(const QString& address, std::chrono::milliseconds within, int wake) {
  std::optional<TAnswer> answer;
  sd_bus* opened = nullptr;
  if (const int failed = sd_bus_new(&opened); failed < 0) return ErrorText(failed);
  const std::unique_ptr<sd_bus, TBusClose> bus(opened);
  const QByteArray where = address.toUtf8();
  const uint64_t limit = uint64_t(within.count() * kMicrosecondsPerMillisecond);
  int step = sd_bus_set_address(bus.get(), where.constData());
  if (step >= 0) step = sd_bus_set_bus_client(bus.get(), 1);
  if (step >= 0) step = sd_bus_negotiate_fds(bus.get(), 1);
  // The library's own limit for Hello and Inhibit backs the conversation's deadline, which ends
  // it first and says where it stalled.
  if (step >= 0) step = sd_bus_set_method_call_timeout(bus.get(), limit + kBackstopMicroseconds);
  if (step >= 0) step = sd_bus_start(bus.get());
  // Queued behind the greeting and Hello, which go first.
  if (step >= 0)
    step = sd_bus_call_method_async(bus.get(), nullptr, "org.freedesktop.login1", "/org/freedesktop/login1",
                                    "org.freedesktop.login1.Manager", "Inhibit", TakeAnswer, &answer, "ssss",
                                    "sleep:idle", "Lumetra", "An instrument is measuring", "block");
  if (step < 0) return QStringLiteral("the bus cannot be reached: ") + ErrorText(step);
  const int64_t deadline = MonotonicMicroseconds() + int64_t(limit);
  for (;;) {
    const int processed = sd_bus_process(bus.get(), nullptr);
    if (answer) return *answer;
    if (processed < 0) return QStringLiteral("the bus failed: ") + ErrorText(processed);
    if (processed > 0) continue;
    const int64_t now = MonotonicMicroseconds();
    if (now >= deadline) {
      const char* const who = sd_bus_is_ready(bus.get()) > 0 ? "the login manager" : "the bus";
      return QStringLiteral("%1 did not answer within %2 ms").arg(QLatin1String(who)).arg(within.count());
    }
    // The library's own time-outs are handled when it processes the bus.
    int64_t until = deadline;
    uint64_t busTimeout = 0;
    if (sd_bus_get_timeout(bus.get(), &busTimeout) > 0 && busTimeout != UINT64_MAX)
      until = std::min(until, int64_t(busTimeout));
    const int events = sd_bus_get_events(bus.get());
    if (events < 0) return QStringLiteral("the bus failed: ") + ErrorText(events);
    pollfd waits[] = {{sd_bus_get_fd(bus.get()), short(events), 0}, {wake, POLLIN, 0}};
    const int64_t waitMs =
        std::max<int64_t>(0, (until - now + kMicrosecondsPerMillisecond - 1) / kMicrosecondsPerMillisecond);
    if (::poll(waits, 2, int(waitMs)) < 0 && errno != EINTR) return ErrorText(-errno);
    if ((waits[1].revents & POLLIN) != 0) return QStringLiteral("given up");
  }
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
  // A byte in it tells the asking thread that nobody wants its answer any more.
  int wake[2] = {-1, -1};

  ~TState() {
    for (const int end : wake)
      if (end >= 0) ::close(end);
  }

  void Log(const QString& reason) const {
    const QString line = QStringLiteral("Sleep prevention: no inhibitor lock from the login manager: ") + reason;
    if (log)
      log(line);
    else
      qWarning("%s", qUtf8Printable(line));
  }

  // On the asking thread, which holds the state for as long as it runs.
  static void Ask(const std::shared_ptr<TState>& state) {
    const TAnswer answer = AskForLock(state->address, state->answerWithin, state->wake[0]);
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
  if (::pipe2(FState->wake, O_CLOEXEC | O_NONBLOCK) != 0) FState->wake[0] = FState->wake[1] = -1;
}

TLogindSleepInhibitor::~TLogindSleepInhibitor() {
  Release();
  if (FState->wake[1] < 0) return;
  // The asking thread gives up and closes its connection; nothing here waits for it. A full pipe
  // has told it already.
  const char byte = 0;
  [[maybe_unused]] const ssize_t told = ::write(FState->wake[1], &byte, 1);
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
