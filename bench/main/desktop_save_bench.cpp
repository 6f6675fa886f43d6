// SPDX-License-Identifier: GPL-3.0-or-later
// Saving a desktop that holds about 10^8 bytes of samples (five live sources of 10^7 16-bit
// samples) as a desktop file, next to write() of the same byte count into the same folder.
// Both end with the data on the medium (fsync) and start with nothing left to write back. The
// sources are once 16-bit buffers, once records held as 16-bit codes (instrument channels and
// processing outputs), whose save is also set beside the BIN save of the same records: its user
// time is that of writing the codes as stored.

#include "../sinks/coded_output.h"
#include "bench_folder.h"

#include "core/routines/raw_data_types.h"
#include "main/desktop_writer.h"
#include "main/main_form.h"
#include "main/param_strings.h"
#include "signals/active_signals.h"
#include "signals/tests/buffer_source.h"
#include "sinks/datafiles/data_file_format.h"
#include "sinks/datafiles/data_file_formats.h"
#include "sinks/datafiles/data_file_registration.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr int kSources = 5;
constexpr int64_t kSamples = 10000000;
constexpr int64_t kBytes = kSources * kSamples * 2;

double UserSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec) + double(usage.ru_utime.tv_usec) * 1e-6;
}

// The process's user time per iteration, from the time the loop began.
void CountUserTime(benchmark::State& state, double userAtStart) {
  state.counters["user_ms"] =
      benchmark::Counter((UserSeconds() - userAtStart) * 1e3 / double(std::max<int64_t>(state.iterations(), 1)));
}

// Times the window's desktop save of the active signals into the folder, then lets both go.
void TimeDesktopSaves(benchmark::State& state, const QTemporaryDir& folder, std::unique_ptr<TLMSMainForm> form) {
  const QString file = folder.filePath(QStringLiteral("bench.kxs"));
  const double user = UserSeconds();
  for (auto _ : state) SaveDesktopToFile(*form, file, QString(), 0, true);
  CountUserTime(state, user);
  if (QFileInfo(file).size() < kBytes) state.SkipWithError("the samples were not written");
  ActiveSignals().Clear();
  form.reset();
  state.SetBytesProcessed(state.iterations() * kBytes);
}

void BM_RawWriteDesktopBytes(benchmark::State& state) {
  QTemporaryDir folder(BenchFolderTemplate("lumetra-bench"));
  WriteBackAll(folder.path());
  std::vector<char> block(size_t(kSamples * 2), 1);
  const QByteArray name = QFile::encodeName(folder.filePath(QStringLiteral("raw.bin")));
  const double user = UserSeconds();
  for (auto _ : state) {
    const int fd = ::open(name.constData(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    for (int k = 0; k < kSources; ++k)
      if (::write(fd, block.data(), block.size()) != ssize_t(block.size())) state.SkipWithError("write failed");
    ::fsync(fd);
    ::close(fd);
  }
  CountUserTime(state, user);
  state.SetBytesProcessed(state.iterations() * kBytes);
}

void BM_SaveDesktopToFile(benchmark::State& state) {
  QTemporaryDir folder(BenchFolderTemplate("lumetra-bench"));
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
  TimeDesktopSaves(state, folder, std::move(form));
}

std::vector<ComPtr<TKXDataOutputDual>>& CodedRecords() {
  static std::vector<ComPtr<TKXDataOutputDual>> records = [] {
    std::vector<ComPtr<TKXDataOutputDual>> made;
    for (int k = 0; k < kSources; ++k) made.push_back(CodedOutput(kSamples, k));
    return made;
  }();
  return records;
}

void BM_SaveDesktopOfCodedRecords(benchmark::State& state) {
  QTemporaryDir folder(BenchFolderTemplate("lumetra-bench"));
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.filePath(QStringLiteral("config"))));
  InitAppParamStrings({folder.filePath(QStringLiteral("lumetra"))});
  auto form = std::make_unique<TLMSMainForm>();
  for (const ComPtr<TKXDataOutputDual>& record : CodedRecords()) ActiveSignals().Add(record.get());
  WriteBackAll(folder.path());
  TimeDesktopSaves(state, folder, std::move(form));
}

// The same records in one BIN file (UINT16, the format's default), flushed and renamed as every
// save is.
void BM_SaveCodedRecordsAsBin(benchmark::State& state) {
  RegisterDataFileFormats();
  QTemporaryDir folder(BenchFolderTemplate("lumetra-bench"));
  TInterfaceList list;
  for (const ComPtr<TKXDataOutputDual>& record : CodedRecords())
    list.append(ComPtr<IInterface>(QueryAs<IInterface>(static_cast<ISource*>(record.get()))));
  TCustomDataFileFormat* format = DataFileFormats().GetFormatFromExtension(QStringLiteral("bin"));
  if (!format || !format->CanSaveObjectData(list)) state.SkipWithError("the format cannot save the records");
  const QString file = folder.filePath(QStringLiteral("records.bin"));
  WriteBackAll(folder.path());
  const double user = UserSeconds();
  for (auto _ : state)
    if (!DataFileFormats().SaveObjectData(list, file, format->FileTypeID(), QString()))
      state.SkipWithError("the save failed");
  CountUserTime(state, user);
  state.SetBytesProcessed(state.iterations() * kBytes);
}

BENCHMARK(BM_RawWriteDesktopBytes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveDesktopToFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveDesktopOfCodedRecords)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveCodedRecordsAsBin)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
