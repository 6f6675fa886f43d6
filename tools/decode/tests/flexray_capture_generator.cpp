/*
 * Encodes FlexRay frames into line levels and samples, with at most one fault per frame. The
 * header CRC goes into the header bytes, the frame CRC is taken over these and the payload, and
 * FlexRayWireBits adds the start and end sequences. GenerateFlexRayCapture turns the bits into
 * samples and records the CRC values and sample range of each frame.
 */
#include "flexray_capture_generator.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// A non-reflected CRC fed bit by bit, most significant bit of each byte first.
uint32_t GeneratorCrc(uint32_t poly, int width, uint32_t reg, const std::vector<int>& bits) {
  // Shifting a 32-bit 1 by 32 is undefined, hence the separate case; width 11 gives 0x7FF.
  const uint32_t mask = (width >= 32) ? ~0u : ((1u << width) - 1);
  for (int bit : bits) {
    const bool top = (reg >> (width - 1)) & 1;
    reg = (reg << 1) & mask;
    if (top != bool(bit)) reg ^= poly;
  }
  return reg;
}

std::vector<int> BitsOfBytes(const std::vector<uint8_t>& bytes) {
  std::vector<int> bits;
  for (uint8_t b : bytes)
    for (int i = 7; i >= 0; --i) bits.push_back((b >> i) & 1);
  return bits;
}

}  // namespace

uint16_t FlexRayHeaderCrcOf(const TFlexRayFrameSpec& AFrame) {
  // Covers 20 bits: the two flags, 11 of the identifier and 7 of the length. The other header
  // flags and the cycle do not enter.
  std::vector<int> bits{AFrame.SyncFrame, AFrame.StartupFrame};
  for (int i = 10; i >= 0; --i) bits.push_back((AFrame.FrameId >> i) & 1);
  // The length counts two-byte words, so 254 bytes give 127, the most that 7 bits hold.
  const int words = int(AFrame.Payload.size() / 2);
  for (int i = 6; i >= 0; --i) bits.push_back((words >> i) & 1);
  return uint16_t(GeneratorCrc(0x385, 11, 0x1A, bits));
}

std::vector<uint8_t> FlexRayHeaderAndPayload(const TFlexRayFrameSpec& AFrame) {
  uint16_t crc = FlexRayHeaderCrcOf(AFrame);
  // FlexRayFrameCrcOf reads these bytes too, so the frame CRC matches the damaged header and only
  // the header check fails.
  if (AFrame.Fault == TFlexRayFault::HeaderCrc) crc ^= 0x001;
  const int words = int(AFrame.Payload.size() / 2) & 0x7F;
  // The 11-bit CRC spans three bytes: 0x5A3 puts 1 in the lowest bit of the third, 0x68 in the
  // fourth and 3 in the top two bits of the fifth.
  const uint8_t header[] = {uint8_t((AFrame.Reserved << 7) | (AFrame.PayloadPreamble << 6) | (AFrame.NullFrame << 5) |
                                    (AFrame.SyncFrame << 4) | (AFrame.StartupFrame << 3) | ((AFrame.FrameId >> 8) & 7)),
                            uint8_t(AFrame.FrameId & 0xFF), uint8_t((words << 1) | ((crc >> 10) & 1)),
                            uint8_t((crc >> 2) & 0xFF), uint8_t(((crc & 3) << 6) | (AFrame.Cycle & 0x3F))};
  std::vector<uint8_t> bytes(sizeof header + AFrame.Payload.size());
  std::copy(std::begin(header), std::end(header), bytes.begin());
  std::copy(AFrame.Payload.begin(), AFrame.Payload.end(), bytes.begin() + std::ptrdiff_t(sizeof header));
  return bytes;
}

uint32_t FlexRayFrameCrcOf(const TFlexRayFrameSpec& AFrame) {
  // The start value differs by channel, so the same frame has another CRC on A than on B.
  return GeneratorCrc(0x5D6DCB, 24, AFrame.ChannelB ? 0xABCDEF : 0xFEDCBA,
                      BitsOfBytes(FlexRayHeaderAndPayload(AFrame)));
}

std::vector<uint8_t> FlexRayWireBits(const TFlexRayFrameSpec& AFrame, int32_t ATssBits) {
  std::vector<uint8_t> bytes = FlexRayHeaderAndPayload(AFrame);
  uint32_t crc = FlexRayFrameCrcOf(AFrame);
  // GenerateFlexRayCapture repeats this flip for its truth; the two masks must stay equal.
  if (AFrame.Fault == TFlexRayFault::FrameCrc) crc ^= 0x000100;
  bytes.push_back(uint8_t(crc >> 16));
  bytes.push_back(uint8_t(crc >> 8));
  bytes.push_back(uint8_t(crc));
  std::vector<uint8_t> bits(size_t(ATssBits), 0);
  bits.push_back(1);  // frame start sequence
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Each byte is led by 1, 0; the fault sends 1, 1 before the middle one. The CRC bytes count
    // here: an empty payload makes 8 bytes, and index 4 is hit.
    const bool wrongStart = AFrame.Fault == TFlexRayFault::ByteStart && i == bytes.size() / 2;
    bits.push_back(1);
    bits.push_back(wrongStart ? 1 : 0);
    for (int b = 7; b >= 0; --b) bits.push_back((bytes[i] >> b) & 1);
  }
  bits.push_back(0);  // frame end sequence
  bits.push_back(AFrame.Fault == TFlexRayFault::FrameEnd ? 0 : 1);
  return bits;
}

TFlexRayCapture GenerateFlexRayCapture(const std::vector<TFlexRayFrameSpec>& AFrames, double ASamplesPerBit,
                                       int32_t AIdleBits, int32_t ATssBits) {
  TFlexRayCapture capture;
  double bitPosition = 0;  // in bits from the first sample
  // Both ends are rounded from the running position, so fractional bit lengths do not drift.
  const auto append = [&](uint8_t level, int64_t bitCount) {
    const int64_t from = int64_t(std::llround(bitPosition * ASamplesPerBit));
    bitPosition += double(bitCount);
    const int64_t to = int64_t(std::llround(bitPosition * ASamplesPerBit));
    capture.Samples.insert(capture.Samples.end(), size_t(to - from), level);
  };
  for (const TFlexRayFrameSpec& frame : AFrames) {
    append(1, AIdleBits);
    TFlexRayTruth truth{frame, FlexRayHeaderCrcOf(frame), FlexRayFrameCrcOf(frame)};
    // The recorded frame CRC is thus the one sent, while the header CRC stays the correct one even
    // under its own fault.
    if (frame.Fault == TFlexRayFault::FrameCrc) truth.FrameCrc ^= 0x000100;
    const std::vector<uint8_t> bits = FlexRayWireBits(frame, ATssBits);
    for (size_t i = 0; i < bits.size(); ++i) {
      // The range starts at the frame start bit, after the ATssBits low bits.
      if (i == size_t(ATssBits)) truth.FirstSample = int64_t(capture.Samples.size());
      append(bits[i], 1);
      // The range ends with the first bit of the end sequence; the last bit is left out.
      if (i + 2 == bits.size()) truth.LastSample = int64_t(capture.Samples.size()) - 1;
    }
    capture.Frames.push_back(truth);
  }
  append(1, AIdleBits);
  return capture;
}

TFlexRayCapture RandomFlexRayCapture(uint32_t ASeed, int64_t ASampleCount, double ASamplesPerBit, int32_t APayloadBytes,
                                     bool AChannelB) {
  std::mt19937 random(ASeed);
  std::vector<TFlexRayFrameSpec> frames;
  double samples = 0;
  while (samples < double(ASampleCount)) {
    TFlexRayFrameSpec f;
    f.FrameId = uint16_t(1 + random() % 2047);
    f.Cycle = uint8_t(random() % 64);
    f.SyncFrame = random() % 4 == 0;
    // A startup frame is also a sync frame in FlexRay, so the flag is drawn only for those.
    f.StartupFrame = f.SyncFrame && random() % 2 == 0;
    // The indicator bit is 1 for a frame that carries data and 0 for a null frame.
    f.NullFrame = true;
    f.ChannelB = AChannelB;
    // A negative APayloadBytes draws an even length from 0 to 254 for each frame.
    const int32_t length = APayloadBytes >= 0 ? APayloadBytes : int32_t(2 * (random() % 128));
    for (int32_t i = 0; i < std::min(length, 254); ++i) f.Payload.push_back(uint8_t(random()));
    // Ten bits go to each byte, the 8 being 5 of header and 3 of CRC. A payload of 254 bytes
    // counts as 24 + 2620 = 2644 bits.
    samples += (12 + 9 + 1 + 10 * (8 + double(f.Payload.size())) + 2) * ASamplesPerBit;
    frames.push_back(f);
  }
  return GenerateFlexRayCapture(frames, ASamplesPerBit);
}
