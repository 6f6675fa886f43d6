// SPDX-License-Identifier: GPL-3.0-or-later
// Sustained disk writing: 4 sources of 10^6 samples per data set streamed by the disk writer,
// each next to raw write() of the same byte count into the same folder.

#include "signals/tests/buffer_source.h"
#include "sinks/diskwriter/bin_stream_format.h"
#include "sinks/diskwriter/disk_writer_registration.h"
#include "sinks/diskwriter/disk_writer_sink.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int kSources = 4;
constexpr int64_t kSamples = 1000000;
// Files start over after this many sets, so a file stays far below 4 GiB and both sides flush their
// dirty pages outside the timing before the shared disk throttles either of them.
constexpr int kSetsPerFile = 8;

// The folder of both the writer and its peer: LUMETRA_BENCH_DIR, else the temporary folder.
QString BenchFolderTemplate() {
  const QString root =
      qEnvironmentVariableIsEmpty("LUMETRA_BENCH_DIR") ? QDir::tempPath() : qEnvironmentVariable("LUMETRA_BENCH_DIR");
  return root + QStringLiteral("/lumetra-bench-XXXXXX");
}

template <class T>
ComPtr<TBufferSource> Source(uint32_t type, int k) {
  std::vector<T> v(static_cast<size_t>(kSamples));
  for (int64_t i = 0; i < kSamples; ++i) v[size_t(i)] = T(1000 * std::sin(double(i) * 0.001 + k));
  ComPtr<TBufferSource> s = BufferSource(v, type, -32768, 32767, 1e6);
  s->SetResolution(16);
  return s;
}

// Both sides start with nothing left to write back and leave nothing behind, so neither pays for
// the other's dirty pages.
void WriteBackAll(const QString& folder) {
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::syncfs(fd);
  ::close(fd);
}

void Stream(benchmark::State& state, uint32_t fileType, uint32_t sampleType, int64_t bytesPerSample) {
  RegisterStreamFormats();
  QTemporaryDir folder(BenchFolderTemplate());
  WriteBackAll(folder.path());
  ComPtr<TSinkDiskWriter> w(NewObject<TSinkDiskWriter>(nullptr));
  for (int32_t i = 0; i < w->FormatCount(); ++i)
    if (w->FormatClass(i).FileTypeID == fileType) w->SetFormatIndex(i);
  if (fileType == 3) static_cast<TBINStreamFormat*>(w->StreamFormat())->SetOutputDataType(0x800);
  w->SetBaseFileName(folder.filePath(QStringLiteral("bench")));
  std::vector<ComPtr<TBufferSource>> sources;
  for (int k = 0; k < kSources; ++k) {
    sources.push_back(sampleType == 0x800     ? Source<int16_t>(sampleType, k)
                      : sampleType == 0x40000 ? Source<float>(sampleType, k)
                                              : Source<double>(sampleType, k));
    w->ConnectSource(sources.back().get());
  }
  int set = 0;
  for (auto _ : state) {
    const uint32_t changes = set % kSetsPerFile == 0 ? change::NewData : change::NewData | change::ContinuationPart;
    for (auto& s : sources) s->Changed(changes);
    if (++set % kSetsPerFile == 0) {
      state.PauseTiming();
      w->CloseFiles();
      for (const QString& f : QDir(folder.path()).entryList(QDir::Files)) QFile::remove(folder.filePath(f));
      state.ResumeTiming();
    }
  }
  if (w->GetSourceCount() != kSources) state.SkipWithError("the writer disconnected its sources");
  w->CloseFiles();
  WriteBackAll(folder.path());
  w->DisconnectSources();
  state.SetBytesProcessed(state.iterations() * kSources * kSamples * bytesPerSample);
}

// The peers write one file per source through write(). Like the writer's, their files are
// created anew in the timed part and flushed and deleted outside it. WriteSet(files) writes one
// data set.
template <class WriteSet>
void RawWriteSets(benchmark::State& state, int64_t bytesPerSample, WriteSet&& writeSet) {
  QTemporaryDir folder(BenchFolderTemplate());
  WriteBackAll(folder.path());
  std::vector<int> files;
  const auto name = [&](int k) { return QFile::encodeName(folder.filePath(QStringLiteral("raw%1").arg(k))); };
  const auto close = [&] {
    for (int fd : files) {
      ::fsync(fd);
      ::close(fd);
    }
    files.clear();
    for (int k = 0; k < kSources; ++k) ::unlink(name(k).constData());
  };
  int set = 0;
  for (auto _ : state) {
    if (files.empty())
      for (int k = 0; k < kSources; ++k)
        files.push_back(::open(name(k).constData(), O_CREAT | O_TRUNC | O_WRONLY, 0644));
    if (!writeSet(files)) state.SkipWithError("write failed");
    if (++set % kSetsPerFile == 0) {
      state.PauseTiming();
      close();
      state.ResumeTiming();
    }
  }
  close();
  WriteBackAll(folder.path());
  state.SetBytesProcessed(state.iterations() * kSources * kSamples * bytesPerSample);
}

bool WriteAll(int fd, const void* bytes, size_t size) { return ::write(fd, bytes, size) == ssize_t(size); }

// The peer: the same bytes per data set, each source's from its own block as the writer's
// sources hold their own samples.
void RawWrite(benchmark::State& state, int64_t bytesPerSample) {
  const std::vector<std::vector<char>> blocks(kSources, std::vector<char>(size_t(kSamples * bytesPerSample), 1));
  RawWriteSets(state, bytesPerSample, [&](const std::vector<int>& files) {
    bool written = true;
    for (int k = 0; k < kSources; ++k)
      written &= WriteAll(files[size_t(k)], blocks[size_t(k)].data(), blocks[size_t(k)].size());
    return written;
  });
}

// The least a writer of Float64 sources into 16-bit files does: besides writing the output it
// reads the sources, four times the bytes it writes. Here each source is read by copying it
// piece by piece into a buffer that stays in the cache.
struct TFloat64Sources {
  static constexpr int64_t kPiece = 4096;
  std::vector<std::vector<double>> samples =
      std::vector<std::vector<double>>(kSources, std::vector<double>(size_t(kSamples), 0.5));
  std::vector<double> piece = std::vector<double>(static_cast<size_t>(kPiece));
  void Read(int k) {
    for (int64_t done = 0; done < kSamples; done += kPiece) {
      const int64_t n = std::min(kPiece, kSamples - done);
      std::memcpy(piece.data(), samples[size_t(k)].data() + done, size_t(n) * sizeof(double));
      benchmark::DoNotOptimize(piece.data());
    }
  }
};

// The reading alone, beside the raw peer it shows what a converting writer cannot go below.
void ReadFloat64(benchmark::State& state) {
  TFloat64Sources sources;
  for (auto _ : state)
    for (int k = 0; k < kSources; ++k) sources.Read(k);
  state.SetBytesProcessed(state.iterations() * kSources * kSamples * 2);
}

// Reading, and the output bytes written from their own block as the raw peer writes them.
void RawReadAndWriteFloat64(benchmark::State& state) {
  TFloat64Sources sources;
  const std::vector<std::vector<int16_t>> codes(kSources, std::vector<int16_t>(size_t(kSamples), 1));
  RawWriteSets(state, 2, [&](const std::vector<int>& files) {
    bool written = true;
    for (int k = 0; k < kSources; ++k) {
      sources.Read(k);
      written &= WriteAll(files[size_t(k)], codes[size_t(k)].data(), codes[size_t(k)].size() * 2);
    }
    return written;
  });
}

void BM_RawWrite16(benchmark::State& state) { RawWrite(state, 2); }
void BM_DiskWriterBIN16(benchmark::State& state) { Stream(state, 3, 0x800, 2); }
void BM_DiskWriterWAV16(benchmark::State& state) { Stream(state, 2, 0x800, 2); }
void BM_RawWrite32(benchmark::State& state) { RawWrite(state, 4); }
void BM_DiskWriterMATSingle(benchmark::State& state) { Stream(state, 1, 0x40000, 4); }
// Converting paths: Float64 sources into 16-bit binary and single-precision MAT, and CSV text.
void BM_DiskWriterBINFromFloat64(benchmark::State& state) { Stream(state, 3, 0x80000, 2); }
void BM_RawReadAndWriteFloat64(benchmark::State& state) { RawReadAndWriteFloat64(state); }
void BM_ReadFloat64(benchmark::State& state) { ReadFloat64(state); }
void BM_DiskWriterMATFromInt16(benchmark::State& state) { Stream(state, 1, 0x800, 4); }
void BM_DiskWriterCSV(benchmark::State& state) { Stream(state, 4, 0x40000, 4); }

BENCHMARK(BM_RawWrite16)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DiskWriterBIN16)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DiskWriterWAV16)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawWrite32)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DiskWriterMATSingle)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DiskWriterBINFromFloat64)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawReadAndWriteFloat64)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadFloat64)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DiskWriterMATFromInt16)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DiskWriterCSV)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
