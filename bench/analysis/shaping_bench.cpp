// SPDX-License-Identifier: GPL-3.0-or-later
// The blocks that compute sample by sample beside a plain loop of the same formula over the same
// Float64 buffers, the slice beside memcpy, the kernels of the workers beside a loop into a ready
// buffer, and numpy's diff and clip on the same data.
#include <benchmark/benchmark.h>

#include "python_peer.h"

#include "analysis/arithmetic/differentiate_worker.h"
#include "analysis/arithmetic/gain_offset_worker.h"
#include "analysis/arithmetic/integrate_block.h"
#include "analysis/pointwise/abs_block.h"
#include "analysis/pointwise/clipper_block.h"
#include "analysis/pointwise/sqrt_block.h"
#include "analysis/records/minimum_maximum_block.h"
#include "analysis/shaping/clipper_worker.h"
#include "analysis/shaping/comparator_block.h"
#include "analysis/shaping/slice_block_classic.h"
#include "arrays/kx_array.h"
#include "data/data_queries.h"
#include "data/kx_data.h"
#include "workers/bridges/tests/bridge_test_helpers.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Sets library blocks and workers against bare loops on one synthetic record of ten million
// samples. Blocks are driven by RecomputeBlock, which connects a source, announces new data and
// reads the result on every pass. Workers are called directly through Process on an input built
// before timing. The loops write into buffers allocated beforehand, so their time holds no
// allocation. ShapingRecord and Int16Record are built on first use and then shared by the
// benchmarks that need them.
constexpr size_t kShapingLength = 10000000;

std::vector<double> ShapingSignal(size_t n) {
  std::vector<double> x(n);
  // The two sines add up to at most 1.5 in size, which stays inside the -2 to 2 range given to the
  // source, yet passes the clip levels of 1 and 0.5 so that the clipping branches are taken.
  for (size_t i = 0; i < n; ++i) x[i] = std::sin(0.001 * double(i)) + 0.5 * std::sin(0.37 * double(i));
  return x;
}

const std::vector<double>& ShapingRecord() {
  // Built once, on the first call, and kept until the program ends, so the returned reference
  // stays valid. It takes 80 MB.
  static const std::vector<double> x = ShapingSignal(kShapingLength);
  return x;
}

// A block connected to a record: each iteration is one recomputation of the whole record.
template <class Block>
void RecomputeBlock(benchmark::State& state, Block* block) {
  auto source = Float64Source(ShapingRecord(), -2, 2);
  // 1 MHz makes the record 10 s long; the integrator loop's factor of 1e-6 and the slice bounds in
  // seconds rely on this rate.
  source->SetSampleFrequency(1e6);
  block->ConnectSource(source.get());
  for (auto _ : state) {
    // The change notice must come before the read: it is what makes each pass a fresh computation
    // instead of another look at the same result.
    source->Changed(change::NewData);
    benchmark::DoNotOptimize(block->Data().data());
  }
  // Done while both ends still exist; the source is local to this function and the caller holds
  // the block.
  block->DisconnectSource(source.get());
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kShapingLength));
}

// The formula is a template parameter rather than a std::function, so the compiler can inline it
// into the loop and no indirect call is timed.
template <class F>
void PlainLoop(benchmark::State& state, F f) {
  const std::vector<double>& x = ShapingRecord();
  std::vector<double> y(x.size());
  for (auto _ : state) {
    for (size_t i = 0; i < x.size(); ++i) y[i] = f(x[i]);
    benchmark::DoNotOptimize(y.data());
    // Makes the compiler assume the buffer is read here; without it, stores that the next pass
    // overwrites could be dropped.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kShapingLength));
}

// The temporary ComPtr lives to the end of the full expression, so the raw pointer stays valid
// until RecomputeBlock returns.
void SqrtBlock(benchmark::State& state) { RecomputeBlock(state, ComPtr<TIOSqrt>(NewObject<TIOSqrt>(nullptr)).get()); }
void SqrtLoop(benchmark::State& state) {
  // Zero, negative and NaN inputs all give 0, because the comparison is false for each of them.
  PlainLoop(state, [](double x) { return x > 0 ? std::sqrt(x) : 0.0; });
}
void AbsBlock(benchmark::State& state) { RecomputeBlock(state, ComPtr<TIOABS>(NewObject<TIOABS>(nullptr)).get()); }
void AbsLoop(benchmark::State& state) {
  PlainLoop(state, [](double x) { return std::fabs(x); });
}
void ClipperBlock(benchmark::State& state) {
  RecomputeBlock(state, ComPtr<TIOClipper>(NewObject<TIOClipper>(nullptr)).get());
}
void ClipperLoop(benchmark::State& state) {
  // 1.4 becomes 1 and -1.4 becomes -1; a NaN fails both comparisons and passes through.
  PlainLoop(state, [](double x) { return x > 1 ? 1.0 : x < -1 ? -1.0 : x; });
}
void ComparatorBlock(benchmark::State& state) {
  RecomputeBlock(state, ComPtr<TIOComparator>(NewObject<TIOComparator>(nullptr)).get());
}
void ComparatorLoop(benchmark::State& state) {
  // Passes values from 0 up and replaces the rest by 0: 0.3 stays 0.3, -0.3 gives 0.
  PlainLoop(state, [](double x) { return x >= 0 ? x : 0.0; });
}

void IntegratorBlock(benchmark::State& state) {
  RecomputeBlock(state, ComPtr<TIOIntegrate>(NewObject<TIOIntegrate>(nullptr)).get());
}
void IntegratorLoop(benchmark::State& state) {
  const std::vector<double>& x = ShapingRecord();
  std::vector<double> y(x.size());
  for (auto _ : state) {
    double sum = 0;
    for (size_t i = 0; i < x.size(); ++i) {
      const double next = sum + x[i] * 1e-6;
      // A non-finite step is dropped and the sum holds its last value, so one infinite or NaN
      // sample does not spoil the rest of the output.
      if (std::isfinite(next)) sum = next;
      y[i] = sum;
    }
    benchmark::DoNotOptimize(y.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kShapingLength));
}

void HoldBlock(benchmark::State& state) {
  RecomputeBlock(state, ComPtr<TIOMinimumMaximum>(NewObject<TIOMinimumMaximum>(nullptr)).get());
}
void HoldLoop(benchmark::State& state) {
  const std::vector<double>& x = ShapingRecord();
  // Held values live outside the timed loop and carry over from pass to pass; a position changes
  // only when its new sample is larger.
  std::vector<double> h(x);
  for (auto _ : state) {
    for (size_t i = 0; i < x.size(); ++i)
      if (x[i] > h[i]) h[i] = x[i];
    benchmark::DoNotOptimize(h.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kShapingLength));
}

// Half of a 10 s record at 1 MHz.
void SliceBlock(benchmark::State& state) {
  const ComPtr<ioSliceOld::TIOSlice> block(NewObject<ioSliceOld::TIOSlice>(nullptr));
  // The bounds are set before RecomputeBlock connects the source, so every timed pass uses them.
  block->SetRangeBounds(2.5, 7.5);
  RecomputeBlock(state, block.get());
}
void SliceMemcpy(benchmark::State& state) {
  const std::vector<double>& x = ShapingRecord();
  std::vector<double> y(x.size() / 2);
  for (auto _ : state) {
    // The same stretch as the block's 2.5 to 7.5 s: at 1 MHz it starts at sample 2500000 and holds
    // 5000000 samples.
    std::memcpy(y.data(), x.data() + x.size() / 4, y.size() * sizeof(double));
    benchmark::DoNotOptimize(y.data());
    benchmark::ClobberMemory();
  }
  // Charged by the whole record, not by the half that is copied, as RecomputeBlock does, so the
  // two rates compare directly.
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kShapingLength));
}

// ---- workers ----

template <class T>
TKXDataPtr BenchSamples(TKXVarType type, const std::vector<T>& values) {
  // The type code must match T, since the array is made from a bare pointer: vtInt16 goes with
  // int16_t and vtFloat64 with double. The length is narrowed to int32_t, which holds the 10^7
  // samples used here.
  const auto data = NewData<TKXDataNumeric>();
  data->SetArray(TKXArray::CreateOfRaw(type, values.data(), int32_t(values.size()), 0));
  data->SetBase(LinearAxis(0, 1e-6));
  data->SetUnit(QStringLiteral("V"));
  data->SetFlags(kDataFinal);
  return data;
}

const std::vector<int16_t>& Int16Record() {
  static const std::vector<int16_t> codes = [] {
    std::vector<int16_t> c(kShapingLength);
    const std::vector<double>& x = ShapingRecord();
    // The factor keeps codes inside Int16: the signal's bound of 1.5 gives 30000, below 32767. It
    // also maps 0.5 to 10000, the raw clip level used further down.
    for (size_t i = 0; i < c.size(); ++i) c[i] = int16_t(std::lround(x[i] * 20000));
    return c;
  }();
  return codes;
}

void DifferentiateWorker(benchmark::State& state) {
  const TKXDataPtr input =
      state.range(0) == 0 ? BenchSamples(vtInt16, Int16Record()) : BenchSamples(vtFloat64, ShapingRecord());
  state.SetLabel(state.range(0) == 0 ? "Int16" : "Float64");
  const ComPtr<TWorkerDifferentiate> worker(NewData<TWorkerDifferentiate>());
  for (auto _ : state) benchmark::DoNotOptimize(worker->Process(input).get());
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kShapingLength));
}
void DifferentiateLoop(benchmark::State& state) {
  state.SetLabel(state.range(0) == 0 ? "Int16" : "Float64");
  const size_t n = kShapingLength;
  if (state.range(0) == 0) {
    const std::vector<int16_t>& x = Int16Record();
    std::vector<int32_t> y(n - 1);
    for (auto _ : state) {
      // Widened to int32_t because two Int16 codes can differ by up to 65535. The codes are left
      // undivided by the time step.
      for (size_t i = 1; i < n; ++i) y[i - 1] = int32_t(x[i]) - int32_t(x[i - 1]);
      benchmark::DoNotOptimize(y.data());
      benchmark::ClobberMemory();
    }
  } else {
    const std::vector<double>& x = ShapingRecord();
    std::vector<double> y(n - 1);
    for (auto _ : state) {
      // The factor is one over the 1e-6 sample spacing, turning a difference into a slope per
      // second. n samples give n - 1 results.
      for (size_t i = 1; i < n; ++i) y[i - 1] = 1e6 * (x[i] - x[i - 1]);
      benchmark::DoNotOptimize(y.data());
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kShapingLength));
}

// Raw: Int16 codes to whole bounds; scaled: Float64 values.
void ClipperWorker(benchmark::State& state) {
  const bool raw = state.range(0) == 0;
  state.SetLabel(raw ? "raw Int16" : "scaled Float64");
  const TKXDataPtr input = raw ? BenchSamples(vtInt16, Int16Record()) : BenchSamples(vtFloat64, ShapingRecord());
  const ComPtr<TWorkerClipper> worker(NewData<TWorkerClipper>());
  // Both cases clip at the same signal level, as code 10000 stands for 0.5 in Int16Record.
  worker->SetClipMin(raw ? -10000 : -0.5);
  worker->SetClipMax(raw ? 10000 : 0.5);
  for (auto _ : state) benchmark::DoNotOptimize(worker->Process(input).get());
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kShapingLength));
}
void ClipperKernelLoop(benchmark::State& state) {
  const bool raw = state.range(0) == 0;
  state.SetLabel(raw ? "raw Int16" : "scaled Float64");
  const size_t n = kShapingLength;
  if (raw) {
    const std::vector<int16_t>& x = Int16Record();
    std::vector<int16_t> y(n);
    for (auto _ : state) {
      for (size_t i = 0; i < n; ++i) y[i] = x[i] > 10000 ? int16_t(10000) : x[i] < -10000 ? int16_t(-10000) : x[i];
      benchmark::DoNotOptimize(y.data());
      benchmark::ClobberMemory();
    }
  } else {
    const std::vector<double>& x = ShapingRecord();
    std::vector<double> y(n);
    for (auto _ : state) {
      for (size_t i = 0; i < n; ++i) y[i] = x[i] > 0.5 ? 0.5 : x[i] < -0.5 ? -0.5 : x[i];
      benchmark::DoNotOptimize(y.data());
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kShapingLength));
}

// A view: the time does not grow with the record.
void GainOffsetWorker(benchmark::State& state) {
  // Makes its own record because the length varies with the argument; the vector is declared
  // before the input and so outlives it.
  const std::vector<double> x = ShapingSignal(size_t(state.range(0)));
  const TKXDataPtr input = BenchSamples(vtFloat64, x);
  const ComPtr<TWorkerGainOffset> worker(NewData<TWorkerGainOffset>());
  worker->SetGain(2);
  worker->SetOutputOffset(1);
  for (auto _ : state) benchmark::DoNotOptimize(worker->Process(input).get());
}

// Repeats ShapingSignal's formula and kShapingLength as text, so a change to either must be copied
// here by hand.
const char* const kShapingPythonSignal =
    "import numpy as np\\n"
    "i = np.arange(10000000, dtype=float)\\n"
    "x = np.sin(0.001 * i) + 0.5 * np.sin(0.37 * i)\\n";
// Counterpart of the Float64 case of DifferentiateLoop; NumpyClip likewise matches the scaled case
// of ClipperKernelLoop.
void NumpyDiff(benchmark::State& state) { RunPythonPeer(state, kShapingPythonSignal, "np.diff(x) * 1e6"); }
void NumpyClip(benchmark::State& state) { RunPythonPeer(state, kShapingPythonSignal, "np.clip(x, -0.5, 0.5)"); }

}  // namespace

BENCHMARK(SqrtBlock)->Unit(benchmark::kMillisecond);
BENCHMARK(SqrtLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(AbsBlock)->Unit(benchmark::kMillisecond);
BENCHMARK(AbsLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(ClipperBlock)->Unit(benchmark::kMillisecond);
BENCHMARK(ClipperLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(ComparatorBlock)->Unit(benchmark::kMillisecond);
BENCHMARK(ComparatorLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(IntegratorBlock)->Unit(benchmark::kMillisecond);
BENCHMARK(IntegratorLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(HoldBlock)->Unit(benchmark::kMillisecond);
BENCHMARK(HoldLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(SliceBlock)->Unit(benchmark::kMillisecond);
BENCHMARK(SliceMemcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(DifferentiateWorker)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(DifferentiateLoop)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ClipperWorker)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ClipperKernelLoop)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// Lengths a factor of 10^4 apart show whether the time depends on the record.
BENCHMARK(GainOffsetWorker)->Arg(1000)->Arg(10000000)->Unit(benchmark::kMicrosecond);
// One iteration is enough because timeit already repeats the statement inside the Python run, and
// the time reported is the one it measured.
BENCHMARK(NumpyDiff)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(NumpyClip)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
