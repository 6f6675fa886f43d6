/*
 * Turns the raw ranges of a filter response into axis bounds on round steps and formats the
 * labels. Non-finite or empty ranges are replaced by a span of at least one step, so that Fraction
 * has a usable divisor.
 */
#include "analysis/filters/filter_iir_axes.h"

#include "objectmodel/routines/value_stepping.h"

#include <cmath>
#include <numbers>

double TFrequencyAxis::Fraction(double f) const {
  // On decades 1 to 5, a frequency of 1000 lies at (3 - 1) / 4 = 0.5.
  if (logarithmic) return (std::log10(f) - first) / double(last - first);
  return f / End();
}

TFrequencyAxis LogarithmicFrequencyAxis(double lowest, double highest) {
  TFrequencyAxis axis;
  // The start is rounded but the end is rounded up, so the highest frequency stays on the axis: 20
  // to 24000 gives decades 1 to 5.
  axis.first = int32_t(std::round(std::log10(std::max(lowest, 1.0))));
  axis.last = std::isfinite(highest) && highest > 0 ? int32_t(std::ceil(std::log10(highest))) : axis.first;
  if (axis.last <= axis.first) axis.last = axis.first + 1;
  return axis;
}

TFrequencyAxis LinearFrequencyAxis(double highest) {
  TFrequencyAxis axis;
  axis.logarithmic = false;
  double fmax = std::isfinite(highest) ? std::round(highest) : 1;
  if (fmax < 1) fmax = 1;
  axis.count = 2;
  axis.step = fmax;
  // The score is the overshoot past fmax. The fallback of two divisions of fmax overshoots by fmax
  // itself, and on a tie the smaller count stays.
  double score = fmax;
  static const TSeriesTable kDivisionSteps{1, 2, 3, 4, 5, 6, 7, 8, 9};
  for (int32_t i = 5; i <= 9; ++i) {
    const double step = std::round(SnapToValueSet(fmax / i * 0.999, kDivisionSteps));
    if (step > 0 && step * i - fmax < score) {
      score = step * i - fmax;
      axis.count = i;
      axis.step = step;
    }
  }
  return axis;
}

QString DecadeLabel(int32_t decade) {
  // Decade 4 leaves the remainder 1, hence 10, and the k branch makes it "10k".
  const QString number = QString::number(int64_t(std::pow(10, ((decade % 3) + 3) % 3)));
  if (decade >= 9) return number + "G";
  if (decade >= 6) return number + "M";
  if (decade >= 3) return number + "k";
  return number;
}

QString LinearFrequencyLabel(double frequency) {
  QString text;
  if (frequency >= 1e9)
    text = QString::asprintf("%.1fG", frequency / 1e9);
  else if (frequency >= 1e6)
    text = QString::asprintf("%.1fM", frequency / 1e6);
  else if (frequency >= 1000)
    text = QString::asprintf("%.1fk", frequency / 1000);
  else
    text = QString::asprintf("%.1f", frequency);
  return text.remove(QStringLiteral(".0"));
}

namespace {
TValueAxis StepAxis(double lowest, double highest, double step) {
  // Bounds move outwards to whole steps: -41.2 to 0.4 in steps of 3 becomes -42 to 3.
  TValueAxis axis{std::floor(lowest / step) * step, std::ceil(highest / step) * step};
  if (!std::isfinite(axis.low)) axis.low = 0;
  if (!std::isfinite(axis.high)) axis.high = axis.low + step;
  if (axis.high <= axis.low) axis.high = axis.low + step;
  return axis;
}
}  // namespace

TValueAxis MagnitudeAxis(double lowest, double highest) { return StepAxis(lowest, highest, 3); }

TValueAxis PhaseAxis(double lowest, double highest, bool degrees) {
  return StepAxis(lowest, highest, degrees ? 45 : std::numbers::pi / 2);
}

QString PhaseLabel(double value, bool degrees) {
  if (degrees) return QString::number(int64_t(std::round(value)));
  return QString::asprintf("%.1f", value / std::numbers::pi) + QChar(0x03C0);
}
