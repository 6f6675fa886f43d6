/*
 * Draws the clock and data levels half a clock period at a time, two halves per bit, and notes
 * where the first bit of each word is sampled. The levels persist between calls, so a new level
 * takes effect with the next hold, and the words join without a gap.
 */
#include "spi_capture_generator.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace {

class TSpiLines {
 public:
  TSpiLines(TSpiCapture& capture, double samplesPerHalf) : FCapture(capture), FHalf(samplesPerHalf) {}
  void Set(bool clock, bool data) { FClock = clock, FData = data; }
  void Hold(double halves) {
    FTime += halves * FHalf;
    // Rounding the accumulated time keeps fractional half periods from drifting.
    const int64_t end = int64_t(std::llround(FTime));
    while (Position() < end) FCapture.Samples.push_back(uint8_t((FClock ? 1 : 0) | (FData ? 2 : 0)));
  }
  int64_t Position() const { return int64_t(FCapture.Samples.size()); }
  bool Data() const { return FData; }

 private:
  TSpiCapture& FCapture;
  double FHalf;
  double FTime = 0;
  bool FClock = false, FData = false;
};

}  // namespace

TSpiCapture GenerateSpiCapture(const std::vector<uint32_t>& AWords, const TSpiFormat& AFormat, double ASamplesPerHalf,
                               double AIdleHalves) {
  TSpiCapture capture;
  TSpiLines lines(capture, ASamplesPerHalf);
  const bool idle = (AFormat.Mode & 2) != 0, cpha = (AFormat.Mode & 1) != 0;
  lines.Set(idle, false);
  lines.Hold(AIdleHalves);
  // Shifting a 32-bit value by 32 is undefined, so the full word size gets its own mask.
  const uint32_t mask = AFormat.WordSize >= 32 ? 0xFFFFFFFFu : (1u << AFormat.WordSize) - 1;
  for (uint32_t word : AWords) {
    TSpiTruth truth;
    truth.Value = word & mask;
    for (int32_t i = 0; i < AFormat.WordSize; ++i) {
      const bool bit = (truth.Value >> (AFormat.MsbFirst ? AFormat.WordSize - 1 - i : i)) & 1;
      // CPHA 0: the data change with the trailing edge and the leading edge samples them;
      // CPHA 1: they change with the leading edge and the trailing edge samples them.
      if (cpha) {
        lines.Set(!idle, bit), lines.Hold(1);
        if (i == 0) truth.FirstSample = lines.Position();
        lines.Set(idle, bit), lines.Hold(1);
      } else {
        lines.Set(idle, bit), lines.Hold(1);
        // The position after the first half is the sampling edge in both branches: with 8 idle
        // halves of 5 samples, the first word has 45.
        if (i == 0) truth.FirstSample = lines.Position();
        lines.Set(!idle, bit), lines.Hold(1);
      }
    }
    capture.Words.push_back(truth);
  }
  // With CPHA 0 the last bit ends with the clock away from idle, so this makes its trailing edge;
  // with CPHA 1 the clock is already there. The data level is kept to avoid an extra edge.
  lines.Set(idle, lines.Data());
  lines.Hold(AIdleHalves);
  return capture;
}

TSpiCapture RandomSpiCapture(uint32_t ASeed, int64_t ASampleCount, double ASamplesPerHalf, const TSpiFormat& AFormat) {
  std::mt19937 random(ASeed);
  // At 5 samples per half, an 8-bit word takes 80 samples, so 1000 samples give 12 words; the idle
  // time comes on top.
  const int64_t count = std::max<int64_t>(1, int64_t(double(ASampleCount) / (2 * ASamplesPerHalf * AFormat.WordSize)));
  std::vector<uint32_t> words(static_cast<size_t>(count));
  for (uint32_t& w : words) w = uint32_t(random());
  return GenerateSpiCapture(words, AFormat, ASamplesPerHalf);
}
