#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Timers that fire once per enabling: the one-shot timer disables itself before it calls its
// handler, and the delay timer restarts its full interval on every Start.

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>

// The larger of minimum and seconds in whole milliseconds, as the timer takes it (1 to the
// largest 32-bit interval); a past time or one that is not a number gives the minimum.
uint32_t TimerMilliseconds(double seconds, int64_t minimum);

class TKxTimerOneShot : public QObject {
 public:
  explicit TKxTimerOneShot(QObject* parent = nullptr);

  // Runs while enabled with an interval above 0 and a handler assigned.
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value);
  uint32_t Interval() const { return FInterval; }
  void SetInterval(uint32_t milliseconds);
  void SetOnTimer(std::function<void()> handler);

 private:
  void UpdateTimer();
  void Tick();

  QTimer FTimer;
  std::function<void()> FOnTimer;
  bool FEnabled = true;
  uint32_t FInterval = 1000;
};

class TKxTimerDelay : public TKxTimerOneShot {
 public:
  using TKxTimerOneShot::TKxTimerOneShot;
  // Disables, then enables again: the interval starts anew.
  void Start();
};
