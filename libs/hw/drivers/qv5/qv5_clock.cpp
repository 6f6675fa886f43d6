/*
 * Builds the register writes for the clock generator as plain data, without touching the hardware.
 * The input list is a fixed table whose divider registers may be replaced by values from
 * computeQV5InputDivider; the output list joins two fixed tables with one of two endings. Nothing
 * here keeps state, so the same arguments give the same list.
 */
#include "drivers/qv5/qv5_clock.h"

#include <algorithm>
#include <cmath>

namespace korvex::hw {

namespace {

constexpr uint32_t kP1Max = (1u << 18) - 1;
constexpr uint32_t kField30Max = (1u << 30) - 1;
// Together with the denominator bound of 2^30 this keeps a term times a denominator below 2^61,
// well inside 64 bits.
constexpr double kTermMax = 2147483647.0;
constexpr uint64_t kDenominatorMax = uint64_t{1} << 30;
constexpr int kTermsMax = 64;

const QV5ClockList kSourceInternalIndex1 = {
    {0x1C, 0x0A, 0xFF}, {0x1D, 0x08, 0xFF}, {0x1E, 0xA0, 0xFF}, {0x30, 0x3C, 0x7F},
    {0x31, 0x15, 0x7F}, {0x32, 0xC7, 0x3F}, {0x61, 0x17, 0xFF}, {0x62, 0x3B, 0xFF},
    {0x63, 0x64, 0xFF}, {0x64, 0x51, 0xFF}, {0x65, 0x00, 0xFF}, {0x66, 0x00, 0xFF},
    {0x67, 0xF1, 0xFF}, {0x68, 0x3F, 0xFF}, {0x69, 0x00, 0xFF}, {0x6A, 0x80, 0xFF}};
const QV5ClockList kSourceInternalOther = {
    {0x1C, 0x0A, 0xFF}, {0x1D, 0x08, 0xFF}, {0x1E, 0xA0, 0xFF}, {0x30, 0x3C, 0x7F},
    {0x31, 0x15, 0x7F}, {0x32, 0xC7, 0x3F}, {0x61, 0x00, 0xFF}, {0x62, 0x62, 0xFF},
    {0x63, 0x00, 0xFF}, {0x64, 0x00, 0xFF}, {0x65, 0x00, 0xFF}, {0x66, 0x00, 0xFF},
    {0x67, 0x01, 0xFF}, {0x68, 0x00, 0xFF}, {0x69, 0x00, 0xFF}, {0x6A, 0x80, 0xFF}};
// Registers 0x61 to 0x6A must stay in this list: qv5InputClockList replaces their values in place
// and adds no missing entries.
const QV5ClockList kSourceExternal = {{0x1C, 0x15, 0xFF}, {0x1D, 0x90, 0xFF}, {0x1E, 0xA0, 0xFF}, {0x30, 0x56, 0x7F},
                                      {0x31, 0x10, 0x7F}, {0x32, 0xC6, 0x3F}, {0x61, 0x17, 0xFF}, {0x62, 0x3B, 0xFF},
                                      {0x63, 0x64, 0xFF}, {0x64, 0x51, 0xFF}, {0x65, 0x00, 0xFF}, {0x66, 0x00, 0xFF},
                                      {0x67, 0xF1, 0xFF}, {0x68, 0x3F, 0xFF}, {0x69, 0x00, 0xFF}, {0x6A, 0x80, 0xFF}};
const QV5ClockList kFixed1 = {{0x40, 0x2A, 0xFF}, {0x41, 0x02, 0xFF}, {0x42, 0x08, 0xFF}, {0x43, 0x00, 0xFF},
                              {0x44, 0x00, 0xFF}, {0x45, 0x00, 0xFF}, {0x46, 0x03, 0xFF}, {0x47, 0x00, 0xFF},
                              {0x48, 0x00, 0xFF}, {0x49, 0x00, 0xFF}};
const QV5ClockList kFixed2 = {{0x4B, 0x00, 0xFF}, {0x4C, 0x08, 0xFF}, {0x4D, 0x00, 0xFF}, {0x4E, 0x00, 0xFF},
                              {0x4F, 0x00, 0xFF}, {0x50, 0x00, 0xFF}, {0x51, 0x01, 0xFF}, {0x52, 0x00, 0xFF},
                              {0x53, 0x00, 0xFF}, {0x54, 0x00, 0xFF}};
const QV5ClockList kOutputIndex1 = {{0x56, 0x17, 0xFF}, {0x57, 0x3B, 0xFF}, {0x58, 0x64, 0xFF}, {0x59, 0x51, 0xFF},
                                    {0x5A, 0x00, 0xFF}, {0x5B, 0x00, 0xFF}, {0x5C, 0xF1, 0xFF}, {0x5D, 0x3F, 0xFF},
                                    {0x5E, 0x00, 0xFF}, {0x5F, 0x00, 0xFF}};
const QV5ClockList kOutputOther = {{0x56, 0x00, 0xFF}, {0x57, 0x62, 0xFF}, {0x58, 0x00, 0xFF}, {0x59, 0x00, 0xFF},
                                   {0x5A, 0x00, 0xFF}, {0x5B, 0x00, 0xFF}, {0x5C, 0x01, 0xFF}, {0x5D, 0x00, 0xFF},
                                   {0x5E, 0x00, 0xFF}, {0x5F, 0x00, 0xFF}};

uint8_t byteOf(uint64_t value, int shift) { return static_cast<uint8_t>(value >> shift); }

}  // namespace

QV5Divider computeQV5InputDivider(double ratio) {
  if (!std::isfinite(ratio) || ratio <= 0) return {};
  // Convergents h/k of the continued fraction, stopping before a term or a
  // denominator leaves its bound; a fixed number of terms bounds the time.
  uint64_t h0 = 0, h1 = 1, k0 = 1, k1 = 0;  // the two previous numerators and denominators
  uint64_t num = 0, den = 1;
  double x = std::min(ratio, kTermMax);
  // For 16/3 the terms are 5 and 3, giving 5/1 and then 16/3. The fields become p1 = floor(682.67)
  // - 512 = 170, p2 = 128 mod 3 = 2 and p3 = 3.
  for (int term = 0; term < kTermsMax; ++term) {
    const double a = std::floor(x);
    if (a > kTermMax) break;
    const auto ai = static_cast<uint64_t>(a);
    const uint64_t h = ai * h1 + h0;
    const uint64_t k = ai * k1 + k0;
    // Leaves num and den at the last convergent that fitted.
    if (k > kDenominatorMax || k == 0) break;
    num = h;
    den = k;
    h0 = h1;
    h1 = h;
    k0 = k1;
    k1 = k;
    const double rest = x - a;
    // Ends on a ratio that is already met, and keeps 1 / rest from dividing by zero.
    if (rest < 1e-12) break;
    x = 1 / rest;
  }
  QV5Divider divider;
  // Ratios below 4 give a negative value here, which the clamp turns into 0.
  const double scaled = std::floor(128.0 * static_cast<double>(num) / static_cast<double>(den)) - 512;
  divider.p1 = static_cast<uint32_t>(std::clamp(scaled, 0.0, static_cast<double>(kP1Max)));
  divider.p2 = static_cast<uint32_t>(std::min<uint64_t>(((num % den) * 128) % den, kField30Max));
  // A denominator of exactly 2^30 passes the loop's bound but is one too large for the 30-bit
  // field.
  divider.p3 = static_cast<uint32_t>(std::min<uint64_t>(den, kField30Max));
  return divider;
}

QV5ClockList qv5InputClockList(int32_t source, uint64_t sourceFrequencyIndex, bool foppPresent, double fopp,
                               double referenceClock) {
  if (source == 0) return sourceFrequencyIndex == 1 ? kSourceInternalIndex1 : kSourceInternalOther;
  QV5ClockList list = kSourceExternal;
  // The comparison is negated so that a NaN also ends up with the fixed list.
  if (!foppPresent || !(std::fabs(fopp) >= 1e-12)) return list;
  // One unit of fopp changes the 2e9 by one millionth: a fopp of 10 gives 2,000,020,000.
  const QV5Divider d = computeQV5InputDivider((2000 * fopp + 2e9) / referenceClock);
  // The third byte is shared: the top two bits of p1 sit below the lowest six bits of p2. With p1
  // = 0x30000 and p2 = 1 it is 3 | 4 = 7.
  const uint8_t bytes[10] = {byteOf(d.p1, 0),
                             byteOf(d.p1, 8),
                             static_cast<uint8_t>((d.p1 >> 16 & 0x03) | (d.p2 & 0x3F) << 2),
                             byteOf(d.p2, 6),
                             byteOf(d.p2, 14),
                             byteOf(d.p2, 22),
                             byteOf(d.p3, 0),
                             byteOf(d.p3, 8),
                             byteOf(d.p3, 16),
                             static_cast<uint8_t>(d.p3 >> 24 & 0x3F)};
  for (ClockRegisterWrite& entry : list)
    if (entry.reg >= 0x61 && entry.reg <= 0x6A) entry = {entry.reg, bytes[entry.reg - 0x61], 0xFF};
  return list;
}

QV5ClockList qv5OutputClockList(uint64_t outputFrequencyIndex) {
  QV5ClockList list = kFixed1;
  list.insert(list.end(), kFixed2.begin(), kFixed2.end());
  const QV5ClockList& output = outputFrequencyIndex == 1 ? kOutputIndex1 : kOutputOther;
  list.insert(list.end(), output.begin(), output.end());
  return list;
}

std::vector<uint8_t> qv5ClockOffsetBlock(double offset) {
  constexpr uint64_t kField56Max = (uint64_t{1} << 56) - 1;  // 7 bytes
  constexpr uint64_t kField63Max = 0x7FFFFFFFFFFFFFFF;
  // An offset of 2 gives 1e8 / 200 = 500,000 steps and a second count of 10,000,000. The sign is
  // dropped. An offset of 0 divides to infinity, which the next test turns into the field's
  // maximum, as it does a NaN.
  const double steps = std::trunc(1e8 / std::fabs(100 * offset));
  // Compared as 2^56, which a double holds exactly, unlike the field's maximum.
  const uint64_t w = std::isfinite(steps) && steps >= 0 && steps < 0x1p56 ? static_cast<uint64_t>(steps) : kField56Max;
  const uint64_t w20 = w > kField63Max / 20 ? kField63Max : w * 20;
  // The leading 123 is the start register; 7 count bytes, 6 zeros, a 1 and 8 count bytes follow,
  // low bytes first.
  std::vector<uint8_t> block = {123};
  for (int i = 0; i < 7; ++i) block.push_back(byteOf(w, 8 * i));
  block.insert(block.end(), 6, 0);
  block.push_back(1);
  for (int i = 0; i < 8; ++i) block.push_back(byteOf(w20, 8 * i));
  return block;
}

}  // namespace korvex::hw
