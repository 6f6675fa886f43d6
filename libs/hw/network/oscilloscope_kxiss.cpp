#include "network/oscilloscope_kxiss.h"

#include "network/kxiss_codes.h"
#include "network/kxiss_records.h"
#include "network/oscilloscope_description.h"
#include "network/oscilloscope_verify_kxiss.h"
#include "network/request_cycle.h"
#include "network/scope_start_message.h"
#include "network/stream_rings.h"

namespace korvex::hw {

namespace {

constexpr uint32_t kEarthlockErrorEvent = 9;
constexpr uint32_t kCodeCombineNone = 0x5000C;
constexpr uint32_t kCodeCombineOption4 = 0x5000E;
constexpr uint32_t kCodeMemorySize = 0x5000F;
constexpr uint32_t kCodeMemoryPosition = 0x50010;
constexpr uint32_t kCodeSetMemoryPosition = 0x50011;
constexpr uint32_t kCodeMeasurementFlag = 0x50013;
constexpr uint32_t kCodeCombineActive = 0x50014;
constexpr uint32_t kCodeCombineOption1 = 0x50015;
constexpr uint32_t kCodeCombineOption2 = 0x50016;
constexpr uint32_t kCodeCombineOption3 = 0x50017;
constexpr uint32_t kCodeCombineCable = 0x50019;
constexpr uint32_t kCodeCombineWireless = 0x5001A;

}  // namespace

HardwareOscilloscopeKXISS::HardwareOscilloscopeKXISS(std::shared_ptr<Korvex::Network::Connection> connection)
    : AbstractHardwareKXISS(connection), AbstractHardwareOscilloscope(0) {
  const auto reply = sendRequest(this->connection(), KXISSScpGetInfo);
  // The description is read whatever the reply's error flag says.
  DataUnpacker reader = reply->unpacker();
  readDeviceInfo(reader, getDeviceInfo());

  DataUnpacker instrument = reader.readNested();
  readOscilloscopeDescription(instrument, info());
  channelCount_ = uint16_t(info().channels.size());
  channelCaches_ = std::make_unique<ChannelCache[]>(channelCount_);
  triggerInputsTriggered_ = std::make_unique<std::atomic<bool>[]>(info().triggerInputs.size());
  probelinkResults_.assign(channelCount_, 0);

  auto verifier = std::make_shared<HardwareOscilloscopeVerifyKXISS>(info());
  verifier->setConnection(std::move(connection));
  setVerifier(verifier);
  auto local = createVerifierFromBlock(instrument, info());
  verifier->setLocalVerifier(applyCombination(reader.readNested(), std::move(local), members_));

  channelEnables_.assign(channelCount_, false);
  eventLoop().start();
}

HardwareOscilloscopeKXISS::~HardwareOscilloscopeKXISS() { eventLoop().stop(); }

uint32_t HardwareOscilloscopeKXISS::objectIo(uint32_t code, const void* input, uint32_t inputSize, void* output,
                                             uint32_t* outputSize) {
  const uint32_t result = AbstractHardwareOscilloscope::objectIo(code, input, inputSize, output, outputSize);
  if (result != kIoUnknownCode) return result;
  return AbstractHardwareKXISS::objectIo(code, input, inputSize, output, outputSize);
}

std::vector<bool> HardwareOscilloscopeKXISS::channelEnables() const {
  std::lock_guard guard(ringsLock_);
  return channelEnables_;
}

std::shared_ptr<StreamRings> HardwareOscilloscopeKXISS::rings() const {
  std::lock_guard guard(ringsLock_);
  return rings_;
}

bool HardwareOscilloscopeKXISS::askFlag(uint32_t command, const DataPacker& payload) {
  return requestValue<uint8_t>(&connection(), command, payload, 0) != 0;
}

bool HardwareOscilloscopeKXISS::isTimeoutTriggered() {
  if (singleSegment()) return timeoutTriggered_.load();
  return askFlag(KXISSScpIsTimeoutTriggered, {});
}

bool HardwareOscilloscopeKXISS::isForceTriggered() {
  if (singleSegment()) return forceTriggered_.load();
  return askFlag(KXISSScpIsForceTriggered, {});
}

bool HardwareOscilloscopeKXISS::isChannelTriggered(uint16_t channel) {
  if (singleSegment()) {
    const auto* c = cache(channel);
    return c && c->triggered.load();
  }
  DataPacker payload;
  payload.writeU16(channel);
  return askFlag(KXISSScpIsChannelTriggered, payload);
}

bool HardwareOscilloscopeKXISS::isTriggerInputTriggered(uint32_t id) {
  if (!singleSegment()) {
    DataPacker payload;
    payload.writeU32(id);
    return askFlag(KXISSScpIsTriggerInputTriggered, payload);
  }
  const auto& inputs = info().triggerInputs;
  for (std::size_t i = 0; i < inputs.size(); ++i)
    if (inputs[i].id == id) return triggerInputsTriggered_[i].load();
  return false;
}

bool HardwareOscilloscopeKXISS::start(const OscilloscopeSettings& settings, bool flag) {
  if (!flag) {
    // A full start: the state of the previous run goes, its rings with it.
    startRecordLength_ = settings.recordLength;
    startMeasureMode_ = settings.measureMode;
    overflow_ = false;
    std::lock_guard guard(ringsLock_);
    rings_.reset();
    ringsMade_ = false;
    if (settings.measureMode == kMeasureModeStream) {
      for (std::size_t i = 0; i < channelEnables_.size(); ++i)
        channelEnables_[i] = i < settings.channels.size() && settings.channels[i].enabled;
    }
  }
  try {
    if (settings.probelinkTest) {
      const DataPacker payload = packProbelinkStart(settings, info());
      return requestDone(connection(), KXISSScpStartProbelink, &payload);
    }
    const DataPacker payload = packMeasurementSettings(settings, info());
    startSegmentCount_ = settings.segmentCount;
    return requestDone(connection(), flag ? KXISSScpStartEx : KXISSScpStart, &payload);
  } catch (const std::exception&) {
    return false;
  }
}

uint32_t HardwareOscilloscopeKXISS::stop() { return requestDone(connection(), KXISSScpStop) ? 1 : 0; }

bool HardwareOscilloscopeKXISS::forceTrigger() { return requestDone(connection(), KXISSScpForceTrigger); }

uint32_t HardwareOscilloscopeKXISS::getMeasuredSegmentCount() {
  return startMeasureMode_.load() == kMeasureModeBlock ? startSegmentCount_.load() : 0;
}

const HardwareOscilloscopeKXISS::ChannelCache* HardwareOscilloscopeKXISS::cache(uint16_t channel) const {
  return channel < channelCount_ ? &channelCaches_[channel] : nullptr;
}

int64_t HardwareOscilloscopeKXISS::getDataRawValueMin(uint16_t channel) {
  const auto* c = cache(channel);
  return c ? int64_t(c->rawMin.load()) : 0;
}

int64_t HardwareOscilloscopeKXISS::getDataRawValueZero(uint16_t channel) {
  const auto* c = cache(channel);
  return c ? int64_t(c->rawZero.load()) : 0;
}

int64_t HardwareOscilloscopeKXISS::getDataRawValueMax(uint16_t channel) {
  const auto* c = cache(channel);
  return c ? int64_t(c->rawMax.load()) : 0;
}

bool HardwareOscilloscopeKXISS::isRangeMaxReachable(uint16_t channel) {
  const auto* c = cache(channel);
  return c && c->rangeMaxReachable.load();
}

DataRawType HardwareOscilloscopeKXISS::getDataRawType(uint16_t channel) {
  const auto* c = cache(channel);
  return c ? DataRawType(c->rawType.load()) : DataRawType{0};
}

bool HardwareOscilloscopeKXISS::setEarthlockEnabled(uint16_t channel, bool enabled) {
  DataPacker payload;
  payload.writeU16(channel);
  payload.writeBool(enabled);
  return requestDone(connection(), KXISSScpSetEarthlockEnabled, &payload);
}

bool HardwareOscilloscopeKXISS::setEarthlockThreshold(uint16_t channel, double threshold) {
  DataPacker payload;
  payload.writeU16(channel);
  payload.writeF64(threshold);
  return requestDone(connection(), KXISSScpSetEarthlockThreshold, &payload);
}

bool HardwareOscilloscopeKXISS::serverDone(uint32_t code, const void* input, uint32_t inputSize) {
  return AbstractHardwareKXISS::objectIo(code, input, inputSize, nullptr, nullptr) == kIoDone;
}

void HardwareOscilloscopeKXISS::setCombineMode(uint32_t mode) {
  const uint32_t code = mode == kCombineModeNone       ? kCodeCombineNone
                        : mode == kCombineModeCable    ? kCodeCombineCable
                        : mode == kCombineModeWireless ? kCodeCombineWireless
                                                       : 0;
  if (code != 0 && serverDone(code, nullptr, 0)) AbstractHardwareOscilloscope::setCombineMode(mode);
  // Told whatever the server answered, so it never keeps a stale link state.
  const uint8_t active = mode == kCombineModeCable || mode == kCombineModeWireless ? 1 : 0;
  serverDone(kCodeCombineActive, &active, 1);
}

bool HardwareOscilloscopeKXISS::sendCombineOption(uint32_t code, bool value, bool stored) {
  if (value == stored) return false;
  const uint8_t byte = value ? 1 : 0;
  return serverDone(code, &byte, 1);
}

// Stored by the base only once the server took the option.
void HardwareOscilloscopeKXISS::setCombineOption1(bool value) {
  if (sendCombineOption(kCodeCombineOption1, value, getCombineOption1()))
    AbstractHardwareOscilloscope::setCombineOption1(value);
}
void HardwareOscilloscopeKXISS::setCombineOption2(bool value) {
  if (sendCombineOption(kCodeCombineOption2, value, getCombineOption2()))
    AbstractHardwareOscilloscope::setCombineOption2(value);
}
void HardwareOscilloscopeKXISS::setCombineOption3(bool value) {
  if (sendCombineOption(kCodeCombineOption3, value, getCombineOption3()))
    AbstractHardwareOscilloscope::setCombineOption3(value);
}
void HardwareOscilloscopeKXISS::setCombineOption4(bool value) {
  if (sendCombineOption(kCodeCombineOption4, value, getCombineOption4()))
    AbstractHardwareOscilloscope::setCombineOption4(value);
}

namespace {

// A service answer of exactly the asked size, else nothing.
template <typename T>
bool askServer(AbstractHardwareKXISS& hardware, uint32_t code, T& value) {
  T answer{};
  uint32_t size = sizeof answer;
  if (hardware.AbstractHardwareKXISS::objectIo(code, nullptr, 0, &answer, &size) != kIoDone || size != sizeof answer)
    return false;
  value = answer;
  return true;
}

}  // namespace

uint64_t HardwareOscilloscopeKXISS::getMemorySize() {
  uint64_t value = 0;
  return askServer(*this, kCodeMemorySize, value) ? value : 0;
}

uint64_t HardwareOscilloscopeKXISS::getMemoryPosition() {
  uint64_t value = 0;
  return askServer(*this, kCodeMemoryPosition, value) ? value : 0;
}

void HardwareOscilloscopeKXISS::setMemoryPosition(uint64_t position) {
  uint8_t bytes[8];
  for (int i = 0; i < 8; ++i) bytes[i] = uint8_t(position >> (8 * i));
  serverDone(kCodeSetMemoryPosition, bytes, sizeof bytes);
}

bool HardwareOscilloscopeKXISS::getMeasurementFlag() {
  uint8_t flag = 0;
  return askServer(*this, kCodeMeasurementFlag, flag) && flag != 0;
}

void HardwareOscilloscopeKXISS::onDeviceEvent(uint32_t code, uint32_t value) {
  // A channel number that does not fit would name another channel.
  if (code == kEarthlockErrorEvent && value <= 0xFFFF) eventScpEarthlockError(uint16_t(value));
}

}  // namespace korvex::hw
