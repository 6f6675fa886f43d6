#pragma once
// A systemd-logind inhibitor lock that keeps the system from sleeping on idle: logind holds it
// for as long as we keep the file descriptor it handed out.

#include <mutex>

class TLogindSleepInhibitor {
 public:
  TLogindSleepInhibitor() = default;
  TLogindSleepInhibitor(const TLogindSleepInhibitor&) = delete;
  TLogindSleepInhibitor& operator=(const TLogindSleepInhibitor&) = delete;
  ~TLogindSleepInhibitor() { Release(); }

  // False when logind cannot be reached or refuses; true when the lock is held (also already).
  bool Acquire();
  // Drops the lock; true (nothing to do when none is held).
  bool Release();

 private:
  std::mutex FLock;
  int FDescriptor = -1;
};
