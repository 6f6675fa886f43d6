// SPDX-License-Identifier: GPL-3.0-or-later
// The classic graph objects next to their plain peers, one thread, in the same run:
// - the data collector appending blocks of 10^4 Int16 samples to a full scrolling buffer
//   (foContinue, whose buffer holds at most 10^6 samples), in both fill modes, against memmove of
//   the kept samples plus memcpy of the block;
// - the classic source computing 67 108 864 Float64 sine samples against a std::cos loop;
// - the average folding a block of 10^6 samples against the Eigen expression r = a r + b s;
// - the sum of eight inputs of 10^6 samples at equal rates against an Eigen sum.

#include "scheme/add_subtract_block.h"
#include "scheme/average_block.h"
#include "scheme/data_collector.h"
#include "scheme/source_signal_generator.h"
#include "signals/tests/buffer_source.h"

#include <Eigen/Core>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace {

constexpr int64_t kCollectorBlock = 10000;
constexpr int64_t kSineSamples = 67108864;
constexpr int64_t kFoldSamples = 1000000;
constexpr int kSumInputs = 8;

// A collector whose scrolling buffer is full, fed block after block of one stream.
class TFullCollector {
 public:
  explicit TFullCollector(TDataCollectorFillMode mode)
      : FSource(BufferSource(std::vector<int16_t>(size_t(kCollectorBlock), 7), dtInt16, -10, 10, 1e6)),
        FCollector(NewObject<TIODataCollector>(nullptr)) {
    FCollector->SetFullOption(foContinue);
    FCollector->SetFillMode(mode);
    FCollector->SetDataSize(FCollector->DataSizeMax());
    FCollector->ConnectSource(FSource.get());
    FSource->Changed(change::NewData);
    while (FCollector->GetSamplesInBuffer() < FCollector->GetCapacity()) Append();
  }
  ~TFullCollector() {
    FCollector->HideNotify();
    FSource->HideNotify();
  }
  void Append() { FSource->Changed(change::NewData | change::ContinuationPart); }
  int64_t Capacity() { return FCollector->GetCapacity(); }

 private:
  ComPtr<TBufferSource> FSource;
  ComPtr<TIODataCollector> FCollector;
};

void CollectorAppendsToAFullBuffer(benchmark::State& state) {
  TFullCollector collector(TDataCollectorFillMode(state.range(0)));
  for (auto _ : state) collector.Append();
  state.counters["buffer"] = double(collector.Capacity());
  state.SetBytesProcessed(int64_t(state.iterations()) * collector.Capacity() * 2);
}
BENCHMARK(CollectorAppendsToAFullBuffer)->Arg(fmLeftToRight)->Arg(fmRightToLeft)->Unit(benchmark::kMicrosecond);

void CollectorPeerMovesAndCopies(benchmark::State& state) {
  const int64_t capacity = TIODataCollector::kDataSizeMaxScrolling;
  std::vector<int16_t> buffer(size_t(capacity), 1), block(size_t(kCollectorBlock), 7);
  for (auto _ : state) {
    std::memmove(buffer.data(), buffer.data() + kCollectorBlock, size_t(capacity - kCollectorBlock) * 2);
    std::memcpy(buffer.data() + capacity - kCollectorBlock, block.data(), size_t(kCollectorBlock) * 2);
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * capacity * 2);
}
BENCHMARK(CollectorPeerMovesAndCopies)->Unit(benchmark::kMicrosecond);

void SourceComputesASine(benchmark::State& state) {
  ComPtr<TSourceSignalGenerator> generator(NewObject<TSourceSignalGenerator>(nullptr));
  generator->SetDataLength(kSineSamples);
  double phase = 0;
  for (auto _ : state) {
    phase = phase == 0 ? 0.25 : 0;
    generator->SetPhase(phase);  // every change computes the whole buffer
    benchmark::DoNotOptimize(generator->Data().data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kSineSamples);
  generator->HideNotify();
}
BENCHMARK(SourceComputesASine)->Unit(benchmark::kMillisecond);

void SinePeerCosLoop(benchmark::State& state) {
  std::vector<double> x(static_cast<size_t>(kSineSamples));
  const double step = 2 * std::numbers::pi / 100;  // the default 100 samples a period
  double phase = 0;
  for (auto _ : state) {
    phase = phase == 0 ? 0.25 : 0;
    for (int64_t i = 0; i < kSineSamples; ++i) x[size_t(i)] = 10 * std::cos(step * double(i) - phase);
    benchmark::DoNotOptimize(x.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kSineSamples);
}
BENCHMARK(SinePeerCosLoop)->Unit(benchmark::kMillisecond);

void AverageFoldsABlock(benchmark::State& state) {
  ComPtr<TBufferSource> source = BufferSource(std::vector<double>(size_t(kFoldSamples), 0.5), dtFloat64, -10, 10);
  ComPtr<TIOAverage> average(NewObject<TIOAverage>(nullptr));
  average->SetCount(16);
  average->SetRunningAverage(true);
  average->ConnectSource(source.get());
  for (auto _ : state) source->Changed(change::NewData | change::FinalPart);
  state.SetItemsProcessed(int64_t(state.iterations()) * kFoldSamples);
  average->HideNotify();
  source->HideNotify();
}
BENCHMARK(AverageFoldsABlock)->Unit(benchmark::kMicrosecond);

void AveragePeerEigenFold(benchmark::State& state) {
  Eigen::ArrayXd r = Eigen::ArrayXd::Zero(kFoldSamples), s = Eigen::ArrayXd::Constant(kFoldSamples, 0.5);
  const double a = 15.0 / 16, b = 1.0 / 16;
  for (auto _ : state) {
    r = a * r + b * s;
    benchmark::DoNotOptimize(r.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kFoldSamples);
}
BENCHMARK(AveragePeerEigenFold)->Unit(benchmark::kMicrosecond);

void AddSubtractSumsEightInputs(benchmark::State& state) {
  ComPtr<TIOAddSubtract> sum(NewObject<TIOAddSubtract>(nullptr));
  std::vector<ComPtr<TBufferSource>> inputs;
  for (int i = 0; i < kSumInputs; ++i) {
    inputs.push_back(BufferSource(std::vector<double>(size_t(kFoldSamples), double(i)), dtFloat64, -10, 10));
    sum->ConnectSource(inputs.back().get());
  }
  // All inputs announce new data together, as one measurement's channels do: one computation.
  for (auto _ : state) {
    for (const ComPtr<TBufferSource>& input : inputs) input->HoldChanges(true);
    for (const ComPtr<TBufferSource>& input : inputs) {
      input->Changed(change::NewData);
      input->ReleaseChanges();
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kFoldSamples);
  sum->HideNotify();
  for (const ComPtr<TBufferSource>& input : inputs) input->HideNotify();
}
BENCHMARK(AddSubtractSumsEightInputs)->Unit(benchmark::kMicrosecond);

void AddSubtractPeerEigenSum(benchmark::State& state) {
  std::vector<Eigen::ArrayXd> inputs;
  for (int i = 0; i < kSumInputs; ++i) inputs.push_back(Eigen::ArrayXd::Constant(kFoldSamples, double(i)));
  Eigen::ArrayXd result(kFoldSamples);
  for (auto _ : state) {
    result = inputs[0] + inputs[1] + inputs[2] + inputs[3] + inputs[4] + inputs[5] + inputs[6] + inputs[7];
    benchmark::DoNotOptimize(result.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kFoldSamples);
}
BENCHMARK(AddSubtractPeerEigenSum)->Unit(benchmark::kMicrosecond);

}  // namespace
