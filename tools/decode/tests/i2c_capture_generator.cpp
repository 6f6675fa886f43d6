#include "i2c_capture_generator.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace {

class TI2CBus {
 public:
  TI2CBus(TI2CCapture& capture, double samplesPerClock) : FCapture(capture), FClock(samplesPerClock) {}
  void Scl(bool level) { FScl = level; }
  void Sda(bool level) { FSda = level; }
  // Holds both lines for clocks SCL periods.
  void Hold(double clocks) {
    FTime += clocks * FClock;
    const int64_t end = int64_t(std::llround(FTime));
    while (Position() < end) FCapture.Samples.push_back(uint8_t((FScl ? 1 : 0) | (FSda ? 2 : 0)));
  }
  int64_t Position() const { return int64_t(FCapture.Samples.size()); }

  // SDA falls while SCL is high; the bus may be idle or SCL low after an acknowledge bit.
  int64_t Start() {
    Sda(true), Hold(0.25), Scl(true), Hold(0.25);
    Sda(false);
    const int64_t at = Position();
    Hold(0.25), Scl(false), Hold(0.25);
    return at;
  }
  // One bit: SDA changes while SCL is low, SCL high for half a period.
  void Bit(bool value) { Sda(value), Hold(0.25), Scl(true), Hold(0.5), Scl(false), Hold(0.25); }
  // The byte most significant bit first and its acknowledge bit (SDA low = acknowledged).
  void Byte(uint8_t value, bool ack) {
    for (int k = 7; k >= 0; --k) Bit((value >> k) & 1);
    Bit(!ack);
  }
  int64_t Stop() {
    Sda(false), Hold(0.25), Scl(true), Hold(0.25);
    Sda(true);
    return Position();
  }

 private:
  TI2CCapture& FCapture;
  double FClock;
  double FTime = 0;
  bool FScl = true, FSda = true;
};

}  // namespace

TI2CCapture GenerateI2CCapture(const std::vector<TI2CTransferSpec>& ATransfers, double ASamplesPerClock,
                               double AIdleClocks) {
  TI2CCapture capture;
  TI2CBus bus(capture, ASamplesPerClock);
  bool idle = true;
  // The ten-bit slave a write addressed: it stays addressed over repeated STARTs, and a read of
  // the same two upper address bits after one sends the first address byte only and reads it.
  constexpr int kNoSlave = -1;
  int tenBitSlave = kNoSlave;
  for (const TI2CTransferSpec& t : ATransfers) {
    if (idle) bus.Hold(AIdleClocks), tenBitSlave = kNoSlave;
    TI2CTruth truth;
    truth.Transfer = t;
    truth.FirstSample = bus.Start();
    if (!capture.Messages.empty() && !idle) capture.Messages.back().LastSample = truth.FirstSample;
    std::vector<uint8_t> bytes;
    if (t.TenBit) {
      const uint8_t upper = uint8_t((t.Address >> 7) & 0x06);
      bytes.push_back(uint8_t(0xF0 | upper | (t.Read ? 1 : 0)));
      if (t.Read && tenBitSlave != kNoSlave && ((tenBitSlave >> 7) & 0x06) == upper) {
        truth.Transfer.Address = uint16_t(tenBitSlave);
      } else {
        bytes.push_back(uint8_t(t.Address & 0xFF));
        tenBitSlave = t.Read ? kNoSlave : int(t.Address);
      }
    } else {
      tenBitSlave = kNoSlave;
      bytes.push_back(uint8_t((t.Address & 0x7F) << 1 | (t.Read ? 1 : 0)));
    }
    bytes.insert(bytes.end(), t.Data.begin(), t.Data.end());
    for (size_t i = 0; i < bytes.size(); ++i) {
      const bool ack = !(t.NackLast && i + 1 == bytes.size());
      bus.Byte(bytes[i], ack);
      truth.Acks.push_back(ack);
    }
    idle = !t.RepeatedStartAfter;
    if (idle) {
      truth.Stop = true;
      truth.LastSample = bus.Stop();
    }
    capture.Messages.push_back(truth);
  }
  if (!idle) capture.Messages.back().Stop = true, capture.Messages.back().LastSample = bus.Stop();
  bus.Hold(AIdleClocks);
  return capture;
}

TI2CCapture RandomI2CCapture(uint32_t ASeed, int64_t ASampleCount, double ASamplesPerClock, bool ATenBit) {
  std::mt19937 random(ASeed);
  std::vector<TI2CTransferSpec> transfers;
  // A transfer takes nine clocks a byte, about two for its START and STOP and four idle ones.
  for (double clocks = 0; clocks * ASamplesPerClock < double(ASampleCount);) {
    TI2CTransferSpec t;
    t.TenBit = ATenBit;
    t.Address = uint16_t(ATenBit ? random() % 0x400 : 0x08 + random() % (0x78 - 0x08));
    t.Read = random() % 2;
    t.Data.resize(random() % 9);
    for (uint8_t& b : t.Data) b = uint8_t(random());
    t.NackLast = random() % 4 == 0;
    t.RepeatedStartAfter = random() % 4 == 0;
    clocks += 9.0 * double(t.Data.size() + (ATenBit ? 2 : 1)) + 6;
    transfers.push_back(t);
  }
  return GenerateI2CCapture(transfers, ASamplesPerClock);
}
