// SPDX-License-Identifier: GPL-3.0-or-later
// The generator driver of the simulated instruments: it accepts every
// setting and emulates only the end of a burst.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "devicemodel/one_shot_timer.h"
#include "hardware/generator_hardware.h"

namespace korvex::hw {

using GeneratorInfoFiller = std::function<void(GeneratorInfo&, const DeviceInfo&)>;
using GeneratorVerifierFactory = std::function<std::shared_ptr<AbstractHardwareVerify>(const GeneratorInfo&)>;

class HardwareGeneratorDemo : public AbstractHardwareGenerator {
 public:
  HardwareGeneratorDemo(const DeviceInfo& deviceInfo, const GeneratorInfoFiller& fillInfo,
                        const GeneratorVerifierFactory& createVerifier, bool hasBattery);
  ~HardwareGeneratorDemo() override;

  // In burst-count mode without an enabled trigger input, arms a timer that
  // reports the burst completed after the burst's duration.
  void start(const GeneratorSettings& settings) override;
  // Cancels a pending burst-completed event.
  void stop(const GeneratorSettings& settings) override;

 private:
  // Runs on the event loop: raises the end of the burst unless it is no longer the current one.
  void completeBurst(uint64_t burst);

  std::mutex timerLock_;
  std::unique_ptr<OneShotTimer> burstTimer_;
  uint64_t burst_ = 0;  // counts starts and stops; a fired timer's burst is current while it matches
};

// Seconds a burst of the settings lasts: periods (or samples) over frequency,
// times the burst count.
double demoBurstDuration(const GeneratorSettings& settings);

}  // namespace korvex::hw
