/*
 * Drives a generator by requests on its server connection. The constructor takes device info,
 * description and verifier from a single reply, in that order, and starts the event loop last.
 * Setters pack the settings their command needs and send them, dropping the reply, so a failure
 * shows only as an exception. Notifications come the other way: the base class posts them to the
 * event loop, where handleMessage and onDeviceEvent take the generator's own codes.
 */
#include "network/generator_kxiss.h"

#include <bit>
#include <limits>
#include <stdexcept>

#include "api/data_raw_type.h"
#include "devicemodel/generator_modes.h"
#include "network/generator_description.h"
#include "network/generator_verify_kxiss.h"
#include "network/kxiss_codes.h"
#include "network/kxiss_records.h"
#include "network/request_cycle.h"

namespace korvex::hw {

namespace {

constexpr uint32_t kBurstCompletedEvent = 6;

// The frequency of the current mode; without a mode there is none to send.
double currentFrequency(const GeneratorSettings& s) {
  // Only these two modes may index the frequency array; any other value yields 0.0 instead of
  // reaching outside it.
  return s.frequencyMode == kFrequencyModeSignal || s.frequencyMode == kFrequencyModeSample
             ? s.frequency[std::size_t(s.frequencyMode)]
             : 0.0;
}

// Packs the settings for a start in the fixed order the server reads them. The caller nests the
// result, so the trigger settings can follow as separate blocks.
DataPacker startBlock(const GeneratorSettings& s) {
  DataPacker block;
  block.writeU64(s.burstCount);
  block.writeU8(wireEnum(s.mode, kModeNone));
  block.writeBool(s.outputEnable);
  block.writeU8(wireEnum(s.signalType, kSignalTypeNone));
  block.writeF64(s.amplitude);
  block.writeBool(s.amplitudeAutoRanging);
  block.writeU32(uint32_t(s.amplitudeRangeIndex));
  block.writeF64(currentFrequency(s));
  block.writeU8(wireEnum(s.frequencyMode, kFrequencyModeNone));
  block.writeF64(s.offset);
  block.writeF64(s.phase);
  block.writeF64(s.symmetry);
  block.writeU64(s.dataLength);
  if (s.signalType == kSignalArbitrary) {
    // Checked before the cast below, which would turn a size of 4294967296 into 0.
    if (s.data.size() > std::numeric_limits<uint32_t>::max()) throw std::runtime_error("Data too large");
    block.writeBytes(s.data.data(), uint32_t(s.data.size()));
  } else {
    // A zero length takes the place of the samples, so the width and the fields after it stay
    // where the reader expects them.
    block.writeU32(0);
  }
  block.writeF64(s.width);
  block.writeF64(s.leadingEdgeTime);
  block.writeF64(s.trailingEdgeTime);
  block.writeU64(s.burstSampleCount);
  block.writeU64(s.burstSegmentCount);
  return block;
}

}  // namespace

uint32_t generatorStatusFromMask(uint32_t mask) {
  // Bit 2 may accompany another bit, so it is cleared before the single-bit test: mask 12 becomes
  // 8 and gives 3, mask 4 becomes 0 and gives none. Mask 3 keeps two bits and also gives none, as
  // does 16, whose bit 4 is past the last status.
  const uint32_t m = mask & ~4u;
  if (!std::has_single_bit(m)) return kGeneratorStatusNone;
  const auto bit = uint32_t(std::countr_zero(m));
  return bit > 3 ? kGeneratorStatusNone : bit;
}

HardwareGeneratorKXISS::HardwareGeneratorKXISS(std::shared_ptr<Korvex::Network::Connection> connection)
    : AbstractHardwareKXISS(connection) {
  // The parameter hides the method of the same name, hence this->. The base class received a copy
  // of the pointer, so the parameter can still be moved from further down.
  const auto reply = sendRequest(this->connection(), KXISSGenGetInfo);
  // The description is read whatever the reply's error flag says.
  DataUnpacker reader = reply->unpacker();
  readDeviceInfo(reader, getDeviceInfo());
  readGeneratorDescription(reader, info());
  std::shared_ptr<AbstractHardwareGeneratorVerify> verifier = createGeneratorVerifierFromBlock(reader, info());
  // No local verifier could be built, so the questions go to the server over the same connection.
  // The connection is set before the verifier is handed over, because without one it would answer
  // with defaults.
  if (!verifier) {
    auto remote = std::make_shared<HardwareGeneratorVerifyKXISS>(info());
    remote->setConnection(std::move(connection));
    verifier = std::move(remote);
  }
  setVerifier(std::move(verifier));
  // Started last, so that no notification is handled before the record and the verifier are in
  // place and this class's overrides are in force.
  eventLoop().start();
}

// Stopped while the object is still whole, since queued jobs call its virtual methods. The base
// destructor removes the connection's handler only afterwards.
HardwareGeneratorKXISS::~HardwareGeneratorKXISS() { eventLoop().stop(); }

void HardwareGeneratorKXISS::send(uint32_t command, const DataPacker* payload) {
  // The reply's error flag is the server's business: an error reply is done.
  sendRequest(connection(), command, payload);
}

void HardwareGeneratorKXISS::sendValue(uint32_t command, double value) {
  DataPacker payload;
  payload.writeF64(value);
  send(command, &payload);
}

uint32_t HardwareGeneratorKXISS::getStatus() {
  uint32_t mask = 0;
  // A failed request is reported as an unknown status, not as an exception, unlike the setters.
  if (!requestExact(&connection(), KXISSGenGetStatus, DataPacker(), &mask, sizeof mask)) return kGeneratorStatusNone;
  return generatorStatusFromMask(mask);
}

void HardwareGeneratorKXISS::start(const GeneratorSettings& settings) {
  DataPacker payload;
  payload.writeNested(startBlock(settings));
  const auto& inputs = info().triggerInputs;
  const auto& outputs = info().triggerOutputs;
  // The loops below run over the triggers the server described and index the settings with them.
  // With 2 inputs described, 1 setting throws before anything is sent, while 3 settings send the
  // first 2.
  if (settings.triggerInputs.size() < inputs.size() || settings.triggerOutputs.size() < outputs.size())
    throw std::runtime_error("Trigger settings missing");
  for (std::size_t i = 0; i < inputs.size(); ++i) packTriggerInputSetting(payload, settings.triggerInputs[i]);
  for (std::size_t i = 0; i < outputs.size(); ++i) packTriggerOutputSetting(payload, settings.triggerOutputs[i]);
  send(KXISSGenStart, &payload);
}

void HardwareGeneratorKXISS::stop(const GeneratorSettings&) { send(KXISSGenStop); }

void HardwareGeneratorKXISS::setOutputOn(const GeneratorSettings& settings) {
  DataPacker payload;
  payload.writeBool(settings.outputEnable);
  send(KXISSGenSetOutputEnable, &payload);
}

void HardwareGeneratorKXISS::setOutputInvert(const GeneratorSettings& settings) {
  DataPacker payload;
  payload.writeBool(settings.outputInvert);
  send(KXISSGenSetOutputInvert, &payload);
}

void HardwareGeneratorKXISS::setSignalType(const GeneratorSettings& settings) {
  DataPacker payload;
  payload.writeU8(wireEnum(settings.signalType, kSignalTypeNone));
  send(KXISSGenSetSignalType, &payload);
}

void HardwareGeneratorKXISS::setAmplitude(const GeneratorSettings& settings) {
  sendValue(KXISSGenSetAmplitude, settings.amplitude);
}

void HardwareGeneratorKXISS::setFrequency(const GeneratorSettings& settings) {
  DataPacker payload;
  payload.writeU8(wireEnum(settings.frequencyMode, kFrequencyModeNone));
  // The frequency is stored per mode, so the mode travels with the value it belongs to.
  payload.writeF64(currentFrequency(settings));
  send(KXISSGenSetFrequency, &payload);
}

void HardwareGeneratorKXISS::setOffset(const GeneratorSettings& settings) {
  sendValue(KXISSGenSetOffset, settings.offset);
}
void HardwareGeneratorKXISS::setPhase(const GeneratorSettings& settings) {
  sendValue(KXISSGenSetPhase, settings.phase);
}
void HardwareGeneratorKXISS::setSymmetry(const GeneratorSettings& settings) {
  sendValue(KXISSGenSetSymmetry, settings.symmetry);
}
void HardwareGeneratorKXISS::setWidth(const GeneratorSettings& settings) {
  sendValue(KXISSGenSetWidth, settings.width);
}
void HardwareGeneratorKXISS::setLeadingEdgeTime(const GeneratorSettings& settings) {
  sendValue(KXISSGenSetLeadingEdgeTime, settings.leadingEdgeTime);
}
void HardwareGeneratorKXISS::setTrailingEdgeTime(const GeneratorSettings& settings) {
  sendValue(KXISSGenSetTrailingEdgeTime, settings.trailingEdgeTime);
}

void HardwareGeneratorKXISS::setData(const GeneratorSettings& settings) {
  const uint64_t size = dataRawTypeSize(DataRawType(info().dataRawType));
  // Only samples the record holds go out, in one request the wire can count.
  if (size == 0 || settings.dataLength > settings.data.size() / size)
    throw std::runtime_error("Data length exceeds the data");
  const uint64_t bytes = settings.dataLength * size;
  if (bytes > std::numeric_limits<uint32_t>::max()) throw std::runtime_error("Data too large");
  sendRequest(connection(), KXISSGenSetData, std::span(settings.data.data(), std::size_t(bytes)));
}

void HardwareGeneratorKXISS::handleMessage(const Korvex::Network::Message& message) {
  switch (message.command()) {
    case KXISSGenControllableChanged: setControllable(message.unpacker().readU8() != 0); break;
    // Written on the event loop and read by getAmplitudeRangeIndex from any thread, hence the
    // atomic. A payload that is too short throws before the store and leaves the old index.
    case KXISSGenAmplitudeRangeChanged: activeAmplitudeRange_ = message.unpacker().readU32(); break;
    // Anything else must reach the base class, which handles battery changes and passes device
    // events back to onDeviceEvent.
    default: AbstractHardwareKXISS::handleMessage(message); break;
  }
}

void HardwareGeneratorKXISS::onDeviceEvent(uint32_t code, uint32_t) {
  if (code == kBurstCompletedEvent) eventBurstCompleted();
}

}  // namespace korvex::hw
