#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps the system awake while any instrument is busy. Every busy party holds a cookie; the
// counter raises its something-busy event when the first cookie appears and its nothing-busy
// event when the last one goes, and the sleep preventer turns those into keep-awake and
// allow-sleep requests to the operating system.

#include "core/objects/interfaces.h"

#include <atomic>
#include <cstdint>
#include <functional>

class TDeviceBusyCounter {
 public:
  using TNotifyEvent = std::function<void(TDeviceBusyCounter* sender)>;

  TDeviceBusyCounter() = default;
  TDeviceBusyCounter(const TDeviceBusyCounter&) = delete;
  TDeviceBusyCounter& operator=(const TDeviceBusyCounter&) = delete;
  virtual ~TDeviceBusyCounter() = default;

  // The caller is busy for exactly as long as it holds the returned reference. Cookies may be
  // taken and released on any thread; a transition's event runs on the thread that made it.
  ComPtr<IInterface> GetBusyCookie();
  int32_t BusyCount() const { return FBusyCount.load(); }

  TNotifyEvent OnSomethingBusy;
  TNotifyEvent OnNothingBusy;

 protected:
  virtual void DoSomethingBusy();
  virtual void DoNothingBusy();

 private:
  friend class TDeviceBusyReference;
  void CountUp();
  void CountDown();

  std::atomic<int32_t> FBusyCount{0};
};

// The program's counter, created on first use.
TDeviceBusyCounter& DeviceBusyCounter();

// The operating system's execution-state request: flags as below, the previous state as result,
// 0 on failure.
using TSetExecutionState = std::function<uint32_t(uint32_t flags)>;
constexpr uint32_t ES_SYSTEM_REQUIRED = 0x00000001;
constexpr uint32_t ES_AWAYMODE_REQUIRED = 0x00000040;
constexpr uint32_t ES_CONTINUOUS = 0x80000000;

// Listens to a counter and asks the system to stay awake while it is busy. Destroying it
// detaches it from the counter without restoring the system's state.
class TDevicesBusyPreventSleep {
 public:
  explicit TDevicesBusyPreventSleep(TDeviceBusyCounter* counter,
                                    TSetExecutionState setExecutionState = SystemExecutionState());
  TDevicesBusyPreventSleep(const TDevicesBusyPreventSleep&) = delete;
  TDevicesBusyPreventSleep& operator=(const TDevicesBusyPreventSleep&) = delete;
  ~TDevicesBusyPreventSleep();

  // The system's request: on Linux a systemd-logind sleep and idle inhibitor held over D-Bus
  // while the system is to stay awake. It never waits for the bus: the lock is asked for and
  // taken when logind answers; where logind cannot be had, one line goes to the debug log.
  static TSetExecutionState SystemExecutionState();

 private:
  void KeepAwake();
  void AllowSleep();

  TDeviceBusyCounter* FDeviceBusyCounter;
  TSetExecutionState FSetExecutionState;
};

// The program's sleep preventer over DeviceBusyCounter(), from the start-up to the shut-down: a
// measuring instrument then keeps the system awake.
void StartPreventingSleep(TSetExecutionState setExecutionState = TDevicesBusyPreventSleep::SystemExecutionState());
void StopPreventingSleep();
