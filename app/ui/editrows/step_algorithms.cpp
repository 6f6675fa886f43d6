/*
 * Hands one up or down step to the routine of the chosen algorithm, bringing the value to an
 * integer first where powers of two are involved.
 */
#include "ui/editrows/step_algorithms.h"

#include "core/objects/numeric_helpers.h"
#include "objectmodel/items/property_values.h"
#include "objectmodel/routines/value_stepping.h"
#include "objectmodel/values/math_errors.h"

#include <cmath>

namespace {

// 2.7 becomes 3 with Round and 2 with Truncate, where -2.7 gives -2.
int64_t ToInt64(double value, TStepIntegerConversion conversion) {
  return conversion == TStepIntegerConversion::Round ? RoundToInt64(value) : CheckedInt64(std::trunc(value));
}

// The integer's bits read as unsigned, as the power-of-two stepping takes them.
double StepTwoPower(int64_t value, bool up) { return double(StepPowerOfTwo(uint64_t(value), up)); }

}  // namespace

double StepByAlgorithm(double value, bool up, int32_t algorithm, double step, int32_t decimalCount,
                       TStepIntegerConversion conversion) {
  switch (algorithm) {
    case csaFixed: return StepToMultiple(value, step, up, 1e-9);
    // Two decimals give a finest step of 0.01.
    case csaDigitFirst: return StepValue(value, up, std::pow(10.0, -decimalCount));
    case csaTwoPower: return StepTwoPower(ToInt64(value, conversion), up);
    case csaSequence125: return Step125(value, up);
    case csaSequence125OrTwoPower: {
      // Truncate always tries the power of two: 4.7 counts as 4 and steps from there. With Round a
      // fraction rules it out, so 4.7 goes to the 1-2-5 sequence.
      const bool whole = conversion == TStepIntegerConversion::Truncate || value == std::trunc(value);
      if (whole) {
        const int64_t integer = ToInt64(value, conversion);
        // Only the low 32 bits count, as a 32-bit integer.
        if (IsPowerOfTwo(int32_t(uint32_t(uint64_t(integer))))) return StepTwoPower(integer, up);
      }
      return Step125(value, up);
    }
    default: return value;
  }
}
