#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// SIGTERM and SIGINT (a logout, a shutdown, Ctrl+C in a terminal) end the program in the order of
// File > Exit. The handler does only what a signal handler may: it writes the signal's number
// into a pipe that the main thread's event loop watches, and gives both signals back what they
// did before (their default action), so that a second one while the program ends ends it at
// once. A signal that was ignored when the program started (nohup, a script's background job)
// stays ignored.

#include <QObject>

#include <functional>

class QSocketNotifier;

class TTerminationSignals : public QObject {
 public:
  // onSignal runs on the main thread, once, for the first of the signals. One object at a time.
  explicit TTerminationSignals(std::function<void()> onSignal, QObject* parent = nullptr);
  // Gives the signals back what they did before.
  ~TTerminationSignals() override;
  TTerminationSignals(const TTerminationSignals&) = delete;
  TTerminationSignals& operator=(const TTerminationSignals&) = delete;

  // The number of the signal that came first, also of one the loop has not yet seen (onSignal
  // is not run for that one); 0 while none came.
  int Received();

 private:
  // Reads what the handler wrote; tell runs onSignal for the first signal.
  void Take(bool tell);

  std::function<void()> FOnSignal;
  QSocketNotifier* FNotifier = nullptr;
  int FReceived = 0;
};
