// SPDX-License-Identifier: GPL-3.0-or-later
// Random records, scales, styles and sizes: every write stays inside the columns, every read
// inside the data (guard pages on both sides of the samples), every column is written, and the
// min/max path equals a per-sample reference.
#include "core/routines/raw_data_types.h"
#include "draw_columns_probe.h"
#include "graph/drawarrays/draw_array_builder.h"
#include "graph/drawarrays/draw_array_state.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <type_traits>
#include <vector>

namespace {

// Samples placed against an inaccessible page at one end, so a read outside them faults.
class TGuardedSamples {
 public:
  // The mapping is one closed page, the samples' pages, and another closed page. Because the body
  // is rounded up to whole pages, one end alone can touch a closed page; AFlushEnd picks which.
  // 100 bytes on 4096-byte pages start at offset 3996 of the body when flush with the end, and the
  // unused bytes before them stay readable. Catching reads past both ends therefore takes two
  // runs. With 0 bytes the closed pages meet and any read through Data() faults.
  TGuardedSamples(const void* ASamples, size_t ABytes, bool AFlushEnd) {
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    const size_t body = (ABytes + page - 1) / page * page;
    FSize = body + 2 * page;
    FBase = static_cast<char*>(mmap(nullptr, FSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    mprotect(FBase, page, PROT_NONE);
    mprotect(FBase + page + body, page, PROT_NONE);
    FData = AFlushEnd ? FBase + page + body - ABytes : FBase + page;
    // An empty vector may hand over a null pointer, which memcpy does not accept even for 0 bytes.
    if (ABytes) std::memcpy(FData, ASamples, ABytes);
  }
  // Unmaps the closed pages along with the samples; pointers taken from Data() end here.
  ~TGuardedSamples() { munmap(FBase, FSize); }
  const void* Data() const { return FData; }

 private:
  char* FBase;
  char* FData;
  size_t FSize;
};

template <class T>
T RandomSample(std::mt19937_64& ARng, bool AWithNaN) {
  if constexpr (std::is_floating_point_v<T>) {
    if (AWithNaN && ARng() % 50 == 0) return std::numeric_limits<T>::quiet_NaN();
    return T(std::uniform_real_distribution<double>(-100, 100)(ARng));
  } else {
    // Few distinct codes, so clip extremes occur often.
    const T codes[] = {std::numeric_limits<T>::min(), T(0), T(1), T(7), std::numeric_limits<T>::max()};
    return codes[ARng() % 5];
  }
}

// AValues must not be empty, since its size is the divisor. Each call takes one number from the
// generator, so adding or moving a call changes every case that follows under the same seed.
double Pick(std::mt19937_64& ARng, std::initializer_list<double> AValues) {
  return *(AValues.begin() + ARng() % AValues.size());
}

// Input.Source is left unset by MakeCase. It has to point at the Data of this very object, so the
// caller sets it once the case is in its final place.
struct TRandomCase {
  TSourceData Data;
  TDrawArrayInput Input;
  int32_t Width = 0;
};

TRandomCase MakeCase(std::mt19937_64& ARng, int64_t ASize) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  TRandomCase c;
  TSourceData& d = c.Data;
  d.DataSize = ASize;
  d.Domain = TDomain(ARng() % 3);
  // One case in eight gets a frequency that cannot divide an axis, so the fallbacks are exercised
  // without crowding out ordinary records.
  d.SampleFrequency = ARng() % 8 ? Pick(ARng, {1, 1000, 0.37, 48000}) : Pick(ARng, {0, -1, nan, inf});
  d.BinsPerHz = ARng() % 8 ? Pick(ARng, {1, 0.01, 3.3}) : Pick(ARng, {0, nan, inf});
  // Ranges from -2 to ASize + 2, so the count can lie a little outside the record on either side.
  d.PreSamples = ARng() % 3 ? 0 : int64_t(ARng() % uint64_t(ASize + 5)) - 2;
  d.StartVal = ARng() % 3 ? 0 : Pick(ARng, {-1, 0.5, 10, nan});
  // ASize + 1 lets the gap stand just behind the last sample and keeps the divisor above 0 for an
  // empty record.
  d.GapPosition = ARng() % 2 ? -1 : int64_t(ARng() % uint64_t(ASize + 1));
  d.MinVal = Pick(ARng, {-100, 0, -1});
  d.MaxVal = ARng() % 20 ? Pick(ARng, {100, 1, 50}) : d.MinVal;
  d.MinClipped = ARng() % 2;
  d.MaxClipped = ARng() % 2;

  // A view around the data's x range, sometimes off it, sometimes without width or inverted.
  const double sf = std::isfinite(d.SampleFrequency) && d.SampleFrequency > 0 ? d.SampleFrequency : 1;
  const double span = double(std::max<int64_t>(ASize, 1)) / sf;
  TDrawArrayInput& in = c.Input;
  in.HasBottomScale = ARng() % 5 != 0;
  in.Bottom.AxisType = ARng() % 4 ? atLinear : atLog;
  // The small offset moves a start of 0 off the logarithmic axis; the factor -0.5 still gives
  // negative starts.
  in.Bottom.MinVal = Pick(ARng, {0, -0.5, 0.1, 2}) * span + (in.Bottom.AxisType == atLog ? 0.001 : 0);
  in.Bottom.MaxVal = Pick(ARng, {1, 1.5, 0.3, 0.001}) * span;
  const double low = std::uniform_real_distribution<double>(-0.2, 1.2)(ARng);
  const double width = ARng() % 6 ? std::uniform_real_distribution<double>(0, 1)(ARng) : Pick(ARng, {0, -0.1});
  in.Bottom.Bounds = TBounds{low, low + width};
  in.HasValueScale = ARng() % 3 == 0;
  in.Value = TDrawScale{-50, Pick(ARng, {50, 1e-30, 1e30}), atLinear, TBounds{0, 1}};
  in.GraphType = TGraphType(ARng() % 4);
  in.DrawStyle = TDrawStyle(ARng() % 3);
  in.Height = int32_t(Pick(ARng, {0, 1, 2, 101, 1000}));
  c.Width = int32_t(ARng() % 5 == 0 ? ARng() % 3 : ARng() % 400);
  return c;
}

template <class T>
double ToRowValue(T AValue) {
  return double(AValue);
}

// The value mapping of the Part for raw codes, written out from its constants.
template <class T>
void ReferenceMapping(const TSourceData& AData, double& G, double& K) {
  // A value is MinVal + (code - r) * range / dcodes. Put into K - value * G, this gives a new K
  // and G that take the code directly. For int8 over -1..1 with G = K = 100, K becomes 99.61 and G
  // 0.784, so code 100 lands on row 21. K must be changed first, because it needs the old G.
  // Floating-point samples are values already and leave both alone.
  if constexpr (std::is_integral_v<T>) {
    const double r = double(std::numeric_limits<T>::min());
    const double dcodes = std::ldexp(1.0, int(8 * sizeof(T))) - 1;
    K = K - G * (AData.MinVal - (AData.MaxVal - AData.MinVal) * r / dcodes);
    G = G * (AData.MaxVal - AData.MinVal) / dcodes;
  }
}

int16_t ReferenceRow(double G, double K, double v, int16_t y) {
  const double p = std::nearbyint(K - v * G);
  // The condition is negated so that NaN, which fails every comparison, also returns the previous
  // row. Values that fit 64 bits are clamped to 16 bits instead: -1e9 becomes -32768.
  if (!(p >= -9223372036854775808.0 && p < 9223372036854775808.0)) return y;
  return int16_t(std::clamp(p, -32768.0, 32767.0));
}

// Min/max columns sample by sample: column c takes the last sample of the column before and the
// samples up to the last one left of its right edge.
template <class T>
void ExpectMinMaxPath(const T* x, const TRandomCase& ACase, const TDrawColumnsProbe& ACols, const char* AWhat) {
  // The geometry comes from the same ComputeDrawGeometry the builder is tested with, so this
  // reference checks the filling of columns and not the placing of the data. Logarithmic scales,
  // dots and views with spp below 1 are left unchecked.
  TDrawArrayState s;
  TDrawColumnsProbe scratch(ACase.Width);
  if (ComputeDrawGeometry(ACase.Input, scratch.Out(), s) != TDrawGeometry::Data || s.LogBottom || s.S0 >= s.S1 ||
      s.Style == dsDot || s.spp < 1)
    return;
  const TSourceData& d = ACase.Data;
  for (int64_t i = 0; i < d.DataSize; ++i)
    if (x[i] != x[i]) return;  // the extremes of NaN runs are not defined
  double G = s.G, K = s.K;
  ReferenceMapping<T>(d, G, K);
  T dataMin = x[0], dataMax = x[0];
  // The extremes are taken over the whole record, not just the visible part: a view without the
  // record's extreme gets no clip flag.
  for (int64_t i = 0; i < d.DataSize; ++i) {
    dataMin = std::min(dataMin, x[i]);
    dataMax = std::max(dataMax, x[i]);
  }
  // The write gap empties its columns after the fill.
  std::vector<bool> gap(size_t(ACase.Width), false);
  if (s.GX >= s.XL && s.GX <= s.XR) {
    const double g = (s.GX - s.XL) * d.SampleFrequency / s.spp;
    // Rejects NaN and positions beyond 32 bits before the conversion to an integer, which would be
    // undefined for values out of range.
    if (g >= -2147483648.0 && g < 2147483648.0) {
      const int64_t w = std::max(ACase.Width / 50, 1);
      for (int64_t c = int64_t(g); c < int64_t(g) + w; ++c) {
        // Wraps once past the right edge: with 100 columns, a gap at 99 covers columns 99 and 0.
        const int64_t at = c >= ACase.Width ? c - ACase.Width : c;
        if (at >= 0 && at < ACase.Width) gap[size_t(at)] = true;
      }
    }
  }
  // y runs on through all columns and through both ends of each, since a value without a row
  // repeats the row computed last. The smallest value must be mapped before the largest for the
  // same reason.
  int16_t y = 0;
  int64_t carried = s.i0, start = s.i0;
  for (int64_t c = s.c0; c <= s.c1; ++c) {
    if (c < s.c1 && s.Nc <= 1) {
      EXPECT_TRUE(ACols.IsEmpty(int(c))) << AWhat << " column " << c;
      continue;
    }
    int64_t e = int64_t(s.Q(c)) - 1;
    // In the last column e has no lower limit. If it falls below start, the loop adds nothing and
    // the column shows just the carried sample.
    e = c < s.c1 ? std::clamp(e, s.i0, s.i1) : std::min(e, s.i1);
    T lo = x[carried], hi = x[carried];
    for (int64_t i = start; i <= e; ++i) {
      lo = std::min(lo, x[i]);
      hi = std::max(hi, x[i]);
    }
    y = ReferenceRow(G, K, ToRowValue(lo), y);
    const int16_t maxRow = y;
    y = ReferenceRow(G, K, ToRowValue(hi), y);
    // The rows are computed for gap columns too, because y must reach the next column as if there
    // were no gap.
    if (gap[size_t(c)]) {
      EXPECT_TRUE(ACols.IsEmpty(int(c))) << AWhat << " gap column " << c;
    } else {
      ASSERT_EQ(ACols[int(c)].Max, maxRow) << AWhat << " column " << c;
      ASSERT_EQ(ACols[int(c)].Min, y) << AWhat << " column " << c;
      // The flags cross over: the smallest value is drawn at the bottom, so a clipped minimum
      // marks MaxClipped, and a clipped maximum marks MinClipped.
      ASSERT_EQ(ACols.MaxClipped(int(c)), d.MinClipped && lo == dataMin) << AWhat << " column " << c;
      ASSERT_EQ(ACols.MinClipped(int(c)), d.MaxClipped && hi == dataMax) << AWhat << " column " << c;
    }
    // Moves on when the column reached at least the end of the one before, so no sample is counted
    // as new twice. The second condition keeps an index before i0 from being carried.
    if (e >= start - 1 && e >= s.i0) {
      carried = e;
      start = e + 1;
    }
  }
}

template <class T>
void RunRandomCases(uint32_t AType, uint64_t ASeed, int ACount) {
  // The fixed seed makes a failing case repeatable; the type and case number in the messages
  // identify it.
  std::mt19937_64 rng(ASeed);
  for (int n = 0; n < ACount; ++n) {
    // A quarter of the records have 0 to 3 samples, where the edge cases lie.
    const int64_t size = int64_t(rng() % 4 == 0 ? rng() % 4 : rng() % 5000);
    TRandomCase c = MakeCase(rng, size);
    c.Data.dwType = AType;
    std::vector<T> samples(static_cast<size_t>(size));
    const bool withNaN = rng() % 3 == 0;
    for (T& v : samples) v = RandomSample<T>(rng, withNaN);
    const std::string what = "type " + std::to_string(AType) + " case " + std::to_string(n);
    for (const bool flushEnd : {false, true}) {
      const TGuardedSamples guarded(samples.data(), samples.size() * sizeof(T), flushEnd);
      // The null pointer is drawn anew for each placement, so one case can run once with samples
      // and once without.
      c.Data.pData = rng() % 20 ? guarded.Data() : nullptr;
      c.Input.Source = &c.Data;
      TDrawColumnsProbe cols(c.Width);
      BuildDrawColumns(c.Input, cols.Out());
      ASSERT_TRUE(cols.GuardsIntact()) << what;
      for (int col = 0; col < c.Width; ++col)
        ASSERT_FALSE(cols[col].Min == TDrawColumnsProbe::kUntouched.Min &&
                     cols[col].Max == TDrawColumnsProbe::kUntouched.Max)
            << what << " column " << col << " not written";
      // dtUInt64 is left out because the builder draws no such samples and leaves the columns
      // empty.
      if (c.Data.pData && AType != dtUInt64) ExpectMinMaxPath(samples.data(), c, cols, what.c_str());
    }
  }
}

TEST(DrawArrayRandom, WritesStayInColumnsReadsInDataAndMinMaxMatchesSampleBySample) {
  RunRandomCases<int8_t>(dtInt8, 1, 400);
  RunRandomCases<int16_t>(dtInt16, 2, 400);
  RunRandomCases<int32_t>(dtInt32, 3, 300);
  RunRandomCases<int64_t>(dtInt64, 4, 300);
  RunRandomCases<uint8_t>(dtUInt8, 5, 300);
  RunRandomCases<uint16_t>(dtUInt16, 6, 300);
  RunRandomCases<uint32_t>(dtUInt32, 7, 300);
  RunRandomCases<uint64_t>(dtUInt64, 8, 100);
  RunRandomCases<float>(dtFloat32, 9, 400);
  RunRandomCases<double>(dtFloat64, 10, 600);
}

}  // namespace
