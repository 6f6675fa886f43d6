#include "signals/routines/kx_timers.h"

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
  SetEnabled(false);
  // The handler may replace itself; call a copy.
  const auto handler = FOnTimer;
  handler();
}

void TKxTimerDelay::Start() {
  SetEnabled(false);
  SetEnabled(true);
}
