#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A systemd-logind inhibitor lock that keeps the system from sleeping on idle: logind holds it
// for as long as we keep the file descriptor it handed out. The bus is asked on a thread of its
// own, over a connection of that thread's own (never the application's shared bus thread), so a
// login manager that is wedged, slow or behind a bus that stalls at any step holds up nobody:
// the caller goes on at once, the lock is taken when the answer comes, and the whole conversation
// is given up after the answer time, its connection closed. Nothing waits for the thread, neither
// the destructor nor the program's end.

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class TLogindSleepInhibitor {
 public:
  using TLog = std::function<void(const QString& line)>;
  // For the whole conversation (connecting, the greeting, Hello, Inhibit): long enough for a
  // loaded login manager, short enough that a wedged one is reported while the user still looks.
  static constexpr std::chrono::milliseconds kAnswerWithin{5000};

  // An empty address is the system bus's. Failures go to `log` (by default the debug log), one
  // line each.
  explicit TLogindSleepInhibitor(QString busAddress = {}, std::chrono::milliseconds answerWithin = kAnswerWithin,
                                 TLog log = {});
  TLogindSleepInhibitor(const TLogindSleepInhibitor&) = delete;
  TLogindSleepInhibitor& operator=(const TLogindSleepInhibitor&) = delete;
  // Releases the lock, and the asking thread gives up at once.
  ~TLogindSleepInhibitor();

  // Asks for the lock and returns at once, without waiting for the bus. Asking while the lock is
  // held or on its way asks nothing more.
  void Acquire();
  // Drops the lock, and the one still on its way when it comes.
  void Release();
  bool Held() const;

  struct TState;

 private:
  std::shared_ptr<TState> FState;
};
