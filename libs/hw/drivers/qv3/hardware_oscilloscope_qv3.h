// SPDX-License-Identifier: GPL-3.0-or-later
// The QV3 oscilloscope: two channels behind an FX2 controller and an FPGA
// that needs its own image for each resolution, with resistance ranges
// where calibrated and the Probelink connection test.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "drivers/qv3/qv3_generator_link.h"
#include "usb/hardware_fx.h"

namespace korvex::hw {

class HardwareOscilloscopeQV3 final : public AbstractHardwareOscilloscopeFX2 {
 public:
  // The 12-bit image is loaded; raises ENoCalibration for an image it cannot use.
  HardwareOscilloscopeQV3(std::shared_ptr<FX2> controller, const std::vector<uint8_t>& eepromImage);
  ~HardwareOscilloscopeQV3() override;

  // The generator on the same FPGA; the link does not keep it alive.
  void setGenerator(std::weak_ptr<QV3GeneratorLink> generator) { generator_ = std::move(generator); }

  void eventDataReady() override;
  bool isTimeoutTriggered() override { return timeoutTriggered_; }
  bool isForceTriggered() override { return forceTriggered_; }
  bool isChannelTriggered(uint16_t channel) override { return channel < 2 && channelTriggered_[channel]; }
  bool isTriggerInputTriggered(uint32_t id) override;
  // Set when the combination cable triggered the last block.
  bool getMeasurementFlag() override { return combineLinkTriggered_; }
  bool start(const OscilloscopeSettings& settings, bool configureOnly) override;
  uint32_t stop() override;
  const std::vector<uint8_t>* getProbelinkData() override { return &probelinkData_; }
  int64_t getDataRawValueMin(uint16_t) override { return rawValueMin_; }
  int64_t getDataRawValueZero(uint16_t) override { return rawValueZero_; }
  int64_t getDataRawValueMax(uint16_t) override { return rawValueMax_; }
  void setCombineMode(uint32_t mode) override;
  uint32_t postProcessData(void** buffers, uint16_t channelCount, uint32_t length) override;

 private:
  struct OhmCalibration {
    double sourceVoltage = 0;
    double valueA = 0;
    double valueB = 0;
    double parallelResistance = 0;
    double referenceLow = 0;
    double referenceHigh = 0;
  };
  struct Cache {
    bool known = false;
    uint16_t first = 0;
    uint16_t second = 0;
  };
  // Per channel, indexed by DAC index + 3.
  struct DacTables {
    std::array<uint16_t, 12> offsetA{};
    std::array<uint16_t, 12> offsetB{};
    std::array<uint16_t, 12> gain{};
    std::array<uint16_t, 12> gain8Bit{};
  };

  void readCalibration(const std::vector<uint8_t>& image);
  void buildInfo();
  void readFpgaVersion();
  void loadResolution(uint8_t resolution);
  // Each answers whether a command went out; a failed one throws and leaves its cache.
  bool setFrontEndWord(uint16_t channel, uint16_t word, bool force);
  bool setGainDac(uint16_t channel, size_t index, bool force);
  bool setOffsetDacs(uint16_t channel, size_t index, bool force);
  void updateRawLimits();
  bool frontEnd(const OscilloscopeSettings& settings);
  bool measure(const OscilloscopeSettings& settings);
  // The voltage range index and the reference resistor a resistance range measures with.
  size_t ohmVoltRange(size_t range) const;
  double ohmReference(uint16_t channel, size_t range) const;
  // The level of a resistance range's fraction x as a fraction of its voltage range.
  double ohmLevel(uint16_t channel, size_t range, double x) const;

  uint8_t currentResolution_ = 12;
  uint8_t resolutionShift_ = 4;
  int64_t rawValueMin_ = 0;
  int64_t rawValueZero_ = 2048;
  int64_t rawValueMax_ = 4095;
  std::array<Cache, 2> frontEndWord_{};
  std::array<Cache, 2> offsets_{};
  std::array<Cache, 2> gains_{};
  std::array<bool, 2> channelTriggered_{};
  std::array<bool, 4> triggerInputTriggered_{};
  bool combineLinkTriggered_ = false;
  bool timeoutTriggered_ = false;
  bool forceTriggered_ = false;
  int32_t ohmKind_ = 0;
  std::array<OhmCalibration, 2> ohmCalibration_{};
  std::array<DacTables, 2> dacTables_{};
  double sampleRateMax_ = 0;
  bool probelinkRunning_ = false;
  std::vector<uint8_t> probelinkData_ = std::vector<uint8_t>(2, 0);
  std::weak_ptr<QV3GeneratorLink> generator_;
};

}  // namespace korvex::hw
