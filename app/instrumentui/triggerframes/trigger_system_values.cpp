/*
 * Steps the trigger time-out in decades, converts time-out and pre-samples to and from text, and
 * picks the source entry, all as pure functions without state, so the frame can ask them at any
 * time.
 */
#include "instrumentui/triggerframes/trigger_system_values.h"

#include "objectmodel/values/expression_front_ends.h"
#include "objectmodel/values/number_texts.h"

#include <cmath>

namespace {

constexpr double kTolerance = 1e-9;
constexpr double kShortestDecade = 0.01, kLongestTimeOut = 10;

// The value is written only on success, so a caller's number survives a text that does not
// evaluate or gives infinity.
bool EvaluateWithoutFirst(QString text, const QString& unit, double& value) {
  const qsizetype at = text.indexOf(unit);
  if (at >= 0) text.remove(at, unit.size());
  double evaluated = 0;
  if (!TryEvaluateToFloat(text, evaluated) || !std::isfinite(evaluated)) return false;
  value = evaluated;
  return true;
}

}  // namespace

std::optional<double> SteppedTimeOut(double t, bool up) {
  if (up) {
    if (t < 0 || t >= kLongestTimeOut) return std::nullopt;
    if (t < kShortestDecade) return kShortestDecade;
    // From a whole decade this goes one decade up: at 0.1 the logarithm lies just below -1, ceil
    // gives -1 and the result is 1. Without the tolerance a rounding error just above -1 would
    // give 10.
    return std::pow(10.0, std::ceil(std::log10(t - kTolerance)) + 1);
  }
  // Down from the infinite -1 lands on 10; further down, 1 gives 0.1, and 0.01 or less gives 0.
  if (t == -1 || t > kLongestTimeOut) return kLongestTimeOut;
  if (t - kTolerance > kShortestDecade) return std::pow(10.0, std::floor(std::log10(t + kTolerance)) - 1);
  return 0.0;
}

bool TimeOutCanStepDown(double t) { return t >= 0 && t != 0; }
bool TimeOutCanStepUp(double t) { return t >= 0 && t + kTolerance < kLongestTimeOut; }

QString TimeOutText(double t) { return FloatToEngString(t, 6, 3, 0) + QStringLiteral("s"); }
QString PreSamplesText(double p) { return FloatToEngString(100 * p, 6, 3, 0) + QStringLiteral("%"); }

bool TextToTimeOut(const QString& text, double& value) {
  return EvaluateWithoutFirst(text, QStringLiteral("s"), value);
}

bool TextToPreSamples(const QString& text, double& value) {
  double percent = 0;
  if (!EvaluateWithoutFirst(text, QStringLiteral("%"), percent)) return false;
  value = percent / 100;
  return true;
}

// With three sources, {false, true, false} gives 2, while {true, true, false} meets a second used
// source and gives the advanced entry, 4.
int SourceEntryFor(const std::vector<bool>& used, bool forceAdvanced) {
  const int advanced = int(used.size()) + 1;
  if (forceAdvanced) return advanced;
  int entry = 0;
  for (size_t k = 0; k < used.size(); ++k) {
    if (!used[k]) continue;
    if (entry != 0) return advanced;
    entry = int(k) + 1;
  }
  return entry;
}
