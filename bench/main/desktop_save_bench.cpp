// Saving a desktop that holds about 10^8 bytes of samples (five live sources of 10^7 16-bit
// samples) as a desktop file, next to write() of the same byte count into the same folder.
// Both end with the data on the medium (fsync) and start with nothing left to write back.

#include "core/routines/raw_data_types.h"
#include "main/desktop_writer.h"
#include "main/main_form.h"
#include "main/param_strings.h"
#include "signals/active_signals.h"
#include "signals/tests/buffer_source.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <memory>

namespace {

constexpr int kSources = 5;
constexpr int64_t kSamples = 10000000;
constexpr int64_t kBytes = kSources * kSamples * 2;

// The folder of both the writer and its peer: LUMETRA_BENCH_DIR, else the temporary folder.
QString BenchFolderTemplate() {
  const QString root =
      qEnvironmentVariableIsEmpty("LUMETRA_BENCH_DIR") ? QDir::tempPath() : qEnvironmentVariable("LUMETRA_BENCH_DIR");
  return root + QStringLiteral("/lumetra-bench-XXXXXX");
}

void WriteBackAll(const QString& folder) {
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::syncfs(fd);
  ::close(fd);
}

void BM_RawWriteDesktopBytes(benchmark::State& state) {
  QTemporaryDir folder(BenchFolderTemplate());
  WriteBackAll(folder.path());
  std::vector<char> block(size_t(kSamples * 2), 1);
  const QByteArray name = QFile::encodeName(folder.filePath(QStringLiteral("raw.bin")));
  for (auto _ : state) {
    const int fd = ::open(name.constData(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    for (int k = 0; k < kSources; ++k)
      if (::write(fd, block.data(), block.size()) != ssize_t(block.size())) state.SkipWithError("write failed");
    ::fsync(fd);
    ::close(fd);
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}

void BM_SaveDesktopToFile(benchmark::State& state) {
  QTemporaryDir folder(BenchFolderTemplate());
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.filePath(QStringLiteral("config"))));
  InitAppParamStrings({folder.filePath(QStringLiteral("lumetra"))});
  WriteBackAll(folder.path());
  auto form = std::make_unique<TLMSMainForm>();
  std::vector<ComPtr<TBufferSource>> sources;
  for (int k = 0; k < kSources; ++k) {
    std::vector<int16_t> samples(static_cast<size_t>(kSamples));
    for (int64_t i = 0; i < kSamples; ++i) samples[size_t(i)] = int16_t(30000 * std::sin(double(i) * 0.001 + k));
    sources.push_back(BufferSource(samples, dtInt16, -32768, 32767, 1e6));
    sources.back()->SetResolution(16);
    ActiveSignals().Add(sources.back().get());
  }
  const QString file = folder.filePath(QStringLiteral("bench.kxs"));
  for (auto _ : state) SaveDesktopToFile(*form, file, QString(), 0, true);
  if (QFileInfo(file).size() < kBytes) state.SkipWithError("the samples were not written");
  ActiveSignals().Clear();
  form.reset();
  state.SetBytesProcessed(state.iterations() * kBytes);
}

BENCHMARK(BM_RawWriteDesktopBytes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveDesktopToFile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
