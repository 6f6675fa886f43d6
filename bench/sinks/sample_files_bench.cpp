// SPDX-License-Identifier: GPL-3.0-or-later
// The sample encoder against a plain copy of its output bytes, and the CSV rows against a plain
// printf-and-fwrite loop.

#include "core/floatcodes/float_code_levels.h"
#include "core/routines/raw_data_types.h"
#include "core/routines/sample_conversion.h"
#include "core/routines/stream_types.h"
#include "sinks/datafiles/csv_writer.h"
#include "sinks/datafiles/interleaved_samples.h"
#include "signals/tests/buffer_source.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr int64_t kSamplesPerSource = 1 << 20;

std::vector<double> Wave(int64_t n, double phase) {
  std::vector<double> v(static_cast<size_t>(n));
  for (int64_t i = 0; i < n; ++i) v[size_t(i)] = 0.9 * std::sin(double(i) * 0.001 + phase);
  return v;
}

// Memory that keeps its bytes between runs, so only the encoding is measured.
class TReusedMemoryStream : public TStream {
 public:
  explicit TReusedMemoryStream(int64_t capacity) : FData(size_t(capacity)) {}
  int64_t Size() const override { return FPosition; }
  void SetSize(int64_t size) override { FPosition = size; }
  int64_t Position() const override { return FPosition; }
  void Seek(int64_t position) override { FPosition = position; }
  int64_t Read(void*, int64_t) override { return 0; }
  int64_t Write(const void* buffer, int64_t count) override {
    std::memcpy(FData.data() + FPosition, buffer, size_t(count));
    FPosition += count;
    return count;
  }

 private:
  std::vector<char> FData;
  int64_t FPosition = 0;
};

void BM_WriteInterleavedSamples(benchmark::State& state) {
  const int n = int(state.range(0));
  TInterfaceList list;
  std::vector<ComPtr<TBufferSource>> keep;
  for (int k = 0; k < n; ++k) {
    keep.push_back(BufferSource<double>(Wave(kSamplesPerSource, k), dtFloat64));
    list.append(QueryAs<IInterface>(keep.back().get()));
  }
  TReusedMemoryStream out(kSamplesPerSource * n * 2);
  for (auto _ : state) {
    out.Seek(0);
    WriteInterleavedSamples(out, list, 0, kSamplesPerSource, dtInt16, true);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kSamplesPerSource * n * 2);
}
BENCHMARK(BM_WriteInterleavedSamples)->Arg(1)->Arg(2)->Arg(4)->Arg(8);

// Peer: copying the same number of output bytes.
void BM_MemcpyOfOutputBytes(benchmark::State& state) {
  const int64_t bytes = kSamplesPerSource * state.range(0) * 2;
  std::vector<char> from(static_cast<size_t>(bytes), 1), to(static_cast<size_t>(bytes));
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), size_t(bytes));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_MemcpyOfOutputBytes)->Arg(1)->Arg(2)->Arg(4)->Arg(8);

constexpr int64_t kEncodedSamples = 1000000;

// One source of 10^6 Float64 samples into Int16 with clamping, as the data files encode; a
// tenth of the samples lie beyond the range. The range is -1..1 (a power-of-two width, whose
// scale is exact) or -5..5 (whose products are checked against the half steps).
std::vector<double> EncodedWave(double range) {
  std::vector<double> wave = Wave(kEncodedSamples, 0);
  for (double& x : wave) x *= 1.2 * range;
  return wave;
}

void BM_EncodeFloat64ToInt16(benchmark::State& state) {
  const double range = double(state.range(0));
  // The second argument caps the processor level, so that a machine with AVX-512 measures the
  // AVX2 form too; the label names the level that ran.
  LimitFloatCodeLevel(TFloatCodeLevel(state.range(1)));
  state.SetLabel(FloatCodeLevel() == TFloatCodeLevel::Avx512 ? "avx512"
                 : FloatCodeLevel() == TFloatCodeLevel::Avx2 ? "avx2"
                                                             : "below avx2");
  const ComPtr<TBufferSource> source = BufferSource<double>(EncodedWave(range), dtFloat64, -range, range);
  TInterfaceList list;
  list.append(QueryAs<IInterface>(source.get()));
  TReusedMemoryStream out(kEncodedSamples * 2);
  for (auto _ : state) {
    out.Seek(0);
    WriteInterleavedSamples(out, list, 0, kEncodedSamples, dtInt16, true);
    benchmark::ClobberMemory();
  }
  LimitFloatCodeLevel(TFloatCodeLevel::Avx512);
  state.SetBytesProcessed(state.iterations() * kEncodedSamples * 2);
}
BENCHMARK(BM_EncodeFloat64ToInt16)
    ->Unit(benchmark::kMicrosecond)
    ->ArgNames({"range", "level"})
    ->ArgsProduct({{1, 5}, {int64_t(TFloatCodeLevel::Avx2), int64_t(TFloatCodeLevel::Avx512)}});

// The conversion alone, without the stream.
void BM_ConvertSamplesClampedFloat64ToInt16(benchmark::State& state) {
  const double range = double(state.range(0));
  const std::vector<double> wave = EncodedWave(range);
  std::vector<int16_t> codes(static_cast<size_t>(kEncodedSamples));
  for (auto _ : state) {
    ConvertSamplesClamped(wave.data(), codes.data(), dtFloat64, dtInt16, kEncodedSamples, -range, range);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kEncodedSamples * 2);
}
BENCHMARK(BM_ConvertSamplesClampedFloat64ToInt16)->Unit(benchmark::kMicrosecond)->ArgName("range")->Arg(1)->Arg(5);

// Peers: copying the encoder's output bytes, and (the least any encoder reads) its input bytes.
void MemcpyOf(benchmark::State& state, int64_t bytes) {
  std::vector<char> from(static_cast<size_t>(bytes), 1), to(static_cast<size_t>(bytes));
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), size_t(bytes));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * bytes);
}
void BM_MemcpyOfInt16Output(benchmark::State& state) { MemcpyOf(state, kEncodedSamples * 2); }
void BM_MemcpyOfFloat64Input(benchmark::State& state) { MemcpyOf(state, kEncodedSamples * 8); }
BENCHMARK(BM_MemcpyOfInt16Output)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyOfFloat64Input)->Unit(benchmark::kMicrosecond);

constexpr int64_t kCsvRows = 200000;

void BM_WriteASCIIData(benchmark::State& state) {
  QTemporaryDir dir;
  const auto a = BufferSource<double>(Wave(kCsvRows, 0), dtFloat64);
  const auto b = BufferSource<double>(Wave(kCsvRows, 1), dtFloat64);
  TCSVColumns columns;
  TCSVNumbers numbers;
  for (auto _ : state) {
    TFileStream file(dir.filePath(QStringLiteral("rows.csv")), TFileStream::Mode::Create);
    WriteASCIIData(file, ListOf(a, b), 0, kCsvRows, 0, 0, 1e-3, columns, numbers);
  }
  state.SetItemsProcessed(state.iterations() * kCsvRows);
}
BENCHMARK(BM_WriteASCIIData)->Unit(benchmark::kMillisecond);

// Peer: the same rows through snprintf("%.8g") and a buffered fwrite.
void BM_SnprintfRows(benchmark::State& state) {
  QTemporaryDir dir;
  const std::vector<double> a = Wave(kCsvRows, 0), b = Wave(kCsvRows, 1);
  const QByteArray name = dir.filePath(QStringLiteral("rows.csv")).toLocal8Bit();
  for (auto _ : state) {
    FILE* f = std::fopen(name.constData(), "wb");
    char line[96];
    for (int64_t r = 0; r < kCsvRows; ++r) {
      const int n =
          std::snprintf(line, sizeof line, "%.15g;%.8g;%.8g\r\n", double(r) * 1e-3, a[size_t(r)], b[size_t(r)]);
      std::fwrite(line, 1, size_t(n), f);
    }
    std::fclose(f);
  }
  state.SetItemsProcessed(state.iterations() * kCsvRows);
}
BENCHMARK(BM_SnprintfRows)->Unit(benchmark::kMillisecond);

}  // namespace
