#include "network/kxiss_hardware_factory.h"

#include <mutex>
#include <utility>

namespace korvex::hw {

namespace {

std::mutex gFactoriesLock;
KXISSHardwareFactories gFactories;

}  // namespace

KXISSHardwareFactories setKXISSHardwareFactories(KXISSHardwareFactories factories) {
  std::lock_guard guard(gFactoriesLock);
  std::swap(gFactories, factories);
  return factories;
}

KXISSHardwareFactories getKXISSHardwareFactories() {
  std::lock_guard guard(gFactoriesLock);
  return gFactories;
}

}  // namespace korvex::hw
