// SPDX-License-Identifier: GPL-3.0-or-later
// The QV6 family of four-channel FX3 oscilloscopes (QV6, QV6 DIFF, RZ6,
// RZ6 DIFF and the ZRM models): one FPGA, a four-core ADC, a sample-clock
// synthesizer, four channel front-end controllers and a main controller.
// Calibration comes from the signed info block; the hardware keeps the
// last value written to each setting and skips writes that change nothing.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "drivers/qv6/qv6_acquisition_block.h"
#include "drivers/qv6/qv6_ohm.h"
#include "drivers/qv6/qv6_records.h"
#include "usb/hardware_fx.h"
#include "usb/info_block.h"

namespace korvex::hw {

class CombiDetectCMIQV6;

// What the info block gives beyond names and the capability record.
struct QV6InfoBlock {
  static constexpr size_t kOffsetsSize = 1350;    // "EOFF"
  static constexpr size_t kFineGainsSize = 120;   // "BRGA"
  static constexpr size_t kHalfSpansSize = 2592;  // "EDRA"
  static constexpr size_t kFullScalesSize = 590;  // "EFSG"

  std::vector<uint8_t> resolutions = {8, 12, 14, 16};
  double clockOffset = 0;  // ppm
  bool clockOffsetPresent = false;
  // 8 bits with 1, 2, 3-4 channels; 12 bits with 1, 2 channels; 12 bits
  // with 3-4 channels and 14 bits.
  std::array<double, 6> sampleRateMax{};
  double streamDataRateMax = 200e6;
  uint32_t memorySize = 256000000;
  bool ehss = false;
  // "EOFF", "BRGA", "EDRA", "EFSG" in this order.
  std::vector<uint8_t> tables = std::vector<uint8_t>(kOffsetsSize + kFineGainsSize + kHalfSpansSize + kFullScalesSize);
  uint16_t ohmKind = 0;  // 0 none, 1 "EOHM", 2 "EOH2"
  std::array<QV6OhmRecord, 4> ohmRecords{};
  std::array<bool, 4> ohmValid{};
  std::array<bool, 4> earthlock{};
  std::array<bool, 4> probelink{};
  std::array<bool, 4> eche{};
  std::array<std::array<float, 4>, 4> bandwidths{};

  const uint8_t* halfSpans() const { return tables.data() + kOffsetsSize + kFineGainsSize; }
};

class HardwareOscilloscopeQV6 : public AbstractHardwareOscilloscopeFX3 {
 public:
  static constexpr uint16_t kChannelCount = 4;
  static constexpr int32_t kAdcModeNone = 6;

  // Raises ENoCalibration for an info block it cannot use; other failures
  // of the set-up are thrown as the transport throws them.
  HardwareOscilloscopeQV6(std::shared_ptr<FX3> controller, InfoBlock infoBlock);
  // Powers the instrument down; never throws.
  ~HardwareOscilloscopeQV6() override;

  bool isTimeoutTriggered() override { return (triggerStatus_ & 0x02) != 0; }
  bool isForceTriggered() override { return (triggerStatus_ & 0x01) != 0; }
  bool isChannelTriggered(uint16_t channel) override { return channel < kChannelCount && channelTriggered_[channel]; }
  bool isTriggerInputTriggered(uint32_t id) override;
  bool getMeasurementFlag() override { return (triggerStatus_ & 0x04) != 0; }
  bool start(const OscilloscopeSettings& settings, bool configureOnly) override;
  uint32_t stop() override;
  bool forceTrigger() override;
  const std::vector<uint8_t>* getProbelinkData() override { return &probelinkData_; }
  uint64_t getValidPreSampleCount() override;
  int64_t getDataRawValueMin(uint16_t channel) override;
  int64_t getDataRawValueZero(uint16_t channel) override;
  int64_t getDataRawValueMax(uint16_t channel) override;
  bool isRangeMaxReachable(uint16_t) override { return true; }
  bool setEarthlockEnabled(uint16_t channel, bool enabled) override;
  bool setEarthlockThreshold(uint16_t channel, double threshold) override;
  void setCombineMode(uint32_t mode) override;
  uint64_t getMemorySize() override;
  uint32_t objectIo(uint32_t code, const void* input, uint32_t inputSize, void* output, uint32_t* outputSize) override;
  // Runs on the USB event thread; swallows what the handlers throw.
  void handleUsbEvent(korvex_usb_device_event event) override;
  void eventTriggered() override;
  void eventDataReady() override;
  // A block's 16-bit samples reach their raw range as they are copied out of
  // the read-out: one pass over them instead of a copy and a shift.
  uint32_t getData(void** buffers, uint16_t channelCount, uint64_t start, uint32_t length) override;
  uint32_t transferData(void** buffers, uint16_t channelCount, uint64_t start, uint32_t length) override;
  // Ohm channels leave as resistances, four bytes a sample.
  uint32_t postProcessData(void** buffers, uint16_t channelCount, uint32_t length) override;
  uint64_t getMemoryPosition() override { return endPointer_; }
  void setMemoryPosition(uint64_t position) override;
  uint32_t getSamplesPerMemoryWord() const;
  uint16_t getTriggerSampleOffset() const { return triggerSampleOffset_; }

  // Register programming; each throws what the transport throws unless it says otherwise.
  void setChannelPower(bool on);
  void setChannelFrontEnd(uint16_t channel, uint16_t level, uint32_t word);
  // Raises one Earthlock event per newly tripped channel; a failed read trips none.
  void pollEarthlock();
  // 0 and nothing written without ohm calibration.
  uint16_t setOhmCurrent(uint16_t channel, double value);
  // Interface of this area; no caller in the program yet.
  void writeOhmCurrentCode(uint16_t channel, uint16_t code);
  float readTemperature();
  void initAdc();
  void writeAdcRegister(uint8_t reg, uint16_t value);
  void writeAdcRegisters(const std::vector<AdcWrite>& writes);
  void setAdcFullScale(uint8_t value, bool force);
  void setAdcFineGains(const std::array<int8_t, 8>& gains);
  // False when the mode and mask are already in effect; throws
  // std::runtime_error "Timeout!" when the data path does not become ready.
  bool setAdcMode(int32_t mode, uint32_t channelMask);
  void initClockChip();
  void writeClockRegisterPair(SynthesizerWrite first, SynthesizerWrite second);
  void writeClockRegisters(const std::vector<SynthesizerWrite>& writes);
  // False when nothing changed; clock mode 4 throws "Should not happen!".
  bool setClock(uint32_t clockMode, uint32_t clockSource, double sourceFrequency, bool output);
  void writeControlSequenceA();
  void writeControlSequenceB();
  // The user's correction of the clock offset, in ppm.
  void setClockOffsetTune(double ppm) { clockOffsetTune_ = ppm; }

  const QV6InfoBlock& getInfoBlock() const { return infoBlock_; }
  CombiDetectCMIQV6* getCombiDetect() const;
  int32_t getAdcMode() const { return adcMode_; }
  uint8_t getTransferMode() const { return transferMode_; }
  std::array<uint16_t, 2> getInterleavePair() const { return interleavePair_; }

 protected:
  struct FrontEnd {
    uint32_t word = 0;
    uint16_t level = 0;
    bool known = false;
  };
  struct ClockCache {
    uint32_t clockMode = 4;  // no caller passes it, so the first setClock programs
    uint32_t clockSource = 0;
    double sourceFrequency = 0;
    bool output = false;
    bool option2 = false;
    double offset = 0;
    bool offsetPresent = false;
    double tune = 0;
  };

  // Per enabled channel of the last start.
  struct RunChannel {
    uint64_t rangeIndex = 0;
    uint16_t halfSpan = 0;
    bool earthlock = false;
    uint16_t ohmSourceCode = 0;
    // A resistance channel's trigger levels are resistances; these turn them into voltages.
    bool ohm = false;
    QV6OhmCircuit circuit = QV6OhmCircuit::Single;
    uint32_t point = 0;
    double fullScale = 0;   // volts of the voltage range measured with
    double resistance = 0;  // ohms at the top of the range
  };
  // What a channel's front end and ADC get for one start.
  struct ChannelProgram {
    uint32_t word = 0;
    uint16_t level = 0;
    int32_t adcCode = -1;  // none
  };

  void clearRunStatus();
  // Sets the result byte of each channel from the connection-test record.
  template <typename Sample>
  void evaluateProbelink();
  void evaluateProbelinkRun();
  // The image parses, its signature checks out and it names this instrument.
  bool isOwnInfoBlockImage(const void* image, uint32_t size);
  ChannelProgram programChannel(uint16_t channel, const OscilloscopeSettings& settings, uint8_t resolution);
  void buildTriggerRecords(QV6AcquisitionBlock& block, const OscilloscopeSettings& settings);
  void writeAcquisitionBlock(const QV6AcquisitionBlock& block);
  void arm(const OscilloscopeSettings& settings, uint8_t runByte);
  uint16_t levelCode(uint16_t channel, double fraction) const;
  void parseInfoBlock(const IffChunk* root);
  void applyInfoBlock();
  void updateVerifierLimits();
  // The block's samples of the channels with buffers, 16-bit ones shifted
  // right by shift on the way; length, or 0 when a read-out fails.
  uint32_t readBlockOut(void** buffers, uint16_t channelCount, uint64_t start, uint32_t length, uint8_t shift);
  // True when a block read needs nothing after the read-out but the shift.
  bool onlyShiftsAfterReadOut(void** buffers, uint16_t channelCount);

  QV6InfoBlock infoBlock_;
  std::array<int64_t, kChannelCount> rawValueMin_{};
  std::array<int64_t, kChannelCount> rawValueZero_{};
  std::array<int64_t, kChannelCount> rawValueMax_{};
  std::vector<uint8_t> probelinkData_ = std::vector<uint8_t>(kChannelCount, 0);
  // The last measurement's run and trigger state.
  uint8_t resolution_ = 8;
  uint64_t preSampleCount_ = 0;
  uint8_t triggerStatus_ = 0;
  std::array<bool, kChannelCount> channelTriggered_{};
  uint32_t endPointer_ = 0;
  uint16_t triggerSampleOffset_ = 0;
  int64_t validPreSampleCount_ = 0;
  std::vector<uint16_t> activeChannels_;
  int32_t measureMode_ = 0;
  bool probelinkRun_ = false;
  int32_t adcRunMode_ = 0;
  double sampleRate_ = 0;
  uint64_t recordLength_ = 0;
  int64_t delaySamples_ = 0;
  int64_t requiredPreSamples_ = 0;  // pre-samples that must be valid
  bool triggerActive_ = false;
  uint8_t clockSubDivider_ = 1;
  uint32_t decimationStep_ = 1;
  uint32_t dataStartOffset_ = 48;
  uint8_t transferMode_ = 0;
  std::array<int32_t, 2> triggerInputKinds_{};
  std::array<RunChannel, kChannelCount> runChannels_{};
  std::array<uint16_t, 2> interleavePair_{};
  std::atomic<uint32_t> probelinkPending_{0};
  std::atomic<bool> triggerAcknowledged_{false};
  uint8_t triggerSampleMask_ = 0;
  std::array<uint8_t, 2> inputFinePositions_{};
  uint32_t pipelineDelay_ = 0;
  std::vector<uint8_t> readOut_;  // the last block read-out, its room kept
  bool triggeredSeen_ = false;
  // Register caches.
  QV6AcquisitionBlock acquisitionBlock_{};
  bool acquisitionBlockKnown_ = false;
  std::array<FrontEnd, kChannelCount> frontEnds_{};
  std::array<uint16_t, kChannelCount> ohmCodes_{};
  std::array<bool, kChannelCount> ohmCodeKnown_{};
  std::array<int16_t, kChannelCount> earthlockCodes_{};
  std::array<bool, kChannelCount> earthlockCodeKnown_{};
  std::array<std::atomic<bool>, kChannelCount> earthlockTripped_{};
  int32_t adcMode_ = kAdcModeNone;
  uint32_t adcChannelMask_ = 0;
  std::array<uint16_t, 4> fineGainWords_ = {0x8000, 0x8000, 0x8000, 0x8000};
  uint16_t fullScale_ = 0x100;  // no byte matches it
  ClockCache clock_;
  double clockOffsetTune_ = 0;
  bool initialised_ = false;

 private:
  void powerDown() noexcept;
};

// The family's names of a product id from the info block: the short or the
// long name; the model text for the ZRM models; empty for other ids.
std::string productNameQV6(uint32_t productId, bool shortName);

}  // namespace korvex::hw
