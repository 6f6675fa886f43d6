#include "dialer.h"

#include <mutex>

namespace korvex::nw {
namespace {

struct DialerSlot {
  std::mutex lock;
  Dialer dial = nullptr;
  void* user = nullptr;
};

// Never destroyed: a fuzz target's last connect may come while the process exits.
DialerSlot& slot() {
  static auto* set = new DialerSlot;
  return *set;
}

}  // namespace

std::optional<int> dialForTesting(const char* url) {
  Dialer dial = nullptr;
  void* user = nullptr;
  {
    std::lock_guard guard(slot().lock);
    dial = slot().dial;
    user = slot().user;
  }
  if (dial == nullptr) return std::nullopt;
  // Outside the lock: a dialer that sets the dialer would otherwise wait for itself.
  return dial(user, url);
}

void setDialerForTesting(Dialer dial, void* user) {
  std::lock_guard guard(slot().lock);
  slot().dial = dial;
  slot().user = user;
}

}  // namespace korvex::nw
