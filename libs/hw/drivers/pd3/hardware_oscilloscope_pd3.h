// SPDX-License-Identifier: GPL-3.0-or-later
// The PD3 one-channel probe oscilloscope: 10-bit samples, a clock divided
// from 100 MHz, calibration in the signed info block, a front end behind an
// I2C port expander and a chain of DAC writes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "devicemodel/iff_chunk.h"
#include "usb/hardware_fx.h"

namespace korvex::hw {

class HardwareOscilloscopePD3 final : public AbstractHardwareOscilloscopeFX2 {
 public:
  // Raises ENoCalibration for calibration it cannot use.
  HardwareOscilloscopePD3(std::shared_ptr<FX2> controller, const IffChunk& infoBlock);
  ~HardwareOscilloscopePD3() override;

  void eventDataReady() override;
  void eventTriggered() override;
  bool isTimeoutTriggered() override { return timeoutTriggered_; }
  bool isForceTriggered() override { return forceTriggered_; }
  bool isChannelTriggered(uint16_t channel) override { return channel == 0 && channelTriggered_; }
  bool start(const OscilloscopeSettings& settings, bool configureOnly) override;
  uint32_t stop() override;
  int64_t getDataRawValueMin(uint16_t) override { return 0; }
  int64_t getDataRawValueZero(uint16_t) override { return 512; }
  int64_t getDataRawValueMax(uint16_t) override { return 1023; }
  uint32_t transferData(void** buffers, uint16_t channelCount, uint64_t start, uint32_t length) override;

 private:
  void readCalibration(const IffChunk& root, uint16_t usbProductId);
  void readScope(const IffChunk& scope, bool newer);
  void buildInfo();
  // Throws "cmd failed" and leaves the cache when a command fails.
  void setFrontEnd(uint8_t relay, uint16_t offset, uint16_t gain);

  bool channelTriggered_ = false;
  bool timeoutTriggered_ = false;
  bool forceTriggered_ = false;
  bool frontEndKnown_ = false;
  uint8_t relay_ = 0;
  uint16_t offset_ = 0;
  uint16_t gain_ = 0;
  std::array<uint16_t, 12> offsetTable_{};
  std::array<uint16_t, 12> gainTable_{};
  double blockSampleRateMax_ = 100e6;
  double streamSampleRateMax_ = 10e6;
  uint32_t recordLengthMax_ = 1048576;
  std::string modelText_;
};

}  // namespace korvex::hw
