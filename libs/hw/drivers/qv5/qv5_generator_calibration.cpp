/*
 * Turns the generator's info-block chunks into a calibration record, and turns a requested
 * amplitude or offset into a coarse and fine DAC code. The reader checks chunk sizes, fills in
 * defaults for optional tables and reports any failure as ENoCalibration. The two conversions then
 * work on that record alone and keep no state: each finds the calibration points around the
 * requested value, interpolates linearly between them and splits the result over the two codes.
 * The record must come from the reader first, since a default-constructed one has an empty
 * fine-offset table.
 */
#include "drivers/qv5/qv5_generator_calibration.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "devicemodel/hardware_exceptions.h"
#include "devicemodel/iff_chunk.h"
#include "little_endian.h"

namespace korvex::hw {

namespace {

constexpr uint32_t id(const char (&text)[5]) {
  // The first character lands in the lowest byte, so the value equals the four characters read as
  // a little-endian word.
  return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 | uint32_t(uint8_t(text[2])) << 16 |
         uint32_t(uint8_t(text[3])) << 24;
}

constexpr int32_t kCodeMax = 4095;
constexpr double kSquareCorrectionAbove = 10000;
constexpr double kOffsetLowest = -12;
constexpr int32_t kFineSteps = 2000;

// Interpolation can run past the ends of the DAC, so results are limited to 0..4095 here instead
// of wrapping when they are shifted into the 16-bit word.
int32_t dacCode(long long code) { return static_cast<int32_t>(std::clamp<long long>(code, 0, kCodeMax)); }

// The chunk's payload when it has exactly size bytes; null when absent.
const uint8_t* exact(const IffChunk& parent, const char (&name)[5], uint32_t size) {
  const IffChunk* item = parent.findChunk(id(name));
  if (item == nullptr) return nullptr;
  // A chunk of the wrong size is an error even where the chunk is optional; only absence selects
  // the defaults.
  if (item->getSize() != size) throw std::length_error("Invalid size");
  return item->getData();
}

const uint8_t* required(const IffChunk& parent, const char (&name)[5], uint32_t size) {
  const uint8_t* data = exact(parent, name, size);
  if (data == nullptr) throw IffChunk::EChunkMissing(id(name), 0);
  return data;
}

const uint8_t* atLeast(const IffChunk& parent, const char (&name)[5], uint32_t size) {
  const IffChunk* item = parent.findChunk(id(name));
  // Unlike exact, a chunk that is too short counts as absent and a longer one is accepted, so the
  // default limit stays in force.
  return item != nullptr && item->getSize() >= size ? item->getData() : nullptr;
}

// Stored as the DAC's 16-bit word; the code is its upper 12 bits.
template <size_t N>
void codesAt(const uint8_t* at, std::array<int32_t, N>& codes) {
  // The caller must have checked that at holds 2 * N bytes: 50 for the 25 offset codes, 72 for the
  // 36 gain codes.
  for (size_t i = 0; i < N; ++i) codes[i] = readLe16(at + 2 * i) >> 4;
}

template <size_t N>
void doublesAt(const uint8_t* at, std::array<double, N>& values) {
  // Copying bytes needs no alignment of the chunk data, but it takes the stored doubles to be in
  // the host's own format and byte order.
  std::memcpy(values.data(), at, 8 * N);
}

double doubleAt(const uint8_t* at) {
  double value = 0;
  std::memcpy(&value, at, 8);
  return value;
}

QV5GeneratorCalibration readTree(const IffChunk& root) {
  if (root.getType() != IffChunk::kRiff || root.getId() != id("EINS")) throw std::logic_error("Invalid root");
  const IffChunk* identity = root.findChunk(id("EIDT"));
  if (identity == nullptr || identity->getSize() < 34) throw std::length_error("Invalid size");
  const IffChunk& generator = root.getList(IffChunk::kRiff, id("EGEN"));
  QV5GeneratorCalibration c;
  const IffChunk* fine = generator.findChunk(id("EFOF"));
  if (fine == nullptr) throw IffChunk::EChunkMissing(id("EFOF"), 0);
  if (fine->getSize() != 96 && fine->getSize() != 50) throw std::length_error("Invalid size");
  // The size tells the two layouts apart: 96 bytes are 48 codes, 16 per range, and 50 bytes are 25
  // codes, one per offset point.
  c.compensationPerRange = fine->getSize() == 96;
  c.fineOffsetCodes.resize(fine->getSize() / 2);
  for (size_t i = 0; i < c.fineOffsetCodes.size(); ++i) c.fineOffsetCodes[i] = readLe16(fine->getData() + 2 * i) >> 4;
  codesAt(required(generator, "EOFF", 50), c.offsetCodes);
  codesAt(required(generator, "EGAI", 72), c.gainCodes);
  if (const uint8_t* points = exact(generator, "EGAR", 288)) {
    doublesAt(points, c.breakpoints);
  } else {
    // Without stored breakpoints each range gets steps of a tenth of its scale plus one point at
    // 105 %. The 1.2 range thus has 0, 0.12 up to 1.2, then 1.26.
    const double scales[kQV5GeneratorRangeCount] = {0.12, 1.2, 12};
    for (size_t r = 0; r < kQV5GeneratorRangeCount; ++r)
      for (size_t p = 0; p < kQV5GainPoints; ++p)
        c.breakpoints[r * kQV5GainPoints + p] = scales[r] * (p < 11 ? 0.1 * static_cast<double>(p) : 1.05);
  }
  // Both tables are optional and start as zeros: a zero amplitude offset corrects nothing, and a
  // zero corner frequency skips the frequency factor.
  if (const uint8_t* offsets = exact(generator, "EGAO", 384)) doublesAt(offsets, c.amplitudeOffsets);
  if (const uint8_t* corners = exact(generator, "CFRQ", 24)) doublesAt(corners, c.cornerFrequencies);
  if (const uint8_t* rate = atLeast(generator, "ESFM", 8)) c.sampleFrequencyMax = doubleAt(rate);
  if (const uint8_t* rate = atLeast(generator, "ESIF", 8)) c.signalFrequencyMax = doubleAt(rate);
  if (const uint8_t* size = atLeast(generator, "EDLM", 4)) c.memorySizeMax = readLe32(size);
  // Limits that would make every frequency or table length unusable.
  if (!std::isfinite(c.sampleFrequencyMax) || !std::isfinite(c.signalFrequencyMax) || c.memorySizeMax == 0)
    throw std::runtime_error("Invalid value");
  return c;
}

// Short tables lose amplitude in the output's interpolation filter.
double tableLengthFactor(uint64_t samplesPerPeriod) {
  static constexpr double kSteps[] = {1.04, 1.015664, 1.005542, 1.002767, 1.001844};
  size_t first = 5;
  if (samplesPerPeriod <= 6)
    first = 0;
  else if (samplesPerPeriod <= 8)
    first = 1;
  else if (samplesPerPeriod <= 12)
    first = 2;
  else if (samplesPerPeriod <= 16)
    first = 3;
  else if (samplesPerPeriod <= 20)
    first = 4;
  double factor = 1;
  // The steps accumulate from first to the end, so shorter tables get more of them: 16 samples
  // give 1.002767 * 1.001844 = 1.0046, 6 samples or fewer about 1.067, and more than 20 leave the
  // factor at 1.
  for (size_t i = first; i < 5; ++i) factor *= kSteps[i];
  return factor;
}

}  // namespace

QV5GeneratorCalibration readQV5GeneratorCalibration(const IffChunk& root) {
  try {
    return readTree(root);
  } catch (...) {
    // Missing chunks, wrong sizes and bad limits all become one exception type, so callers have a
    // single failure to handle.
    throw ENoCalibration();
  }
}

QV5DacCodes qv5AmplitudeToCodes(const QV5GeneratorCalibration& calibration, double amplitude, uint64_t& rangeIndex,
                                const GeneratorSettings& settings, double loadFactor, uint64_t memorySize) {
  // The index selects rows in the tables below, so an oversized request falls back to the largest
  // range.
  rangeIndex = std::min<uint64_t>(rangeIndex, kQV5GeneratorRangeCount - 1);
  const double frequency = settings.frequency.at(static_cast<size_t>(settings.frequencyMode));
  double k = loadFactor;
  if (settings.signalType == kSignalSquare && frequency > kSquareCorrectionAbove) {
    if (amplitude <= 8.4)
      k *= 1.11;
    else if (amplitude <= 10.8)
      k *= 1.10;
  } else if (settings.signalType == kSignalSine || settings.signalType == kSignalTriangle) {
    // The corner belongs to the range passed in, because auto-ranging needs the corrected
    // amplitude and so runs later.
    const double corner = calibration.cornerFrequencies[rangeIndex];
    if (corner > 0) k *= std::sqrt((frequency / corner) * (frequency / corner) + 1);
    k *= tableLengthFactor(memorySize);
  }
  const double b = amplitude * k;
  if (settings.amplitudeAutoRanging) {
    const double scales[kQV5GeneratorRangeCount] = {0.12, 1.2, 12};
    // The smallest range that reaches the corrected amplitude wins: 0.5 selects the 1.2 range.
    // Beyond 12 the largest range stays selected.
    rangeIndex = kQV5GeneratorRangeCount - 1;
    for (size_t r = 0; r < kQV5GeneratorRangeCount; ++r)
      if (scales[r] >= b) {
        rangeIndex = r;
        break;
      }
  }
  const double* p = calibration.breakpoints.data() + rangeIndex * kQV5GainPoints;
  const int32_t* c = calibration.gainCodes.data() + rangeIndex * kQV5GainPoints;
  // This result stands when b lies above the last breakpoint: the top gain code with the fine DAC
  // at its middle.
  QV5DacCodes codes{c[kQV5GainPoints - 1], 2048};
  if (b <= p[0]) codes.coarse = c[0];
  for (size_t l = 1; l < kQV5GainPoints && !(b > p[kQV5GainPoints - 1]) && b > p[0]; ++l) {
    if (!(b <= p[l])) continue;
    // The first l with b <= p[l] also has b > p[l - 1], so the divisor is positive even if the
    // table holds equal neighbours.
    const double slope = (c[l] - c[l - 1]) / (p[l] - p[l - 1]);
    const double o = (p[l] - b) * slope;
    const long t = std::lround(o);
    // One coarse step is worth 1000 fine steps. With c[l] = 1000 and o = 23.7, t is 24 and v is
    // -300, giving coarse 976 and fine 2348.
    const long v = std::lround((o - static_cast<double>(t)) * 1000);
    codes = {dacCode(c[l] - t), dacCode(2048 - v)};
    break;
  }
  return codes;
}

QV5DacCodes qv5OffsetToCodes(const QV5GeneratorCalibration& calibration, double volts, int32_t currentFine) {
  const auto& o = calibration.offsetCodes;
  const auto& f = calibration.fineOffsetCodes;
  const bool compensation = calibration.compensationPerRange;
  if (volts <= kOffsetLowest) return {o[0], compensation ? currentFine : f[0]};
  // The points lie one volt apart from -12 to +12. Above +12 the last pair is used with a negative
  // delta, which extends its line.
  size_t i = kQV5OffsetPoints - 1;
  for (size_t k = 1; k < kQV5OffsetPoints; ++k)
    if (volts <= kOffsetLowest + static_cast<double>(k)) {
      i = k;
      break;
    }
  // The distance below point i in volts: -3.25 selects the point at -3 and gives 0.25, a quarter
  // of the way towards point i - 1.
  const double delta = kOffsetLowest + static_cast<double>(i) - volts;
  if (compensation) return {dacCode(o[i] + std::lround((o[i - 1] - o[i]) * delta)), currentFine};
  // Coarse and fine are joined into one number of fine steps, 2000 per coarse step, with the fine
  // code counting downwards from 2048. Interpolating that number avoids jumps where the coarse
  // code changes.
  const long long c = static_cast<long long>(kFineSteps) * o[i] - f[i] + 2048;
  const long long d =
      std::llround(static_cast<double>(static_cast<long long>(kFineSteps) * o[i - 1] - f[i - 1] - c + 2048) * delta);
  const long long sum = std::max<long long>(d + c, 0);
  // Splits the number again: 2050500 becomes coarse 1025 with remainder 500, so fine is 1548. The
  // fine code therefore stays within 49..2048.
  return {dacCode(sum / kFineSteps), dacCode(2048 - sum % kFineSteps)};
}

}  // namespace korvex::hw
