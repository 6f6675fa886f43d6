/*
 * Changes the number and type of samples, and checks or limits float samples against a value
 * range. Conversions with a new count go block by block through doubles: source type to double,
 * resample, double to destination type. The range functions share one visitor for float and double
 * samples and take the highest permitted value from RangeShareForBits, while peak normalization
 * works on floats alone.
 */
#include "core/routines/sample_conversion.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/routines/range_share.h"
#include "core/routines/raw_data_types.h"
#include "core/routines/sample_block_plan.h"

void ResampleNearest(const double* Source, double* Dest, int64_t Count, int64_t NewCount) {
  if (Count <= 0 || NewCount <= 0) return;
  if (Count == NewCount) {
    std::memmove(Dest, Source, static_cast<size_t>(Count) * sizeof(double));
  } else if (NewCount < Count) {
    const double ratio = static_cast<double>(Count) / static_cast<double>(NewCount);
    // Truncation picks the source index: going from 5 to 2 samples, the ratio 2.5 reads indexes 0
    // and 2.
    for (int64_t i = 0; i < NewCount; ++i)
      Dest[i] = Source[std::min(Count - 1, static_cast<int64_t>(ratio * static_cast<double>(i)))];
  } else {
    const double ratio = static_cast<double>(NewCount) / static_cast<double>(Count);
    int64_t from = 0;
    for (int64_t j = 0; j < Count; ++j) {
      // Each end is computed from the start, not added up. Growing 2 samples to 5 gives ends 2 and
      // 5, since 2.5 rounds to even: two copies, then three.
      const int64_t end = std::min(NewCount, static_cast<int64_t>(std::nearbyint(ratio * static_cast<double>(j + 1))));
      for (; from < end; ++from) Dest[from] = Source[j];
    }
  }
}

void ResampleAverage(const double* Source, double* Dest, int64_t Count, int64_t NewCount) {
  if (Count <= 0 || NewCount <= 0) return;
  if (Count == NewCount) {
    std::memmove(Dest, Source, static_cast<size_t>(Count) * sizeof(double));
    return;
  }
  if (NewCount < Count) {
    const double ratio = static_cast<double>(Count) / static_cast<double>(NewCount);
    int64_t from = 0;
    for (int64_t i = 0; i < NewCount; ++i) {
      // Each group begins where the last one ended, so no sample is skipped or counted twice. From
      // 5 to 2 samples the groups hold two and three.
      const int64_t end = std::min(Count, static_cast<int64_t>(std::nearbyint(ratio * static_cast<double>(i + 1))));
      double sum = 0;
      for (int64_t j = from; j < end; ++j) sum += Source[j];
      Dest[i] = end > from ? sum / static_cast<double>(end - from) : Source[std::min(from, Count - 1)];
      from = std::max(from, end);
    }
    return;
  }
  if (Count == 1) {
    std::fill(Dest, Dest + NewCount, Source[0]);
    return;
  }
  const double ratio = static_cast<double>(NewCount) / static_cast<double>(Count);
  int64_t from = 0;
  double value = Source[0], step = 0;
  for (int64_t a = 1; a < Count; ++a) {
    const int64_t end = std::min(NewCount, static_cast<int64_t>(std::nearbyint(ratio * static_cast<double>(a))));
    if (end <= from) continue;
    value = Source[a - 1];
    step = (Source[a] - Source[a - 1]) / static_cast<double>(end - from);
    for (; from < end; ++from, value += step) Dest[from] = value;
  }
  // The last sample has no successor, so the last slope carries on: 0 and 10 grown to four samples
  // give 0, 5, 10, 15.
  for (; from < NewCount; ++from, value += step) Dest[from] = value;
}

bool ConvertAndResample(const void* Source, void* Dest, uint32_t SourceType, uint32_t DestType, int64_t Count,
                        int64_t NewCount, double Min, double Max, int32_t Mode) {
  if (Count <= 0 || NewCount <= 0) return true;
  const auto resample = Mode == kResampleAverage ? ResampleAverage : ResampleNearest;
  // Doubles need no conversion, so the whole buffers are resampled at once and Min and Max play no
  // part.
  if (SourceType == dtFloat64 && DestType == dtFloat64) {
    resample(static_cast<const double*>(Source), static_cast<double*>(Dest), Count, NewCount);
    return true;
  }
  if (Count == NewCount) return ConvertSamples(Source, Dest, SourceType, DestType, Count, Min, Max);
  const int32_t srcSize = DataTypeSize(SourceType), dstSize = DataTypeSize(DestType);
  if (srcSize == 0 || dstSize == 0) return false;

  const auto* src = static_cast<const uint8_t*>(Source);
  auto* dst = static_cast<uint8_t*>(Dest);
  // Declared outside the callback so that the blocks reuse their memory.
  std::vector<double> in, out;
  return ForEachResampleBlock(Count, NewCount, [&](int64_t srcN, int64_t dstN) {
    in.resize(srcN);
    out.resize(dstN);
    if (!ConvertSamples(src, in.data(), SourceType, dtFloat64, srcN, Min, Max)) return false;
    resample(in.data(), out.data(), srcN, dstN);
    if (!ConvertSamples(out.data(), dst, dtFloat64, DestType, dstN, Min, Max)) return false;
    // The pointers advance in bytes, by the counts of this block, and so must move only after both
    // conversions.
    src += srcN * srcSize;
    dst += dstN * dstSize;
    return true;
  });
}

namespace {

template <typename F>
void ForEachFloatSample(const void* samples, uint32_t type, int64_t count, F&& f) {
  if (type == dtFloat32) {
    // The cast lets ClampSamplesToRange write through the same visitor; the checking callers take
    // each sample by value and change nothing.
    auto* p = static_cast<float*>(const_cast<void*>(samples));
    for (int64_t i = 0; i < count; ++i) f(p[i]);
  } else if (type == dtFloat64) {
    auto* p = static_cast<double*>(const_cast<void*>(samples));
    for (int64_t i = 0; i < count; ++i) f(p[i]);
  }
}

}  // namespace

bool SamplesFitResolution(const void* Samples, uint32_t Type, int64_t Count, double Min, double Max, int32_t Bits) {
  if (Count <= 0 || (Type != dtFloat32 && Type != dtFloat64)) return true;
  // An empty range has no grid at all.
  if (!(Max != Min)) return false;
  const double levels = std::ldexp(1.0, Bits);
  bool fits = true;
  // The position is kept in double precision: a single-precision one has no fraction left from
  // 2^24 on, so every sample of a wide grid would seem to fit.
  ForEachFloatSample(Samples, Type, Count, [&](auto x) {
    // With Min -1, Max 1 and 8 bits, 0.5 lands on 192 and fits, while 0.501 lands on 192.128 and
    // does not.
    const double scaled = (static_cast<double>(x) - Min) * levels / (Max - Min);
    const double f = scaled - std::trunc(scaled);
    // Both ends are tolerated because rounding can leave a grid value just below its integer, with
    // a fraction near 1.
    if (f > 0.01 && f < 0.99) fits = false;
  });
  return fits;
}

bool SamplesInRange(const void* Samples, uint32_t Type, int64_t Count, double Min, double Max, int32_t Bits) {
  if (Type != dtFloat32 && Type != dtFloat64) return true;
  const double share = RangeShareForBits(Bits);
  if (share < 0) return false;
  // The value of the highest code, not Max: for -1 to 1 at 8 bits it is 0.9921875.
  const double top = Min + (Max - Min) * share;
  bool inside = true;
  ForEachFloatSample(Samples, Type, Count, [&](auto x) {
    // Written as a negation so that NaN, which fails both comparisons, counts as outside.
    if (!(x >= Min && x <= top)) inside = false;
  });
  return inside;
}

void ClampSamplesToRange(void* Samples, uint32_t Type, int64_t Count, double Min, double Max, int32_t Bits) {
  const double share = RangeShareForBits(Bits);
  // A width without a share, such as 24, leaves the samples as they are.
  if (share < 0) return;
  const double top = Min + (Max - Min) * share;
  ForEachFloatSample(Samples, Type, Count, [&](auto& x) {
    using T = std::remove_reference_t<decltype(x)>;
    // NaN fails both comparisons and stays in the buffer.
    if (x < Min)
      x = static_cast<T>(Min);
    else if (x > top)
      x = static_cast<T>(top);
  });
}

void NormalizeToPeak(const float* Source, float* Dest, int64_t Count, int32_t Bits) {
  if (Count <= 0) return;
  float peak = 0;
  for (int64_t i = 0; i < Count; ++i) peak = std::max(peak, std::fabs(Source[i]));
  if (peak > 0) {
    double factor = 1.0 / peak;
    // With 8 bits the peak is scaled to 255/256, so a peak of 0.5 gives the factor 1.9921875.
    if (Bits > 0) factor *= (std::ldexp(1.0, Bits) - 1) / std::ldexp(1.0, Bits);
    if (factor != 1.0) {
      for (int64_t i = 0; i < Count; ++i) Dest[i] = static_cast<float>(Source[i] * factor);
    } else if (Source != Dest) {
      std::memmove(Dest, Source, static_cast<size_t>(Count) * sizeof(float));
    }
  } else if (Source != Dest) {
    // Silence has no peak to divide by; in place, the samples need no change.
    std::fill(Dest, Dest + Count, 0.0f);
  }
}
