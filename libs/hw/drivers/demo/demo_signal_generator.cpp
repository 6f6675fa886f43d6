/*
 * Turns one channel's stored settings into blocks of raw samples. generate copies the settings
 * under the lock, picks the sample type, lets synthesize write the signal and addNoise overlay it,
 * then moves position_ on by the block length. Phase and pattern place are worked out afresh from
 * position_, so consecutive blocks join. The mutex guards only settings_; range, coupling, raw
 * format, sample rate and position must not change while generate runs. setStartPosition needs the
 * sample rate, kind and frequency set before it.
 */
#include "drivers/demo/demo_signal_generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>
#include <type_traits>

#include <libkorvex-m.h>

#include "drivers/demo/demo_patterns.h"
#include "drivers/demo/demo_synthesis.h"

namespace korvex::hw {

namespace {

// Settings a kind uses, as bits.
constexpr uint32_t kUsesAmplitude = 1, kUsesFrequency = 2, kUsesOffset = 4, kUsesSymmetry = 8, kUsesPhase = 16,
                   kUsesNoise = 32;
constexpr uint32_t kUsesEverySetting =
    kUsesAmplitude | kUsesFrequency | kUsesOffset | kUsesSymmetry | kUsesPhase | kUsesNoise;

// kindUses reads the settings bits and setStartPosition the period. synthesize reads neither, so a
// new kind needs a row in the table as well as a case there.
struct KindInfo {
  int32_t code;
  uint32_t settings;
  double patternPeriod;  // seconds; 0 for none, negative for one signal period
};

// Tested with ==, which works because -1 is exact in a double.
constexpr double kPerSignalPeriod = -1;
// The periods must match the patterns played, or a start fraction lands in the wrong place:
// charging has 0.17 because its phases of 7, 50, 100, 3 and 10 ms add up to 170 ms.
constexpr std::array<KindInfo, 31> kKinds{{
    {hwdsNone, 0, 0},
    {hwdsSine, kUsesEverySetting, kPerSignalPeriod},
    {hwdsTriangle, kUsesEverySetting, kPerSignalPeriod},
    {hwdsSquare, kUsesEverySetting, kPerSignalPeriod},
    {hwdsDC, kUsesOffset | kUsesNoise, 0},
    {hwdsRunt, kUsesAmplitude | kUsesNoise, 0.0000119},
    {hwdsI2C_SCL, kUsesAmplitude | kUsesNoise, 10},
    {hwdsI2C_SDA, kUsesAmplitude | kUsesNoise, 10},
    {hwdsUART_9600_8N1, kUsesNoise, 0.2},
    {hwdsUART_9600_7E2, kUsesNoise, 0.2},
    {hwdsRS232_9600_8N1, kUsesNoise, 0.2},
    {hwdsRS232_9600_8O15, kUsesNoise, 0.2},
    {hwdsRS485_9600_8N1, kUsesNoise, 0.2},
    {hwdsRS485_9600_8N1MD, kUsesNoise, 0.2},
    {hwdsCAN_250000, kUsesNoise, 0.02},
    {hwdsCAN_250000_High, kUsesNoise, 0.02},
    {hwdsCAN_250000_Low, kUsesNoise, 0.02},
    {hwdsCANFD_250000, kUsesNoise, 0.02},
    {hwdsCANFD_250000_High, kUsesNoise, 0.02},
    {hwdsCANFD_250000_Low, kUsesNoise, 0.02},
    {hwdsDMX512, kUsesNoise, 0.25},
    {hwdsLIN_19200, kUsesNoise, 0.2},
    {hwdsEV_CHARGING, kUsesSymmetry | kUsesNoise, 0.17},
    {hwdsSENT_3MS_Serial, kUsesNoise, 0.061938061938061936},
    {hwdsSENT_20MS_Serial_Pause_LegacyCRC, kUsesNoise, 0.49292},
    {hwdsFLEXRAY_A_10000000, kUsesNoise, 0.0021384},
    {hwdsFLEXRAY_A_10000000_HI, kUsesNoise, 0.0021384},
    {hwdsFLEXRAY_A_10000000_LO, kUsesNoise, 0.0021384},
    {hwdsFLEXRAY_B_10000000, kUsesNoise, 0.0021384},
    {hwdsFLEXRAY_B_10000000_HI, kUsesNoise, 0.0021384},
    {hwdsFLEXRAY_B_10000000_LO, kUsesNoise, 0.0021384},
}};

// Searches by code because the codes have gaps (5 is followed by 100) and cannot index the table.
// Callers must check for null, the answer for an unknown code.
const KindInfo* findKind(int32_t code) {
  const auto* it = std::find_if(kKinds.begin(), kKinds.end(), [code](const KindInfo& k) { return k.code == code; });
  return it == kKinds.end() ? nullptr : it;
}

// Levels in volts of the two-level and three-level bus kinds.
struct BusVolts {
  // Handed on as undriven, mark and space, in this order.
  double a, b, c;
};

// The math library's waveform kernels per sample type.
template <typename T>
struct Waves;
// Within one sample type, cosine and triangle need the same signature, because synthesize holds
// either in a single variable.
template <>
struct Waves<uint8_t> {
  static constexpr auto cosine = &korvex_m_waveform_cosine_u8;
  static constexpr auto triangle = &korvex_m_waveform_triangle_u8;
  static constexpr auto square = &korvex_m_waveform_square_u8;
  // Amplitude and limits are cut to whole codes here, so they must already fit the sample type.
  static int32_t noise(uint8_t* b, uint64_t n, double a, double lo, double hi) {
    return korvex_m_add_noise_u8(b, n, static_cast<uint8_t>(a), static_cast<uint8_t>(lo), static_cast<uint8_t>(hi),
                                 nullptr);
  }
};
template <>
struct Waves<uint16_t> {
  static constexpr auto cosine = &korvex_m_waveform_cosine_u16;
  static constexpr auto triangle = &korvex_m_waveform_triangle_u16;
  static constexpr auto square = &korvex_m_waveform_square_u16;
  static int32_t noise(uint16_t* b, uint64_t n, double a, double lo, double hi) {
    return korvex_m_add_noise_u16(b, n, static_cast<uint16_t>(a), static_cast<uint16_t>(lo), static_cast<uint16_t>(hi),
                                  nullptr);
  }
};
template <>
struct Waves<float> {
  static constexpr auto cosine = &korvex_m_waveform_cosine_f32;
  static constexpr auto triangle = &korvex_m_waveform_triangle_f32;
  static constexpr auto square = &korvex_m_waveform_square_f32;
  static int32_t noise(float* b, uint64_t n, double a, double lo, double hi) {
    return korvex_m_add_noise_f32(b, n, static_cast<float>(a), static_cast<float>(lo), static_cast<float>(hi), nullptr);
  }
};

// Throws on a failed kernel status, which leaves generate before position_ moves. The number
// stands in when the library has no text for it.
void requireKernel(int32_t status, const char* what) {
  if (status == 0) return;
  const char* text = korvex_m_status_str(status);
  throw std::runtime_error(std::string(what) + (text != nullptr ? text : std::to_string(status)));
}

// Wraps a count of periods to the part within one, for negative input too: -0.25 - (-1) = 0.75.
double fraction(double value) { return value - std::floor(value); }

}  // namespace

DemoSignalGenerator::~DemoSignalGenerator() = default;

// One lock covers the whole copy, so the values belong together even while another thread changes
// them. It ends with the copy, so setters do not wait for a synthesis.
DemoSignalGenerator::Settings DemoSignalGenerator::copySettings() const {
  std::lock_guard lock(mutex_);
  return settings_;
}

int32_t DemoSignalGenerator::getSignalType() const { return copySettings().kind; }
double DemoSignalGenerator::getAmplitude() const { return copySettings().amplitude; }
double DemoSignalGenerator::getFrequency() const { return copySettings().frequency; }
double DemoSignalGenerator::getOffset() const { return copySettings().offset; }
double DemoSignalGenerator::getSymmetry() const { return copySettings().symmetry; }
double DemoSignalGenerator::getPhase() const { return copySettings().phase; }
bool DemoSignalGenerator::getNoiseEnabled() const { return copySettings().noise; }

// The other settings keep their values, including a symmetry stored for a different kind.
void DemoSignalGenerator::setSignalType(int32_t kind) {
  std::lock_guard lock(mutex_);
  settings_.kind = kind;
}
void DemoSignalGenerator::setAmplitude(double amplitude) {
  std::lock_guard lock(mutex_);
  settings_.amplitude = amplitude;
}
void DemoSignalGenerator::setFrequency(double frequency) {
  std::lock_guard lock(mutex_);
  settings_.frequency = frequency;
}
void DemoSignalGenerator::setOffset(double offset) {
  std::lock_guard lock(mutex_);
  settings_.offset = offset;
}
void DemoSignalGenerator::setSymmetry(double symmetry) {
  std::lock_guard lock(mutex_);
  // Rounding depends on the kind stored at this moment, so set the kind first. 0.123456 becomes
  // 0.12346 for a square but stays as given for a sine, and a later switch to square does not
  // round it.
  settings_.symmetry = settings_.kind == hwdsSquare ? std::round(symmetry * 100000) / 100000 : symmetry;
}
void DemoSignalGenerator::setPhase(double phase) {
  std::lock_guard lock(mutex_);
  settings_.phase = phase;
}
void DemoSignalGenerator::setNoiseEnabled(bool enabled) {
  std::lock_guard lock(mutex_);
  settings_.noise = enabled;
}

bool DemoSignalGenerator::kindUses(uint32_t setting) const {
  const KindInfo* kind = findKind(getSignalType());
  return kind != nullptr && (kind->settings & setting) != 0;
}
bool DemoSignalGenerator::hasAmplitude() const { return kindUses(kUsesAmplitude); }
bool DemoSignalGenerator::hasFrequency() const { return kindUses(kUsesFrequency); }
bool DemoSignalGenerator::hasOffset() const { return kindUses(kUsesOffset); }
bool DemoSignalGenerator::hasSymmetry() const { return kindUses(kUsesSymmetry); }
bool DemoSignalGenerator::hasPhase() const { return kindUses(kUsesPhase); }
bool DemoSignalGenerator::hasNoiseEnabled() const { return kindUses(kUsesNoise); }

// minimum must not exceed maximum, as std::clamp needs ordered limits. Float samples are clipped
// to this range; for integer samples it gives the volts per code.
void DemoSignalGenerator::setRange(double minimum, double maximum) {
  rangeMin_ = minimum;
  rangeMax_ = maximum;
}
void DemoSignalGenerator::setCoupling(int32_t coupling) { coupling_ = coupling; }
// zero is the code of 0 V. The limits must fit the sample type, since levels are clipped to them
// before the cast.
void DemoSignalGenerator::setRawFormat(DataRawType type, int64_t minimum, int64_t zero, int64_t maximum) {
  rawType_ = type;
  rawMin_ = minimum;
  rawZero_ = zero;
  rawMax_ = maximum;
}
void DemoSignalGenerator::setSampleRate(double sampleRate) { sampleRate_ = sampleRate; }

// For x = 0.5 at 1 MHz, a 1000 Hz sine starts at sample 500 and a UART kind, with its 0.2 s
// pattern, at sample 100000. An unknown kind leaves the position alone.
void DemoSignalGenerator::setStartPosition(double x) {
  const Settings s = copySettings();
  const KindInfo* kind = findKind(s.kind);
  if (kind == nullptr) return;
  double position = 0;
  if (kind->patternPeriod == kPerSignalPeriod) {
    position = x * sampleRate_ / s.frequency;
  } else {
    position = x * sampleRate_ * kind->patternPeriod;
  }
  // The upper limit is 2^64, so the cast sees only values that uint64_t can hold. Frequency 0
  // gives infinity or NaN and therefore position 0.
  position_ = position >= 1 && std::isfinite(position) && position < 1.8446744073709552e19
                  ? static_cast<uint64_t>(position)
                  : 0;
}

// synthesize runs first, as an argument of addNoise, so the noise goes on top of finished samples.
// With count 0 no sample is touched and buffer may be null, which getSignalRange relies on.
DemoSignalGenerator::Range DemoSignalGenerator::generate(void* buffer, uint64_t count) {
  const Settings s = copySettings();
  Range range{0, 0};
  switch (rawType_) {
    case DataRawType::UInt8:
      range = addNoise(static_cast<uint8_t*>(buffer), count, synthesize(static_cast<uint8_t*>(buffer), count, s));
      break;
    case DataRawType::UInt16:
      range = addNoise(static_cast<uint16_t*>(buffer), count, synthesize(static_cast<uint16_t*>(buffer), count, s));
      break;
    case DataRawType::Float32:
      range = addNoise(static_cast<float*>(buffer), count, synthesize(static_cast<float*>(buffer), count, s));
      break;
    // An unsupported raw type writes nothing and leaves the position.
    default: return range;
  }
  // Reached only when synthesis and noise succeeded, so after an exception the next call starts at
  // the same sample.
  position_ += count;
  return range;
}

template <typename T>
DemoSignalGenerator::Range DemoSignalGenerator::addNoise(T* buffer, uint64_t count, Range range) const {
  if (!getNoiseEnabled()) return range;
  constexpr bool isFloat = std::is_same_v<T, float>;
  const double lo = isFloat ? rangeMin_ : static_cast<double>(rawMin_);
  const double hi = isFloat ? rangeMax_ : static_cast<double>(rawMax_);
  // One code for uint8_t samples, where 0.2 percent of 255 codes would be only 0.51.
  double amplitude = 1;
  if constexpr (isFloat) {
    // A range from -10 to 10 gives 20 * 0.0025 = 0.05.
    amplitude = (rangeMax_ - rangeMin_) * 0.0025;
  } else if constexpr (std::is_same_v<T, uint16_t>) {
    // Cut to a whole code so that the returned range agrees with the amplitude the kernel gets
    // after its cast: a span of 65535 gives 131.07, so 131.
    amplitude = static_cast<double>(static_cast<int64_t>(static_cast<double>(rawMax_ - rawMin_) * 0.002));
  }
  if (count > 0) requireKernel(Waves<T>::noise(buffer, count, amplitude, lo, hi), "Korvex::Math::noise failed: ");
  return {std::max(lo, range.first - amplitude), std::min(hi, range.second + amplitude)};
}

// Returns the lowest and highest value the signal can reach, even if this block does not reach
// them.
template <typename T>
DemoSignalGenerator::Range DemoSignalGenerator::synthesize(T* buffer, uint64_t count, const Settings& s) const {
  constexpr bool isFloat = std::is_same_v<T, float>;
  const bool ac = coupling_ == kDemoCouplingAcVolt || coupling_ == kDemoCouplingAcAmpere;
  // AC coupling blocks the constant part of a signal, so a DC signal then reads as 0 V.
  const double offset = ac ? 0.0 : s.offset;
  // Volts per code. The + 1 counts codes rather than the gaps between them: 0 to 255 over -10 to
  // 10 V gives 20 / 256 = 0.078125.
  const double step = (rangeMax_ - rangeMin_) / static_cast<double>(rawMax_ - rawMin_ + 1);
  const double lo = isFloat ? rangeMin_ : static_cast<double>(rawMin_);
  const double hi = isFloat ? rangeMax_ : static_cast<double>(rawMax_);
  auto clip = [&](double v) { return std::clamp(v, lo, hi); };
  // A level in volts as a sample value.
  auto level = [&](double volts) {
    // With that step and zero at 128, 5 V gives 128 + 64 = 192, while 10 V gives 256 and is
    // clipped to 255.
    return isFloat ? clip(volts) : std::round(clip(static_cast<double>(rawZero_) + volts / step));
  };
  auto fill = [&](double value) { fillSamples(buffer, count, static_cast<T>(value)); };
  // Common path of the kinds whose pattern codes are mapped here. valueOf must return clipped
  // levels, as the cast does not check them.
  auto pattern = [&](const LevelPattern& p, auto valueOf) {
    playLevelPattern<T>(buffer, count, position_, sampleRate_, p,
                        [&](uint8_t code) { return static_cast<T>(valueOf(code)); });
  };

  switch (s.kind) {
    case hwdsNone: {
      // In ohm coupling no signal reads as the top of the range, like an open circuit.
      const double v = coupling_ == kDemoCouplingOhm ? hi : (isFloat ? 0.0 : static_cast<double>(rawZero_));
      fill(v);
      return {v, v};
    }
    case hwdsSine:
    case hwdsTriangle:
    case hwdsSquare: {
      // Samples per signal period, not necessarily whole. Amplitude and centre below are in codes
      // for integer samples: 5 V at 0.078125 V per code is 64.
      const double n = sampleRate_ / s.frequency;
      const double amplitude = isFloat ? s.amplitude : s.amplitude / step;
      double centre = isFloat ? offset : static_cast<double>(rawZero_) + offset / step;
      // With amplitude 1 and symmetry 0.25 the centre becomes 0.5, the levels 1.5 and -0.5, and
      // the mean 0.25 * 1.5 - 0.75 * 0.5 = 0.
      if (s.kind == hwdsSquare && ac) {
        // Keeps the mean of an asymmetric square at 0.
        centre = (isFloat ? 0.0 : static_cast<double>(rawZero_)) - (s.symmetry - 0.5) * 2 * amplitude;
      }
      // Without a usable period (no frequency or sample rate) the level stays at the centre.
      if (!(n > 0) || !std::isfinite(n)) {
        const double v = isFloat ? clip(centre) : std::round(clip(centre));
        fill(v);
        return {v, v};
      }
      // Position 2250 with n = 1000 and phase 0.1 gives 2.35, so 0.35. The kernel gets the address
      // of this local, so nothing it stores there carries over to the next block.
      double start = fraction(static_cast<double>(position_) / n + s.phase);
      if (s.kind == hwdsSquare) {
        // Limited here because the square kernel takes no limits, unlike the other two. Integer
        // levels are then rounded, since the cast alone would truncate.
        double high = std::min(hi, centre + amplitude);
        double low = std::max(lo, centre - amplitude);
        if (!isFloat) {
          high = std::round(high);
          low = std::round(low);
        }
        if (count > 0)
          requireKernel(
              Waves<T>::square(buffer, count, n, static_cast<T>(low), static_cast<T>(high), &start, s.symmetry),
              "Korvex::Math::square failed: ");
        return {low, high};
      }
      auto kernel = Waves<T>::triangle;
      if (s.kind == hwdsSine) {
        // A cosine three quarters of a period late rises from its zero crossing.
        start = fraction(static_cast<double>(position_) / n + 0.75 + s.phase);
        kernel = Waves<T>::cosine;
      }
      if (count > 0)
        requireKernel(
            kernel(buffer, count, n, amplitude, centre, &start, s.symmetry, static_cast<T>(lo), static_cast<T>(hi)),
            "Korvex::Math::waveform failed: ");
      return {clip(centre - amplitude), clip(centre + amplitude)};
    }
    case hwdsDC: {
      const double v = level(offset);
      fill(v);
      return {v, v};
    }
    case hwdsRunt: {
      const double high = level(s.amplitude);
      const double low = level(-s.amplitude);
      // Taken from the clipped levels, so it stays halfway between the levels really played: 64
      // and 192 give 128.
      const double middle = isFloat ? (high + low) / 2 : std::round((high + low) / 2);
      pattern(runtPattern(), [&](uint8_t code) { return code == 2 ? high : code == 1 ? middle : low; });
      return {low, high};
    }
    case hwdsI2C_SCL:
    case hwdsI2C_SDA: {
      const double high = level(s.amplitude);
      const double low = level(0);
      // Both lines share one pattern whose codes hold the clock in bit 0 and the data in bit 1, so
      // two channels at the same position and rate stay in step. Code 1 means clock high, data
      // low.
      const uint8_t bit = s.kind == hwdsI2C_SCL ? 1 : 2;
      pattern(i2cPattern(), [&](uint8_t code) { return (code & bit) != 0 ? high : low; });
      return {std::min(low, high), std::max(low, high)};
    }
    case hwdsCAN_250000:
    case hwdsCAN_250000_High:
    case hwdsCAN_250000_Low:
    case hwdsCANFD_250000:
    case hwdsCANFD_250000_High:
    case hwdsCANFD_250000_Low: {
      // The last two digits choose the wire: 0 the difference, 1 the high wire, 2 the low wire.
      // The low wire's dominant level, 1.5 V, lies below its recessive 2.5 V, so the range has to
      // be sorted.
      const int32_t wire = s.kind % 100;
      const double dominant = level(wire == 0 ? 5.0 : wire == 1 ? 3.5 : 1.5);
      const double recessive = level(wire == 0 ? 0.0 : 2.5);
      pattern(s.kind < hwdsCANFD_250000 ? canPattern() : canFdPattern(),
              [&](uint8_t code) { return code == 1 ? dominant : recessive; });
      return {std::min(dominant, recessive), std::max(dominant, recessive)};
    }
    case hwdsFLEXRAY_A_10000000:
    case hwdsFLEXRAY_A_10000000_HI:
    case hwdsFLEXRAY_A_10000000_LO:
    case hwdsFLEXRAY_B_10000000:
    case hwdsFLEXRAY_B_10000000_HI:
    case hwdsFLEXRAY_B_10000000_LO: {
      // Rows are the difference, the HI wire and the LO wire; columns are the pattern codes. Row 0
      // is row 1 minus row 2, as in 3.1 - 1.8 = 1.3.
      static constexpr std::array<std::array<double, 3>, 3> kVolts{
          {{1.3, -1.3, 0.0}, {3.1, 1.8, 2.45}, {1.8, 3.1, 2.45}}};
      // Relies on each channel's kinds being numbered in this row order: 1104 - 1100 = 4, and 4 %
      // 3 = 1, the HI row.
      const auto& volts = kVolts[(s.kind - hwdsFLEXRAY_A_10000000) % 3];
      const std::array<double, 3> values{level(volts[0]), level(volts[1]), level(volts[2])};
      pattern(s.kind < hwdsFLEXRAY_B_10000000 ? flexRayPatternA() : flexRayPatternB(), [&](uint8_t code) {
        // Stops a code outside the table from reading past values.
        if (code > 2) throw std::runtime_error("Unknown FLEXRAYBusValue");
        return values[code];
      });
      return {*std::min_element(values.begin(), values.end()), *std::max_element(values.begin(), values.end())};
    }
    case hwdsUART_9600_8N1:
    case hwdsUART_9600_7E2:
    case hwdsRS232_9600_8N1:
    case hwdsRS232_9600_8O15:
    case hwdsRS485_9600_8N1:
    case hwdsRS485_9600_8N1MD:
    case hwdsDMX512:
    case hwdsLIN_19200: {
      // Integer division groups the kinds by hundreds: 201 gives 2. RS485 (4) and DMX512 (7) take
      // the last choice.
      const int32_t family = s.kind / 100;
      const BusVolts volts = family == 2   ? BusVolts{0.0, 3.3, 0.0}
                             : family == 3 ? BusVolts{0.0, -12.0, 12.0}
                             : family == 8 ? BusVolts{13.0, 13.0, 1.0}
                                           : BusVolts{0.0, 3.3, -3.3};
      // Only RS485 and DMX512 play the undriven level. For the others it equals mark or space or
      // lies between them, so it does not widen the range returned.
      const double a = level(volts.a), b = level(volts.b), c = level(volts.c);
      if constexpr (isFloat) {
        synthesizeBusLevelsF32(buffer, count, position_, s.kind, sampleRate_, static_cast<float>(a),
                               static_cast<float>(b), static_cast<float>(c));
      } else if constexpr (std::is_same_v<T, uint8_t>) {
        synthesizeBusLevelsU8(buffer, count, position_, s.kind, sampleRate_, static_cast<uint8_t>(a),
                              static_cast<uint8_t>(b), static_cast<uint8_t>(c));
      } else {
        synthesizeBusLevelsU16(buffer, count, position_, s.kind, sampleRate_, static_cast<uint16_t>(a),
                               static_cast<uint16_t>(b), static_cast<uint16_t>(c));
      }
      return {std::min({a, b, c}), std::max({a, b, c})};
    }
    case hwdsEV_CHARGING: {
      // This kind gets the raw format and step because evCharging converts volts itself. The
      // symmetry goes in as high time in milliseconds of a 1 ms pulse period, so 0.5 means half.
      const auto zero = static_cast<uint64_t>(rawZero_), min = static_cast<uint64_t>(rawMin_),
                 max = static_cast<uint64_t>(rawMax_);
      if constexpr (isFloat) {
        synthesizeEvChargingF32(buffer, count, position_, sampleRate_, zero, min, max, step, s.symmetry);
      } else if constexpr (std::is_same_v<T, uint8_t>) {
        synthesizeEvChargingU8(buffer, count, position_, sampleRate_, zero, min, max, step, s.symmetry);
      } else {
        synthesizeEvChargingU16(buffer, count, position_, sampleRate_, zero, min, max, step, s.symmetry);
      }
      return {level(-12.0), level(12.0)};
    }
    case hwdsSENT_3MS_Serial:
    case hwdsSENT_20MS_Serial_Pause_LegacyCRC: {
      // At 0.078125 V per code and zero at 128 these become 131 and 186.
      const double low = level(0.2), high = level(4.5);
      if constexpr (isFloat) {
        synthesizeSentF32(buffer, count, position_, s.kind, sampleRate_, static_cast<float>(low),
                          static_cast<float>(high));
      } else if constexpr (std::is_same_v<T, uint8_t>) {
        synthesizeSentU8(buffer, count, position_, s.kind, sampleRate_, static_cast<uint8_t>(low),
                         static_cast<uint8_t>(high));
      } else {
        synthesizeSentU16(buffer, count, position_, s.kind, sampleRate_, static_cast<uint16_t>(low),
                          static_cast<uint16_t>(high));
      }
      return {low, high};
    }
    default: return {0, 0};
  }
}

}  // namespace korvex::hw
