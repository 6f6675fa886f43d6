/*
 * Turns frames into pulses whose lengths in ticks carry the nibbles, and records for each frame
 * the CRC and the samples it covers. Serial messages are first spread over the status nibbles of a
 * run of frames, which then go through the same generator. A writer keeps the time in ticks for
 * the whole capture and converts it to samples at each level change.
 */
#include "sent_capture_generator.h"

#include <cmath>
#include <random>

namespace {

constexpr int32_t kSENTLowTicks = 5;

// The remainder of seed·x^n + message modulo the generator of degree AWidth, message MSB first.
uint8_t PolynomialRemainder(uint32_t ASeed, const std::vector<int>& ABits, int AWidth, uint32_t AGenerator) {
  uint32_t reg = ASeed;
  for (int bit : ABits) {
    reg = (reg << 1) | uint32_t(bit & 1);
    // AGenerator includes its top bit, so the XOR clears bit AWidth and the register stays within
    // AWidth bits. With seed 5 and 0x1D, two zero bits give 10, then 20, which is reduced to 9.
    if (reg & (1u << AWidth)) reg ^= AGenerator;
  }
  return uint8_t(reg);
}

// Most significant bit first, and bits above ACount are dropped: 0x6 in 4 bits gives 0, 1, 1, 0.
std::vector<int> SENTBitsOf(uint32_t AValue, int ACount) {
  std::vector<int> bits;
  for (int b = ACount - 1; b >= 0; --b) bits.push_back(int((AValue >> b) & 1));
  return bits;
}

// Holds references to the line settings and the capture, so both have to outlive it. The capture's
// size serves as the current sample index.
class TSENTWriter {
 public:
  TSENTWriter(const TSENTLineSpec& ALine, TSENTCapture& ACapture) : FLine(ALine), FCapture(ACapture) {}
  // High for ATicks.
  void Idle(double ATicks) { Level(1, ATicks); }
  // A pulse of ATicks ticks; the sample index of its falling edge.
  int64_t Pulse(double ATicks) {
    const int64_t edge = int64_t(FCapture.Samples.size());
    Level(0, kSENTLowTicks);
    Level(1, ATicks - kSENTLowTicks);
    return edge;
  }
  int64_t End() const { return int64_t(FCapture.Samples.size()); }

 private:
  void Level(uint8_t AValue, double ATicks) {
    FTicks += ATicks;
    // The total since the start is rounded, not the single level, so a fractional SamplesPerTick
    // causes no drift over long captures.
    const auto until = size_t(std::llround(FTicks * FLine.SamplesPerTick));
    if (until > FCapture.Samples.size()) FCapture.Samples.resize(until, AValue);
  }

  const TSENTLineSpec& FLine;
  TSENTCapture& FCapture;
  double FTicks = 0;
};

}  // namespace

uint8_t SENTNibbleCrc(const uint8_t* ANibbles, int32_t ACount, bool ALegacy) {
  std::vector<int> bits;
  for (int32_t i = 0; i < ACount; ++i)
    for (int b : SENTBitsOf(ANibbles[i], 4)) bits.push_back(b);
  if (!ALegacy) bits.insert(bits.end(), 4, 0);
  return PolynomialRemainder(5, bits, 4, 0x1D);
}

uint8_t SENTSerialCrc6(const std::vector<int>& ABits) {
  std::vector<int> bits = ABits;
  bits.insert(bits.end(), 6, 0);
  return PolynomialRemainder(0x15, bits, 6, 0x59);
}

TSENTCapture GenerateSENTCapture(const std::vector<TSENTFrameSpec>& AFrames, const TSENTLineSpec& ALine) {
  TSENTCapture capture;
  TSENTWriter line(ALine, capture);
  line.Idle(ALine.IdleTicks);
  for (const TSENTFrameSpec& frame : AFrames) {
    TSENTFrameTruth truth{frame, 0, 0, 0};
    // The CRC covers the six data nibbles but not the status, so serial bits can change without
    // affecting it.
    truth.Crc = SENTNibbleCrc(frame.Data.data(), 6, ALine.LegacyCrc);
    // The truth keeps the correct CRC; the line carries the next value, with 15 wrapping to 0.
    const uint8_t sent = frame.WrongCrc ? uint8_t((truth.Crc + 1) & 0xF) : truth.Crc;
    truth.FirstSample = line.Pulse(56);
    int32_t ticks = 56 + 12 + (frame.Status & 0xF) + 12 + sent;
    line.Pulse(12 + (frame.Status & 0xF));
    for (uint8_t d : frame.Data) {
      line.Pulse(12 + (d & 0xF));
      ticks += 12 + (d & 0xF);
    }
    line.Pulse(12 + sent);
    // The CRC nibble ends where the next pulse (pause or calibration) falls.
    truth.LastSample = line.End() - 1;
    if (ALine.FrameTicks > 0) {
      // The pause takes what the frame left over, but at least 12 ticks. Nibble pulses last 12 to
      // 27 ticks, so a frame has at most 56 + 8 * 27 = 272, and FrameTicks of 284 or more gives
      // frames of equal length.
      line.Pulse(std::max(ALine.FrameTicks - ticks, 12));
    }
    capture.Frames.push_back(truth);
  }
  // The last nibble ends at a final falling edge.
  line.Pulse(kSENTLowTicks + ALine.IdleTicks);
  return capture;
}

std::vector<TSENTFrameSpec> SENTSerialFrames(TSENTSerialMessage& AMessage, const std::array<uint8_t, 6>& AData) {
  std::vector<int> bits3, bits2;
  if (!AMessage.Enhanced) {
    const uint8_t nibbles[3] = {uint8_t(AMessage.Id & 0xF), uint8_t((AMessage.Value >> 4) & 0xF),
                                uint8_t(AMessage.Value & 0xF)};
    AMessage.Crc = SENTNibbleCrc(nibbles, 3, false);
    // Identifier, value and CRC follow each other in bit 2: 0x6 and 0x5C with CRC 3 give 0x65C3.
    // Bit 3 is set in the first of the 16 frames only and marks the start.
    bits2 = SENTBitsOf(uint32_t(nibbles[0]) << 12 | (AMessage.Value & 0xFF) << 4 | AMessage.Crc, 16);
    bits3.assign(16, 0);
    bits3[0] = 1;
  } else {
    // Bit 3: six start bits, 0, the configuration bit, four identifier or value bits, 0, four
    // more, 0; bit 2: the CRC, then the 12 low value bits.
    const bool c = AMessage.Config1;
    // Identifier 0xB7 is split into 0xB and 0x7. With the configuration bit, the second group
    // holds the top value bits instead: 0xC3A5 sends 0xC here and 0x3A5 in bit 2.
    const uint32_t high = c ? (AMessage.Id & 0xF) : uint32_t(AMessage.Id >> 4);
    const uint32_t low = c ? ((AMessage.Value >> 12) & 0xF) : uint32_t(AMessage.Id & 0xF);
    bits3 = {1, 1, 1, 1, 1, 1, 0, c ? 1 : 0};
    for (int b : SENTBitsOf(high, 4)) bits3.push_back(b);
    bits3.push_back(0);
    for (int b : SENTBitsOf(low, 4)) bits3.push_back(b);
    bits3.push_back(0);
    const std::vector<int> value = SENTBitsOf(AMessage.Value & 0xFFF, 12);
    std::vector<int> crcBits;
    // The CRC runs over the last 12 frames, bit 2 before bit 3 in each. The first 6 frames are
    // left out because their bit 2 carries the CRC itself.
    for (size_t i = 0; i < 12; ++i) {
      crcBits.push_back(value[i]);
      crcBits.push_back(bits3[6 + i]);
    }
    AMessage.Crc = SENTSerialCrc6(crcBits);
    bits2 = SENTBitsOf(AMessage.Crc, 6);
    bits2.insert(bits2.end(), value.begin(), value.end());
  }
  std::vector<TSENTFrameSpec> frames;
  for (size_t i = 0; i < bits3.size(); ++i) frames.push_back({uint8_t(bits3[i] << 3 | bits2[i] << 2), AData, false});
  return frames;
}

TSENTCapture RandomSENTCapture(uint32_t ASeed, int64_t ASampleCount, const TSENTLineSpec& ALine) {
  std::mt19937 random(ASeed);
  // A frame of random nibbles lasts 206 ticks on average, or the frame length with a pause pulse.
  const double frameSamples = (ALine.FrameTicks > 0 ? ALine.FrameTicks : 206) * ALine.SamplesPerTick;
  const auto count = size_t(std::max<int64_t>(1, int64_t(double(ASampleCount) / frameSamples)));
  std::vector<TSENTFrameSpec> frames(count);
  for (TSENTFrameSpec& f : frames) {
    // Bits 2 and 3 stay 0, so random frames carry no serial message. The status pulse thus
    // averages 13.5 ticks and the other seven nibbles 19.5, which with the calibration makes the
    // 206 above.
    f.Status = uint8_t(random() & 0x3);
    for (uint8_t& d : f.Data) d = uint8_t(random() & 0xF);
  }
  return GenerateSENTCapture(frames, ALine);
}
