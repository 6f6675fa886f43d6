// SPDX-License-Identifier: GPL-3.0-or-later
// The four-channel FX2 oscilloscopes of the QV4 family (QV4, QV4D, RZ4D and
// the ZRM5004 variants): one FPGA image per clock source, enciphered
// calibration, digital gain correction and block reads by address.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "drivers/qv4/eeprom_qv4.h"
#include "usb/hardware_fx.h"

namespace korvex::hw {

class HardwareOscilloscopeQV4 final : public AbstractHardwareOscilloscopeFX2 {
 public:
  // Raises ENoCalibration for calibration it cannot use.
  HardwareOscilloscopeQV4(std::shared_ptr<FX2> controller, const std::shared_ptr<EepromQV4>& eeprom);
  ~HardwareOscilloscopeQV4() override;

  void eventDataReady() override;
  void eventTriggered() override;
  bool isTimeoutTriggered() override { return timeoutTriggered_; }
  bool isForceTriggered() override { return forceTriggered_; }
  bool isChannelTriggered(uint16_t channel) override { return channel < 4 && channelTriggered_[channel]; }
  // Set when the combination cable triggered the last block.
  bool getMeasurementFlag() override { return combineLinkTriggered_; }
  bool start(const OscilloscopeSettings& settings, bool configureOnly) override;
  uint32_t stop() override;
  const std::vector<uint8_t>* getProbelinkData() override { return &probelinkData_; }
  int64_t getDataRawValueMin(uint16_t channel) override;
  int64_t getDataRawValueZero(uint16_t channel) override;
  int64_t getDataRawValueMax(uint16_t channel) override;
  bool isRangeMaxReachable(uint16_t channel) override;
  void setCombineMode(uint32_t mode) override;
  uint32_t transferData(void** buffers, uint16_t channelCount, uint64_t start, uint32_t length) override;
  uint32_t postProcessData(void** buffers, uint16_t channelCount, uint32_t length) override;

  // Loads the clock source's FPGA image and waits for the FPGA's magic value.
  static void selectClockSource(FX2& controller, int32_t clockSource);

 private:
  struct OhmCalibration {
    double sourceVoltage = 0;
    double resistanceA = 0;
    double resistanceB = 0;
    double resistanceC = 0;
  };
  struct FrontEnd {
    uint8_t relay = 0;
    uint16_t offset = 0;
    bool relayKnown = false;
    bool offsetKnown = false;
  };

  void readCalibration(const EepromQV4& eeprom);
  void readChannel(const EepromQV4& eeprom, const EepromQV4::Node& node);
  void setNames();
  void buildInfo();
  // Each answers whether a command went out; a failed one throws and leaves the cache.
  bool setRelay(uint16_t channel, uint8_t relay);
  bool setOffset(uint16_t channel, uint16_t offset);
  void updateRawLimits();
  // The voltage range index a channel's current range measures on.
  size_t voltageRangeOf(uint16_t channel) const;
  double ohmVoltage(uint16_t channel, double resistance) const;
  bool frontEnd(const OscilloscopeSettings& settings);
  bool measure(const OscilloscopeSettings& settings);
  void endProbelink();

  std::array<bool, 4> channelTriggered_{};
  bool combineLinkTriggered_ = false;
  bool timeoutTriggered_ = false;
  bool forceTriggered_ = false;
  std::array<int64_t, 4> rawValueMin_{};
  std::array<int64_t, 4> rawValueZero_{};
  std::array<int64_t, 4> rawValueMax_{};
  std::array<bool, 4> rangeMaxReachable_{};
  std::vector<uint8_t> probelinkData_ = std::vector<uint8_t>(4, 0);
  uint8_t resolutionShift_ = 4;
  bool ohmAvailable_ = false;
  std::array<OhmCalibration, 4> ohmCalibration_{};
  uint16_t offsetType_ = 1;
  std::array<std::array<uint16_t, 9>, 4> offsetTable_{};
  std::array<std::array<uint16_t, 9>, 4> gainTable_{};
  std::array<FrontEnd, 4> frontEnd_{};
  std::array<FrontEnd, 4> savedFrontEnd_{};
  // -1 while no image is known to be loaded.
  int32_t loadedClockSource_ = 1;
  bool probelinkRunning_ = false;
  uint16_t probelinkChannel_ = 4;
  std::unique_ptr<OscilloscopeSettings> probelinkSettings_;
  int32_t linkDelay_ = 0;
  uint16_t variant_ = 2;
  double sampleRateMax_ = 0;
};

}  // namespace korvex::hw
