// An oscilloscope behind an instrument server, described by the server and
// verified locally from the server's verifier data where it can be.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "hardware/oscilloscope_hardware.h"
#include "network/hardware_kxiss.h"

namespace korvex::hw {

class HardwareOscilloscopeVerifyKXISS;

class HardwareOscilloscopeKXISS : public AbstractHardwareKXISS, public AbstractHardwareOscilloscope {
 public:
  // Asks the server for the instrument's description over the connection it
  // opened for the instrument. Throws the network exception of a failed
  // request, "DataUnpacker: Out of range" for a description cut short and
  // "Verify data size doesn't match!!!" for verifier data of another size.
  explicit HardwareOscilloscopeKXISS(std::shared_ptr<Korvex::Network::Connection> connection);
  ~HardwareOscilloscopeKXISS() override;

  uint32_t objectIo(uint32_t code, const void* input, uint32_t inputSize, void* output,
                    uint32_t* outputSize) override;

  bool start(const OscilloscopeSettings& settings, bool flag) override;
  uint32_t stop() override;
  bool forceTrigger() override;
  uint32_t getData(void** buffers, uint16_t channelCount, uint64_t start, uint32_t length) override;
  uint64_t getValidPreSampleCount() override { return 0; }
  int64_t getDataRawValueMin(uint16_t channel) override;
  int64_t getDataRawValueZero(uint16_t channel) override;
  int64_t getDataRawValueMax(uint16_t channel) override;
  bool isRangeMaxReachable(uint16_t channel) override;
  DataRawType getDataRawType(uint16_t channel) override;
  bool isTriggerInputTriggered(uint32_t id) override;
  uint64_t getMemorySize() override { return 0; }
  uint64_t getMemoryPosition() override { return 0; }
  void setMemoryPosition(uint64_t /*position*/) override {}

  // The members' descriptions of a combined instrument on the server.
  const std::deque<OscilloscopeInfo>& memberDescriptions() const { return members_; }
  const std::vector<bool>& channelEnables() const { return channelEnables_; }

 private:
  // What the server last told of one channel's data.
  struct ChannelCache {
    DataRawType rawType{0};
    int64_t rawMin = 0;
    int64_t rawZero = 0;
    int64_t rawMax = 0;
    bool rangeMaxReachable = false;
  };

  const ChannelCache* cache(uint16_t channel) const;

  std::vector<ChannelCache> channelCaches_;
  std::vector<bool> triggerInputsTriggered_;
  std::vector<bool> channelEnables_;
  std::deque<OscilloscopeInfo> members_;
};

}  // namespace korvex::hw
