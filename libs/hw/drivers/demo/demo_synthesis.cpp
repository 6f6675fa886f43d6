/*
 * Writes the table-driven and pulsed demo signals as runs of constant samples. Each synthesis
 * function finds its place in the repeating signal from the absolute sample number first, then
 * hands runs to RunWriter, which cuts them at the end of the block and fills them through
 * fillSamples. No state survives a call, so the caller joins blocks by passing the next first. Bad
 * sample rates, unknown codes and failed kernels end in std::runtime_error.
 */
#include "drivers/demo/demo_synthesis.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

#include <libkorvex-m.h>

namespace korvex::hw {

namespace {

// Overloads let fillSamples reach the right kernel from the sample type alone.
int32_t setSamples(uint8_t* buffer, uint64_t count, uint8_t value) { return korvex_m_set_u8(buffer, count, value); }
int32_t setSamples(uint16_t* buffer, uint64_t count, uint16_t value) { return korvex_m_set_u16(buffer, count, value); }
int32_t setSamples(float* buffer, uint64_t count, float value) { return korvex_m_set_f32(buffer, count, value); }

// Written as a negated comparison so that NaN is rejected along with zero and negative rates.
void requireSampleRate(double sampleRate) {
  if (!(sampleRate > 0) || !std::isfinite(sampleRate)) throw std::runtime_error("Invalid sample rate");
}

// Writes runs into the buffer and counts what is left.
template <typename T>
struct RunWriter {
  // Both fields move together in write, so out points at the first unwritten sample and left
  // counts the room behind it.
  T* out;
  uint64_t left;
  // Writes min(n, left) samples and answers how many.
  uint64_t write(uint64_t n, T value) {
    n = std::min(n, left);
    fillSamples(out, n, value);
    out += n;
    left -= n;
    return n;
  }
};

// state is an index into kChargingLevels.
struct ChargingPhase {
  uint32_t state;
  double milliseconds;
};
// One cycle lasts 7 + 50 + 100 + 3 + 10 = 170 ms. evCharging has this sum written out twice, as
// 170.0 and 0.170, so change them together.
constexpr std::array<ChargingPhase, 5> kChargingPhases{{{0, 7}, {1, 50}, {2, 100}, {1, 3}, {0, 10}}};
constexpr std::array<double, 6> kChargingLevels{12.0, 9.0, 6.0, 3.0, 0.0, -12.0};
constexpr double kPilotLow = -12.0;

double chargingLevel(uint32_t state) {
  if (state >= kChargingLevels.size()) throw std::runtime_error("Unknown charging state");
  return kChargingLevels[state];
}

// Plays the charging phases in a loop. In states 1 to 3 the level is pulsed against -12 V with a 1
// ms period; in other states it is held.
template <typename T>
void evCharging(T* buffer, uint64_t count, uint64_t first, double sampleRate, uint64_t zero, uint64_t minimum,
                uint64_t maximum, double voltsPerCode, double highTime) {
  requireSampleRate(sampleRate);
  const double samplesPerMs = sampleRate * 0.001;
  auto code = [&](double volts) {
    double v = volts / voltsPerCode + static_cast<double>(zero);
    // 0 V with a step of 0 gives NaN, which std::clamp would let through to the integer cast.
    if (std::isnan(v)) v = static_cast<double>(zero);
    v = std::round(std::clamp(v, static_cast<double>(minimum), static_cast<double>(maximum)));
    if constexpr (std::is_same_v<T, float>) {
      return static_cast<float>(v);
    } else {
      return static_cast<T>(static_cast<uint64_t>(v));
    }
  };
  std::array<uint64_t, kChargingPhases.size()> phaseSamples{};
  uint64_t cycleSamples = 0;
  for (size_t p = 0; p < kChargingPhases.size(); ++p) {
    // At 10 kHz there are 10 samples per ms, so the phases take 70, 500, 1000, 30 and 100 samples.
    phaseSamples[p] = static_cast<uint64_t>(std::round(kChargingPhases[p].milliseconds * samplesPerMs));
    cycleSamples += phaseSamples[p];
  }
  RunWriter<T> writer{buffer, count};
  // Below about 3 Hz every phase rounds to no sample: the block takes the
  // level of the phase in effect at its first sample.
  if (cycleSamples == 0) {
    // At 2 Hz, sample 1 lies at 500 ms, which is 160 ms into the cycle. Taking off 7, 50, 100 and
    // 3 leaves 0 ms in the last phase, so the block is 12 V.
    double ms = std::fmod(static_cast<double>(first) / sampleRate * 1000.0, 170.0);
    size_t p = 0;
    while (p + 1 < kChargingPhases.size() && ms >= kChargingPhases[p].milliseconds)
      ms -= kChargingPhases[p++].milliseconds;
    writer.write(count, code(chargingLevel(kChargingPhases[p].state)));
    return;
  }
  const auto period = static_cast<uint64_t>(std::round(sampleRate * 0.170));
  // Dropping whole cycles first keeps the walk below short. At 10 kHz, first = 1770 becomes 70,
  // which is phase 1 at offset 0.
  uint64_t offset = period > 0 && first > period ? first % period : first;
  size_t phase = 0;
  // Ends because at least one phase has samples. The index wraps, since offset may equal a full
  // cycle or exceed the sum of the rounded phases.
  while (offset >= phaseSamples[phase]) {
    offset -= phaseSamples[phase];
    phase = (phase + 1) % kChargingPhases.size();
  }
  // Zero below 500 Hz, where the pulses cannot be shown; the level is then held, which also avoids
  // a division by zero further down.
  const auto pwmPeriod = static_cast<uint64_t>(std::round(samplesPerMs));
  const T low = code(kPilotLow);
  for (; writer.left > 0; phase = (phase + 1) % kChargingPhases.size(), offset = 0) {
    const uint32_t state = kChargingPhases[phase].state;
    const T level = code(chargingLevel(state));
    // offset is below the phase length here, by the walk above or the reset to 0, so the
    // subtraction cannot wrap. Capping at writer.left ends the pulse loop with the block.
    uint64_t phaseLeft = std::min(phaseSamples[phase] - offset, writer.left);
    if (pwmPeriod == 0) {
      writer.write(phaseLeft, level);
      continue;
    }
    uint64_t high = pwmPeriod;
    if (state >= 1 && state <= 3) {
      // A high time of 0.5 at 10 samples per ms gives 5 high and 5 low samples. Limiting it to the
      // pulse period keeps lowPart from wrapping.
      high = std::min(pwmPeriod, static_cast<uint64_t>(std::max(0.0, std::round(highTime * samplesPerMs))));
    }
    const uint64_t lowPart = pwmPeriod - high;
    auto emit = [&](uint64_t n, T value) { phaseLeft -= writer.write(std::min(n, phaseLeft), value); };
    // Finishes the pulse the block starts in. With 5 high of 10, offset 23 is 3 samples in, so 2
    // high and 5 low samples follow; offset 27 leaves 3 low ones.
    if (offset > 0) {
      const uint64_t within = offset % pwmPeriod;
      if (within < high) {
        emit(high - within, level);
        emit(lowPart, low);
      } else {
        emit(pwmPeriod - within, low);
      }
    }
    while (phaseLeft > 0) {
      emit(high, level);
      emit(lowPart, low);
    }
  }
}

// Each edge starts a low pulse of 4 ticks, followed by high until the next edge. The edges must
// ascend from 0, and the last one is the period, not a pulse.
template <typename T>
void sent(T* buffer, uint64_t count, uint64_t first, int32_t code, double sampleRate, T low, T high) {
  // An empty block returns before the table and rate are checked, so a range query works without a
  // sample rate.
  if (count == 0) return;
  const SentEdges* table = findSentEdges(code);
  if (table == nullptr) throw std::runtime_error("Unknown signal type");
  requireSampleRate(sampleRate);
  const std::vector<uint32_t>& edges = table->edges;
  const auto period = static_cast<double>(edges.back());
  const double samplesPerTick = sampleRate / table->tickRate;
  double ticks = static_cast<double>(first) / sampleRate * table->tickRate;
  RunWriter<T> writer{buffer, count};
  while (writer.left > 0) {
    ticks = std::fmod(ticks, period);
    // ticks is below the last edge after fmod, so edge + 1 is a valid index.
    const size_t edge = std::upper_bound(edges.begin(), edges.end(), ticks) - edges.begin() - 1;
    const double pulseEnd = edges[edge] + 4.0;
    const bool inPulse = ticks < pulseEnd;
    const double until = inPulse ? pulseEnd : static_cast<double>(edges[edge + 1]);
    // A level change falls on the first sample at or after its time.
    const auto n = std::max<uint64_t>(1, static_cast<uint64_t>(std::ceil((until - ticks) * samplesPerTick)));
    // Advances by the samples written, not to the edge itself, so rounding up does not build up.
    // At 0.3 samples per tick a 4-tick pulse takes 2 samples and time moves on by 6.67 ticks.
    ticks += static_cast<double>(writer.write(n, inPulse ? low : high)) / samplesPerTick;
  }
}

template <typename T>
void busLevels(T* buffer, uint64_t count, uint64_t first, int32_t code, double sampleRate, T undriven, T mark,
               T space) {
  const LevelPattern* pattern = findBusLevelPattern(code);
  if (pattern == nullptr) throw std::runtime_error("Unknown signal type");
  // The RS485 and DMX512 codes. For the other kinds pattern level 0 plays as mark, so their
  // undriven argument has no effect.
  const bool threeLevels = code == 400 || code == 401 || code == 700;
  playLevelPattern<T>(buffer, count, first, sampleRate, *pattern, [&](uint8_t level) {
    if (level == 2) return space;
    return level == 0 && threeLevels ? undriven : mark;
  });
}

}  // namespace

// Returns before the kernel call when count is 0, so buffer may then be null.
template <typename T>
void fillSamples(T* buffer, uint64_t count, T value) {
  if (count == 0) return;
  if (const int32_t status = setSamples(buffer, count, value); status != 0) {
    const char* text = korvex_m_status_str(status);
    throw std::runtime_error(std::string("Korvex::Math::set failed: ") + (text != nullptr ? text : ""));
  }
}

// Entry times and the period are in steps of pattern.unit seconds, and entries must ascend in
// time. Each entry's level holds until the next entry, the last until the period ends.
template <typename T>
void playLevelPattern(T* buffer, uint64_t count, uint64_t first, double sampleRate, const LevelPattern& pattern,
                      const std::function<T(uint8_t)>& valueOf) {
  if (count == 0) return;
  requireSampleRate(sampleRate);
  const std::vector<PatternEntry>& entries = pattern.entries;
  RunWriter<T> writer{buffer, count};
  // Without entries or a period there is nothing to repeat, so the block takes the value of code
  // 0.
  if (entries.empty() || pattern.period == 0) {
    writer.write(count, valueOf(0));
    return;
  }
  const auto period = static_cast<double>(pattern.period);
  const double samplesPerUnit = sampleRate * pattern.unit;
  auto entryAt = [&](double time) {
    // The search starts at the second entry, so a time before it gives index 0 and the result
    // cannot fall below that.
    return static_cast<size_t>(std::upper_bound(entries.begin() + 1, entries.end(), time,
                                                [](double t, const PatternEntry& e) { return t < e.time; }) -
                               entries.begin() - 1);
  };
  // A whole period shorter than one sample: each sample shows the level at its own time.
  if (period * samplesPerUnit < 1) {
    for (uint64_t k = 0; k < count; ++k) {
      const double time = std::fmod(static_cast<double>(first + k) / sampleRate / pattern.unit, period);
      writer.write(1, valueOf(entries[entryAt(time)].level));
    }
    return;
  }
  double t = std::fmod(static_cast<double>(first) / sampleRate / pattern.unit, period);
  size_t i = entryAt(t);
  uint64_t passSamples = 0;
  while (writer.left > 0) {
    uint64_t run = 0;
    size_t next = i + 1;
    if (next < entries.size()) {
      // The limit at 0 covers an entry that rounding has already passed. t then moves by the
      // rounded run, so errors do not add up: at 2.5 samples per unit, entries 1 unit apart get 3
      // samples, then 2.
      run = static_cast<uint64_t>(std::max(0.0, std::round((entries[next].time - t) * samplesPerUnit)));
      t += static_cast<double>(run) / samplesPerUnit;
    } else {
      run = static_cast<uint64_t>(std::max(0.0, (period - t) * samplesPerUnit));
      // At low sample rates every run of a pass can round to nothing.
      if (run == 0 && passSamples == 0) run = 1;
      next = 0;
      t = 0;
    }
    passSamples += writer.write(run, valueOf(entries[i].level));
    if (next == 0) passSamples = 0;
    i = next;
  }
}

// The template bodies live in this source file, so other sources can link only to the sample types
// listed here.
template void fillSamples<uint8_t>(uint8_t*, uint64_t, uint8_t);
template void fillSamples<uint16_t>(uint16_t*, uint64_t, uint16_t);
template void fillSamples<float>(float*, uint64_t, float);
template void playLevelPattern<uint8_t>(uint8_t*, uint64_t, uint64_t, double, const LevelPattern&,
                                        const std::function<uint8_t(uint8_t)>&);
template void playLevelPattern<uint16_t>(uint16_t*, uint64_t, uint64_t, double, const LevelPattern&,
                                         const std::function<uint16_t(uint8_t)>&);
template void playLevelPattern<float>(float*, uint64_t, uint64_t, double, const LevelPattern&,
                                      const std::function<float(uint8_t)>&);

// These typed functions are the way in from other sources, as the templates behind them are local
// to this one.
void synthesizeEvChargingF32(float* buffer, uint64_t count, uint64_t first, double sampleRate, uint64_t zero,
                             uint64_t minimum, uint64_t maximum, double voltsPerCode, double highTime) {
  evCharging(buffer, count, first, sampleRate, zero, minimum, maximum, voltsPerCode, highTime);
}
void synthesizeEvChargingU8(uint8_t* buffer, uint64_t count, uint64_t first, double sampleRate, uint64_t zero,
                            uint64_t minimum, uint64_t maximum, double voltsPerCode, double highTime) {
  evCharging(buffer, count, first, sampleRate, zero, minimum, maximum, voltsPerCode, highTime);
}
void synthesizeEvChargingU16(uint16_t* buffer, uint64_t count, uint64_t first, double sampleRate, uint64_t zero,
                             uint64_t minimum, uint64_t maximum, double voltsPerCode, double highTime) {
  evCharging(buffer, count, first, sampleRate, zero, minimum, maximum, voltsPerCode, highTime);
}

void synthesizeSentF32(float* buffer, uint64_t count, uint64_t first, int32_t code, double sampleRate, float low,
                       float high) {
  sent(buffer, count, first, code, sampleRate, low, high);
}
void synthesizeSentU8(uint8_t* buffer, uint64_t count, uint64_t first, int32_t code, double sampleRate, uint8_t low,
                      uint8_t high) {
  sent(buffer, count, first, code, sampleRate, low, high);
}
void synthesizeSentU16(uint16_t* buffer, uint64_t count, uint64_t first, int32_t code, double sampleRate, uint16_t low,
                       uint16_t high) {
  sent(buffer, count, first, code, sampleRate, low, high);
}

void synthesizeBusLevelsF32(float* buffer, uint64_t count, uint64_t first, int32_t code, double sampleRate,
                            float undriven, float mark, float space) {
  busLevels(buffer, count, first, code, sampleRate, undriven, mark, space);
}
void synthesizeBusLevelsU8(uint8_t* buffer, uint64_t count, uint64_t first, int32_t code, double sampleRate,
                           uint8_t undriven, uint8_t mark, uint8_t space) {
  busLevels(buffer, count, first, code, sampleRate, undriven, mark, space);
}
void synthesizeBusLevelsU16(uint16_t* buffer, uint64_t count, uint64_t first, int32_t code, double sampleRate,
                            uint16_t undriven, uint16_t mark, uint16_t space) {
  busLevels(buffer, count, first, code, sampleRate, undriven, mark, space);
}

}  // namespace korvex::hw
