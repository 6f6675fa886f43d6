/*
 * Carries a signal from its handler to the main thread through a pipe. The handler writes the
 * number, the notifier wakes the event loop, and Take reads it and runs the callback. Pipe,
 * Previous and Handled are globals because a handler receives no object, which is why only one
 * instance may exist at a time.
 */
#include "main/termination_signals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <iterator>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kTerminationSignals[] = {SIGTERM, SIGINT};
constexpr std::size_t kSignalCount = std::size(kTerminationSignals);

// The pipe the handler writes into: read end, write end.
int Pipe[2] = {-1, -1};
// What each signal did before; a signal that was ignored (a job the shell started in the
// background, nohup) stays ignored.
struct sigaction Previous[kSignalCount];
bool Handled[kSignalCount] = {};

void RestorePrevious() {
  for (std::size_t i = 0; i < kSignalCount; ++i)
    if (Handled[i]) sigaction(kTerminationSignals[i], &Previous[i], nullptr);
}

void OnTerminationSignal(int signal) {
  // The handler can interrupt code that is about to read errno, so its value is put back.
  const int saved = errno;
  RestorePrevious();
  const unsigned char number = static_cast<unsigned char>(signal);
  [[maybe_unused]] const ssize_t told = ::write(Pipe[1], &number, 1);
  errno = saved;
}

}  // namespace

TTerminationSignals::TTerminationSignals(std::function<void()> onSignal, QObject* parent)
    : QObject(parent), FOnSignal(std::move(onSignal)) {
  // Without O_NONBLOCK the read loop in Take would hang on the emptied pipe.
  if (::pipe2(Pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  FNotifier = new QSocketNotifier(Pipe[0], QSocketNotifier::Read, this);
  connect(FNotifier, &QSocketNotifier::activated, this, [this] { Take(true); });
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kSignalCount; ++i) {
    // Previous and Handled are filled before the handler goes in, since it needs them if a signal
    // arrives at once.
    Handled[i] = sigaction(kTerminationSignals[i], nullptr, &Previous[i]) == 0 && Previous[i].sa_handler != SIG_IGN;
    if (Handled[i]) sigaction(kTerminationSignals[i], &action, nullptr);
  }
}

TTerminationSignals::~TTerminationSignals() {
  // The handlers go first, so that none can write to a closed pipe.
  RestorePrevious();
  for (bool& handled : Handled) handled = false;
  delete FNotifier;
  for (int& end : Pipe) {
    if (end >= 0) ::close(end);
    end = -1;
  }
}

int TTerminationSignals::Received() {
  Take(false);
  return FReceived;
}

void TTerminationSignals::Take(bool tell) {
  unsigned char number = 0;
  // The pipe is drained, but only the first number is kept: SIGINT after SIGTERM is read and
  // dropped.
  while (Pipe[0] >= 0 && ::read(Pipe[0], &number, 1) == 1)
    if (FReceived == 0) {
      FReceived = number;
      if (tell && FOnSignal) FOnSignal();
    }
}
