// SPDX-License-Identifier: GPL-3.0-or-later
// The draw-array builder on dense data (no interpolation, 1920 columns, 1000 rows), beside a
// naive sample-by-sample loop and std::minmax_element per column run. Each size first checks
// that all three give the same columns.
#include "core/routines/raw_data_types.h"
#include "draw_array_peers.h"
#include "graph/drawarrays/draw_array_builder.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int32_t kColumns = 1920, kRows = 1000;

// Any T without its own branch is labelled dtFloat64, so a new sample type needs a line here
// before it gets a KX_DENSE entry.
template <class T>
constexpr uint32_t TypeFlag() {
  if constexpr (std::is_same_v<T, int8_t>) return dtInt8;
  if constexpr (std::is_same_v<T, int16_t>) return dtInt16;
  if constexpr (std::is_same_v<T, float>) return dtFloat32;
  return dtFloat64;
}

// One data set at a time, regenerated only when the size or type changes.
template <class T>
const std::vector<T>& Samples(int64_t n) {
  // Each T has its own static vector. A call with another n replaces its storage, so a pointer
  // taken from an earlier call, such as Data.pData, must not be used after that.
  static std::vector<T> samples;
  if (int64_t(samples.size()) != n) {
    // Swapping with an empty vector frees the old block before the new one is allocated, so two
    // large data sets never coexist here.
    std::vector<T>().swap(samples);
    samples.resize(size_t(n));
    uint64_t r = 88172645463325252ull;
    for (T& v : samples) {
      r = r * 6364136223846793005ull + 1442695040888963407ull;
      const int32_t bits = int32_t(r >> 40);  // 24 random bits
      // Floating types get -1 up to just below 1: bits 0 gives -1, bits 2^23 gives 0. Integers
      // keep the top bits: int8_t shifts by 16, leaving 0..255, which wraps to cover -128..127.
      if constexpr (std::is_floating_point_v<T>)
        v = T(bits) / T(1 << 23) - T(1);
      else
        v = T(bits >> (24 - 8 * int(sizeof(T))));
    }
  }
  return samples;
}

// Input.Source points at this object's own Data, so a moved instance would still refer to the old
// one. The samples are borrowed and must outlive it.
struct TDenseBuild {
  TSourceData Data;
  TDrawArrayInput Input;
  std::vector<TMinMax> New = std::vector<TMinMax>(kColumns);
  std::unique_ptr<bool[]> MinClipped{new bool[kColumns]}, MaxClipped{new bool[kColumns]};

  template <class T>
  explicit TDenseBuild(const std::vector<T>& ASamples) {
    Data.pData = ASamples.data();
    Data.DataSize = int64_t(ASamples.size());
    Data.dwType = TypeFlag<T>();
    Data.MinVal = -1;
    Data.MaxVal = 1;
    Data.SampleFrequency = 1e6;
    Input.Source = &Data;
    Input.Height = kRows;
  }
  TDrawColumns Out() { return {New.data(), MinClipped.get(), MaxClipped.get(), kColumns}; }
  // The geometry must come first, as FoldRawCodes works on the state it fills. The state writes
  // through Out() into this object's arrays, so it must not outlive the object.
  template <class T>
  TDrawArrayState PeerState() {
    TDrawArrayState s;
    ComputeDrawGeometry(Input, Out(), s);
    FoldRawCodes<T>(s);
    return s;
  }
};

// Compares bytes, with no tolerance. Both vectors must have the same length, here kColumns.
bool SameColumns(const std::vector<TMinMax>& a, const std::vector<TMinMax>& b) {
  return std::memcmp(a.data(), b.data(), a.size() * sizeof(TMinMax)) == 0;
}

template <class T>
bool PeersAgree(int64_t n) {
  // Separate instances keep the three results apart, while all of them read the same sample
  // vector.
  TDenseBuild builder(Samples<T>(n)), naive(Samples<T>(n)), stl(Samples<T>(n));
  BuildDrawColumns(builder.Input, builder.Out());
  NaiveMinMaxColumns<T>(naive.PeerState<T>());
  StdMinMaxElementColumns<T>(stl.PeerState<T>());
  return SameColumns(builder.New, naive.New) && SameColumns(builder.New, stl.New);
}

enum class TPeer { Builder, Naive, MinMaxElement };

template <class T, TPeer Peer>
void DenseColumns(benchmark::State& state) {
  const int64_t n = state.range(0);
  if (!PeersAgree<T>(n)) {
    state.SkipWithError("the peers give different columns");
    return;
  }
  TDenseBuild build(Samples<T>(n));
  // Prepared once outside the timed loop, whereas BuildDrawColumns starts from Input in each
  // iteration.
  const TDrawArrayState peerState = build.PeerState<T>();
  for (auto _ : state) {
    if constexpr (Peer == TPeer::Builder)
      BuildDrawColumns(build.Input, build.Out());
    else if constexpr (Peer == TPeer::Naive)
      NaiveMinMaxColumns<T>(peerState);
    else
      StdMinMaxElementColumns<T>(peerState);
    benchmark::DoNotOptimize(build.New.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * n);
}

// Four sizes, 2^20, 2^22, 2^24 and 2^26, which is about 546 to 34953 samples per column.
#define KX_DENSE(T)                                                                                 \
  BENCHMARK_TEMPLATE(DenseColumns, T, TPeer::Builder)->RangeMultiplier(4)->Range(1 << 20, 1 << 26); \
  BENCHMARK_TEMPLATE(DenseColumns, T, TPeer::Naive)->RangeMultiplier(4)->Range(1 << 20, 1 << 26);   \
  BENCHMARK_TEMPLATE(DenseColumns, T, TPeer::MinMaxElement)->RangeMultiplier(4)->Range(1 << 20, 1 << 26);
KX_DENSE(int8_t)
KX_DENSE(int16_t)
KX_DENSE(float)
KX_DENSE(double)
#undef KX_DENSE

}  // namespace
