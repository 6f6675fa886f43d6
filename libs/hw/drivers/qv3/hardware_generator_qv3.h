// SPDX-License-Identifier: GPL-3.0-or-later
// The QV3's function generator: a waveform memory read by a phase
// accumulator, behind an output stage of calibrated ladders. Every setter
// applies the whole settings record and programs only what changed since
// the last apply.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "drivers/qv3/qv3_generator_link.h"
#include "drivers/qv3/qv3_output_stage.h"
#include "usb/hardware_fx.h"

namespace korvex::hw {

class HardwareGeneratorQV3 final : public AbstractHardwareGeneratorFX2, public QV3GeneratorLink {
 public:
  // Raises ENoCalibration for an image it cannot use.
  HardwareGeneratorQV3(std::shared_ptr<FX2> controller, const std::vector<uint8_t>& eepromImage);
  ~HardwareGeneratorQV3() override;

  void eventBurstCompleted() override;
  uint64_t getAmplitudeRangeIndex() override;
  void start(const GeneratorSettings& settings) override;
  void stop(const GeneratorSettings& settings) override;
  void setOutputOn(const GeneratorSettings& settings) override { applySettings(settings); }
  void setSignalType(const GeneratorSettings& settings) override { applySettings(settings); }
  void setAmplitude(const GeneratorSettings& settings) override { applySettings(settings); }
  void setFrequency(const GeneratorSettings& settings) override { applySettings(settings); }
  void setOffset(const GeneratorSettings& settings) override { applySettings(settings); }
  void setPhase(const GeneratorSettings& settings) override { applySettings(settings); }
  void setSymmetry(const GeneratorSettings& settings) override { applySettings(settings); }
  void setData(const GeneratorSettings& settings) override;

  // A new FPGA image lost the programming: a switched-on output gets it all again.
  void reapply() override;

 private:
  void applySettings(const GeneratorSettings& settings);
  void applyLocked(const GeneratorSettings& settings);
  void applyOutputEnable(bool on);
  // What an apply after a failure or a new FPGA image must program anew.
  void forgetProgramming();
  void setOutputLevel(int32_t signalType, uint64_t rangeIndex, double amplitude, double offset);
  void sendLadder(uint8_t address, uint8_t value, uint8_t pattern);
  void buildWaveform(const GeneratorSettings& settings, bool positive);
  void writeFrequency(const GeneratorSettings& settings, bool rebuilt);

  // Guards everything below: setters, the oscilloscope's start thread and
  // the event loop all reach it.
  std::mutex mutex_;
  double maximumFrequency_ = 2e6;
  QV3OutputCalibration calibration_;
  bool outputOn_ = false;
  bool running_ = false;
  int32_t waveSignalType_ = 0;
  double wavePhase_ = 0;
  double waveSymmetry_ = 0;
  double appliedAmplitude_ = 0;
  double appliedOffset_ = 0;
  std::array<double, 2> appliedFrequency_{};
  int32_t appliedFrequencyMode_ = 0;
  bool dataPending_ = false;
  uint16_t appliedBurstCount_ = 0;
  bool dcPositive_ = false;
  bool dcPositivePrevious_ = true;
  uint64_t appliedRangeIndex_ = 0;
  uint8_t relayCode_ = 0;
  bool burstEventArmed_ = false;
  GeneratorSettings applied_;
};

}  // namespace korvex::hw
