/*
 * Folds the element types, scalings and ranges of a section's pieces into one description that can
 * hold them all. MergeDataRange walks the iterator: the piece that starts a section fills the
 * cache, and later ones widen its ranges and may change its type. Integer pieces go through
 * MergedIntegerType, which uses IsOnGrid and BitsForRange to decide whether an integer type still
 * fits or Float64 is needed. All state is in the caller's cache, so a section can be merged over
 * several calls.
 */
#include "workers/sections/data_range_merge.h"

#include "objectmodel/values/math_errors.h"
#include "workers/double_values.h"

#include <algorithm>
#include <cmath>

namespace {

bool NearlyEqual(double a, double b) {
  // The tolerance is relative to the smaller magnitude, with 1e-12 as its floor once that
  // magnitude is below 1. A NaN equals nothing.
  return std::fabs(a - b) <= std::max(1e-12 * std::min(std::fabs(a), std::fabs(b)), 1e-12);
}

double ClampToFiniteDouble(double x) { return ClampDouble(x, -kMaxDouble, kMaxDouble); }

TKXVarType MergedIntegerType(TCacheDataRange& c, TKXVarType t, double gain, double offset) {
  if (!NearlyEqual(c.dGain, gain)) return vtFloat64;
  if (c.ElementType == t && NearlyEqual(c.dOffset, offset)) return c.ElementType;
  // With equal gains, offsets may differ by whole steps, within a thousandth of a step.
  if (!IsIntegerVarType(c.ElementType) || !IsOnGrid(offset, c.dGain, c.dOffset, 0.001)) return vtFloat64;
  // Both pieces share one grid of codes: an unsigned type wide enough for the joined span
  // stores them with the common gain.
  if (c.dGain == 0) return vtFloat64;
  // The span counts gain steps. Two UInt8 pieces with gain 1 and offsets 0 and 100 cover 0 .. 355,
  // so 355 steps need vtUInt16.
  const double span = (c.dDataMax - c.dDataMin) / c.dGain;
  // The span must fit a signed 64-bit integer before it is rounded to one; written as a negation,
  // the test rejects NaN too.
  if (!(span > -9223372036854775808.0 && span < 9223372036854775808.0)) return vtFloat64;
  // The lowest value of the joined span becomes code 0 of the unsigned type.
  c.dOffset = c.dDataMin;
  switch (BitsForRange(RoundUp(span))) {
    case 8: return vtUInt8;
    case 16: return vtUInt16;
    case 32: return vtUInt32;
    default: return vtInt64;
  }
}

}  // namespace

void MergeDataRange(TDataInSectionIterator& AIterator, TCacheDataRange& ACache) {
  AIterator.Rewind();
  while (AIterator.Next()) {
    const TKXVarType t = AIterator.ElementType();
    const double gain = AIterator.Gain(), offset = AIterator.Offset();
    double lo = -kMaxDouble, hi = kMaxDouble;
    if (t >= vtInt8 && t <= vtFloat32) {
      lo = ClampToFiniteDouble(VarTypeMinFloat(t) * gain + offset);
      hi = ClampToFiniteDouble(VarTypeMaxFloat(t) * gain + offset);
    }
    // A piece without declared limits counts as the full double range. One such piece widens the
    // union to that, which HasValueRange reports as no range.
    double declaredMin = -kMaxDouble, declaredMax = kMaxDouble;
    if (const auto ranged = QueryAs<IKXDataRanged>(AIterator.GetKXData())) {
      declaredMin = ranged->GetMin();
      declaredMax = ranged->GetMax();
    }
    // The cache is replaced rather than widened here, so nothing of the previous section remains.
    if (AIterator.FirstData() || !ACache.bValid) {
      ACache = TCacheDataRange{true, t, gain, offset, lo, hi, declaredMin, declaredMax};
      continue;
    }
    if (declaredMin < ACache.dMin) ACache.dMin = declaredMin;
    if (declaredMax > ACache.dMax) ACache.dMax = declaredMax;
    if (lo < ACache.dDataMin) ACache.dDataMin = lo;
    if (hi > ACache.dDataMax) ACache.dDataMax = hi;
    // The full-scale limits have to be widened before this step, since MergedIntegerType takes its
    // span from them.
    if (t >= vtInt8 && t <= vtUInt32) {
      ACache.ElementType = MergedIntegerType(ACache, t, gain, offset);
    } else if (t == vtFloat32) {
      if (!(ACache.ElementType == vtFloat32 && NearlyEqual(ACache.dGain, gain) && NearlyEqual(ACache.dOffset, offset)))
        ACache.ElementType = vtFloat64;
    } else if (t == vtFloat64) {
      ACache.ElementType = vtFloat64;
    }
  }
  // Float64 holds the physical values themselves, so the common scaling becomes the identity.
  if (ACache.ElementType == vtFloat64) {
    ACache.dGain = 1;
    ACache.dOffset = 0;
  }
}

bool HasValueRange(const TCacheDataRange& ACache) {
  // Both ends must be at the double limits to mean no range; a limit on one side alone counts as a
  // range.
  return ACache.bValid && !(NearlyEqual(ACache.dMin, -kMaxDouble) && NearlyEqual(ACache.dMax, kMaxDouble));
}

bool IsOnGrid(double AValue, double AStep, double AOrigin, double AEpsilon) {
  if (AStep == 0) return false;
  const double steps = (AValue - AOrigin) / AStep;
  // A NaN, or a quotient that overflows, lies on no grid.
  if (!std::isfinite(steps)) return false;
  // A value below the origin has a negative fraction: it is on the grid only when that
  // fraction is near 0 or near -1, like a positive one near 0 or 1.
  const double f = std::fabs(steps - std::trunc(steps));
  // With origin 0, step 0.5 and epsilon 0.001, the value 1.4999 is 2.9998 steps away; its fraction
  // 0.9998 is above 0.999, so it is accepted.
  return f < AEpsilon || f > 1 - AEpsilon;
}

bool IsIntegerVarType(TKXVarType AType) { return AType >= vtInt8 && AType <= vtUInt64; }

// ACount is the largest code to be stored, not the number of codes: 255 still fits 8 bits, while
// 256 needs 16.
int32_t BitsForRange(int64_t ACount) {
  if (ACount < 256) return 8;
  if (ACount <= 65535) return 16;
  if (ACount > 4294967295LL) return 64;
  return 32;
}

double ClampDouble(double x, double lo, double hi) {
  // NaN fails both comparisons and is returned unchanged. If lo were above hi, the result would be
  // hi.
  if (lo > x) x = lo;
  if (x > hi) x = hi;
  return x;
}
