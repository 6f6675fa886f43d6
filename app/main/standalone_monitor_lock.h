#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The lock that gives one running instance the standalone-instruments monitor: an exclusive,
// non-blocking lock on the monitor file's ".lock" file, taken at most once per run and held
// until the lock object goes. The lock file itself is never deleted.

#include <QString>

// "StandaloneInstrumentsMonitor.kxm" in the auto-files folder; empty without that folder.
QString GetStandaloneMonitorFileName();

class TStandaloneMonitorLock {
 public:
  explicit TStandaloneMonitorLock(QString lockFileName) : FLockFileName(std::move(lockFileName)) {}
  ~TStandaloneMonitorLock();
  TStandaloneMonitorLock(const TStandaloneMonitorLock&) = delete;
  TStandaloneMonitorLock& operator=(const TStandaloneMonitorLock&) = delete;

  // Opens or creates the lock file and locks it, on the first call only; whether the lock is
  // held.
  bool Lock();
  bool Tried() const { return FTried; }
  // Raises the "in use by another program" error when the lock cannot be had.
  void Ensure();

 private:
  QString FLockFileName;
  bool FTried = false;
  int FHandle = -1;
};
