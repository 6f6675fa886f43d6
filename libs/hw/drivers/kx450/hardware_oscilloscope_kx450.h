// SPDX-License-Identifier: GPL-3.0-or-later
// The KX450 single-channel stream oscilloscope: two range groups with their
// own calibrated raw spans, a sample clock divided from 250 kHz or 200 kHz,
// and optional start parameters set through object I/O.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "devicemodel/iff_chunk.h"
#include "usb/hardware_fx.h"

namespace korvex::hw {

constexpr uint32_t kKX450ClearStartParameters = 0x1060001;
constexpr uint32_t kKX450SetStartParameters = 0x1060002;

#pragma pack(push, 1)
struct StartParameters {
  float level1;
  float level2;
  float level3;
  float level4;
  uint8_t mode;
  uint8_t reserved;
  uint16_t count;
  float duration1;
  float duration2;
  float rate1;
  float rate2;
};
#pragma pack(pop)
static_assert(sizeof(StartParameters) == 36);

struct RawLimits {
  int64_t min;
  int64_t max;
};

class HardwareOscilloscopeKX450 final : public AbstractHardwareOscilloscopeFX2 {
 public:
  // Raises ENoCalibration for an info block it cannot use.
  HardwareOscilloscopeKX450(std::shared_ptr<FX2> controller, const IffChunk& infoBlock);
  ~HardwareOscilloscopeKX450() override;

  void eventDataReady() override;
  bool start(const OscilloscopeSettings& settings, bool configureOnly) override;
  int64_t getDataRawValueMin(uint16_t) override { return rawMin_; }
  int64_t getDataRawValueZero(uint16_t) override { return (rawMin_ + rawMax_) / 2; }
  int64_t getDataRawValueMax(uint16_t) override { return rawMax_; }
  uint32_t objectIo(uint32_t code, const void* input, uint32_t inputSize, void* output, uint32_t* outputSize) override;

  // The calibrated raw span of the range's group, narrowed to the range.
  RawLimits rawValueLimits(uint8_t clockSelection, size_t rangeIndex) const;

 private:
  void parseInfoBlock(const IffChunk& root);
  void applyInfoBlock();

  double maxSampleRate_ = 0;
  uint32_t maxRecordLength_ = 0;
  std::array<int16_t, 4> dataMax_{};
  std::array<int16_t, 4> dataMin_{};
  int64_t rawMax_ = 32767;
  int64_t rawMin_ = -32767;
  bool startParametersSet_ = false;
  StartParameters startParameters_{};
  uint8_t clockSelection_ = 0;
  std::string modelText_;
};

}  // namespace korvex::hw
