#include "generator/generator_step_search.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kSameAnswer = 5e-10;
constexpr double kBisectionEnd = 1e-12;
// Far beyond the iterations a 64-bit double needs to close any interval.
constexpr int kMaxBisections = 2100;

// The bisection's end: relative, absolute near zero.
bool BisectionClosed(double a, double b) {
  return std::fabs(a - b) <= kBisectionEnd * std::max({1.0, std::fabs(a), std::fabs(b)});
}

}  // namespace

bool SameStepValue(double a, double b) { return std::fabs(a - b) <= kSameAnswer; }

std::optional<double> SearchAcceptedStep(double old, double requested, double min, double max,
                                         const TStepAnswer& answer) {
  if (SameStepValue(requested, old)) return std::nullopt;
  const bool down = old > requested;
  const double end = answer(down ? min : max);
  if (SameStepValue(end, old)) return std::nullopt;
  // keeps: a value the device answers with old; moves: one it answers with another value.
  double keeps = requested, moves = end;
  for (int i = 0; i < kMaxBisections && !BisectionClosed(keeps, moves); ++i) {
    const double middle = (keeps + moves) / 2;
    if (middle == keeps || middle == moves) break;
    (SameStepValue(answer(middle), old) ? keeps : moves) = middle;
  }
  return moves;
}
