#include "network/kxiss_hardware_factory.h"

#include <mutex>
#include <utility>

#include "network/generator_kxiss.h"
#include "network/oscilloscope_kxiss.h"

namespace korvex::hw {

namespace {

std::mutex gFactoriesLock;
KXISSHardwareFactories gFactories{
    [](std::shared_ptr<Korvex::Network::Connection> connection) -> std::shared_ptr<AbstractHardwareOscilloscope> {
      return std::make_shared<HardwareOscilloscopeKXISS>(std::move(connection));
    },
    [](std::shared_ptr<Korvex::Network::Connection> connection) -> std::shared_ptr<AbstractHardwareGenerator> {
      return std::make_shared<HardwareGeneratorKXISS>(std::move(connection));
    }};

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
