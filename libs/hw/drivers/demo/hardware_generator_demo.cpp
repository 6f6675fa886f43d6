#include "drivers/demo/hardware_generator_demo.h"

#include <algorithm>

#include "devicemodel/generator_modes.h"
#include "drivers/demo/hardware_oscilloscope_demo.h"

namespace korvex::hw {

double demoBurstDuration(const GeneratorSettings& settings) {
  const int32_t mode = settings.frequencyMode;
  // Without a frequency mode there is no frequency to divide by: the burst
  // then ends at once.
  if (mode != kFrequencyModeSignal && mode != kFrequencyModeSample) return 0;
  const double frequency = settings.frequency[static_cast<size_t>(mode)];
  if (!(frequency > 0)) return 0;
  const double perPeriod = mode == kFrequencyModeSample ? static_cast<double>(settings.dataLength) : 1.0;
  return perPeriod / frequency * static_cast<double>(settings.burstCount);
}

HardwareGeneratorDemo::HardwareGeneratorDemo(const DeviceInfo& deviceInfo, const GeneratorInfoFiller& fillInfo,
                                             const GeneratorVerifierFactory& createVerifier, bool hasBattery) {
  getDeviceInfo() = deviceInfo;
  fillInfo(info(), deviceInfo);
  setVerifier(createVerifier(getInfo()));
  applyDemoBattery(battery(), hasBattery);
  eventLoop().start();
}

HardwareGeneratorDemo::~HardwareGeneratorDemo() {
  eventSignal().disconnectAll();
  eventLoop().stop();
  std::unique_ptr<OneShotTimer> timer;
  {
    std::lock_guard lock(timerLock_);
    timer = std::move(burstTimer_);
  }
  if (timer) timer->stop();
}

void HardwareGeneratorDemo::start(const GeneratorSettings& settings) {
  const bool triggered = std::any_of(settings.triggerInputs.begin(), settings.triggerInputs.end(),
                                     [](const TriggerInputSettings& input) { return input.enabled; });
  if (settings.mode != kModeBurstCount || triggered) return;
  std::unique_ptr<OneShotTimer> previous;
  {
    std::lock_guard lock(timerLock_);
    const uint64_t burst = ++burst_;
    // The timer only hands the event to the event loop: the device calls start
    // and stop under its lock, which its handler of the event takes too, so an
    // event raised on the timer's thread would have start or stop wait for a
    // timer that waits for them.
    auto timer = std::make_unique<OneShotTimer>(
        [this, burst] { eventLoop().post([this, burst] { completeBurst(burst); }); }, demoBurstDuration(settings));
    previous = std::exchange(burstTimer_, std::move(timer));
  }
  if (previous) previous->stop();
}

void HardwareGeneratorDemo::stop(const GeneratorSettings& /*settings*/) {
  std::lock_guard lock(timerLock_);
  ++burst_;
  if (burstTimer_) burstTimer_->stop();
}

void HardwareGeneratorDemo::completeBurst(uint64_t burst) {
  {
    // A burst stopped or replaced after its timer fired reports nothing.
    std::lock_guard lock(timerLock_);
    if (burst != burst_) return;
  }
  eventBurstCompleted();
}

}  // namespace korvex::hw
