// SPDX-License-Identifier: GPL-3.0-or-later
// Interpolating and averaging resampling of 10^7 samples through the resampling worker, against
// plain loops of the same formulas writing into a ready buffer and the numpy forms of the same
// formulas on the same samples, and the same record resampled in parts of 10^4 samples.
// Arguments: ratio x 100, element type (0 Int16, 1 Float64), averaging (0 no, 1 yes).
#include <benchmark/benchmark.h>

#include "analysis/resampling/average_resampling.h"
#include "analysis/resampling/linear_resampling.h"
#include "analysis/resampling/resample_worker.h"
#include "arrays/element_types.h"
#include "arrays/kx_array.h"
#include "data/data_factory.h"
#include "data/data_flags.h"
#include "python_peer.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

// Times one resampling job four ways and reports each as output samples per second. Samples builds
// a repeatable record, and DataOf wraps an array with an axis and flags into the object the worker
// takes. ResampleWorker passes the record whole and ResampleWorkerInParts passes it in pieces.
// PlainLoop and NumpyPeer redo the arithmetic without the worker. Arguments gives the four the
// same list of cases, so rows with equal arguments can be compared.
constexpr int32_t kInputSamples = 10000000, kPartSamples = 10000;

ComPtr<IArrayNew> Samples(TKXVarType type) {
  const ComPtr<IArrayNew> array = TKXArray::Create(type, kInputSamples, 0);
  void* data = array->GetDataPointer();
  std::mt19937 random(7);
  for (int32_t i = 0; i < kInputSamples; ++i) {
    // The cast keeps the low 16 bits of each 32-bit word, so values cover the whole Int16 range.
    // The Float64 record holds the same codes times 0.001.
    const int16_t v = int16_t(random());
    if (type == vtInt16)
      static_cast<int16_t*>(data)[i] = v;
    else
      static_cast<double*>(data)[i] = v * 0.001;
  }
  array->ReleaseDataPointer();
  return array;
}

TKXDataPtr Axis() {
  const ComPtr<IKXDataFactory> axis = CreateDataFactory(nullptr);
  axis->SetDelta(1e-6);
  return axis->Build();
}

TKXDataPtr DataOf(const ComPtr<IArrayNew>& array, const TKXDataPtr& axis, uint32_t flags) {
  const ComPtr<IKXDataFactory> factory = CreateDataFactory(nullptr);
  factory->SetArray(array);
  factory->SetNumeric(true);
  factory->SetBase(axis);
  factory->SetFlags(flags);
  return factory->Build();
}

double Ratio(const benchmark::State& state) { return double(state.range(0)) / 100; }
// Only argument 0 selects Int16; every other value means Float64.
TKXVarType Type(const benchmark::State& state) { return state.range(1) == 0 ? vtInt16 : vtFloat64; }
bool Averaging(const benchmark::State& state) { return state.range(2) != 0; }

// Method and ratio are set once, before timing, and the same worker then serves every iteration.
ComPtr<TWorkerResample> Worker(const benchmark::State& state) {
  const auto worker = NewData<TWorkerResample>();
  if (Averaging(state))
    worker->SetMethodUp(ComPtr<TCustomWorkerResamplingMethod>(NewData<TWorkerResamplingMethodAverage>()));
  else
    worker->SetMethodUp(ComPtr<TCustomWorkerResamplingMethod>(NewData<TWorkerResamplingMethodLinear>()));
  worker->SetRatio(Ratio(state));
  return worker;
}

void ResampleWorker(benchmark::State& state) {
  const TKXDataPtr in = DataOf(Samples(Type(state)), Axis(), kDataFinal);
  const auto worker = Worker(state);
  int64_t count = 0;
  for (auto _ : state) {
    const TKXDataPtr out = worker->Process(in);
    // Taken from the result itself, so the item rate counts output samples; at ratio 2.5 that is
    // about 25 million per pass.
    count = out->GetArray()->GetLength();
    benchmark::DoNotOptimize(out.get());
  }
  state.SetItemsProcessed(state.iterations() * count);
}

void ResampleWorkerInParts(benchmark::State& state) {
  const ComPtr<IArrayNew> samples = Samples(Type(state));
  const TKXDataPtr axis = Axis();
  // Each part in its own array, as a stream delivers them.
  const auto* bytes = static_cast<const uint8_t*>(samples->GetDataPointer());
  const int32_t size = VarTypeSize(Type(state));
  std::vector<TKXDataPtr> parts;
  // The part length must divide kInputSamples, since each part is built with the full
  // kPartSamples. Here 10^7 / 10^4 gives 1000 parts. The first has neither flag, the middle ones
  // only the continuation flag, and the last has continuation and final.
  for (int32_t at = 0; at < kInputSamples; at += kPartSamples)
    parts.push_back(DataOf(TKXArray::CreateOfRaw(Type(state), bytes + int64_t(at) * size, kPartSamples, at), axis,
                           (at ? kDataContinuation : 0) | (at + kPartSamples >= kInputSamples ? kDataFinal : 0)));
  samples->ReleaseDataPointer();
  const auto worker = Worker(state);
  int64_t count = 0;
  for (auto _ : state) {
    // Reset on each pass because the total is multiplied by the iteration count after the loop.
    count = 0;
    for (const TKXDataPtr& part : parts) {
      const TKXDataPtr out = worker->Process(part);
      count += out->GetArray()->GetLength();
    }
  }
  state.SetItemsProcessed(state.iterations() * count);
}

template <class TOut, class TIn>
int64_t PlainInterpolation(const TIn* x, TOut* out, int64_t n, double R) {
  const double step = 1 / R;
  // The last output must not lie beyond the last input, at position n - 1. With n = 10 and R =
  // 2.5, floor(22.5) + 1 = 23 outputs, the last at 22 * 0.4 = 8.8, between x[8] and x[9].
  const int64_t count = int64_t(std::floor(double(n - 1) * R)) + 1;
  for (int64_t j = 0; j < count; ++j) {
    const double p = double(j) * step;
    const int64_t k = int64_t(p);
    const double t = p - double(k);
    const double xk = double(x[k]);
    // An output that falls on the last sample has no right neighbour, so it takes that sample as
    // it is instead of reading x[n].
    out[j] = TOut(k + 1 < n ? xk + t * (double(x[k + 1]) - xk) : xk);
  }
  return count;
}

template <class TOut, class TIn>
int64_t PlainAverage(const TIn* x, TOut* out, int64_t n, double R) {
  const double step = 1 / R;
  const int64_t count = int64_t(std::floor(double(n) * R + 1e-12));
  // k and from carry over between outputs, so the input is walked once and a sample cut by an
  // output's edge is shared by both sides.
  int64_t k = 0;
  double from = 0;
  for (int64_t j = 0; j < count; ++j) {
    const double to = std::min(double(j + 1) * step, double(n));
    TOut sum = 0;
    for (; k < n; ++k) {
      const double left = std::max(double(k), from), right = double(k + 1);
      // The sample ends beyond this output, so only its part up to `to` counts, and k stays on it
      // for the next output. With R = 0.4 the first output covers 0 to 2.5 and weighs x[0], x[1],
      // x[2] by 0.4, 0.4, 0.2; the second takes the other 0.2 of x[2].
      if (right > to) {
        if (to > left) sum = TOut(sum + (to - left) * R * double(x[k]));
        break;
      }
      sum = TOut(sum + (right - left) * R * double(x[k]));
    }
    out[j] = sum;
    from = to;
  }
  return count;
}

void PlainLoop(benchmark::State& state) {
  const ComPtr<IArrayNew> samples = Samples(Type(state));
  const void* x = samples->GetDataPointer();
  const double R = Ratio(state);
  // Averaging applies only when the rate goes down; at ratios 2 and 2.5 the plain loop
  // interpolates whatever the argument says, and NumpyPeer decides the same way.
  const bool average = Averaging(state) && R < 1;
  // Leaves room for either formula's count at any ratio used: at 2.5 it holds 25000002 values for
  // 24999998 outputs.
  std::vector<double> out(size_t(std::ceil(kInputSamples * R)) + 2);
  int64_t count = 0;
  for (auto _ : state) {
    if (Type(state) == vtInt16) {
      auto* o = reinterpret_cast<float*>(out.data());
      const auto* in = static_cast<const int16_t*>(x);
      count = average ? PlainAverage(in, o, kInputSamples, R) : PlainInterpolation(in, o, kInputSamples, R);
    } else {
      const auto* in = static_cast<const double*>(x);
      count = average ? PlainAverage(in, out.data(), kInputSamples, R)
                      : PlainInterpolation(in, out.data(), kInputSamples, R);
    }
    benchmark::DoNotOptimize(out.data());
  }
  samples->ReleaseDataPointer();
  state.SetItemsProcessed(state.iterations() * count);
}

// numpy's legacy generator seeded with 7 gives std::mt19937(7)'s words: the same samples.
void NumpyPeer(benchmark::State& state) {
  const std::string R = std::to_string(Ratio(state));
  const std::string setup =
      "import numpy as np\\nN = " + std::to_string(kInputSamples) +
      "\\ny = np.random.RandomState(7).randint(0, 2**32, N, dtype=np.uint32).astype(np.int16)\\n" +
      (Type(state) == vtInt16 ? "" : "y = y * 0.001\\n") + "R = " + R + "\\nx = np.arange(N + 1, dtype=float)\\n";
  if (Averaging(state) && Ratio(state) < 1) {
    // The running sum with a leading 0 is the integral at sample edges 0 to N. Interpolating it at
    // multiples of 1 / R, differencing and dividing by the step gives the averages. For samples 1,
    // 2, 3, 4, 5 and R = 0.4 the integral at 0, 2.5, 5 is 0, 4.5, 15, giving 1.8 and 4.2.
    RunPythonPeer(state, setup,
                  "np.diff(np.interp(np.arange(int(np.floor(N * R + 1e-12)) + 1) / R, x, "
                  "np.concatenate(([0.0], np.cumsum(y, dtype=float))))) / (1 / R)");
  } else {
    RunPythonPeer(state, setup, "np.interp(np.arange(int(np.floor((N - 1) * R)) + 1) / R, x[:N], y)");
  }
}

void Arguments(benchmark::internal::Benchmark* b) {
  for (int64_t average : {0, 1})
    for (int64_t ratio : {200, 250, 50, 40})
      for (int64_t type : {0, 1}) b->Args({ratio, type, average});
  b->ArgNames({"ratio", "type", "average"});
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(ResampleWorker)->Apply(Arguments);
BENCHMARK(PlainLoop)->Apply(Arguments);
BENCHMARK(ResampleWorkerInParts)->Apply(Arguments);
BENCHMARK(NumpyPeer)->Apply(Arguments)->UseManualTime();

}  // namespace
