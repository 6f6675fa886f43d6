#include "objectmodel/routines/value_stepping.h"

#include "objectmodel/values/math_errors.h"

#include <algorithm>
#include <cmath>

namespace {

const TSeriesTable k125Table = {0.5, 1, 2, 5, 10};
const TSeriesTable kNiceSpanTable = {0.8, 1.2, 1.6, 2.4, 3.2, 4.0, 4.8, 5.6, 6.4, 7.2, 8.0, 12.0};

bool HasDecade(double x) { return x > 0 && std::isfinite(x); }

// A positive value as mantissa (rounded to the given decimals, halves to even) and decade.
struct Split {
  double mantissa;
  float decade;  // single precision on purpose: callers' series values carry its rounding
};

Split SplitValue(double x, double scale) {
  const double l = std::log(x) * 0.4342944819032518;
  float p = float(std::pow(10.0, std::floor(l)));
  double f = l - std::trunc(l);
  if (std::fabs(f) <= 1e-12) {
    f = 0;
    p = float(std::pow(10.0, std::round(l)));
  } else if (f < 0) {
    f += 1;
  }
  return Split{std::nearbyint(std::pow(10.0, f) * scale) / scale, p};
}

double Clamp(double x, double min, double max) { return std::max(min, std::min(x, max)); }

qsizetype LastIndex(const TSeriesTable& t) { return t.size() - 1; }

// The table search of the stepping routines, limited to the table.
double StepInTable(double x, bool up, const TSeriesTable& t, double scale, double min, double max) {
  if (x < 0) return -StepInTable(-x, !up, t, scale, -max, -min);
  x = Clamp(x, min, max);
  if (!HasDecade(x) || t.size() < 2) return x;
  Split s = SplitValue(x, scale);
  if (s.mantissa > t[LastIndex(t) - 1]) {
    s.mantissa /= 10;
    s.decade = s.decade * 10;
  }
  qsizetype i;
  if (up) {
    i = 0;
    while (i < LastIndex(t) && !(t[i] > s.mantissa)) ++i;
    if (t[i] * s.decade > max && i > 0) --i;
  } else {
    i = LastIndex(t);
    while (i > 0 && !(t[i] < s.mantissa)) --i;
    if (t[i] * s.decade < min && i < LastIndex(t)) ++i;
  }
  return t[i] * s.decade;
}

double RoundInTable(double x, const TSeriesTable& t, double min, double max) {
  if (x == 0) return 0;
  if (x < 0) return -RoundInTable(-x, t, -max, -min);
  const double r = Clamp(x, min, max);
  if (!HasDecade(r) || t.size() < 2) return r;
  Split s = SplitValue(r, 10);
  if (s.mantissa > t[LastIndex(t) - 1]) {
    s.mantissa = t[1];
    s.decade = s.decade * 10;
  }
  qsizetype i = 1;
  while (i < LastIndex(t) && s.mantissa > t[i]) ++i;
  const double lower = t[i - 1] * s.decade;
  const double upper = t[i] * s.decade;
  if (upper > max) return lower;
  if (lower > min) return std::fabs(upper - r) <= std::fabs(r - lower) ? upper : lower;
  return upper;
}

}  // namespace

double Step125(double x, bool up, double min, double max) { return StepInTable(x, up, k125Table, 10, min, max); }

double StepSeries(double x, bool up, const TSeriesTable& table, double min, double max) {
  return StepInTable(x, up, table, 100, min, max);
}

double RoundTo125(double x, double min, double max) { return RoundInTable(x, k125Table, min, max); }

double RoundToSeries(double x, const TSeriesTable& table, double min, double max) {
  return RoundInTable(x, table, min, max);
}

double Ceil125(double x) {
  const double a = Step125(x, true);
  const double b = Step125(a, false);
  return std::fabs(b) >= std::fabs(x) ? b : a;
}

void Range125(double min, double max, double& newMin, double& newMax) {
  if (max <= 0) {
    newMin = Ceil125(min);
    newMax = 0;
  } else if (min >= 0) {
    newMin = 0;
    newMax = Ceil125(max);
  } else {
    const double m = Ceil125(std::max(std::fabs(min), max));
    newMin = -m;
    newMax = m;
  }
}

QList<double> Series125Between(double a, double b) {
  QList<double> values;
  if (!HasDecade(a) || !std::isfinite(b)) return values;
  for (double v = RoundTo125(a); v <= b;) {
    values << v;
    const double next = Step125(v, true);
    if (!(next > v)) break;
    v = next;
  }
  return values;
}

void NiceRange(double& min, double& max) {
  double span = max - min;
  if (!HasDecade(span)) return;  // an empty or reversed range has no nice span
  double hi = max, lo = min;
  do {
    const double s = StepSeries(span, true, kNiceSpanTable);
    const double step = s / 8;
    // The quotient in double: a narrow range far from zero would overflow a 32-bit count.
    hi = std::ceil(max / step) * step;
    lo = hi - s;
    span = s;
  } while (!(min >= lo) && std::isfinite(span));
  max = hi;
  min = lo;
}

int64_t StepInteger(int64_t value, bool up) {
  if (value >= 1 && value != 2 && (value & (value - 1)) == 0) {
    if (!up) return value / 2;
    return value <= INT64_MAX / 2 ? value * 2 : value;
  }
  const double stepped = std::nearbyint(Step125(double(value), up));
  if (stepped >= 9223372036854775808.0) return INT64_MAX;
  if (stepped <= -9223372036854775808.0) return INT64_MIN;
  return int64_t(stepped);
}

uint64_t StepPowerOfTwo(uint64_t value, bool up) {
  if (value == 0) return up ? 1 : 0;
  const int h = 63 - __builtin_clzll(value);
  if (up) return uint64_t(1) << std::min(h + 1, 63);
  if (value == 1) return 0;
  return (value & (value - 1)) == 0 ? uint64_t(1) << (h - 1) : uint64_t(1) << h;
}

int64_t StepToMultiple(int64_t value, int64_t step, bool up, int64_t tolerance) {
  if (step == 0) throw EDivByZero();
  int64_t f = step == -1 ? 0 : value % step;
  if (f != 0 && tolerance > 0) {
    const int64_t h = f < 0 ? -f : f;
    if (h <= tolerance) {
      value -= f;
      f = 0;
    } else if (step - h <= tolerance) {
      value = value - f + (value < 0 ? -step : step);
      f = 0;
    }
  }
  if (f >= 0) return up ? value - f + step : (f != 0 ? value - f : value - step);
  return up ? value - f : value - f - step;
}

double StepToMultiple(double value, double step, bool up, double tolerance) {
  if (step == 0) throw EZeroDivide();
  return up ? (std::floor((value + tolerance) / step) + 1) * step : (std::ceil((value - tolerance) / step) - 1) * step;
}

std::vector<double> Values125(double low, double high) {
  std::vector<double> values;
  if (!(low > 0) || !std::isfinite(low)) return values;
  // Ceil125 keeps the decade in single precision and would step past a low that is a decade.
  const double decade = std::pow(10.0, std::floor(std::log10(low)));
  double v = 10 * decade;
  for (const double mantissa : {1.0, 2.0, 5.0})
    if (mantissa * decade >= low * (1 - 1e-12)) {
      v = mantissa * decade;
      break;
    }
  for (; v <= high * (1 + 1e-12);) {
    values.push_back(v);
    const double next = Step125(v, true);
    if (!(next > v)) break;
    v = next;
  }
  return values;
}

double SnapToValueSet(double x, const TSeriesTable& table) {
  if (x <= 0 || !std::isfinite(x) || table.isEmpty()) return x;
  double decade = std::floor(std::log10(x));
  double mantissa = std::round(std::pow(10.0, std::log10(x) - decade) * 100) / 100;
  if (mantissa > 9) {
    mantissa /= 10;
    decade += 1;
  }
  for (double value : table)
    if (value > mantissa) return value * std::pow(10.0, decade);
  return table.first() * std::pow(10.0, decade + 1);
}
