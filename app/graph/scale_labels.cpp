/*
 * Thins a grid's positions down to labels that do not crowd each other, and picks number formats
 * from a range or step. The linear routine makes one pass and compares with the last label only,
 * so it needs ascending positions. The logarithmic one makes up to three passes by importance,
 * compares with every label taken so far and sorts at the end. None of the functions keeps state
 * between calls.
 */
#include "graph/scale_labels.h"

#include <algorithm>
#include <cmath>

namespace {

// Measured in log10 units, so a value within about 10% of 1, 2 or 5 times a power of ten counts as
// a match.
constexpr double kDecadeTolerance = 0.04;

bool Near(double d, double x) { return std::fabs(d - x) <= kDecadeTolerance; }

bool FarFromAll(const QList<double>& labels, double position, double s) {
  return std::none_of(labels.begin(), labels.end(), [&](double l) { return std::fabs(position - l) < s; });
}

}  // namespace

QList<double> LinearLabelPositions(const QList<double>& grid, double b, double c, double s, bool scaleGrid) {
  if (grid.isEmpty()) return scaleGrid ? QList<double>{} : QList<double>{b, c};
  qsizetype i = 0;
  while (i < grid.size() - 1 && grid[i] <= b) ++i;
  QList<double> labels;
  if (!scaleGrid) labels.append(b);
  // Stopping s before c leaves room for the end label. With b 0, c 1, s 0.15 and a grid every 0.1,
  // the labels are 0, 0.2, 0.4, 0.6, 0.8 and 1.
  const double end = scaleGrid ? c : c - s;
  for (; i < grid.size() && grid[i] < end; ++i)
    if (labels.isEmpty() || grid[i] - labels.last() > s) labels.append(grid[i]);
  if (!scaleGrid) labels.append(c);
  return labels;
}

QList<double> LogLabelPositions(const QList<double>& grid, double b, double c, double s,
                                const std::function<double(double)>& valueAt) {
  const double log2 = std::log10(2.0), log5 = std::log10(5.0);
  QList<double> decadeFraction;
  for (double g : grid) {
    const double v = valueAt(g);
    // 200 gives 0.301, which matches log2. Below 1 the sign is dropped, so 0.2 gives 0.699 and
    // matches log5; 2 and 5 share a pass, so the swap has no effect.
    double d = v <= 0 ? -1 : std::fabs(std::fmod(std::log10(v), 1.0));
    if (d > 1 - kDecadeTolerance) d = 0;
    decadeFraction.append(d);
  }
  QList<double> labels;
  for (qsizetype i = 0; i < grid.size(); ++i)
    if (Near(decadeFraction[i], 0) && (labels.isEmpty() || grid[i] - labels.last() > s)) labels.append(grid[i]);

  double decadeLength = 1000000;
  if (grid.size() >= 2) {
    auto log10OrZero = [&](double g) {
      const double v = valueAt(g);
      return v <= 0 ? 0.0 : std::log10(v);
    };
    // Window fraction per decade; the floor of 1e-6 prevents a division by zero when both values
    // are equal.
    decadeLength = (grid.last() - grid.first()) / std::max(log10OrZero(grid.last()) - log10OrZero(grid.first()), 1e-6);
  }
  auto addWhere = [&](auto takes) {
    for (qsizetype i = 0; i < grid.size(); ++i)
      if (takes(decadeFraction[i]) && FarFromAll(labels, grid[i], s)) labels.append(grid[i]);
  };
  // With s 0.05 the limits are 0.375 and 0.75: two decades across the window give 0.5, so 2 and 5
  // are tried but the other divisions are not.
  if (decadeLength > 7.5 * s) addWhere([&](double d) { return Near(d, log2) || Near(d, log5); });
  if (decadeLength > 15 * s) addWhere([&](double d) { return !Near(d, 0) && !Near(d, log2) && !Near(d, log5); });

  std::sort(labels.begin(), labels.end());
  if (labels.isEmpty() || c - labels.last() > s) labels.append(c);
  if (labels.isEmpty() || labels.first() - b > s) labels.prepend(b);
  return labels;
}

void AdaptNumberFormat(double minVal, double maxVal, uint8_t sigFigures, TTextFormat& format, uint8_t& beforeDot) {
  const double m = std::max(std::fabs(minVal), std::fabs(maxVal));
  // The limits are single-precision powers, as the switch has always compared them.
  const double low = std::pow(10.0f, float(1 - int(sigFigures)));
  const double high = std::pow(10.0f, float(sigFigures));
  // With 4 figures the fixed range runs from 0.001 up to, but not including, 10000. A range of
  // only zeros stays fixed.
  if ((m != 0 && m < low) || m >= high) {
    if (format == tfFixed) format = tfScaledNoUnit;
    beforeDot = 3;
    return;
  }
  auto digits = [](double v) { return v == 0 ? 1.0 : std::ceil(std::log10(std::fabs(v))); };
  if (format == tfScaledNoUnit) format = tfFixed;
  if (format == tfFixed) beforeDot = uint8_t(std::nearbyint(std::max({digits(minVal), digits(maxVal), 0.0})));
}

int32_t AngleStepDecimals(double step) {
  // A step read from a damaged file may be no finite number: its labels get no decimals.
  if (!std::isfinite(step)) return 0;
  // Finds the place of the first non-zero decimal: 0.5 gives 1 and 0.05 gives 2.
  const double fraction = step - std::trunc(step);
  return fraction == 0 ? 0 : int32_t(std::ceil(-std::log10(std::fabs(fraction))));
}
