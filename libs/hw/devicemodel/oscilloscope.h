// SPDX-License-Identifier: GPL-3.0-or-later
// The device-level oscilloscope: it owns the current configuration in one
// settings record, answers capability questions from the driver's
// capability record, accepts every change only as the driver's verifier
// returns it, and runs the measurement cycle.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

#include "devicemodel/device.h"
#include "devicemodel/one_shot_timer.h"
#include "devicemodel/trigger_io.h"
#include "hardware/oscilloscope_hardware.h"
#include "hardware/settings_records.h"
#include "hardware/verifiers/oscilloscope_verify.h"

namespace korvex::hw {

class OscilloscopeChannel;

class Oscilloscope : public AbstractDevice, public TriggerInputs, public TriggerOutputs {
 public:
  class EMeasurementRunning : public std::runtime_error {
   public:
    EMeasurementRunning() : std::runtime_error("Measurement running") {}
  };
  class ENoActiveChannels : public std::runtime_error {
   public:
    ENoActiveChannels() : std::runtime_error("No active channels") {}
  };
  class ENoProbelinkSupport : public std::runtime_error {
   public:
    ENoProbelinkSupport() : std::runtime_error("No Probelink support") {}
  };

  // With ignoreHardwareEvents every hardware event is dropped (service use).
  Oscilloscope(std::shared_ptr<AbstractHardwareOscilloscope> hardware, bool ignoreHardwareEvents);
  // Stops a running measurement first.
  ~Oscilloscope() override;

  void handleHardwareEvent(Event event, uint32_t value) override;
  uint32_t objectIo(uint32_t code, const void* input, uint32_t inputSize, void* output, uint32_t* outputSize) override;
  bool isInputAvailable(const TriggerInput& input) override;
  bool isInputAvailableEx(const TriggerInput& input, int32_t measureMode) override;
  bool isInputTriggered(const TriggerInput& input) override;

  // Capabilities and current settings.
  uint32_t getMeasureModes() const { return info_.measureModes; }
  int32_t getMeasureMode() const { return settings_.measureMode; }
  const std::vector<uint8_t>& getResolutions() const { return info_.resolutions; }
  uint8_t getResolution() const { return settings_.resolution; }
  // Throws std::out_of_range when the current resolution is not listed.
  bool isResolutionEnhanced() const;
  bool isResolutionEnhancedEx(uint8_t resolution) const;
  uint32_t getAutoResolutionModes() const { return autoResolutionModes_; }
  int32_t getAutoResolutionMode() const { return autoResolutionMode_; }
  uint32_t getClockSources() const { return info_.clockSources; }
  int32_t getClockSource() const { return settings_.clockSource; }
  // Interface of this area; no caller in the program yet.
  std::vector<double> getClockSourceFrequencies() const { return getClockSourceFrequenciesEx(settings_.clockSource); }
  std::vector<double> getClockSourceFrequenciesEx(int32_t source) const;
  double getClockSourceFrequency() const;
  uint32_t getClockOutputs() const { return info_.clockOutputs; }
  int32_t getClockOutput() const { return settings_.clockOutput; }
  std::vector<double> getClockOutputFrequencies() const { return getClockOutputFrequenciesEx(settings_.clockOutput); }
  std::vector<double> getClockOutputFrequenciesEx(int32_t output) const;
  double getClockOutputFrequency() const;
  uint64_t getRecordLength() const { return settings_.recordLength; }
  uint64_t getRecordLengthMax() const { return getRecordLengthMaxEx(settings_.measureMode); }
  uint64_t getRecordLengthMaxEx(int32_t measureMode) const;
  double getSampleRate() const { return settings_.sampleRate; }
  double getSampleRateMax() const;
  uint32_t getSegmentCount() const { return isBlockMode() ? settings_.segmentCount : 0; }
  uint32_t getSegmentCountMax() const { return getSegmentCountMaxEx(settings_.measureMode); }
  uint32_t getSegmentCountMaxEx(int32_t measureMode) const;
  bool hasTrigger() const { return hasTriggerEx(settings_.measureMode); }
  bool hasTriggerEx(int32_t measureMode) const;
  bool hasPresamplesValid() const { return hasPresamplesValidEx(settings_.measureMode); }
  bool hasPresamplesValidEx(int32_t measureMode) const;
  bool getPresamplesValid() const { return hasPresamplesValid() && settings_.presamplesValid; }
  double getPreSampleRatio() const { return settings_.preSampleRatio; }
  bool hasTriggerDelay() const { return hasTriggerDelayEx(settings_.measureMode); }
  bool hasTriggerDelayEx(int32_t measureMode) const;
  double getTriggerDelay() const { return hasTriggerDelay() ? settings_.triggerDelay : 0; }
  double getTriggerDelayMax() const { return getTriggerDelayMaxEx(settings_.measureMode, settings_.sampleRate); }
  double getTriggerDelayMaxEx(int32_t measureMode, double sampleRate) const;
  double getTriggerTimeout() const;
  uint16_t getChannelCount() const { return static_cast<uint16_t>(channels_.size()); }
  OscilloscopeChannel* getChannel(uint16_t index) const;
  uint64_t getValidPreSampleCount() const;

  // Verifications: what a set would store; nothing changes.
  uint64_t verifyRecordLength(uint64_t recordLength) const;
  uint64_t verifyRecordLengthEx(uint64_t recordLength, int32_t measureMode, uint8_t resolution,
                                const ChannelEnables& enables) const;
  double verifySampleRate(double sampleRate) const;
  double verifySampleRateEx(double sampleRate, int32_t measureMode, uint8_t resolution,
                            const ChannelEnables& enables) const;
  void verifySampleRatesEx(double* sampleRates, uint64_t count, int32_t measureMode, int32_t autoResolutionMode,
                           uint8_t resolution, const ChannelEnables& enables) const;
  uint32_t verifySegmentCount(uint32_t segmentCount) const;
  uint32_t verifySegmentCountEx(uint32_t segmentCount, int32_t measureMode, uint64_t recordLength,
                                const ChannelEnables& enables) const;
  double verifyTriggerDelay(double delay) const;
  double verifyTriggerDelayEx(double delay, int32_t measureMode, double sampleRate) const;
  double verifyTriggerTimeout(double timeout) const;
  double verifyTriggerTimeoutEx(double timeout, int32_t measureMode, double sampleRate) const;

  // Setters store only what verification allows.
  void setMeasureMode(int32_t measureMode);
  void setResolution(uint8_t resolution);
  void setAutoResolutionMode(int32_t mode);
  void setSampleRate(double sampleRate);
  void setRecordLength(uint64_t recordLength);
  void setSegmentCount(uint32_t segmentCount);
  void setPreSampleRatio(double ratio);
  void setPresamplesValid(bool valid);
  void setClockSource(int32_t source);
  void setClockSourceFrequency(double frequency);
  void setClockOutput(int32_t output);
  void setClockOutputFrequency(double frequency);
  void setTriggerDelay(double delay);
  void setTriggerTimeout(double timeout);

  // Measurement cycle.
  void start();
  void startProbelink();
  void startProbelinkEx(const ChannelEnables& channels);
  bool stop();
  bool forceTrigger();
  bool isRunning() const;
  bool isTriggered() const;
  bool isDataOverflow() const;
  bool isProbelinkCompleted() const;
  bool isDataReady() const;
  bool isTimeoutTriggered() const;
  bool isForceTriggered() const;
  // The connection-test result, once per completed test.
  std::optional<std::vector<uint8_t>> getProbelinkData();
  // Samples delivered per channel; each call consumes one data-ready count.
  uint64_t getDataRaw(void** buffers, uint16_t bufferCount, uint64_t start, uint64_t count);
  uint64_t getData(float** buffers, uint16_t bufferCount, uint64_t start, uint64_t count);

  // For the channels.
  const OscilloscopeInfo& info() const { return info_; }
  const OscilloscopeSettings& settings() const { return settings_; }
  AbstractHardwareOscilloscope& hardware() const { return *hardware_; }
  std::shared_ptr<AbstractHardwareOscilloscopeVerify> verifier() const;
  ChannelEnables channelEnables() const { return korvex::hw::channelEnables(settings_); }
  ChannelEnables channelTriggerEnables() const { return korvex::hw::channelTriggerEnables(settings_); }
  bool isBlockMode() const { return settings_.measureMode == kMeasureModeBlock; }
  // Re-verifies what depends on the channel enables after one changed.
  void reverifyAfterEnableChange();

 private:
  // Copied from the settings at each start; fetches and the force-trigger
  // rule work on it so that settings changed meanwhile do not disturb them.
  struct Snapshot {
    int32_t measureMode = -1;
    bool probelinkTest = false;
    uint64_t recordLength = 0;
    uint32_t segmentCount = 0;
    double preSampleRatio = 0;
    double triggerTimeout = 0;
  };
  struct MeasurementState {
    int32_t dataReadyCount = 0;
    bool running = false;
    bool dataOverflow = false;
    bool triggered = false;
    bool radioLinkFailureSeen = false;
    bool probelinkCompleted = false;
  };

  bool isModeSupported(int32_t measureMode) const;
  double hardwareTimeoutMax(double sampleRate) const;
  double timeoutRule(double timeout, double sampleRate) const;
  void storeTimeout(double result, double sampleRate);
  void reapplyTimingAfterRateChange();
  void dropUnavailableTriggers();

  Snapshot snapshot() const;
  void startMeasurement(const OscilloscopeSettings& settings);
  // The hardware part of stop.
  bool stopHardware(const Snapshot& snapshot);
  bool forceTriggerIfWaiting();
  void destroyTimer();
  uint64_t takeDataReady();
  uint64_t readRaw(void* const* buffers, uint16_t bufferCount, uint64_t start, uint64_t count);
  void autoRange(void* const* pointers, uint16_t channelCount, uint64_t sampleCount);

  std::shared_ptr<AbstractHardwareOscilloscope> hardware_;
  const OscilloscopeInfo& info_;
  OscilloscopeSettings settings_;
  std::vector<std::unique_ptr<OscilloscopeChannel>> channels_;

  mutable std::mutex mutex_;
  MeasurementState state_;
  Snapshot snapshot_;

  bool softwareTimeout_ = false;
  double requestedTimeout_ = 0;
  std::mutex timerLock_;
  std::unique_ptr<OneShotTimer> timer_;

  uint32_t autoResolutionModes_ = 0;
  int32_t autoResolutionMode_ = 0;
  const bool ignoreHardwareEvents_;
  bool allowStartWithoutChannels_ = false;
};

}  // namespace korvex::hw
