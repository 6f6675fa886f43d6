/*
 * Encodes CAN frames into samples and records where each frame lies. CrcCoveredBits lays out the
 * plain bits, CanWireBits adds the CRC, stuffing and trailer, and GenerateCanCapture stretches the
 * bits into samples between idle times. RandomCanCapture feeds it seeded frames and trims the
 * result to length. The recorded CRC is the correct one even for a frame sent with a fault.
 */
#include "capture_generator.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// Most significant bit first, ignoring bits above count: value 5 in 4 bits gives 0, 1, 0, 1.
void PushField(std::vector<uint8_t>& bits, uint32_t value, int count) {
  for (int i = count - 1; i >= 0; --i) bits.push_back(uint8_t((value >> i) & 1));
}

// Start of frame to the last data bit, unstuffed.
std::vector<uint8_t> CrcCoveredBits(const TCanFrameSpec& f) {
  std::vector<uint8_t> bits{0};
  if (f.Extended) {
    // The 29-bit identifier is split: its upper 11 bits go where a standard one stands, the lower
    // 18 after the two recessive bits.
    PushField(bits, f.Id >> 18, 11);
    bits.push_back(1);  // substitute remote request
    bits.push_back(1);  // identifier extension
    PushField(bits, f.Id & 0x3FFFF, 18);
    bits.push_back(f.Remote ? 1 : 0);
    bits.push_back(0);  // r1
    bits.push_back(0);  // r0
  } else {
    PushField(bits, f.Id, 11);
    bits.push_back(f.Remote ? 1 : 0);
    bits.push_back(0);  // identifier extension
    bits.push_back(0);  // r0
  }
  // The code goes out as given, but at most the 8 bytes that Data holds follow: a Dlc of 9 still
  // sends 8. A remote frame keeps its Dlc and sends no data.
  PushField(bits, f.Dlc, 4);
  if (!f.Remote)
    for (int k = 0; k < std::min<int>(f.Dlc, 8); ++k) PushField(bits, f.Data[k], 8);
  return bits;
}

uint16_t Crc15(const std::vector<uint8_t>& bits) {
  uint16_t crc = 0;
  for (uint8_t b : bits) {
    // Compares the incoming bit with the top bit of the 15-bit register before the shift drops it.
    // From 0, a 1 gives 0x4599; a 0 after it shifts that to 0x0B32 and gives 0x4EAB.
    const bool x = (b != 0) != bool(crc & 0x4000);
    crc = uint16_t((crc << 1) & 0x7FFE);
    if (x) crc ^= 0x4599;
  }
  return crc;
}

}  // namespace

uint16_t CanFrameCrc(const TCanFrameSpec& AFrame) { return Crc15(CrcCoveredBits(AFrame)); }

std::vector<uint8_t> CanWireBits(const TCanFrameSpec& AFrame) {
  std::vector<uint8_t> plain = CrcCoveredBits(AFrame);
  uint16_t crc = Crc15(plain);
  // Flipped before the stuffing, so the stuffing still fits and only the CRC check fails.
  if (AFrame.Fault == TCanFault::WrongCrcBit) crc ^= 0x0001;
  PushField(plain, crc, 15);
  std::vector<uint8_t> wire;
  int run = 0;
  // Equal to no bit value, so the first bit starts a run of 1.
  uint8_t last = 2;
  for (size_t i = 0; i < plain.size(); ++i) {
    wire.push_back(plain[i]);
    run = plain[i] == last ? run + 1 : 1;
    last = plain[i];
    if (run == 5) {
      // The violation sends the stuff bit with the value of the run instead.
      const bool violate = AFrame.Fault == TCanFault::StuffViolation && i > 20;
      // Runs that end at index 20 or before are stuffed correctly even in a frame with the
      // violation.
      const uint8_t stuff = violate ? last : uint8_t(1 - last);
      wire.push_back(stuff);
      if (violate) break;  // a receiver sees an error here; the transmitter stops
      last = stuff;
      // The stuff bit itself opens the next run: after five 0s and the stuffed 1, four more 1s
      // call for another stuff bit.
      run = 1;
    }
  }
  if (AFrame.Fault == TCanFault::StuffViolation) {
    for (int i = 0; i < 6; ++i) wire.push_back(0);  // error flag
    for (int i = 0; i < 8; ++i) wire.push_back(1);  // error delimiter
    return wire;
  }
  // Appended after the loop because these fields are not stuffed; the end of frame needs its seven
  // equal bits.
  wire.push_back(1);                                                // CRC delimiter
  wire.push_back(AFrame.Fault == TCanFault::RecessiveAck ? 1 : 0);  // acknowledge slot
  wire.push_back(1);                                                // acknowledge delimiter
  for (int i = 0; i < 7; ++i) wire.push_back(1);                    // end of frame
  return wire;
}

TCanCapture GenerateCanCapture(const std::vector<TCanFrameSpec>& AFrames, double ASamplesPerBit, int32_t AIdleBits) {
  TCanCapture capture;
  double bitClock = 0;  // in bits since the start
  // Rounds positions from the start, not single lengths, so the error never adds up. At 2.5
  // samples a bit the edges fall at 3, 5, 8 and 10, giving bits of 3, 2, 3 and 2 samples.
  const auto emit = [&](uint8_t value, double bits) {
    const int64_t from = int64_t(std::llround(bitClock * ASamplesPerBit));
    bitClock += bits;
    const int64_t to = int64_t(std::llround(bitClock * ASamplesPerBit));
    capture.Samples.insert(capture.Samples.end(), size_t(to - from), value);
  };
  for (const TCanFrameSpec& frame : AFrames) {
    emit(1, AIdleBits);
    // Made after the idle bits, so that the current sample count is the index of the
    // start-of-frame edge.
    TCanTruth truth{frame, CanFrameCrc(frame), int64_t(capture.Samples.size()), 0};
    for (uint8_t b : CanWireBits(frame)) emit(b, 1);
    truth.LastSample = int64_t(capture.Samples.size()) - 1;
    capture.Frames.push_back(truth);
  }
  emit(1, AIdleBits);
  return capture;
}

std::vector<TCanFrameSpec> RandomCanFrames(std::mt19937& ARandom, int32_t ACount) {
  std::vector<TCanFrameSpec> frames;
  for (int32_t i = 0; i < ACount; ++i) {
    TCanFrameSpec f;
    // Each frame takes twelve draws, even where its data is cleared afterwards. Adding or moving a
    // draw changes the frames that every seed gives.
    f.Extended = ARandom() % 2 == 1;
    f.Id = f.Extended ? ARandom() % 0x20000000u : ARandom() % 0x7F0u;
    f.Remote = ARandom() % 10 == 0;
    f.Dlc = uint8_t(ARandom() % 9);
    for (uint8_t& byte : f.Data) byte = uint8_t(ARandom());
    if (f.Remote) std::fill(std::begin(f.Data), std::end(f.Data), 0);
    for (int k = f.Dlc; k < 8; ++k) f.Data[k] = 0;
    frames.push_back(f);
  }
  return frames;
}

TCanCapture RandomCanCapture(uint32_t ASeed, int64_t ASampleCount, double ASamplesPerBit) {
  std::mt19937 random(ASeed);
  // A frame takes at most about 160 bits with its idle time.
  const int64_t count = int64_t(std::ceil(double(ASampleCount) / (ASamplesPerBit * 60))) + 1;
  // One frame is planned for every 60 bits, plus one: 60000 samples at 10 a bit give 101 frames.
  TCanCapture capture = GenerateCanCapture(RandomCanFrames(random, int32_t(count)), ASamplesPerBit);
  if (int64_t(capture.Samples.size()) > ASampleCount) {
    // Keep the frames that end inside the wanted length, then idle.
    while (!capture.Frames.empty() && capture.Frames.back().LastSample + int64_t(ASamplesPerBit * 12) >= ASampleCount)
      capture.Frames.pop_back();
    // Whatever is left of the dropped frames is overwritten with idle level, so no partial frame
    // stays without a truth entry. At 10 samples a bit and 1000 samples, the last kept frame ends
    // at 879 or earlier.
    capture.Samples.resize(size_t(ASampleCount));
    const int64_t idleFrom = capture.Frames.empty() ? 0 : capture.Frames.back().LastSample + 1;
    std::fill(capture.Samples.begin() + idleFrom, capture.Samples.end(), 1);
  }
  return capture;
}

bool WriteBinaryCapture(const std::string& APath, const std::vector<uint8_t>& ASamples) {
  std::ofstream out(APath, std::ios::binary);
  out.write(reinterpret_cast<const char*>(ASamples.data()), std::streamsize(ASamples.size()));
  return bool(out);
}

std::string CanTruthJson(const TCanCapture& ACapture) {
  std::ostringstream json;
  json << "[";
  for (size_t i = 0; i < ACapture.Frames.size(); ++i) {
    const TCanTruth& t = ACapture.Frames[i];
    const TCanFrameSpec& f = t.Frame;
    json << (i ? ",\n " : "\n ") << "{\"first\": " << t.FirstSample << ", \"last\": " << t.LastSample
         << ", \"id\": " << f.Id << ", \"ext\": " << (f.Extended ? "true" : "false")
         << ", \"rtr\": " << (f.Remote ? "true" : "false") << ", \"dlc\": " << int(f.Dlc) << ", \"data\": [";
    // The same limits as in CrcCoveredBits, so the list holds just the bytes that were sent.
    const int bytes = f.Remote ? 0 : std::min<int>(f.Dlc, 8);
    for (int k = 0; k < bytes; ++k) json << (k ? ", " : "") << int(f.Data[k]);
    const char* fault = f.Fault == TCanFault::WrongCrcBit      ? "crc"
                        : f.Fault == TCanFault::RecessiveAck   ? "ack"
                        : f.Fault == TCanFault::StuffViolation ? "stuff"
                                                               : "none";
    json << "], \"crc\": " << t.Crc << ", \"fault\": \"" << fault << "\"}";
  }
  json << "\n]\n";
  return json.str();
}
