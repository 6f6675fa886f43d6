/*
 * Answers a generator's limit questions by asking the server. Each method packs its arguments in a
 * fixed order, sends them under its own command and returns the value from the reply, or a default
 * when there is none. The methods keep no state besides the shared connection, which setConnection
 * must supply first. Since a default looks like any other answer, callers cannot tell a failed
 * request from a real result.
 */
#include "network/generator_verify_kxiss.h"

#include "devicemodel/generator_modes.h"
#include "hardware/settings_records.h"
#include "network/kxiss_codes.h"
#include "network/kxiss_records.h"
#include "network/request_cycle.h"

namespace korvex::hw {

namespace {

// Fallbacks for the two questions whose default is not 0.
constexpr double kSymmetryDefault = 0.5;
constexpr double kWidthDefault = 1e-6;

// Signal types and frequency modes are 32-bit here but a single byte on the wire. These two
// helpers keep that conversion, with its matching none value, the same in the requests below.
uint8_t signalTypeByte(int32_t signalType) { return wireEnum(signalType, kSignalTypeNone); }
uint8_t frequencyModeByte(int32_t frequencyMode) { return wireEnum(frequencyMode, kFrequencyModeNone); }

// Both edge-time requests carry the edge asked for first, the other last.
DataPacker edgeTimePayload(double edgeTime, int32_t signalType, double frequency, double symmetry, double width,
                           double otherEdgeTime) {
  DataPacker payload;
  // A question about a trailing edge of 8e-9 with a leading edge of 5e-9 starts with 8e-9 and ends
  // with 5e-9. The command, not the payload, says which edge comes first.
  payload.writeF64(edgeTime);
  payload.writeU8(signalTypeByte(signalType));
  payload.writeF64(frequency);
  payload.writeF64(symmetry);
  payload.writeF64(width);
  payload.writeF64(otherEdgeTime);
  return payload;
}

}  // namespace

double HardwareGeneratorVerifyKXISS::verifyAmplitude(double amplitude, int32_t signalType, bool autoRanging,
                                                     uint64_t rangeIndex, double offset, bool outputInvert) const {
  DataPacker payload;
  payload.writeF64(amplitude);
  payload.writeU8(signalTypeByte(signalType));
  payload.writeBool(autoRanging);
  // The range index is 64 bits wide in the interface but 32 bits in the request, as it is in the
  // start block.
  payload.writeU32(uint32_t(rangeIndex));
  payload.writeF64(offset);
  payload.writeBool(outputInvert);
  // The raw pointer may be null when no connection was set; the last argument is then the answer.
  return requestValue(connection_.get(), KXISSGenVerifyAmplitude, payload, 0.0);
}

double HardwareGeneratorVerifyKXISS::verifyFrequency(double frequency, int32_t frequencyMode, int32_t signalType,
                                                     uint64_t dataLength, double width) const {
  DataPacker payload;
  payload.writeF64(frequency);
  // Mode and signal type are adjacent single bytes, so swapping them would still give a payload of
  // the right length, but with the wrong meaning.
  payload.writeU8(frequencyModeByte(frequencyMode));
  payload.writeU8(signalTypeByte(signalType));
  payload.writeU64(dataLength);
  payload.writeF64(width);
  // The type of the fallback, a double here, also settles the type of the answer.
  return requestValue(connection_.get(), KXISSGenVerifyFrequency, payload, 0.0);
}

double HardwareGeneratorVerifyKXISS::verifyOffset(double offset, int32_t signalType, double amplitude,
                                                  bool outputInvert) const {
  DataPacker payload;
  payload.writeF64(offset);
  payload.writeU8(signalTypeByte(signalType));
  payload.writeF64(amplitude);
  payload.writeBool(outputInvert);
  return requestValue(connection_.get(), KXISSGenVerifyOffset, payload, 0.0);
}

double HardwareGeneratorVerifyKXISS::verifyPhase(double phase, int32_t signalType) const {
  DataPacker payload;
  payload.writeF64(phase);
  payload.writeU8(signalTypeByte(signalType));
  return requestValue(connection_.get(), KXISSGenVerifyPhase, payload, 0.0);
}

double HardwareGeneratorVerifyKXISS::verifySymmetry(double symmetry, int32_t signalType) const {
  DataPacker payload;
  payload.writeF64(symmetry);
  payload.writeU8(signalTypeByte(signalType));
  // Without a usable reply the answer is the fixed 0.5, whatever symmetry was asked for.
  return requestValue(connection_.get(), KXISSGenVerifySymmetry, payload, kSymmetryDefault);
}

double HardwareGeneratorVerifyKXISS::verifyWidth(double width, int32_t signalType, double frequency) const {
  DataPacker payload;
  payload.writeF64(width);
  payload.writeU8(signalTypeByte(signalType));
  payload.writeF64(frequency);
  // As with symmetry, the fallback is a constant and not the width passed in.
  return requestValue(connection_.get(), KXISSGenVerifyWidth, payload, kWidthDefault);
}

double HardwareGeneratorVerifyKXISS::verifyLeadingEdgeTime(double leadingEdgeTime, int32_t signalType, double frequency,
                                                           double symmetry, double width,
                                                           double trailingEdgeTime) const {
  // The trailing edge goes last here, and verifyTrailingEdgeTime swaps the two. Both are plain
  // doubles, so the compiler would not notice a mix-up.
  return requestValue(connection_.get(), KXISSGenVerifyLeadingEdgeTime,
                      edgeTimePayload(leadingEdgeTime, signalType, frequency, symmetry, width, trailingEdgeTime), 0.0);
}

double HardwareGeneratorVerifyKXISS::verifyTrailingEdgeTime(double trailingEdgeTime, int32_t signalType,
                                                            double frequency, double symmetry, double width,
                                                            double leadingEdgeTime) const {
  return requestValue(connection_.get(), KXISSGenVerifyTrailingEdgeTime,
                      edgeTimePayload(trailingEdgeTime, signalType, frequency, symmetry, width, leadingEdgeTime), 0.0);
}

uint64_t HardwareGeneratorVerifyKXISS::verifyDataLength(uint64_t dataLength, int32_t signalType) const {
  DataPacker payload;
  payload.writeU64(dataLength);
  payload.writeU8(signalTypeByte(signalType));
  // The type is spelled out because the literal 0 is an int, while the length is a 64-bit value.
  return requestValue<uint64_t>(connection_.get(), KXISSGenVerifyDataLength, payload, 0);
}

uint64_t HardwareGeneratorVerifyKXISS::verifyBurstSegmentCount(uint64_t segmentCount, int32_t signalType,
                                                               int32_t frequencyMode, double frequency,
                                                               uint64_t dataLength) const {
  DataPacker payload;
  payload.writeU64(segmentCount);
  // The server wants a mode that takes a segment count; this question has none.
  payload.writeU8(uint8_t(kModeBurstSegmentCount));
  payload.writeU8(signalTypeByte(signalType));
  payload.writeU8(frequencyModeByte(frequencyMode));
  payload.writeF64(frequency);
  payload.writeU64(dataLength);
  return requestValue<uint64_t>(connection_.get(), KXISSGenVerifyBurstSegmentCount, payload, 0);
}

}  // namespace korvex::hw
