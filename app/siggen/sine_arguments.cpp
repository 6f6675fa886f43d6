#include "siggen/sine_arguments.h"

#include "siggen/signal_phase.h"

#include <cstring>

namespace {

double SineArgument(const TSineShape& shape, double phase) {
  const double p = SinePhaseFraction(phase);
  return shape.fallingShare > p ? p * shape.falling : shape.risingBase + p * shape.rising;
}

#if defined(__x86_64__)
// Four phases at a time in the compiler's vector types, built for AVX where the processor has it
// and for SSE2 pairs otherwise: the same operations in the same order either way.
using TFourDoubles = double __attribute__((vector_size(32)));
using TFourMasks = int64_t __attribute__((vector_size(32)));

// Each phase below 2^51 in magnitude gets its nearest whole number by adding and taking away
// 1.5 * 2^52, which stands in for the truncated one of SinePhaseFraction: the fold brings the
// difference into [0, 1) all the same, and exactly. Below one cycle both differences are exact,
// and above it the fraction is a multiple of 2^-52, so adding 1 to it rounds nothing. A NaN
// phase stays NaN through the arithmetic. Four phases that are not all within reach go one by
// one. Everything stays in this one function, so that no vector crosses a call between
// differently built code.
__attribute__((target_clones("avx", "default"))) int32_t PhasesToSineArgumentsByFours(const TSineShape& shape,
                                                                                      double* values, int32_t count) {
  const TFourDoubles fallingShare = TFourDoubles{} + shape.fallingShare, falling = TFourDoubles{} + shape.falling;
  const TFourDoubles risingBase = TFourDoubles{} + shape.risingBase, rising = TFourDoubles{} + shape.rising;
  const TFourDoubles reach = TFourDoubles{} + 0x1p51, rounder = TFourDoubles{} + 0x1.8p52;
  const TFourDoubles one = TFourDoubles{} + 1, zero = TFourDoubles{};
  const TFourMasks magnitudeBits = TFourMasks{} + 0x7FFFFFFFFFFFFFFF;
  int32_t i = 0;
  for (; i + 4 <= count; i += 4) {
    TFourDoubles x;
    std::memcpy(&x, values + i, sizeof x);
    const TFourDoubles magnitude = TFourDoubles(TFourMasks(x) & magnitudeBits);
    const TFourMasks beyondReach = magnitude >= reach;
    if ((beyondReach[0] | beyondReach[1] | beyondReach[2] | beyondReach[3]) != 0) {
      for (int32_t j = i; j < i + 4; ++j) values[j] = SineArgument(shape, values[j]);
      continue;
    }
    const TFourDoubles whole = (x + rounder) - rounder;
    TFourDoubles p = x - whole;
    const TFourDoubles folded = p + one;
    p = p < zero ? (folded == one ? zero : folded) : p;
    const TFourDoubles argument = fallingShare > p ? p * falling : risingBase + p * rising;
    std::memcpy(values + i, &argument, sizeof argument);
  }
  return i;
}
#endif

}  // namespace

void PhasesToSineArguments(const TSineShape& shape, double* values, int32_t count) {
  int32_t i = 0;
#if defined(__x86_64__)
  i = PhasesToSineArgumentsByFours(shape, values, count);
#endif
  for (; i < count; ++i) values[i] = SineArgument(shape, values[i]);
}
