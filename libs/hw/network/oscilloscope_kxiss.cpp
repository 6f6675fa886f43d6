#include "network/oscilloscope_kxiss.h"

#include "network/kxiss_codes.h"
#include "network/kxiss_records.h"
#include "network/oscilloscope_description.h"
#include "network/oscilloscope_verify_kxiss.h"
#include "network/request_cycle.h"

namespace korvex::hw {

HardwareOscilloscopeKXISS::HardwareOscilloscopeKXISS(std::shared_ptr<Korvex::Network::Connection> connection)
    : AbstractHardwareKXISS(connection), AbstractHardwareOscilloscope(0) {
  const auto reply = sendRequest(this->connection(), KXISSScpGetInfo);
  // The description is read whatever the reply's error flag says.
  DataUnpacker reader = reply->unpacker();
  readDeviceInfo(reader, getDeviceInfo());

  DataUnpacker instrument = reader.readNested();
  readOscilloscopeDescription(instrument, info());
  const std::size_t channelCount = info().channels.size();
  channelCaches_.resize(channelCount);
  triggerInputsTriggered_.resize(info().triggerInputs.size());

  auto verifier = std::make_shared<HardwareOscilloscopeVerifyKXISS>(info());
  verifier->setConnection(std::move(connection));
  setVerifier(verifier);
  auto local = createVerifierFromBlock(instrument, info());
  verifier->setLocalVerifier(applyCombination(reader.readNested(), std::move(local), members_));

  channelEnables_.assign(channelCount, false);
  eventLoop().start();
}

HardwareOscilloscopeKXISS::~HardwareOscilloscopeKXISS() { eventLoop().stop(); }

uint32_t HardwareOscilloscopeKXISS::objectIo(uint32_t code, const void* input, uint32_t inputSize, void* output,
                                             uint32_t* outputSize) {
  const uint32_t result = AbstractHardwareOscilloscope::objectIo(code, input, inputSize, output, outputSize);
  if (result != kIoUnknownCode) return result;
  return AbstractHardwareKXISS::objectIo(code, input, inputSize, output, outputSize);
}

bool HardwareOscilloscopeKXISS::start(const OscilloscopeSettings& /*settings*/, bool /*flag*/) { return false; }
uint32_t HardwareOscilloscopeKXISS::stop() { return 0; }
bool HardwareOscilloscopeKXISS::forceTrigger() { return false; }

uint32_t HardwareOscilloscopeKXISS::getData(void** /*buffers*/, uint16_t /*channelCount*/, uint64_t /*start*/,
                                            uint32_t /*length*/) {
  return 0;
}

const HardwareOscilloscopeKXISS::ChannelCache* HardwareOscilloscopeKXISS::cache(uint16_t channel) const {
  return channel < channelCaches_.size() ? &channelCaches_[channel] : nullptr;
}

int64_t HardwareOscilloscopeKXISS::getDataRawValueMin(uint16_t channel) {
  const auto* c = cache(channel);
  return c ? c->rawMin : 0;
}

int64_t HardwareOscilloscopeKXISS::getDataRawValueZero(uint16_t channel) {
  const auto* c = cache(channel);
  return c ? c->rawZero : 0;
}

int64_t HardwareOscilloscopeKXISS::getDataRawValueMax(uint16_t channel) {
  const auto* c = cache(channel);
  return c ? c->rawMax : 0;
}

bool HardwareOscilloscopeKXISS::isRangeMaxReachable(uint16_t channel) {
  const auto* c = cache(channel);
  return c && c->rangeMaxReachable;
}

DataRawType HardwareOscilloscopeKXISS::getDataRawType(uint16_t channel) {
  const auto* c = cache(channel);
  return c ? c->rawType : DataRawType{0};
}

bool HardwareOscilloscopeKXISS::isTriggerInputTriggered(uint32_t id) {
  const auto& inputs = info().triggerInputs;
  for (std::size_t i = 0; i < inputs.size(); ++i)
    if (inputs[i].id == id) return triggerInputsTriggered_[i];
  return false;
}

}  // namespace korvex::hw
