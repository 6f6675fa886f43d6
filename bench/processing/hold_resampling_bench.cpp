// SPDX-License-Identifier: GPL-3.0-or-later
// Sample-and-hold resampling of 10^7 and 10^8 samples through the worker, against a plain index
// loop that picks the same samples into a ready buffer and against a memcpy of the output's bytes;
// and a stream of such records as an instrument delivers them, each in a new input array while a
// sink holds the output before. The worker's first record, which sets up, is not timed.
// Arguments: ratio x 100, element type (0 Int16, 1 Float64), samples.
#include <benchmark/benchmark.h>

#include "arrays/kx_array.h"
#include "data/data_factory.h"
#include "processing/resampling/constant_resampling.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

TKXDataPtr DataOn(const ComPtr<IArrayNew>& array) {
  const ComPtr<IKXDataFactory> axis = CreateDataFactory(nullptr);
  axis->SetStart(0);
  axis->SetDelta(1e-6);
  const ComPtr<IKXDataFactory> factory = CreateDataFactory(nullptr);
  factory->SetArray(array);
  factory->SetNumeric(true);
  factory->SetBase(axis->Build());
  factory->SetFlags(kDataFinal);
  return factory->Build();
}

TKXDataPtr Input(TKXVarType type, int32_t samples) {
  const ComPtr<IArrayNew> array = TKXArray::Create(type, samples, 0);
  void* data = array->GetDataPointer();
  if (type == vtInt16)
    for (int32_t i = 0; i < samples; ++i) static_cast<int16_t*>(data)[i] = int16_t(i);
  else
    for (int32_t i = 0; i < samples; ++i) static_cast<double*>(data)[i] = i;
  array->ReleaseDataPointer();
  return DataOn(array);
}

// The same samples in an array of their own, as the next record of a stream arrives.
TKXDataPtr NewRecordOf(const TKXDataPtr& record) {
  const ComPtr<IArrayNew> array = record->GetArray();
  const TKXDataPtr copy = DataOn(
      TKXArray::CreateOfRaw(array->GetElementType(), array->GetDataPointer(), array->GetLength(), array->GetLow()));
  array->ReleaseDataPointer();
  return copy;
}

double Ratio(const benchmark::State& state) { return double(state.range(0)) / 100; }
TKXVarType Type(const benchmark::State& state) { return state.range(1) == 0 ? vtInt16 : vtFloat64; }
int32_t Samples(const benchmark::State& state) { return int32_t(state.range(2)); }
int64_t OutputCount(const benchmark::State& state) { return int64_t(std::ceil(Samples(state) * Ratio(state))); }

void HoldWorker(benchmark::State& state) {
  const TKXDataPtr in = Input(Type(state), Samples(state));
  const auto worker = NewData<TWorkerResamplingMethodConstant>();
  worker->SetRatio(Ratio(state));
  worker->Process(in);
  for (auto _ : state) {
    worker->InvalidateCache();
    benchmark::DoNotOptimize(worker->Process(in));
  }
  state.SetItemsProcessed(state.iterations() * OutputCount(state));
}

void HoldWorkerStream(benchmark::State& state) {
  const TKXDataPtr first = Input(Type(state), Samples(state));
  const auto worker = NewData<TWorkerResamplingMethodConstant>();
  worker->SetRatio(Ratio(state));
  TKXDataPtr held = worker->Process(first);
  for (auto _ : state) {
    state.PauseTiming();
    const TKXDataPtr record = NewRecordOf(first);
    state.ResumeTiming();
    // The sink lets go of the output before only once it has the new one.
    held = worker->Process(record);
  }
  state.SetItemsProcessed(state.iterations() * OutputCount(state));
}

template <class T>
void Pick(const T* src, T* dst, int64_t count, double r) {
  const double inv = 1 / r;
  for (int64_t j = 0; j < count; ++j) dst[j] = src[int64_t(double(j) * inv)];
}

void PlainIndexLoop(benchmark::State& state) {
  const double r = Ratio(state);
  const int64_t count = OutputCount(state);
  const TKXDataPtr in = Input(Type(state), Samples(state));
  const ComPtr<IArrayNew> array = in->GetArray();
  const void* src = array->GetDataPointer();
  std::vector<uint8_t> out(size_t(count + 1) * size_t(array->GetElementSize()));
  for (auto _ : state) {
    if (Type(state) == vtInt16)
      Pick(static_cast<const int16_t*>(src), reinterpret_cast<int16_t*>(out.data()), count, r);
    else
      Pick(static_cast<const double*>(src), reinterpret_cast<double*>(out.data()), count, r);
    benchmark::DoNotOptimize(out.data());
  }
  array->ReleaseDataPointer();
  state.SetItemsProcessed(state.iterations() * count);
}

void MemcpyOfTheOutput(benchmark::State& state) {
  const int64_t count = OutputCount(state);
  const size_t bytes = size_t(count) * (Type(state) == vtInt16 ? 2 : 8);
  std::vector<uint8_t> from(bytes, 1), to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
  }
  state.SetItemsProcessed(state.iterations() * count);
}

// Every ratio and type on 10^7 samples; on 10^8 one output of 400 MB (ratio 2, Int16), whose
// pages a worker that took fresh memory for each record would fault in on every call.
void Arguments(benchmark::internal::Benchmark* b) {
  for (int64_t ratio : {200, 50, 150})
    for (int64_t type : {0, 1}) b->Args({ratio, type, 10000000});
  b->Args({200, 0, 100000000});
  b->ArgNames({"ratio", "type", "samples"});
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(HoldWorker)->Apply(Arguments);
BENCHMARK(HoldWorkerStream)->Apply(Arguments);
BENCHMARK(PlainIndexLoop)->Apply(Arguments);
BENCHMARK(MemcpyOfTheOutput)->Apply(Arguments);

}  // namespace
