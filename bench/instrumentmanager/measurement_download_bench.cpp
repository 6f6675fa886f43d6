// SPDX-License-Identifier: GPL-3.0-or-later
// A logged-in session fetching a 128 MiB measurement from the test instrument on loopback into a
// file, with its progress callback on, beside the curl command-line tool fetching the same URL
// with a login cookie of its own into the same folder.
#include "instrumentmanager/standalone/http_client.h"
#include "instrumentmanager/standalone/tests/test_instrument.h"
#include "instrumentmanager/standalone/zephlyn_session.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Both benchmarks fetch one generated file from a single in-process instrument, built on first use
// and shared through Bench(). Each logs in once before its timed loop and then overwrites its own
// target file in each pass. Whether the data arrived is checked after the loop, from the progress
// count for the session and from the file size for curl.
constexpr qint64 kMeasurementBytes = qint64(128) << 20;
const QString kMeasurementName = QStringLiteral("2023-11-05T13:15:30Z_123456.kxs");

// The instrument and its measurement, made once for both benchmarks.
struct TDownloadBench {
  TDownloadBench() {
    // The file object closes when the constructor returns, so its last buffered bytes are on disk
    // before a benchmark can ask for them.
    QFile file(folder.filePath(kMeasurementName));
    file.open(QIODevice::WriteOnly);
    QByteArray piece(1 << 20, '\0');
    // Ends after exactly 128 pieces of 1 MiB. The byte pattern repeats every 256 bytes.
    for (qint64 written = 0; written < kMeasurementBytes; written += piece.size()) {
      for (qsizetype i = 0; i < piece.size(); ++i) piece[i] = char((written + i) * 31);
      file.write(piece);
    }
    instrument.SetMeasurementsFolder(folder.path());
  }
  QString Url() const {
    return QStringLiteral("http://") + instrument.Host() + QStringLiteral("/rpc/measurements/download/") +
           UrlEncodeName(kMeasurementName);
  }
  // Declared before the instrument so that it is destroyed after it: the folder is removed only
  // once the instrument that serves from it is gone.
  QTemporaryDir folder;
  TTestInstrument instrument;
};

TDownloadBench& Bench() {
  static TDownloadBench bench;
  return bench;
}

void SessionDownloadToFile(benchmark::State& state) {
  TDownloadBench& bench = Bench();
  THTTPSessionZephlyn session;
  session.SetHostname(bench.instrument.Host());
  session.SetPassword(QStringLiteral("quarmo"));
  session.TryLogin();
  int64_t seen = 0;
  // seen keeps the latest received count, which after a complete transfer equals the file size.
  session.HTTPClient().SetOnProgress([&](int64_t received, int64_t) {
    seen = received;
    return true;
  });
  for (auto _ : state) {
    // The target closes at the end of each pass, so flushing it is part of the measured time.
    QFile target(bench.folder.filePath(QStringLiteral("session.tmp")));
    target.open(QIODevice::WriteOnly | QIODevice::Truncate);
    session.Request(bench.Url(), &target);
  }
  if (seen != kMeasurementBytes) state.SkipWithError("the download was incomplete");
  state.SetBytesProcessed(int64_t(state.iterations()) * kMeasurementBytes);
}

void CurlToolDownloadToFile(benchmark::State& state) {
  TDownloadBench& bench = Bench();
  const QString jar = bench.folder.filePath(QStringLiteral("cookies.txt"));
  const QString login = QStringLiteral("http://") + bench.instrument.Host() + QStringLiteral("/rpc/login");
  // The login stores its cookie in the jar that the timed downloads read. With -f an HTTP error
  // gives a nonzero exit code instead of a saved error page.
  if (QProcess::execute(QStringLiteral("curl"), {"-s", "-f", "-o", "/dev/null", "-c", jar, "-F", "password=quarmo",
                                                 "-F", "submit=Sign In", login}) != 0) {
    state.SkipWithError("curl could not log in");
    return;
  }
  const QString target = bench.folder.filePath(QStringLiteral("curl.tmp"));
  for (auto _ : state)
    if (QProcess::execute(QStringLiteral("curl"), {"-s", "-f", "-b", jar, "-o", target, bench.Url()}) != 0)
      state.SkipWithError("curl failed");
  if (QFile(target).size() != kMeasurementBytes) state.SkipWithError("the download was incomplete");
  state.SetBytesProcessed(int64_t(state.iterations()) * kMeasurementBytes);
}

}  // namespace

BENCHMARK(SessionDownloadToFile)->Unit(benchmark::kMillisecond)->UseRealTime();
// Real time is essential here: curl runs as a separate process, whose work would not appear in
// this thread's CPU time. Its start-up counts in each pass.
BENCHMARK(CurlToolDownloadToFile)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
