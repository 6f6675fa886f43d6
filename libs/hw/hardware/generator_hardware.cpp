#include "hardware/generator_hardware.h"

#include <stdexcept>

namespace korvex::hw {

AbstractHardwareGenerator::AbstractHardwareGenerator() {
  setVerifier(std::make_shared<AbstractHardwareGeneratorVerify>(info_));
}

AbstractHardwareGenerator::~AbstractHardwareGenerator() = default;

void AbstractHardwareGenerator::eventBurstCompleted() { emitEvent(Event::BurstCompleted, 0); }

void AbstractHardwareGenerator::setControllable(bool controllable) {
  if (controllable_.exchange(controllable) == controllable) return;
  emitEvent(Event::ControllableChanged, 0);
}

std::shared_ptr<AbstractHardwareGeneratorVerify> AbstractHardwareGenerator::getGeneratorVerifier() const {
  auto verifier = std::dynamic_pointer_cast<AbstractHardwareGeneratorVerify>(getVerifier());
  if (!verifier) throw std::logic_error("No generator verifier");
  return verifier;
}

}  // namespace korvex::hw
