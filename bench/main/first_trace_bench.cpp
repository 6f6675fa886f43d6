// A start of the program with the demo desktop (a record of the demo oscilloscope) to its first
// drawn trace, next to a bare Qt program's start to its first paint. Both are processes started
// afresh on the same platform plugin and timed from their start to the line each writes once it
// has drawn; the program's own settings ask nothing at the start.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>

namespace {

constexpr int kStartLimitMs = 60000;

// The demo desktop and the settings of a user who has answered the first run's questions.
struct TStartFolder {
  QTemporaryDir dir;
  QString desktop = dir.filePath(QStringLiteral("desk.kxs"));
  bool ready = false;

  TStartFolder() {
    QProcess writer;
    writer.setProcessEnvironment(Environment());
    writer.start(QStringLiteral(LUMETRA_DEMO_DESKTOP), {desktop});
    ready = writer.waitForFinished(kStartLimitMs) && writer.exitCode() == 0 && QFile::exists(desktop);
    const QString settings = dir.filePath(QStringLiteral("config/Lumetra"));
    QDir().mkpath(settings);
    QFile ini(settings + QStringLiteral("/lumetra-first-trace-probe.ini"));
    ready = ready && ini.open(QIODevice::WriteOnly) &&
            ini.write("[CheckForUpdates]\nEnabled=0\n[UsageStatistics]\nEnabled=0\n") > 0;
  }
  QProcessEnvironment Environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
      environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), dir.filePath(QStringLiteral("cache")));
    return environment;
  }
};

const TStartFolder& StartFolder() {
  static const TStartFolder folder;
  return folder;
}

bool WaitForLine(QProcess& process) {
  while (!process.canReadLine())
    if (!process.waitForReadyRead(kStartLimitMs)) return false;
  return true;
}

// Each iteration starts the program and takes the time until it writes its first line.
void TimeToFirstLine(benchmark::State& state, const QString& program, const QStringList& arguments) {
  const TStartFolder& folder = StartFolder();
  if (!folder.ready) {
    state.SkipWithError("the demo desktop could not be written");
    return;
  }
  for (auto _ : state) {
    QProcess process;
    process.setProcessEnvironment(folder.Environment());
    const auto start = std::chrono::steady_clock::now();
    process.start(program, arguments);
    const bool drew = WaitForLine(process);
    const auto drawn = std::chrono::steady_clock::now();
    if (!drew) {
      state.SkipWithError("the program drew nothing");
      process.kill();
    }
    state.SetIterationTime(std::chrono::duration<double>(drawn - start).count());
    if (!process.waitForFinished(kStartLimitMs)) process.kill();
    process.waitForFinished();
  }
}

void BM_BareQtFirstPaint(benchmark::State& state) {
  TimeToFirstLine(state, QStringLiteral(LUMETRA_BARE_FIRST_PAINT), {});
}
BENCHMARK(BM_BareQtFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DemoDesktopFirstTrace(benchmark::State& state) {
  TimeToFirstLine(state, QStringLiteral(LUMETRA_FIRST_TRACE_PROBE), {QStringLiteral("-d"), StartFolder().desktop});
}
BENCHMARK(BM_DemoDesktopFirstTrace)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
