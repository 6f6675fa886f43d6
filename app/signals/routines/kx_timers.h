#pragma once
// Timers that fire once per enabling: the one-shot timer disables itself before it calls its
// handler, and the delay timer restarts its full interval on every Start.

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>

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
