/*
 * Counts the cookies that are alive and turns the count's two edges, 0 to 1 and 1 to 0, into
 * events. Creating a cookie counts up and destroying it counts down, so a holder needs no call to
 * end its busy time. The sleep preventer hooks both events and passes flag words to an
 * execution-state function, which by default takes or releases a logind lock.
 */
#include "signals/devices/busy_counter.h"

#include "core/objects/hide_object.h"
#include "signals/devices/logind_inhibitor.h"

#include <memory>

class TDeviceBusyReference : public TInterfacedObject {
 public:
  explicit TDeviceBusyReference(TDeviceBusyCounter* counter) : FDeviceBusyCounter(counter) { counter->CountUp(); }

 protected:
  ~TDeviceBusyReference() override { FDeviceBusyCounter->CountDown(); }

 private:
  // A plain pointer, so the counter has to outlive each cookie it hands out.
  TDeviceBusyCounter* FDeviceBusyCounter;
};

ComPtr<IInterface> TDeviceBusyCounter::GetBusyCookie() {
  return ComPtr<IInterface>(static_cast<IInterface*>(NewObject<TDeviceBusyReference>(this)));
}

void TDeviceBusyCounter::CountUp() {
  // The test uses the result of the atomic increment itself, so just one thread sees the 1. With
  // two cookies the count goes 0, 1, 2, 1, 0 and the events fire at the first and the last step
  // alone.
  if (++FBusyCount == 1) DoSomethingBusy();
}

void TDeviceBusyCounter::CountDown() {
  if (--FBusyCount == 0) DoNothingBusy();
}

void TDeviceBusyCounter::DoSomethingBusy() {
  if (OnSomethingBusy) OnSomethingBusy(this);
}

void TDeviceBusyCounter::DoNothingBusy() {
  if (OnNothingBusy) OnNothingBusy(this);
}

TDeviceBusyCounter& DeviceBusyCounter() {
  static TDeviceBusyCounter counter;
  return counter;
}

TDevicesBusyPreventSleep::TDevicesBusyPreventSleep(TDeviceBusyCounter* counter, TSetExecutionState setExecutionState)
    : FDeviceBusyCounter(counter), FSetExecutionState(std::move(setExecutionState)) {
  // Both handlers capture this, which is why the class cannot be copied and its destructor clears
  // them.
  counter->OnSomethingBusy = [this](TDeviceBusyCounter*) { KeepAwake(); };
  counter->OnNothingBusy = [this](TDeviceBusyCounter*) { AllowSleep(); };
}

TDevicesBusyPreventSleep::~TDevicesBusyPreventSleep() {
  FDeviceBusyCounter->OnSomethingBusy = nullptr;
  FDeviceBusyCounter->OnNothingBusy = nullptr;
}

void TDevicesBusyPreventSleep::KeepAwake() {
  // Away mode is not available everywhere; without it the system still stays up.
  if (FSetExecutionState(ES_CONTINUOUS | ES_AWAYMODE_REQUIRED | ES_SYSTEM_REQUIRED) == 0)
    FSetExecutionState(ES_CONTINUOUS | ES_SYSTEM_REQUIRED);
}

void TDevicesBusyPreventSleep::AllowSleep() { FSetExecutionState(ES_CONTINUOUS); }

TSetExecutionState TDevicesBusyPreventSleep::SystemExecutionState() {
  // A std::function must be copyable; the shared pointer lets all copies work on the same lock.
  auto inhibitor = std::make_shared<TLogindSleepInhibitor>();
  // The login manager answers later, or never: the request counts as made, so that no second
  // one with other flags follows, and the inhibitor logs a lock that could not be had.
  return [inhibitor](uint32_t flags) -> uint32_t {
    // KeepAwake sets this bit and AllowSleep sends ES_CONTINUOUS alone, which therefore ends up in
    // Release.
    if ((flags & ES_SYSTEM_REQUIRED) != 0)
      inhibitor->Acquire();
    else
      inhibitor->Release();
    return ES_CONTINUOUS;
  };
}

namespace {

std::unique_ptr<TDevicesBusyPreventSleep>& SleepPreventer() {
  static std::unique_ptr<TDevicesBusyPreventSleep> preventer;
  return preventer;
}

}  // namespace

void StartPreventingSleep(TSetExecutionState setExecutionState) {
  // The old preventer must go before the new one is built: its destructor clears the counter's
  // handlers and would otherwise wipe those just installed.
  SleepPreventer().reset();
  SleepPreventer() = std::make_unique<TDevicesBusyPreventSleep>(&DeviceBusyCounter(), std::move(setExecutionState));
}

void StopPreventingSleep() { SleepPreventer().reset(); }
