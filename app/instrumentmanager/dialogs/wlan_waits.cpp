#include "instrumentmanager/dialogs/wlan_waits.h"

#include "coregui/uibase/progress.h"
#include "instrumentmanager/dialogs/wlan_backend.h"

#include <chrono>
#include <thread>

namespace {
using namespace std::chrono_literals;

constexpr uint32_t kAccessPointNetwork = 0xC0A8FF00;  // 192.168.255.0
constexpr uint32_t kAccessPointMask = 0xFFFFFF00;

enum class TRead { Done, NotYet, Failed };

template <class TReader>
bool Poll(int32_t reads, std::chrono::milliseconds interval, IProgress* progress, TReader read) {
  for (int32_t i = 0; i < reads; ++i) {
    if (i > 0) std::this_thread::sleep_for(interval);
    if (progress) progress->StepIt();
    switch (read()) {
      case TRead::Done: return true;
      case TRead::Failed: return false;
      case TRead::NotYet: break;
    }
  }
  return false;
}
}  // namespace

bool WaitForInterfaceConnected(IWlanBackend& wlan, const QString& interface, IProgress* progress) {
  return Poll(50, 100ms, progress, [&] {
    TWlanInterfaceState state = TWlanInterfaceState::Other;
    if (!wlan.InterfaceState(interface, state)) return TRead::Failed;
    return state == TWlanInterfaceState::Connected ? TRead::Done : TRead::NotYet;
  });
}

bool WaitForAccessPointAddress(IWlanBackend& wlan, const QString& interface, IProgress* progress) {
  return Poll(40, 250ms, progress, [&] {
    std::vector<uint32_t> addresses;
    if (!wlan.IPv4Addresses(interface, addresses)) return TRead::Failed;
    return !addresses.empty() && (addresses.front() & kAccessPointMask) == kAccessPointNetwork ? TRead::Done
                                                                                               : TRead::NotYet;
  });
}
