// SPDX-License-Identifier: GPL-3.0-or-later
// A function generator behind an instrument server: described by the server,
// set up and started by requests on its own connection, told of controllable
// changes, amplitude ranges and burst ends by notifications.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "hardware/generator_hardware.h"
#include "network/hardware_kxiss.h"

namespace korvex::hw {

class DataPacker;

class HardwareGeneratorKXISS : public AbstractHardwareGenerator, public AbstractHardwareKXISS {
 public:
  // Asks the server for the generator's description. Throws the network
  // exception of a failed request, "DataUnpacker: Out of range" for a
  // description cut short and "Verify data size doesn't match!!!".
  explicit HardwareGeneratorKXISS(std::shared_ptr<Korvex::Network::Connection> connection);
  ~HardwareGeneratorKXISS() override;

  uint64_t getAmplitudeRangeIndex() override { return activeAmplitudeRange_.load(); }
  // 4 when the status is not known.
  uint32_t getStatus() override;
  // Each throws the network exception of a failed request, so the device
  // level keeps its previous state; an error reply counts as done. A request
  // that cannot be built throws std::runtime_error.
  void start(const GeneratorSettings& settings) override;
  void stop(const GeneratorSettings& settings) override;
  void setOutputOn(const GeneratorSettings& settings) override;
  void setOutputInvert(const GeneratorSettings& settings) override;
  void setSignalType(const GeneratorSettings& settings) override;
  void setAmplitude(const GeneratorSettings& settings) override;
  void setFrequency(const GeneratorSettings& settings) override;
  void setOffset(const GeneratorSettings& settings) override;
  void setPhase(const GeneratorSettings& settings) override;
  void setSymmetry(const GeneratorSettings& settings) override;
  void setWidth(const GeneratorSettings& settings) override;
  void setLeadingEdgeTime(const GeneratorSettings& settings) override;
  void setTrailingEdgeTime(const GeneratorSettings& settings) override;
  void setData(const GeneratorSettings& settings) override;

 protected:
  void handleMessage(const Korvex::Network::Message& message) override;
  void onDeviceEvent(uint32_t code, uint32_t value) override;

 private:
  void send(uint32_t command, const DataPacker* payload = nullptr);
  void sendValue(uint32_t command, double value);

  std::atomic<uint64_t> activeAmplitudeRange_{0};
};

// The status mask a server reports, as a status ordinal: the one bit set
// besides bit 2 (0, 1 or 3), else 4.
uint32_t generatorStatusFromMask(uint32_t mask);

}  // namespace korvex::hw
