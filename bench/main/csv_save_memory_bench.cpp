// SPDX-License-Identifier: GPL-3.0-or-later
// The CSV save of a desktop's record beside the open of that desktop, as `lumetra -console -d
// desk.kxs -SaveScp x.csv` opens and saves it, each run in a process of its own on the processors
// given: the peak memory of the open and of the save (the process's high-water mark once the
// desktop is open, and once the record is saved), and the save's time beside its limit, dd's
// writing of the same number of bytes (1 MiB writes from memory, then fdatasync, as `dd bs=1M
// conv=fdatasync` does) into the same folder. The record is one channel of the demo oscilloscope,
// 16-bit codes. The save may hold 5 % or 16 MB more than the open, whichever is more
// ("allowed MB"). Records of 10^6 and 10^7 samples run always; LUMETRA_BENCH_LARGEST_RECORD (1e8,
// 1e9) adds the larger ones, whose files take 2.3 GB and 23 GB.

#include "bench_folder.h"
#include "free_processors.h"

#include "demo_application.h"
#include "main/demo_device_info.h"
#include "main/desktop_writer.h"
#include "main/file_loading.h"
#include "main/main_form.h"
#include "main/stored_devices.h"
#include "signals/devices/device_list.h"
#include "signals/settings/instrument_interfaces.h"
#include "sinks/datafiles/data_file_format.h"
#include "sinks/datafiles/data_file_formats.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr double kAllowedShare = 0.05;
constexpr double kAllowedMB = 16;
constexpr int kMeasurementTimeoutMs = 600000;
// dd's block size (bs=1M), and the most of the file it writes from, over and over.
constexpr size_t kDdBlock = size_t(1) << 20;
constexpr qint64 kDdSourceBytes = qint64(64) << 20;
constexpr int kRunFailed = 1;

// The folder of the desktops, the saves and the peer.
QTemporaryDir& Folder() {
  static QTemporaryDir folder(BenchFolderTemplate("lumetra-csv-bench"));
  return folder;
}

QByteArray Encoded(const QString& path) { return QFile::encodeName(path); }

// The process's high-water mark of resident memory (VmHWM), in MB.
double PeakMB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return double(std::strtoll(line.c_str() + 6, nullptr, 10)) / 1024;
  return 0;
}

double MillisecondsSince(const std::chrono::steady_clock::time_point& start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// What a run's process reports.
struct TRun {
  double OpenMB = 0, SaveMB = 0, SaveMs = 0, DdMs = 0;
  char Failure[200] = {};
};

// Runs body in a process of its own, which starts as the application does; its report, or the
// reason it has none.
TRun InProcessOfItsOwn(const std::function<void(TRun& run)>& body) {
  int pipe[2];
  TRun run;
  if (::pipe(pipe) != 0) {
    std::snprintf(run.Failure, sizeof run.Failure, "no pipe: %s", std::strerror(errno));
    return run;
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipe[0]);
    TRun report;
    try {
      qputenv("XDG_CONFIG_HOME", Encoded(Folder().filePath(QStringLiteral("config"))));
      InitializeDemoApplication({QCoreApplication::applicationFilePath()});
      body(report);
    } catch (const std::exception& e) {
      std::snprintf(report.Failure, sizeof report.Failure, "%s", e.what());
    }
    const bool sent = ::write(pipe[1], &report, sizeof report) == ssize_t(sizeof report);
    // Leaves at once: what the process holds goes with it, and nothing of the parent's is finalized.
    ::_exit(sent ? 0 : kRunFailed);
  }
  ::close(pipe[1]);
  const bool read = pid > 0 && ::read(pipe[0], &run, sizeof run) == ssize_t(sizeof run);
  ::close(pipe[0]);
  int status = 0;
  if (pid > 0) ::waitpid(pid, &status, 0);
  if (!read && run.Failure[0] == 0)
    std::snprintf(run.Failure, sizeof run.Failure, "the run's process ended (%d)", status);
  return run;
}

void MakeDesktop(const QString& file, int64_t samples, TRun& run) {
  TLMSMainForm form;
  TDemoDeviceChunkInfo demo;
  demo.dwKind = 1;
  demo.sSettings =
      QStringLiteral("[Scope]\r\nChannelCount=1\r\nResolutions=16\r\nDataSizeMaxBlock=%1\r\n").arg(samples);
  const ComPtr<IInstrument> instrument = CreateDemoInstrument(demo);
  if (!instrument) throw std::runtime_error("no demo instrument");
  instrument->GetNextInstrumentSettings()->SetDataSize(samples);
  instrument->RequestMeasurements(1);
  QElapsedTimer clock;
  clock.start();
  const ComPtr<IInstrumentInternal> measured = QueryAs<IInstrumentInternal>(instrument.get());
  while (measured && measured->GetLastMeasurementTime() == 0 && clock.elapsed() < kMeasurementTimeoutMs)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  QCoreApplication::processEvents();
  SaveDesktopToFile(form, file, QString(), 0, false);
  GetDeviceList().Items().Clear();
  if (!QFileInfo(file).exists() || QFileInfo(file).size() < 2 * samples)
    std::snprintf(run.Failure, sizeof run.Failure, "the desktop of %lld samples was not made", (long long)samples);
}

// The desktop with a record of that many samples, made once.
QString Desktop(int64_t samples, std::string& failure) {
  static std::map<int64_t, QString> made;
  if (const auto found = made.find(samples); found != made.end()) return found->second;
  const QString file = Folder().filePath(QStringLiteral("desk%1.kxs").arg(samples));
  const TRun run = InProcessOfItsOwn([&](TRun& report) { MakeDesktop(file, samples, report); });
  if (run.Failure[0] != 0) {
    failure = run.Failure;
    return {};
  }
  return made[samples] = file;
}

// dd's writes of size bytes, those of the file's first bytes over and over.
double DdMilliseconds(const QString& like, const QString& file) {
  QFile source(like);
  if (!source.open(QIODevice::ReadOnly)) throw std::runtime_error("the saved file cannot be read");
  const qint64 size = source.size();
  const QByteArray bytes = source.read(std::min(size, kDdSourceBytes));
  source.close();
  QFile::remove(like);
  WriteBackAll(QFileInfo(file).absolutePath());
  const auto start = std::chrono::steady_clock::now();
  const int fd = ::open(Encoded(file).constData(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
  for (qint64 at = 0; at < size;) {
    const size_t n = std::min<qint64>({qint64(kDdBlock), size - at, bytes.size() - at % bytes.size()});
    if (::write(fd, bytes.constData() + at % bytes.size(), n) != ssize_t(n))
      throw std::runtime_error("dd's write failed");
    at += qint64(n);
  }
  ::fdatasync(fd);
  ::close(fd);
  const double ms = MillisecondsSince(start);
  QFile::remove(file);
  return ms;
}

void OpenAndSave(const QString& desktop, TRun& run) {
  TLMSMainForm form;
  if (!LoadSwitchedFile(form, desktop, QStringLiteral("d"), false))
    throw std::runtime_error("the desktop did not open");
  run.OpenMB = PeakMB();
  const std::vector<ComPtr<IInstrument>> instruments = GetOpenInstruments();
  if (instruments.empty()) throw std::runtime_error("the desktop holds no instrument");
  TInterfaceList list;
  list.append(ComPtr<IInterface>(QueryAs<IInterface>(instruments.front().get())));
  TCustomDataFileFormat* csv = DataFileFormats().GetFormatFromExtension(QStringLiteral("csv"));
  const QString saved = Folder().filePath(QStringLiteral("save.csv"));
  WriteBackAll(Folder().path());
  const auto start = std::chrono::steady_clock::now();
  if (!csv || !DataFileFormats().SaveObjectData(list, saved, csv->FileTypeID(), QString()))
    throw std::runtime_error("the save failed");
  run.SaveMs = MillisecondsSince(start);
  run.SaveMB = PeakMB();
  run.DdMs = DdMilliseconds(saved, Folder().filePath(QStringLiteral("dd.csv")));
  GetDeviceList().Items().Clear();
}

// Arguments: the record's samples, the processors.
void BM_CsvSaveBesideTheOpen(benchmark::State& state) {
  const int64_t samples = state.range(0);
  const int processors = int(state.range(1));
  const TFreeProcessors free = AwaitFreeProcessors(processors);
  if (int(free.Processors.size()) < processors) {
    state.SetLabel(TooFewFreeProcessors(free, processors));
    for (auto _ : state) state.SetIterationTime(0);
    return;
  }
  std::string failure;
  const QString desktop = Desktop(samples, failure);
  if (desktop.isEmpty()) {
    state.SkipWithError(failure.c_str());
    return;
  }
  TRun sum;
  for (auto _ : state) {
    const TRun run = InProcessOfItsOwn([&](TRun& report) {
      if (!PinToProcessors(free, processors)) throw std::runtime_error("the processors could not be taken");
      OpenAndSave(desktop, report);
    });
    if (run.Failure[0] != 0) {
      state.SkipWithError(run.Failure);
      return;
    }
    state.SetIterationTime(run.SaveMs / 1e3);
    sum.OpenMB += run.OpenMB;
    sum.SaveMB += run.SaveMB;
    sum.SaveMs += run.SaveMs;
    sum.DdMs += run.DdMs;
  }
  const double n = double(std::max<int64_t>(state.iterations(), 1));
  state.counters["open MB"] = sum.OpenMB / n;
  state.counters["save MB"] = sum.SaveMB / n;
  state.counters["over MB"] = (sum.SaveMB - sum.OpenMB) / n;
  state.counters["allowed MB"] = std::max(kAllowedMB, kAllowedShare * sum.OpenMB / n);
  state.counters["dd ms"] = sum.DdMs / n;
  state.counters["x dd"] = sum.SaveMs / std::max(sum.DdMs, 1e-9);
  state.counters["others' load"] = free.Load;
  state.SetItemsProcessed(state.iterations() * samples);
}

void RecordsAndProcessors(benchmark::internal::Benchmark* benchmark) {
  const double largest = std::max(1e7, std::atof(qgetenv("LUMETRA_BENCH_LARGEST_RECORD").constData()));
  for (int64_t samples = 1000000; double(samples) <= largest; samples *= 10)
    for (const int processors : {1, 2, 4, 8}) benchmark->Args({samples, processors});
}

BENCHMARK(BM_CsvSaveBesideTheOpen)
    ->Apply(RecordsAndProcessors)
    ->ArgNames({"samples", "processors"})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
