#pragma once
// A systemd-logind inhibitor lock that keeps the system from sleeping on idle: logind holds it
// for as long as we keep the file descriptor it handed out. The bus is asked on a thread of its
// own, so a login manager that is wedged, slow or behind a socket that never speaks holds up
// nobody: the caller goes on at once, and the lock is taken when the answer comes.

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class TLogindSleepInhibitor {
 public:
  using TLog = std::function<void(const QString& line)>;
  // Long enough for a loaded login manager, short enough that a wedged one is reported while
  // the user still looks.
  static constexpr std::chrono::milliseconds kAnswerWithin{5000};

  // An empty address is the system bus's. Failures go to `log` (by default the debug log), one
  // line each.
  explicit TLogindSleepInhibitor(QString busAddress = {}, std::chrono::milliseconds answerWithin = kAnswerWithin,
                                 TLog log = {});
  TLogindSleepInhibitor(const TLogindSleepInhibitor&) = delete;
  TLogindSleepInhibitor& operator=(const TLogindSleepInhibitor&) = delete;
  // Releases the lock; an answer still on its way is released when it comes.
  ~TLogindSleepInhibitor() { Release(); }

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
