/*
 * Describes LIN frames and DMX512 packets as lists of UART events and lets the shared UART
 * generator draw them. Afterwards the breaks among the generated words are matched in order to the
 * frames or packets, which gives each its first sample. The random variants only choose the
 * contents.
 */
#include "uart_bus_capture_generator.h"

namespace {

constexpr double kDmx512Baud = 250000;

}  // namespace

uint8_t LinProtectedIdOf(uint8_t AId) {
  const auto bit = [AId](int i) { return (AId >> i) & 1; };
  // The second parity bit is inverted: identifier 0x3C gives 0 for both and stays 0x3C, while 0x3D
  // sets the first and becomes 0x7D.
  const int p0 = bit(0) ^ bit(1) ^ bit(2) ^ bit(4), p1 = 1 ^ bit(1) ^ bit(3) ^ bit(4) ^ bit(5);
  return uint8_t((AId & 0x3F) | (p0 << 6) | (p1 << 7));
}

uint8_t LinChecksumOf(const TLinFrameSpec& AFrame) {
  // These two identifiers get the classic checksum over the data alone, even when Enhanced is set.
  const bool diagnostic = AFrame.Id == 0x3C || AFrame.Id == 0x3D;
  unsigned sum = (AFrame.Enhanced && !diagnostic) ? LinProtectedIdOf(AFrame.Id) : 0;
  for (uint8_t b : AFrame.Data) {
    sum += b;
    // Subtracting 0xFF adds the carry back in: 0xF0 + 0x20 = 0x110 becomes 0x11, and the inverted
    // result is 0xEE.
    if (sum > 0xFF) sum -= 0xFF;
  }
  return uint8_t(~sum);
}

TLinCapture GenerateLinCapture(const std::vector<TLinFrameSpec>& AFrames, double ASamplesPerBit) {
  std::vector<TUartEvent> events;
  TLinCapture capture;
  for (const TLinFrameSpec& f : AFrames) {
    TLinTruth truth{f, LinProtectedIdOf(f.Id), LinChecksumOf(f)};
    // The faults change the truth itself, so it holds the bytes as sent. For a header-only frame,
    // it still lists data and a checksum that are not on the line.
    if (f.Fault == TLinFault::WrongParity) truth.Pid ^= 0x80;
    if (f.Fault == TLinFault::WrongChecksum) truth.Checksum ^= 0x01;
    events.push_back({0, true, 13, 25});    // inter-frame space, then the break
    events.push_back({0x55, false, 0, 2});  // the break delimiter before the sync byte
    events.push_back({truth.Pid});
    if (f.Fault != TLinFault::HeaderOnly) {
      for (uint8_t b : f.Data) events.push_back({b});
      events.push_back({truth.Checksum});
    }
    capture.Frames.push_back(truth);
  }
  const TUartCapture line = GenerateUartCapture(events, TUartFormat{}, ASamplesPerBit, 0, 25);
  capture.Samples = line.Samples;
  size_t frame = 0;
  for (const TUartTruth& w : line.Words)
    if (w.Break) capture.Frames[frame++].FirstSample = w.FirstSample;
  return capture;
}

TLinCapture RandomLinCapture(uint32_t ASeed, int32_t AFrameCount, double ASamplesPerBit, bool AEnhanced,
                             TLinFault AFault, int32_t AMaxData) {
  std::mt19937 random(ASeed);
  std::vector<TLinFrameSpec> frames;
  for (int32_t i = 0; i < AFrameCount; ++i) {
    TLinFrameSpec f;
    // Frames 5, 11, 17 and so on take 0x3C and 0x3D in turn; the others draw from 0 to 59, below
    // these two.
    f.Id = i % 6 == 5 ? uint8_t(0x3C + (i / 6) % 2) : uint8_t(random() % 60);
    const int32_t length = AMaxData > 0 ? int32_t(random() % uint32_t(AMaxData + 1)) : 0;
    for (int32_t k = 0; k < length; ++k) f.Data.push_back(uint8_t(random()));
    if (f.Data.empty()) f.Data.push_back(uint8_t(random()));  // header-only frames come from the fault
    f.Enhanced = AEnhanced;
    // Frames with an odd index get the fault, and those with 0x3C or 0x3D are among them, since
    // their indices are odd.
    if (i % 2 == 1) f.Fault = AFault;
    frames.push_back(f);
  }
  return GenerateLinCapture(frames, ASamplesPerBit);
}

TDmx512Capture GenerateDmx512Capture(const std::vector<TDmx512PacketSpec>& APackets, double ASampleRate) {
  const double bitMicroseconds = 1e6 / kDmx512Baud;
  std::vector<TUartEvent> events;
  TDmx512Capture capture;
  for (const TDmx512PacketSpec& p : APackets) {
    // Times are converted to bits of 4 µs: a break of 88 µs lasts 22 bits, a mark of 8 µs 2 bits.
    events.push_back({0, true, p.BreakMicroseconds / bitMicroseconds, 20});
    events.push_back({p.StartCode, false, 0, p.MarkAfterBreakMicroseconds / bitMicroseconds});
    for (uint8_t s : p.Slots) events.push_back({s, false, 0, 0});
    capture.Packets.push_back({p});
  }
  TUartFormat format;
  format.StopBits = 2;
  const TUartCapture line = GenerateUartCapture(events, format, ASampleRate / kDmx512Baud, 0, 20);
  capture.Samples = line.Samples;
  size_t packet = 0;
  for (const TUartTruth& w : line.Words)
    if (w.Break) capture.Packets[packet++].FirstSample = w.FirstSample;
  return capture;
}

TDmx512Capture RandomDmx512Capture(uint32_t ASeed, int32_t APacketCount, double ASampleRate, int32_t ASlots) {
  std::mt19937 random(ASeed);
  std::uniform_real_distribution<double> breakWidth(88, 200), markWidth(8, 20);
  std::vector<TDmx512PacketSpec> packets;
  for (int32_t i = 0; i < APacketCount; ++i) {
    TDmx512PacketSpec p;
    // A positive ASlots is capped at 512, the most a DMX512 packet holds; otherwise the count is
    // drawn from 1 to 512 for each packet.
    const int32_t slots = ASlots > 0 ? std::min(ASlots, 512) : int32_t(1 + random() % 512);
    for (int32_t k = 0; k < slots; ++k) p.Slots.push_back(uint8_t(random()));
    p.BreakMicroseconds = breakWidth(random);
    p.MarkAfterBreakMicroseconds = markWidth(random);
    packets.push_back(p);
  }
  return GenerateDmx512Capture(packets, ASampleRate);
}
