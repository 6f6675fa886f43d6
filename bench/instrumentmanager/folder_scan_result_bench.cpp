// SPDX-License-Identifier: GPL-3.0-or-later
// The main-thread part of a standalone folder scan: 10,000 measurement files registered into
// the instrument's list and reconciled with a status.db of 10,000 rows, half of them stale,
// beside the sqlite3 shell running the same SELECT and the 5,000 DELETE statements in one
// transaction on a copy of the same database.
#include "instrumentmanager/standalone/folder_scan_result.h"
#include "instrumentmanager/standalone/measurements.h"
#include "instrumentmanager/standalone/status_database.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

constexpr int kScanFiles = 10000;

QString ScanBenchName(int i, const char* kind) {
  return QStringLiteral("2023-11-05T13:%1Z_%2_%3.kxs")
      .arg(i / 100, 4, 10, QChar(u'0'))
      .arg(i, 6, 10, QChar(u'0'))
      .arg(QLatin1String(kind));
}

// The files of the folder, and a database whose rows hold half of them and as many stale names.
struct TScanBench {
  TScanBench() {
    for (int i = 0; i < kScanFiles; ++i) files << ScanBenchName(i, "file");
    QDir().mkpath(folder.filePath(QStringLiteral("prepared")));
    TStandaloneStatusDatabase db;
    db.Open(folder.filePath(QStringLiteral("prepared")));
    db.RunInTransaction([&] {
      for (int i = 0; i < kScanFiles; i += 2) db.StoreViewed(files[i], i % 4 == 0);
      for (int i = 0; i < kScanFiles / 2; ++i) {
        stale << ScanBenchName(i, "gone");
        db.StoreViewed(stale.back(), false);
      }
    });
    QString script = QStringLiteral("BEGIN;\nSELECT Measurement, Viewed FROM Measurements;\n");
    for (const QString& name : stale)
      script += QStringLiteral("DELETE FROM Measurements WHERE Measurement = '%1';\n").arg(name);
    shellScript = (script + QStringLiteral("COMMIT;\n")).toUtf8();
  }
  // A fresh copy of the prepared database in a folder of its own.
  QString CopyOfDatabase(const QString& name) {
    const QString target = folder.filePath(name);
    QDir(target).removeRecursively();
    QDir().mkpath(target);
    QFile::copy(folder.filePath(QStringLiteral("prepared/status.db")), target + QStringLiteral("/status.db"));
    return target;
  }
  QTemporaryDir folder;
  QStringList files, stale;
  QByteArray shellScript;
};

TScanBench& ScanBench() {
  static TScanBench bench;
  return bench;
}

void FolderScanResultApply(benchmark::State& state) {
  TScanBench& bench = ScanBench();
  for (auto _ : state) {
    state.PauseTiming();
    const QString copy = bench.CopyOfDatabase(QStringLiteral("scan"));
    ComPtr<TMeasurements> list(new TMeasurements(nullptr));
    list->RunAfterConstruction();
    state.ResumeTiming();
    TStandaloneStatusDatabase db;
    db.Open(copy);
    list->HoldChanges();
    ApplyFolderScanResult(db, *list, bench.files,
                          [&](const QString& name) { list->AddMeasurement(name)->SetLocal(true); });
    list->ReleaseChanges();
    if (list->GetMeasurementsCount() != kScanFiles || db.ReadRows().size() != kScanFiles / 2)
      state.SkipWithError("the scan did not reconcile");
    state.PauseTiming();
    db.Close();
    list.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(FolderScanResultApply)->Unit(benchmark::kMillisecond);

void Sqlite3ShellSelectAndDeletes(benchmark::State& state) {
  TScanBench& bench = ScanBench();
  for (auto _ : state) {
    state.PauseTiming();
    const QString copy = bench.CopyOfDatabase(QStringLiteral("shell"));
    state.ResumeTiming();
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), {copy + QStringLiteral("/status.db")});
    shell.write(bench.shellScript);
    shell.closeWriteChannel();
    if (!shell.waitForFinished(60000) || shell.exitCode() != 0) state.SkipWithError("sqlite3 failed");
    benchmark::DoNotOptimize(shell.readAllStandardOutput());
  }
}
BENCHMARK(Sqlite3ShellSelectAndDeletes)->Unit(benchmark::kMillisecond);

}  // namespace
