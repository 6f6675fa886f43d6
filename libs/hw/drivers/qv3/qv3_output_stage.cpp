/*
 * Converts amplitude and offset in volts into a relay pattern and ladder positions, using the
 * words unpacked from the EEPROM. Each ladder is walked from the bottom, summing coarse widths
 * until the next one would overshoot; the remainder becomes the fine step. A DC level travels
 * through the amplitude ladder while the offset ladder is fed zero. No state is kept between
 * calls.
 */
#include "drivers/qv3/qv3_output_stage.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "little_endian.h"

namespace korvex::hw {

namespace {

constexpr size_t kCalibrationStart = 219;
constexpr size_t kMaximumFrequency = 713;
// Divisors that turn table words into volts: a word of 20000 is 0.05 V in the amplitude ladder and
// 0.2 V in the offset ladder.
constexpr double kAmplitudeUnit = 400000;
constexpr double kOffsetUnit = 100000;
constexpr double kRangeVolts[3] = {0.12, 1.2, 12};
constexpr int kLastPosition = 254;
constexpr int kSignalTypeDc = 3;

uint16_t word(const std::vector<uint8_t>& image, size_t at) {
  if (at + 2 > image.size()) throw std::out_of_range("QV3 EEPROM image too short");
  return readLe16(image.data() + at);
}

// Segment of a ladder position: 16 positions each, the last segment counting as 14.
size_t segmentOf(int position) { return static_cast<size_t>(std::min((position - 2) / 16, 14)); }
// Fine segments start one position later than coarse ones: 3 to 18 are segment 0, 19 to 34 segment
// 1. From 243 on, u is 16 and folds back to 14, the last table entry.
size_t fineSegmentOf(int position) {
  const int u = (position - 3) / 16 + 1;
  return static_cast<size_t>(u == 16 ? 14 : u - 1);
}

// The coarse step's width in the ladder's table set: tables 1, 2 and 3 serve
// the positions around a segment boundary, table 0 the others.
uint16_t coarseWidth(const std::array<QV3OutputCalibration::StepTable, 7>& tables, int position) {
  const size_t s = segmentOf(position);
  switch (position % 16) {
    case 14: return tables[1][s];
    case 0: return tables[2][s];
    case 1: return tables[3][s];
    default: return tables[0][s];
  }
}

// Tables of the fine step's width at the positions 15 and 0 mod 16, and at the others.
struct FineTables {
  size_t at15, at0, other;
};
// The two ladders store their fine tables in different orders, so the sets are not
// interchangeable.
constexpr FineTables kAmplitudeFine{5, 6, 4};
constexpr FineTables kOffsetFine{4, 5, 6};

uint16_t fineWidth(const std::array<QV3OutputCalibration::StepTable, 7>& tables, FineTables which, int position) {
  const size_t s = fineSegmentOf(position);
  switch (position % 16) {
    case 15: return tables[which.at15][s];
    case 0: return tables[which.at0][s];
    default: return tables[which.other][s];
  }
}

// A fine step clipped to its register; a zero width stands at the top.
uint8_t fineValue(double base, double span, double rest, double width) {
  if (!(width > 0)) return 255;
  const double value = base + std::round(span * rest / width);
  // Clipped before the cast, as converting an out-of-range double to uint8_t is undefined.
  return static_cast<uint8_t>(value > 255 ? 255 : value > 0 ? value : 0);
}

}  // namespace

QV3OutputCalibration readQV3OutputCalibration(const std::vector<uint8_t>& image) {
  QV3OutputCalibration c;
  // The words follow each other without gaps, so the loops below must keep this order. 219 words
  // from byte 219 on need an image of at least 657 bytes.
  size_t at = kCalibrationStart;
  auto next = [&] {
    const uint16_t value = word(image, at);
    at += 2;
    return value;
  };
  for (auto& table : c.offsetSteps)
    for (uint16_t& width : table) width = next();
  for (auto& table : c.amplitudeSteps)
    for (uint16_t& width : table) width = next();
  for (int16_t& gain : c.gain) gain = static_cast<int16_t>(next());
  for (int16_t& zero : c.zero) zero = static_cast<int16_t>(next());
  c.firstAmplitudeStep = next();
  c.firstFineWidth = next();
  c.firstFineBase = next();
  return c;
}

double readQV3GeneratorMaximumFrequency(const std::vector<uint8_t>& image) {
  const auto stored = static_cast<int32_t>(word(image, kMaximumFrequency) | word(image, kMaximumFrequency + 2) << 16);
  return stored >= 2000000 && stored <= 10000000 ? stored : 2e6;
}

uint8_t qv3RelayTransition(uint8_t newPattern, uint8_t oldPattern) {
  // Symmetric in old and new; the diagonal is the range's own pattern, so an unchanged range
  // passes through no foreign one.
  static constexpr uint8_t kTransitions[3][3] = {{0x00, 0x02, 0x01}, {0x02, 0x06, 0x07}, {0x01, 0x07, 0x05}};
  auto classOf = [](uint8_t pattern) { return pattern == 0 ? 0 : pattern == 6 ? 1 : 2; };
  return kTransitions[classOf(newPattern)][classOf(oldPattern)];
}

QV3OutputLevel computeQV3OutputLevel(const QV3OutputCalibration& c, int32_t signalType, uint64_t rangeIndex,
                                     double amplitude, double offset) {
  size_t range = 0;
  double level = 0;
  double stageOffset = offset;
  if (signalType == kSignalTypeDc) {
    // The sign is dropped here and has to come from the waveform. The limits are exclusive, so
    // exactly 1.2 V already takes the 12 V range.
    level = std::abs(offset);
    stageOffset = 0;
    range = level < 0.12 ? 0 : level < 1.2 ? 1 : 2;
    level = std::min(level, 12.0);
  } else {
    range = std::min<uint64_t>(rangeIndex, 2);
    level = std::clamp(amplitude, 0.0, kRangeVolts[range]);
  }
  QV3OutputLevel out;
  out.relayPattern = kQV3RelayPatterns[range];
  // The calibration lists the ranges from 12 V down.
  const size_t stored = 2 - range;
  // The factor brings each range to the same 12 V ladder scale: with a gain word of 30000, 0.06 V
  // in the lowest range becomes a target of 6.
  const double gain = c.gain[stored] / 30000.0 * (range == 0 ? 100 : range == 1 ? 10 : 1);

  const double target = gain * level;
  double below = 0;
  int t = 1;
  double width = 0;
  // Ends with t as the first step that no longer fits. With widths of 0.05 and a target of 0.12, t
  // is 3, the rest 0.02 and the fine value 102.
  for (; t <= kLastPosition; ++t) {
    const double w = (t == 1 ? c.firstAmplitudeStep : coarseWidth(c.amplitudeSteps, t)) / kAmplitudeUnit;
    if (below + w > target) break;
    below += w;
  }
  double base = 0;
  double span = 256;
  if (t > kLastPosition) {
    t = kLastPosition;
    // Every step fitted, so the last one is taken back out and the fine step covers it again.
    below -= coarseWidth(c.amplitudeSteps, kLastPosition) / kAmplitudeUnit;
    width = c.amplitudeSteps[kAmplitudeFine.other][14] / kAmplitudeUnit;
  } else if (t == 1) {
    base = c.firstFineBase;
    // In the first step the fine register starts at base: with a base of 56, half the width gives
    // 56 + 100 = 156. The lower bound on the width avoids a division by zero.
    span = base > 256 ? 0 : 256 - base;
    width = std::max(c.firstFineWidth / kAmplitudeUnit, 0.00001);
  } else {
    width = fineWidth(c.amplitudeSteps, kAmplitudeFine, t) / kAmplitudeUnit;
  }
  out.amplitudeCoarse = static_cast<uint16_t>(t);
  out.amplitudeFine = fineValue(base, span, target - below, width);

  // This ladder runs backwards: apart from the zero correction, +12 V lands at 0, 0 V at 12 and
  // -12 V at 24.
  const double offsetTarget = c.zero[stored] / 10000.0 - std::clamp(stageOffset, -12.0, 12.0) + 12;
  double total = 0;
  int h = 0;
  // Unlike the amplitude ladder, the sum includes position 0.
  for (; h <= kLastPosition; ++h) {
    const double w = coarseWidth(c.offsetSteps, h) / kOffsetUnit;
    if (total + w > offsetTarget) break;
    total += w;
  }
  double offsetWidth = 0;
  if (h > kLastPosition) {
    h = kLastPosition;
    total -= coarseWidth(c.offsetSteps, kLastPosition) / kOffsetUnit;
    offsetWidth = c.offsetSteps[kOffsetFine.other][14] / kOffsetUnit;
  } else {
    offsetWidth = fineWidth(c.offsetSteps, kOffsetFine, h) / kOffsetUnit;
  }
  out.offsetCoarse = static_cast<uint16_t>(std::clamp(h, 1, kLastPosition));
  out.offsetFine = fineValue(0, 255, offsetTarget - total, offsetWidth);
  return out;
}

}  // namespace korvex::hw
