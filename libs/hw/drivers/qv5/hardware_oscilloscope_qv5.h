// SPDX-License-Identifier: GPL-3.0-or-later
// The oscilloscope of the QV5 family (QV5, RZ5, 8834-60): one FX2 controller
// in front of an FPGA with segmented ring memory, a paged clock generator, a
// multi-core ADC, the analog front ends and the combination interface.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "drivers/qv5/qv5_calibration.h"
#include "hardware/model_tables.h"
#include "usb/hardware_fx.h"

namespace korvex::hw {

class CombiDetectCMIQV5;
class IffChunk;
class QV5GeneratorLink;
struct QV5VerifyState;

// What the clock generator is programmed from.
struct QV5ClockSettings {
  int32_t source = 1;  // 0 internal; 2 marks an unknown programming
  uint64_t sourceFrequencyIndex = 0;
  uint64_t outputFrequencyIndex = 0;
  double fopp = 0;
  bool foppPresent = false;
  double offset = 0;  // clock state 3 only
};

// One acquired segment, as the FPGA reports it.
struct QV5Segment {
  uint32_t triggerAddress = 0;
  uint32_t validPreSamples = 0;
  uint16_t subPosition = 0;
  std::array<uint8_t, 3> channelTriggered{};
  std::array<uint8_t, 6> inputTriggered{};
  uint8_t timeoutTriggered = 0;
  uint8_t forced = 0;
  uint8_t combineLinkTriggered = 0;
  uint32_t latency = 0;
};

class HardwareOscilloscopeQV5 final : public AbstractHardwareOscilloscopeFX2 {
 public:
  // Raises ENoCalibration for an info tree it cannot use, and the clock
  // generator's and controller's errors.
  HardwareOscilloscopeQV5(std::shared_ptr<FX2> controller, const IffChunk& infoTree, uint16_t channelCount);
  ~HardwareOscilloscopeQV5() override;

  void eventDataReady() override;
  void eventTriggered() override;
  bool isTimeoutTriggered() override;
  bool isForceTriggered() override;
  bool isChannelTriggered(uint16_t channel) override;
  bool isTriggerInputTriggered(uint32_t id) override;
  bool start(const OscilloscopeSettings& settings, bool configureOnly) override;
  uint32_t stop() override;
  const std::vector<uint8_t>* getProbelinkData() override { return &probelinkData_; }
  uint32_t getMeasuredSegmentCount() override;
  uint64_t getValidPreSampleCount() override;
  int64_t getDataRawValueMin(uint16_t channel) override;
  int64_t getDataRawValueZero(uint16_t channel) override;
  int64_t getDataRawValueMax(uint16_t channel) override;
  DataRawType getDataRawType(uint16_t channel) override;
  void setCombineMode(uint32_t mode) override;
  uint64_t getMemorySize() override;
  uint64_t getMemoryPosition() override;
  void setMemoryPosition(uint64_t position) override;
  bool getMeasurementFlag() override;
  uint32_t objectIo(uint32_t code, const void* input, uint32_t inputSize, void* output, uint32_t* outputSize) override;
  uint32_t transferData(void** buffers, uint16_t channelCount, uint64_t start, uint32_t length) override;
  uint32_t postProcessData(void** buffers, uint16_t channelCount, uint32_t length) override;

  // Read directly by the combined QV56 oscilloscope.
  uint32_t samplesPerWord() const;
  // The front segment's 32 bits from its sub-position on; 0 without one.
  uint32_t frontSubPosition();
  void setGenerator(std::weak_ptr<QV5GeneratorLink> generator) { generator_ = std::move(generator); }

  // Throws "Loss of signal!", "PLL loss of lock", "map::at" and controller errors.
  void programClockGenerator(uint32_t clockState, const QV5ClockSettings& clock);
  bool writeClockRegisterList(const ClockRegisterWrite* entries, size_t count);
  // flags: the channel-enable mask (bit 2: the third channel).
  void configureAdc(uint32_t clockState, uint32_t flags);
  void setAdcGainTrims(uint32_t clockState, uint8_t coarseStep, std::array<uint8_t, 8> codes, double gain1,
                       double gain2);
  void writeChannelFrontEnd(uint16_t channel, uint8_t frontEnd, uint16_t offset);
  double setResistanceCurrent(uint16_t channel, double target);

  const QV5Calibration& calibration() const { return calibration_; }
  uint32_t clockState() const { return clockState_; }

 private:
  struct ChannelShadow {
    uint8_t frontEnd = 0;
    uint16_t offset = 0;
    uint16_t current = 0;
    bool frontEndKnown = false;
    bool offsetKnown = false;
    bool currentKnown = false;
  };
  struct ClockShadow {
    uint32_t state = 0;
    QV5ClockSettings clock;
    bool cableLink = false;
    uint8_t resolution = 0;
    uint32_t mask = 0;
  };
  // A channel's copy of the ring memory, read for several segments at once.
  struct SegmentBatch {
    std::vector<uint8_t> bytes;
    size_t offset = 0;
    bool empty() const { return bytes.empty(); }
  };
  struct ThirdChannelShadow {
    uint16_t control = 0;
    uint32_t gain = 0;
    uint8_t offsetHigh = 0;
    uint8_t offsetLow = 0;
    bool controlKnown = false;
    bool gainKnown = false;
  };
  struct TriggerSlot {
    std::array<uint8_t, 17> bytes{};
    uint8_t condition = 0;
  };

  static constexpr int64_t kPreTriggerMargin = 24;

  void selectRawRange();
  void applyCapabilities(bool probelinkAvailable);
  bool sendOhm3Calibration();
  // The start's steps; every one throws on failure.
  uint32_t chooseClockState(const OscilloscopeSettings& settings, uint32_t mask) const;
  void setClockOutput(const OscilloscopeSettings& settings);
  void configureClockAndAdc(const OscilloscopeSettings& settings, uint32_t state, uint32_t mask);
  std::array<double, 2> temperatureFactors();
  void setFrontEnds(const OscilloscopeSettings& settings, const std::array<double, 2>& factors);
  void setThirdChannel(const OscilloscopeSettings& settings);
  TriggerSlot triggerSlot(const OscilloscopeChannelSettings& channel, uint16_t index, double sampleRate) const;
  uint16_t levelCode(const OscilloscopeChannelSettings& channel, uint16_t index, double fraction) const;
  bool arm(const OscilloscopeSettings& settings, uint32_t mask);
  void endProbelink();
  void startProbelinkPhase(OscilloscopeSettings& settings);
  void evaluateProbelinkWindows();

  // Status and data; the segment queue is locked inside.
  void collectSegmentStatus();
  uint32_t channelLane(uint16_t channel) const;
  bool fillBatch(uint16_t channel, uint32_t lane, size_t queued);
  double voltageRangeOf(uint16_t channel) const;
  double ohmsOf(uint16_t channel, double volts) const;

  QV5Calibration calibration_;
  CombiDetectCMIQV5* combineLink_ = nullptr;
  std::weak_ptr<QV5GeneratorLink> generator_;
  std::array<uint8_t, 2> fpgaIds_{};
  uint16_t channelCount_ = 2;
  QV5RawRange rawRange_;
  uint8_t resolution_ = 12;
  uint32_t clockState_ = 0;
  bool clockKnown_ = false;
  ClockShadow clockShadow_;
  double clockOffset_ = 0;
  bool clockOutputKnown_ = false;
  bool clockOutputOn_ = false;
  bool singleChannel_ = true;
  QV5VerifyState* limits_ = nullptr;
  float lastTemperature_;
  std::array<ChannelShadow, 2> channelShadows_{};
  ThirdChannelShadow third_;
  std::array<double, 2> resistanceCurrent_{};
  std::array<int32_t, 3> couplings_{};
  std::array<uint64_t, 3> rangeIndexes_{};
  std::array<bool, 3> enabled_{};
  uint32_t mask_ = 0;
  uint32_t divider_ = 1;
  uint64_t requiredValidPreSamples_ = 0;
  uint64_t delaySamples_ = 0;
  bool timeoutEnabled_ = false;
  uint16_t segmentCount_ = 1;
  double sampleRate_ = 0;
  bool probelinkRun_ = false;

  std::mutex segmentsMutex_;
  std::deque<QV5Segment> segments_;
  std::array<SegmentBatch, 3> batches_;

  uint32_t probelinkPhase_ = 0;
  std::unique_ptr<OscilloscopeSettings> probelinkSettings_;
  std::vector<uint8_t> probelinkData_;
};

}  // namespace korvex::hw
