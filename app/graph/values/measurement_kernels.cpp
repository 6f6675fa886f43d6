/*
 * Computes the standard measurements of an array of samples. FindSampleRange turns the requested
 * span into sample indices, ComputeStatistics runs the kernels that the mask asks for, and
 * StdMeasurementValue then reads or derives a single result. The kernels pass results on through
 * TMeasurementPartials: the extremes feed the crossings, edge times and THD, and the mean feeds
 * the variance, so their order matters. A NaN field stands for a value not found, which later
 * steps test for or carry along. Sample ranges run from lo to hi with both ends included.
 */
#include "graph/values/measurement_kernels.h"

#include "graph/values/std_measurement_bits.h"
#include "objectmodel/routines/general_routines.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr uint64_t kExtremesBits = Bit(smMax) | Bit(smMin);
constexpr uint64_t kCrossingBits = Bit(smFrequency) | Bit(smPeriod) | Bit(smDutyCycle) | Bit(smDutyCycleInverted) |
                                   Bit(smPulseWidthPositive) | Bit(smPulseWidthNegative) | Bit(smPeriodCount) |
                                   Bit(smPulseCount) | Bit(smPulseCountNegative) | Bit(smEdgeCountRising) |
                                   Bit(smEdgeCountFalling);

// A position as an index, truncated toward zero and saturated to the 64-bit range.
int64_t TruncatedIndex(double x) {
  // The negated test also catches NaN. 9.2e18 lies just below 2^63; a cast from outside the 64-bit
  // range would be undefined.
  if (!(x < 9.2e18)) return std::isnan(x) ? 0 : std::numeric_limits<int64_t>::max();
  if (x <= -9.2e18) return std::numeric_limits<int64_t>::min();
  return int64_t(std::trunc(x));
}

// The first index in from..to whose sample passes, or -1.
template <class Pred>
int64_t FirstWhere(const double* v, int64_t from, int64_t to, Pred pass) {
  for (int64_t i = from; i <= to; ++i)
    if (pass(v[i])) return i;
  return -1;
}

// The sample at a fractional position: the sample at index unless interpolating between two.
double ValueAt(const double* v, int64_t n, double position, int64_t index, const TMeasurementContext& c) {
  const double frac = position - std::floor(position);
  // A position equal to n, as FindSampleRange gives for a span that reaches the end of the table,
  // has no fraction and reads v[index].
  if (!c.interpolate || frac == 0 || c.tableDomain == dmFrequency || n < 2) return v[index];
  if (position < double(n - 1)) {
    // Position 4.25 between the samples 2 and 4 gives 2 × 0.75 + 4 × 0.25 = 2.5.
    const int64_t below = int64_t(std::floor(position));
    return v[below] * (1 - frac) + v[below + 1] * frac;
  }
  return kNoValue;
}

}  // namespace

std::optional<TSampleRange> FindSampleRange(const TSampleRangeRequest& q) {
  const int64_t n = q.n;
  if (n < 1) return std::nullopt;
  TSampleRange r;
  if (!q.useSubRange) {
    const int64_t pre = std::clamp<int64_t>(q.preSamples, 0, n);
    r.lo = 0;
    r.hi = n - 1;
    // The pre-samples are 0 to pre - 1. With pre = n the post-only range, and with pre = 0 the
    // pre-only range, comes out empty and gives no result.
    if (q.tableDomain == dmTime && q.dataRange == mdrPostSamplesOnly) r.lo = pre;
    if (q.tableDomain == dmTime && q.dataRange == mdrPreSamplesOnly) r.hi = pre - 1;
    if (r.lo > r.hi) return std::nullopt;
    r.fLo = double(r.lo);
    r.fHi = double(r.hi);
    r.x0 = q.minVal;
    r.x1 = q.maxVal;
    return r;
  }
  if (q.sourceDomain == dmFrequency) {
    if (!(q.binsPerHz > 0)) return std::nullopt;
    r.x0 = q.startVal;
    r.x1 = q.startVal + double(n) / q.binsPerHz;
  } else {
    if (!(q.sampleFrequency > 0)) return std::nullopt;
    r.x0 = q.startVal - double(q.preSamples) / q.sampleFrequency;
    r.x1 = q.startVal + double(n - q.preSamples) / q.sampleFrequency;
  }
  const double span = r.x1 - r.x0;
  // Written as negated comparisons, so that a NaN bound ends here as well.
  if (!(q.maxVal >= r.x0 && r.x1 >= q.minVal) || !(span > 0)) return std::nullopt;
  // The table's span maps linearly to 0..n. With n = 1024, 256 pre-samples, 1024 samples per
  // second and startVal 0 it runs from -0.25 to 0.75; minVal 0 then gives index 256 and maxVal
  // 0.25 gives 512.
  r.fLo = q.minVal >= r.x0 ? double(n) * (q.minVal - r.x0) / span : 0;
  r.lo = TruncatedIndex(r.fLo);
  if (r.x1 > q.maxVal) {
    r.fHi = double(n) * (q.maxVal - r.x0) / span;
    r.hi = std::min(TruncatedIndex(r.fHi), n - 1);
  } else {
    r.hi = n - 1;
    r.fHi = double(n);
  }
  // A minVal equal to x1 passes the overlap test and gives lo = n; this brings it back to the last
  // sample.
  if (r.lo > r.hi) r.lo = r.hi;
  return r;
}

namespace {

// The smallest and largest of v[from..to] and the running pair, NaN samples passed over:
// x < m ? x : m is exactly what the vector minimum computes, so the pass runs two lanes wide.
void BlockExtremes(const double* v, int64_t from, int64_t to, double& min, double& max) {
  int64_t i = from;
#if defined(__SSE2__)
  __m128d mins[2] = {_mm_set1_pd(min), _mm_set1_pd(min)}, maxs[2] = {_mm_set1_pd(max), _mm_set1_pd(max)};
  for (; i + 3 <= to; i += 4) {
    const __m128d a = _mm_loadu_pd(v + i), b = _mm_loadu_pd(v + i + 2);
    // The sample must be the first operand: with a NaN in either one the instruction returns the
    // second, here the running value.
    mins[0] = _mm_min_pd(a, mins[0]);
    mins[1] = _mm_min_pd(b, mins[1]);
    maxs[0] = _mm_max_pd(a, maxs[0]);
    maxs[1] = _mm_max_pd(b, maxs[1]);
  }
  double lanes[4];
  _mm_storeu_pd(lanes, _mm_min_pd(mins[0], mins[1]));
  min = std::min(lanes[0], lanes[1]);
  _mm_storeu_pd(lanes + 2, _mm_max_pd(maxs[0], maxs[1]));
  max = std::max(lanes[2], lanes[3]);
#endif
  for (; i <= to; ++i) {
    if (v[i] < min) min = v[i];
    if (v[i] > max) max = v[i];
  }
}

}  // namespace

void MeasureExtremes(const double* v, int64_t lo, int64_t hi, TMeasurementPartials& p) {
  p.IndexOfMax = lo;
  p.Min = p.Max = v[lo];
  // A NaN first sample fails every comparison: the extremes stay NaN.
  if (std::isnan(v[lo])) return;
  // Blocks find the maximum's first index without a branch per sample.
  constexpr int64_t kBlock = 4096;
  // A block is searched again only when it raises the maximum. The strict comparison keeps the
  // earliest index: with lo = 0 and the maximum 7 at 10 and again at 5000, IndexOfMax stays 10.
  for (int64_t from = lo; from <= hi; from += kBlock) {
    const int64_t to = std::min(hi, from + kBlock - 1);
    double max = p.Max;
    BlockExtremes(v, from, to, p.Min, max);
    if (max > p.Max) {
      p.Max = max;
      for (int64_t i = from; i <= to; ++i)
        if (v[i] == max) {
          p.IndexOfMax = i;
          break;
        }
    }
  }
}

namespace {

// Sums of f(v[i]) over lo..hi in four interleaved chains, so that additions do not wait on
// each other.
template <class F>
double ChainedSum(const double* v, int64_t lo, int64_t hi, F f) {
  double s[4] = {0, 0, 0, 0};
  int64_t i = lo;
  for (; i + 3 <= hi; i += 4) {
    s[0] += f(v[i]);
    s[1] += f(v[i + 1]);
    s[2] += f(v[i + 2]);
    s[3] += f(v[i + 3]);
  }
  for (; i <= hi; ++i) s[0] += f(v[i]);
  return (s[0] + s[1]) + (s[2] + s[3]);
}

}  // namespace

void MeasureRmsMean(const double* v, int64_t lo, int64_t hi, bool rms, bool mean, TMeasurementPartials& p) {
  // Needs lo <= hi. Unlike in the extremes, a NaN sample is not passed over here but makes the
  // results NaN.
  const double count = double(hi - lo + 1);
  if (rms && mean) {
    // One pass for both.
    double sums[4] = {0, 0, 0, 0}, squares[4] = {0, 0, 0, 0};
    int64_t i = lo;
    for (; i + 1 <= hi; i += 2) {
      sums[0] += v[i];
      squares[0] += v[i] * v[i];
      sums[1] += v[i + 1];
      squares[1] += v[i + 1] * v[i + 1];
    }
    for (; i <= hi; ++i) {
      sums[0] += v[i];
      squares[0] += v[i] * v[i];
    }
    p.RMS = std::sqrt((squares[0] + squares[1]) / count);
    p.Mean = (sums[0] + sums[1]) / count;
  } else if (rms) {
    p.RMS = std::sqrt(ChainedSum(v, lo, hi, [](double x) { return x * x; }) / count);
  } else if (mean) {
    p.Mean = ChainedSum(v, lo, hi, [](double x) { return x; }) / count;
  }
}

void MeasureVariance(const double* v, int64_t lo, int64_t hi, TMeasurementPartials& p) {
  // A single sample has no variance and leaves the field alone. The divisor is the count less one:
  // 1, 2 and 3 with mean 2 give 2 / 2 = 1. p.Mean must already be set.
  if (hi - lo <= 0) return;
  const double mean = p.Mean;
  p.Variance = ChainedSum(v, lo, hi, [mean](double x) { return (x - mean) * (x - mean); }) / double(hi - lo);
}

void MeasureLevelCrossings(const double* v, int64_t lo, int64_t hi, double fs, TMeasurementPartials& p) {
  // Without extremes there are no levels to cross.
  if (std::isnan(p.Min) || std::isnan(p.Max)) return;
  // From here on a signal without crossings reports zero periods and pulses instead of no value.
  p.PeriodCount = p.PulseCount = p.PulseCountNegative = 0;
  const double mid = (p.Min + p.Max) / 2;
  // A band of 10 % of the swing to each side keeps noise around the middle from counting as
  // crossings: extremes of 0 and 10 give 4 to 6. The floor keeps the band open for a flat signal.
  const double h = std::max(0.1 * (p.Max - p.Min), 0.001);
  const double low = mid - h, high = mid + h;

  // The start: the first sample clearly on one side of the band, looked for first in the history
  // before the range so that a range starting inside the band knows where the signal came from.
  int64_t s = -1;
  if (low < v[lo] && v[lo] < high) {
    const bool below = v[lo] < mid;
    for (int64_t i = lo; i >= 0; --i) {
      if (below ? v[i] < low : v[i] > high) {
        s = i;
        break;
      }
      // Reaching the middle first means that the signal did not come from this side; the search
      // then falls back to the range itself.
      if (below ? v[i] >= mid : v[i] <= mid) break;
    }
  }
  if (s < 0) s = FirstWhere(v, lo, hi, [&](double x) { return x < low || x > high; });
  if (s < 0 || s >= hi) return;
  const bool startsLow = v[s] < low;
  const int64_t e = startsLow ? FirstWhere(v, s + 1, hi, [&](double x) { return x >= mid; })
                              : FirstWhere(v, s + 1, hi, [&](double x) { return x <= mid; });
  if (e < 0 || e >= hi) return;

  int64_t r = e, f = e, crossings = 0, rises = 0, falls = 0;
  double highSum = 0, lowSum = 0, dutySum = 0;
  bool rising = !(v[e - 1] > mid);
  for (;;) {
    if (rising) {
      // A crossing back counts only after the signal has passed the band's edge on this side. In 0
      // 0 10 10 0 0 10 10 0 0 the first crossing is e = 2, and the loop finds 4, 6 and 8, with
      // highSum 4, lowSum 2 and dutySum 2.
      const int64_t i = FirstWhere(v, r, hi, [&](double x) { return x >= high; });
      const int64_t j = i < 0 ? -1 : FirstWhere(v, i + 1, hi, [&](double x) { return x <= mid; });
      if (j < 0) break;
      f = j;
      ++falls;
      highSum += double(f - r);
    } else {
      const int64_t i = FirstWhere(v, f, hi, [&](double x) { return x <= low; });
      const int64_t j = i < 0 ? -1 : FirstWhere(v, i + 1, hi, [&](double x) { return x >= mid; });
      if (j < 0) break;
      dutySum += double(f - r);
      r = j;
      ++rises;
      lowSum += double(r - f);
    }
    ++crossings;
    rising = !rising;
  }

  if (crossings >= 2) {
    // Frequency and duty cycle need whole periods, so an odd count drops its last half: the three
    // crossings of that example end at last = 6 with span 4, which gives fs / 4 and 50 %.
    p.PeriodCount = double(crossings / 2);
    int64_t last;
    if (crossings % 2 == 0) {
      // When the last crossing goes down, its high part is still to be added, because dutySum
      // grows only once the following low part ends.
      if (f > r) dutySum += double(f - r);
      last = std::max(r, f);
    } else {
      last = std::min(r, f);
    }
    const double span = double(last - e);
    if (fs > 0) p.Frequency = fs * p.PeriodCount / span;
    p.DutyCycle = 100 * dutySum / span;
    p.DutyCycleInverted = 100 - p.DutyCycle;
  }
  if (crossings >= 1) {
    p.PulseCount = double(startsLow ? (crossings + 1) / 2 : crossings / 2);
    p.PulseCountNegative = double(startsLow ? crossings / 2 : (crossings + 1) / 2);
  }
  // The loop does not count the crossing at e itself, so that direction gets one more.
  p.EdgeCountRising = double(startsLow ? rises + 1 : rises);
  p.EdgeCountFalling = double(startsLow ? falls : falls + 1);
  if (fs > 0 && p.PulseCount > 0 && highSum > 0) p.PulseWidthPositive = highSum / (p.PulseCount * fs);
  if (fs > 0 && p.PulseCountNegative > 0 && lowSum > 0) p.PulseWidthNegative = lowSum / (p.PulseCountNegative * fs);
}

void MeasurePeriodsFromTheCrossingBefore(const double* v, int64_t lo, int64_t hi, double fs, TMeasurementPartials& p) {
  if (!(fs > 0) || std::isnan(p.Min) || std::isnan(p.Max) || lo < 0 || hi <= lo) return;
  const double mid = (p.Min + p.Max) / 2;
  const double h = std::max(0.1 * (p.Max - p.Min), 0.001);
  const double low = mid - h, high = mid + h;
  // Starting above the middle, the crossing before the range went up; the periods then run from
  // one upward crossing to the next, each passing both edges of the band.
  const bool up = v[lo] >= mid;
  const auto beyondFar = [&](double x) { return up ? x <= low : x >= high; };
  const auto beyondNear = [&](double x) { return up ? x >= high : x <= low; };
  const auto onStartSide = [&](double x) { return up ? x >= mid : x <= mid; };
  const auto offStartSide = [&](double x) { return up ? x <= mid : x >= mid; };
  int64_t s = -1;
  // Walks back, into the samples before the range if need be, to the last one on the far side. The
  // crossing e that led to v[lo] then lies at or before lo.
  for (int64_t i = lo; i >= 0 && s < 0; --i)
    if (beyondFar(v[i])) s = i;
  if (s < 0) return;
  const int64_t e = FirstWhere(v, s + 1, lo, onStartSide);
  if (e < 0) return;
  int64_t periods = 0, last = e;
  double startSideSum = 0;  // samples from each period's start to its crossing the other way
  for (;;) {
    // A period passes the near edge, the middle, the far edge and the middle again. For 0 0 10 10
    // 0 0 10 10 0 with lo = 3 and hi = 6, e is 2, turn 4 and next 6: one period of 4 samples.
    // MeasureLevelCrossings starts at 4 there, finds one more crossing and gives no frequency.
    const int64_t near = FirstWhere(v, last + 1, hi, beyondNear);
    const int64_t turn = near < 0 ? -1 : FirstWhere(v, near + 1, hi, offStartSide);
    const int64_t far = turn < 0 ? -1 : FirstWhere(v, turn, hi, beyondFar);
    const int64_t next = far < 0 ? -1 : FirstWhere(v, far + 1, hi, onStartSide);
    if (next < 0) break;
    ++periods;
    startSideSum += double(turn - last);
    last = next;
  }
  if (periods == 0) return;
  const double span = double(last - e);
  // startSideSum is the time above the middle only when up is true; otherwise it is the time
  // below.
  const double highSum = up ? startSideSum : span - startSideSum;
  const auto fill = [](double& value, double computed) {
    if (std::isnan(value)) value = computed;
  };
  fill(p.Frequency, fs * double(periods) / span);
  if (std::isnan(p.DutyCycle)) {
    p.DutyCycle = 100 * highSum / span;
    p.DutyCycleInverted = 100 - p.DutyCycle;
  }
  if (highSum > 0) fill(p.PulseWidthPositive, highSum / (double(periods) * fs));
  if (span > highSum) fill(p.PulseWidthNegative, (span - highSum) / (double(periods) * fs));
}

void MeasureTHD(const double* v, int64_t lo, int64_t hi, double startVal, double binsPerHz, bool decibel,
                TMeasurementPartials& p) {
  if (!(hi > lo) || !(binsPerHz > 0) || p.IndexOfMax < 0) return;
  const auto amplitude = [decibel](double x) { return decibel ? std::pow(10.0, x / 20) : x; };
  int64_t k = p.IndexOfMax;
  double f1 = startVal + double(k) / binsPerHz;
  // The largest value in the first bin is the DC part: the fundamental is the largest from lo + 3.
  if (f1 < 1 / binsPerHz) {
    // -1 says that no bin is left for a fundamental; the function then returns before v[k] is
    // read.
    k = lo + 3 <= hi ? lo + 3 : -1;
    if (k >= 0) {
      double m = v[k];
      for (int64_t i = lo + 4; i <= hi; ++i)
        if (v[i] > m) {
          m = v[i];
          k = i;
        }
    }
  }
  double position = double(k);
  // A harmonic multiplies the error of f1: 0.1 bin off becomes a whole bin at h = 10, hence the
  // interpolated peak.
  if (k > 0 && k < hi) position += PeakInterpolation(v[k - 1], v[k], v[k + 1], decibel);
  f1 = startVal + position / binsPerHz;
  if (k < lo) return;

  const double halfWindow = std::trunc(f1 * 0.45 * binsPerHz);
  // The window stays under half the spacing of the harmonics, so that neighbours do not share a
  // peak: with startVal 0 a fundamental at 8 bins gives 3, which searches 13 to 19 and then 21 to
  // 27.
  const int64_t w = halfWindow >= 5 ? 5 : halfWindow > 0 ? int64_t(halfWindow) : 0;
  const double fundamental = amplitude(v[k]);
  double thd = 100 / fundamental;
  if (fundamental == 0 || !std::isfinite(fundamental) || !std::isfinite(thd)) thd = 1e50;
  double sum = 0;
  for (int h = 2; h <= 101; ++h) {
    const double x = (h * f1 - startVal) * binsPerHz;
    if (!(x <= double(hi) + 1)) break;
    // Harmonics below the first sample (spectra starting at a negative frequency) have no bin.
    if (x < -0.5) continue;
    const int64_t j = std::llrint(x);
    if (j > hi) break;
    double peak = v[j];
    for (int64_t i = j - 1; i >= std::max(lo, j - w); --i) {
      // Stops at the first drop, so a larger value beyond a dip does not count for this harmonic.
      if (peak > v[i]) break;
      peak = v[i];
    }
    for (int64_t i = j + 1; i <= std::min(hi, j + w); ++i) {
      if (peak > v[i]) break;
      peak = v[i];
    }
    const double a = amplitude(peak);
    sum += a * a;
  }
  // A percentage of the fundamental: harmonics of 3 and 4 over a fundamental of 10 give 10 × 5 =
  // 50.
  p.THD = thd * std::sqrt(sum);
}

namespace {

// The first complete edge from below `from` to `to`, restarting whenever the signal falls back
// below `from` first; before(x) is "x is below from", reached(x) "x is at or past to".
template <class Before, class Reached>
bool FirstEdge(const double* v, int64_t lo, int64_t hi, Before before, Reached reached, int64_t& start, int64_t& end) {
  int64_t a = FirstWhere(v, lo, hi, before);
  while (a >= 0) {
    const int64_t b = FirstWhere(v, a + 1, hi, [&](double x) { return !before(x); });
    if (b < 0) return false;
    a = -1;
    // The end is looked for from the sample after the start, so an edge is at least one sample
    // long and the slew rate never divides by zero. With levels 1 and 9 the samples 0 3 0 4 9
    // restart at the second 0 and give start 3 and end 4.
    for (int64_t i = b + 1; i <= hi; ++i) {
      if (reached(v[i])) {
        start = b;
        end = i;
        return true;
      }
      if (before(v[i])) {
        a = i;
        break;
      }
    }
  }
  return false;
}

}  // namespace

void MeasureEdgeTimes(const double* v, int64_t lo, int64_t hi, double fs, bool rise, bool fall,
                      TMeasurementPartials& p) {
  if (!(hi > lo) || !(fs > 0)) return;
  // The 10 % and 90 % levels need Min and Max; while these are NaN no comparison holds and neither
  // edge is found.
  const double l10 = p.Min + 0.1 * (p.Max - p.Min), l90 = p.Max - 0.1 * (p.Max - p.Min);
  int64_t start = 0, end = 0;
  if (rise && FirstEdge(
                  v, lo, hi, [&](double x) { return x < l10; }, [&](double x) { return x >= l90; }, start, end)) {
    p.RiseTime = double(end - start) / fs;
    p.RiseStart = start;
  }
  if (fall && FirstEdge(
                  v, lo, hi, [&](double x) { return x > l90; }, [&](double x) { return x <= l10; }, start, end)) {
    p.FallTime = double(end - start) / fs;
    p.FallStart = start;
  }
  // The edge that comes first decides the slew rate.
  if (!std::isnan(p.RiseTime) && p.RiseStart < p.FallStart)
    p.SlewRate = (l90 - l10) / p.RiseTime;
  else if (!std::isnan(p.FallTime) && p.FallStart < p.RiseStart)
    p.SlewRate = (l10 - l90) / p.FallTime;
}

void ComputeStatistics(const double* v, int64_t n, const TSampleRange& range, const TMeasurementContext& c,
                       double minVal, double maxVal, TMeasurementPartials& p) {
  const int64_t lo = range.lo, hi = range.hi;
  if (n < 1 || lo < 0 || lo > hi || hi >= n) return;
  const uint64_t mask = c.mask;
  // The mask must name the prerequisites as well: smVariance needs smMean, smPower needs smRMS,
  // and the crossings, THD and edge times need smMax or smMin.
  if (mask & kExtremesBits) MeasureExtremes(v, lo, hi, p);
  const bool rms = mask & Bit(smRMS), mean = mask & Bit(smMean);
  if (rms || mean) MeasureRmsMean(v, lo, hi, rms, mean, p);
  if (mask & Bit(smVariance)) MeasureVariance(v, lo, hi, p);
  if ((mask & (Bit(smPower) | Bit(smDBm))) && c.voltUnit) {
    p.Power = p.RMS * p.RMS / c.dbmRefResistance;
    // Relative to 1 mW: a power of 0.001 gives 0. Zero power gives -500 in place of minus
    // infinity.
    p.DBm = std::isnan(p.Power) ? kNoValue : p.Power > 0 ? 10 * std::log10(p.Power * 1000) : -500;
  }
  if (mask & kCrossingBits) {
    MeasureLevelCrossings(v, lo, hi, c.sampleFrequency, p);
    // Counted from the first crossing inside the range, a whole period between the cursors
    // leaves no second crossing of the same direction.
    MeasurePeriodsFromTheCrossingBefore(v, lo, hi, c.sampleFrequency, p);
  }
  if (mask & Bit(smTHD)) MeasureTHD(v, lo, hi, c.startVal, c.binsPerHz, c.decibel, p);
  if (mask & (Bit(smRiseTime) | Bit(smFallTime)))
    MeasureEdgeTimes(v, lo, hi, c.sampleFrequency, mask & Bit(smRiseTime), mask & Bit(smFallTime), p);
  // A bound outside the table has no sample under it, so its field is left alone.
  if ((mask & Bit(smLeft)) && minVal >= range.x0) p.Left = ValueAt(v, n, range.fLo, lo, c);
  if ((mask & Bit(smRight)) && range.x1 >= maxVal) p.Right = ValueAt(v, n, range.fHi, hi, c);
}

double StdMeasurementValue(TStdMeasurement m, const TMeasurementPartials& p, bool useSubRange, double minVal,
                           double maxVal) {
  switch (m) {
    case smLeft: return p.Left;
    case smRight:
    case smMomentary: return p.Right;
    case smRightMinLeft: return p.Right - p.Left;
    case smSlope:
      // A slope needs two bounds some distance apart; equal ones would divide by zero.
      return useSubRange && !std::isnan(p.Left) && !std::isnan(p.Right) && maxVal != minVal
                 ? (p.Right - p.Left) / (maxVal - minVal)
                 : kNoValue;
    case smMax: return p.Max;
    case smMin: return p.Min;
    case smMaxMinMin: return p.Max - p.Min;
    case smRMS: return p.RMS;
    case smMean: return p.Mean;
    case smVariance: return p.Variance;
    case smStdDev: return std::sqrt(p.Variance);
    case smFrequency: return p.Frequency;
    // The comparison is false for NaN too, so an unknown or zero frequency gives no period.
    case smPeriod: return p.Frequency > 0 ? 1 / p.Frequency : kNoValue;
    case smDutyCycle: return p.DutyCycle;
    case smDutyCycleInverted: return p.DutyCycleInverted;
    case smPulseWidthPositive: return p.PulseWidthPositive;
    case smPulseWidthNegative: return p.PulseWidthNegative;
    case smTHD: return p.THD;
    case smCrest:
      if (std::isnan(p.RMS) || std::isnan(p.Min) || std::isnan(p.Max)) return kNoValue;
      // A signal without power has crest factor 1.
      return p.RMS > 0 ? std::max(std::abs(p.Min), std::abs(p.Max)) / p.RMS : 1;
    case smRiseTime: return p.RiseTime;
    case smFallTime: return p.FallTime;
    case smSlewRate: return p.SlewRate;
    case smPower: return p.Power;
    case smDBm: return p.DBm;
    case smPeriodCount: return p.PeriodCount;
    case smPulseCount: return p.PulseCount;
    case smPulseCountNegative: return p.PulseCountNegative;
    case smEdgeCountRising: return p.EdgeCountRising;
    case smEdgeCountFalling: return p.EdgeCountFalling;
    default: return kNoValue;
  }
}
