#include "signals/settings/time_base.h"

#include "objectmodel/routines/value_stepping.h"
#include "objectmodel/values/math_errors.h"
#include "signals/settings/setting_encodings.h"

#include <cmath>
#include <limits>
#include <optional>

namespace ss = scope_setting;

namespace {

// A value below low becomes low, otherwise one above high becomes high: low wins when the two
// cross.
double Limit(double x, double low, double high) {
  if (x < low) return low;
  return x > high ? high : x;
}

std::optional<int64_t> ReadCurrent(ISettings& settings, TSettingIndex setting, int64_t entry = 0) {
  int64_t n = entry;
  if (settings.Get(setting, n) < 0) return std::nullopt;
  return n;
}

// The 1-2-5 value nearest to a value of the series that the stepping routines gave, exact in
// double precision: they keep the decade in single precision (200 µs comes out as 2.0000001e-4 s).
double Exact125(double value) {
  if (!(value > 0) || !std::isfinite(value)) return value;
  const int exponent = int(std::floor(std::log10(value)));
  // Whole powers of ten are exact; dividing by one rounds the quotient once.
  const double decade = std::pow(10.0, std::abs(exponent));
  const auto scaled = [&](double mantissa) { return exponent < 0 ? mantissa / decade : mantissa * decade; };
  double best = value;
  double distance = std::numeric_limits<double>::infinity();
  for (const double mantissa : {1.0, 2.0, 5.0, 10.0}) {
    const double candidate = scaled(mantissa);
    if (const double d = std::fabs(candidate - value); d < distance) {
      distance = d;
      best = candidate;
    }
  }
  return best;
}

// The next 1-2-5 time per division, exact: an instrument whose sample clock is divided down
// takes a frequency a hair below a rate it has to the next rate down, so a step from an inexact
// value would land on a neighbour of the wanted one, or not move at all.
double StepTimePerDiv125(double seconds, bool up) { return Exact125(Step125(seconds, up)); }

struct THeldChanges {
  explicit THeldChanges(ISettings& s) : settings(s) { settings.HoldChanges(); }
  ~THeldChanges() { settings.ReleaseChanges(); }
  ISettings& settings;
};

}  // namespace

void ApplyTimePerDiv(IScopeHW* instrument, double timePerDiv, TSettingMask allowed) {
  if (!(timePerDiv > 0) || !instrument) return;
  ComPtr<ISettings> next = instrument->GetNext();
  if (!next) return;
  allowed &= next->GetSupportsSet();
  const double screen = timePerDiv * 10;
  if (allowed & SettingBit(ss::MeasurementTime)) {
    next->Put(ss::MeasurementTime, SecondsToSetting(screen));
    return;
  }
  const bool setSize = allowed & SettingBit(ss::DataSize);
  const bool setFrequency = allowed & SettingBit(ss::SampleFrequency);
  if (!setSize && !setFrequency) return;
  std::optional<int64_t> frequency = ReadCurrent(*next, ss::SampleFrequency);
  std::optional<int64_t> size = ReadCurrent(*next, ss::DataSize);
  if (!frequency || !size) return;
  double f = double(*frequency);
  double n = *size < 100000 ? 5000 : double(*size);
  const double sizeMax = std::min<double>(ReadCurrent(*next, ss::DataSizeMax).value_or(100000), 100000);

  THeldChanges hold(*next);
  if (setSize) {
    if (setFrequency) {
      n = double(RoundToInt64(Limit(SettingToHertz(int64_t(f)) * screen, 100000, sizeMax)));
      n = double(RoundToInt64(RoundTo125(n, 100000, sizeMax)));
    } else {
      n = double(RoundToInt64(Limit(SettingToHertz(int64_t(f)) * screen, 100, sizeMax)));
    }
    next->Put(ss::DataSize, int64_t(n));
    if (auto readBack = ReadCurrent(*next, ss::DataSize)) n = double(*readBack);
  }
  const std::optional<int64_t> highest = setFrequency ? ReadCurrent(*next, ss::SampleFrequencies) : std::nullopt;
  if (highest) {
    f = double(RoundToInt64(Limit(n / screen * 0x1p24, 0x1p24, double(*highest))));
    next->Put(ss::SampleFrequency, int64_t(f));
    if (auto readBack = ReadCurrent(*next, ss::SampleFrequency)) f = double(*readBack);
    if (setSize) {
      n = double(RoundToInt64(Limit(SettingToHertz(int64_t(f)) * screen, 100, sizeMax)));
      next->Put(ss::DataSize, int64_t(n));
    }
  }
}

void StepTimePerDivision(IScopeHW* instrument, bool up) {
  if (!instrument) return;
  ComPtr<ISettings> next = instrument->GetNext();
  if (!next) return;
  if (std::optional<int64_t> time = ReadCurrent(*next, ss::MeasurementTime)) {
    ApplyTimePerDiv(instrument, StepTimePerDiv125(SettingToSeconds(*time) / 10, up), kTimeBaseSettings);
    return;
  }
  const std::optional<int64_t> size = ReadCurrent(*next, ss::DataSize);
  const std::optional<int64_t> frequency = ReadCurrent(*next, ss::SampleFrequency);
  if (!size || !frequency) return;
  try {
    ApplyTimePerDiv(instrument, StepTimePerDiv125(double(*size) / (SettingToHertz(*frequency) * 10), up),
                    kTimeBaseSettings);
  } catch (...) {
    // A record length and sample frequency that give no usable time leave the time base as it is.
  }
}

double RecordTimeAsChosen(double seconds, double hertz) {
  if (!(hertz > 0)) return seconds;
  const double step = Exact125(RoundTo125(seconds));
  return std::fabs(step - seconds) < 1 / hertz ? step : seconds;
}
