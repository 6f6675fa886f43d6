/*
 * Computes two parts of the acquisition block, the byte image sent to the FPGA: the sample clock
 * and the trigger of a channel. qv6SampleClock works out the clock as a plain struct without
 * touching a block, and writeSampleClock then packs it into bytes 0x10 to 0x25.
 * applyChannelTrigger changes the shared trigger bytes in place and returns the channel's own
 * 11-byte record for the caller to store. It builds on what those bytes already hold, so the
 * result depends on earlier calls with the same block. Words of more than one byte are stored low
 * byte first.
 */
#include "drivers/qv6/qv6_acquisition_block.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "hardware/settings_records.h"

namespace korvex::hw {

namespace {

// In each mode, channelsServed times lanesPerChannel is 8. The dividers must ascend and end at
// lanesPerChannel, as the divider search and the mask tables are indexed by their position.
struct AdcModeClock {
  double baseClock;
  size_t channelsServed;
  uint32_t lanesPerChannel;
  std::vector<uint32_t> dividers;
};

const AdcModeClock& modeClock(int32_t adcMode) {
  static const std::array<AdcModeClock, 6> kModes = {{
      {1e9, 1, 8, {1, 2, 4, 8}},
      {5e8, 2, 4, {1, 2, 4}},
      {2e8, 4, 2, {1, 2}},
      {5e8, 1, 8, {1, 2, 4, 8}},
      {2e8, 2, 4, {1, 2, 4}},
      {2e8, 4, 2, {1, 2}},
  }};
  // This also refuses 6, the value the driver holds before a first mode is set.
  if (adcMode < 0 || adcMode > 5) throw std::runtime_error("Should not happen!");
  return kModes[static_cast<size_t>(adcMode)];
}

using Masks = std::array<uint8_t, 8>;

// The index is signed because callers subtract from a step number; a result of -1 is caught here
// rather than wrapping to a large position.
const Masks& pick(const std::vector<Masks>& table, int64_t index) {
  if (index < 0 || static_cast<size_t>(index) >= table.size()) throw std::runtime_error("Should not happen!");
  return table[static_cast<size_t>(index)];
}

// Position k takes over lane order[k], with its offset and its membership in the masks, while
// laneMap stays. With order[1] = 4, mask bit 0x10 becomes 0x02. The order must name each lane
// once, or a lane would be lost.
void permute(QV6SampleClock& clock, const std::array<uint8_t, 8>& order) {
  std::array<uint8_t, 8> offsets{};
  std::array<uint8_t, 8> masks{};
  for (size_t k = 0; k < 8; ++k) {
    offsets[k] = clock.laneOffsets[order[k]];
    for (size_t m = 0; m < 8; ++m)
      if (clock.laneMasks[m] & (1u << order[k])) masks[m] = static_cast<uint8_t>(masks[m] | (1u << k));
  }
  clock.laneOffsets = offsets;
  clock.laneMasks = masks;
}

std::array<uint8_t, 8> streamOrder(const std::vector<uint16_t>& active) {
  if (active.size() == 2) return {0, 4, 1, 5, 2, 6, 3, 7};
  if (active.size() >= 4) return {0, 2, 4, 6, 1, 3, 5, 7};
  std::array<uint8_t, 8> order{};
  size_t j = 0;
  // Three channels: the enabled ones get their first lanes at positions 0 to 2 and their second
  // lanes at 3 to 5, and the idle channel's pair goes to the end. Channels 0, 1 and 3 give {0, 2,
  // 6, 1, 3, 7, 4, 5}.
  for (uint16_t c = 0; c < 4; ++c) {
    const bool enabled = std::find(active.begin(), active.end(), c) != active.end();
    if (enabled) {
      order[j] = static_cast<uint8_t>(2 * c);
      order[j + 3] = static_cast<uint8_t>(2 * c + 1);
      ++j;
    } else {
      order[6] = static_cast<uint8_t>(2 * c);
      order[7] = static_cast<uint8_t>(2 * c + 1);
    }
  }
  return order;
}

// round32 of the time in samples, taken as unsigned and limited to what the
// FPGA's 26-bit counter holds; negative and unrepresentable values saturate.
uint32_t triggerTimeSamples(double seconds, double sampleRate) {
  constexpr uint32_t kMax = 67108863;
  const double samples = std::round(seconds * sampleRate);
  // Written as a negated test so that NaN is caught too and does not reach the integer cast.
  if (!(samples >= 0) || samples > kMax) return kMax;
  // Shorter times are raised to 40 samples: 1 microsecond at 10 MS/s is 10 samples and becomes 40.
  return std::max<uint32_t>(static_cast<uint32_t>(samples), 40);
}

}  // namespace

void putU16(QV6AcquisitionBlock& block, size_t at, uint16_t value) {
  // Called for its range check alone: a word that does not fit throws before its first byte is
  // written.
  block.at(at + 1);
  block[at] = static_cast<uint8_t>(value);
  block[at + 1] = static_cast<uint8_t>(value >> 8);
}

void putU32(QV6AcquisitionBlock& block, size_t at, uint32_t value) {
  block.at(at + 3);
  for (size_t i = 0; i < 4; ++i) block[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t qv6SamplesPerWord(size_t activeCount) { return activeCount <= 1 ? 8 : activeCount == 2 ? 4 : 2; }
uint8_t qv6CountBits(size_t activeCount) { return activeCount <= 1 ? 1 : activeCount == 2 ? 2 : 4; }

// The ratio n of base clock to sample rate is split into a lane divider g and a remaining
// decimation, spread over four spacings. In mode 0 at 100 MS/s, n is 10 and g is 8; the spacings
// are 1, 1, 1, 2, which gives step 1 and flags 0x08.
QV6SampleClock qv6SampleClock(int32_t adcMode, double sampleRate, const std::vector<uint16_t>& active, bool stream) {
  const AdcModeClock& mode = modeClock(adcMode);
  constexpr double kMaxN = 4294967295.0;
  const double ratio = std::round(mode.baseClock / sampleRate);
  // Limited before the cast, since converting an out-of-range double is undefined. A rate above
  // the base clock gives 1, and a rate of 0 gives infinity and so the upper limit.
  const uint64_t n = std::isnan(ratio) ? 1 : static_cast<uint64_t>(std::clamp(ratio, 1.0, kMaxN));
  // Ends at the first divider not below n, or at the largest: n = 3 in mode 0 selects 4.
  size_t i = 0;
  while (i + 1 < mode.dividers.size() && mode.dividers[i] < n) ++i;
  const uint64_t g = mode.dividers[i];
  const bool exhausted = mode.dividers[i] < n;

  QV6SampleClock clock;
  std::array<uint64_t, 4> spacing{};
  // Differences of rounded-down multiples, so rounding errors do not add up. When g exceeds n a
  // spacing can be 0: n = 3 with g = 4 gives 0, 1, 1, 1.
  for (uint64_t k = 1; k <= 4; ++k) spacing[k - 1] = k * n / g - (k - 1) * n / g;
  const uint64_t step = *std::min_element(spacing.begin(), spacing.end());
  clock.decimationStep = static_cast<uint32_t>(step);
  for (size_t k = 0; k < 4; ++k)
    if (spacing[k] > step) clock.spacingFlags = static_cast<uint8_t>(clock.spacingFlags | (1u << k));
  if (exhausted && n / g == 4294967295u) {
    clock.decimationStep = 4294967295u;
    clock.spacingFlags = 0;
  }

  const size_t a = active.size();
  uint64_t subDivider = g;
  if (a < mode.channelsServed) {
    static constexpr std::array<uint32_t, 5> kLanesPerCount = {8, 8, 4, 2, 2};
    // Channels left idle lend their lanes, which raises the divider: one channel in mode 1 has 8
    // lanes instead of 4, so g = 2 becomes 4.
    subDivider = kLanesPerCount[std::min<size_t>(a, 4)] / mode.lanesPerChannel * g;
    // The flags are repeated to fill the byte: mode 4 copies the low four bits once (0x08 becomes
    // 0x88), the others repeat the low two bits (2 becomes 0xAA).
    clock.spacingFlags = static_cast<uint8_t>(adcMode == 4 ? clock.spacingFlags * 17 : (clock.spacingFlags & 3) * 85);
  }
  clock.subDivider = static_cast<uint8_t>(subDivider);
  const uint32_t lanes = mode.lanesPerChannel;
  // Lane k samples k * n base steps along, wrapped to the lanes: n = 3 with 8 lanes gives 0, 3, 6,
  // 1, 4, 7, 2, 5.
  for (uint64_t k = 0; k < 8; ++k) clock.laneOffsets[k] = static_cast<uint8_t>(k * n % lanes);
  // The base-2 logarithm of the divider. With borrowed lanes it starts at 1 or 2, which is why the
  // table lookups below subtract that much.
  const int64_t h = subDivider == 1 ? 0 : subDivider == 2 ? 1 : subDivider == 4 ? 2 : subDivider == 8 ? 3 : 0;

  switch (adcMode) {
    case 0:
    case 3:
      clock.laneMasks = pick({{0xFF}, {0x33, 0xCC}, {0x11, 0x22, 0x44, 0x88}, {1, 2, 4, 8, 16, 32, 64, 128}},
                             static_cast<int64_t>(i));
      clock.laneMap = {0, 1, 2, 3, 4, 5, 6, 7};
      break;
    case 1:
    case 4:
      clock.laneMap = {0, 2, 4, 6, 0, 2, 4, 6};
      if (a <= 1) {
        clock.laneMasks = pick({{0x0F, 0xF0}, {0x03, 0x0C, 0x30, 0xC0}, {1, 2, 4, 8, 16, 32, 64, 128}}, h - 1);
        for (uint64_t k = 0; k < 8; ++k) clock.laneOffsets[k] = static_cast<uint8_t>((k % 4) * n % lanes);
      } else {
        clock.laneMasks = pick({{0xFF}, {0x33, 0xCC}, {0x11, 0x22, 0x44, 0x88}}, static_cast<int64_t>(i));
        // The second channel uses the same pattern four lanes higher: n = 3 gives 0, 3, 2, 1 and
        // then 4, 7, 6, 5.
        for (size_t k = 4; k < 8; ++k) clock.laneOffsets[k] = static_cast<uint8_t>(clock.laneOffsets[k - 4] + 4);
      }
      break;
    default: {
      // A channel owns lanes 2c and 2c + 1, but mode 5 uses the first one twice: channel 3 gives
      // {6, 7} in mode 2 and {6, 6} in mode 5.
      const auto pairOf = [&](uint16_t c) -> std::array<uint8_t, 2> {
        return {static_cast<uint8_t>(2 * c), static_cast<uint8_t>(adcMode == 2 ? 2 * c + 1 : 2 * c)};
      };
      clock.laneMap = {0, 4, 0, 4, 0, 4, 0, 4};
      if (a <= 1) {
        clock.laneMasks = pick({{0x03, 0x0C, 0x30, 0xC0}, {1, 2, 4, 8, 16, 32, 64, 128}}, h - 2);
        const auto lanePair = pairOf(a == 1 ? active[0] : 0);
        for (size_t k = 0; k < 8; ++k) clock.laneOffsets[k] = lanePair[k % 2];
      } else if (a == 2) {
        clock.laneMasks = pick({{0x33, 0xCC}, {0x11, 0x22, 0x44, 0x88}}, h - 1);
        const auto first = pairOf(active[0]);
        const auto second = pairOf(active[1]);
        for (size_t k = 0; k < 8; ++k) clock.laneOffsets[k] = (k < 4 ? first : second)[k % 2];
      } else {
        clock.laneMasks = pick({{0xFF}, {0x55, 0xAA}}, static_cast<int64_t>(i));
        // For odd n the second lane of each pair is one further on; for even n both are the same
        // and the map below becomes all 0.
        const auto o = static_cast<uint8_t>(n % 2);
        clock.laneOffsets = {
            0, o, 2, static_cast<uint8_t>(o + 2), 4, static_cast<uint8_t>(o + 4), 6, static_cast<uint8_t>(o + 6)};
        for (uint64_t k = 0; k < 8; ++k) clock.laneMap[k] = static_cast<uint8_t>(4 * (k * n % 2));
      }
    }
  }
  if (stream && a >= 2) permute(clock, streamOrder(active));
  return clock;
}

void writeSampleClock(QV6AcquisitionBlock& block, const QV6SampleClock& clock) {
  // The register holds the step minus one. A step of 0 is real, see n = 3 with g = 4, and would
  // wrap to 0xFFFFFFFF without the test.
  putU32(block, 0x10, clock.decimationStep == 0 ? 0 : clock.decimationStep - 1);
  block[0x14] = static_cast<uint8_t>(clock.subDivider - 1);
  block[0x15] = clock.spacingFlags;
  uint32_t offsets = 0;
  uint32_t map = 0;
  for (size_t k = 0; k < 8; ++k) {
    // Four bits per lane, lane 0 lowest, so the map 0 to 7 packs to 0x76543210.
    offsets |= uint32_t{static_cast<uint8_t>(clock.laneOffsets[k] & 0x0F)} << (4 * k);
    map |= uint32_t{static_cast<uint8_t>(clock.laneMap[k] & 0x0F)} << (4 * k);
  }
  putU32(block, 0x16, offsets);
  std::copy(clock.laneMasks.begin(), clock.laneMasks.end(), block.begin() + 0x1A);
  putU32(block, 0x22, map);
}

// The kind picks four levels, three code bytes and a time code; the condition then sets bits in
// the shared bytes. An unsupported kind or condition throws before the block is changed.
std::array<uint8_t, 11> applyChannelTrigger(QV6AcquisitionBlock& block, const QV6ChannelTrigger& trigger,
                                            size_t activeCount, double sampleRate,
                                            const std::function<uint16_t(double)>& levelCode) {
  enum Condition : int32_t { kNone = 0, kShorter = 1, kLonger = 2, kInside = 3, kOutside = 4, kNoCondition = 5 };
  const int32_t kind = trigger.kind;
  const double l1 = trigger.levels[0];
  const double h1 = trigger.hystereses[0];
  const double h2 = trigger.hystereses[1];
  // Sorted, so the window kinds take their two levels in either order.
  const double lo = std::min(trigger.levels[0], trigger.levels[1]);
  const double hi = std::max(trigger.levels[0], trigger.levels[1]);
  std::array<double, 4> levels{};
  std::array<uint8_t, 3> codes{};
  uint16_t timeCode = 0;
  switch (kind) {
    case kTriggerKindRising:
      // The first pair lies on the side the signal comes from: level 1.0 with hysteresis 0.1 gives
      // 0.9, 0.9, 1.0, 1.0.
      levels = {l1 - h1, l1 - h1, l1, l1};
      codes = {13, 0xA0, 0x21};
      break;
    case kTriggerKindFalling:
      levels = {l1 + h1, l1 + h1, l1, l1};
      codes = {13, 0x05, 0x21};
      break;
    case kTriggerKindInWindow:
      levels = {lo, hi, lo, hi};
      codes = {9, 0x20, 0x00};
      timeCode = 0x0022;
      break;
    case kTriggerKindOutWindow:
      levels = {lo, hi, lo, hi};
      codes = {5, 0x80, 0x00};
      timeCode = 0x0088;
      break;
    case kTriggerKindEdge:
      levels = {l1 - h1, l1 + h1, l1, l1};
      codes = {13, 0x24, 0x21};
      break;
    case kTriggerKindEnterWindow:
      // Entering moves the first pair outside the window, exiting moves it inside. A window of 1
      // to 2 with hystereses 0.2 and 0.1 gives 0.9 and 2.2 here, 1.1 and 1.8 for exit.
      levels = {lo - h2, hi + h1, lo, hi};
      codes = {13, 0x24, 0x21};
      timeCode = 0x0089;
      break;
    case kTriggerKindExitWindow:
      levels = {lo + h2, hi - h1, lo, hi};
      codes = {13, 0x81, 0x33};
      timeCode = 0x0022;
      break;
    case kTriggerKindPulsePositive:
      levels = {l1 + h1, l1, l1, l1 + h1};
      codes = {1, 0x01, 0x01};
      timeCode = 0x0288;
      break;
    case kTriggerKindPulseNegative:
      levels = {l1 - h1, l1, l1, l1 - h1};
      codes = {1, 0x20, 0x01};
      timeCode = 0x0204;
      break;
    case kTriggerKindPeriodRising:
      levels = {l1 - h1, l1 - h1, l1, l1};
      codes = {1, 0x22, 0x01};
      timeCode = 0x0288;
      break;
    case kTriggerKindPeriodFalling:
      levels = {l1 + h1, l1 + h1, l1, l1};
      codes = {1, 0x01, 0x01};
      timeCode = 0x0204;
      break;
    default: throw std::runtime_error("Trigger kind not supported!");
  }

  const int32_t condition = trigger.condition == kNoCondition ? kNone : trigger.condition;
  const uint8_t cb = qv6CountBits(activeCount);
  const bool window = kind == kTriggerKindInWindow || kind == kTriggerKindOutWindow ||
                      kind == kTriggerKindEnterWindow || kind == kTriggerKindExitWindow;
  // For window kinds only channel 0 sets the control bytes. On other channels the condition is not
  // checked either, while the time fields further down are still written.
  const bool honoured = !window || trigger.channel == 0;
  uint8_t control60 = block[0x60];
  uint8_t control67 = block[0x67];
  // Kinds are compared by number here and below, so the pulse and period kinds must stay numbered
  // after the others.
  bool setsTimeCode =
      kind == kTriggerKindEnterWindow || kind == kTriggerKindExitWindow || kind >= kTriggerKindPulsePositive;
  if (honoured) {
    // Window kinds may go without a condition; pulse and period kinds need one.
    bool listed = condition == kNone && window;
    switch (kind) {
      case kTriggerKindInWindow:
      case kTriggerKindOutWindow:
        if (condition == kLonger) {
          control60 |= kind == kTriggerKindInWindow ? 0x28 : 0x48;
          setsTimeCode = listed = true;
        }
        break;
      case kTriggerKindEnterWindow:
      case kTriggerKindExitWindow:
        if (condition == kShorter) control60 |= kind == kTriggerKindEnterWindow ? 0x40 : 0x20;
        if (condition == kLonger) control60 |= kind == kTriggerKindEnterWindow ? 0x48 : 0x28;
        listed = listed || condition == kShorter || condition == kLonger;
        break;
      case kTriggerKindPulsePositive:
      case kTriggerKindPulseNegative:
        if (condition == kLonger || condition == kInside) control60 |= 0x08;
        if (condition == kOutside) control67 |= 0x08;
        listed = condition >= kShorter && condition <= kOutside;
        break;
      case kTriggerKindPeriodRising:
      case kTriggerKindPeriodFalling:
        // Period kinds replace the byte rather than add bits, so what an earlier channel put there
        // is dropped.
        if (condition == kShorter) control60 = 0x10;
        if (condition == kLonger) control60 = 0x18;
        if (condition == kInside) control67 = 0x10, control60 = 0x18;
        if (condition == kOutside) control67 = 0x18, control60 = 0x10;
        listed = condition >= kShorter && condition <= kOutside;
        break;
      default: listed = true;  // edges take no condition
    }
    if (!listed) {
      if (kind == kTriggerKindInWindow) throw std::runtime_error("Should not happen! tkInsideWindow");
      if (kind == kTriggerKindOutWindow) throw std::runtime_error("Should not happen! tkOutsideWindow");
      throw std::runtime_error("Should not happen!");
    }
    if (condition != kNone && kind != kTriggerKindRising && kind != kTriggerKindFalling && kind != kTriggerKindEdge) {
      block[0x33] = static_cast<uint8_t>(condition == kInside ? block[0x33] | 0x28 : (block[0x33] & ~0x08) | 0x20);
      // Inside and outside compare with two times, so for pulse and period kinds the channel-count
      // bits go into both control bytes. A period inside its limits with two channels ends as 0x1A
      // in 0x60 and 0x12 in 0x67.
      if (window || condition == kShorter || condition == kLonger) {
        control60 |= cb;
      } else {
        control60 |= cb;
        control67 |= cb;
      }
    }
    block[0x60] = control60;
    block[0x67] = control67;
  }
  if (setsTimeCode) {
    putU16(block, 0x61, timeCode);
    // The second time's control, code and count sit seven bytes after the first's: 0x67, 0x68 and
    // 0x6A against 0x60, 0x61 and 0x63.
    if (kind >= kTriggerKindPulsePositive) putU16(block, 0x68, timeCode);
  }
  if (kind >= kTriggerKindInWindow && kind != kTriggerKindEdge && condition >= kShorter && condition <= kOutside) {
    putU32(block, 0x63, triggerTimeSamples(trigger.times[0], sampleRate));
    putU32(block, 0x6A, triggerTimeSamples(trigger.times[1], sampleRate));
  }

  // Three code bytes, then four 16-bit level codes in bytes 3 to 10; a code of 0x1234 is stored as
  // 0x34, 0x12.
  std::array<uint8_t, 11> record = {codes[0], codes[1], codes[2]};
  for (size_t k = 0; k < 4; ++k) {
    const uint16_t code = levelCode(levels[k]);
    record[3 + 2 * k] = static_cast<uint8_t>(code);
    record[4 + 2 * k] = static_cast<uint8_t>(code >> 8);
  }
  return record;
}

}  // namespace korvex::hw
