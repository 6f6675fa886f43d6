// SPDX-License-Identifier: GPL-3.0-or-later
// The contract between the device-level generator and every function
// generator driver: the operations a driver implements, their default
// answers, the capability record and the controllable flag. The device
// changes one setting at a time and hands the driver the whole settings
// record with each call; a setter applies only its own setting from it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "hardware/hardware_root.h"
#include "hardware/settings_records.h"
#include "hardware/verifiers/capabilities.h"
#include "hardware/verifiers/generator_verify.h"

namespace korvex::hw {

// Run states a driver reads from its instrument.
constexpr uint32_t kGeneratorStatusStopped = 0;
constexpr uint32_t kGeneratorStatusRunning = 1;
constexpr uint32_t kGeneratorStatusWaitingForTrigger = 3;
constexpr uint32_t kGeneratorStatusNone = 4;

class AbstractHardwareGenerator : public virtual AbstractHardware {
 public:
  ~AbstractHardwareGenerator() override;

  // Drivers call it when a burst has ended, on whatever thread noticed it.
  virtual void eventBurstCompleted();
  // The amplitude range the instrument's own auto ranging chose.
  virtual uint64_t getAmplitudeRangeIndex() { return 0; }
  virtual uint32_t getStatus() { return kGeneratorStatusNone; }
  virtual void start(const GeneratorSettings& settings) = 0;
  virtual void stop(const GeneratorSettings& settings) = 0;
  virtual void setOutputOn(const GeneratorSettings& /*settings*/) {}
  virtual void setOutputInvert(const GeneratorSettings& /*settings*/) {}
  virtual void setSignalType(const GeneratorSettings& /*settings*/) {}
  // Amplitude, range and auto ranging.
  virtual void setAmplitude(const GeneratorSettings& /*settings*/) {}
  // Frequency and frequency mode.
  virtual void setFrequency(const GeneratorSettings& /*settings*/) {}
  virtual void setOffset(const GeneratorSettings& /*settings*/) {}
  virtual void setPhase(const GeneratorSettings& /*settings*/) {}
  virtual void setSymmetry(const GeneratorSettings& /*settings*/) {}
  virtual void setWidth(const GeneratorSettings& /*settings*/) {}
  virtual void setLeadingEdgeTime(const GeneratorSettings& /*settings*/) {}
  virtual void setTrailingEdgeTime(const GeneratorSettings& /*settings*/) {}
  // The arbitrary waveform.
  virtual void setData(const GeneratorSettings& /*settings*/) {}
  virtual void setTriggerOutput(int32_t /*id*/, const TriggerOutputSettings& /*output*/) {}
  virtual bool triggerOutputManual(int32_t /*id*/) { return false; }

  const GeneratorInfo& getInfo() const { return info_; }
  // False while another party (a combined instrument, a network client)
  // controls the generator.
  bool isControllable() const { return controllable_.load(); }
  // A change raises the controllable-changed event.
  void setControllable(bool controllable);

  // The verifier in effect; throws std::logic_error when a driver installed
  // one that is not a generator verifier.
  std::shared_ptr<AbstractHardwareGeneratorVerify> getGeneratorVerifier() const;

 protected:
  // Clears the capability record and installs the common generator verifier
  // over it; the driver fills the record afterwards.
  AbstractHardwareGenerator();

  GeneratorInfo& info() { return info_; }

 private:
  std::atomic<bool> controllable_{true};
  GeneratorInfo info_;
};

}  // namespace korvex::hw
