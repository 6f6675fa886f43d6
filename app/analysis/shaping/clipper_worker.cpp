#include "analysis/shaping/clipper_worker.h"

#include "arrays/array_routines.h"
#include "arrays/element_types.h"
#include "arrays/kx_array.h"
#include "data/data_queries.h"
#include "data/empty_data.h"
#include "data/kx_data.h"

#include <algorithm>
#include <cmath>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr double kWholeCodeTolerance = 1e-12;

// Clips raw codes and finds their extremes on the way, so that no pass of its own looks for them.
template <class T>
void ClipRaw(const T* x, T* y, int64_t n, T low, T high, T& lo, T& hi) {
  T least = x[0], most = x[0];
  for (int64_t i = 0; i < n; ++i) {
    const T v = x[i];
    least = v < least ? v : least;
    most = v > most ? v : most;
    y[i] = v > high ? high : v < low ? low : v;
  }
  lo = least;
  hi = most;
}

// Whether a clipping pass met scaled values below and above the bounds (NaN is neither).
struct TClipHits {
  bool below = false, above = false;
};

#if defined(__SSE2__)
// Two scaled values at a time with low <= high: max(low, e) then min(high, ·) give the same bits
// as the comparisons of ClipScaled (NaN and -0 included), in fewer instructions than the
// compiler's blends.
class TClipLanes {
 public:
  TClipLanes(double gain, double offset, double low, double high)
      : FGain(_mm_set1_pd(gain)), FOffset(_mm_set1_pd(offset)), FLow(_mm_set1_pd(low)), FHigh(_mm_set1_pd(high)) {}
  __m128d Clip(__m128d x) {
    const __m128d e = _mm_add_pd(_mm_mul_pd(x, FGain), FOffset);
    FBelow = _mm_or_pd(FBelow, _mm_cmplt_pd(e, FLow));
    FAbove = _mm_or_pd(FAbove, _mm_cmplt_pd(FHigh, e));
    return _mm_min_pd(FHigh, _mm_max_pd(FLow, e));
  }
  void AddHits(TClipHits& hits) const {
    hits.below = hits.below || _mm_movemask_pd(FBelow) != 0;
    hits.above = hits.above || _mm_movemask_pd(FAbove) != 0;
  }

 private:
  __m128d FGain, FOffset, FLow, FHigh;
  __m128d FBelow = _mm_setzero_pd(), FAbove = _mm_setzero_pd();
};

// The leading samples of whole vectors of Float64 or Float32 into the same type; answers how
// many it did.
template <class T>
int64_t ClipLeadingVectors(const T* x, T* y, int64_t n, double gain, double offset, double low, double high,
                           TClipHits& hits) {
  TClipLanes lanes(gain, offset, low, high);
  int64_t i = 0;
  if constexpr (std::is_same_v<T, double>) {
    for (; i + 2 <= n; i += 2) _mm_storeu_pd(y + i, lanes.Clip(_mm_loadu_pd(x + i)));
  } else {
    for (; i + 4 <= n; i += 4) {
      const __m128 v = _mm_loadu_ps(x + i);
      const __m128 first = _mm_cvtpd_ps(lanes.Clip(_mm_cvtps_pd(v)));
      const __m128 second = _mm_cvtpd_ps(lanes.Clip(_mm_cvtps_pd(_mm_movehl_ps(v, v))));
      _mm_storeu_ps(y + i, _mm_movelh_ps(first, second));
    }
  }
  lanes.AddHits(hits);
  return i;
}
#endif

template <class T, class Out>
TClipHits ClipScaled(const T* x, Out* y, int64_t n, double gain, double offset, double low, double high) {
  TClipHits hits;
#if defined(__SSE2__)
  if constexpr (std::is_floating_point_v<T> && std::is_same_v<T, Out>) {
    if (low <= high) {
      const int64_t done = ClipLeadingVectors(x, y, n, gain, offset, low, high, hits);
      x += done;
      y += done;
      n -= done;
    }
  }
#endif
  // Flags held as doubles keep the loop vectorised.
  double below = 0, above = 0;
  for (int64_t i = 0; i < n; ++i) {
    const double e = double(x[i]) * gain + offset;
    below = e < low ? 1.0 : below;
    above = e > high ? 1.0 : above;
    y[i] = Out(e > high ? high : e < low ? low : e);
  }
  return {hits.below || below != 0, hits.above || above != 0};
}

// The raw bounds of an integer type: a bound that is not needed keeps the type's own limit.
// Extended precision holds every limit of the 64-bit types exactly.
struct TRawBounds {
  long double low, high;
  bool whole = true;
};

template <class T>
TRawBounds RawBoundsOf(bool lowActive, double lowCode, bool highActive, double highCode) {
  constexpr long double lowest = std::numeric_limits<T>::lowest(), highest = std::numeric_limits<T>::max();
  TRawBounds raw{lowest, highest};
  const auto whole = [&](double r, long double& bound) {
    const double rounded = std::round(r);
    if (std::fabs(r - rounded) <= kWholeCodeTolerance && rounded >= lowest && rounded <= highest)
      bound = rounded;
    else
      raw.whole = false;
  };
  if (lowActive) whole(lowCode, raw.low);
  if (highActive) whole(highCode, raw.high);
  return raw;
}

// Dispatches F on the element type; false for a type without a kernel.
template <class F>
bool ForClipType(TKXVarType type, F&& f) {
  switch (type) {
    case vtInt8: f(int8_t{}); return true;
    case vtInt16: f(int16_t{}); return true;
    case vtInt32: f(int32_t{}); return true;
    case vtInt64: f(int64_t{}); return true;
    case vtUInt8: f(uint8_t{}); return true;
    case vtUInt16: f(uint16_t{}); return true;
    case vtUInt32: f(uint32_t{}); return true;
    case vtFloat32: f(float{}); return true;
    case vtFloat64: f(double{}); return true;
    default: return false;
  }
}

// Holds the data pointers of one kernel run.
class TClipPointers {
 public:
  TClipPointers(IArrayNew* in, IArrayNew* out)
      : FIn(in), FOut(out), FInputSamples(in->GetDataPointer()), FOutputSamples(out->GetDataPointer()) {}
  ~TClipPointers() {
    FIn->ReleaseDataPointer();
    FOut->ReleaseDataPointer();
  }
  TClipPointers(const TClipPointers&) = delete;
  TClipPointers& operator=(const TClipPointers&) = delete;
  const void* InputSamples() const { return FInputSamples; }
  void* OutputSamples() const { return FOutputSamples; }

 private:
  IArrayNew *FIn, *FOut;
  const void* FInputSamples;
  void* FOutputSamples;
};

// One computation: the input's samples and scaling, the bounds, and what they do to the samples.
struct TClipJob {
  TKXDataPtr input, plain;
  ComPtr<IKXDataScaled> scaling;
  ComPtr<IKXDataNumeric> numeric;
  ComPtr<IArrayNew> samples;
  TKXVarType type = vtUndefined;
  int64_t n = 0;
  double gain = 1, offset = 0;
  double clipMin = -1, clipMax = 1;
  // Settled by the scaled extremes of the samples.
  bool belowMin = false, aboveMax = false, floatOutput = false;
  TRawBounds raw{0, 0};
  // The result; a computation that gives none leaves the output as it was.
  TKXDataPtr output;
  bool delivered = false;

  // The raw code of the lower and of the upper physical bound (swapped by a negative gain).
  double LowCode() const { return ((gain < 0 ? clipMax : clipMin) - offset) / gain; }
  double HighCode() const { return ((gain < 0 ? clipMin : clipMax) - offset) / gain; }
  ComPtr<IArrayNew> NewOutputArray() const {
    // Every element is written by a kernel.
    return TKXArray::CreateUnset(floatOutput ? FloatTypeFor(type) : type, int32_t(n), samples->GetLow());
  }
  void PassInput() {
    output = input;
    delivered = true;
  }
};

// Settles the computation from the raw extremes of the samples; false when nothing lies outside
// the bounds (the input is then passed on).
bool SettleClipping(TClipJob& job, double lo, double hi) {
  // With a negative gain the raw maximum gives the scaled minimum; the physical values are
  // limited to [ClipMin, ClipMax] as with a positive one.
  const double scaledLo = std::min(lo * job.gain + job.offset, hi * job.gain + job.offset);
  const double scaledHi = std::max(lo * job.gain + job.offset, hi * job.gain + job.offset);
  job.belowMin = job.clipMin > scaledLo;
  job.aboveMax = scaledHi > job.clipMax;
  if (!job.belowMin && !job.aboveMax) {
    job.PassInput();
    return false;
  }
  job.floatOutput = job.type == vtFloat32 || job.type == vtFloat64 || job.gain == 0;
  job.raw = {0, 0};
  if (!job.floatOutput) {
    const bool negative = job.gain < 0;
    // The raw lower bound comes from ClipMin, or from ClipMax under a negative gain.
    const bool lowActive = negative ? job.aboveMax : job.belowMin, highActive = negative ? job.belowMin : job.aboveMax;
    ForClipType(job.type, [&](auto t) {
      job.raw = RawBoundsOf<decltype(t)>(lowActive, job.LowCode(), highActive, job.HighCode());
    });
    job.floatOutput = !job.raw.whole;
  }
  return true;
}

// The settled kernel into clipped; false for a type without a kernel.
bool RunClipKernel(const TClipJob& job, IArrayNew* clipped) {
  const TClipPointers data(job.samples.get(), clipped);
  return ForClipType(job.type, [&](auto t) {
    using T = decltype(t);
    const auto* x = static_cast<const T*>(data.InputSamples());
    if (!job.floatOutput) {
      if constexpr (std::is_integral_v<T>) {
        T lo, hi;
        ClipRaw(x, static_cast<T*>(data.OutputSamples()), job.n, T(job.raw.low), T(job.raw.high), lo, hi);
      }
    } else if (clipped->GetElementType() == vtFloat32) {
      ClipScaled(x, static_cast<float*>(data.OutputSamples()), job.n, job.gain, job.offset, job.clipMin, job.clipMax);
    } else {
      ClipScaled(x, static_cast<double*>(data.OutputSamples()), job.n, job.gain, job.offset, job.clipMin, job.clipMax);
    }
  });
}

void DeliverClipped(TClipJob& job, const ComPtr<IArrayNew>& clipped) {
  ComPtr<TKXDataNumeric> result;
  if (const auto ranged = QueryAs<IKXDataRanged>(job.plain)) {
    const auto r = NewData<TKXDataRanged>();
    if (job.floatOutput) {
      const double a = ranged->GetMin() * job.gain + job.offset, b = ranged->GetMax() * job.gain + job.offset;
      r->SetMin(std::max(job.clipMin, std::min(a, b)));
      r->SetMax(std::min(job.clipMax, std::max(a, b)));
    } else {
      const double a = (job.clipMin - job.offset) / job.gain, b = (job.clipMax - job.offset) / job.gain;
      r->SetMin(std::max(std::min(a, b), ranged->GetMin()));
      r->SetMax(std::min(std::max(a, b), ranged->GetMax()));
    }
    result = r;
  } else {
    result = NewData<TKXDataNumeric>();
  }
  result->SetBase(job.plain->GetBase());
  result->SetArray(clipped);
  result->SetFlags(job.plain->GetFlags());
  result->SetUnit(job.numeric->GetUnit());
  if (!job.floatOutput && job.scaling && (job.gain != 1 || job.offset != 0)) {
    job.output = ScaleData(result, job.gain, job.offset, job.scaling->GetUnit());
  } else {
    if (job.scaling) result->SetUnit(job.scaling->GetUnit());
    job.output = result;
  }
  job.delivered = true;
}

// The extremes in a pass of their own, then the kernel they settle.
void ClipInTwoPasses(TClipJob& job) {
  double lo = 0, hi = 0;
  ArrayMinMaxFloat(job.samples.get(), lo, hi);
  if (!SettleClipping(job, lo, hi)) return;
  if ((job.floatOutput ? FloatTypeFor(job.type) : job.type) == vtUndefined) return;
  const ComPtr<IArrayNew> clipped = job.NewOutputArray();
  if (job.n > 0 && !RunClipKernel(job, clipped.get())) return;
  DeliverClipped(job, clipped);
}

// Float samples or a gain of 0: the result holds scaled values whatever the bounds meet, so one
// pass clips and finds out whether anything lay outside.
void ClipScaledInOnePass(TClipJob& job) {
  job.floatOutput = true;
  const ComPtr<IArrayNew> clipped = job.NewOutputArray();
  TClipHits hits;
  {
    const TClipPointers data(job.samples.get(), clipped.get());
    ForClipType(job.type, [&](auto t) {
      const auto* x = static_cast<const decltype(t)*>(data.InputSamples());
      hits = clipped->GetElementType() == vtFloat32 ? ClipScaled(x, static_cast<float*>(data.OutputSamples()), job.n,
                                                                 job.gain, job.offset, job.clipMin, job.clipMax)
                                                    : ClipScaled(x, static_cast<double*>(data.OutputSamples()), job.n,
                                                                 job.gain, job.offset, job.clipMin, job.clipMax);
    });
  }
  if (!hits.below && !hits.above) return job.PassInput();
  job.belowMin = hits.below;
  job.aboveMax = hits.above;
  DeliverClipped(job, clipped);
}

// Integer samples: where both bounds fall on whole codes, one pass clips the raw codes and finds
// their extremes, which then settle the computation as a pass of their own would; a second pass
// runs only where the settled bounds clip otherwise. False where a bound is not on a whole code.
bool ClipRawInOnePass(TClipJob& job) {
  TRawBounds guess{0, 0};
  ForClipType(job.type, [&](auto t) { guess = RawBoundsOf<decltype(t)>(true, job.LowCode(), true, job.HighCode()); });
  if (!guess.whole) return false;
  job.raw = guess;
  ComPtr<IArrayNew> clipped = job.NewOutputArray();
  long double lo = 0, hi = 0;
  {
    const TClipPointers data(job.samples.get(), clipped.get());
    ForClipType(job.type, [&](auto t) {
      using T = decltype(t);
      if constexpr (std::is_integral_v<T>) {
        T least, most;
        ClipRaw(static_cast<const T*>(data.InputSamples()), static_cast<T*>(data.OutputSamples()), job.n, T(guess.low),
                T(guess.high), least, most);
        lo = least;
        hi = most;
      }
    });
  }
  if (!SettleClipping(job, double(lo), double(hi))) return true;
  // Bounds that differ clip alike where neither reaches the samples.
  const bool sameLow = job.raw.low == guess.low || (job.raw.low <= lo && guess.low <= lo);
  const bool sameHigh = job.raw.high == guess.high || (job.raw.high >= hi && guess.high >= hi);
  if (!sameLow || !sameHigh) {
    clipped = job.NewOutputArray();
    RunClipKernel(job, clipped.get());
  }
  DeliverClipped(job, clipped);
  return true;
}

}  // namespace

const TPublishedClass* TWorkerClipper::PublishedClass() const {
  static const TPublishedClass cls = [] {
    using T = TWorkerClipper;
    TPublishedClass c(QStringLiteral("TWorkerClipper"));
    c.Publish<T>()
        .Property(
            "ClipMin", [](const T& s) { return s.FClipMin; }, [](T& s, double v) { s.SetClipMin(v); })
        .Property(
            "ClipMax", [](const T& s) { return s.FClipMax; }, [](T& s, double v) { s.SetClipMax(v); });
    return c;
  }();
  return &cls;
}

TKXDataPtr TWorkerClipper::Perform(const TKXDataPtr& AInput, double dMin, double dMax) {
  const ComPtr<TWorkerClipper> worker(NewData<TWorkerClipper>());
  worker->SetClipMin(dMin);
  worker->SetClipMax(dMax);
  return worker->Process(AInput);
}

TKXDataPtr TWorkerClipper::GetEmptyResult() { return CreateEmptyNumeric(QStringLiteral("?")); }

void TWorkerClipper::DoProcess() {
  TClipJob job;
  job.input = GetInput(0);
  job.plain = job.input ? GetPlainData(job.input, job.scaling) : nullptr;
  job.gain = job.scaling ? job.scaling->GetGain() : 1;
  job.offset = job.scaling ? job.scaling->GetOffset() : 0;
  job.clipMin = FClipMin;
  job.clipMax = FClipMax;
  job.numeric = QueryAs<IKXDataNumeric>(job.plain);
  job.samples = job.plain ? job.plain->GetArray() : nullptr;
  if (!job.numeric || !job.samples) return;
  job.type = job.samples->GetElementType();
  job.n = job.samples->GetLength();
  const bool floatSamples = job.type == vtFloat32 || job.type == vtFloat64;
  if (job.n == 0 || !ForClipType(job.type, [](auto) {}))
    ClipInTwoPasses(job);
  else if (floatSamples || job.gain == 0)
    ClipScaledInOnePass(job);
  else if (!ClipRawInOnePass(job))
    ClipInTwoPasses(job);
  if (job.delivered) GetOutput(0) = job.output;
}
