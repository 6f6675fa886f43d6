#include "main/termination_signals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kTerminationSignals[] = {SIGTERM, SIGINT};

// The pipe the handler writes into: read end, write end.
int Pipe[2] = {-1, -1};

void SetAction(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : kTerminationSignals) sigaction(signal, &action, nullptr);
}

void OnTerminationSignal(int signal) {
  const int saved = errno;
  SetAction(SIG_DFL);
  const unsigned char number = static_cast<unsigned char>(signal);
  [[maybe_unused]] const ssize_t told = ::write(Pipe[1], &number, 1);
  errno = saved;
}

}  // namespace

TTerminationSignals::TTerminationSignals(std::function<void()> onSignal, QObject* parent)
    : QObject(parent), FOnSignal(std::move(onSignal)) {
  if (::pipe2(Pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  FNotifier = new QSocketNotifier(Pipe[0], QSocketNotifier::Read, this);
  connect(FNotifier, &QSocketNotifier::activated, this, [this] { Take(); });
  SetAction(OnTerminationSignal);
}

TTerminationSignals::~TTerminationSignals() {
  SetAction(SIG_DFL);
  delete FNotifier;
  for (int& end : Pipe) {
    if (end >= 0) ::close(end);
    end = -1;
  }
}

void TTerminationSignals::Take() {
  unsigned char number = 0;
  while (::read(Pipe[0], &number, 1) == 1)
    if (FReceived == 0) {
      FReceived = number;
      if (FOnSignal) FOnSignal();
    }
}
