// SPDX-License-Identifier: GPL-3.0-or-later
// An opened function generator as the application's handle sees it: a copy of
// the generator's capabilities, its complete current configuration and its
// run state. Every change is verified first, then stored, then handed to the
// hardware with the whole settings record where the instrument must follow
// at once. Queries and setters take no lock; the run state is guarded.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "devicemodel/device.h"
#include "devicemodel/trigger_io.h"
#include "hardware/generator_hardware.h"
#include "hardware/settings_records.h"

namespace korvex::hw {

class Generator : public AbstractDevice, public TriggerInputs, public TriggerOutputs {
 public:
  explicit Generator(std::shared_ptr<AbstractHardwareGenerator> hardware);
  // Switches the output off and stops the generator; failures are swallowed.
  ~Generator() override;

  void handleHardwareEvent(Event event, uint32_t value) override;
  // Answers the read-only capability codes 73 to 75, passes the rest on.
  uint32_t objectIo(uint32_t code, const void* input, uint32_t inputSize, void* output, uint32_t* outputSize) override;
  void triggerOutputChanged(const TriggerOutput& output) override;
  bool triggerOutputTrigger(uint32_t id) override;

  const GeneratorInfo& getInfo() const { return info_; }
  bool isControllable() const;

  // Fixed properties of the instrument.
  int32_t getConnectorType() const { return info_.connectorType; }
  bool isDifferential() const { return info_.isDifferential; }
  double getImpedance() const { return info_.impedance; }
  int32_t getResolution() const { return info_.resolution; }
  double getOutputValueMin() const { return info_.outputValueMin; }
  double getOutputValueMax() const { return info_.outputValueMax; }
  bool hasOutputInvert() const { return info_.hasOutputInvert; }
  int32_t getDataRawType() const { return info_.dataRawType; }
  uint64_t getDataRawValueMin() const { return info_.dataRawValueMin; }
  uint64_t getDataRawValueZero() const { return info_.dataRawValueZero; }
  uint64_t getDataRawValueMax() const { return info_.dataRawValueMax; }
  bool getOutputOn() const { return settings_.outputEnable; }
  bool getOutputInvert() const { return settings_.outputInvert; }

  // Value and capability queries: a setting the signal type lacks reads as
  // its neutral value; the Ex forms answer for explicitly given settings.
  int32_t getSignalType() const { return settings_.signalType; }
  uint32_t getSignalTypes() const { return info_.signalTypes; }
  int32_t getMode() const { return settings_.mode; }
  uint64_t getModes() const;
  uint64_t getModesNative() const { return info_.modes; }
  uint64_t getModesEx(int32_t type, int32_t frequencyMode) const;
  double getAmplitude() const;
  double getAmplitudeMin() const { return getAmplitudeMinEx(settings_.signalType); }
  double getAmplitudeMax() const { return getAmplitudeMaxEx(settings_.signalType); }
  double getAmplitudeMinEx(int32_t type) const;
  double getAmplitudeMaxEx(int32_t type) const;
  double getAmplitudeRange() const;
  const std::vector<double>& getAmplitudeRanges() const { return info_.amplitudeRanges; }
  bool getAmplitudeAutoRanging() const;
  double getFrequency() const;
  double getFrequencyMin() const { return getFrequencyMinEx(settings_.frequencyMode, settings_.signalType); }
  double getFrequencyMax() const { return getFrequencyMaxEx(settings_.frequencyMode, settings_.signalType); }
  double getFrequencyMinEx(int32_t frequencyMode, int32_t type) const;
  double getFrequencyMaxEx(int32_t frequencyMode, int32_t type) const;
  // 2 when the type has no frequency modes.
  int32_t getFrequencyMode() const;
  uint32_t getFrequencyModes() const { return getFrequencyModesEx(settings_.signalType); }
  uint32_t getFrequencyModesEx(int32_t type) const;
  double getOffset() const;
  double getOffsetMin() const { return getOffsetMinEx(settings_.signalType); }
  double getOffsetMax() const { return getOffsetMaxEx(settings_.signalType); }
  double getOffsetMinEx(int32_t type) const;
  double getOffsetMaxEx(int32_t type) const;
  double getPhase() const;
  double getPhaseMin() const { return getPhaseMinEx(settings_.signalType); }
  double getPhaseMax() const { return getPhaseMaxEx(settings_.signalType); }
  double getPhaseMinEx(int32_t type) const;
  double getPhaseMaxEx(int32_t type) const;
  double getSymmetry() const;
  double getSymmetryMin() const { return getSymmetryMinEx(settings_.signalType); }
  double getSymmetryMax() const { return getSymmetryMaxEx(settings_.signalType); }
  double getSymmetryMinEx(int32_t type) const;
  double getSymmetryMaxEx(int32_t type) const;
  double getWidth() const;
  double getWidthMin() const;
  double getWidthMax() const;
  double getWidthMinEx(int32_t type, double frequency) const { return verifyWidthEx(0, type, frequency); }
  double getWidthMaxEx(int32_t type, double frequency) const;
  double getLeadingEdgeTime() const;
  double getTrailingEdgeTime() const;
  double getLeadingEdgeTimeMin() const;
  double getLeadingEdgeTimeMax() const;
  double getTrailingEdgeTimeMin() const;
  double getTrailingEdgeTimeMax() const;
  double getLeadingEdgeTimeMinEx(int32_t type, double frequency, double symmetry, double width,
                                 double trailingEdgeTime) const;
  double getLeadingEdgeTimeMaxEx(int32_t type, double frequency, double symmetry, double width,
                                 double trailingEdgeTime) const;
  double getTrailingEdgeTimeMinEx(int32_t type, double frequency, double symmetry, double width,
                                  double leadingEdgeTime) const;
  double getTrailingEdgeTimeMaxEx(int32_t type, double frequency, double symmetry, double width,
                                  double leadingEdgeTime) const;
  uint64_t getDataLength() const { return getDataLengthEx(settings_.signalType); }
  uint64_t getDataLengthMin() const { return getDataLengthMinEx(settings_.signalType); }
  uint64_t getDataLengthMax() const { return getDataLengthMaxEx(settings_.signalType); }
  uint64_t getDataLengthEx(int32_t type) const;
  uint64_t getDataLengthMinEx(int32_t type) const;
  uint64_t getDataLengthMaxEx(int32_t type) const;
  uint64_t getBurstCount() const;
  uint64_t getBurstCountMin() const { return getBurstCountMinEx(settings_.mode); }
  uint64_t getBurstCountMax() const { return getBurstCountMaxEx(settings_.mode); }
  uint64_t getBurstCountMinEx(int32_t mode) const;
  uint64_t getBurstCountMaxEx(int32_t mode) const;
  uint64_t getBurstSampleCount() const;
  uint64_t getBurstSampleCountMin() const { return getBurstSampleCountMinEx(settings_.mode); }
  uint64_t getBurstSampleCountMax() const { return getBurstSampleCountMaxEx(settings_.mode); }
  uint64_t getBurstSampleCountMinEx(int32_t mode) const;
  uint64_t getBurstSampleCountMaxEx(int32_t mode) const;
  uint64_t getBurstSegmentCount() const;
  uint64_t getBurstSegmentCountMin() const { return getBurstSegmentCountMinEx(settings_.mode); }
  uint64_t getBurstSegmentCountMax() const;
  uint64_t getBurstSegmentCountMinEx(int32_t mode) const;
  uint64_t getBurstSegmentCountMaxEx(int32_t mode, int32_t type, int32_t frequencyMode, double frequency,
                                     uint64_t dataLength) const;

  // Setters: a setting the signal type lacks, an uncontrollable generator or
  // an impossible request leaves everything unchanged; otherwise the verified
  // value is stored. The caller reads the value back to see what was set.
  void setSignalType(int32_t type);
  void setMode(int32_t mode);
  void setFrequencyMode(int32_t frequencyMode);
  void setAmplitude(double amplitude);
  void setAmplitudeRange(double range);
  void setAmplitudeAutoRanging(bool autoRanging);
  void setFrequency(double frequency);
  void setOffset(double offset);
  void setOutputInvert(bool invert);
  void setPhase(double phase);
  void setSymmetry(double symmetry);
  void setWidth(double width);
  // Re-verifies the stored width, which the period bounds.
  void setWidth();
  void setLeadingEdgeTime(double edgeTime);
  void setTrailingEdgeTime(double edgeTime);
  // Burst counts reach the hardware with the next start.
  void setBurstCount(uint64_t count);
  void setBurstSampleCount(uint64_t count);
  void setBurstSegmentCount(uint64_t count);

  // What a value would become, with the current settings or with explicit ones.
  double verifyAmplitude(double amplitude) const;
  double verifyFrequency(double frequency) const;
  double verifyOffset(double offset) const;
  double verifyPhase(double phase) const;
  double verifySymmetry(double symmetry) const;
  double verifyWidth(double width) const;
  double verifyLeadingEdgeTime(double edgeTime) const;
  double verifyTrailingEdgeTime(double edgeTime) const;
  uint64_t verifyDataLength(uint64_t length) const;
  uint64_t verifyBurstSegmentCount(uint64_t count) const;
  double verifyAmplitudeEx(double amplitude, int32_t type, bool autoRanging, uint64_t rangeIndex, double offset,
                           bool outputInvert) const;
  double verifyFrequencyEx(double frequency, int32_t frequencyMode, int32_t type, uint64_t dataLength,
                           double width) const;
  double verifyOffsetEx(double offset, int32_t type, double amplitude, bool outputInvert) const;
  double verifyPhaseEx(double phase, int32_t type) const;
  double verifySymmetryEx(double symmetry, int32_t type) const;
  double verifyWidthEx(double width, int32_t type, double frequency) const;
  double verifyLeadingEdgeTimeEx(double edgeTime, int32_t type, double frequency, double symmetry, double width,
                                 double trailingEdgeTime) const;
  double verifyTrailingEdgeTimeEx(double edgeTime, int32_t type, double frequency, double symmetry, double width,
                                  double leadingEdgeTime) const;
  uint64_t verifyDataLengthEx(uint64_t length, int32_t type) const;
  uint64_t verifyBurstSegmentCountEx(uint64_t count, int32_t mode, int32_t type, int32_t frequencyMode,
                                     double frequency, uint64_t dataLength) const;

  // Arbitrary waveforms, only for a supported arbitrary type of a controllable
  // generator. Raw samples have the generator's raw type; a count that the
  // verifier changes is resampled linearly; no samples load a zero waveform
  // of the shortest length. Float samples are normalised to full scale.
  bool setDataRaw(const void* samples, uint64_t count, int32_t type);
  bool setDataRaw(const void* samples, uint64_t count) { return setDataRaw(samples, count, settings_.signalType); }
  bool setData(const float* values, uint64_t count) { return setDataEx(values, count, settings_.signalType); }
  bool setDataEx(const float* values, uint64_t count, int32_t type);
  // The stored waveform, dataLength raw samples.
  const std::vector<uint8_t>& getData() const { return settings_.data; }

  // Run control; start and stop never throw, they answer false.
  bool start();
  bool stop();
  // 1 when stopped, else 1 << the hardware's status with bit 2 added during
  // a burst; 0 when the hardware has no status.
  uint32_t getStatus();
  bool isRunning();
  bool isBurstActive();
  // A refusal of the hardware restores the previous state.
  void setOutputOn(bool on);
  bool anyTriggerInputEnabled();

 private:
  // The current arguments of the verifier: each setting the signal type
  // lacks is passed as its neutral value.
  struct Arguments {
    int32_t type;
    double frequency;
    int32_t frequencyMode;
    uint64_t dataLength;
    double width;
    double amplitude;
    double symmetry;
    double leadingEdgeTime;
    double trailingEdgeTime;
  };
  Arguments currentArguments() const;

  bool isSupported(int32_t type) const;
  bool hasEdgeTimes(int32_t type) const;
  bool hasSegmentGate(int32_t mode, int32_t type, int32_t frequencyMode) const;
  std::shared_ptr<AbstractHardwareGeneratorVerify> verifier() const;
  // Calls the hardware operation while the output is on, or always.
  void apply(void (AbstractHardwareGenerator::*operation)(const GeneratorSettings&), bool always = false);
  void fixMode();
  void reverifyEdgeTimes();

  std::shared_ptr<AbstractHardwareGenerator> hardware_;
  const GeneratorInfo info_;
  GeneratorSettings settings_;
  bool running_ = false;
  bool burstActive_ = false;
  std::mutex mutex_;
};

}  // namespace korvex::hw
