// SPDX-License-Identifier: GPL-3.0-or-later
// The QV5 family's function generator: an FPGA engine that plays a memory of
// 16-bit samples at a synthesised clock, behind an output stage of a quad
// 12-bit DAC and relays. Each setter programs its own setting and what
// depends on it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "drivers/qv5/qv5_generator_calibration.h"
#include "drivers/qv5/qv5_generator_link.h"
#include "usb/hardware_fx.h"

namespace korvex::hw {

class IffChunk;
class HardwareGeneratorVerifyQV5;

class HardwareGeneratorQV5 final : public AbstractHardwareGeneratorFX2, public QV5GeneratorLink {
 public:
  // Raises ENoCalibration for an info tree it cannot use.
  HardwareGeneratorQV5(std::shared_ptr<FX2> controller, const IffChunk& infoTree);
  ~HardwareGeneratorQV5() override;

  void eventBurstCompleted() override;
  uint64_t getAmplitudeRangeIndex() override;
  uint32_t getStatus() override;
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
  void setTriggerOutput(int32_t id, const TriggerOutputSettings& output) override;
  bool triggerOutputManual(int32_t id) override;
  uint32_t objectIo(uint32_t code, const void* input, uint32_t inputSize, void* output, uint32_t* outputSize) override;

  // The oscilloscope reprogrammed the shared clock generator.
  void restoreClock() override;
  // Repeats short tables to fill at least 1024 samples in groups of four;
  // raises std::length_error when that exceeds the waveform memory.
  void uploadWaveform(const uint16_t* samples, uint64_t count);
  void setClock(double frequency);

  const QV5GeneratorCalibration& calibration() const { return calibration_; }
  double loadFactor() const { return loadFactor_; }

 private:
  void stopLocked();
  // Reads register 18 up to ten times until it shows the engine stopped.
  void waitStopped();
  void writeDac(uint8_t channel, int32_t code);
  void writeRangeRelay(uint8_t value);
  void writeOutputRelay(uint8_t value);
  bool outputActive() const { return outputOn_ || switchingOn_; }
  void rebuildIfPhaseApplies(const GeneratorSettings& settings, uint32_t signalTypes);

  // Every operation takes it, the oscilloscope's clock restore included; the
  // setters call one another, so it is recursive.
  std::recursive_mutex mutex_;
  std::shared_ptr<HardwareGeneratorVerifyQV5> verify_;
  QV5GeneratorCalibration calibration_;
  bool outputOn_ = false;
  bool switchingOn_ = false;
  bool running_ = false;
  uint8_t startByte_ = 0;
  int32_t mode_ = 0;
  int32_t waveSignalType_ = -1;
  double wavePhase_ = 0;
  double waveSymmetry_ = 0;
  uint64_t pulseHighSamples_ = 0;
  double waveLeadingEdge_ = 0;
  double waveTrailingEdge_ = 0;
  double overshootHigh_ = 0;
  double overshootLow_ = 0;
  uint64_t memorySize_ = 0;
  uint64_t rangeIndex_ = 0;
  // DAC channels: offset coarse, amplitude coarse, offset fine or compensation, amplitude fine.
  std::array<int32_t, 4> dacShadow_{0, 0xFFFF, 0, 0xFFFF};
  uint8_t rangeRelay_ = 0;
  double offsetRequested_ = 0;
  double offsetCorrection_ = 0;
  double clockFrequency_ = 0;
  uint8_t triggerOutputRegister_ = 0;
  bool burstEventArmed_ = false;
  double loadFactor_ = 1;
  // Set while a table is rebuilt, so that the frequency and amplitude it
  // programs do not ask for another rebuild.
  bool insideSignalType_ = false;
};

}  // namespace korvex::hw
