/*
 * Encodes short fixed messages bit by bit into repeating waveforms for the demo signals. The bus
 * functions feed levels and durations to a PatternBuilder, whose finish() turns them into a
 * LevelPattern with a set period; the SENT path instead sums pulse lengths into edge times, and
 * the runt pattern is copied from a table. The functions at the end keep their results in local
 * statics, so the work happens on the first call and later calls return the same objects. Content
 * must end before its period does, and level numbers have a different meaning for each bus.
 */
#include "drivers/demo/demo_patterns.h"

#include <array>
#include <cmath>
#include <string_view>

#include "hardware/model_tables.h"

namespace korvex::hw {

namespace {

// Appends levels of given durations; entry times are the truncated running time.
class PatternBuilder {
 public:
  explicit PatternBuilder(bool mergeRuns) : mergeRuns_(mergeRuns) {}

  // Time advances even when a merged run adds no entry, so the earlier entry just holds longer.
  // The running time stays fractional and only the stored value is floored, so rounding does not
  // add up: bits of 1041.67 units from 11451 on are stored at 11451, 12492 and 13534.
  void add(uint8_t level, double duration) {
    if (!(mergeRuns_ && !entries_.empty() && entries_.back().level == level))
      entries_.push_back({static_cast<uint32_t>(std::floor(time_)), level});
    time_ += duration;
  }
  // Adds no entry, so the last level holds across the gap. The target must not lie before the
  // current time, or entry times would run backwards.
  void skipTo(double time) { time_ = time; }
  double time() const { return time_; }

  // The zero-length idle entry ends the last level, which would otherwise hold until the period
  // ends. The entries are moved out, so a builder serves for one pattern.
  LevelPattern finish(uint32_t period, double unit, uint8_t idle) {
    add(idle, 0);
    return LevelPattern{std::move(entries_), period, unit};
  }

 private:
  // When false, repeated levels keep one entry per add(), so bit boundaries remain in the pattern.
  bool mergeRuns_;
  double time_ = 0;
  std::vector<PatternEntry> entries_;
};

// These numbers hold for the serial patterns only; the CAN, FlexRay and I2C functions write their
// own levels.
constexpr uint8_t kIdle = 0;
constexpr uint8_t kMark = 1;
constexpr uint8_t kSpace = 2;

enum class Parity { None, Even, Odd };

struct UartFormat {
  int dataBits;
  Parity parity;
  double stopBits;
  double bitUnits;
};

// Data bits go out lowest first, and only the low dataBits bits are sent and counted for parity.
void addUartFrame(PatternBuilder& b, uint8_t byte, const UartFormat& f) {
  b.add(kSpace, f.bitUnits);
  int ones = 0;
  for (int bit = 0; bit < f.dataBits; ++bit) {
    const bool one = ((byte >> bit) & 1) != 0;
    ones += one ? 1 : 0;
    b.add(one ? kMark : kSpace, f.bitUnits);
  }
  if (f.parity != Parity::None) {
    // The parity bit makes the total of ones even or odd: ',' is 0x2C with three ones, so even
    // parity sends a mark and odd parity a space.
    const bool one = f.parity == Parity::Even ? (ones % 2) != 0 : (ones % 2) == 0;
    b.add(one ? kMark : kSpace, f.bitUnits);
  }
  // Whole stop bits one entry each, a half stop bit as its own step.
  double stop = f.stopBits;
  for (; stop >= 1; stop -= 1) b.add(kMark, f.bitUnits);
  if (stop > 0) b.add(kMark, f.bitUnits * stop);
}

constexpr double k9600BaudUnits = 1e7 / 9600;
constexpr double kMessageStart = 11451;
constexpr double kMessageGap = 216000;  // 21.6 ms
constexpr std::array<std::string_view, 2> kMessages{"Hello, Lumetra!\r\n", "Demo 9600 baud\r\n"};

// With 8 data bits, no parity and one stop bit, the 33 characters take 343750 units, so the
// content ends near 571201 of the 2000000 units. Address frames number the messages 1 and 2.
LevelPattern serialMessages(const UartFormat& format, bool addressFrames) {
  PatternBuilder b(false);
  b.add(kIdle, kMessageStart);
  for (size_t m = 0; m < kMessages.size(); ++m) {
    if (m > 0) b.add(kIdle, kMessageGap);
    if (addressFrames) {
      addUartFrame(b, static_cast<uint8_t>(m + 1), format);
      b.add(kIdle, format.bitUnits);
    }
    for (char c : kMessages[m]) {
      addUartFrame(b, static_cast<uint8_t>(c), format);
      if (addressFrames) b.add(kIdle, format.bitUnits);
    }
  }
  return b.finish(2000000, 1e-7, kIdle);
}

LevelPattern dmx512() {
  constexpr double bit = 40;  // 250 kbaud
  PatternBuilder b(false);
  b.add(kSpace, 25 * bit);  // break
  b.add(kMark, 3 * bit);    // mark after break
  const UartFormat slot{8, Parity::None, 2, bit};
  addUartFrame(b, 0, slot);  // start code
  // The values step by 11 and reach 253 at the last channel; a 25th would wrap past 255.
  for (int channel = 0; channel < 24; ++channel) addUartFrame(b, static_cast<uint8_t>(channel * 11), slot);
  return b.finish(2500000, 1e-7, kIdle);
}

LevelPattern lin() {
  constexpr double bit = 1e7 / 19200;
  const UartFormat byteFormat{8, Parity::None, 1, bit};
  PatternBuilder b(false);
  for (int frame = 0; frame < 4; ++frame) {
    // Thirteen space bits outlast the nine that a start bit and a zero byte can give, so no data
    // byte looks like a break.
    for (int n = 0; n < 13; ++n) b.add(kSpace, bit);  // break
    b.add(kMark, bit);                                // break delimiter
    addUartFrame(b, 0x55, byteFormat);                // sync
    const auto id = static_cast<uint8_t>(0x10 + frame);
    // Two parity bits fill bits 6 and 7 of the identifier: 0x10 gives p0 = 1 and the inverted p1 =
    // 0, so 0x50 is sent.
    const int p0 = (id ^ (id >> 1) ^ (id >> 2) ^ (id >> 4)) & 1;
    const int p1 = ~((id >> 1) ^ (id >> 3) ^ (id >> 4) ^ (id >> 5)) & 1;
    addUartFrame(b, static_cast<uint8_t>(id | (p0 << 6) | (p1 << 7)), byteFormat);
    unsigned sum = 0;
    for (int n = 0; n < 4; ++n) {
      const auto data = static_cast<uint8_t>(frame * 16 + n * 3);
      sum += data;
      // Subtracting 0xFF drops the ninth bit and adds the carry back in. The sum covers the data
      // bytes only: frame 0 has 0 + 3 + 6 + 9 = 18 and sends the inverse, 0xED.
      if (sum > 0xFF) sum -= 0xFF;
      addUartFrame(b, data, byteFormat);
    }
    addUartFrame(b, static_cast<uint8_t>(~sum), byteFormat);
    b.add(kMark, 10 * bit);
  }
  return b.finish(2000000, 1e-7, kIdle);
}

// CAN frames with bit stuffing at 250 kbit/s in units of 10 ns; level 1 is
// dominant (logical 0).
class CanEncoder {
 public:
  explicit CanEncoder(bool fd) : fd_(fd) {}

  // Bits are first gathered as logical values, because the CRC is computed before stuff bits go
  // in. The byte count is written directly as the length code, which holds for up to 8 bytes.
  void frame(PatternBuilder& b, uint16_t id, const std::vector<uint8_t>& data) {
    std::vector<bool> bits{false};  // start of frame
    for (int n = 10; n >= 0; --n) bits.push_back(((id >> n) & 1) != 0);
    if (fd_) {
      // With BRS at 0 the data phase keeps the same bit rate, which the fixed bit length in put()
      // relies on.
      bits.insert(bits.end(), {false, false, true, false, false, false});  // RRS IDE FDF res BRS ESI
    } else {
      bits.insert(bits.end(), {false, false, false});  // RTR IDE r0
    }
    for (int n = 3; n >= 0; --n) bits.push_back(((data.size() >> n) & 1) != 0);
    for (uint8_t byte : data)
      for (int n = 7; n >= 0; --n) bits.push_back(((byte >> n) & 1) != 0);
    const int crcBits = fd_ ? 17 : 15;
    const uint32_t poly = fd_ ? 0x3685B : 0x4599;
    uint32_t crc = fd_ ? 1u << 16 : 0;
    for (bool bit : bits) {
      const bool top = ((crc >> (crcBits - 1)) & 1) != 0;
      crc = (crc << 1) & ((1u << crcBits) - 1);
      // 0x3685B includes the polynomial's leading term in bit 17; the mask removes it on the next
      // shift and the output loop never reads it.
      if (top != bit) crc ^= poly;
    }
    for (int n = crcBits - 1; n >= 0; --n) bits.push_back(((crc >> n) & 1) != 0);
    // Stuff bits after five equal bits.
    int run = 0;
    bool last = true;
    for (bool bit : bits) {
      put(b, bit);
      run = bit == last ? run + 1 : 1;
      last = bit;
      // The stuff bit itself counts as the first bit of the next run. For id 0x100, a 1 goes in
      // after the fifth zero that follows the id's only 1.
      if (run == 5) {
        put(b, !bit);
        last = !bit;
        run = 1;
      }
    }
    // Everything from here on is sent without stuffing, so the eleven closing ones stay unbroken.
    put(b, true);                               // CRC delimiter
    put(b, false);                              // acknowledge
    for (int n = 0; n < 11; ++n) put(b, true);  // ACK delimiter, end of frame, intermission
  }

 private:
  static void put(PatternBuilder& b, bool one) { b.add(one ? 0 : 1, 400); }
  bool fd_;
};

LevelPattern canTraffic(bool fd, double end) {
  PatternBuilder b(true);
  b.add(0, 400);
  CanEncoder encoder(fd);
  // The margin lets the last frame finish before end: an 8-byte FD frame has at most 103 bits, 25
  // stuff bits and 13 closing bits, which is 56400 units.
  for (uint16_t n = 0; b.time() < end - 60000; ++n) {
    std::vector<uint8_t> data;
    for (uint8_t k = 0; k < 8; ++k) data.push_back(static_cast<uint8_t>(n * 17 + k * 29));
    encoder.frame(b, static_cast<uint16_t>(0x100 + n * 7), data);
  }
  return b.finish(2000000, 1e-8, 0);
}

// FlexRay at 10 Mbit/s, one unit per bit: 0 Data_1, 1 Data_0, 2 idle.
LevelPattern flexRay(uint8_t channel) {
  PatternBuilder b(true);
  b.add(2, 110);
  for (int slot = 0; slot < 12; ++slot) {
    b.skipTo(110 + slot * 1700.0);
    b.add(2, 0);
    b.add(1, 5);  // transmission start
    b.add(0, 1);  // frame start
    for (int n = 0; n < 5 + 16 + 3; ++n) {
      // Both channels share the slot timing and differ only in the byte step. Header and trailer
      // bytes come from the same formula as the payload.
      const auto byte = static_cast<uint8_t>(slot * 31 + n * (channel == 0 ? 7 : 13));
      b.add(0, 1);  // byte start sequence
      b.add(1, 1);
      for (int bit = 7; bit >= 0; --bit) b.add(((byte >> bit) & 1) != 0 ? 0 : 1, 1);
    }
    b.add(1, 1);  // frame end
    b.add(0, 1);
    // This idle entry holds through the skip to the next slot; without it the final Data_1 would
    // fill the gap.
    b.add(2, 0);
  }
  return b.finish(21384, 1e-7, 2);
}

// I2C writes of two bytes to address 0x50 every 100 ms at about 385 kHz.
LevelPattern i2c() {
  constexpr uint8_t kSclHigh = 1;
  constexpr uint8_t kSdaHigh = 2;
  constexpr double half = 13;
  PatternBuilder b(true);
  for (int n = 0; n < 90; ++n) {
    b.skipTo(n * 1e6);
    b.add(kSclHigh | kSdaHigh, 28);
    b.add(kSclHigh, 6);  // start
    // SDA changes only while SCL is low, since a change with SCL high would read as a start or
    // stop.
    auto bit = [&](bool one) {
      const uint8_t sda = one ? kSdaHigh : 0;
      b.add(sda, half);
      b.add(sda | kSclHigh, half);
    };
    // 0xA0 is address 0x50 shifted left with a write bit of 0. The last byte wraps: n = 85 gives
    // 256, sent as 0.
    const std::array<uint8_t, 3> bytes{0xA0, static_cast<uint8_t>(n), static_cast<uint8_t>(n * 3 + 1)};
    for (uint8_t byte : bytes) {
      for (int k = 7; k >= 0; --k) bit(((byte >> k) & 1) != 0);
      bit(false);  // acknowledge
    }
    b.add(0, half);
    b.add(kSclHigh, half);  // stop
    b.add(kSclHigh | kSdaHigh, 0);
  }
  return b.finish(100000000, 1e-7, kSclHigh | kSdaHigh);
}

// SENT CRC over nibbles, seed 5, polynomial x^4 + x^3 + x^2 + 1; the
// recommended form ends with an extra zero nibble.
uint8_t sentCrc(const std::array<uint8_t, 6>& nibbles, bool recommended) {
  // Divides the old CRC and the new nibble by 0x1D, highest bit first: CRC 5 with nibble 0 goes
  // 0x50, 0x24, 0x1E, 0x03 and gives 3.
  auto step = [](uint8_t crc, uint8_t nibble) {
    uint32_t value = (uint32_t{crc} << 4) | nibble;
    for (int bit = 7; bit >= 4; --bit)
      if ((value >> bit) & 1) value ^= 0x1Du << (bit - 4);
    return static_cast<uint8_t>(value & 0xF);
  };
  uint8_t crc = 5;
  for (uint8_t n : nibbles) crc = step(crc, n);
  if (recommended) crc = step(crc, 0);
  return crc;
}

// 100 frames of sync, status, six data nibbles and CRC; the status nibbles
// (outside the CRC) bring the period to ticksPerPeriod, or with a pause the
// pause pulses do.
SentEdges sentFrames(uint32_t ticksPerPeriod, double tickRate, bool pause) {
  // Slots hold pulse lengths in ticks: 0 sync, 1 status, 2 to 7 data, 8 CRC, 9 pause. A nibble
  // pulse lasts 12 ticks plus its value.
  std::vector<std::array<uint32_t, 10>> frames(100);
  uint64_t total = 0;
  for (size_t f = 0; f < frames.size(); ++f) {
    std::array<uint8_t, 6> data{};
    for (size_t k = 0; k < data.size(); ++k)
      data[k] = static_cast<uint8_t>(pause ? (f * 3 + k * 5) % 10 : (f * 7 + k * 3) % 16);
    frames[f][0] = 56;
    for (size_t k = 0; k < data.size(); ++k) frames[f][2 + k] = 12u + data[k];
    frames[f][8] = 12u + sentCrc(data, !pause);
    frames[f][1] = 12;
    for (size_t k = 0; k < 9; ++k) total += frames[f][k];
  }
  // ticksPerPeriod must be at least total, as the subtraction is unsigned. The first frames take
  // the remainder: a spare of 250 gives 3 ticks to 50 frames and 2 to the others.
  const uint64_t spare = ticksPerPeriod - total;
  for (size_t f = 0; f < frames.size(); ++f) {
    const uint32_t share = static_cast<uint32_t>(spare / frames.size() + (f < spare % frames.size() ? 1 : 0));
    if (pause) {
      frames[f][9] = share;
    } else {
      frames[f][1] += share;
    }
  }
  // The leading 0 starts the running sum, and the last edge equals ticksPerPeriod. Slot 9 is left
  // out without a pause, where its zero length would repeat an edge.
  SentEdges result{{0}, tickRate};
  for (const auto& frame : frames)
    for (size_t k = 0; k < (pause ? 10u : 9u); ++k) result.edges.push_back(result.edges.back() + frame[k]);
  return result;
}

}  // namespace

// The first call builds all six patterns, whatever the code, even one that returns null.
const LevelPattern* findBusLevelPattern(int32_t code) {
  static const LevelPattern k8N1 = serialMessages({8, Parity::None, 1, k9600BaudUnits}, false);
  static const LevelPattern k7E2 = serialMessages({7, Parity::Even, 2, k9600BaudUnits}, false);
  static const LevelPattern k8O15 = serialMessages({8, Parity::Odd, 1.5, k9600BaudUnits}, false);
  static const LevelPattern kMultidrop = serialMessages({8, Parity::None, 1, k9600BaudUnits}, true);
  static const LevelPattern kDmx = dmx512();
  static const LevelPattern kLin = lin();
  switch (code) {
    case 200:
    case 300:
    case 400: return &k8N1;
    case 201: return &k7E2;
    case 301: return &k8O15;
    case 401: return &kMultidrop;
    case 700: return &kDmx;
    case 800: return &kLin;
    default: return nullptr;
  }
}

const LevelPattern& runtPattern() {
  static const LevelPattern pattern = [] {
    LevelPattern p{{}, kRuntPeriodUnits, 1e-7};
    for (const RuntStep& step : kRuntPattern) p.entries.push_back({step.start, step.level});
    return p;
  }();
  return pattern;
}

const LevelPattern& i2cPattern() {
  static const LevelPattern pattern = i2c();
  return pattern;
}

const LevelPattern& canPattern() {
  static const LevelPattern pattern = canTraffic(false, 1080000);
  return pattern;
}

const LevelPattern& canFdPattern() {
  static const LevelPattern pattern = canTraffic(true, 1030000);
  return pattern;
}

const LevelPattern& flexRayPatternA() {
  static const LevelPattern pattern = flexRay(0);
  return pattern;
}

const LevelPattern& flexRayPatternB() {
  static const LevelPattern pattern = flexRay(1);
  return pattern;
}

const SentEdges* findSentEdges(int32_t code) {
  static const SentEdges kFast = sentFrames(20646, 333333, false);
  static const SentEdges kPaused = sentFrames(24646, 50000, true);
  if (code == 1000) return &kFast;
  if (code == 1001) return &kPaused;
  return nullptr;
}

}  // namespace korvex::hw
