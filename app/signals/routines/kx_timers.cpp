/*
 * Turns seconds into a timer interval and runs a handler once per enabling. Each setter ends in
 * UpdateTimer, which restarts the full interval or leaves the timer stopped.
 */
#include "signals/routines/kx_timers.h"

#include <algorithm>
#include <cmath>
#include <limits>

uint32_t TimerMilliseconds(double seconds, int64_t minimum) {
  double ms = std::round(seconds * 1000);
  if (!(ms >= double(minimum))) ms = double(minimum);  // also not a number
  // 0.0004 s rounds to 0 and, with a minimum of 0, becomes 1 here.
  return uint32_t(std::clamp(ms, 1.0, double(std::numeric_limits<int32_t>::max())));
}

TKxTimerOneShot::TKxTimerOneShot(QObject* parent) : QObject(parent) {
  connect(&FTimer, &QTimer::timeout, this, [this] { Tick(); });
  UpdateTimer();
}

void TKxTimerOneShot::SetEnabled(bool value) {
  if (FEnabled == value) return;
  FEnabled = value;
  UpdateTimer();
}

void TKxTimerOneShot::SetInterval(uint32_t milliseconds) {
  if (FInterval == milliseconds) return;
  FInterval = milliseconds;
  UpdateTimer();
}

void TKxTimerOneShot::SetOnTimer(std::function<void()> handler) {
  FOnTimer = std::move(handler);
  UpdateTimer();
}

void TKxTimerOneShot::UpdateTimer() {
  FTimer.stop();
  if (FEnabled && FInterval > 0 && FOnTimer) FTimer.start(int(std::min<uint32_t>(FInterval, INT32_MAX)));
}

void TKxTimerOneShot::Tick() {
  if (!FEnabled || !FOnTimer) return;
  // Disabling first stops the repeating QTimer and lets the handler enable the timer again for
  // another run.
  SetEnabled(false);
  // The handler may replace itself; call a copy.
  const auto handler = FOnTimer;
  handler();
}

void TKxTimerDelay::Start() {
  // Enabling alone would return early on a running timer and not restart it.
  SetEnabled(false);
  SetEnabled(true);
}
