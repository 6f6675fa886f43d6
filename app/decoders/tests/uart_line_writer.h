#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// UART lines written as a transmitter's pin changes in continuous time and read back as a
// receiver samples them: the line's changes lie at the transmitter's bit times, moved by its
// clock error and by edge noise, and sample i reads the level at time i + phase. Words, idle
// stretches, one-sample glitches on idle line and a change of rate between words, each word
// with its truth. Written apart from the tool's capture generator, so that the lines of the tests
// are not made by the rules that read them.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

struct TLineFraming {
  int32_t DataBits = 8;
  int32_t Parity = 0;  // 0 none, 1 odd, 2 even
  double StopBits = 1;
  bool IdleLow = false;  // the line rests low: its mark is the low level
};

struct TWrittenWord {
  uint16_t Value = 0;
  bool ParityError = false;
  int64_t StartSample = 0;  // the first sample at space of its start bit
  int64_t EndSample = 0;    // the last sample of its stop bits
  double SamplesPerBit = 0;
  int32_t Stretch = 0;  // counts the changes of rate before the word
};

struct TWrittenLine {
  std::vector<uint8_t> Samples;  // 1 at the high level
  std::vector<TWrittenWord> Words;
  std::vector<int64_t> RateChanges;  // the first sample at each new rate
};

class TUartLineWriter {
 public:
  // ANoiseOfBit moves every change of level by up to that share of a bit either way. The samples
  // lie at a random phase of the bit times unless ASamplePhase (0 to 1) is given: at phase 0 and
  // whole samples a bit every change falls on a sample, and the least noise moves it by one.
  TUartLineWriter(const TLineFraming& AFraming, double ASamplesPerBit, uint32_t ASeed, double AClockError = 0,
                  double ANoiseOfBit = 0, double ASamplePhase = -1)
      : FFraming(AFraming), FBit(ASamplesPerBit * (1 + AClockError)), FNoise(ANoiseOfBit), FRandom(ASeed) {
    FPhase = ASamplePhase >= 0 ? ASamplePhase : std::uniform_real_distribution<double>(0, 1)(FRandom);
  }

  void Idle(double ABits) {
    FIdle.emplace_back(FTime, FTime + ABits * FBit);
    Hold(true, ABits);
  }
  void Word(uint16_t AValue, bool AWrongParity = false) {
    const uint16_t value = uint16_t(AValue & ((1u << FFraming.DataBits) - 1));
    TWrittenWord w{value, AWrongParity && FFraming.Parity != 0, 0, 0, FBit, FStretch};
    w.StartSample = FirstSampleAtOrAfter(FTime);
    Hold(false, 1);
    int32_t ones = 0;
    for (int32_t i = 0; i < FFraming.DataBits; ++i) {
      const bool bit = (value >> i) & 1;
      ones += bit;
      Hold(bit, 1);
    }
    if (FFraming.Parity != 0) Hold(((ones & 1) == (FFraming.Parity == 1 ? 0 : 1)) != AWrongParity, 1);
    Hold(true, FFraming.StopBits);
    w.EndSample = FirstSampleAtOrAfter(FTime) - 1;
    FWords.push_back(w);
  }
  // The transmitter's bits last ASamplesPerBit from the next one on.
  void ChangeRate(double ASamplesPerBit, double AClockError = 0) {
    FBit = ASamplesPerBit * (1 + AClockError);
    ++FStretch;
    FRateChanges.push_back(FirstSampleAtOrAfter(FTime));
  }
  // A sample flipped in each of ACount idle stretches of at least three bits, a bit or more away
  // from their ends.
  void GlitchIdle(int32_t ACount) { FGlitches = ACount; }
  double SamplesPerBit() const { return FBit; }

  TWrittenLine Written() {
    TWrittenLine line;
    const int64_t n = FirstSampleAtOrAfter(FTime);
    line.Samples.assign(size_t(std::max<int64_t>(n, 0)), 0);
    size_t next = 0;
    bool level = true;
    for (int64_t i = 0; i < n; ++i) {
      const double t = double(i) + FPhase;
      while (next < FChanges.size() && FChanges[next].Time <= t) level = FChanges[next++].Level;
      line.Samples[size_t(i)] = level != FFraming.IdleLow ? 1 : 0;
    }
    std::vector<std::pair<int64_t, int64_t>> quiet;
    for (const auto& [from, to] : FIdle)
      if (to - from >= 3 * FBit) quiet.emplace_back(int64_t(from + FBit) + 1, int64_t(to - FBit) - 1);
    for (int32_t g = 0; g < FGlitches && !quiet.empty(); ++g) {
      const auto& [from, to] = quiet[size_t(g) * quiet.size() / size_t(FGlitches)];
      if (to < from) continue;
      const int64_t at = std::uniform_int_distribution<int64_t>(from, to)(FRandom);
      if (at >= 0 && at < n) line.Samples[size_t(at)] ^= 1;
    }
    line.Words = FWords;
    line.RateChanges = FRateChanges;
    return line;
  }

 private:
  struct TChange {
    double Time;
    bool Level;
  };
  void Hold(bool ALevel, double ABits) {
    if (ALevel != FLevel) {
      const double noise = FNoise > 0 ? std::uniform_real_distribution<double>(-FNoise, FNoise)(FRandom) * FBit : 0;
      const double at = std::max(FTime + noise, FChanges.empty() ? 0.0 : FChanges.back().Time);
      FChanges.push_back({at, ALevel});
      FLevel = ALevel;
    }
    FTime += ABits * FBit;
  }
  int64_t FirstSampleAtOrAfter(double t) const { return int64_t(std::ceil(t - FPhase)); }

  TLineFraming FFraming;
  double FBit;
  double FNoise;
  std::mt19937 FRandom;
  double FPhase = 0;
  double FTime = 0;
  bool FLevel = true;
  int32_t FStretch = 0;
  int32_t FGlitches = 0;
  std::vector<TChange> FChanges;
  std::vector<std::pair<double, double>> FIdle;  // the idle stretches between words
  std::vector<TWrittenWord> FWords;
  std::vector<int64_t> FRateChanges;
};
